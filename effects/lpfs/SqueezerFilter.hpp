/*
 * Computes the filter's coefficients and runs its recurrence sample by sample. The setters derive
 * coefficients from the stored rate, so set_sample_freq goes first and set_freq_reso must follow
 * any change of rate. A block loads coefficients and states into Regs, calls step for each sample
 * and stores the states back at the end, so settings must not change during a run.
 */
#include "fstb/def.h"
#include "fstb/fnc.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace lpfs
{

template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::set_sample_freq (float sample_freq)
{
   assert (sample_freq > 0);

   // Time constant of 1/1378.125 s at any rate
   _fs    = sample_freq;
   // Gives 1/128 at 176400 Hz.
   _alpha = 1378.125f / sample_freq;
}



// Needs freq above 0 and below half the rate: g is zero or negative otherwise, and its inverse is
// used.
template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::set_freq_reso (float freq, float reso)
{
   _fc  = freq;
   _res = reso;
   const float    x     = freq / _fs;
   // The gain shrinks as the cutoff rises: at full resonance from 5.5 near zero to about 2.8 at a
   // quarter of the rate.
   _k = 11 * reso / (((8 * x + 5) * x + 6) * x + 2);
   // In double precision: at a low cutoff and a high rate g is tiny.
   const double   g     = std::tan (fstb::PI * double (freq) / double (_fs));
   const double   gam   = g / (1 + g);
   _gam = float (gam);
   _p   = float (gam * (1 - 1 / g));
   const float    d     = x - 0.25f;
   // 1 without resonance; at full resonance it goes from nearly 2 at a very low cutoff to 1/2 at a
   // quarter of the rate.
   _comp_tgt = (d * 24 * d + 0.5f) * reso + (1 - reso);
   update_thr ();
}



template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::set_colour (float colour)
{
   _colour = colour;
   // The floor of 1/1024 keeps the inverse finite at colour 0, where the strength below is zero
   // anyway.
   _cq     = std::max (colour, 0.0009765625f);
   _cq_inv = 1 / _cq;
   const float    c1 = 1 - colour;
   _shape  = 1.5f * (1 - c1 * c1 * c1);
   update_thr ();
}



template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::clear_buffers ()
{
   _s.fill (0);
   _u_prev = 0;
   // Starts on the target, so the level does not glide after a clear.
   _comp   = _comp_tgt;
}



template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::process_block (float buf [], int nbr_spl)
{
   assert (nbr_spl == 0 || buf != nullptr);

   Regs           r (*this);
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      buf [pos] = r.step (buf [pos]);
   }
   r.store (*this);
}



// The two recurrences overlap in the processor.
template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::process_block_pair (SqueezerFilter &flt_0, SqueezerFilter &flt_1, float buf_0 [], float buf_1 [], int nbr_spl)
{
   assert (nbr_spl == 0 || (buf_0 != nullptr && buf_1 != nullptr));

   // The filters must be distinct objects, as each store overwrites the states.
   Regs           r0 (flt_0);
   Regs           r1 (flt_1);
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      buf_0 [pos] = r0.step (buf_0 [pos]);
      buf_1 [pos] = r1.step (buf_1 [pos]);
   }
   r0.store (flt_0);
   r1.store (flt_1);
}



template <SqueezerDesc::Fold FOLD>
SqueezerFilter <FOLD>::Regs::Regs (const SqueezerFilter &flt)
:  _s0 (flt._s [0]), _s1 (flt._s [1]), _s2 (flt._s [2]), _s3 (flt._s [3])
,  _u_prev (flt._u_prev), _comp (flt._comp), _comp_tgt (flt._comp_tgt)
,  _alpha (flt._alpha), _k (flt._k), _p (flt._p), _gam (flt._gam)
,  _cq (flt._cq), _cq_inv (flt._cq_inv), _shape (flt._shape)
,  _thr (flt._thr), _thr_inv (flt._thr_inv), _thr2 (flt._thr2)
{
}



template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::Regs::store (SqueezerFilter &flt) const
{
   flt._s      = { _s0, _s1, _s2, _s3 };
   flt._u_prev = _u_prev;
   flt._comp   = _comp;
}



template <SqueezerDesc::Fold FOLD>
float SqueezerFilter <FOLD>::Regs::step (float x)
{
   _comp += (_comp_tgt - _comp) * _alpha;

   // Zero when s3 is zero; asymmetric around it
   const float    t   = fstb::limit_nb (_s3 + 0.125f, -1.f, 1.f);
   const float    fb  = _k * (t + t * std::fabs (t) - t * t * t - 0.138671875f);
   // With a step of 1 and a strength of 1.5, a feedback of 1.5 truncates to 1 and comes out as
   // 0.75.
   const float    fbq = fb + _shape * (_cq * std::trunc (fb * _cq_inv) - fb);
   const float    u   = x - fbq;

   if (FOLD == SqueezerDesc::Fold_HARD)
   {
      // Branch-free: the sign flips by a product with -1.
      _s2 *= 1 - 2 * float (std::fabs (_s2) > _thr);
   }
   else if (FOLD == SqueezerDesc::Fold_SOFT)
   {
      // Equals s2 * (1 - 2 * v^8): almost untouched at half the threshold, and exactly -s2 at it,
      // so it joins the flipped branch without a jump.
      const float    v  = _s2 * _thr_inv;
      const float    v2 = v * v;
      const float    v4 = v2 * v2;
      const float    v8 = v4 * v4;
      _s2 = (std::fabs (_s2) <= _thr) ? (1 - v8) * _thr2 * v - _s2 : -_s2;
   }

   // Taken before any state is overwritten: each stage needs its own and its input's previous
   // value. The stages then run in order, each using the new output of the one before.
   const float    m0 = sat (_s0);
   const float    m1 = sat (_s1);
   const float    m2 = sat (_s2);
   const float    m3 = sat (_s3);
   _s0 = (_u_prev + u) * _gam - _p * m0;
   _s1 = (_s0 + m0) * _gam - _p * m1;
   _s2 = (_s1 + m1) * _gam - _p * m2;
   _s3 = (_s2 + m2) * _gam - _p * m3;
   _u_prev = u;

   return _s3 * _comp;
}



// Identity within +/-1, half a parabola beyond
template <SqueezerDesc::Fold FOLD>
float SqueezerFilter <FOLD>::Regs::sat (float s)
{
   // An input of 1.5 gives 1.375. The curve peaks at 1.5 for an input of 2 and comes down beyond.
   const float    d = fstb::limit_nb (s, -1.f, 1.f) - s;
   return s + 0.5f * d * std::fabs (d);
}



template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::update_thr ()
{
   if (_thr_flag)
   {
      // Depends on both setters, so both call this. It spans 1.25 down to 0.125 for colour and
      // resonance within 0 to 1, never reaching zero.
      _thr     = (1.25f - _colour) - 0.125f * _res;
      _thr_inv = 1 / _thr;
      _thr2    = 2 * _thr;
   }
}

} // namespace lpfs
} // namespace pi
} // namespace mfx
