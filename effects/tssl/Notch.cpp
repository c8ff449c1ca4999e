/*
 * Removes a narrow band from the signal while that band is quiet. The band-pass output goes to a
 * scratch buffer, its mean square drives an envelope piece by piece, and the envelope gives the
 * share of the band to subtract. Frequency, Q and sample rate changes just raise a flag, and the
 * next block rebuilds the coefficients before filtering. The sample rate and the scratch buffer
 * must be set before the first block. Notches can share one scratch buffer as long as they run one
 * after the other, since nothing in it is kept between calls.
 */
#include "effects/tssl/Notch.h"

#include "fstb/Vf32.h"
#include "fstb/fnc.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"
#include "mfx/dsp/iir/BilinDbl.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace tssl
{

namespace
{

float sum_square (const float band [], int nbr_spl)
{
   fstb::Vf32     acc = { 0, 0, 0, 0 };
   // Whole groups of four go through the vector loop and the remaining 0 to 3 samples through the
   // scalar one: 10 samples split into 8 and 2.
   const int      len4 = nbr_spl & ~3;
   int            pos  = 0;
   for ( ; pos < len4; pos += 4)
   {
      const fstb::Vf32  x = fstb::load_vf32 (band + pos);
      acc += x * x;
   }
   float          sum = (acc [0] + acc [1]) + (acc [2] + acc [3]);
   for ( ; pos < nbr_spl; ++pos)
   {
      sum += band [pos] * band [pos];
   }
   return sum;
}

} // namespace



void  Notch::set_sample_freq (float sample_freq, float inv_fs, int max_block_len)
{
   assert (sample_freq > 0);
   assert (max_block_len > 0);

   _sample_freq   = sample_freq;
   _inv_fs        = inv_fs;
   _max_block_len = max_block_len;
   _update_flag   = true;
   _follower.set_sample_freq (sample_freq);
}



void  Notch::set_band_buf (float *buf_ptr)
{
   _band_ptr = buf_ptr;
}



void  Notch::set_freq (float f)
{
   _freq        = f;
   _update_flag = true;
}



void  Notch::set_q (float q)
{
   _q           = q;
   _update_flag = true;
}



void  Notch::set_thr (float thr)
{
   // No coefficient depends on the threshold, so the update flag stays as it is.
   _thr = thr;
}



float Notch::get_thr () const
{
   return _thr;
}



float Notch::get_env () const
{
   // This is a mean square while get_thr () is an amplitude: compare its square root, so 0.01 here
   // matches a threshold of 0.1.
   return _follower._env;
}



void  Notch::clear_buffers ()
{
   _biquad.clear_buffers ();
   _follower._env = 0;
}



void  Notch::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl > 0 && nbr_spl <= _max_block_len);
   assert (_band_ptr != nullptr);

   if (_update_flag)
   {
      _update_flag = false;
      update_coefs ();
   }

   // Also keeps a zero threshold away from compute_removal (), where a silent band would give 0 /
   // 0. The filter and the envelope keep their state meanwhile.
   if (_thr < _thr_min)
   {
      if (dst != src)
      {
         std::copy (src, src + nbr_spl, dst);
      }
      return;
   }

   // The whole band is extracted before the first subtraction writes to dst, which may be src.
   _biquad.process_block (_band_ptr, src, nbr_spl);

   for (int pos = 0; pos < nbr_spl; pos += _piece)
   {
      // The last piece may be shorter: 150 samples give 64, 64 and 22.
      const int      m    = std::min (nbr_spl - pos, int (_piece));
      const float *  band = _band_ptr + pos;
      const float    ms   = sum_square (band, m) * fstb::rcp_uint <float> (m);
      float &        env  = _follower._env;
      const float    d    = ms - env;
      const float    c    = (d >= 0) ? _follower._coef_atk : _follower._coef_rls;
      // Equals m one-pole steps towards a constant ms, so a short piece moves the envelope by its
      // fair share. With c = 0.01 and m = 64, 1 - 0.99^64 closes about 47 % of the gap.
      const float    env_new = env + d * (1 - fstb::pow_uint (1 - c, m));
      const float    t0   = compute_removal (env);
      const float    t1   = compute_removal (env_new);
      subtract_band (dst + pos, src + pos, band, m, t0, t1);
      env = env_new;
   }
}



void  Notch::update_coefs ()
{
   const double   x  = double (_freq) / _sample_freq;
   // This term sets the bandwidth and grows with x, which partly offsets the narrowing the
   // bilinear transform causes at high frequencies. Using it in both numerator and denominator
   // gives a gain of exactly 1 at the centre, so subtracting the full band leaves a null there.
   const double   a  = 1 / ((1 - 1.875 * x * x) * _q);
   const double   b_s [3] = { 0, a, 0 };
   const double   a_s [3] = { 1, a, 1 };
   double         b [3];
   double         aa [3];
   dsp::iir::BilinDbl::map_2p (b, aa, b_s, a_s, dsp::iir::BilinDbl::prewarp (x, 1));
   const float    bf [3] = { float (b [0]), float (b [1]), float (b [2]) };
   const float    af [3] = { 1, float (aa [1]), float (aa [2]) };
   _biquad.set_z_eq (bf, af);

   // Time constants from the lower band edge: narrow or low bands are
   // followed more slowly.
   const float    f_lo = _freq * (std::sqrt (4 * _q * _q + 1) - 1) / (2 * _q);
   // At 1000 Hz with Q = 1, f_lo is 618 Hz and t is 4.1 ms, so the minimums of 5 and 50 ms apply.
   // At 80 Hz t is 51.5 ms and sets both times.
   const float    t    = 2.546479f / f_lo;
   _follower.set_times (std::max (0.005f, t), std::max (0.05f, t));
}



// 1 at or below the threshold, 0 from R times the threshold up
float Notch::compute_removal (float env) const
{
   const float    r = (env >= 1.1754944e-38f) ? std::sqrt (env) : 0.f;
   // g is 1 up to the threshold, then falls as 1 / r. With a ratio of 20, a level of twice the
   // threshold gives (20 * 0.5 - 1) / 19, about 0.47; above 20 times the result would be negative,
   // hence the clamp.
   const float    g = _thr / std::max (r, _thr);
   return std::max (0.f, (_ratio * g - 1) / (_ratio - 1));
}



void  Notch::subtract_band (float dst [], const float src [], const float band [], int nbr_spl, float t0, float t1) const
{
   if (t0 == 0 && t1 == 0)
   {
      if (dst != src)
      {
         std::copy (src, src + nbr_spl, dst);
      }
      return;
   }

   // The ramp starts at t0 and stops one step short of t1, the value the next piece starts from,
   // so the removal has no jump. From 1 to 0 over 64 samples, the last one uses 1/64.
   const float    step = (t1 - t0) * fstb::rcp_uint <float> (nbr_spl);
   const int      len4 = nbr_spl & ~3;
   int            pos  = 0;
   for ( ; pos < len4; pos += 4)
   {
      const float    p = float (pos);
      const fstb::Vf32  idx = { p, p + 1, p + 2, p + 3 };
      const fstb::Vf32  t   = idx * step + t0;
      fstb::store_vf32 (dst + pos, fstb::load_vf32 (src + pos) - t * fstb::load_vf32 (band + pos));
   }
   for ( ; pos < nbr_spl; ++pos)
   {
      dst [pos] = src [pos] - (float (pos) * step + t0) * band [pos];
   }
}



void  Notch::Follower::set_sample_freq (float sample_freq)
{
   _sample_freq = sample_freq;
   update_coefs ();
}



void  Notch::Follower::set_times (float t_atk, float t_rls)
{
   _time_atk = t_atk;
   _time_rls = t_rls;
   update_coefs ();
}



// Both coefficients depend on the sample rate, so either setter has to end here. They are
// per-sample values, which is why process_block () raises 1 - c to the piece length.
void  Notch::Follower::update_coefs ()
{
   _coef_atk = dsp::dyn::EnvFollowerARHelper::compute_coef (_time_atk, _sample_freq);
   _coef_rls = dsp::dyn::EnvFollowerARHelper::compute_coef (_time_rls, _sample_freq);
}



} // namespace tssl
} // namespace pi
} // namespace mfx
