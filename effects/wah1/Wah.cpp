/*
 * Filters up to two channels through one biquad each, all sharing coefficients computed from a
 * frequency and a selectivity. Parameter changes raise a single flag; the next non-empty block
 * reads the smoothed values, builds the analogue prototype, converts it to a digital filter and
 * loads it into the biquads before any sample is processed. A reset must therefore set the
 * sampling rate before the first block.
 */
#include "effects/wah1/Wah.h"

#include "mfx/dsp/iir/BilinDbl.h"


#include <algorithm>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace wah1
{

namespace
{

constexpr double  _ramp_time = 0.01;   // s

} // namespace



Wah::Wah (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   // This value is normalised, whereas the next one is natural. On the logarithmic 120 to 3840 Hz
   // range, 0.5 is the geometric mean, about 679 Hz.
   _state_set.set_val (WahDesc::Param_FREQ, 0.5);
   _state_set.set_val_nat (desc_set, WahDesc::Param_Q, 5);
   for (int index = 0; index < WahDesc::Param_NBR_ELT; ++index)
   {
      _state_set.add_observer (index, _param_change_flag);
      _state_set.set_ramp_time (index, _ramp_time);
   }
}



float Wah::get_freq () const
{
   return _freq;
}



float Wah::get_q () const
{
   return _q;
}



// Both arguments must be non-zero. The damping a1 vanishes at 70 Hz, which the descriptor's 120 Hz
// minimum keeps out of reach.
Wah::Proto  Wah::compute_proto (float freq, float q)
{
   const float    f_inv = 1 / freq;
   Proto          p;
   // Equals freq / (1000 q). At 1000 Hz with q = 5: k = 0.2, d = 0.93, a1 is about 0.173, b1 = 1.5
   // and b2 = 0.1. Since q cancels out of b1, selectivity alters the damping but not the band-pass
   // weight.
   p._k  = 1 / (q * 1000 * f_inv);
   const float    d = (freq - 70) * f_inv;
   p._a1 = d * d * p._k;
   p._b1 = q * p._k * 1.5f;
   p._b2 = 0.5f * p._k;

   return p;
}



// Bilinear transform prewarped at the centre frequency
void  Wah::compute_z_eq (float b [3], float a [3], float freq, float q, float inv_fs)
{
   const Proto    p  = compute_proto (freq, q);
   const double   t  = dsp::iir::BilinDbl::prewarp (double (freq) * double (inv_fs), 1);
   const double   t2 = t * t;
   // Comes from replacing s with t (1 - z^-1) / (1 + z^-1) and multiplying out; dividing
   // everything by a0 makes a [0] equal to 1. The three b terms sum to zero, so DC is blocked.
   const double   a0 = 1 + p._a1 * t + t2;
   b [0] = float ((p._b1 * t + p._b2 * t2) / a0);
   b [1] = float (-2 * p._b2 * t2 / a0);
   b [2] = float ((p._b2 * t2 - p._b1 * t) / a0);
   a [0] = 1;
   a [1] = float (2 * (1 - t2) / a0);
   a [2] = float ((1 - p._a1 * t + t2) / a0);
}



piapi::PluginInterface::State Wah::do_get_state () const
{
   return _state;
}



double   Wah::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   // This is the target value, which the smoothed one used for the filter may not have reached
   // yet.
   return _state_set.get_val_tgt (index);
}



int   Wah::do_reset (double sample_freq, int /*max_buf_len*/, int &latency)
{
   assert (sample_freq > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();
   _inv_fs      = 1 / _sample_freq;
   clear_buffers ();

   // The snap notifies every parameter: the first block computes the
   // coefficients at the new rate.
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  Wah::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  Wah::do_process_block (piapi::ProcInfo &proc)
{
   _param_proc.handle_msg (proc);

   const int      nbr_spl = proc.nbr_spl;
   if (nbr_spl <= 0)
   {
      return;
   }
   // Advances the smoothing first, so that update_param reads the values reached at the end of
   // this block. The coefficients then stay constant over the whole block.
   _state_set.process_block (nbr_spl);
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
      update_param ();
   }

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // State is kept for two channels only.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_nbr_chn)
   );
   for (int chn = 0; chn < nbr_chn; ++chn)
   {
      _biq_arr [size_t (chn)].process_block (
         proc.dst_arr [chn], proc.src_arr [chn], nbr_spl
      );
   }

   if (nbr_chn > 0)
   {
      // Extra outputs receive the already filtered first channel, so this must follow the
      // filtering loop.
      const float *  out0_ptr = proc.dst_arr [0];
      for (int chn = nbr_chn; chn < proc.nbr_chn_out; ++chn)
      {
         std::copy (out0_ptr, out0_ptr + nbr_spl, proc.dst_arr [chn]);
      }
   }
}



// From the smoothed values at the end of the block; the histories run on.
void  Wah::update_param ()
{
   _freq = float (_state_set.get_val_end_nat (WahDesc::Param_FREQ));
   _q    = float (_state_set.get_val_end_nat (WahDesc::Param_Q));

   float          b [3];
   float          a [3];
   compute_z_eq (b, a, _freq, _q, _inv_fs);
   for (auto &biq : _biq_arr)
   {
      biq.set_z_eq (b, a);
   }
}



void  Wah::clear_buffers ()
{
   for (auto &biq : _biq_arr)
   {
      biq.clear_buffers ();
   }
}



} // namespace wah1
} // namespace pi
} // namespace mfx
