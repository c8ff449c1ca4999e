#pragma once

#include "effects/common/LfoParamBlock.h"
#include "effects/phase2/Phaser2Desc.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/ctrl/lfo/LfoModule.h"
#include "mfx/dsp/iir/AllPass1pChain.h"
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
namespace phase2
{

// Phaser: a soft input stage, then a chain of identical first-order
// all-pass stages whose corner an LFO sweeps on a logarithmic scale, with
// feedback from a chosen stage, crossfaded with the dry input.
class Phaser2 final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn        = 2;
   static constexpr int _max_nbr_stages = 40;
   static constexpr int _sub_blk        = 64;

   explicit       Phaser2 (piapi::HostInterface &host);
                  ~Phaser2 () override = default;
                  Phaser2 (const Phaser2 &other)         = delete;
                  Phaser2 (Phaser2 &&other)              = delete;
   Phaser2 &      operator = (const Phaser2 &other)      = delete;
   Phaser2 &      operator = (Phaser2 &&other)           = delete;

   // Coefficient (1 - k) / (1 + k) of the all-pass stage whose phase
   // shift is -90 degrees at w (frequency / sample rate), k ~ cot (pi w)
   static float   compute_coef (float w);
   // The soft input stage; its bias point 0.1 maps to 0.
   static float   shape_input (float t);

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   class Channel
   {
   public:
      dsp::iir::AllPass1pChain
                     _apf;
      float          _fdbk = 0;   // Output of the feedback stage
   };

   void           update_param (bool force_flag);
   void           clear_buffers ();
   // One channel over one sub-block into the wet buffer, the coefficient
   // gliding from c by dc per sample. Returns the coefficient reached.
   float          process_chain (Channel &chn, const float src_ptr [], int nbr_spl, float c, float dc);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   Phaser2Desc    _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 0;
   float          _inv_fs      = 0;

   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_sweep;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_filter;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_lfo;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_speed;
   LfoParamBlock  _lfo_param;

   dsp::ctrl::lfo::LfoModule
                  _lfo;

   int            _nbr_stages = 4;
   int            _fdbk_stage = 4;   // From 1
   float          _lmin;             // log2 of the sweep's ends in Hz
   float          _lmax;
   float          _fdbk = 0;
   float          _mix  = 0.5f;

   std::array <Channel, _nbr_chn>
                  _chn_arr;
   BufAlign       _buf_wet;

}; // class Phaser2

} // namespace phase2
} // namespace pi
} // namespace mfx
