/*
 * Delays a signal through up to four LFO-swept taps and feeds the first tap back into the line.
 * process_block cuts a block into runs short enough for both the feedback loop and the LFO
 * resolution; process_run then moves the LFOs, reads the voices, mixes them to the output and
 * writes input plus feedback to the line. Setters store a value and refresh what depends on it,
 * such as run length, LFO step or shaper. The line needs its rate and interpolator before run
 * lengths are computed from it.
 */
#include "effects/flancho/FlanchoChn.h"

#include "fstb/Approx.h"
#include "fstb/def.h"
#include "mfx/dsp/mix/Fpu.h"
#include "mfx/dsp/rspl/InterpolatorInterface.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace flancho
{

namespace
{

typedef dsp::ctrl::lfo::LfoModule LfoModule;

// Stays in [0, 1) for negative x too: -1.95 gives 0.05, since floor goes down to -2.
double   frac (double x)
{
   return x - std::floor (x);
}

} // namespace



void  FlanchoChn::Shaper::set_shape (double shape)
{
   // At least one of p and q is zero, so the shape moves one end of [lo, hi] and leaves the other
   // 1/64 away from 0. Shape 0 gives a tiny interval where bend is nearly straight; shape 1 gives
   // hi = 17.
   const double   p  = std::max (shape, 0.0);
   const double   q  = std::max (-shape, 0.0);
   const double   lo = -0.015625 - (0.875 * q * q + 0.125) * q * 16.984375;
   const double   hi =  0.015625 + (0.875 * p * p + 0.125) * p * 16.984375;
   _a = (hi - lo) * 0.5;
   _b = _a + lo;
   const double   g_lo = bend (lo);
   // Rescales so that -1 and +1 map to themselves. hi stays above lo, which keeps the divisor
   // positive. At shape 1, bend (17) is 1 and bend (lo) about -0.0154, so _c is about 1.970, _d
   // about -0.970, and an LFO value of 0 comes out near 0.89.
   _c = 2 / (bend (hi) - g_lo);
   _d = -1 - _c * g_lo;
}



double   FlanchoChn::Shaper::apply (double v) const
{
   return _c * bend (_a * v + _b) + _d;
}



// 1.0625 u / (1.0625 + |u|)
double   FlanchoChn::Shaper::bend (double u)
{
   // s takes the sign of u, so |u + s| is at least 1.0625 and the division cannot meet zero.
   // 1.12890625 is 1.0625 squared.
   const double   s = (u >= 0) ? 1.0625 : -1.0625;
   return s - 1.12890625 / (u + s);
}



FlanchoChn::FlanchoChn (dsp::rspl::InterpolatorInterface &interp, float *buf_a_ptr, int len_a, float *buf_b_ptr, int len_b)
:  _buf_a_ptr (buf_a_ptr)
,  _len_a (len_a)
,  _buf_b_ptr (buf_b_ptr)
,  _len_b (len_b)
{
   assert (buf_a_ptr != nullptr && len_a > 0);
   assert (buf_b_ptr != nullptr && len_b > 0);

   _line.set_sample_freq (_sample_freq, 0);
   _line.set_interpolator (interp);
   _line.set_max_delay_time (_max_dly_time);

   // Offsets are 2, 1.429, 1.020 and 0.729 cycles. Once frac drops the whole cycles, the voices
   // stand at 0, 0.429, 0.020 and 0.729.
   double         ofs = 2.0;
   for (auto &voice : _voice_arr)
   {
      voice._phase_ofs = ofs;
      ofs *= 5.0 / 7.0;
      voice._reader.set_delay_line (_line);
      // One scratch buffer serves all readers because process_run reads the voices one after
      // another.
      voice._reader.set_tmp_buf (_buf_a_ptr, _len_a);
      voice._reader.set_crossfade (_xfade_len, nullptr);
      voice._reader.set_resampling_range (-4, 4);
      voice._lfo.set_type (LfoModule::Type_SINE);
   }
   update_lfo_param ();
   _shaper.set_shape (_wf_shape);
   update_max_run_len ();
   update_lfo_step ();
}



void  FlanchoChn::set_sample_freq (double sample_freq, bool approx_flag, dsp::rspl::InterpolatorInterface &interp)
{
   assert (sample_freq > 0);

   _sample_freq = sample_freq;
   _line.set_sample_freq (sample_freq, 0);
   _line.set_interpolator (interp);

   // First-order high-pass at 80 Hz in the feedback path
   float          b [2];
   float          a [2];
   if (approx_flag)
   {
      const float    x = float (80 / sample_freq);
      const float    k = fstb::Approx::cot_pi (x, 1 / x);
      b [0] = k / (1 + k);
      a [1] = (1 - k) / (1 + k);
   }
   else
   {
      const double   k = 1 / std::tan (fstb::PI * 80 / sample_freq);
      // k is the cotangent of pi * 80 / rate in both branches. At 44.1 kHz it is about 175, giving
      // b [0] = 0.994 and a [1] = -0.989.
      b [0] = float (k / (1 + k));
      a [1] = float ((1 - k) / (1 + k));
   }
   // Opposite coefficients cancel a constant input, so DC does not pass.
   b [1] = -b [0];
   a [0] = 1;

   for (auto &voice : _voice_arr)
   {
      voice._hpf.set_z_eq (b, a);
      voice._hpf.clear_buffers ();
      voice._lfo.set_sample_freq (sample_freq);
   }
   // Run length depends on the line's minimum delay and LFO step on the rate, so both are stale
   // until recomputed here.
   update_max_run_len ();
   update_lfo_step ();
   for (auto &voice : _voice_arr)
   {
      voice._reader.clip_times ();
   }
}



void  FlanchoChn::set_period (double per)
{
   _period = per;
   for (auto &voice : _voice_arr)
   {
      voice._lfo.set_period (per);
   }
   update_lfo_step ();
}



void  FlanchoChn::set_delay (double dly)
{
   _dly = dly;
   update_max_run_len ();
}



void  FlanchoChn::set_depth (double depth)
{
   _depth = depth;
   update_max_run_len ();
}



void  FlanchoChn::set_fdbk (double fdbk)
{
   // Takes effect as a ramp over the next block, starting from _fdbk_old.
   _fdbk = fdbk;
}



void  FlanchoChn::set_wf_type (WfType t)
{
   _wf_type = t;
   for (auto &voice : _voice_arr)
   {
      set_lfo_type (voice);
   }
   update_lfo_param ();
}



void  FlanchoChn::set_wf_shape (double shape)
{
   _wf_shape = shape;
   // The triangle takes the shape as an LFO variation, the other waveforms through _shaper. Both
   // are kept ready for a later change of type.
   update_lfo_param ();
   _shaper.set_shape (shape);
}



void  FlanchoChn::update_lfo_param ()
{
   if (_wf_type == WfType_TRIANGLE)
   {
      for (auto &voice : _voice_arr)
      {
         // Shape -1 .. 1 becomes 0 .. 1, so shape 0 gives 0.5.
         voice._lfo.set_variation (0, (_wf_shape + 1) * 0.5);
         voice._lfo.set_variation (1, 0);
      }
   }
}



void  FlanchoChn::set_nbr_voices (int n)
{
   assert (n >= 1 && n <= _max_nbr_voices);

   if (n > _nbr_voices)
   {
      const Voice &  v0 = _voice_arr [0];
      // Voices beyond _nbr_voices are not ticked, so their phases have stood still. r is the
      // common phase recovered from the first voice: with its phase at 0.3 and a channel offset of
      // 0.25, r is 0.05, and voice 1 starts at frac (0.25 + 0.05 + 1.429) = 0.729.
      const double   r  = frac (v0._lfo.get_phase () - v0._phase_ofs - _chn_phase_ofs);
      for (int k = _nbr_voices; k < n; ++k)
      {
         Voice &        voice = _voice_arr [size_t (k)];
         set_lfo_type (voice);
         voice._lfo.set_period (_period);
         voice._lfo.set_phase (frac (_chn_phase_ofs + r + voice._phase_ofs));
         voice._reader.clip_times ();
      }
      update_lfo_param ();
   }

   _nbr_voices = n;
   // Lowers the gain as voices add up: 1 for one voice, 0.816 for two, 0.632 for four.
   _voice_gain = std::sqrt (2.f / float (n + 1));
}



void  FlanchoChn::set_phase_set (double p)
{
   for (auto &voice : _voice_arr)
   {
      voice._lfo.set_phase (frac (_chn_phase_ofs + p + voice._phase_ofs));
   }
}



void  FlanchoChn::set_chn_phase_ofs (double o)
{
   const double   delta = o - _chn_phase_ofs;
   _chn_phase_ofs = o;
   for (auto &voice : _voice_arr)
   {
      voice._lfo.set_phase (frac (voice._lfo.get_phase () + delta));
   }
}



void  FlanchoChn::set_subtract (bool flag)
{
   _subtract_flag = flag;
}



void  FlanchoChn::restart ()
{
   _chn_phase_ofs = 0;
   _nbr_voices    = 1;
   _voice_gain    = 1;
   _period        = 1.0;
   _dly           = 0.02;
   _depth         = 0.5;
   _fdbk          = 0;
   _wf_shape      = 0;
   _wf_type       = WfType_SINE;
   _subtract_flag = false;
   _fdbk_old      = 0;
   for (auto &voice : _voice_arr)
   {
      voice._lfo.restart ();
   }
   update_lfo_param ();
   _shaper.set_shape (_wf_shape);
   update_max_run_len ();
   update_lfo_step ();
   // Comes last because it derives the delay times from the settings and shaper restored above.
   clear_buffers ();
}



void  FlanchoChn::clear_buffers ()
{
   _line.clear_buffers ();
   for (auto &voice : _voice_arr)
   {
      // The LFO keeps its phase; its value is read again from there.
      const double   phase = voice._lfo.get_phase ();
      voice._lfo.clear_buffers ();
      voice._lfo.set_phase (phase);
      // A transition of 0 samples sets the delay at once instead of gliding from the old one.
      voice._reader.set_delay_time (compute_delay_time (voice), 0);
      voice._reader.clear_buffers ();
      voice._hpf.clear_buffers ();
   }
}



void  FlanchoChn::process_block (float dst [], const float src [], int nbr_spl)
{
   // process_run fills dst before it reads src for the line, so working in place would feed the
   // output back as input.
   assert (dst != src);
   if (nbr_spl <= 0)
   {
      return;
   }

   const double   f_beg = _fdbk_old;
   const double   step  = (_fdbk - f_beg) / nbr_spl;
   double         f0    = f_beg;
   int            done  = 0;
   while (done < nbr_spl)
   {
      // With limits of 441 and 256, a 600-sample block runs as 256, 256 and 88.
      const int      len = std::min (nbr_spl - done, std::min (_max_run_len, _lfo_step));
      const double   f1  = f0 + len * step;
      process_run (dst + done, src + done, len, float (f0), float (f1));
      f0    = f1;
      done += len;
   }
   // Stores the target itself, so rounding built up in f0 does not carry over.
   _fdbk_old = _fdbk;
}



void  FlanchoChn::set_lfo_type (Voice &voice) const
{
   // Sign and chaos are set for each type, so that leaving an inverted or random waveform clears
   // them. Random is the sine with chaos added.
   LfoModule::Type   type  = LfoModule::Type_SINE;
   bool              inv   = false;
   double            chaos = 0;
   switch (_wf_type)
   {
   case WfType_TRIANGLE:     type = LfoModule::Type_VARISLOPE;             break;
   case WfType_PARABOLA:     type = LfoModule::Type_PARABOLA;              break;
   case WfType_PARABOLA_INV: type = LfoModule::Type_PARABOLA; inv = true;  break;
   case WfType_RAMP_UP:      type = LfoModule::Type_SAW;                   break;
   case WfType_RAMP_DOWN:    type = LfoModule::Type_SAW;      inv = true;  break;
   case WfType_RANDOM:       chaos = 0.3125;                               break;
   default:                                                                break;
   }
   voice._lfo.set_type (type);
   voice._lfo.set_sign (inv);
   voice._lfo.set_chaos (chaos);
}



void  FlanchoChn::update_max_run_len ()
{
   // The sweep is shortest at an LFO value of -1: a depth of 0.5 around 20 ms gives 10 ms. A
   // longer run would read samples not yet written to the line.
   const double   dly_min = std::max (_line.get_min_delay_time (), (1 - _depth) * _dly);
   const int      est     = _line.estimate_max_one_shot_proc_w_feedback (dly_min);
   // At least one sample, so that the run loop always moves on
   _max_run_len = std::max (std::min (_len_b, est), 1);
}



void  FlanchoChn::update_lfo_step ()
{
   // One 64th of the period, held within 2 .. 256 samples. At 44.1 kHz, 1 s gives 689, cut to 256,
   // and 10 ms gives 7.
   const float    len = float (_period * _sample_freq) * (1.f / 64);
   _lfo_step = int (std::nearbyint (std::max (std::min (len, 256.f), 2.f)));
}



double   FlanchoChn::compute_delay_time (const Voice &voice) const
{
   double         v = voice._lfo.get_val ();
   // The triangle already has its shape in the LFO slopes, so it skips the shaper.
   if (_wf_type != WfType_TRIANGLE)
   {
      v = _shaper.apply (v);
   }

   return std::max (_line.get_min_delay_time (), (v * _depth + 1) * _dly);
}



void  FlanchoChn::process_run (float dst [], const float src [], int nbr_spl, float fdbk_beg, float fdbk_end)
{
   typedef dsp::mix::Fpu Mix;

   const float    gain = _subtract_flag ? -_voice_gain : _voice_gain;
   float *        buf_ptr = _buf_b_ptr;
   // Counts down so that the first voice is read last and its output is still in buf_b for the
   // feedback below.
   for (int k = _nbr_voices - 1; k >= 0; --k)
   {
      Voice &        voice = _voice_arr [size_t (k)];
      // The LFO moves first, so the reader glides to the delay due at the end of the run.
      voice._lfo.tick (nbr_spl);
      voice._reader.set_delay_time (compute_delay_time (voice), nbr_spl);
      voice._reader.read_data (buf_ptr, nbr_spl);
      if (k == _nbr_voices - 1)
      {
         Mix::copy_1_1_v (dst, buf_ptr, nbr_spl, gain);
      }
      else
      {
         Mix::mix_1_1_v (dst, buf_ptr, nbr_spl, gain);
      }
   }

   // The first voice feeds back. Only a single-sample run, the shortest
   // delays, goes through the high-pass.
   if (nbr_spl > 1)
   {
      // The ramp stops one step short of fdbk_end, where the next run picks it up.
      const float    step = (fdbk_end - fdbk_beg) / float (nbr_spl);
      for (int i = 0; i < nbr_spl; ++i)
      {
         buf_ptr [i] = buf_ptr [i] * (fdbk_beg + float (i) * step) + src [i];
      }
   }
   else
   {
      const float    y = _voice_arr [0]._hpf.process_sample (buf_ptr [0] * fdbk_beg);
      buf_ptr [0] = y + src [0];
   }
   // The line is written after the reads, which is why the shortest delay limits the run length.
   _line.write_block (buf_ptr, nbr_spl);
}



} // namespace flancho
} // namespace pi
} // namespace mfx
