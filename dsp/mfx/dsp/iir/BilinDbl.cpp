/*
 * Designs digital filters of one or two poles from analog ones by the bilinear transform. The
 * Butterworth functions pick a prototype with its cutoff at 1 rad/s, get k from prewarp and pass
 * both to the mapping, which scales the result so that a_z [0] is 1. Analog coefficients are
 * stored by rising power of s.
 */
#include "mfx/dsp/iir/BilinDbl.h"

#include "fstb/def.h"

#include <cassert>
#include <cmath>

namespace mfx
{
namespace dsp
{
namespace iir
{

double BilinDbl::prewarp (double freq, double sample_freq)
{
   assert (freq > 0);
   assert (freq < sample_freq * 0.5);

   // This k puts the analog cutoff exactly on freq. At a quarter of the sample rate the tangent is
   // 1, so k is 1, and the one-pole low-pass becomes b = 0.5, 0.5 and a = 1, 0.
   return 1 / std::tan (fstb::PI * freq / sample_freq);
}

// s = k (1 - z^-1) / (1 + z^-1)
void BilinDbl::map_1p (double b_z [2], double a_z [2], const double b_s [2], const double a_s [2], double k)
{
   const double a0 = a_s [0] + a_s [1] * k;
   // The outputs must not share storage with the inputs, which are still read after this write.
   b_z [0] = (b_s [0] + b_s [1] * k) / a0;
   b_z [1] = (b_s [0] - b_s [1] * k) / a0;
   a_z [0] = 1;
   a_z [1] = (a_s [0] - a_s [1] * k) / a0;
}

void BilinDbl::map_2p (double b_z [3], double a_z [3], const double b_s [3], const double a_s [3], double k)
{
   const double k2 = k * k;
   const double a0 = a_s [0] + a_s [1] * k + a_s [2] * k2;
   b_z [0] = (b_s [0] + b_s [1] * k + b_s [2] * k2) / a0;
   b_z [1] = 2 * (b_s [0] - b_s [2] * k2) / a0;
   b_z [2] = (b_s [0] - b_s [1] * k + b_s [2] * k2) / a0;
   a_z [0] = 1;
   a_z [1] = 2 * (a_s [0] - a_s [2] * k2) / a0;
   a_z [2] = (a_s [0] - a_s [1] * k + a_s [2] * k2) / a0;
}

void BilinDbl::butterworth_2p (double b_z [3], double a_z [3], double freq, double sample_freq, bool hpf_flag)
{
   static const double b_lpf [3] = { 1, 0, 0 };
   static const double b_hpf [3] = { 0, 0, 1 };
   static const double a_s [3]   = { 1, 1.4142135623730950488, 1 };
   map_2p (b_z, a_z, hpf_flag ? b_hpf : b_lpf, a_s, prewarp (freq, sample_freq));
}

void BilinDbl::butterworth_1p (double b_z [2], double a_z [2], double freq, double sample_freq, bool hpf_flag)
{
   static const double b_lpf [2] = { 1, 0 };
   static const double b_hpf [2] = { 0, 1 };
   static const double a_s [2]   = { 1, 1 };
   map_1p (b_z, a_z, hpf_flag ? b_hpf : b_lpf, a_s, prewarp (freq, sample_freq));
}

void BilinDbl::combine (double b [3], double a [3], const double b1 [2], const double a1 [2], const double b2 [2], const double a2 [2])
{
   // Multiplies the two sections as polynomials in z^-1, giving the filter equal to running them
   // in series.
   b [0] = b1 [0] * b2 [0];
   b [1] = b1 [0] * b2 [1] + b1 [1] * b2 [0];
   b [2] = b1 [1] * b2 [1];
   a [0] = a1 [0] * a2 [0];
   a [1] = a1 [0] * a2 [1] + a1 [1] * a2 [0];
   a [2] = a1 [1] * a2 [1];
}

} // namespace iir
} // namespace dsp
} // namespace mfx
