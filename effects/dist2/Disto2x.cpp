/*
 * Runs a two-stage distortion on the band above a crossover, block by block. Parameter changes
 * raise flags, and at the next block update_param () turns them into filter coefficients, stage
 * settings and mixing gains. The high band starts in each channel's _buf_h, passes through _buf_s1
 * and _buf_s2, and returns to _buf_h for the output high-pass, the density gain and the final mix
 * with the low band. Mixing gains are ramped from an _old to a _cur value over the block, so both
 * are made equal when a jump is wanted. do_reset () has to come first, because it sizes the
 * buffers.
 */
#include "effects/dist2/Disto2x.h"

#include "fstb/Approx.h"
#include "fstb/Vf32.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace dist2
{

namespace
{

constexpr double  _ramp_time   = 0.01;   // s
constexpr float   _hpf_out_freq = 30;    // Hz
constexpr float   _env_lpf_freq = 500;   // Hz, the stages' bias envelope
constexpr double  _dens_t_atk  = 0.001;  // s
constexpr double  _dens_t_rls  = 0.1;    // s
// Keeps the levels above 0 in silence
constexpr float   _ms_floor    = 1e-30f;

} // namespace



Disto2x::Disto2x (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
,  _proc ()
{
   typedef Disto2xDesc D;

   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, D::Param_XOVER_FREQ, 30);
   _state_set.set_val_nat (desc_set, D::Param_PRE_LPF   , 20480);
   _state_set.set_val_nat (desc_set, D::Param_ATK_GAIN  , 1);
   _state_set.set_val_nat (desc_set, D::Param_SUS_GAIN  , 1);
   _state_set.set_val_nat (desc_set, D::Param_S12_MIX   , 1);
   _state_set.set_val_nat (desc_set, D::Param_LB_MIX    , 0);
   _state_set.set_val_nat (desc_set, D::Param_DENSITY   , 1);
   _state_set.set_val_nat (desc_set, D::Param_THRESHOLD , 0);
   for (int stage = 0; stage < D::_nbr_stages; ++stage)
   {
      const auto     index = [stage] (D::ParamStage p) { return D::get_stage_param (stage, p); };
      _state_set.set_val_nat (desc_set, index (D::ParamStage_HPF_PRE) , 30);
      _state_set.set_val_nat (desc_set, index (D::ParamStage_BIAS)    , 0);
      _state_set.set_val_nat (desc_set, index (D::ParamStage_TYPE)    , DistoStage::Type_ARCSINH);
      _state_set.set_val_nat (desc_set, index (D::ParamStage_GAIN)    , 1);
      _state_set.set_val_nat (desc_set, index (D::ParamStage_LPF_POST), 20480);

      for (int p = 0; p < D::ParamStage_NBR_ELT; ++p)
      {
         // Each stage has its own flag, so a change in one stage recomputes that stage and leaves
         // the other alone.
         _state_set.add_observer (
            index (D::ParamStage (p)), _param_change_flag_stage_arr [size_t (stage)]
         );
      }
      // The cascade lets update_param () test a single flag in blocks where nothing has changed.
      _param_change_flag_stage_arr [size_t (stage)].add_observer (_param_change_flag);

      // Parameters with a ramp time are read with get_val_end_nat () in the update methods; the
      // others are read at their target with get_nat_tgt (). Giving a ramp to another parameter
      // means changing both places.
      _state_set.set_ramp_time (index (D::ParamStage_BIAS), _ramp_time);
      _state_set.set_ramp_time (index (D::ParamStage_GAIN), _ramp_time);
   }
   for (int index : {
      D::Param_XOVER_FREQ, D::Param_PRE_LPF, D::Param_ATK_GAIN, D::Param_SUS_GAIN,
      D::Param_S12_MIX, D::Param_LB_MIX, D::Param_DENSITY, D::Param_THRESHOLD
   })
   {
      _state_set.add_observer (index, _param_change_flag_glob);
   }
   _param_change_flag_glob.add_observer (_param_change_flag);
   for (int index : {
      D::Param_ATK_GAIN, D::Param_SUS_GAIN, D::Param_S12_MIX, D::Param_LB_MIX,
      D::Param_DENSITY, D::Param_THRESHOLD
   })
   {
      _state_set.set_ramp_time (index, _ramp_time);
   }
}



piapi::PluginInterface::State Disto2x::do_get_state () const
{
   return _state;
}



double   Disto2x::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   // Normalised target value, not the current position of a ramp; get_nat_tgt () converts the same
   // value to natural units. The category is ignored because the set is initialised with the
   // global parameters alone.
   return _state_set.get_val_tgt (index);
}



// Rebuilds what depends on the rate or the block length. _sample_freq must be set before
// update_param (), which designs the input low-pass from it, and the update must come before
// clear_buffers (), which copies the _cur gains to the _old ones.
int   Disto2x::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   // Rounded up to a multiple of 4 because process_drive () reads and writes whole vectors of four
   // floats: 61 samples need 64, since the last vector starts at 60.
   const size_t   len = (size_t (max_buf_len) + 3) & ~size_t (3);
   for (BufAlign *buf_ptr : { &_buf_atk, &_buf_sus, &_buf_ms_in, &_buf_ms_out })
   {
      buf_ptr->resize (len);
   }
   Proc &         proc = *_proc;
   for (auto &chn : proc._chn_arr)
   {
      for (auto *buf_ptr : { &chn._buf_l, &chn._buf_h, &chn._buf_s1, &chn._buf_s2 })
      {
         buf_ptr->resize (len);
      }
   }

   // First-order bilinear high-pass
   double         b [2];
   double         a [2];
   // The cutoff is a constant, so this filter depends on the rate alone and is designed here, not
   // in update_param ().
   dsp::iir::BilinDbl::butterworth_1p (b, a, _hpf_out_freq, sample_freq, true);
   for (auto &chn : proc._chn_arr)
   {
      chn._hpf_out.set_z_eq (b, a);
   }

   proc._analyser.reset (sample_freq, max_buf_len);
   for (auto &xover : proc._xover_arr)
   {
      xover.set_sample_freq (_sample_freq);
   }

   double         dly_sum = 0;
   for (auto &stage : proc._stage_arr)
   {
      double         dly = 0;
      stage.reset (sample_freq, max_buf_len, dly);
      stage.set_env_lpf_freq (_env_lpf_freq);
      dly_sum += dly;
   }

   typedef dsp::dyn::EnvFollowerARHelper EnvFol;
   for (auto *fol_ptr : { &_dens_fol_in, &_dens_fol_out })
   {
      fol_ptr->set_atk_coef (float (EnvFol::compute_coef (_dens_t_atk, sample_freq)));
      fol_ptr->set_rls_coef (float (EnvFol::compute_coef (_dens_t_rls, sample_freq)));
   }

   _s12_mix_cur   = 1;
   _lb_mix_cur    = 1;
   _dens_gain_cur = 1;
   // Forced because coefficients depend on the rate even when no parameter has moved.
   update_param (true);

   clear_buffers ();
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   // The stages run in series, so their delays add up. Rounding happens once, on the sum: two
   // delays of 1.4 give 3, not 2.
   latency = int (std::nearbyint (dly_sum));

   return 0;
}



void  Disto2x::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Disto2x::do_process_block (piapi::ProcInfo &proc_info)
{
   namespace mix = dsp::mix;

   _param_proc.handle_msg (proc_info);

   const int      nbr_spl = proc_info.nbr_spl;
   // Leaves only after the messages are handled, so an empty block still gets them processed.
   // measure_level () relies on this test too, as it reads the last sample of the block.
   if (nbr_spl <= 0)
   {
      return;
   }
   // The ramps advance first, so that update_param () picks up their values at the end of this
   // block.
   _state_set.process_block (nbr_spl);
   update_param (false);

   const bool     snap_flag = _param_proc.is_snap_params ();
   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }
   else if (snap_flag)
   {
      // With equal start and end values there is no ramp and the block begins directly at the new
      // gains. clear_buffers () does the same in the other branch.
      _s12_mix_old   = _s12_mix_cur;
      _lb_mix_old    = _lb_mix_cur;
      _dens_gain_old = _dens_gain_cur;
   }

   // Extra inputs are ignored, and extra outputs receive a copy of the first one at the end. The
   // int () cast makes a temporary: std::min takes references, and binding one to the static
   // constant itself could require a separate definition of it.
   const int      nbr_chn = std::min (
      std::min (proc_info.nbr_chn_in, proc_info.nbr_chn_out), int (_max_nbr_chn)
   );
   if (nbr_chn <= 0)
   {
      return;
   }

   Proc &         proc = *_proc;

   // The analyser listens to the full-band input, not to the high band, and gives one attack curve
   // and one sustain curve shared by the channels.
   proc._analyser.process_block (
      _buf_atk.data (), _buf_sus.data (), proc_info.src_arr, nbr_chn, nbr_spl
   );
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Proc::Channel &   chn = proc._chn_arr [size_t (chn_idx)];
      proc._xover_arr [size_t (chn_idx)].process_block (
         chn._buf_l.data (), chn._buf_h.data (), proc_info.src_arr [chn_idx], nbr_spl
      );
   }

   float          lvl_in = 0;
   // Has to be measured before process_drive () overwrites _buf_h, so the reference is the high
   // band ahead of the low-pass and the drive. At a density of 1 there is no correction and both
   // measurements are skipped.
   if (_density < 1)
   {
      lvl_in = measure_level (_dens_fol_in, _buf_ms_in, nbr_chn, nbr_spl);
   }

   process_drive (nbr_chn, nbr_spl);

   float *        h_ptr_arr [_max_nbr_chn]  = {};
   float *        s1_ptr_arr [_max_nbr_chn] = {};
   float *        s2_ptr_arr [_max_nbr_chn] = {};
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Proc::Channel &   chn = proc._chn_arr [size_t (chn_idx)];
      h_ptr_arr [chn_idx]  = chn._buf_h.data ();
      s1_ptr_arr [chn_idx] = chn._buf_s1.data ();
      s2_ptr_arr [chn_idx] = chn._buf_s2.data ();
   }
   proc._stage_arr [0].process_block (s1_ptr_arr, h_ptr_arr, nbr_spl, nbr_chn);
   // Fed by the first stage's output, so the order of these two calls matters. Both outputs are
   // kept for the mix below.
   proc._stage_arr [1].process_block (s2_ptr_arr, s1_ptr_arr, nbr_spl, nbr_chn);

   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Proc::Channel &   chn = proc._chn_arr [size_t (chn_idx)];
      mix::Align::copy_xfade_2_1_vlrauto (
         chn._buf_h.data (), chn._buf_s1.data (), chn._buf_s2.data (), nbr_spl,
         _s12_mix_old, _s12_mix_cur
      );
      // Runs before the output level is measured; otherwise an offset left by the bias would count
      // as level and lower the density gain.
      chn._hpf_out.process_block (chn._buf_h.data (), chn._buf_h.data (), nbr_spl);
   }

   float          dens_gain = 1;
   if (_density < 1)
   {
      dens_gain = compute_density_gain (nbr_chn, nbr_spl, lvl_in);
   }
   _dens_gain_cur = dens_gain;
   // This block's density gain was not known when the other ramps were snapped above, so its
   // starting value is set here.
   if (snap_flag)
   {
      _dens_gain_old = dens_gain;
   }
   // Both ends are tested: when the density returns to 1 after a gain of 0.5, one more block ramps
   // from 0.5 to 1. After that the scaling is skipped.
   if (_dens_gain_old != 1 || dens_gain != 1)
   {
      for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
      {
         mix::Align::scale_1_vlrauto (
            h_ptr_arr [chn_idx], nbr_spl, _dens_gain_old, dens_gain
         );
      }
   }

   // The low band is mixed in without the stages' delay.
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Proc::Channel &   chn = proc._chn_arr [size_t (chn_idx)];
      mix::Align::copy_xfade_2_1_vlrauto (
         proc_info.dst_arr [chn_idx], chn._buf_h.data (), chn._buf_l.data (),
         nbr_spl, _lb_mix_old, _lb_mix_cur
      );
   }
   for (int chn_idx = nbr_chn; chn_idx < proc_info.nbr_chn_out; ++chn_idx)
   {
      mix::Align::copy_1_1 (proc_info.dst_arr [chn_idx], proc_info.dst_arr [0], nbr_spl);
   }

   // The next block's ramps start where these ended, which keeps the gains continuous from block
   // to block.
   _s12_mix_old   = _s12_mix_cur;
   _lb_mix_old    = _lb_mix_cur;
   _dens_gain_old = _dens_gain_cur;
}



void  Disto2x::update_param (bool force_flag)
{
   // The common flag only tells that something changed; the group flags below tell what. With
   // force_flag each group is updated whatever its flag says.
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
   }
   else if (! force_flag)
   {
      return;
   }

   if (_param_change_flag_glob.get_state () || force_flag)
   {
      _param_change_flag_glob.reset ();
      update_param_glob ();
   }
   for (int stage = 0; stage < Disto2xDesc::_nbr_stages; ++stage)
   {
      auto &         flag = _param_change_flag_stage_arr [size_t (stage)];
      if (flag.get_state () || force_flag)
      {
         flag.reset ();
         update_param_stage (stage);
      }
   }
}



void  Disto2x::update_param_glob ()
{
   typedef Disto2xDesc D;

   Proc &         proc = *_proc;

   const float    xover_freq = float (get_nat_tgt (D::Param_XOVER_FREQ));
   for (auto &xover : proc._xover_arr)
   {
      xover.set_cutoff (xover_freq);
   }

   _pre_lpf_freq = float (get_nat_tgt (D::Param_PRE_LPF));
   double         b [3];
   double         a [3];
   dsp::iir::BilinDbl::butterworth_2p (b, a, _pre_lpf_freq, _sample_freq, false);
   for (auto &chn : proc._chn_arr)
   {
      chn._pre_lpf.set_z_eq (b, a);
   }

   _atk_gain    = float (_state_set.get_val_end_nat (D::Param_ATK_GAIN));
   _sus_gain    = float (_state_set.get_val_end_nat (D::Param_SUS_GAIN));
   _atk_gain_l2 = fstb::Approx::log2 (_atk_gain);
   _sus_gain_l2 = fstb::Approx::log2 (_sus_gain);
   // The limit is at least 3 and follows a larger logarithm: a gain of 16 gives about 4, while
   // gains of 2 or 0.0625 both give 3.
   _atk_lim     = std::max (3.f, _atk_gain_l2);
   _sus_lim     = std::max (3.f, _sus_gain_l2);

   _s12_mix_cur = float (_state_set.get_val_end_nat (D::Param_S12_MIX));
   _lb_mix_cur  = float (_state_set.get_val_end_nat (D::Param_LB_MIX));
   _density     = float (_state_set.get_val_end_nat (D::Param_DENSITY));
   _threshold   = float (_state_set.get_val_end_nat (D::Param_THRESHOLD));
}



void  Disto2x::update_param_stage (int stage)
{
   typedef Disto2xDesc D;

   const auto     index = [stage] (D::ParamStage p) { return D::get_stage_param (stage, p); };
   DistoStage &   s = _proc->_stage_arr [size_t (stage)];
   s.set_hpf_freq (float (get_nat_tgt (index (D::ParamStage_HPF_PRE))));
   s.set_bias (float (_state_set.get_val_end_nat (index (D::ParamStage_BIAS))));
   s.set_type (float (get_nat_tgt (index (D::ParamStage_TYPE))));
   s.set_gain (float (_state_set.get_val_end_nat (index (D::ParamStage_GAIN))));
   s.set_lpf_freq (float (get_nat_tgt (index (D::ParamStage_LPF_POST))));
}



// Natural value of a parameter's target
double   Disto2x::get_nat_tgt (int index) const
{
   return _desc.get_param_info (piapi::ParamCateg_GLOBAL, index)
      .conv_nrm_to_nat (_state_set.get_val_tgt (index));
}



void  Disto2x::clear_buffers ()
{
   Proc &         proc = *_proc;
   for (auto &chn : proc._chn_arr)
   {
      chn._pre_lpf.clear_buffers ();
      chn._hpf_out.clear_buffers ();
   }
   proc._analyser.clear_buffers ();
   for (auto &xover : proc._xover_arr)
   {
      xover.clear_buffers ();
   }
   for (auto &stage : proc._stage_arr)
   {
      stage.clear_buffers ();
   }
   _dens_fol_in.clear_buffers ();
   _dens_fol_out.clear_buffers ();

   // Cancels ramps in progress, so the first block after a clear does not glide from gains that
   // belong to the earlier signal.
   _s12_mix_old   = _s12_mix_cur;
   _lb_mix_old    = _lb_mix_cur;
   _dens_gain_old = _dens_gain_cur;
}



// High band through the input low-pass, then scaled by the analyser's drive
// modifier, the same for every channel
void  Disto2x::process_drive (int nbr_chn, int nbr_spl)
{
   Proc &         proc = *_proc;
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Proc::Channel &   chn = proc._chn_arr [size_t (chn_idx)];
      chn._pre_lpf.process_block (chn._buf_h.data (), chn._buf_h.data (), nbr_spl);
   }

   // The fast logarithm of 1 is not exactly 0: 0 dB must leave the drive
   // exactly as it is.
   if (_atk_gain == 1 && _sus_gain == 1)
   {
      return;
   }

   using fstb::Vf32;
   float *        atk_ptr = _buf_atk.data ();
   const float *  sus_ptr = _buf_sus.data ();
   const Vf32     zero {};
   const Vf32     atk_lim = zero + _atk_lim;
   const Vf32     sus_lim = zero + _sus_lim;
   const Vf32     atk_l2  = zero + _atk_gain_l2;
   const Vf32     sus_l2  = zero + _sus_gain_l2;
   // The buffers hold whole vectors; the values past the block are unused.
   for (int pos = 0; pos < nbr_spl; pos += 4)
   {
      Vf32           atk;
      Vf32           sus;
      std::memcpy (&atk, atk_ptr + pos, sizeof (atk));
      std::memcpy (&sus, sus_ptr + pos, sizeof (sus));
      atk = fstb::select (atk < atk_lim, atk, atk_lim);
      sus = fstb::select (sus < sus_lim, sus, sus_lim);
      // Adding the logarithms multiplies the two modifiers, and each amount acts as an exponent on
      // its gain. With an attack gain of 4 and a sustain gain of 1, an attack amount of 0.5 gives
      // about 2, and amounts of 3 or more give about 64 because of the limit.
      const Vf32     g = fstb::Approx::exp2 (atk * atk_l2 + sus * sus_l2);
      // The attack buffer is reused for the result, so the attack amounts are gone once this loop
      // has run.
      std::memcpy (atk_ptr + pos, &g, sizeof (g));
   }
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Proc::Channel &   chn = proc._chn_arr [size_t (chn_idx)];
      dsp::mix::Align::mult_ip_1_1 (chn._buf_h.data (), atk_ptr, nbr_spl);
   }
}



// Gain that brings the output level back towards the input level, never
// raising it
float Disto2x::compute_density_gain (int nbr_chn, int nbr_spl, float lvl_in)
{
   const float    lvl_out  = measure_level (_dens_fol_out, _buf_ms_out, nbr_chn, nbr_spl);
   const float    rms_in   = std::sqrt (lvl_in);
   const float    rms_out  = std::sqrt (lvl_out);
   // An input quieter than the threshold counts as if it were at the threshold, so it is turned
   // down less. Levels of 0.1 in and 1 out give 0.1 without a threshold, but 0.5 with a threshold
   // of 0.5.
   const float    q        = std::min (1.f, std::max (_threshold, rms_in) / rms_out);
   // The density weakens the correction through the exponent: q = 0.25 gives 0.25 at density 0 and
   // 0.5 at density 0.5, and tends to 1 as the density nears 1.
   const float    g        = std::pow (q, 1 - _density);

   // Holds the corrected level at 2 at most, whatever the density. Levels of 2 in and 8 out at
   // density 0.5 give g = 0.5, which is lowered here to 2 / 8 = 0.25.
   return std::min (g, 2 / rms_out);
}



// Mean square over the channels' high bands, followed; the level at the
// end of the block
float Disto2x::measure_level (dsp::dyn::EnvFollowerARHelper &fol, BufAlign &buf, int nbr_chn, int nbr_spl)
{
   Proc &         proc = *_proc;
   const float *  src_ptr_arr [_max_nbr_chn] = {};
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      src_ptr_arr [chn_idx] = proc._chn_arr [size_t (chn_idx)]._buf_h.data ();
   }
   // Dividing by the channel count makes mono and stereo comparable: two channels at 0.5 give
   // (0.25 + 0.25) / 2 = 0.25, the same as one.
   dsp::mix::Align::sum_square_n_1_v (
      buf.data (), src_ptr_arr, nbr_spl, nbr_chn, _ms_floor, 1.f / float (nbr_chn)
   );
   fol.process_block (buf.data (), buf.data (), nbr_spl);

   return buf [size_t (nbr_spl - 1)];
}



} // namespace dist2
} // namespace pi
} // namespace mfx
