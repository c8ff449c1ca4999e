/*
 * Computes an eight-band noise reduction in plain scalar code. Each block is split into bands by a
 * tree of all-pass crossovers, and the mean square of each band moves a per-channel envelope. The
 * envelopes of the channels are then combined into one gain per band, which is applied to the band
 * samples before they are summed. Filter memories, envelopes and lookahead lines carry over
 * between blocks, so blocks must be processed in signal order.
 */
#include "NoiseVostaneModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace velq_test
{

NoiseVostaneModel::NoiseVostaneModel (float sample_freq, bool lookahead_flag)
:  _fs (sample_freq)
,  _la_len (lookahead_flag ? int (19.0 * double (sample_freq) * 0.001) : 0)
{
   for (int b = 0; b < _nbr_bands; ++b)
   {
      const float    f_lo = (b == 0) ? 30.f : 125.f * float (1 << (b - 1));
      // The time constant follows the band's lower edge, with floors of 5 ms for attack and 50 ms
      // for release. Band 0 gets about 85 ms for both, while band 1 gets about 20 ms attack and 50
      // ms release.
      const float    t    = 2.546479f / f_lo;
      _coef_atk [b] = std::min (1.f, 1.f / (std::max (0.005f, t) * sample_freq + 0.501f));
      _coef_rls [b] = std::min (1.f, 1.f / (std::max (0.05f,  t) * sample_freq + 0.501f));
   }

   // Bilinear all-pass sections on the prewarped frequency, designed in
   // double precision
   std::array <float, 7> p1b;
   std::array <float, 7> p2b;
   for (auto &chn : _chn)
   {
      for (int k = 0; k < 7; ++k)
      {
         // Crossovers sit at 125 Hz times a power of two, up to 8 kHz for k = 6, so the sample
         // rate must exceed 16 kHz for g to stay positive.
         const double   g  = 1 / std::tan (M_PI * 125.0 * double (1 << k) / double (sample_freq));
         const double   g2 = g * g;
         const double   a0b = g2 + 1.5 * g + 1;
         const double   a0a = g2 + 0.5 * g + 1;
         Xover &        xo  = chn._xo [k];
         xo._sb._p1 = float (2 * (1 - g2) / a0b);
         xo._sb._p2 = float ((g2 - 1.5 * g + 1) / a0b);
         xo._sa._p1 = float (2 * (1 - g2) / a0a);
         xo._sa._p2 = float ((g2 - 0.5 * g + 1) / a0a);
         xo._a1._c  = float ((1 - g) / (1 + g));
         p1b [k] = xo._sb._p1;
         p2b [k] = xo._sb._p2;
      }
      // Summing both outputs of a crossover gives twice its _sb all-pass. Every branch that skips
      // a crossover needs that same all-pass, or the bands would no longer add up in phase. The
      // low half thus gets 4, 6 and 5, the high half 0, 2 and 1, and the last four serve the
      // quarter branches.
      const int      comp_k [10] = { 4, 6, 5, 0, 2, 1, 2, 0, 6, 4 };
      for (int s = 0; s < 10; ++s)
      {
         chn._comp [s]._p1 = p1b [comp_k [s]];
         chn._comp [s]._p2 = p2b [comp_k [s]];
      }
      for (int b = 0; b < _nbr_bands; ++b)
      {
         chn._band [b].assign (64, 0.f);
         chn._line [b].assign (size_t (std::max (_la_len, 1)), 0.f);
      }
   }
}



void  NoiseVostaneModel::set_threshold (int band, float thr)
{
   _thr [band] = thr;
}



// Zeroes the filter memories and envelopes. Coefficients, thresholds and the content of the
// lookahead lines are kept.
void  NoiseVostaneModel::clear ()
{
   for (auto &chn : _chn)
   {
      for (auto &xo : chn._xo)
      {
         for (Sec2 *s : { &xo._sb, &xo._sa })
         {
            s->_x1 = s->_x2 = s->_y1 = s->_y2 = 0;
         }
         xo._a1._x1 = xo._a1._z1 = 0;
      }
      for (auto &s : chn._comp)
      {
         s._x1 = s._x2 = s._y1 = s._y2 = 0;
      }
      chn._env.fill (0);
   }
}



void  NoiseVostaneModel::process_block (const float *src0, const float *src1, float *dst0, float *dst1, int nbr_spl)
{
   // The band buffers hold 64 samples, and the mean square divides by the block length.
   assert (nbr_spl > 0 && nbr_spl <= 64);

   const int      nbr_chn = (src1 != nullptr) ? 2 : 1;
   const float *  src_arr [2] = { src0, src1 };
   float *        dst_arr [2] = { dst0, dst1 };
   for (int c = 0; c < nbr_chn; ++c)
   {
      Channel &      chn = _chn [c];
      chn.split (src_arr [c], nbr_spl);
      for (int b = 0; b < _nbr_bands; ++b)
      {
         float          sum = 0;
         for (int i = 0; i < nbr_spl; ++i)
         {
            sum += chn._band [b] [i] * chn._band [b] [i];
         }
         const float    ms = (1.0f / float (nbr_spl)) * sum;
         const float    d  = ms - chn._env [b];
         const float    k  = (d >= 0) ? _coef_atk [b] : _coef_rls [b];
         chn._env_beg [b] = chn._env [b];
         // (1 - k)^n by square-and-multiply from the lowest bit of n
         float          r = 1;
         float          q = 1 - k;
         for (int e = nbr_spl; e > 0; e >>= 1)
         {
            if ((e & 1) != 0)
            {
               r *= q;
            }
            q *= q;
         }
         // Equals nbr_spl one-pole steps towards a constant ms. For 6 samples the loop above skips
         // bit 0, then multiplies q^2 by q^4 to get q^6.
         chn._env [b]    += d * (1 - r);
      }
   }

   // The envelopes were measured before this delay, so the gain reacts ahead of the audio. Each
   // swap stores the new sample and takes out the one written _la_len samples earlier.
   if (_la_len > 0)
   {
      for (int c = 0; c < nbr_chn; ++c)
      {
         Channel &      chn = _chn [c];
         for (int i = 0; i < nbr_spl; ++i)
         {
            for (int b = 0; b < _nbr_bands; ++b)
            {
               std::swap (chn._band [b] [i], chn._line [b] [chn._line_pos]);
            }
            chn._line_pos = (chn._line_pos + 1) % _la_len;
         }
      }
   }

   std::array <float, _nbr_bands> g0;
   std::array <float, _nbr_bands> g1;
   for (int b = 0; b < _nbr_bands; ++b)
   {
      // Both channels share one gain per band. Two envelopes of 0.02 average to 0.02, whereas a
      // lone mono envelope of 0.02 is halved to 0.01.
      const float    e0 = (nbr_chn == 2) ? _chn [0]._env_beg [b] + _chn [1]._env_beg [b] : _chn [0]._env_beg [b];
      const float    e1 = (nbr_chn == 2) ? _chn [0]._env [b]     + _chn [1]._env [b]     : _chn [0]._env [b];
      g0 [b] = compute_gain (e0 * 0.5f, b);
      g1 [b] = compute_gain (e1 * 0.5f, b);
   }

   for (int c = 0; c < nbr_chn; ++c)
   {
      Channel &      chn = _chn [c];
      for (int i = 0; i < nbr_spl; ++i)
      {
         float          v [_nbr_bands];
         for (int b = 0; b < _nbr_bands; ++b)
         {
            v [b] = chn._band [b] [i];
            if (g0 [b] < 1 || g1 [b] < 1)
            {
               // The ramp starts at g0 and stops one step short of g1, which is where the next
               // block starts if thresholds and channel count are unchanged.
               v [b] *= float (g0 [b] + (double (g1 [b]) - g0 [b]) * i / nbr_spl);
            }
         }
         // Float addition depends on grouping, so another order could change the last bits of the
         // output.
         dst_arr [c] [i] = (((v [0] + v [1]) + (v [2] + v [3])) + (v [4] + v [5])) + (v [6] + v [7]);
      }
   }
}



// 0 at or below the threshold, 1 from 20 times above it
float NoiseVostaneModel::compute_gain (float env, int band) const
{
   const float    thr = _thr [band];
   const float    rms = (env >= 1.1754944e-38f) ? std::sqrt (env) : 0.f;
   const float    m   = std::max (rms, thr);
   float          t   = (20.f * thr / m - 1) / 19.f;
   // The negated test also catches NaN. With a zero threshold and a silent band, 0 / 0 ends up as
   // t = 0, hence a gain of 1.
   if (! (t >= 0))
   {
      t = 0;
   }
   const float    u2  = (1 - t) * (1 - t);
   // At twice the threshold, t = 9/19 and the gain is (10/19)^4, about 0.077.
   return u2 * u2;
}



float NoiseVostaneModel::Sec2::process (float x)
{
   const float    y = _p2 * (x - _y2) + _p1 * (_x1 - _y1) + _x2;
   _x2 = _x1;
   _x1 = x;
   _y2 = _y1;
   _y1 = y;
   return y;
}



float NoiseVostaneModel::Sec1::process (float y)
{
   const float    z = _c * (y - _z1) + _x1;
   _x1 = y;
   _z1 = z;
   return z;
}



void  NoiseVostaneModel::Xover::process (float u, float &lo, float &hi)
{
   const float    b = _sb.process (u);
   const float    a = _a1.process (_sa.process (u));
   // At DC both paths have gain 1, so lo doubles and hi cancels. At Nyquist the first-order
   // section flips the sign of a, and the roles swap.
   lo = b + a;
   hi = b - a;
}



void  NoiseVostaneModel::Channel::split (const float *src, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++i)
   {
      // Each of the three stages doubles the passband level.
      const float    u = 0.125f * src [i];
      float          l, h;
      _xo [3].process (u, l, h);
      l = _comp [2].process (_comp [1].process (_comp [0].process (l)));
      h = _comp [5].process (_comp [4].process (_comp [3].process (h)));
      float          ll, lh, hl, hh;
      _xo [1].process (l, ll, lh);
      _xo [5].process (h, hl, hh);
      ll = _comp [6].process (ll);
      lh = _comp [7].process (lh);
      hl = _comp [8].process (hl);
      hh = _comp [9].process (hh);
      _xo [0].process (ll, _band [0] [i], _band [1] [i]);
      _xo [2].process (lh, _band [2] [i], _band [3] [i]);
      _xo [4].process (hl, _band [4] [i], _band [5] [i]);
      _xo [6].process (hh, _band [6] [i], _band [7] [i]);
   }
}

} // namespace velq_test
