#pragma once

namespace mfx
{
namespace dsp
{
namespace iir
{

// The bilinear transform in double precision, prewarped through std::tan,
// so that a corner a few hertz above zero lands where it is asked at every
// rate. The s-plane equation is normalised to its corner (s = 1 there);
// coefficients run from the lowest power of s, or of z^-1.
class BilinDbl
{
public:
   // cot (pi f / fs), the factor that maps the normalised s to z
   static double prewarp (double freq, double sample_freq);

   // a_z [0] comes out as 1.
   static void map_1p (double b_z [2], double a_z [2], const double b_s [2], const double a_s [2], double k);
   static void map_2p (double b_z [3], double a_z [3], const double b_s [3], const double a_s [3], double k);

   // Second-order Butterworth low-pass or high-pass at freq
   static void butterworth_2p (double b_z [3], double a_z [3], double freq, double sample_freq, bool hpf_flag);
   // First-order low-pass or high-pass at freq
   static void butterworth_1p (double b_z [2], double a_z [2], double freq, double sample_freq, bool hpf_flag);

   // The product of two first-order z equations as one second-order one
   static void combine (double b [3], double a [3], const double b1 [2], const double a1 [2], const double b2 [2], const double a2 [2]);
};

} // namespace iir
} // namespace dsp
} // namespace mfx
