/*
 * Phaser made of a chain of first-order all-pass stages sharing one coefficient, which an LFO
 * sweeps between two frequencies on a log scale. Each sub-block advances the parameters and the
 * LFO, derives a target coefficient, and has process_chain ramp to it while filling _buf_wet,
 * which is then crossfaded with the input. The coefficient reached is stored in the chains at the
 * end of a block and read back at the start of the next, so the sweep has no step. do_reset must
 * come first: it sizes the wet buffer and applies all parameters.
 */
#include "effects/phase2/Phaser2.h"

#include "fstb/Approx.h"
#include "fstb/fnc.h"
#include "mfx/dsp/iir/BilinDbl.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace phase2
{

namespace
{

constexpr double  _ramp_time = 0.01;   // s

// Nearest integer of a natural value, kept within the parameter's range
// (NaN gives the lowest)
int   round_within (double nat, int lo, int hi)
{
   const float    v = float (nat);
   // NaN fails any comparison, so the negated test catches it before the conversion to int.
   if (! (v >= float (lo)))
   {
      return lo;
   }
   if (v > float (hi))
   {
      return hi;
   }
   return int (std::nearbyint (v));
}

} // namespace



// The two log2 values are only a start: the forced update in do_reset replaces them with those of
// the frequency parameters.
Phaser2::Phaser2 (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
,  _lfo_param (Phaser2Desc::Param_LFO_BASE)
,  _lmin (fstb::Approx::log2 (350))
,  _lmax (fstb::Approx::log2 (2000))
{
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, Phaser2Desc::Param_SPEED     , 1);
   _state_set.set_val_nat (desc_set, Phaser2Desc::Param_MIX       , 0.5);
   _state_set.set_val_nat (desc_set, Phaser2Desc::Param_FDBK_LVL  , 0);
   _state_set.set_val_nat (desc_set, Phaser2Desc::Param_NBR_STAGES, 2);
   _state_set.set_val_nat (desc_set, Phaser2Desc::Param_FREQ_MIN  , 320);
   _state_set.set_val_nat (desc_set, Phaser2Desc::Param_FREQ_MAX  , 2560);
   _state_set.set_val_nat (desc_set, Phaser2Desc::Param_FDBK_SRC  , 4);
   _lfo_param.init_states (
      _state_set, desc_set, LfoParamBlock::Waveform_TRIANGLE, _param_change_flag_lfo
   );

   _param_change_flag_sweep.add_observer (_param_change_flag);
   _param_change_flag_filter.add_observer (_param_change_flag);
   _param_change_flag_lfo.add_observer (_param_change_flag);
   // A Speed change raises its own flag, then the LFO flag, then the global one, so neither early
   // return in update_param can miss it.
   _param_change_flag_speed.add_observer (_param_change_flag_lfo);

   for (int index : {
      Phaser2Desc::Param_MIX, Phaser2Desc::Param_FDBK_LVL,
      Phaser2Desc::Param_NBR_STAGES, Phaser2Desc::Param_FDBK_SRC })
   {
      _state_set.add_observer (index, _param_change_flag_filter);
   }
   _state_set.add_observer (Phaser2Desc::Param_FREQ_MIN, _param_change_flag_sweep);
   _state_set.add_observer (Phaser2Desc::Param_FREQ_MAX, _param_change_flag_sweep);
   _state_set.add_observer (Phaser2Desc::Param_SPEED, _param_change_flag_speed);

   _state_set.set_ramp_time (Phaser2Desc::Param_MIX, _ramp_time);

   // Room for the longest chain, so that no stage count allocates later
   for (auto &chn : _chn_arr)
   {
      chn._apf.reserve (_max_nbr_stages);
   }
}



// w is the frequency divided by the sample rate. For a positive k the result lies strictly between
// -1 and 1, which keeps the stages stable: k = 1 gives 0 and k = 0.5 gives 1/3.
float Phaser2::compute_coef (float w)
{
   const double   k = dsp::iir::BilinDbl::prewarp (w, 1);

   return float ((1 - k) / (1 + k));
}



// The even terms make the curve asymmetric. The constant cancels the 0.1 bias added by
// process_chain: t = 0.1 gives 0.1 - 0.0018947 - 0.0981053, or about 0, so silence stays near
// silence. At the limits of +/-1.875 the result is about 1.31 and -2.44.
float Phaser2::shape_input (float t)
{
   const float    t2 = t * t;

   return ((t2 * 0.016181728f - 0.18962963f) * t2) + t - 0.098105326f;
}



piapi::PluginInterface::State Phaser2::do_get_state () const
{
   return _state;
}



double   Phaser2::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   Phaser2::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _inv_fs      = float (1 / sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();
   _lfo.set_sample_freq (sample_freq);

   _buf_wet.resize (size_t (fstb::round_up_4 (max_buf_len)));

   _param_change_flag_sweep.set ();
   _param_change_flag_filter.set ();
   _param_change_flag_speed.set ();
   _lfo_param.raise_all ();
   // Forced so that stage count, sweep range and LFO settings are in place before the buffers are
   // cleared and the first block reads a coefficient.
   update_param (true);

   _lfo.clear_buffers ();
   clear_buffers ();

   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  Phaser2::do_restart ()
{
   // These agree with the constructor's defaults: a stage parameter of 2 means 4 stages, with the
   // feedback taken from the fourth.
   _nbr_stages = 4;
   _fdbk_stage = 4;
   _fdbk       = 0;
   _mix        = 0.5f;
   _lfo.restart ();
   _state_set.restore_first_values ();
   reset_as_before ();
   // The next block sweeps from where the chain's coefficient stands.
   for (auto &chn : _chn_arr)
   {
      chn._apf.set_coef_all (0);
   }
}



void  Phaser2::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      return;
   }
   const bool     clear_flag = _param_proc.is_clear_state ();

   // State is kept for two channels only.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_nbr_chn)
   );

   // Where the previous block left the coefficient
   float          c0 = _chn_arr [0]._apf.get_coef (0);

   for (int pos = 0; pos < nbr_spl; pos += _sub_blk)
   {
      const int      len = std::min (nbr_spl - pos, int (_sub_blk));

      // Read before the update, so the crossfade runs from the old mix to the new one across the
      // sub-block.
      const float    mix_beg = _mix;
      _state_set.process_block (len);
      update_param (false);

      if (pos == 0 && clear_flag)
      {
         _lfo.clear_buffers ();
         clear_buffers ();
      }

      _lfo.tick (len);
      const float    mix_end = _mix;
      const float    v = float (_lfo.get_val ());

      if (nbr_chn > 0)
      {
         // Logarithmic sweep: a bipolar LFO covers the whole range.
         const float    u  = (v + 1) * 0.5f;
         // Interpolating the logarithms gives equal time per octave: between 320 and 2560 Hz, an
         // LFO value of 0 gives about 905 Hz, the geometric mean.
         const float    l  = _lmin + (_lmax - _lmin) * u;
         const float    fc = fstb::Approx::exp2 (l);
         const float    c_tgt = compute_coef (fc * _inv_fs);
         // Step per sample, for a straight ramp: going from 0.2 to 0.6 in 32 samples takes 0.0125
         // each. len is at least 1 here.
         const float    dc = (c_tgt - c0) / float (len);

         float          c_end = c0;
         for (int chn = 0; chn < nbr_chn; ++chn)
         {
            const float *  src_ptr = proc.src_arr [chn] + pos;
            // Each channel starts from the same c0, so both sweep together. They share _buf_wet,
            // hence the mix before the next channel runs.
            c_end = process_chain (_chn_arr [size_t (chn)], src_ptr, len, c0, dc);
            dsp::mix::Align::copy_xfade_2_1_vlrauto (
               proc.dst_arr [chn] + pos, src_ptr, _buf_wet.data (), len,
               mix_beg, mix_end
            );
         }
         c0 = c_end;
      }
   }

   for (auto &chn : _chn_arr)
   {
      // process_chain works on its own running coefficient, so the stages learn the final value
      // only here. The next block starts from it.
      chn._apf.set_coef_all (c0);
   }

   if (nbr_chn > 0)
   {
      for (int chn = nbr_chn; chn < proc.nbr_chn_out; ++chn)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], nbr_spl);
      }
   }
}



void  Phaser2::update_param (bool force_flag)
{
   if (! _param_change_flag.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag.reset ();

   if (_param_change_flag_filter.get_state () || force_flag)
   {
      _param_change_flag_filter.reset ();
      _mix  = float (_state_set.get_val_end_nat (Phaser2Desc::Param_MIX));
      _fdbk = float (_state_set.get_val_end_nat (Phaser2Desc::Param_FDBK_LVL));
      // The parameter counts pairs of stages, so the chain length is always even: 3 gives 6.
      _nbr_stages = 2 * round_within (
         _state_set.get_val_end_nat (Phaser2Desc::Param_NBR_STAGES),
         1, _max_nbr_stages / 2
      );
      if (_nbr_stages != _chn_arr [0]._apf.get_length ())
      {
         for (auto &chn : _chn_arr)
         {
            chn._apf.set_length (_nbr_stages);
         }
      }
      // The tap has to lie within the active chain: with 4 stages, a source of 6 becomes 4.
      _fdbk_stage = std::min (
         round_within (
            _state_set.get_val_end_nat (Phaser2Desc::Param_FDBK_SRC),
            1, _max_nbr_stages
         ),
         _nbr_stages
      );
   }

   if (_param_change_flag_sweep.get_state () || force_flag)
   {
      _param_change_flag_sweep.reset ();
      _lmin = fstb::Approx::log2 (float (_state_set.get_val_end_nat (Phaser2Desc::Param_FREQ_MIN)));
      _lmax = fstb::Approx::log2 (float (_state_set.get_val_end_nat (Phaser2Desc::Param_FREQ_MAX)));
   }

   if (! _param_change_flag_lfo.get_state () && ! force_flag)
   {
      return;
   }
   _param_change_flag_lfo.reset ();

   if (_param_change_flag_speed.get_state () || force_flag)
   {
      _param_change_flag_speed.reset ();
      const float    speed = float (_state_set.get_val_end_nat (Phaser2Desc::Param_SPEED));
      // The LFO takes a period, so the speed must not be 0: a speed of 4 gives 0.25.
      _lfo.set_period (1.0 / double (speed));
   }

   dsp::ctrl::lfo::LfoModule * lfo_arr [1] = { &_lfo };
   _lfo_param.apply (_state_set, lfo_arr, 1, force_flag);
}



// Memories only: the coefficients stay.
void  Phaser2::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn._apf.clear_buffers ();
      chn._fdbk = 0;
   }
}



float Phaser2::process_chain (Channel &chn, const float src_ptr [], int nbr_spl, float c, float dc)
{
   dsp::iir::AllPass1pChain::Stage * const   stage_arr = &chn._apf.use_stage (0);
   const int      nbr_stages = _nbr_stages;
   const int      fdbk_idx   = _fdbk_stage - 1;
   const float    g          = _fdbk;
   float          x1         = chn._apf.use_mem_x ();
   float          fdbk       = chn._fdbk;
   float *        wet_ptr    = _buf_wet.data ();

   for (int i = 0; i < nbr_spl; ++i)
   {
      // The bias shifts the signal on the asymmetric curve, and the limits hold the feedback loop
      // within the range of the shaper.
      float          t = fdbk * g + src_ptr [i] + 0.1f;
      t = std::max (std::min (t, 1.875f), -1.875f);
      const float    s = shape_input (t);

      float          p = x1;
      x1 = s;
      float          y = s;
      for (int j = 0; j < nbr_stages; ++j)
      {
         const float    m = stage_arr [j]._mem;
         // All-pass step: y = c * (input - last output) + last input. A stage stores only its
         // output, since that is also the input of the next one; p carries the old value along.
         // With c = 0.5 and a cleared stage, an input of 1 then 0 gives 0.5 then 0.75.
         y = (y - m) * c + p;
         stage_arr [j]._mem = y;
         p = m;
      }
      wet_ptr [i] = y;
      c += dc;
      // Taken after the whole chain is updated, so the feedback enters one sample later.
      fdbk = stage_arr [fdbk_idx]._mem;
   }

   // The loop worked on local copies; without this write-back the next sub-block would start from
   // old values.
   chn._apf.use_mem_x () = x1;
   chn._fdbk = fdbk;

   return c;
}



} // namespace phase2
} // namespace pi
} // namespace mfx
