#pragma once

namespace mfx
{
namespace dsp
{
namespace rspl
{

// Weights of third-order Lagrange interpolation over four consecutive
// samples s0..s3, for the position f in [0, 1) after s1.
template <typename T>
class InterpFirMakerLagrange4
{
public:
   static constexpr int NBR_TAPS = 4;

   static inline void make_interpolator (T fir [NBR_TAPS], T f)
   {
      const T fp1 = f + 1;
      const T fm1 = f - 1;
      const T fm2 = f - 2;
      fir [0] = -f * fm1 * fm2 / T (6);
      fir [1] = fp1 * fm1 * fm2 / T (2);
      fir [2] = -fp1 * f * fm2 / T (2);
      fir [3] = fp1 * f * fm1 / T (6);
   }
};

} // namespace rspl
} // namespace dsp
} // namespace mfx
