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
   _alpha = 1378.125f / sample_freq;
}



template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::set_freq_reso (float freq, float reso)
{
   _fc  = freq;
   _res = reso;
   const float    x     = freq / _fs;
   _k = 11 * reso / (((8 * x + 5) * x + 6) * x + 2);
   const float    g     = std::tan (3.1415927f * x);
   const float    g_inv = 1 / g;
   _gam = 1 / (g_inv + 1);
   _p   = _gam * (1 - g_inv);
   const float    d     = x - 0.25f;
   _comp_tgt = (d * 24 * d + 0.5f) * reso + (1 - reso);
   update_thr ();
}



template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::set_colour (float colour)
{
   _colour = colour;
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
   _comp   = _comp_tgt;
}



template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::process_block (float buf [], int nbr_spl)
{
   assert (nbr_spl == 0 || buf != nullptr);

   // Locals: the stores to buf could otherwise alias the members.
   float          s0 = _s [0];
   float          s1 = _s [1];
   float          s2 = _s [2];
   float          s3 = _s [3];
   float          u_prev   = _u_prev;
   float          comp     = _comp;
   const float    comp_tgt = _comp_tgt;
   const float    alpha    = _alpha;
   const float    k        = _k;
   const float    p        = _p;
   const float    gam      = _gam;
   const float    cq       = _cq;
   const float    cq_inv   = _cq_inv;
   const float    shape    = _shape;
   const float    thr      = _thr;
   const float    thr_inv  = _thr_inv;
   const float    thr2     = _thr2;

   // Identity within +/-1, half a parabola beyond
   const auto     sat = [] (float s)
   {
      const float    d = std::max (std::min (s, 1.f), -1.f) - s;
      return s + 0.5f * d * std::fabs (d);
   };

   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      comp += (comp_tgt - comp) * alpha;

      // Zero when s3 is zero; asymmetric around it
      const float    t   = std::max (std::min (s3 + 0.125f, 1.f), -1.f);
      const float    fb  = k * (t + t * std::fabs (t) - t * t * t - 0.138671875f);
      const float    fbq = fb + shape * (cq * std::trunc (fb * cq_inv) - fb);
      const float    u   = buf [pos] - fbq;

      if (FOLD == SqueezerDesc::Fold_HARD)
      {
         s2 = (std::fabs (s2) > thr) ? -s2 : s2;
      }
      else if (FOLD == SqueezerDesc::Fold_SOFT)
      {
         const float    v  = s2 * thr_inv;
         const float    v2 = v * v;
         const float    v4 = v2 * v2;
         const float    v8 = v4 * v4;
         s2 = (std::fabs (s2) <= thr) ? (1 - v8) * thr2 * v - s2 : -s2;
      }

      const float    m0 = sat (s0);
      const float    m1 = sat (s1);
      const float    m2 = sat (s2);
      const float    m3 = sat (s3);
      s0 = (u_prev + u) * gam - p * m0;
      s1 = (s0 + m0) * gam - p * m1;
      s2 = (s1 + m1) * gam - p * m2;
      s3 = (s2 + m2) * gam - p * m3;

      u_prev    = u;
      buf [pos] = s3 * comp;
   }

   _s      = { s0, s1, s2, s3 };
   _u_prev = u_prev;
   _comp   = comp;
}



template <SqueezerDesc::Fold FOLD>
void  SqueezerFilter <FOLD>::update_thr ()
{
   if (_thr_flag)
   {
      _thr     = (1.25f - _colour) - 0.125f * _res;
      _thr_inv = 1 / _thr;
      _thr2    = 2 * _thr;
   }
}

} // namespace lpfs
} // namespace pi
} // namespace mfx
