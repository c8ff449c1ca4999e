#include "effects/vstn/FilterBankSimd.h"

#include "fstb/Approx.h"
#include "fstb/fnc.h"

#include <emmintrin.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace vstn
{

namespace
{

// The crossover tree, by crossover index (frequency 125 * 2^k Hz)
constexpr int  _k_125  = 0;
constexpr int  _k_250  = 1;
constexpr int  _k_500  = 2;
constexpr int  _k_1000 = 3;
constexpr int  _k_2000 = 4;
constexpr int  _k_4000 = 5;
constexpr int  _k_8000 = 6;

// Lanes 0 and 2 hold S_b of two crossovers, lanes 1 and 3 their A1(S_a).
// Gives [b0 + a0, b0 - a0, b2 + a2, b2 - a2]: low and high of each crossover.
inline __m128  combine (__m128 y, __m128 z, __m128 sign)
{
   const __m128   b = _mm_shuffle_ps (y, y, _MM_SHUFFLE (2, 2, 0, 0));
   const __m128   a = _mm_shuffle_ps (z, z, _MM_SHUFFLE (3, 3, 1, 1));
   return _mm_add_ps (b, _mm_xor_ps (a, sign));
}

// Nodes of the tree: the signals whose history the sections read
enum Node
{
   Node_U = 0,    // scaled input
   Node_Y_S1,     // stage 1 sections
   Node_Z_S1,     // stage 1 first-order section
   Node_V1,       // stage 1 outputs: low | high
   Node_Y_C1a,
   Node_Y_C1b,
   Node_Y_C1c,
   Node_W2,       // stage 2 input: low, low, high, high
   Node_Y_S2,
   Node_Z_S2,
   Node_V2,       // stage 2 outputs: LL, LH, HL, HH
   Node_Y_C2,
   Node_W3a,      // stage 3 inputs: LL, LL, LH, LH | HL, HL, HH, HH
   Node_W3b,
   Node_Y_S3a,
   Node_Y_S3b,
   Node_Z_S3a,
   Node_Z_S3b,

   Node_NBR_ELT
};

// Two channels side by side: stage 1 nodes hold both channels, two lanes
// each; the later nodes are kept per channel.
constexpr int  _nbr_nodes_s1   = Node_W2;
constexpr int  _nbr_nodes_chn  = Node_NBR_ELT - Node_W2;
constexpr int  _nbr_nodes_pair = _nbr_nodes_s1 + 2 * _nbr_nodes_chn;

inline int     pair_node (int node, int chn)
{
   return (node < _nbr_nodes_s1) ? node : node + chn * _nbr_nodes_chn;
}

// The sample being computed and the two before it, as node frames
class Ring
{
public:
   float *        _cur;
   float *        _prv;
   float *        _pp;

   // The oldest frame takes the new sample.
   inline void    rotate ()
   {
      float *        oldest = _pp;
      _pp  = _prv;
      _prv = _cur;
      _cur = oldest;
   }

   inline void    set (int node, __m128 x)
   {
      _mm_store_ps (_cur + node * 4, x);
   }

   // Second-order all-pass section from node xn to node yn. Keeps the
   // order of operations of the scalar recursion
   // y = p2 * (x - y2) + p1 * (x1 - y1) + x2
   inline __m128  sec2 (int xn, int yn, const float *p1, const float *p2)
   {
      const __m128   t2 = _mm_mul_ps (
         _mm_load_ps (p2),
         _mm_sub_ps (_mm_load_ps (_cur + xn * 4), _mm_load_ps (_pp + yn * 4))
      );
      const __m128   t1 = _mm_mul_ps (
         _mm_load_ps (p1),
         _mm_sub_ps (_mm_load_ps (_prv + xn * 4), _mm_load_ps (_prv + yn * 4))
      );
      const __m128   y  = _mm_add_ps (_mm_add_ps (t2, t1), _mm_load_ps (_pp + xn * 4));
      set (yn, y);
      return y;
   }

   // First-order all-pass section: z = c * (y - z1) + y1
   inline __m128  sec1 (int yn, int zn, const float *c)
   {
      const __m128   z = _mm_add_ps (
         _mm_mul_ps (
            _mm_load_ps (c),
            _mm_sub_ps (_mm_load_ps (_cur + yn * 4), _mm_load_ps (_prv + zn * 4))
         ),
         _mm_load_ps (_prv + yn * 4)
      );
      set (zn, z);
      return z;
   }
};

} // namespace



FilterBankSimd::FilterBankSimd ()
{
   _fade_band.fill (1.f);
   set_tree_coefs ();
   static_assert (int (Node_NBR_ELT) == _nbr_nodes, "");
   static_assert (_nbr_nodes_pair == 29, "");
}



void  FilterBankSimd::reset (float sample_freq, int max_block_len)
{
   assert (sample_freq > 0);
   assert (max_block_len > 0);

   _sample_freq   = sample_freq;
   _inv_fs        = 1.0f / sample_freq;
   _max_block_len = max_block_len;

   const int      buf_len = (max_block_len + 3) & ~3;
   for (int b = 0; b < _nbr_bands; ++b)
   {
      Band &         band = _band_arr [b];
      band._buf.resize (size_t (buf_len));

      // 8 / pi periods of the band's lower edge, within set limits
      const float    f_lo  = (b == 0) ? 30.f : 125.f * float (1 << b) * 0.5f;
      const float    t     = 2.546479f / f_lo;
      band._time_atk    = std::max (0.005f, t);
      band._time_rls    = std::max (0.05f,  t);
      band._coef_atk    = std::min (1.f, 1.f / (band._time_atk * sample_freq + 0.501f));
      band._coef_rls    = std::min (1.f, 1.f / (band._time_rls * sample_freq + 0.501f));
   }

   compute_xover_coefs ();
   clear_buffers ();
}



// Group delay at 700 Hz of the seven S_b sections, which is what the band
// sum amounts to.
int   FilterBankSimd::compute_latency () const
{
   const double   w    = 2 * M_PI * 700 / double (_sample_freq);
   const double   cw   = cos (w);
   const double   c2w  = cos (2 * w);
   double         sum  = 0;
   for (const auto &xo : _xover)
   {
      const double   p1 = xo._p1b;
      const double   p2 = xo._p2b;
      const double   d  =
         1 + p1 * p1 + p2 * p2 + 2 * p1 * (1 + p2) * cw + 2 * p2 * c2w;
      sum += (2 * (1 - p2 * p2) + 2 * p1 * (1 - p2) * cw) / d;
   }
   sum = std::max (sum, 0.0);

   return int (std::nearbyint (float (sum)));
}



void  FilterBankSimd::clear_buffers ()
{
   for (auto &frame : _hist)
   {
      for (auto &node : frame)
      {
         std::fill (std::begin (node._v), std::end (node._v), 0.f);
      }
   }
   for (auto &band : _band_arr)
   {
      band._env = 0;
   }
   _env_beg.fill (0);
   _env_end.fill (0);
}



void  FilterBankSimd::set_threshold (int band, float thr)
{
   assert (band >= 0 && band < _nbr_bands);

   _band_arr [band]._thr = thr;
}



float FilterBankSimd::get_threshold (int band) const
{
   assert (band >= 0 && band < _nbr_bands);

   return _band_arr [band]._thr;
}



const FilterBankSimd::Band &  FilterBankSimd::use_band (int band) const
{
   assert (band >= 0 && band < _nbr_bands);

   return _band_arr [band];
}



void  FilterBankSimd::split (const float src_ptr [], int nbr_spl)
{
   assert (src_ptr != nullptr || nbr_spl == 0);
   assert (nbr_spl >= 0 && nbr_spl <= _max_block_len);

   for (int pos = 0; pos < nbr_spl; pos += _env_piece)
   {
      const int      work_len = std::min (nbr_spl - pos, int (_env_piece));
      split_piece (*this, nullptr, src_ptr, nullptr, pos, work_len);
   }
}



void  FilterBankSimd::split_pair (FilterBankSimd &fb_0, FilterBankSimd &fb_1, const float src_0_ptr [], const float src_1_ptr [], int nbr_spl)
{
   assert (&fb_0 != &fb_1);
   assert (fb_0._sample_freq == fb_1._sample_freq);
   assert (src_0_ptr != nullptr || nbr_spl == 0);
   assert (src_1_ptr != nullptr || nbr_spl == 0);
   assert (nbr_spl >= 0 && nbr_spl <= fb_0._max_block_len);
   assert (nbr_spl <= fb_1._max_block_len);

   for (int pos = 0; pos < nbr_spl; pos += _env_piece)
   {
      const int      work_len = std::min (nbr_spl - pos, int (_env_piece));
      split_piece (fb_0, &fb_1, src_0_ptr, src_1_ptr, pos, work_len);
   }
}



// Expander law: gain 0 at or below the threshold, 1 from R times above it.
float FilterBankSimd::compute_gain (float env, int band) const
{
   assert (band >= 0 && band < _nbr_bands);

   const float    thr = _band_arr [band]._thr;
   const float    rms = (env >= 1.1754944e-38f) ? std::sqrt (env) : 0.f;
   const float    m   = std::max (rms, thr);
   float          t   = (_ratio * thr / m - 1) / (_ratio - 1);
   if (! (t >= 0))
   {
      t = 0;
   }
   const float    u   = 1 - t;
   const float    u2  = u * u;

   return u2 * u2;
}



float &  FilterBankSimd::use_fade_removed ()
{
   return _fade_removed;
}



float &  FilterBankSimd::use_fade_amount ()
{
   return _fade_amount;
}



void  FilterBankSimd::compute_xover_coefs ()
{
   const float    d_a = _damp_a;
   const float    d_b = _damp_a + _damp_b;
   for (int k = 0; k < _nbr_xover; ++k)
   {
      const float    f  = 125.f * float (1 << k);
      const float    x  = f * _inv_fs;
      const float    g  = fstb::Approx::cot_pi (x, 1 / x);
      const float    g2 = g * g;

      XoverCoef &    xo = _xover [k];
      const float    a0b = g2 + d_b * g + 1;
      xo._p1b = 2 * (1 - g2) / a0b;
      xo._p2b = (g2 - d_b * g + 1) / a0b;
      const float    a0a = g2 + d_a * g + 1;
      xo._p1a = 2 * (1 - g2) / a0a;
      xo._p2a = (g2 - d_a * g + 1) / a0a;
      xo._c   = (1 - g) / (1 + g);
   }

   set_tree_coefs ();
}



void  FilterBankSimd::set_tree_coefs ()
{
   // Lane content of each vector section: crossover index and whether it is
   // the S_b (true) or S_a (false) section; -1 for an unused lane.
   struct Lane
   {
      int            _k;
      bool           _b;
   };
   typedef std::array <Lane, 4> LaneMap;
   static const std::array <LaneMap, Sec2_NBR_ELT> sec2_map =
   {{
      {{ { _k_1000, true }, { _k_1000, false }, { -1, true }, { -1, true } }},
      {{ { _k_2000, true }, { _k_125 , true  }, { -1, true }, { -1, true } }},
      {{ { _k_8000, true }, { _k_500 , true  }, { -1, true }, { -1, true } }},
      {{ { _k_4000, true }, { _k_250 , true  }, { -1, true }, { -1, true } }},
      {{ { _k_250 , true }, { _k_250 , false }, { _k_4000, true }, { _k_4000, false } }},
      {{ { _k_500 , true }, { _k_125 , true  }, { _k_8000, true }, { _k_2000, true  } }},
      {{ { _k_125 , true }, { _k_125 , false }, { _k_500 , true }, { _k_500 , false } }},
      {{ { _k_2000, true }, { _k_2000, false }, { _k_8000, true }, { _k_8000, false } }}
   }};
   // First-order sections follow the S_a lanes.
   static const std::array <std::array <int, 4>, Sec1_NBR_ELT> sec1_map =
   {{
      {{ -1, _k_1000, -1, -1      }},
      {{ -1, _k_250 , -1, _k_4000 }},
      {{ -1, _k_125 , -1, _k_500  }},
      {{ -1, _k_2000, -1, _k_8000 }}
   }};

   for (int s = 0; s < Sec2_NBR_ELT; ++s)
   {
      for (int lane = 0; lane < 4; ++lane)
      {
         const Lane &   l = sec2_map [s] [lane];
         float          p1 = 0;
         float          p2 = 0;
         if (l._k >= 0)
         {
            const XoverCoef & xo = _xover [l._k];
            p1 = l._b ? xo._p1b : xo._p1a;
            p2 = l._b ? xo._p2b : xo._p2a;
         }
         _p1 [s]._v [lane] = p1;
         _p2 [s]._v [lane] = p2;
      }
   }
   for (int s = 0; s < Sec1_NBR_ELT; ++s)
   {
      for (int lane = 0; lane < 4; ++lane)
      {
         const int      k = sec1_map [s] [lane];
         _c [s]._v [lane] = (k >= 0) ? _xover [k]._c : 0.f;
      }
   }
}



// One piece of at most one envelope period. Without a second channel, its
// lanes run on silence and are dropped.
void  FilterBankSimd::split_piece (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl)
{
   assert (nbr_spl > 0 && nbr_spl <= _env_piece);

   const __m128   sign = _mm_castsi128_ps (
      _mm_set_epi32 (int (0x80000000u), 0, int (0x80000000u), 0)
   );
   const __m128   scale = _mm_set1_ps (0.125f);

   // Both channels run at the same rate: the first one's coefficients
   // serve both, those of stage 1 repeated in lanes 2 and 3.
   alignas (16) float   p1_s1 [Sec2_S2 * 4];
   alignas (16) float   p2_s1 [Sec2_S2 * 4];
   alignas (16) float   c_s1 [4];
   for (int s = 0; s < Sec2_S2; ++s)
   {
      const __m128   p1 = _mm_load_ps (fb_0._p1 [s]._v);
      const __m128   p2 = _mm_load_ps (fb_0._p2 [s]._v);
      _mm_store_ps (p1_s1 + s * 4, _mm_movelh_ps (p1, p1));
      _mm_store_ps (p2_s1 + s * 4, _mm_movelh_ps (p2, p2));
   }
   {
      const __m128   c = _mm_load_ps (fb_0._c [Sec1_S1]._v);
      _mm_store_ps (c_s1, _mm_movelh_ps (c, c));
   }
   const float *  p1 = fb_0._p1.front ()._v;
   const float *  p2 = fb_0._p2.front ()._v;
   const float *  c  = fb_0._c.front ()._v;

   // History of both channels into the ring
   alignas (16) float   ring_buf [3] [_nbr_nodes_pair * 4];
   Ring           ring { ring_buf [0], ring_buf [1], ring_buf [2] };
   const __m128   zero = _mm_setzero_ps ();
   for (int h = 0; h < 2; ++h)
   {
      float *        frame = (h == 0) ? ring._cur : ring._prv;
      const Frame &  h_0   = fb_0._hist [h];
      for (int n = 0; n < _nbr_nodes_s1; ++n)
      {
         const __m128   v_0 = _mm_load_ps (h_0 [n]._v);
         const __m128   v_1 =
            (fb_1_ptr != nullptr) ? _mm_load_ps (fb_1_ptr->_hist [h] [n]._v) : zero;
         _mm_store_ps (frame + n * 4, _mm_movelh_ps (v_0, v_1));
      }
      for (int n = _nbr_nodes_s1; n < Node_NBR_ELT; ++n)
      {
         _mm_store_ps (frame + pair_node (n, 0) * 4, _mm_load_ps (h_0 [n]._v));
         const __m128   v_1 =
            (fb_1_ptr != nullptr) ? _mm_load_ps (fb_1_ptr->_hist [h] [n]._v) : zero;
         _mm_store_ps (frame + pair_node (n, 1) * 4, v_1);
      }
   }

   __m128         sq_arr [4] =
   {
      _mm_setzero_ps (), _mm_setzero_ps (), _mm_setzero_ps (), _mm_setzero_ps ()
   };
   const float *  src_0 = src_0_ptr + pos;
   const float *  src_1 = (src_1_ptr != nullptr) ? src_1_ptr + pos : nullptr;
   alignas (16) float   frame_buf [_env_piece * _nbr_bands * 2];

   for (int i = 0; i < nbr_spl; ++i)
   {
      ring.rotate ();

      // Each of the three stages doubles the passband level.
      const float    x_1 = (src_1 != nullptr) ? src_1 [i] : 0.f;
      ring.set (Node_U, _mm_mul_ps (_mm_setr_ps (src_0 [i], src_0 [i], x_1, x_1), scale));

      // Stage 1: crossover at 1 kHz, then the compensation chains
      __m128         y = ring.sec2 (Node_U, Node_Y_S1, p1_s1 + Sec2_S1 * 4, p2_s1 + Sec2_S1 * 4);
      __m128         z = ring.sec1 (Node_Y_S1, Node_Z_S1, c_s1);
      ring.set (Node_V1, combine (y, z, sign));
      ring.sec2 (Node_V1   , Node_Y_C1a, p1_s1 + Sec2_C1a * 4, p2_s1 + Sec2_C1a * 4);
      ring.sec2 (Node_Y_C1a, Node_Y_C1b, p1_s1 + Sec2_C1b * 4, p2_s1 + Sec2_C1b * 4);
      const __m128   v1 = ring.sec2 (Node_Y_C1b, Node_Y_C1c, p1_s1 + Sec2_C1c * 4, p2_s1 + Sec2_C1c * 4);

      for (int chn = 0; chn < 2; ++chn)
      {
         // Stage 2: crossovers at 250 Hz (low path) and 4 kHz (high path)
         const __m128   w2 = (chn == 0)
            ? _mm_shuffle_ps (v1, v1, _MM_SHUFFLE (1, 1, 0, 0))
            : _mm_shuffle_ps (v1, v1, _MM_SHUFFLE (3, 3, 2, 2));
         ring.set (pair_node (Node_W2, chn), w2);
         y = ring.sec2 (
            pair_node (Node_W2, chn), pair_node (Node_Y_S2, chn),
            p1 + Sec2_S2 * 4, p2 + Sec2_S2 * 4
         );
         z = ring.sec1 (
            pair_node (Node_Y_S2, chn), pair_node (Node_Z_S2, chn),
            c + Sec1_S2 * 4
         );
         ring.set (pair_node (Node_V2, chn), combine (y, z, sign));
         const __m128   v2 = ring.sec2 (
            pair_node (Node_V2, chn), pair_node (Node_Y_C2, chn),
            p1 + Sec2_C2 * 4, p2 + Sec2_C2 * 4
         );

         // Stage 3: four crossovers, two per vector
         ring.set (pair_node (Node_W3a, chn), _mm_shuffle_ps (v2, v2, _MM_SHUFFLE (1, 1, 0, 0)));
         ring.set (pair_node (Node_W3b, chn), _mm_shuffle_ps (v2, v2, _MM_SHUFFLE (3, 3, 2, 2)));
         const __m128   ya = ring.sec2 (
            pair_node (Node_W3a, chn), pair_node (Node_Y_S3a, chn),
            p1 + Sec2_S3a * 4, p2 + Sec2_S3a * 4
         );
         const __m128   yb = ring.sec2 (
            pair_node (Node_W3b, chn), pair_node (Node_Y_S3b, chn),
            p1 + Sec2_S3b * 4, p2 + Sec2_S3b * 4
         );
         const __m128   za = ring.sec1 (
            pair_node (Node_Y_S3a, chn), pair_node (Node_Z_S3a, chn),
            c + Sec1_S3a * 4
         );
         const __m128   zb = ring.sec1 (
            pair_node (Node_Y_S3b, chn), pair_node (Node_Z_S3b, chn),
            c + Sec1_S3b * 4
         );
         const __m128   bands_lo = combine (ya, za, sign);
         const __m128   bands_hi = combine (yb, zb, sign);

         sq_arr [chn * 2    ] = _mm_add_ps (sq_arr [chn * 2    ], _mm_mul_ps (bands_lo, bands_lo));
         sq_arr [chn * 2 + 1] = _mm_add_ps (sq_arr [chn * 2 + 1], _mm_mul_ps (bands_hi, bands_hi));
         float *        frame = frame_buf + (chn * _env_piece + i) * _nbr_bands;
         _mm_store_ps (frame    , bands_lo);
         _mm_store_ps (frame + 4, bands_hi);
      }
   }

   // Ring back into the history of each channel
   for (int h = 0; h < 2; ++h)
   {
      const float *  frame = (h == 0) ? ring._cur : ring._prv;
      Frame &        h_0   = fb_0._hist [h];
      for (int n = 0; n < _nbr_nodes_s1; ++n)
      {
         const __m128   v = _mm_load_ps (frame + n * 4);
         _mm_store_ps (h_0 [n]._v, v);
         if (fb_1_ptr != nullptr)
         {
            _mm_store_ps (fb_1_ptr->_hist [h] [n]._v, _mm_movehl_ps (v, v));
         }
      }
      for (int n = _nbr_nodes_s1; n < Node_NBR_ELT; ++n)
      {
         _mm_store_ps (h_0 [n]._v, _mm_load_ps (frame + pair_node (n, 0) * 4));
         if (fb_1_ptr != nullptr)
         {
            _mm_store_ps (fb_1_ptr->_hist [h] [n]._v, _mm_load_ps (frame + pair_node (n, 1) * 4));
         }
      }
   }

   alignas (16) float   sum_sq [_nbr_bands * 2];
   for (int k = 0; k < 4; ++k)
   {
      _mm_store_ps (sum_sq + k * 4, sq_arr [k]);
   }
   fb_0.store_bands (frame_buf, pos, nbr_spl);
   fb_0.update_env (sum_sq, nbr_spl);
   if (fb_1_ptr != nullptr)
   {
      fb_1_ptr->store_bands (frame_buf + _env_piece * _nbr_bands, pos, nbr_spl);
      fb_1_ptr->update_env (sum_sq + _nbr_bands, nbr_spl);
   }
}



// Frames (eight bands per sample) to the band buffers
void  FilterBankSimd::store_bands (const float frame_ptr [], int pos, int nbr_spl)
{
   const int      len4 = nbr_spl & ~3;
   for (int i = 0; i < len4; i += 4)
   {
      for (int half = 0; half < 2; ++half)
      {
         __m128         r0 = _mm_load_ps (frame_ptr + (i    ) * 8 + half * 4);
         __m128         r1 = _mm_load_ps (frame_ptr + (i + 1) * 8 + half * 4);
         __m128         r2 = _mm_load_ps (frame_ptr + (i + 2) * 8 + half * 4);
         __m128         r3 = _mm_load_ps (frame_ptr + (i + 3) * 8 + half * 4);
         _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
         _mm_store_ps (use_band_buf (half * 4    ) + pos + i, r0);
         _mm_store_ps (use_band_buf (half * 4 + 1) + pos + i, r1);
         _mm_store_ps (use_band_buf (half * 4 + 2) + pos + i, r2);
         _mm_store_ps (use_band_buf (half * 4 + 3) + pos + i, r3);
      }
   }
   for (int i = len4; i < nbr_spl; ++i)
   {
      for (int b = 0; b < _nbr_bands; ++b)
      {
         use_band_buf (b) [pos + i] = frame_ptr [i * 8 + b];
      }
   }
}



void  FilterBankSimd::update_env (const float sum_sq [_nbr_bands], int nbr_spl)
{
   const float    inv_n = 1.0f / float (nbr_spl);
   for (int b = 0; b < _nbr_bands; ++b)
   {
      Band &         band = _band_arr [b];
      const float    ms   = inv_n * sum_sq [b];
      const float    d    = ms - band._env;
      const float    k    = (d >= 0) ? band._coef_atk : band._coef_rls;
      _env_beg [b] = band._env;
      band._env   += d * (1 - fstb::pow_uint (1 - k, nbr_spl));
      _env_end [b] = band._env;
   }
}



} // namespace vstn
} // namespace pi
} // namespace mfx
