#pragma once

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace dly
{

class DelayLineReadInterface;

// Plays a delay line through two read heads. A change of delay glides the
// current head when the read speed stays within limits, else the other
// head takes the new delay and the output crossfades to it. In pitch mode
// both heads move by (1 - ratio) / rate seconds per sample and a new
// crossfade starts as soon as the last one has ended, which shifts the
// pitch by the ratio. Times are in seconds; nothing here allocates.
template <typename T>
class DelayLineReaderPitch
{
public:
   // The line is not owned. Its minimum and maximum delays are read again
   // at the next block.
   void set_delay_line (const DelayLineReadInterface &delay_line);
   // Holds the other head's read during crossfades, which are worked in
   // pieces of at most len samples. Without one a crossfade becomes a cut.
   void set_tmp_buf (T *buf_ptr, int len);
   // Crossfade windows for plain changes and for pitch mode: a length (at
   // least 1) and null for a linear fade, or len gains of the new head
   // rising from 0 to 1. A running crossfade of that window keeps its
   // relative position.
   void set_crossfade_normal (int len, const T shape_ptr []);
   void set_crossfade_pitch (int len, const T shape_ptr []);
   void set_resampling_range (T rate_min, T rate_max);
   void set_pitch (T ratio);
   void set_pitch_mode (bool flag);
   // Asks for the delay dly, reached in nbr_spl samples (0: at once).
   void set_delay_time (T dly, int nbr_spl);

   // Restarts the heads: a pending request takes effect at once, head 0
   // holds the current delay, no crossfade runs. The line is untouched.
   void clear_buffers ();
   // Turns a pending request (or, in pitch mode, the end of a crossfade)
   // into a glide or a crossfade.
   void check_and_start_transition ();
   // Reads nbr_spl samples; the block must have been written into the line
   // before.
   void read_data (T dst [], int nbr_spl);

   T get_delay_time () const { return _dly_cur; }
   bool is_crossfading () const { return _xfade_pos >= 0; }
   int get_crossfade_pos () const { return _xfade_pos; }
   int get_cur_head () const { return _head_cur; }

private:
   class Head
   {
   public:
      bool is_gliding () const { return _ramp_len >= 0; }
      void stop_at (T dly);
      void glide (T dly_beg, T step, int len);
      T _dly_cur = 0;
      T _dly_end = 0;
      T _step = 0;                  // Per sample
      int32_t _ramp_pos = -1;
      int32_t _ramp_len = -1;       // -1: idle
   };

   int get_xfade_len () const;
   const T * get_xfade_shape () const;
   void read_head (Head &head, T dst [], int len, int pos_in_block);
   void mix_crossfade (T dst [], int len) const;

   const DelayLineReadInterface * _delay_line_ptr = nullptr;
   T _dly_min = -1;                 // Negative: to be read from the line
   T _dly_max = 0;
   const T * _xfade_shape_normal_ptr = nullptr;
   const T * _xfade_shape_pitch_ptr = nullptr;
   T * _tmp_buf_ptr = nullptr;
   int32_t _tmp_buf_len = 0;
   Head _head_arr [2];
   T _pitch = 1;
   T _rate_min = -2;
   T _rate_max = 2;
   T _dly_cur = 0;
   T _dly_req = 0;
   int32_t _req_len = -1;           // -1: no request
   int32_t _xfade_len_normal = 64;
   int32_t _xfade_len_pitch = 4096;
   int32_t _xfade_pos = -1;         // -1: no crossfade
   int32_t _head_cur = 0;
   bool _pitch_flag = false;
};

} // namespace dly
} // namespace dsp
} // namespace mfx

#include "mfx/dsp/dly/DelayLineReaderPitch.hpp"
