#include "effects/vstn/FilterBankSimd.h"

#include "fstb/fnc.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"
#include "mfx/dsp/iir/BilinDbl.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>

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

typedef dsp::dyn::EnvFollowerARHelper EnvFol;

// Eight lanes: two independent four-lane groups of sections side by side,
// the same operations on every lane. Processors with wide registers hold
// them in one vector (Vec8), others in two (Vec4Pair). Only inlined helpers
// take them, so no wide vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"
typedef float Vec8 __attribute__ ((vector_size (32)));
// __m128 without its aliasing attribute, which a template argument drops
typedef float Vec4 __attribute__ ((vector_size (16)));

class Vec4Pair
{
public:
   Vec4           _lo;
   Vec4           _hi;
};

inline Vec4Pair operator + (const Vec4Pair &a, const Vec4Pair &b)
{
   return Vec4Pair { a._lo + b._lo, a._hi + b._hi };
}

inline Vec4Pair operator - (const Vec4Pair &a, const Vec4Pair &b)
{
   return Vec4Pair { a._lo - b._lo, a._hi - b._hi };
}

inline Vec4Pair operator * (const Vec4Pair &a, const Vec4Pair &b)
{
   return Vec4Pair { a._lo * b._lo, a._hi * b._hi };
}

template <class V8>
inline V8      join (__m128 lo, __m128 hi);

template <>
inline Vec8    join <Vec8> (__m128 lo, __m128 hi)
{
   return __builtin_shufflevector (lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}

template <>
inline Vec4Pair   join <Vec4Pair> (__m128 lo, __m128 hi)
{
   return Vec4Pair { lo, hi };
}

inline __m128  half_lo (const Vec8 &v)
{
   return __builtin_shufflevector (v, v, 0, 1, 2, 3);
}

inline __m128  half_hi (const Vec8 &v)
{
   return __builtin_shufflevector (v, v, 4, 5, 6, 7);
}

inline __m128  half_lo (const Vec4Pair &v)
{
   return v._lo;
}

inline __m128  half_hi (const Vec4Pair &v)
{
   return v._hi;
}

// A signal of the tree with its last two values, kept in registers while a
// stage runs over the piece
template <class V>
class Node
{
public:
   V              _h1;
   V              _h2;

   inline void    push (const V &x)
   {
      _h2 = _h1;
      _h1 = x;
   }
};

// Second-order all-pass section from node xn (current value x) to node yn.
// Keeps the order of operations of y = p2 * (x - y2) + p1 * (x1 - y1) + x2.
template <class V>
inline V       sec2 (const V &x, const Node <V> &xn, const Node <V> &yn, const V &p1, const V &p2)
{
   const V        t2 = p2 * (x - yn._h2);
   const V        t1 = p1 * (xn._h1 - yn._h1);
   return (t2 + t1) + xn._h2;
}

// First-order all-pass section: z = c * (y - z1) + y1
template <class V>
inline V       sec1 (const V &y, const Node <V> &yn, const V &z1, const V &c)
{
   return c * (y - z1) + yn._h1;
}

// A second-order section on the lanes, its output node and coefficients.
// The caller pushes the new output once every section that reads the
// node's history has run.
template <class V>
class Sec2Vec
{
public:
   Node <V>       _y;
   V              _p1;
   V              _p2;

   inline V       calc (const V &x, const Node <V> &xn) const
   {
      return sec2 (x, xn, _y, _p1, _p2);
   }
};

// Crossovers side by side on the lanes of one input node: low output
// S_b + A1 (S_a), high output S_b - A1 (S_a).
template <class V>
class XoverVec
{
public:
   Sec2Vec <V>    _b;
   Sec2Vec <V>    _a;
   V              _z1;
   V              _c;

   inline void    process (const V &x, const Node <V> &xn, V &lo, V &hi)
   {
      const V        yb = _b.calc (x, xn);
      const V        ya = _a.calc (x, xn);
      const V        z  = sec1 (ya, _a._y, _z1, _c);
      _b._y.push (yb);
      _a._y.push (ya);
      _z1 = z;
      lo  = yb + z;
      hi  = yb - z;
   }
};

// Lanes 0 and 1 to two consecutive floats (one 64-bit store)
inline void    store_2 (float *dst_ptr, __m128 x)
{
   float          lane [4];
   _mm_storeu_ps (lane, x);
   std::memcpy (dst_ptr, lane, 2 * sizeof (*dst_ptr));
}

// Expander law on four lanes: gain 0 at or below the threshold, 1 from
// R times above it.
inline __m128  expander_law (__m128 env, __m128 thr, float ratio)
{
   const __m128   one  = _mm_set1_ps (1);
   const __m128   zero = _mm_setzero_ps ();
   const __m128   rms  = _mm_and_ps (
      _mm_cmpge_ps (env, _mm_set1_ps (1.1754944e-38f)), _mm_sqrt_ps (env)
   );
   const __m128   m    = _mm_max_ps (thr, rms);
   __m128         t    = _mm_div_ps (
      _mm_sub_ps (_mm_div_ps (_mm_mul_ps (_mm_set1_ps (ratio), thr), m), one),
      _mm_set1_ps (ratio - 1)
   );
   // Also 0 when undefined (threshold and level both 0)
   t = _mm_and_ps (t, _mm_cmpge_ps (t, zero));
   const __m128   u    = _mm_sub_ps (one, t);
   const __m128   u2   = _mm_mul_ps (u, u);
   return _mm_mul_ps (u2, u2);
}

} // namespace



FilterBankSimd::FilterBankSimd ()
{
   _fade_band.fill (1.f);
   for (int b = 0; b < _nbr_bands; ++b)
   {
      const Band &   band = _band_arr [b];
      _coef_atk [b] = EnvFol::compute_coef (band._time_atk, 44100.f);
      _coef_rls [b] = EnvFol::compute_coef (band._time_rls, 44100.f);
   }
   set_tree_coefs ();
}



void  FilterBankSimd::reset (float sample_freq, int max_block_len)
{
   assert (sample_freq > 0);
   assert (max_block_len > 0);

   _sample_freq   = sample_freq;
   _inv_fs        = 1.0f / sample_freq;
   _max_block_len = max_block_len;

   const int      buf_len = fstb::round_up_4 (max_block_len);
   for (int b = 0; b < _nbr_bands; ++b)
   {
      Band &         band = _band_arr [b];
      band._buf.resize (size_t (buf_len));

      // 8 / pi periods of the band's lower edge, within set limits
      const float    f_lo  = (b == 0) ? 30.f : 125.f * float (1 << b) * 0.5f;
      const float    t     = 2.546479f / f_lo;
      band._time_atk    = std::max (0.005f, t);
      band._time_rls    = std::max (0.05f,  t);
      _coef_atk [b] = EnvFol::compute_coef (band._time_atk, sample_freq);
      _coef_rls [b] = EnvFol::compute_coef (band._time_rls, sample_freq);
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
   _hist.fill (0);
   _env.fill (0);
   _env_beg.fill (0);
}



void  FilterBankSimd::restart ()
{
   clear_buffers ();
   _fade_band.fill (1.f);
   _fade_removed = 1;
   _fade_amount  = 1;
}



void  FilterBankSimd::set_threshold (int band, float thr)
{
   assert (band >= 0 && band < _nbr_bands);

   _thr [band] = thr;
}



float FilterBankSimd::get_threshold (int band) const
{
   assert (band >= 0 && band < _nbr_bands);

   return _thr [band];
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



float FilterBankSimd::compute_gain (float env, int band) const
{
   assert (band >= 0 && band < _nbr_bands);

   return _mm_cvtss_f32 (expander_law (
      _mm_set_ss (env), _mm_set_ss (get_threshold (band)), _ratio
   ));
}



void  FilterBankSimd::compute_gain_arr (float gain_ptr [_nbr_bands], const float env_ptr [_nbr_bands]) const
{
   assert (gain_ptr != nullptr);
   assert (env_ptr != nullptr);

   for (int k = 0; k < _nbr_bands; k += 4)
   {
      _mm_storeu_ps (gain_ptr + k, expander_law (
         _mm_loadu_ps (env_ptr + k), _mm_load_ps (_thr.data () + k), _ratio
      ));
   }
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
   const double   d_a = _damp_a;
   const double   d_b = double (_damp_a) + double (_damp_b);
   for (int k = 0; k < _nbr_xover; ++k)
   {
      const double   f  = 125.0 * double (1 << k);
      const double   g  = dsp::iir::BilinDbl::prewarp (f, _sample_freq);
      const double   g2 = g * g;

      XoverCoef &    xo = _xover [k];
      const double   a0b = g2 + d_b * g + 1;
      xo._p1b = float (2 * (1 - g2) / a0b);
      xo._p2b = float ((g2 - d_b * g + 1) / a0b);
      const double   a0a = g2 + d_a * g + 1;
      xo._p1a = float (2 * (1 - g2) / a0a);
      xo._p2a = float ((g2 - d_a * g + 1) / a0a);
      xo._c   = float ((1 - g) / (1 + g));
   }

   set_tree_coefs ();
}



// Lane layout, the same for both lane pairs (channel 0 in lanes 0 and 1,
// channel 1 in lanes 2 and 3):
// - stage 1 runs S_b and S_a of the 1 kHz crossover on the input; its
//   outputs are the low path L and the high path H;
// - from there on a lane pair holds two paths of the tree side by side:
//   L, H through the compensation and stage 2; LL, HL and LH, HH through
//   the compensation after stage 2 and into stage 3, which gives bands
//   0, 4 and 1, 5 from the first, 2, 6 and 3, 7 from the second.
void  FilterBankSimd::set_tree_coefs ()
{
   // Crossover index of each lane of a pair and whether the lane runs the
   // S_b (true) or the S_a (false) section
   struct Lane
   {
      int            _k;
      bool           _b;
   };
   typedef std::array <Lane, 2> LaneMap;
   static const std::array <LaneMap, Sec2_NBR_ELT> sec2_map =
   {{
      {{ { _k_1000, true  }, { _k_1000, false } }},   // Sec2_S1
      {{ { _k_2000, true  }, { _k_125 , true  } }},   // Sec2_C1a
      {{ { _k_8000, true  }, { _k_500 , true  } }},   // Sec2_C1b
      {{ { _k_4000, true  }, { _k_250 , true  } }},   // Sec2_C1c
      {{ { _k_250 , true  }, { _k_4000, true  } }},   // Sec2_B2
      {{ { _k_250 , false }, { _k_4000, false } }},   // Sec2_A2
      {{ { _k_500 , true  }, { _k_8000, true  } }},   // Sec2_C2lo
      {{ { _k_125 , true  }, { _k_2000, true  } }},   // Sec2_C2hi
      {{ { _k_125 , true  }, { _k_2000, true  } }},   // Sec2_B3lo
      {{ { _k_125 , false }, { _k_2000, false } }},   // Sec2_A3lo
      {{ { _k_500 , true  }, { _k_8000, true  } }},   // Sec2_B3hi
      {{ { _k_500 , false }, { _k_8000, false } }}    // Sec2_A3hi
   }};
   // First-order sections follow the S_a sections; -1: no section.
   static const std::array <std::array <int, 2>, Sec1_NBR_ELT> sec1_map =
   {{
      {{ -1     , _k_1000 }},
      {{ _k_250 , _k_4000 }},
      {{ _k_125 , _k_2000 }},
      {{ _k_500 , _k_8000 }}
   }};

   for (int s = 0; s < Sec2_NBR_ELT; ++s)
   {
      for (int lane = 0; lane < 4; ++lane)
      {
         const Lane &      l  = sec2_map [s] [lane & 1];
         const XoverCoef & xo = _xover [l._k];
         _p1 [s]._v [lane] = l._b ? xo._p1b : xo._p1a;
         _p2 [s]._v [lane] = l._b ? xo._p2b : xo._p2a;
      }
   }
   for (int s = 0; s < Sec1_NBR_ELT; ++s)
   {
      for (int lane = 0; lane < 4; ++lane)
      {
         const int      k = sec1_map [s] [lane & 1];
         _c [s]._v [lane] = (k >= 0) ? _xover [k]._c : 0.f;
      }
   }
}



namespace
{

FilterBankSimd::Isa  detect_isa ()
{
   __builtin_cpu_init ();
   if (__builtin_cpu_supports ("x86-64-v4") != 0)
   {
      return FilterBankSimd::Isa_V4;
   }
   if (__builtin_cpu_supports ("x86-64-v3") != 0)
   {
      return FilterBankSimd::Isa_V3;
   }
   return FilterBankSimd::Isa_SSE2;
}

const FilterBankSimd::Isa  _best_isa = detect_isa ();
std::atomic <int>          _isa_limit { FilterBankSimd::Isa_V4 };

} // namespace



FilterBankSimd::Isa  FilterBankSimd::get_isa ()
{
   return Isa (std::min (int (_best_isa), _isa_limit.load (std::memory_order_relaxed)));
}



void  FilterBankSimd::limit_isa (Isa isa)
{
   _isa_limit.store (isa, std::memory_order_relaxed);
}



void  FilterBankSimd::split_piece (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl)
{
   switch (get_isa ())
   {
   case Isa_V4:
      split_piece_v4 (fb_0, fb_1_ptr, src_0_ptr, src_1_ptr, pos, nbr_spl);
      break;
   case Isa_V3:
      split_piece_v3 (fb_0, fb_1_ptr, src_0_ptr, src_1_ptr, pos, nbr_spl);
      break;
   default:
      split_piece_tpl <Vec4Pair> (fb_0, fb_1_ptr, src_0_ptr, src_1_ptr, pos, nbr_spl);
      break;
   }
}



// The same operations as the plain build, eight-lane groups in one register
__attribute__ ((target ("arch=x86-64-v3")))
void  FilterBankSimd::split_piece_v3 (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl)
{
   split_piece_tpl <Vec8> (fb_0, fb_1_ptr, src_0_ptr, src_1_ptr, pos, nbr_spl);
}



__attribute__ ((target ("arch=x86-64-v4")))
void  FilterBankSimd::split_piece_v4 (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl)
{
   split_piece_tpl <Vec8> (fb_0, fb_1_ptr, src_0_ptr, src_1_ptr, pos, nbr_spl);
}



// One piece of at most one envelope period, both channels side by side.
// The stages keep their history in registers over the piece. Without a
// second channel its lanes run on silence from a silent history and are
// dropped.
template <class V8>
void  FilterBankSimd::split_piece_tpl (FilterBankSimd &fb_0, FilterBankSimd *fb_1_ptr, const float src_0_ptr [], const float src_1_ptr [], int pos, int nbr_spl)
{
   assert (nbr_spl > 0 && nbr_spl <= _env_piece);

   typedef Node <Vec4>   Node4;
   typedef Node <V8>     Node8;

   // Channel 1 of a mono piece goes nowhere.
   alignas (16) float   hist_drop [Hist_NBR_ELT * 2];
   alignas (16) float   src_drop [_env_piece];
   alignas (16) float   buf_drop [_env_piece];
   float *        h_0   = fb_0._hist.data ();
   float *        h_1   = hist_drop;
   const float *  src_0 = src_0_ptr + pos;
   const float *  src_1 = src_drop;
   if (fb_1_ptr != nullptr)
   {
      h_1   = fb_1_ptr->_hist.data ();
      src_1 = src_1_ptr + pos;
   }
   else
   {
      std::fill (hist_drop, hist_drop + Hist_NBR_ELT * 2, 0.f);
      std::fill (src_drop, src_drop + nbr_spl, 0.f);
   }

   // The two floats of a signal of each channel, moved as one 64-bit word
   auto           load = [h_0, h_1] (int h)
   {
      double         w_0;
      double         w_1;
      std::memcpy (&w_0, h_0 + h * 2, sizeof (w_0));
      std::memcpy (&w_1, h_1 + h * 2, sizeof (w_1));
      return _mm_castpd_ps (_mm_setr_pd (w_0, w_1));
   };
   auto           load_node = [&load] (int h)
   {
      return Node4 { load (h), load (h + 1) };
   };
   auto           load_node_8 = [&load] (int h_lo, int h_hi)
   {
      return Node8 {
         join <V8> (load (h_lo    ), load (h_hi    )),
         join <V8> (load (h_lo + 1), load (h_hi + 1))
      };
   };
   auto           store = [h_0, h_1] (int h, __m128 v)
   {
      const __m128d  w   = _mm_castps_pd (v);
      const double   w_0 = _mm_cvtsd_f64 (w);
      const double   w_1 = _mm_cvtsd_f64 (_mm_unpackhi_pd (w, w));
      std::memcpy (h_0 + h * 2, &w_0, sizeof (w_0));
      std::memcpy (h_1 + h * 2, &w_1, sizeof (w_1));
   };
   auto           store_node = [&store] (int h, const Node4 &n)
   {
      store (h    , n._h1);
      store (h + 1, n._h2);
   };
   auto           store_node_8 = [&store] (int h_lo, int h_hi, const Node8 &n)
   {
      store (h_lo    , half_lo (n._h1));
      store (h_lo + 1, half_lo (n._h2));
      store (h_hi    , half_hi (n._h1));
      store (h_hi + 1, half_hi (n._h2));
   };

   // Both channels run at the same rate: the first one's coefficients
   // serve both.
   auto           coef = [] (const Float4 &c)
   {
      return _mm_load_ps (c._v);
   };
   auto           coef_8 = [&coef] (const Float4 &c_lo, const Float4 &c_hi)
   {
      return join <V8> (coef (c_lo), coef (c_hi));
   };
   auto           load_sec2 = [&fb_0, &load_node, &coef] (int h, int s)
   {
      return Sec2Vec <Vec4> {
         load_node (h), coef (fb_0._p1 [s]), coef (fb_0._p2 [s])
      };
   };
   auto           load_sec2_8 = [&fb_0, &load_node_8, &coef_8] (int h_lo, int h_hi, int s_lo, int s_hi)
   {
      return Sec2Vec <V8> {
         load_node_8 (h_lo, h_hi),
         coef_8 (fb_0._p1 [s_lo], fb_0._p1 [s_hi]),
         coef_8 (fb_0._p2 [s_lo], fb_0._p2 [s_hi])
      };
   };

   // Stage outputs over the piece, one vector per sample
   alignas (16) float   buf_v1 [_env_piece * 4];
   alignas (32) V8      buf_lh [_env_piece];

   // Stage 1: crossover at 1 kHz, S_b and S_a in one vector, then the
   // compensation of both paths
   Node4          n_u  = load_node (Hist_U1);
   Sec2Vec <Vec4>  s1 = load_sec2 (Hist_Y1_1, Sec2_S1);
   __m128         z1   = load (Hist_Z1_1);
   const __m128   c_s1 = coef (fb_0._c [Sec1_S1]);
   Node4          n_v1 = load_node (Hist_V1_1);
   Sec2Vec <Vec4>  ca = load_sec2 (Hist_CA_1, Sec2_C1a);
   Sec2Vec <Vec4>  cb = load_sec2 (Hist_CB_1, Sec2_C1b);
   Sec2Vec <Vec4>  cc = load_sec2 (Hist_CC_1, Sec2_C1c);
   const __m128   sign = _mm_castsi128_ps (
      _mm_setr_epi32 (0, int (0x80000000u), 0, int (0x80000000u))
   );
   const __m128   scale = _mm_set1_ps (0.125f);
   auto           stage_1 = [&] (int i)
   {
      // Each of the three stages doubles the passband level.
      const __m128   u   = _mm_mul_ps (
         _mm_setr_ps (src_0 [i], src_0 [i], src_1 [i], src_1 [i]), scale
      );
      const __m128   y   = s1.calc (u, n_u);
      const __m128   z   = sec1 (y, s1._y, z1, c_s1);
      n_u.push (u);
      s1._y.push (y);
      z1 = z;
      // Low and high output: S_b plus or minus A1 (S_a)
      const __m128   b   = _mm_shuffle_ps (y, y, _MM_SHUFFLE (2, 2, 0, 0));
      const __m128   a   = _mm_shuffle_ps (z, z, _MM_SHUFFLE (3, 3, 1, 1));
      const __m128   v   = _mm_add_ps (b, _mm_xor_ps (a, sign));
      const __m128   ya  = ca.calc (v , n_v1);
      const __m128   yb  = cb.calc (ya, ca._y);
      const __m128   yc  = cc.calc (yb, cb._y);
      n_v1.push (v);
      ca._y.push (ya);
      cb._y.push (yb);
      cc._y.push (yc);
      _mm_store_ps (buf_v1 + i * 4, yc);
   };

   // Stage 2: crossovers at 250 Hz (low path) and 4 kHz (high path), then
   // the compensation of the four paths, low outputs in the first half,
   // high outputs in the second
   Node4          n_w  = load_node (Hist_CC_1);
   XoverVec <Vec4> x2 {
      load_sec2 (Hist_B2_1, Sec2_B2), load_sec2 (Hist_A2_1, Sec2_A2),
      load (Hist_Z2_1), coef (fb_0._c [Sec1_S2])
   };
   Node8          n_lh2 = load_node_8 (Hist_LO2_1, Hist_HI2_1);
   Sec2Vec <V8>   clh   =
      load_sec2_8 (Hist_CLO_1, Hist_CHI_1, Sec2_C2lo, Sec2_C2hi);
   auto           stage_2 = [&] (int i)
   {
      const __m128   w = _mm_load_ps (buf_v1 + i * 4);
      __m128         lo;
      __m128         hi;
      x2.process (w, n_w, lo, hi);
      const V8       lh = join <V8> (lo, hi);
      const V8       y  = clh.calc (lh, n_lh2);
      n_w.push (w);
      n_lh2.push (lh);
      clh._y.push (y);
      buf_lh [i] = y;
   };

   // Stage 3: four crossovers, 125 Hz and 2 kHz on the first path pair (first
   // half), 500 Hz and 8 kHz on the second. Squares summed for the envelopes.
   Node8          n_in = load_node_8 (Hist_CLO_1, Hist_CHI_1);
   XoverVec <V8>  x3 {
      load_sec2_8 (Hist_B3lo_1, Hist_B3hi_1, Sec2_B3lo, Sec2_B3hi),
      load_sec2_8 (Hist_A3lo_1, Hist_A3hi_1, Sec2_A3lo, Sec2_A3hi),
      join <V8> (load (Hist_Z3lo_1), load (Hist_Z3hi_1)),
      coef_8 (fb_0._c [Sec1_S3lo], fb_0._c [Sec1_S3hi])
   };
   V8             sq_lo = {};
   V8             sq_hi = {};
   // Gives the bands of one sample, by vector [k, k + 4, k', k + 4'] for
   // k = 0 to 3 (the primes are channel 1).
   auto           stage_3 = [&] (int i, __m128 band_arr [4])
   {
      const V8       x = buf_lh [i];
      V8             lo;
      V8             hi;
      x3.process (x, n_in, lo, hi);
      n_in.push (x);
      sq_lo = sq_lo + lo * lo;
      sq_hi = sq_hi + hi * hi;
      band_arr [0] = half_lo (lo);
      band_arr [1] = half_lo (hi);
      band_arr [2] = half_hi (lo);
      band_arr [3] = half_hi (hi);
   };

   // Two samples at a time: interleaved, lanes 0 and 1 are two samples of
   // band k, lanes 2 and 3 two of band k + 4.
   std::array <float *, _nbr_bands * 2> dst_arr;
   for (int b = 0; b < _nbr_bands; ++b)
   {
      dst_arr [b] = fb_0.use_band_buf (b) + pos;
      dst_arr [_nbr_bands + b] =
         (fb_1_ptr != nullptr) ? fb_1_ptr->use_band_buf (b) + pos : buf_drop;
   }
   auto           store_pair = [&dst_arr] (int i, const __m128 band_0 [4], const __m128 band_1 [4])
   {
      for (int k = 0; k < 4; ++k)
      {
         const __m128   c0 = _mm_unpacklo_ps (band_0 [k], band_1 [k]);
         const __m128   c1 = _mm_unpackhi_ps (band_0 [k], band_1 [k]);
         store_2 (dst_arr [k                 ] + i, c0);
         store_2 (dst_arr [k + 4             ] + i, _mm_movehl_ps (c0, c0));
         store_2 (dst_arr [k + _nbr_bands    ] + i, c1);
         store_2 (dst_arr [k + _nbr_bands + 4] + i, _mm_movehl_ps (c1, c1));
      }
   };
   // Stage 1 runs two samples ahead of stage 3 and stage 2 one, in the
   // same loop, so that the recursions of the three stages overlap.
   stage_1 (0);
   if (nbr_spl > 1)
   {
      stage_1 (1);
   }
   stage_2 (0);
   int            i = 0;
   for ( ; i + 2 < nbr_spl; i += 2)
   {
      __m128         band_0 [4];
      __m128         band_1 [4];
      stage_1 (i + 2);
      stage_2 (i + 1);
      stage_3 (i, band_0);
      if (i + 3 < nbr_spl)
      {
         stage_1 (i + 3);
      }
      stage_2 (i + 2);
      stage_3 (i + 1, band_1);
      store_pair (i, band_0, band_1);
   }
   if (i + 1 < nbr_spl)
   {
      __m128         band_0 [4];
      __m128         band_1 [4];
      stage_2 (i + 1);
      stage_3 (i, band_0);
      stage_3 (i + 1, band_1);
      store_pair (i, band_0, band_1);
      i += 2;
   }
   if (i < nbr_spl)
   {
      __m128         band_0 [4];
      stage_3 (i, band_0);
      for (int k = 0; k < 4; ++k)
      {
         alignas (16) float   lane [4];
         _mm_store_ps (lane, band_0 [k]);
         dst_arr [k                 ] [i] = lane [0];
         dst_arr [k + 4             ] [i] = lane [1];
         dst_arr [k + _nbr_bands    ] [i] = lane [2];
         dst_arr [k + _nbr_bands + 4] [i] = lane [3];
      }
   }

   // History back into each channel
   store_node   (Hist_U1    , n_u);
   store_node   (Hist_Y1_1  , s1._y);
   store        (Hist_Z1_1  , z1);
   store_node   (Hist_V1_1  , n_v1);
   store_node   (Hist_CA_1  , ca._y);
   store_node   (Hist_CB_1  , cb._y);
   store_node   (Hist_CC_1  , cc._y);
   store_node   (Hist_B2_1  , x2._b._y);
   store_node   (Hist_A2_1  , x2._a._y);
   store        (Hist_Z2_1  , x2._z1);
   store_node_8 (Hist_LO2_1 , Hist_HI2_1 , n_lh2);
   store_node_8 (Hist_CLO_1 , Hist_CHI_1 , clh._y);
   store_node_8 (Hist_B3lo_1, Hist_B3hi_1, x3._b._y);
   store_node_8 (Hist_A3lo_1, Hist_A3hi_1, x3._a._y);
   store        (Hist_Z3lo_1, half_lo (x3._z1));
   store        (Hist_Z3hi_1, half_hi (x3._z1));

   // Sums of squares by channel, bands 0 to 3 and 4 to 7
   const __m128   sq_0 = half_lo (sq_lo);
   const __m128   sq_1 = half_lo (sq_hi);
   const __m128   sq_2 = half_hi (sq_lo);
   const __m128   sq_3 = half_hi (sq_hi);
   const __m128   t0 = _mm_unpacklo_ps (sq_0, sq_1);
   const __m128   t1 = _mm_unpacklo_ps (sq_2, sq_3);
   fb_0.update_env (_mm_movelh_ps (t0, t1), _mm_movehl_ps (t1, t0), nbr_spl);
   if (fb_1_ptr != nullptr)
   {
      const __m128   t2 = _mm_unpackhi_ps (sq_0, sq_1);
      const __m128   t3 = _mm_unpackhi_ps (sq_2, sq_3);
      fb_1_ptr->update_env (_mm_movelh_ps (t2, t3), _mm_movehl_ps (t3, t2), nbr_spl);
   }
}



// Mean square of the piece, then one step of the attack or release
// one-pole over its length: env += d * (1 - (1 - k)^n).
void  FilterBankSimd::update_env (__m128 sum_sq_lo, __m128 sum_sq_hi, int nbr_spl)
{
   const __m128   inv_n = _mm_set1_ps (1.0f / float (nbr_spl));
   const __m128   one   = _mm_set1_ps (1);
   const __m128   zero  = _mm_setzero_ps ();
   const __m128   sum_arr [2] = { sum_sq_lo, sum_sq_hi };
   for (int k = 0; k < _nbr_bands / 4; ++k)
   {
      const int      b    = k * 4;
      const __m128   env  = _mm_load_ps (_env.data () + b);
      const __m128   ms   = _mm_mul_ps (inv_n, sum_arr [k]);
      _mm_store_ps (_piece_power.data () + b, ms);
      const __m128   d    = _mm_sub_ps (ms, env);
      const __m128   atk  = _mm_cmpge_ps (d, zero);
      const __m128   coef = _mm_or_ps (
         _mm_and_ps (atk, _mm_load_ps (_coef_atk.data () + b)),
         _mm_andnot_ps (atk, _mm_load_ps (_coef_rls.data () + b))
      );
      // (1 - coef)^n by squaring, from the lowest bit of n
      __m128         q    = _mm_sub_ps (one, coef);
      __m128         r    = one;
      for (int e = nbr_spl; e > 0; e >>= 1)
      {
         if ((e & 1) != 0)
         {
            r = _mm_mul_ps (r, q);
         }
         q = _mm_mul_ps (q, q);
      }
      _mm_store_ps (_env_beg.data () + b, env);
      _mm_store_ps (_env.data () + b, _mm_add_ps (env, _mm_mul_ps (d, _mm_sub_ps (one, r))));
   }
}



} // namespace vstn
} // namespace pi
} // namespace mfx
