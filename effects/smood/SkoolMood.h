#pragma once

#include "effects/common/LfoParamBlock.h"
#include "effects/smood/SkoolMoodDesc.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/ctrl/lfo/LfoModule.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace smood
{

// Model of a photocell phase-shift circuit: per channel an LFO drives a
// lamp, the lamp's light sets a photocell's resistance, and that resistance
// tunes four transistor phase-shift stages in series with feedback. The
// wet signal is mixed with the dry one, cross-mixed and panned; the second
// channel's LFO runs a settable phase distance ahead.
class SkoolMood final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn    = 2;
   static constexpr int _nbr_stages = 4;
   static constexpr int _sub_blk    = 64;

   explicit       SkoolMood (piapi::HostInterface &host);
                  ~SkoolMood () override = default;
                  SkoolMood (const SkoolMood &other)       = delete;
                  SkoolMood (SkoolMood &&other)            = delete;
   SkoolMood &    operator = (const SkoolMood &other)      = delete;
   SkoolMood &    operator = (SkoolMood &&other)           = delete;

   const dsp::ctrl::lfo::LfoModule &
                  use_lfo (int chn) const;

   // Transistor curve, from -0.88235295 (s <= -1) to about 0.9926 (s >= 1)
   static float   transistor (float s);
   // Lamp drive of an LFO value, 0 to 1
   static float   lamp_drive (float v, float half_width, float depth);
   // Photocell response time (s) and resistance (ohm) of its state
   static float   compute_tau (float cell);
   static float   compute_res (float cell);
   // Wet gains of the left and right channels for a pan position
   static float   compute_pan_l (float p);
   static float   compute_pan_r (float p);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   // A linear ramp to a target over a given number of samples
   class Ramp
   {
   public:
      // A running ramp keeps its target and finishes in the new length.
      void           set_len (int len);
      void           set_tgt (float tgt);
      // The value at the start goes to _val_beg; the ramp ends on its target.
      void           advance (int nbr_spl);
      // Start, current value and target become val; nothing runs.
      void           jump (float val);

      int            _len     = _sub_blk;
      int            _rem     = 0;
      float          _len_inv = 1.f / _sub_blk;
      float          _val_beg = 0;
      float          _val_cur = 0;
      float          _tgt     = 0;
      float          _step    = 0;
   };

   // First-order section y = b0 x + b1 x1 - a1 y1
   class Section
   {
   public:
      // From the bilinear numerator and denominator coefficients
      void           set (float num1, float num0, float den1, float den0);
      inline float   process_sample (float x);
      void           clear_buffers ();

      float          _b0 = 1;
      float          _b1 = 0;
      float          _a1 = 0;
      float          _x1 = 0;
      float          _y1 = 0;
   };

   // One transistor stage: collector, collector to output, emitter to
   // collector, emitter to output
   class Stage
   {
   public:
      void           set_fixed (float cs, float k, float k_1e6);
      void           set_res (float rv, float k, float k_beta, float k_1e6);

      Section        _sec_a;
      Section        _sec_b;
      Section        _sec_c;
      Section        _sec_d;
      float          _cs = 0;          // Farad
      float          _q = 0;
      float          _d_num1 = 0;
      float          _d_num0 = 1;
      float          _ad_den1 = 0;
      float          _ad_den0 = 1;
      float          _a_num1 = 0;
      float          _a_num0 = 0;
      float          _c_num1 = 0;
      float          _c_num0 = 0;
      float          _c_den1 = 0;
      float          _c_den0 = 1;
      float          _b_num1 = 0;
      float          _b_num0 = 1;
      float          _b_den1 = 0;
      float          _b_den0 = 1;
      float          _mem = 0;         // Last output of section B
   };

   class Channel
   {
   public:
      dsp::ctrl::lfo::LfoModule
                     _lfo;
      Ramp           _ramp_lamp;
      Ramp           _ramp_pan;
      float          _tau  = 0.045f;   // s
      float          _b    = 0;
      float          _a    = 0;
      float          _cell = 0;
      float          _fdbk = 0;
      float          _lamp = 0;
      std::array <Stage, _nbr_stages>
                     _stage_arr;
   };

   void           update_param (bool force_flag);
   void           clear_buffers ();
   // The first NC channels over one sub-block, wet signal only
   template <int NC>
   void           process_sub_block (float * const dst_ptr_arr [], const float * const src_ptr_arr [], int nbr_spl, float fdbk, float fdbk_step);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   SkoolMoodDesc  _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 0;
   float          _dt          = 0;

   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_mix;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_stereo;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_lfo;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_speed;
   LfoParamBlock  _lfo_param;

   std::array <Channel, _nbr_chn>
                  _chn_arr;

   float          _stereo_diff = 0.25f;
   float          _depth       = 0.15f;
   float          _half_width  = 0.25f;
   Ramp           _ramp_mix;
   Ramp           _ramp_xmix;
   Ramp           _ramp_fdbk;

   float          _k_lamp = 0;
   float          _k      = 0;         // 2 fs
   float          _k_1e6  = 0;
   float          _k_beta = 0;

}; // class SkoolMood

} // namespace smood
} // namespace pi
} // namespace mfx
