/*
 * Runs the ladder one sample at a time, with the resonance closed through a prediction prepared by
 * the previous sample. The processing calls share one step function: the per-sample call works
 * directly on the model's data, while the block calls copy it to locals and write only the states
 * back. Setting parameters just marks the coefficients stale, and the next processing call
 * recomputes them. The sample rate must therefore have been given through init before any audio is
 * processed.
 */
#include "fstb/def.h"
#include "fstb/fnc.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace dsp
{
namespace va
{

namespace ladder_detail
{

// Coefficients and states in locals for a run of samples: the stores to
// the destination could otherwise alias them.
template <int N>
class Regs
{
public:
   // Has to follow any pending update_coefs, as the copied coefficients serve for the whole run.
   void           load (const MoogLadderDAngeloData <N> &d)
   {
      _cin = d._cin; _gain_taps = d._gain_taps; _inv_scale = d._inv_scale;
      _k = d._k; _gain_out = d._gain_out;
      _g = d._g; _dg = d._dg; _gmax = d._gmax;
      _gi0 = d._gi0; _gi1 = d._gi1; _gi_max = d._gi_max;
      _cx = d._cx; _cy = d._cy; _z1 = d._z1; _z2 = d._z2; _s = d._s;
   }

   // Only the states go back, because a run leaves the coefficients unchanged.
   void           store (MoogLadderDAngeloData <N> &d) const
   {
      d._z1 = _z1;
      d._z2 = _z2;
      d._s  = _s;
   }

   float          _cin;
   float          _gain_taps;
   float          _inv_scale;
   float          _k;
   float          _gain_out;
   float          _g;
   float          _dg;
   float          _gmax;
   float          _gi0;
   float          _gi1;
   float          _gi_max;
   std::array <float, N> _cx;
   std::array <float, N> _cy;
   std::array <float, N> _z1;
   std::array <float, N> _z2;
   std::array <float, N> _s;
};

// Integrator gain and stage coefficient of a modulation in octaves, within
// their limits
template <class T>
inline void    limit_mod (float &gi, float &gc, const T &r, float m)
{
   // A first-order slope can leave the valid range: a large downward m would make the gains
   // negative, a large upward one would pass their values at fmax. With fmax at 0.15 of the sample
   // rate, _gmax is tan (0.15 pi) = 0.51, and a scale of 0.125 gives _gi_max = 0.125 * 0.51 / 1.51
   // = 0.042.
   gi = fstb::limit_nb (r._gi0 + r._gi1 * m, 0.f, r._gi_max);
   gc = fstb::limit_nb (r._g + r._dg * m, 0.f, r._gmax);
}

// One sample on anything holding the fields of the model's data
template <int N, class SQ, class FB, class T>
inline float   step (T &r, float x, float gi, float gc, float taps [])
{
   const SQ       sq;
   // _s [0] was completed at the end of the previous sample, so the loop needs no iteration. _cin
   // is negative and contains 1 / scale, which inverts the signal and brings it to the shapers'
   // range.
   const float    v = FB () (r._s [0] * r._cin);
   float          u = sq (r._cin * x + v);
   taps [0] = r._gain_taps * u;
   float          w = 0;
   for (int i = 0; i < N; ++i)
   {
      // gi contains the scale, so w and _z1 carry it while u does not; _inv_scale removes it again
      // before the shaper.
      const float    e  = (r._z2 [i] + u) * gi;
      w = r._z1 [i] + e;
      const float    ui = sq (r._inv_scale * w);
      // The trapezoidal rule adds the increment twice: w is the midpoint and w + e the start of
      // the next sample.
      r._z1 [i] = w + e;
      r._z2 [i] = (ui - u) * gc - ui;
      if (i < N - 1)
      {
         taps [i + 1] = r._gain_taps * ui;
      }
      u = ui;
   }

   const float    y = r._k * w;
   for (int i = 0; i < N - 1; ++i)
   {
      // Ascending order matters: _s [i + 1] must still hold the previous sample's value when it is
      // added here.
      r._s [i] = r._cy [i] * y + r._cx [i] * x + r._s [i + 1];
   }
   r._s [N - 1] = r._cy [N - 1] * y + r._cx [N - 1] * x;

   return r._gain_out * w;
}

} // namespace ladder_detail



template <int N, class SQ, class FB>
void  MoogLadderDAngelo <N, SQ, FB>::init (float sample_freq, float fmax, float scale)
{
   assert (sample_freq > 0);
   assert (fmax > 0);
   assert (scale > 0);

   _d._scale       = scale;
   _d._inv_scale   = 1 / scale;
   _d._scale_half  = 0.5f * scale;
   _d._gain_out    = 1 + std::min (_d._kmax, _d._k) * _d._comp;
   // The taps leave the shapers without the scale, so their gain puts it back.
   _d._gain_taps   = _d._gain_out * scale;
   _d._sample_freq = sample_freq;
   _d._inv_fs      = 1 / sample_freq;
   _d._binom       = Data::make_binom ();
   clear_buffers ();
   _d._dirty_flag  = true;
   // fmax must stay below half the sample rate, where the tangent diverges.
   _d._gmax        = float (std::tan (fstb::PI * double (fmax * _d._inv_fs)));
   _d._gi_max      = scale * (1 - 1 / (_d._gmax + 1));
}



template <int N, class SQ, class FB>
void  MoogLadderDAngelo <N, SQ, FB>::set_param (float fc, float res, float comp)
{
   constexpr double  sqrt2 = 1.4142135623730950488;

   _d._fc = fc;
   // res must not be negative, or the fourth root below gives NaN.
   _d._k  = res * _d._kmax;
   const float    t = std::pow (_d._k, 0.25f);
   // The correction is 1 at _k = 0 and again at _k = 4, where t = sqrt (2). Its minimum is sqrt
   // (0.5) = 0.707 at _k = 0.25, so the division below does not meet zero.
   _d._r  = float (std::sqrt ((double (t) - sqrt2) * double (t) + 1));
   _d._inv_r      = 1 / _d._r;
   _d._dirty_flag = true;
   _d._comp       = comp;
   // With comp = 0.5 and _k = 4 the gain is 3; the cap keeps a res above 1 from raising it
   // further.
   _d._gain_out   = std::min (_d._kmax, _d._k) * comp + 1;
   _d._gain_taps  = _d._gain_out * _d._scale;
}



template <int N, class SQ, class FB>
float MoogLadderDAngelo <N, SQ, FB>::process_sample_pitch_mod (float x, float m, float taps [])
{
   assert (taps != nullptr);

   if (_d._dirty_flag)
   {
      update_coefs ();
   }
   float          gi;
   float          gc;
   ladder_detail::limit_mod (gi, gc, _d, m);

   return ladder_detail::step <N, SQ, FB> (_d, x, gi, gc, taps);
}



template <int N, class SQ, class FB>
void  MoogLadderDAngelo <N, SQ, FB>::process_block (float dst [], const float src [], int nbr_spl)
{
   MoogLadderDAngelo *  lad_arr [1] = { this };
   // The addresses of the pointer parameters serve as one-element arrays. The null modulation
   // array is never read when MOD_FLAG is false.
   process_multi <1, false> (lad_arr, &dst, &src, nullptr, nbr_spl);
}



template <int N, class SQ, class FB>
void  MoogLadderDAngelo <N, SQ, FB>::process_block_pitch_mod (float dst [], const float src [], const float mod [], int nbr_spl)
{
   MoogLadderDAngelo *  lad_arr [1] = { this };
   process_multi <1, true> (lad_arr, &dst, &src, &mod, nbr_spl);
}



template <int N, class SQ, class FB>
void  MoogLadderDAngelo <N, SQ, FB>::process_block_pair (MoogLadderDAngelo &lad_0, MoogLadderDAngelo &lad_1, float * const dst_arr [2], const float * const src_arr [2], int nbr_spl)
{
   // The ladders must be two distinct objects: given the same one twice, the second store would
   // overwrite the states of the first.
   MoogLadderDAngelo *  lad_arr [2] = { &lad_0, &lad_1 };
   process_multi <2, false> (lad_arr, dst_arr, src_arr, nullptr, nbr_spl);
}



template <int N, class SQ, class FB>
void  MoogLadderDAngelo <N, SQ, FB>::process_block_pitch_mod_pair (MoogLadderDAngelo &lad_0, MoogLadderDAngelo &lad_1, float * const dst_arr [2], const float * const src_arr [2], const float * const mod_arr [2], int nbr_spl)
{
   MoogLadderDAngelo *  lad_arr [2] = { &lad_0, &lad_1 };
   process_multi <2, true> (lad_arr, dst_arr, src_arr, mod_arr, nbr_spl);
}



// Ladders side by side: their recurrences overlap in the processor.
template <int N, class SQ, class FB>
template <int NC, bool MOD_FLAG>
void  MoogLadderDAngelo <N, SQ, FB>::process_multi (MoogLadderDAngelo * const lad_arr [NC], float * const dst_arr [NC], const float * const src_arr [NC], const float * const mod_arr [NC], int nbr_spl)
{
   std::array <ladder_detail::Regs <N>, NC> r_arr;
   for (int c = 0; c < NC; ++c)
   {
      assert (nbr_spl == 0 || (dst_arr [c] != nullptr && src_arr [c] != nullptr));
      assert (nbr_spl == 0 || ! MOD_FLAG || mod_arr [c] != nullptr);
      Data &         d = lad_arr [c]->_d;
      if (d._dirty_flag)
      {
         lad_arr [c]->update_coefs ();
      }
      r_arr [c].load (d);
   }

   float          taps [N];
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      for (int c = 0; c < NC; ++c)
      {
         auto &         r  = r_arr [c];
         float          gi = r._gi0;
         float          gc = r._g;
         if constexpr (MOD_FLAG)
         {
            ladder_detail::limit_mod (gi, gc, r, mod_arr [c] [pos]);
         }
         // The source sample is read before the destination is written, which allows a ladder to
         // work in place. The taps are discarded here.
         dst_arr [c] [pos] =
            ladder_detail::step <N, SQ, FB> (r, src_arr [c] [pos], gi, gc, taps);
      }
   }

   for (int c = 0; c < NC; ++c)
   {
      r_arr [c].store (lad_arr [c]->_d);
   }
}



template <int N, class SQ, class FB>
void  MoogLadderDAngelo <N, SQ, FB>::clear_buffers ()
{
   _d._z1.fill (0);
   _d._z2.fill (0);
   _d._s.fill (0);
}



template <int N, class SQ, class FB>
typename MoogLadderDAngelo <N, SQ, FB>::Data &  MoogLadderDAngelo <N, SQ, FB>::use_data ()
{
   return _d;
}



// g = tan (w) / r from a sine polynomial; the first-order slopes let the
// modulation stay linear per sample.
template <int N, class SQ, class FB>
void  MoogLadderDAngelo <N, SQ, FB>::update_coefs ()
{
   const float    w  = _d._fc * 3.1415927f * _d._inv_fs;
   const float    w2 = w * w;
   // Sine series up to w^7. The tangent then follows as s / sqrt (1 - s * s), which needs a cutoff
   // below half the sample rate.
   const float    s  = w * (1 + w2 * (-0.16666667f + w2 * (0.008333334f - 0.0001984127f * w2)));
   const float    g  = s / std::sqrt (1 - s * s) * _d._inv_r;
   _d._g  = g;
   // Derivative of tan (w * 2^m) at m = 0, that is (1 + tan^2) * w * ln (2), with g standing for
   // the tangent.
   _d._dg = (g * g + 1) * w * 0.6931472f;

   const float    a = 1 / (g + 1);
   const float    b = 2 * _d._scale_half * a;
   // Equals scale * g / (1 + g), the same form as _gi_max.
   _d._gi0 = g * b;
   _d._gi1 = _d._dg * b;

   const float    gam = 1 - a;
   // gam = g / (1 + g) is one linear stage's gain within a single sample, so q is the immediate
   // loop gain and the division by 1 + q solves the loop. With N = 4, g = 1 and _k = 4, gam is 0.5
   // and q is 0.25.
   const float    q   = fstb::pow_uint (gam, N) * _d._k;
   const float    p   = (g - 1) * a;
   _d._cin = -_d._inv_scale / (1 + q);
   float          p_pow = 1;
   for (int i = 0; i < N; ++i)
   {
      // p_pow is now p^(i + 1), so the terms follow the expansion of (1 + p z)^N.
      p_pow *= p;
      _d._cx [i] = -float (_d._binom [i]) * q;
      _d._cy [i] = _d._cx [i] - float (_d._binom [i]) * p_pow;
   }

   _d._dirty_flag = false;
}

} // namespace va
} // namespace dsp
} // namespace mfx
