/*
 * Measures, for each sample, how strongly the input is attacking and how strongly it is
 * sustaining. process_block () filters each channel, averages the absolute values into one
 * detector signal and runs it through four parallel pairs of envelope followers, held in the lanes
 * of a vector. Ratios between lanes then give the two results. reset () computes the coefficients
 * and must come first; envelopes and hold counters carry over from block to block until
 * clear_buffers ().
 */
#include "effects/dist2/TransientAnalyser.h"

#include "fstb/Approx.h"
#include "fstb/ToolsSimd.h"
#include "fstb/def.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace dist2
{

namespace
{

// Keeps the ratios finite in silence
constexpr float   _eps = 1e-18f;

// Lanes 0 .. 3, seconds. Attack: a fast and a slower rise; sustain: a long
// and a shorter release.
constexpr double  _time_atk_arr [TransientAnalyser::_nbr_lanes] = { 0.0001, 0.015, 0.004, 0.004 };
// Lanes 0 and 1 share their release and differ in attack, while lanes 2 and 3 share their attack
// and differ in release, so each ratio reflects one kind of time only.
constexpr double  _time_rls_arr [TransientAnalyser::_nbr_lanes] = { 0.015 , 0.015, 0.150, 0.450 };

constexpr double  _hold_time = 0.01;   // s

} // namespace



void  TransientAnalyser::reset (double sample_freq, int max_buf_len)
{
   assert (sample_freq > 0);
   assert (max_buf_len > 0);

   _sample_freq = float (sample_freq);
   _max_buf_len = max_buf_len;
   const size_t   len = (size_t (max_buf_len) + 3) & ~size_t (3);
   _buf_det.resize (len);
   for (auto &chn : _chn_arr)
   {
      chn._buf.resize (len);
   }

   const double   k  = 1 / std::tan (2 * fstb::PI * 1000 / sample_freq);
   // At 0 Hz the gain is 0.25 / (k + 1) over 2 / (k + 1), thus 0.125. At half the sampling rate it
   // is 6k / (k + 1) over 2k / (k + 1), thus 3.
   const float    b [2] =
   {
      float ((3 * k + 0.125) / (k + 1)),
      float ((0.125 - 3 * k) / (k + 1))
   };
   const float    a [2] = { 1, float ((1 - k) / (1 + k)) };
   for (auto &chn : _chn_arr)
   {
      chn._prefilter.set_z_eq (b, a);
   }

   // Whole samples, because the counter goes down by one per sample: 480 at 48 kHz.
   const float    hold = float (std::nearbyint (sample_freq * _hold_time));
   typedef dsp::dyn::EnvFollowerARHelper EnvFol;
   for (int j = 0; j < _nbr_lanes; ++j)
   {
      _coef_atk [j] = float (EnvFol::compute_coef (_time_atk_arr [j], sample_freq));
      _coef_rls [j] = float (EnvFol::compute_coef (_time_rls_arr [j], sample_freq));
      _hold_len [j] = hold;
   }

   clear_buffers ();
}



void  TransientAnalyser::clear_buffers ()
{
   _env_1    = fstb::Vf32 {};
   _env_2    = fstb::Vf32 {};
   _hold_cnt = fstb::Vf32 {};
   for (auto &chn : _chn_arr)
   {
      chn._prefilter.clear_buffers ();
   }
}



void  TransientAnalyser::process_block (float atk_ptr [], float sus_ptr [], const float * const src_ptr_arr [], int nbr_chn, int nbr_spl)
{
   using fstb::Vf32;
   using fstb::Vs32;

   assert (atk_ptr != nullptr);
   assert (sus_ptr != nullptr);
   assert (nbr_chn >= 1 && nbr_chn <= _max_nbr_chn);
   assert (nbr_spl > 0 && nbr_spl <= _max_buf_len);

   float *        det_ptr = _buf_det.data ();
   for (int chn_idx = 0; chn_idx < nbr_chn; ++chn_idx)
   {
      Channel &      chn = _chn_arr [size_t (chn_idx)];
      chn._prefilter.process_block (chn._buf.data (), src_ptr_arr [chn_idx], nbr_spl);
   }
   const float *  buf_0_ptr = _chn_arr [0]._buf.data ();
   if (nbr_chn == 1)
   {
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         det_ptr [pos] = std::fabs (buf_0_ptr [pos]);
      }
   }
   else
   {
      const float    inv_nbr = 1.f / float (nbr_chn);
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         float          sum = std::fabs (buf_0_ptr [pos]);
         for (int chn_idx = 1; chn_idx < nbr_chn; ++chn_idx)
         {
            sum += std::fabs (_chn_arr [size_t (chn_idx)]._buf [size_t (pos)]);
         }
         det_ptr [pos] = sum * inv_nbr;
      }
   }

   const Vf32     zero {};
   const Vf32     eps  = zero + _eps;
   Vf32           e1   = _env_1;
   Vf32           e2   = _env_2;
   Vf32           h    = _hold_cnt;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const Vf32     d = zero + det_ptr [pos];

      // Envelope 1 rises at once, and falls only once the hold has run out.
      const Vs32     rise_flag = (d >= e1);
      // The lanes decide independently. A zero coefficient freezes envelope 1 while its hold runs.
      const Vf32     c1 = fstb::select (
         rise_flag, _coef_atk, fstb::select (h <= zero, _coef_rls, zero)
      );
      e1 += c1 * (d - e1);
      // Updated after c1 has read the old count, so a peak is held for the full 480 samples at 48
      // kHz before the release starts. A sample that equals the envelope restarts the hold too.
      h   = fstb::select (rise_flag, _hold_len, fstb::select (h > zero, h - 1.f, zero));

      const Vf32     c2 = fstb::select (e1 >= e2, _coef_atk, _coef_rls);
      e2 += c2 * (e1 - e2);

      // Octaves of lane 0 over lane 1 (attack) and of lane 3 over lane 2
      // (sustain)
      const Vf32     v   = e2 + eps;
      const Vf32     num = __builtin_shufflevector (v, v, 0, 3, 0, 3);
      const Vf32     den = __builtin_shufflevector (v, v, 1, 2, 1, 2);
      // A ratio of 4 gives 2 octaves. In silence both sides are down to the same tiny constant, so
      // the result is near 0.
      const Vf32     l2  = fstb::Approx::log2 (num * fstb::ToolsSimd::rcp_approx2 (den));
      // A ratio below 1 has a negative logarithm and is cut to 0.
      atk_ptr [pos] = std::max (l2 [0], 0.f);
      sus_ptr [pos] = std::max (l2 [1], 0.f);
   }
   _env_1    = e1;
   _env_2    = e2;
   _hold_cnt = h;
}



} // namespace dist2
} // namespace pi
} // namespace mfx
