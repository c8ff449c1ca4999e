/*
 * Mixes oscillators that are restarted by the zero crossings of the filtered input, then adjusts
 * the output level. In do_process_block, the input is filtered into interleaved work frames,
 * detect_crossings lists each channel's crossings, render_osc plays every audible oscillator
 * against that list, and the mix goes through an output stage and a gain. Crossing lists and
 * oscillator positions belong to the channels, while oscillator levels and the gain are common to
 * them. do_reset must run before any block, as it sizes the buffers and computes the values that
 * depend on the sample rate.
 */
#include "effects/distpwm2/DistoPwm2.h"

#include "effects/common/EnumIndex.h"
#include "effects/distpwm/DistoPwm.h"
#include "fstb/def.h"
#include "fstb/fnc.h"
#include "mfx/dsp/mix/Align.h"
#include "mfx/dsp/mix/Fpu.h"
#include "mfx/dsp/mix/Generic.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace distpwm2
{

namespace
{

// Crossings from one trigger to the next, by oscillator
constexpr int     _per_arr [_nbr_osc] = { 2, 1, 4, 8 };

// Keeps the mean squares, and so the levels, above 0
constexpr float   _ms_floor = 1e-30f;

// Keeps the start position of a triggered waveform below 1, because render_rect recognises the
// sample holding the rising edge by _pos < 1. A fraction of exactly 1 would skip the spreading of
// that edge.
constexpr float   _frac_max = 0.99999f;

// Quintic smoothstep, 0 at 0 and 1 at 1 with flat ends
inline float smooth (float t)
{
   // There is no clamping, so callers must keep t within 0 to 1. At t = 0.5 the result is 0.5.
   return ((6 * t - 15) * t * t + 10 * t) * t * t;
}

} // namespace



DistoPwm2::DistoPwm2 (piapi::HostInterface &host)
:  _host (host)
,  _desc ()
,  _state_set ()
,  _param_proc (_state_set)
{
   dsp::mix::Generic::setup_fpu ();
   dsp::mix::Align::setup ();

   const ParamDescSet & desc_set = _desc.use_desc_set ();
   _state_set.init (piapi::ParamCateg_GLOBAL, desc_set);

   _state_set.set_val_nat (desc_set, Param_PREFILTER, PreFilter_MILD);
   _state_set.set_val_nat (desc_set, Param_DETECT   , Detect_ZERO_X);
   _state_set.set_val_nat (desc_set, Param_THRESH   , 0.0001);
   _state_set.set_val_nat (desc_set, Param_DENSITY  , 1);
   _state_set.set_val_nat (desc_set, Param_SUSTAIN  , 0);
   _state_set.set_val_nat (desc_set, Param_GATE     , 0.0001);
   for (int osc = 0; osc < _nbr_osc; ++osc)
   {
      _state_set.set_val_nat (desc_set, get_osc_param (osc, OscParam_TYPE), OscType_RECT);
      _state_set.set_val_nat (desc_set, get_osc_param (osc, OscParam_LVL ), (osc == 0) ? 1 : 0);
      // 2000 Hz means a half-period of 0.00025 s, or P = 11.025 samples at 44100 Hz.
      _state_set.set_val_nat (desc_set, get_osc_param (osc, OscParam_FREQ), 2000);
   }

   for (int index : { Param_DENSITY, Param_SUSTAIN, Param_GATE })
   {
      _state_set.set_ramp_time (index, 0.01);
   }

   // The group flags pass their changes on to _param_change_flag. update_param can then leave
   // after one test when nothing moved, and still tell which group to recompute.
   _param_change_flag_detect.add_observer (_param_change_flag);
   _param_change_flag_lvl.add_observer (_param_change_flag);
   for (int index : { Param_PREFILTER, Param_DETECT, Param_THRESH })
   {
      _state_set.add_observer (index, _param_change_flag_detect);
   }
   for (int index : { Param_DENSITY, Param_SUSTAIN, Param_GATE })
   {
      _state_set.add_observer (index, _param_change_flag_lvl);
   }
   for (int osc = 0; osc < _nbr_osc; ++osc)
   {
      auto &         flag = _param_change_flag_osc_arr [osc];
      flag.add_observer (_param_change_flag);
      for (int p = 0; p < OscParam_NBR_ELT; ++p)
      {
         _state_set.add_observer (get_osc_param (osc, OscParam (p)), flag);
      }
   }

   _fol_in.set_sample_freq (44100);
   _fol_out.set_sample_freq (44100);
}



piapi::PluginInterface::State DistoPwm2::do_get_state () const
{
   return _state;
}



double   DistoPwm2::do_get_param_val (piapi::ParamCateg /*categ*/, int index, int /*note_id*/) const
{
   return _state_set.get_val_tgt (index);
}



int   DistoPwm2::do_reset (double sample_freq, int max_buf_len, int &latency)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   latency      = 0;
   _sample_freq = float (sample_freq);
   _state_set.set_sample_freq (sample_freq);
   _state_set.clear_buffers ();

   float          b [3];
   float          a [3];
   distpwm::DistoPwm::compute_prefilter (b, a, sample_freq);
   // Lanes 0 and 1 hold the fixed low-pass, one lane per interleaved channel; update_prefilter
   // fills lanes 2 and 3.
   _filter->set_z_eq_one (0, b, a);
   _filter->set_z_eq_one (1, b, a);
   update_prefilter ();

   // Rounded up: a full block must fit.
   const size_t   len = size_t (fstb::round_up_4 (max_buf_len));
   // Holds frames of two interleaved channels, hence twice the length.
   _buf_work.resize (len * 2);
   _buf_lvl.resize (len);
   for (auto &buf : _buf_out_arr)
   {
      buf.resize (len);
   }
   for (auto &info : _osc_info_arr)
   {
      info._buf.resize (len);
      info.set_sample_freq (sample_freq);
   }
   for (auto &chn : _chn_arr)
   {
      // detect_crossings adds at most one crossing per sample, so with this capacity push_back
      // does not allocate during processing.
      chn._cross_list.reserve (size_t (max_buf_len));
   }

   _fol_in.set_sample_freq (_sample_freq);
   _fol_out.set_sample_freq (_sample_freq);
   _gain = 1;

   // Needs the sample rate and the ramp increments set above. The level ramps it starts are ended
   // by clear_buffers below, so the oscillators begin at their target levels.
   update_param (true);

   clear_buffers ();
   _param_proc.req_snap_params ();
   _state = State_ACTIVE;

   return 0;
}



void  DistoPwm2::do_restart ()
{
   _state_set.restore_first_values ();
   reset_as_before ();
}



void  DistoPwm2::do_process_block (piapi::ProcInfo &proc)
{
   namespace mix = dsp::mix;

   const int      nbr_spl = proc.nbr_spl;
   assert (nbr_spl > 0);
   assert (nbr_spl <= int (_buf_lvl.size ()));

   _param_proc.handle_msg (proc);
   _state_set.process_block (nbr_spl);
   update_param (false);

   if (_param_proc.is_clear_state ())
   {
      clear_buffers ();
   }

   const int      nbr_chn = std::min (
      std::min (proc.nbr_chn_in, proc.nbr_chn_out), int (_max_nbr_chn)
   );
   // Without a channel, src_arr [nbr_chn - 1] would index before the array and the mean square
   // would divide by zero.
   if (nbr_chn <= 0)
   {
      return;
   }

   // Input level
   const bool     lvl_flag = (_density < 1 || _gate > 0);
   if (lvl_flag)
   {
      compute_mean_square (_buf_lvl.data (), proc.src_arr, nbr_chn, nbr_spl);
      _fol_in.process_block (_buf_lvl.data (), nbr_spl);
   }

   // Detection signal, one sample late
   float *        work_ptr = _buf_work.data ();
   // With a single channel, both lanes receive it. src_arr is not read after this copy, so the
   // later writes to dst_arr cannot disturb the detection.
   mix::Align::copy_2_2i (
      work_ptr, proc.src_arr [0], proc.src_arr [nbr_chn - 1], nbr_spl
   );
   _filter->process_block_2x2_latency (work_ptr, work_ptr, nbr_spl);

   for (auto &info : _osc_info_arr)
   {
      // Advanced once per block, ahead of the channel loop: the levels are shared, and a call per
      // channel would run the ramps twice as fast in stereo.
      info.tick (nbr_spl);
   }

   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Channel &      chn = _chn_arr [chn_idx];
      detect_crossings (chn, work_ptr + chn_idx, nbr_spl);

      float *        out_ptr  = _buf_out_arr [chn_idx].data ();
      bool           mix_flag = false;
      for (int osc = 0; osc < _nbr_osc; ++osc)
      {
         OscInfo &      info = _osc_info_arr [osc];
         if (info._active_flag)
         {
            float *        osc_ptr = info._buf.data ();
            render_osc (
               chn._osc_arr [osc], osc_ptr, chn._cross_list, _per_arr [osc], nbr_spl
            );
            // The first active oscillator overwrites the buffer and the following ones add to it,
            // so it needs no clearing beforehand.
            if (mix_flag)
            {
               mix::Align::mix_1_1_vlrauto (
                  out_ptr, osc_ptr, nbr_spl, info._lvl_beg, info._lvl_end
               );
            }
            else
            {
               mix::Align::copy_1_1_vlrauto (
                  out_ptr, osc_ptr, nbr_spl, info._lvl_beg, info._lvl_end
               );
               mix_flag = true;
            }
         }
      }
      if (! mix_flag)
      {
         // No oscillator has written here, so the buffer would still hold an older block.
         mix::Align::clear (out_ptr, nbr_spl);
      }
   }

   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      _chn_arr [chn_idx]._out_stage.process_block (
         proc.dst_arr [chn_idx], _buf_out_arr [chn_idx].data (), nbr_spl
      );
   }

   // Level stage
   _gain = 1;
   if (lvl_flag)
   {
      // Measures dst_arr, so it must come after the output stages and before the scaling below.
      _gain = compute_gain (proc, nbr_chn);
   }
   if (_param_proc.is_snap_params ())
   {
      // Removes the ramp, so that the new gain applies from the first sample of the block.
      _gain_prev = _gain;
   }
   if (_gain != 1 || _gain_prev != 1)
   {
      for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
      {
         mix::Align::scale_1_vlrauto (proc.dst_arr [chn_idx], nbr_spl, _gain_prev, _gain);
      }
   }

   // Outputs beyond the processed channels repeat the first one.
   for (int chn_idx = nbr_chn; chn_idx < proc.nbr_chn_out; ++chn_idx)
   {
      mix::Align::copy_1_1 (proc.dst_arr [chn_idx], proc.dst_arr [0], nbr_spl);
   }
   // The next block ramps from the gain this one ended on.
   _gain_prev = _gain;
}



// Every shape reads _pos, the time in samples since the last trigger, and moves it on, so
// render_osc may cut a waveform into calls of any length. A type outside the listed cases plays as
// a rectangle.
void  DistoPwm2::OscState::render (float dst [], int nbr_spl)
{
   switch (_type)
   {
   case OscType_RAMP:  render_ramp (dst, nbr_spl);  break;
   case OscType_CYCLE: render_cycle (dst, nbr_spl); break;
   case OscType_SINE:  render_sine (dst, nbr_spl);  break;
   case OscType_SAW:   render_saw (dst, nbr_spl);   break;
   default:            render_rect (dst, nbr_spl);  break;
   }
}



// +A for P samples from the crossing, -A elsewhere; each edge is spread
// over its sample in proportion to where it falls.
void  DistoPwm2::OscState::render_rect (float dst [], int nbr_spl)
{
   const float    a = _amp;
   int            pos = 0;
   if (_pos < 1 && nbr_spl > 0)
   {
      // The share _pos of this sample lies after the crossing: _pos = 0.25 gives -A / 2.
      float          v = 2 * a * _pos - a;
      const float    d = _pos - _per_h;
      // Both edges meet in this sample only when P is below 1. With _pos = 0.75 and P = 0.5, v
      // goes from 0.5 A to 0.125 A.
      if (d >= 0 && d <= 1)
      {
         v += d * (-a - v);
      }
      dst [pos] = v;
      ++ pos;
      _pos += 1;
   }
   while (pos < nbr_spl)
   {
      const float    d = _pos - _per_h;
      if (d < 0)
      {
         // Number of samples that start before the pulse ends. With _pos = 1.25 and P = 11.025, -d
         // = 9.775 gives 10 samples and leaves _pos at 11.25. As d is strictly negative, len is at
         // least 1 and the loop moves on.
         const int      len = std::min (int (std::ceil (-d)), nbr_spl - pos);
         dsp::mix::Fpu::fill (dst + pos, len, a);
         pos  += len;
         _pos += float (len);
      }
      else if (d <= 1)
      {
         // The sample is high for 1 - d of its length and low for d, so d = 0.225 gives 0.55 A.
         dst [pos] = (1 - 2 * d) * a;
         ++ pos;
         _pos = _pos_park;
      }
      else
      {
         dsp::mix::Fpu::fill (dst + pos, nbr_spl - pos, -a);
         pos  = nbr_spl;
         _pos = _pos_park;
      }
   }
}



// From -A up to +A over 2P samples, then -A
void  DistoPwm2::OscState::render_ramp (float dst [], int nbr_spl)
{
   const float    a = _amp;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      // u counts half-periods since the trigger: 0 gives -A, 1 gives 0, and the ramp ends at 2.
      const float    u = _pos * _inv_p;
      if (u >= 2)
      {
         dsp::mix::Fpu::fill (dst + pos, nbr_spl - pos, -a);
         _pos = _pos_park;
         break;
      }
      dst [pos] = a * u - a;
      _pos += 1;
   }
}



// One smooth cycle over 2P samples: up to +A, down to -A, back to 0
void  DistoPwm2::OscState::render_cycle (float dst [], int nbr_spl)
{
   const float    a       = _amp;
   const float    pos_end = 2 * _per_h;
   int            pos     = 0;
   if (_pos < pos_end)
   {
      // Samples left in the cycle, rounded up so that the last partial step is still played.
      const int      len = std::min (int (std::ceil (pos_end - _pos)), nbr_spl);
      float          u   = _pos * _inv_p;
      for ( ; pos < len; ++pos)
      {
         // Remains 0 if rounding in the running sum carries u to 2 or beyond.
         float          v = 0;
         if (u < 0.5f)
         {
            v = smooth (2 * u);
         }
         else if (u < 1.5f)
         {
            // 1.5 - u runs from 1 down to 0 here, so the curve falls from +A through 0 at u = 1 to
            // -A.
            v = 2 * smooth (1.5f - u) - 1;
         }
         else if (u < 2)
         {
            v = smooth (2 * u - 3) - 1;
         }
         dst [pos] = a * v;
         u += _inv_p;
      }
      _pos += float (len);
   }
   if (pos < nbr_spl)
   {
      dsp::mix::Fpu::fill (dst + pos, nbr_spl - pos, 0);
      _pos = _pos_park;
   }
}



// A smooth oscillation of period 2P starting upwards, fading out over
// 25 periods
void  DistoPwm2::OscState::render_sine (float dst [], int nbr_spl)
{
   float          u  = _pos * _inv_p;
   // u counts half-periods, so the envelope reaches 0 at u = 50, after 25 periods. Positions
   // beyond that take the silent branch, which also keeps very large values of u away from the
   // integer conversion below.
   float          e  = _amp * std::max (0.f, 1 - 0.02f * u);
   const float    de = 0.02f * _amp * _inv_p;
   if (e <= 0)
   {
      dsp::mix::Fpu::fill (dst, nbr_spl, 0);
   }
   else
   {
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         float          v = 0;
         if (u < 0.5f)
         {
            v = smooth (2 * u);
         }
         else
         {
            const float    w = u - 0.5f;
            const int      j = int (std::floor (w));
            // Subtracting the even part of j folds w into 0 to 2: the first half falls and the
            // second rises. At u = 2, w = 1.5, j = 1 and f = 1.5, which gives 2 * smooth (0.5) - 1
            // = 0.
            const float    f = w - float (j & ~1);
            v = ((j & 1) == 0) ? 2 * smooth (1 - f) - 1 : 2 * smooth (f - 1) - 1;
         }
         dst [pos] = v * e;
         u += _inv_p;
         e  = std::max (0.f, e - de);
      }
   }
   _pos += float (nbr_spl);
}



// A rising sawtooth of period 2P, fading out over 25 periods
void  DistoPwm2::OscState::render_saw (float dst [], int nbr_spl)
{
   // Here u counts whole periods, unlike in render_sine, so a fade of 0.04 per unit also ends
   // after 25 periods.
   const float    h  = 0.5f * _inv_p;
   float          u  = _pos * h;
   float          e  = _amp * std::max (0.f, 1 - 0.04f * u);
   const float    de = 0.04f * _amp * h;
   if (e <= 0)
   {
      dsp::mix::Fpu::fill (dst, nbr_spl, 0);
   }
   else
   {
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         dst [pos] = (2 * (u - std::floor (u)) - 1) * e;
         u += h;
         e  = std::max (0.f, e - de);
      }
   }
   _pos += float (nbr_spl);
}



void  DistoPwm2::OscInfo::set_sample_freq (double sample_freq)
{
   // Share of the distance covered per sample: a level change takes _ramp_time seconds whatever
   // its size, unless set_level keeps a faster pace.
   _inc = 1 / (_ramp_time * sample_freq);
}



// A ramp in progress keeps its pace when the new target lies further in
// the same direction and would be reached more slowly.
void  DistoPwm2::OscInfo::set_level (double level)
{
   const double   step = (level - _cur) * _inc;
   // update_param also gets here when only the type or the frequency changes. Halfway through a
   // ramp from 0 to 1, a step recomputed for the same target would be half the current one, and
   // repeated calls would keep stretching the ramp. A target equal to _cur gives a zero step and
   // no ramp.
   const bool     keep_flag =
         _target != _origin
      && step * _step > 0
      && std::fabs (_step) >= std::fabs (step);
   if (! keep_flag)
   {
      _step = step;
   }
   _origin = _cur;
   _target = level;
}



void  DistoPwm2::OscInfo::end_ramp ()
{
   _origin = _target;
   _cur    = _target;
   _step   = 0;
}



void  DistoPwm2::OscInfo::tick (int nbr_spl)
{
   _lvl_beg = float (_cur);
   if (_step != 0)
   {
      _cur += _step * nbr_spl;
      // The product is negative until the target is reached, whichever way the ramp goes. end_ramp
      // then sets the exact target, so a fade-out ends on a true 0 and the oscillator can become
      // inactive.
      if ((_cur - _target) * _step >= 0)
      {
         end_ramp ();
      }
   }
   _lvl_end = float (_cur);
   // A fade to 0 still counts as active in the block where it ends, because the two levels differ.
   // Only a level of 0 at both ends lets the oscillator be skipped.
   _active_flag = (_lvl_beg != _lvl_end || _lvl_beg != 0);
}



void  DistoPwm2::LevelFollower::set_sample_freq (float sample_freq)
{
   typedef dsp::dyn::EnvFollowerARHelper EnvFol;
   _env.set_atk_coef (EnvFol::compute_coef (_t_atk, sample_freq));
   _env.set_rls_coef (EnvFol::compute_coef (_t_rls, sample_freq));
}



float DistoPwm2::LevelFollower::process_block (float data [], int nbr_spl)
{
   assert (nbr_spl > 0);

   _env.process_block (data, data, nbr_spl);
   // Stands for the whole block when compute_gain reads the level.
   _state = data [nbr_spl - 1];

   return _state;
}



void  DistoPwm2::update_param (bool force_flag)
{
   if (_param_change_flag.get_state ())
   {
      _param_change_flag.reset ();
   }
   else if (! force_flag)
   {
      return;
   }

   const auto     nat_tgt = [this] (int index)
   {
      return _desc.get_param_info (piapi::ParamCateg_GLOBAL, index).conv_nrm_to_nat (
         _state_set.get_val_tgt (index)
      );
   };

   if (_param_change_flag_detect.get_state () || force_flag)
   {
      _param_change_flag_detect.reset ();
      _prefilter_idx = read_index (Param_PREFILTER, PreFilter_NBR_ELT);
      // Decoded, but both methods detect zero crossings.
      _peak_flag     = (read_index (Param_DETECT, Detect_NBR_ELT) == Detect_PEAK);
      _thresh        = float (nat_tgt (Param_THRESH));
      update_prefilter ();
   }

   if (_param_change_flag_lvl.get_state () || force_flag)
   {
      _param_change_flag_lvl.reset ();
      _density = float (_state_set.get_val_end_nat (Param_DENSITY));
      _sustain = float (_state_set.get_val_end_nat (Param_SUSTAIN));
      _gate    = float (_state_set.get_val_end_nat (Param_GATE));
   }

   for (int osc = 0; osc < _nbr_osc; ++osc)
   {
      auto &         flag = _param_change_flag_osc_arr [osc];
      if (flag.get_state () || force_flag)
      {
         flag.reset ();
         const int      type  = read_index (get_osc_param (osc, OscParam_TYPE), OscType_NBR_ELT);
         const double   freq  = nat_tgt (get_osc_param (osc, OscParam_FREQ));
         // P, half a period in samples: 1000 Hz at 48000 Hz gives 24.
         const float    per_h = float (_sample_freq * 0.5 / freq);
         const float    level = float (_state_set.get_val_end_nat (get_osc_param (osc, OscParam_LVL)));
         _osc_info_arr [osc].set_level (level);
         for (auto &chn : _chn_arr)
         {
            OscState &     state = chn._osc_arr [osc];
            state._type  = type;
            state._per_h = per_h;
            state._inv_p = 1 / per_h;
         }
      }
   }
}



// Bilinear transform of (B0 + B1 s + B2 s^2) / (A0 + A1 s + A2 s^2),
// prewarped at f, into lanes 2 and 3
void  DistoPwm2::update_prefilter ()
{
   // With equal numerator and denominator, this stage passes the signal unchanged unless a filter
   // is chosen below.
   double         f      = 500;
   double         bs [3] = { 1, 2, 1 };
   double         as [3] = { 1, 2, 1 };
   if (_prefilter_idx >= PreFilter_MILD)
   {
      // High-pass at 5 Hz in series with a low-pass at f
      f = (_prefilter_idx == PreFilter_MILD) ? 500 : 50;
      // With s relative to f, the coefficients expand q s / ((1 + s) (1 + q s)), whose poles lie
      // at f and at f / q = 5 Hz. For f = 500, q is 100.
      const double   q = f / 5;
      bs [0] = 0;
      bs [1] = q;
      bs [2] = 0;
      as [0] = 1;
      as [1] = q + 1;
      as [2] = q;
   }

   const double   k  = 1 / std::tan (fstb::PI * f / double (_sample_freq));
   const double   kk = k * k;
   // Denominator at z^0; dividing by it brings a [0] to 1.
   const double   d  = as [0] + as [1] * k + as [2] * kk;
   const float    b [3] =
   {
      float ((bs [0] + bs [1] * k + bs [2] * kk) / d),
      float (2 * (bs [0] - bs [2] * kk) / d),
      float ((bs [0] - bs [1] * k + bs [2] * kk) / d)
   };
   const float    a [3] =
   {
      1,
      float (2 * (as [0] - as [2] * kk) / d),
      float ((as [0] - as [1] * k + as [2] * kk) / d)
   };
   _filter->set_z_eq_one (2, b, a);
   _filter->set_z_eq_one (3, b, a);
}



void  DistoPwm2::clear_buffers ()
{
   _filter->clear_buffers ();
   for (auto &chn : _chn_arr)
   {
      chn._out_stage.clear_buffers ();
      for (auto &osc : chn._osc_arr)
      {
         // Marks the waveform as finished, so it stays at rest until a crossing starts it.
         osc._pos = OscState::_pos_park;
      }
      // An even count makes detect_crossings wait for a rising crossing first.
      chn._cross_cnt = 0;
      chn._prev      = 0;
   }
   for (auto &info : _osc_info_arr)
   {
      // Levels jump to their targets, and the next tick works out the active flag again.
      info.end_ramp ();
      info._active_flag = false;
   }
   // Prevents a gain ramp from the level before the clear.
   _gain_prev = _gain;
}



// Nearest list index of the parameter's target
int   DistoPwm2::read_index (int index, int nbr_items) const
{
   const double   nat = _desc.get_param_info (
      piapi::ParamCateg_GLOBAL, index
   ).conv_nrm_to_nat (_state_set.get_val_tgt (index));

   return conv_enum_index (nat, nbr_items);
}



// Hysteresis: a rising crossing above +T, then a falling one below -T.
// det_ptr points to the channel's lane of the interleaved frames.
void  DistoPwm2::detect_crossings (Channel &chn, const float det_ptr [], int nbr_spl) const
{
   chn._cross_list.clear ();
   int            cnt  = chn._cross_cnt;
   float          prev = chn._prev;
   const float    t    = _thresh;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const float    x = det_ptr [pos * 2];
      float          num = 0;
      float          den = 0;
      bool           cross_flag = false;
      // The parity of the count tells which crossing is awaited: even for rising, odd for falling.
      if ((cnt & 1) == 0)
      {
         cross_flag = (x >= t);
         num = x - t;
         den = x - prev;
      }
      else
      {
         cross_flag = (x <= -t);
         num = -x - t;
         den = prev - x;
      }
      if (cross_flag)
      {
         // Share of the sample lying after the crossing: with T = 0.0001, prev = 0 and x = 0.0004,
         // r = 0.75. A threshold changed between blocks can leave prev already past it, so r may
         // be negative, above 1, infinite or not a number. The test below turns a negative or
         // undefined r into 0, and the minimum limits the rest.
         const float    r    = num / den;
         const float    frac = (r >= 0) ? std::min (r, _frac_max) : 0.f;
         // Stored before the count moves on, so rising crossings carry even numbers in the list.
         chn._cross_list.push_back ({ pos, cnt, frac });
         // Only the last three bits select the oscillators.
         cnt = (cnt + 1) & 7;
      }
      prev = x;
   }
   chn._cross_cnt = cnt;
   chn._prev      = prev;
}



// Segment by segment between the crossings that trigger the oscillator;
// each trigger restarts the waveform at the interpolated crossing time.
void  DistoPwm2::render_osc (OscState &osc, float dst [], const std::vector <ZeroCross> &cross_list, int per, int nbr_spl) const
{
   // The mask requires per to be a power of two. 2 selects the even counts, so the rising
   // crossings; 1 selects every crossing; 4 selects counts 1 and 5, and 8 selects count 3, which
   // are falling ones.
   const int      mask   = per - 1;
   const int      match  = mask >> 1;
   const int      nbr_cross = int (cross_list.size ());
   int            scan = 0;
   int            from = 0;
   while (from < nbr_spl)
   {
      while (scan < nbr_cross && (cross_list [scan]._cnt & mask) != match)
      {
         ++ scan;
      }
      const bool     trig_flag = (scan < nbr_cross);
      const int      end       = trig_flag ? cross_list [scan]._pos : nbr_spl;
      if (end > from)
      {
         // For per = 2, 32 samples and crossings at 3, 9 and 20 counted 0, 1 and 2, this renders 0
         // to 2, 3 to 19 and 20 to 31, with a restart before the last two.
         osc.render (dst + from, end - from);
         from = end;
      }
      if (trig_flag)
      {
         // Set after the samples before the crossing are rendered, as they belong to the previous
         // waveform. The sample at the crossing then starts from this fraction.
         osc._pos = cross_list [scan]._frac;
         ++ scan;
      }
   }
}



// Density pulls the output level towards the input's (or the sustain
// level), the gate closes below its level; both never lift more than 2 / r.
float DistoPwm2::compute_gain (const piapi::ProcInfo &proc, int nbr_chn)
{
   // Reuses the input's level buffer, whose last value _fol_in has already kept.
   compute_mean_square (_buf_lvl.data (), proc.dst_arr, nbr_chn, proc.nbr_spl);
   _fol_out.process_block (_buf_lvl.data (), proc.nbr_spl);

   const float    r_in  = std::sqrt (_fol_in.get_state ());
   const float    r_out = std::sqrt (_fol_out.get_state ());
   // With r_in = 0.01, r_out = 0.1 and no sustain, the ratio is 0.1: density 0 gives a gain of
   // 0.1, 0.5 gives about 0.32 and 1 gives 1. The limit at 1 means that density only lowers the
   // output.
   float          g = std::pow (
      std::min (1.f, std::max (r_in, _sustain) / r_out), 1 - _density
   );
   if (_gate > 0 && r_in < _gate)
   {
      const float    r  = r_in / _gate;
      const float    r2 = r * r;
      const float    r4 = r2 * r2;
      // Eighth power of the ratio: an input at half the gate level is scaled by 1 / 256, while at
      // the gate level the factor reaches 1, so there is no jump.
      g *= r4 * r4;
   }

   // Holds the measured output level to 2: r_out = 4 allows a gain of 0.5 at most.
   return std::min (g, 2 / r_out);
}



// Averages the squares over the channels, so a signal present on both reads the same level as it
// does in mono. Values of 0.3 and 0.4 give 0.125.
void  DistoPwm2::compute_mean_square (float dst [], const float * const src_arr [], int nbr_chn, int nbr_spl) const
{
   dsp::mix::Align::sum_square_n_1_v (
      dst, src_arr, nbr_spl, nbr_chn, _ms_floor, 1.f / float (nbr_chn)
   );
}



} // namespace distpwm2
} // namespace pi
} // namespace mfx
