/*
 * Waveshaping with one curve or follower picked per block by a type number. Memoryless curves run
 * through templates that apply one function to each sample, or come from the shared bag of curves.
 * The stateful types carry a mean square, a ball position and speed or a helper object's state
 * from block to block, so their output depends on what came before. Rate-dependent constants come
 * from set_sample_freq(), which has to run before these types are processed. In-place work is
 * possible because each input sample is read before its place is overwritten.
 */
#include "effects/dist3/Shaper.h"

#include "fstb/ToolsSimd.h"
#include "fstb/Vf32.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace dist3
{

namespace
{

typedef cdsp::ShaperBag Bag;

uint32_t bits_of (float x)
{
   uint32_t       b;
   std::memcpy (&b, &x, sizeof (b));
   return b;
}

float float_of (uint32_t b)
{
   float          x;
   std::memcpy (&x, &b, sizeof (x));
   return x;
}

constexpr uint32_t   _sign_mask = 0x80000000u;
constexpr uint32_t   _expo_mask = 0x7F800000u;
constexpr uint32_t   _mant_mask = 0x007FFFFFu;
// Exponent fields at or below this (zeros, denormals, magnitudes below
// 2^-125) give +0 in the exponent-halving types.
constexpr uint32_t   _expo_low  = 0x00800000u;

// Both halves reach zero slope at the clamp: w + w^2 / 2 ends at -0.5 for w = -1, and w - w^9 / 9
// ends at about 0.889 for w = 1. Taking the 0.2 bias away again brings a zero input back to almost
// exactly zero and leaves an output range of about -0.7 to 0.689.
float asym_1 (float x)
{
   const float    w = std::max (-1.f, std::min (x + 0.2f, 1.f));
   const float    w2 = w * w;
   const float    w8 = (w2 * w2) * (w2 * w2);
   const float    y = (w < 0) ? w + w2 * 0.5f : w - w8 * w * 0.11111111f;
   return y - 0.2f;
}

float hardclip (float x)
{
   return std::max (-1.f, std::min (x, 1.f));
}

// Nine levels, to nearest with ties to even: adding and taking away 1.5 *
// 2^23 leaves the nearest integer in the default rounding mode.
float bitcrush (float x)
{
   // Floats of this size are spaced by 1, so the sum itself does the rounding. For x = 0.3, v =
   // 1.2 becomes 1 and the result is 0.25. The parentheses matter: a build that reorders float
   // arithmetic could cancel the two operations.
   constexpr float   rnd = 12582912.f;
   const float    v = 4 * hardclip (x);
   return ((v + rnd) - rnd) * 0.25f;
}

float sq_root (float x)
{
   const uint32_t b = bits_of (x);
   // Halving the bits halves the exponent, and the constant restores half of the exponent bias. 4
   // gives exactly 2, while 2 gives 1.5 instead of 1.414, because the odd exponent bit moves into
   // the mantissa and makes the root piecewise linear.
   const uint32_t r = (b & _sign_mask) | (((b & ~_sign_mask) >> 1) + 0x1FC00000u);
   return float_of (((b & _expo_mask) > _expo_low) ? r : 0u);
}

// Sign and mantissa kept, exponent field e becomes 63 + floor (e / 2)
uint32_t belt_bits (uint32_t b)
{
   const uint32_t e = b & _expo_mask;
   // The mask drops the exponent bit that the shift pushes into the mantissa. The curve is
   // therefore a sawtooth over two octaves: 2 gives 1, 3 gives 1.5, values just under 4 give
   // almost 2, and 4 falls back to 1.
   const uint32_t r = b - e + 0x1F800000u + ((e >> 1) & 0x3F800000u);
   return (e > _expo_low) ? r : 0u;
}

float belt (float x)
{
   return float_of (belt_bits (bits_of (x)));
}

// "Belt" with the sign flipped for odd exponent fields
float bad_mood (float x)
{
   const uint32_t b = bits_of (x);
   const uint32_t r = belt_bits (b) ^ ((b & 0x00800000u) << 8);
   // The range test is repeated because the sign flip could turn the +0 from belt_bits() into -0
   // when the exponent field is 1. Otherwise 1 gives -0.5 and 2 gives +1.
   return float_of (((b & _expo_mask) > _expo_low) ? r : 0u);
}

float light_1 (float x)
{
   const uint32_t b = bits_of (x);
   // The fraction above the power of two is squared: 1.5 has q = 16384, whose square shifted by 7
   // is a quarter of the mantissa range, giving 1.25. With 15 bits in q the square fits in 32 bits
   // and the shifted result cannot spill into the exponent.
   const uint32_t q = (b >> 8) & 0x7FFFu;
   return float_of ((b & ~_mant_mask) | ((q * q) >> 7));
}

float light_2 (float x)
{
   const uint32_t b = bits_of (x);
   const uint32_t f = b & _mant_mask;
   const uint32_t q = f >> 8;
   const uint32_t r = q - ((q * q) >> 15);
   const uint32_t s = (r * r) >> 12;
   // With p the mantissa fraction, this is p - 6.72 * (p * (1 - p))^2, so 1.5 becomes about 1.08.
   // The subtraction must not borrow from the exponent. The tightest point is near p = 1/3, where
   // only about 0.0015 remains, so a noticeably larger factor than 215 would break it.
   return float_of ((b & ~_mant_mask) | (f - 215 * s));
}

// Magnitudes drop to the power of two at or below them: 3.9 gives 2 and -3 gives -2.
float light_3 (float x)
{
   return float_of (bits_of (x) & ~_mant_mask);
}

template <float (*OP) (float)>
void  run (float dst [], const float src [], int nbr_spl)
{
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      dst [pos] = OP (src [pos]);
   }
}

// x / (1 + |x|) with the reciprocal estimate
fstb::Vf32 prog_3 (fstb::Vf32 x)
{
   const fstb::Vf32  a = fstb::select (x < 0, -x, x);
   return x * fstb::ToolsSimd::rcp_approx (a + 1.f);
}

float prog_3 (float x)
{
   return x * fstb::ToolsSimd::rcp_approx (std::fabs (x) + 1.f);
}

// Identity up to +/-0.5, then sign (x) * (1 - 0.25 / |x|)
fstb::Vf32 sudden (fstb::Vf32 x)
{
   const fstb::Vf32  a = fstb::select (x < 0, -x, x);
   const fstb::Vf32  h = { 0.5f, 0.5f, 0.5f, 0.5f };
   // The floor of 0.5 makes s equal to 1 for small inputs, which leaves them unchanged, and keeps
   // zero out of the reciprocal. For x = 1, s = 0.5 and the result is 0.75.
   const fstb::Vf32  s = 0.5f * fstb::ToolsSimd::rcp_approx (fstb::select (a < h, h, a));
   return x * s * (2.f - s);
}

float sudden (float x)
{
   const float    s = 0.5f * fstb::ToolsSimd::rcp_approx (std::max (std::fabs (x), 0.5f));
   return x * s * (2.f - s);
}

// Four lanes per step, the rest one by one
template <fstb::Vf32 (*OPV) (fstb::Vf32), float (*OPS) (float)>
void  run_4 (float dst [], const float src [], int nbr_spl)
{
   // OPV and OPS have to compute the same curve, or the last one to three samples would be shaped
   // differently from the others.
   const int      len_4 = nbr_spl & ~3;
   for (int pos = 0; pos < len_4; pos += 4)
   {
      fstb::Vf32     x;
      std::memcpy (&x, src + pos, sizeof (x));
      const fstb::Vf32  y = OPV (x);
      std::memcpy (dst + pos, &y, sizeof (y));
   }
   run <OPS> (dst + len_4, src + len_4, nbr_spl - len_4);
}

} // namespace



Shaper::Shaper ()
:  _buf (_porridge_chunk)
{
   // Builds the tables here, never on the audio thread.
   cdsp::ShaperBag::use ();
}



void  Shaper::set_sample_freq (float sample_freq)
{
   assert (sample_freq > 0);

   _inv_fs      = 1 / sample_freq;
   _ms_coef     = dsp::dyn::EnvFollowerARHelper::compute_coef (_ms_time, sample_freq);
   _attract.set_sample_freq (sample_freq);
   _rand_walk.set_sample_freq (sample_freq);
   // Per-second values become per-sample ones, hence the squared period for an acceleration. At
   // 192 kHz the ball gains about 0.000068 of downward speed per sample and its rise is capped
   // near 0.0104.
   _gravity     = 2500000 * _inv_fs * _inv_fs;
   _rise_max    = 2000 * _inv_fs;
}



void  Shaper::set_type (int type)
{
   _type = type;
}



void  Shaper::clear_buffers ()
{
   _ms = 0;
   _attract.clear_buffers ();
   _rand_walk.clear_buffers ();
   _ball_pos   = 0;
   _ball_speed = 0;
   _x_prev     = 0;
}



void  Shaper::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   switch (_type)
   {
   case Type_ARCSINH:   Bag::process_block (Bag::Member_ASINH_QUARTER, dst, src, nbr_spl); break;
   case Type_ASYM_1:    run <asym_1> (dst, src, nbr_spl);                        break;
   case Type_PROG_1:    Bag::process_block (Bag::Member_PROG_CLIP_1, dst, src, nbr_spl);   break;
   case Type_PROG_2:    Bag::process_block (Bag::Member_PROG_CLIP_2, dst, src, nbr_spl);   break;
   case Type_PROG_3:    run_4 <prog_3, prog_3> (dst, src, nbr_spl);              break;
   case Type_SUDDEN:    run_4 <sudden, sudden> (dst, src, nbr_spl);              break;
   case Type_HARDCLIP:  run <hardclip> (dst, src, nbr_spl);                      break;
   case Type_PUNCHER_1: Bag::process_block (Bag::Member_PUNCHER_B0, dst, src, nbr_spl);    break;
   case Type_PUNCHER_2: Bag::process_block (Bag::Member_PUNCHER_B1, dst, src, nbr_spl);    break;
   case Type_PUNCHER_3: Bag::process_block (Bag::Member_PUNCHER_A, dst, src, nbr_spl);     break;
   case Type_OVERSHOOT: Bag::process_block (Bag::Member_OVERSHOOT_ASYM, dst, src, nbr_spl); break;
   case Type_BITCRUSH:  run <bitcrush> (dst, src, nbr_spl);                      break;
   case Type_LOPSIDED:  Bag::process_block (Bag::Member_LOPSIDED, dst, src, nbr_spl);      break;
   case Type_PORRIDGE:  process_porridge (dst, src, nbr_spl);                    break;
   case Type_SMARTE_1:  Bag::process_block (Bag::Member_SMART_E1, dst, src, nbr_spl);      break;
   case Type_SMARTE_2:  Bag::process_block (Bag::Member_SMART_E2, dst, src, nbr_spl);      break;
   case Type_ATTRACT:   _attract.process_block (dst, src, nbr_spl);              break;
   case Type_RANDWALK:
      Bag::process_block (Bag::Member_ATAN, dst, src, nbr_spl);
      // The arctangent output is already in dst, so the walk continues in place.
      _rand_walk.process_block (dst, dst, nbr_spl);
      break;
   case Type_SQ_ROOT:   run <sq_root> (dst, src, nbr_spl);                       break;
   case Type_BELT:      run <belt> (dst, src, nbr_spl);                          break;
   case Type_BAD_MOOD:  run <bad_mood> (dst, src, nbr_spl);                      break;
   case Type_BOUNCE:
      process_bounce (dst, src, nbr_spl);
      // The ball may ride up to _ceiling above the signal, so the tanh brings the result back
      // within +/-1.
      Bag::process_block (Bag::Member_TANH, dst, dst, nbr_spl);
      break;
   case Type_LIGHT_1:   run <light_1> (dst, src, nbr_spl);                       break;
   case Type_LIGHT_2:   run <light_2> (dst, src, nbr_spl);                       break;
   case Type_LIGHT_3:   run <light_3> (dst, src, nbr_spl);                       break;
   case Type_TANH:      Bag::process_block (Bag::Member_TANH, dst, src, nbr_spl);          break;
   case Type_TANH_LIN:  Bag::process_block (Bag::Member_TANH_LIN, dst, src, nbr_spl);      break;
   case Type_BREAK:     Bag::process_block (Bag::Member_BREAK, dst, src, nbr_spl);         break;
   case Type_ASYM_2:    Bag::process_block (Bag::Member_ASYM_2, dst, src, nbr_spl);        break;
   default:
      if (dst != src)
      {
         std::copy (src, src + nbr_spl, dst);
      }
      break;
   }
}



// Signals whose mean square over about a millisecond exceeds the
// threshold are divided by their RMS.
void  Shaper::process_porridge (float dst [], const float src [], int nbr_spl)
{
   // The mean squares of a whole chunk are stored first, because each depends on the one before.
   // The gains can then be worked out four at a time. A block of 600 samples is cut into 256, 256
   // and 88.
   float *        ms_ptr = _buf.data ();
   const fstb::Vf32  thr = { _porridge_thr, _porridge_thr, _porridge_thr, _porridge_thr };
   for (int chunk_pos = 0; chunk_pos < nbr_spl; chunk_pos += _porridge_chunk)
   {
      const int      len = std::min (nbr_spl - chunk_pos, int (_porridge_chunk));
      const float *  s_ptr = src + chunk_pos;
      float *        d_ptr = dst + chunk_pos;

      // ms += (x^2 - ms) * c, arranged so that one product and one sum
      // depend on the previous sample
      const float    keep = 1 - _ms_coef;
      float          ms = _ms;
      for (int pos = 0; pos < len; ++pos)
      {
         const float    x = s_ptr [pos];
         ms = ms * keep + x * x * _ms_coef;
         ms_ptr [pos] = ms;
      }
      _ms = ms;

      const int      len_4 = len & ~3;
      for (int pos = 0; pos < len_4; pos += 4)
      {
         fstb::Vf32     x;
         fstb::Vf32     m;
         std::memcpy (&x, s_ptr + pos, sizeof (x));
         std::memcpy (&m, ms_ptr + pos, sizeof (m));
         const fstb::Vf32  g = fstb::ToolsSimd::rsqrt_approx (m) * _porridge_lvl;
         // Both results are computed in every lane and the quiet ones keep x, so the reciprocal
         // root of a zero mean square is never used. A steady input of 2 settles at m = 4 and
         // comes out as 1.
         const fstb::Vf32  y = fstb::select (m > thr, x * g, x);
         std::memcpy (d_ptr + pos, &y, sizeof (y));
      }
      for (int pos = len_4; pos < len; ++pos)
      {
         const float    x = s_ptr [pos];
         const float    m = ms_ptr [pos];
         d_ptr [pos] = (m > _porridge_thr)
            ? x * _porridge_lvl * fstb::ToolsSimd::rsqrt_approx (m)
            : x;
      }
   }
}



// The signal lifts the ball or pulls it down under the ceiling; either
// contact sets it bouncing with the signal's own speed.
void  Shaper::process_bounce (float dst [], const float src [], int nbr_spl)
{
   float          p = _ball_pos;
   float          v = _ball_speed;
   float          x_prev = _x_prev;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const float    x = src [pos];
      p += v;
      float          cap = _rise_max;
      bool           bounce_flag = false;
      if (x > p)
      {
         p = x;
         bounce_flag = true;
      }
      else if (p > x + _ceiling)
      {
         p = x + _ceiling;
         bounce_flag = true;
      }
      if (bounce_flag)
      {
         const float    d = x - x_prev;
         // The speed relative to the signal is reversed and scaled by _rebound. Falling at 0.4
         // onto a still signal, the ball leaves upwards at 0.2.
         v   = d + _rebound * (d - v);
         cap = std::max (_rise_max, d);
      }
      // The wider cap lasts for the contact sample only, so that a fast rising signal can throw
      // the ball. Later samples fall back to _rise_max.
      v = std::min (cap, v - _gravity);
      x_prev = x;
      dst [pos] = p;
   }
   _ball_pos   = p;
   _ball_speed = v;
   _x_prev     = x_prev;
}



} // namespace dist3
} // namespace pi
} // namespace mfx
