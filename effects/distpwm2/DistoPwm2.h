#pragma once

#include "effects/distpwm2/DistoPwm2Desc.h"
#include "fstb/AllocAlign.h"
#include "fstb/DataAlign.h"
#include "fstb/SingleObj.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"
#include "mfx/dsp/iir/Biquad4Simd.h"
#include "mfx/dsp/iir/OnePole.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>
#include <vector>

namespace mfx
{
namespace pi
{
namespace distpwm2
{

// Turns the input into synthetic waveforms that follow its pitch: the zero
// crossings of the band-limited input (with hysteresis) retrigger four
// oscillators, once per period, twice, every second and every fourth
// period; their mix passes a level stage with density, sustain and gate.
class DistoPwm2 final
:  public piapi::PluginInterface
{
public:
   static constexpr int _max_nbr_chn = 2;

   explicit       DistoPwm2 (piapi::HostInterface &host);
                  ~DistoPwm2 () override = default;
                  DistoPwm2 (const DistoPwm2 &other) = delete;
                  DistoPwm2 (DistoPwm2 &&other)      = delete;
   DistoPwm2 &    operator = (const DistoPwm2 &other) = delete;
   DistoPwm2 &    operator = (DistoPwm2 &&other)      = delete;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   typedef dsp::iir::Biquad4Simd <fstb::DataAlign <true>, fstb::DataAlign <true> > FilterUnit;

   class ZeroCross
   {
   public:
      int            _pos;    // Sample in the block
      int            _cnt;    // Crossing counter at this crossing
      float          _frac;   // Part of a sample since the crossing, 0 .. 0.99999
   };

   // One oscillator of one channel
   class OscState
   {
   public:
      // Parked: the waveform stays in its final state until a trigger.
      static constexpr float _pos_park = 1000000;

      // Draws nbr_spl samples from the current position on.
      void           render (float dst [], int nbr_spl);

      float          _amp   = 0.125f;
      int            _type  = OscType_RECT;
      float          _per_h = 100;    // P, half a period in samples
      float          _inv_p = 0.01f;
      float          _pos   = 0;      // Samples since the last trigger

   private:
      void           render_rect (float dst [], int nbr_spl);
      void           render_ramp (float dst [], int nbr_spl);
      void           render_cycle (float dst [], int nbr_spl);
      void           render_sine (float dst [], int nbr_spl);
      void           render_saw (float dst [], int nbr_spl);
   };

   // One oscillator's level, ramped over 0.1 s, and its render buffer
   class OscInfo
   {
   public:
      void           set_sample_freq (double sample_freq);
      void           set_level (double level);
      void           end_ramp ();
      // Advances the ramp by a block: sets the start and end levels and
      // the active flag.
      void           tick (int nbr_spl);

      static constexpr double _ramp_time = 0.1;   // s

      BufAlign       _buf;
      double         _inc       = 1 / (_ramp_time * 44100);
      double         _origin    = 0;
      double         _target    = 0;
      double         _cur       = 0;
      double         _step      = 0;     // Per sample
      bool           _active_flag = false;
      float          _lvl_beg   = 0;
      float          _lvl_end   = 0;
   };

   class Channel
   {
   public:
      dsp::iir::OnePole
                     _out_stage;
      std::array <OscState, _nbr_osc>
                     _osc_arr;
      std::vector <ZeroCross>
                     _cross_list;
      int            _cross_cnt = 0;
      float          _prev      = 0;     // Previous detection sample
   };

   // Mean-square follower with separate attack and release
   class LevelFollower
   {
   public:
      void           set_sample_freq (float sample_freq);
      // In place over the mean squares; returns the state.
      float          process_block (float data [], int nbr_spl);
      float          get_state () const { return _state; }

      static constexpr float _t_atk = 0.001f;   // s
      static constexpr float _t_rls = 0.05f;    // s

   private:
      dsp::dyn::EnvFollowerARHelper
                     _env;
      float          _state = 0;
   };

   void           update_param (bool force_flag);
   void           update_prefilter ();
   void           clear_buffers ();
   int            read_index (int index, int nbr_items) const;
   void           detect_crossings (Channel &chn, const float det_ptr [], int nbr_spl) const;
   void           render_osc (OscState &osc, float dst [], const std::vector <ZeroCross> &cross_list, int per, int nbr_spl) const;
   float          compute_gain (const piapi::ProcInfo &proc, int nbr_chn);
   void           compute_mean_square (float dst [], const float * const src_arr [], int nbr_chn, int nbr_spl) const;

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   DistoPwm2Desc  _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;
   float          _sample_freq = 44100;
   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_detect;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_lvl;
   std::array <fstb::util::NotificationFlagCascadeSingle, _nbr_osc>
                  _param_change_flag_osc_arr;

   // Lanes 0 and 1: anti-alias low-pass, left and right; lanes 2 and 3:
   // pre-filter
   fstb::SingleObj <FilterUnit>
                  _filter;
   std::array <Channel, _max_nbr_chn>
                  _chn_arr;
   std::array <OscInfo, _nbr_osc>
                  _osc_info_arr;
   int            _prefilter_idx = PreFilter_MILD;
   float          _thresh = 0.0001f;

   BufAlign       _buf_work;          // Interleaved detection signal
   std::array <BufAlign, _max_nbr_chn>
                  _buf_out_arr;
   BufAlign       _buf_lvl;           // Mean squares

   bool           _peak_flag = false;   // Decoded, read by nothing
   float          _density   = 1;
   float          _sustain   = 0;
   float          _gate      = 0.0001f;
   LevelFollower  _fol_in;
   LevelFollower  _fol_out;
   float          _gain      = 1;
   float          _gain_prev = 1;

}; // class DistoPwm2

} // namespace distpwm2
} // namespace pi
} // namespace mfx
