#pragma once

#include "fxslot/FX_On_Fade.h"
#include "fxslot/FX_Slot_Engine.h"

#include <cstdint>

class fast_Bezier;
struct FX_Param_Values;

// The engine of the "Delay" type: a stereo feedback delay of up to eight
// seconds. Times, feedbacks and the dry/wet balance glide per sample under
// rate limits; the lines are read with cubic interpolation. After a fade-out
// the lines are cleared progressively, and a switch back on finishes that
// clear first, so old echoes never come back.
class Rurode_FX_Delay : public FX_Slot_Engine
{
public:
   static constexpr double MAX_TIME = 8.0;       // seconds
   static constexpr int CLEAR_CHUNK = 8192;      // samples per line and slice

   // Parameter indexes of the type.
   enum Param { P_TIME = 0, P_FEEDBACK, P_DRY_WET, P_SEND, P_LR, P_ON };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   // Lines of eight seconds and ten samples, zeroed, with two spare floats.
   // Allocation failures throw std::bad_alloc.
   explicit Rurode_FX_Delay (double sample_rate);
   Rurode_FX_Delay (const Rurode_FX_Delay &other) = delete;
   Rurode_FX_Delay &operator = (const Rurode_FX_Delay &other) = delete;
   ~Rurode_FX_Delay () override;

   // New silent lines of exactly eight seconds, glides unset, no clear
   // pending. Allocates: never called from block processing. On failure
   // the old lines stay.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Silences the lines and resets the glide limits; position, glides,
   // fade and a pending clear stay.
   void Clear_Buffers () override;
   // Silent lines, glides unset and limits reset, no clear pending, fade 0.
   void Reset_As_New () override;

   // One slice in place; params holds the six parameters by index.
   void filter_Delay (float *left, float *right, const FX_Param_Values *params, int n);

   double get_sample_rate () const { return _sample_rate; }
   int64_t get_line_len () const { return _line_len; }
   float get_line_len_flt () const { return _line_len_flt; }
   double get_max_time () const { return _max_time; }
   float *get_line_left () { return _line_left; }
   float *get_line_right () { return _line_right; }
   int32_t get_write_index () const { return _write_index; }
   float get_time_left () const { return _cur_time [0]; }
   float get_time_right () const { return _cur_time [1]; }
   float get_feedback_left () const { return _cur_fdbk [0]; }
   float get_feedback_right () const { return _cur_fdbk [1]; }
   float get_dry_wet () const { return _cur_dw; }
   float get_fade () const { return _fade.get_fade (); }
   bool is_clear_pending () const { return _clear_pending; }

private:
   void alloc_lines (float len_flt);
   void reset_step_limits ();
   void zero_lines (int64_t from, int64_t to);
   void clear_step ();
   void finish_clear ();
   void start_clear ();
   void take_first_values (const FX_Param_Values *params);
   void restart_lines ();

   double _sample_rate = 0;
   float _fdbk_step_limit = 0.0001f;
   float _time_step_limit [2] = { 0.00001f, 0.00001f };
   float *_line_left = nullptr;
   float *_line_right = nullptr;
   float _cur_time [2] = { -1.0f, -1.0f };
   float _cur_fdbk [2] = { -1.0f, -1.0f };
   float _cur_dw = -1.0f;
   int32_t _write_index = 0;
   FX_On_Fade _fade;
   int64_t _line_len = 0;
   float _line_len_flt = 0;
   float _time_step_factor = 0.3f;
   double _max_time = MAX_TIME;
   int64_t _clear_pos = 0;
   bool _clear_pending = false;
};
