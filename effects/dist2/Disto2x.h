#pragma once

#include "effects/dist2/Crossover.h"
#include "effects/dist2/Disto2xDesc.h"
#include "effects/dist2/DistoStage.h"
#include "effects/dist2/TransientAnalyser.h"
#include "fstb/AllocAlign.h"
#include "fstb/SingleObj.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"
#include "mfx/dsp/iir/BiquadDbl.h"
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
namespace dist2
{

// Distorts the band above a crossover through two stages in series and
// mixes it back with the clean band below. A transient analyser raises or
// lowers the drive on attacks and on sustained parts; "Density" pulls the
// distorted level back towards the input level.
class Disto2x final
:  public piapi::PluginInterface
{
public:
   static constexpr int _max_nbr_chn = 2;

   // The signal path, kept in one aligned block
   class Proc
   {
   public:
      class Channel
      {
      public:
         typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

         dsp::iir::BiquadDbl
                        _pre_lpf;
         BufAlign       _buf_l;     // Low band
         BufAlign       _buf_h;     // High band, then the processed signal
         BufAlign       _buf_s1;    // Stage 1 output
         BufAlign       _buf_s2;    // Stage 2 output
         // Takes away the DC that bias and asymmetric shapes leave
         dsp::iir::OnePole
                        _hpf_out;
      };

      std::array <Channel, _max_nbr_chn>
                     _chn_arr;
      TransientAnalyser
                     _analyser;
      std::array <Crossover, _max_nbr_chn>
                     _xover_arr;
      std::array <DistoStage, Disto2xDesc::_nbr_stages>
                     _stage_arr;
   };

   explicit       Disto2x (piapi::HostInterface &host);
                  ~Disto2x () override = default;
                  Disto2x (const Disto2x &other) = delete;
                  Disto2x (Disto2x &&other)      = delete;
   Disto2x &      operator = (const Disto2x &other) = delete;
   Disto2x &      operator = (Disto2x &&other)      = delete;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   void           update_param (bool force_flag);
   void           update_param_glob ();
   void           update_param_stage (int stage);
   double         get_nat_tgt (int index) const;
   void           clear_buffers ();
   void           process_drive (int nbr_chn, int nbr_spl);
   float          compute_density_gain (int nbr_chn, int nbr_spl, float lvl_in);
   float          measure_level (dsp::dyn::EnvFollowerARHelper &fol, BufAlign &buf, int nbr_chn, int nbr_spl);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   Disto2xDesc    _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   fstb::util::NotificationFlag
                  _param_change_flag;
   std::array <fstb::util::NotificationFlagCascadeSingle, Disto2xDesc::_nbr_stages>
                  _param_change_flag_stage_arr;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_glob;

   float          _sample_freq = 44100;

   fstb::SingleObj <Proc>
                  _proc;

   // Drive modifiers, log2 of the gains, and the largest amounts they act on
   float          _atk_gain     = 1;
   float          _sus_gain     = 1;
   float          _atk_gain_l2  = 0;
   float          _sus_gain_l2  = 0;
   float          _atk_lim      = 3;
   float          _sus_lim      = 3;

   float          _s12_mix_cur  = 1;
   float          _s12_mix_old  = 1;
   float          _lb_mix_cur   = 1;
   float          _lb_mix_old   = 1;

   float          _pre_lpf_freq = 20480;   // Hz
   float          _density      = 1;
   float          _threshold    = 0;

   BufAlign       _buf_atk;   // Attack amount, then the drive modifier
   BufAlign       _buf_sus;
   BufAlign       _buf_ms_in;
   BufAlign       _buf_ms_out;

   // Mean-square levels of the high band before and after the stages
   dsp::dyn::EnvFollowerARHelper
                  _dens_fol_in;
   dsp::dyn::EnvFollowerARHelper
                  _dens_fol_out;
   float          _dens_gain_cur = 1;
   float          _dens_gain_old = 1;

}; // class Disto2x

} // namespace dist2
} // namespace pi
} // namespace mfx
