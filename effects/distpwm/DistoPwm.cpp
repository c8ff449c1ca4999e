/*
 * Turns audio into a train of fixed-width pulses timed by the input. For each channel,
 * do_process_block sends the input through a low-pass into a work buffer, gen_pulses overwrites
 * that buffer with pulses, and a high-pass writes the result to the output. The channels use the
 * one buffer in turn, while filter and trigger memory stays in each Channel. A parameter change
 * raises a flag, and the next block then recomputes the pulse width in samples. do_reset must come
 * before any block, as it sets the sample rate, the coefficients and the buffer size.
 */
#include "effects/distpwm/DistoPwm.h"

#include "fstb/def.h"
#include "fstb/fnc.h"
#include "mfx/dsp/mix/Align.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace distpwm
{

namespace
{

constexpr float   _lvl_hi = 0.125f;
constexpr float   _lvl_lo = -0.125f;

// Once here, adding 1 no longer moves the position: the pulse is over.
constexpr float   _pos_park = 1e10f;

constexpr double  _prefilter_freq = 1500;   // Hz
constexpr double  _dc_block_freq  = 30;     // Hz

} // namespace



// _param_proc is built on _state_set, so the class must keep declaring _state_set before it.
DistoPwm::DistoPwm (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);
   _state_set.set_val_nat (desc_set, DistoPwmDesc::Param_PULSE_WIDTH, double (0.00025f));
   _state_set.add_observer (DistoPwmDesc::Param_PULSE_WIDTH, _param_change_flag);

   dsp::mix::Align::setup ();
}



// Bilinear transform prewarped at the cutoff, in double precision
void  DistoPwm::compute_prefilter (float b [3], float a [3], double sample_freq)
{
   const double   sq2 = double (1.4142135f);
   // The tangent needs a sample rate above 3000 Hz, twice the cutoff: at that rate its angle
   // reaches pi / 2.
   const double   k   = 1 / std::tan (_prefilter_freq * fstb::PI / sample_freq);
   const double   kk  = k * k;
   // Scaling by d makes a [0] equal to 1. The b terms and the a terms both sum to 4 d, so the gain
   // at DC is 1.
   const double   d   = 1 / (kk + sq2 * k + 1);
   b [0] = float (d);
   b [1] = float (2 * d);
   b [2] = float (d);
   a [0] = 1;
   a [1] = float (2 * (1 - kk) * d);
   a [2] = float ((kk - sq2 * k + 1) * d);
}



piapi::PluginInterface::State DistoPwm::do_get_state () const
{
   return _state;
}



double   DistoPwm::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   DistoPwm::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency      = 0;
   // Must be stored before update_width runs, which multiplies the pulse duration by it.
   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   float          b_pre [3];
   float          a_pre [3];
   compute_prefilter (b_pre, a_pre, sample_freq);

   // First-order high-pass
   const double   k_dc = 1 / std::tan (_dc_block_freq * fstb::PI / sample_freq);
   // The two b terms cancel at DC, which removes the offset of the pulses; at half the sample rate
   // the gain is 1.
   const float    b_dc [2] = { float (k_dc / (k_dc + 1)), float (-k_dc / (k_dc + 1)) };
   const float    a_dc [2] = { 1, float ((1 - k_dc) / (1 + k_dc)) };

   for (auto &chn : _chn_arr)
   {
      chn._prefilter.set_z_eq (b_pre, a_pre);
      chn._dc_block.set_z_eq (b_dc, a_dc);
   }

   // Rounded up: a full block must fit.
   _buf.resize (size_t (fstb::round_up_4 (max_buf_len)));

   _param_change_flag.reset ();
   update_width ();

   clear_buffers ();
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  DistoPwm::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  DistoPwm::do_process_block (piapi::ProcInfo &proc)
{
   const int      nbr_spl = proc.nbr_spl;
   assert (nbr_spl > 0);
   assert (nbr_spl <= int (_buf.size ()));

   _param_proc.handle_msg (proc);
   _state_set.process_block (nbr_spl);

   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
      update_width ();
   }
   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   // A mono input with a stereo output gives 1 here, and the copy at the end fills the second
   // output.
   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_max_nbr_chn)
   );
   float *        buf_ptr = _buf.data ();
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Channel &      chn = _chn_arr [chn_idx];
      chn._prefilter.process_block (buf_ptr, proc.src_arr [chn_idx], nbr_spl);
      gen_pulses (chn, buf_ptr, nbr_spl);
      chn._dc_block.process_block (proc.dst_arr [chn_idx], buf_ptr, nbr_spl);
   }

   // Outputs beyond the processed channels repeat the first one.
   if (nbr_chn > 0)
   {
      for (int chn_idx = nbr_chn; chn_idx < proc.nbr_chn_out; ++chn_idx)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn_idx], proc.dst_arr [0], nbr_spl);
      }
   }
}



void  DistoPwm::Channel::clear_buffers ()
{
   _prefilter.clear_buffers ();
   _dc_block.clear_buffers ();
   _fire_flag = false;
   _pos       = 0;
   _prev      = 0;
}



void  DistoPwm::update_width ()
{
   const double   nrm = _state_set.get_val_tgt (DistoPwmDesc::Param_PULSE_WIDTH);
   // The stored value is normalised, so it is mapped to seconds first. 0.00025 s at 44100 Hz gives
   // a width of 11.025 samples; the fraction is kept because gen_pulses places the falling edge
   // with it.
   const double   t   = _desc.get_param_info (
      piapi::ParamCateg_GLOBAL, DistoPwmDesc::Param_PULSE_WIDTH
   ).conv_nrm_to_nat (nrm);
   _width = float (t) * _sample_freq;
}



void  DistoPwm::clear_buffers ()
{
   for (auto &chn : _chn_arr)
   {
      chn.clear_buffers ();
   }
}



// In place: pre-filtered signal in, pulses out. A pulse lasts W samples
// from the interpolated crossing; each edge is spread over its sample in
// proportion to where it falls.
void  DistoPwm::gen_pulses (Channel &chn, float data [], int nbr_spl) const
{
   // Worked on as local copies and written back after the loop, so a pulse can run on into the
   // next block.
   bool           fire_flag = chn._fire_flag;
   float          pos       = chn._pos;
   float          prev      = chn._prev;
   for (int i = 0; i < nbr_spl; ++i)
   {
      const float    x = data [i];
      float          v = _lvl_hi;
      if (fire_flag)
      {
         // Re-armed once the signal has gone clearly negative
         fire_flag = ! (x < -_thresh);
      }
      else if (x > _thresh)
      {
         fire_flag = true;
         // Share of this sample lying after the crossing. With prev = -0.0001 and x = 0.0003, pos
         // = 0.0002 / 0.0004 = 0.5 and v = 0, midway between the levels. An armed trigger implies
         // prev <= _thresh, so the divisor is above 0.
         pos = (x - _thresh) / (x - prev);
         v   = pos * (_lvl_hi - _lvl_lo) + _lvl_lo;
      }

      const float    d = pos - _width;
      float          y = _lvl_lo;
      if (d < 0)
      {
         y = v;
      }
      else if (d <= 1)
      {
         // The pulse ended d samples ago, within this sample. Started at pos = 0.5 with W =
         // 11.025, it gets here at pos = 11.5, where d = 0.475 and y = 0.00625.
         y   = v + (_lvl_lo - v) * d;
         pos = _pos_park;
      }
      data [i] = y;

      prev = x;
      pos += 1;
   }
   chn._fire_flag = fire_flag;
   chn._pos       = pos;
   chn._prev      = prev;
}



} // namespace distpwm
} // namespace pi
} // namespace mfx
