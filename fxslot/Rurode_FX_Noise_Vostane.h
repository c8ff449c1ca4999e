#pragma once

#include "effects/vstn/NoiseVostane.h"
#include "fstb/AllocAlign.h"
#include "fxslot/Look_Ahead_Mix.h"
#include "fxslot/Noise_Band_Statistics.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/piapi/EventTs.h"

#include <vector>

struct WTS_Structure;

// The engine of the main noise effect: runs the eight-band noise module on
// the slot's slices, turns the slot's parameters into module parameter
// events and into the module's control block, keeps the band display state
// and the band statistics, and fills the editor's display-data requests.
class Rurode_FX_Noise_Vostane
{
public:
   static constexpr int NBR_BANDS = 8;
   static constexpr int MAX_BLOCK = 64;
   static constexpr int NBR_MODULE_PARAMS = 9;
   static constexpr int CONTROL_LEN = 64;
   static constexpr int MODULE_BUF_LEN = 1024;

   // The slot's parameter values for one slice.
   struct Slice_Params
   {
      const float *threshold [NBR_BANDS];   // "0 SUB" .. "7 SUB"
      int threshold_stride [NBR_BANDS];
      bool solo [NBR_BANDS];
      bool lr_link;
      bool gate;
      bool clean;
      bool vostane;
      float general;
      const float *dry_wet;
      int dry_wet_stride;
      bool on;
   };

   // The slot's side of the display data.
   struct Display_Target
   {
      std::vector <WTS_Structure *> *requests;   // may be null
      int id_fx;
      bool compute_waveforms;
      int &display_counter;                      // 0 .. 7
   };

   // Stands in for the module's call: sees the block exchanged with the
   // module as the module gets it, and may replace the module's results,
   // so that the exchange can be checked from outside.
   class Module_Probe
   {
   public:
      virtual ~Module_Probe () = default;
      virtual void process (mfx::piapi::PluginInterface &module, mfx::piapi::ProcInfo &proc) = 0;
   };

   explicit Rurode_FX_Noise_Vostane (double sample_rate);
   ~Rurode_FX_Noise_Vostane ();
   Rurode_FX_Noise_Vostane (const Rurode_FX_Noise_Vostane &) = delete;
   Rurode_FX_Noise_Vostane &operator = (const Rurode_FX_Noise_Vostane &) = delete;

   // A latency other than 0 runs the module with its look-ahead; the dry
   // path, the bypass and the fades are then delayed alike.
   void set_Samplerate (double sample_rate, int latency);

   // Silences the module's filters, followers and look-ahead, the delayed
   // input and the band displays. Parameters, fades and statistics stay.
   // Allocates nothing.
   void Reset_DSP_State ();
   // The module, the delayed input and fades, the band displays, the
   // statistics and the sent parameters as construction and the last
   // re-rate leave them. Allocates nothing.
   void Reset_As_New ();

   // One slice of n samples (at most MAX_BLOCK), in place.
   void filter (float *left, float *right, const Slice_Params &p, int n, const Display_Target &display);

   int get_Look_Ahead () const { return _mix.get_delay (); }
   float get_Fade () const { return _mix.get_fade (); }
   int get_Last_Event_Count () const { return _last_event_count; }
   float get_Final_Gain (int band) const { return _final_gain [band]; }
   float get_Pre_Gain (int band) const { return _pre_gain [band]; }
   float get_Meter (int band) const { return _meter [band]; }
   const float *get_Band_Curve (int band) const { return _band_curve [band]; }
   const Noise_Band_Statistics &get_Statistics () const { return _stats; }

   // Null: the module is called directly.
   void set_Module_Probe (Module_Probe *probe) { _probe = probe; }

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16>> Buffer;

   void reset_module (double sample_rate, int latency);
   void band_reset ();
   int make_events (const Slice_Params &p);
   void fill_control_block (const Slice_Params &p, float block [CONTROL_LEN]) const;
   void run_module (float *left, float *right, int n, int nbr_events, float block [CONTROL_LEN]);
   void capture_band (const float block [CONTROL_LEN], int n);
   void fill_display_data (int n, const Display_Target &display);

   double _sample_rate;
   float _inverse_rate;
   bool _last_gate = false;
   bool _last_clean = false;
   bool _last_vostane = false;
   bool _compute_waveforms = true;

   Noise_Band_Statistics _stats;
   Look_Ahead_Mix _mix;

   float _band_curve [NBR_BANDS] [MAX_BLOCK] {};
   bool _band_updated [NBR_BANDS] {};
   float _pre_gain [NBR_BANDS] {};
   float _final_gain [NBR_BANDS] {};
   float _meter [NBR_BANDS] {};
   bool _analysis_ready = false;
   float _analysis [NBR_BANDS] {};

   // Matrix settings: set here, never changed.
   int _band_source [NBR_BANDS];
   float _band_blend [NBR_BANDS];
   bool _band_bypass [NBR_BANDS];
   int _matrix_row_4 [NBR_BANDS];
   float _matrix_row_5 [NBR_BANDS];

   mfx::PluginPoolHostMini _host;
   mfx::pi::vstn::NoiseVostane *_module;
   Module_Probe *_probe = nullptr;
   // The module's input and output, aligned for its kernels
   Buffer _module_in_left;
   Buffer _module_in_right;
   Buffer _module_out_left;
   Buffer _module_out_right;
   // The band taps of both channels, and the destinations handed to the
   // module: output, removed part (none), taps, control block (per slice)
   float _taps [2 * NBR_BANDS] [MAX_BLOCK] {};
   float *_dst [mfx::pi::vstn::NoiseVostane::Out_NBR_ELT] {};
   // The control block's inputs as the matrix settings and zeros give them;
   // each slice starts from it.
   float _control_base [CONTROL_LEN];

   float _last_sent [NBR_MODULE_PARAMS];
   mfx::piapi::EventTs _events [NBR_MODULE_PARAMS];
   const mfx::piapi::EventTs *_event_list [NBR_MODULE_PARAMS] {};
   int _last_event_count = 0;
};
