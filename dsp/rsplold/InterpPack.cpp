#include "rsplold/InterpPack.h"

#include "fstb/def.h"

namespace rsplold
{

namespace
{

// Compile-time maths for the table design below (the standard functions
// are not constexpr).

constexpr double pi = fstb::PI;

constexpr double ce_sqrt (double x)
{
   if (x <= 0)
   {
      return 0;
   }
   double g = (x > 1) ? x : 1;
   for (int i = 0; i < 200; ++i)
   {
      const double n = 0.5 * (g + x / g);
      if (n >= g)
      {
         break;   // Newton's steps fall monotonically from above
      }
      g = n;
   }
   return g;
}

// x >= 0
constexpr double ce_sin (double x)
{
   const double two_pi = 2 * pi;
   x -= two_pi * double (static_cast <long long> (x / two_pi));
   if (x > pi)
   {
      x -= two_pi;
   }
   const double x2 = x * x;
   double term = x;
   double sum = x;
   for (int k = 1; k < 30; ++k)
   {
      term *= -x2 / double ((2 * k) * (2 * k + 1));
      sum += term;
   }
   return sum;
}

// Modified Bessel function of the first kind, order 0.
constexpr double ce_bessel_i0 (double x)
{
   double sum = 1;
   double term = 1;
   for (int k = 1; k < 200; ++k)
   {
      const double r = x / (2 * k);
      term *= r * r;
      sum += term;
      if (term < sum * 1e-18)
      {
         break;
      }
   }
   return sum;
}

// Windowed sinc: cutoff relative to the Nyquist frequency of the samples
// being read, a Kaiser window lowered to reach 0 at its ends, scaled to the
// given DC gain (the sum over all entries divided by the phase count).
template <int NT>
constexpr std::array <double, NT * 64> design_fir (double cutoff, double beta, double dc_gain)
{
   constexpr int nbr_phases = 64;
   constexpr int len = NT * nbr_phases;
   constexpr int centre = len / 2;
   std::array <double, len> h {};
   const double w_end = 1 / ce_bessel_i0 (beta);
   double sum = 0;
   for (int i = 0; i < len; ++i)
   {
      // Built from the distance to the centre only, so the two halves are
      // mirror images to the last bit.
      const int m = (i < centre) ? centre - i : i - centre;
      const double d = double (m) / nbr_phases;
      const double x = d / (NT / 2);
      const double w = (ce_bessel_i0 (beta * ce_sqrt (1 - x * x)) * w_end - w_end) / (1 - w_end);
      const double s = (m == 0) ? cutoff : ce_sin (pi * cutoff * d) / (pi * d);
      h [i] = s * w;
      sum += h [i];
   }
   const double scale = dc_gain * nbr_phases / sum;
   for (auto &v : h)
   {
      v *= scale;
   }
   return h;
}

constexpr auto fir_1x = design_fir <24> (0.965, 8.0, 0.9942);
constexpr auto fir_2x = design_fir <12> (1.16, 8.0, 0.9960);

} // namespace

const std::array <double, InterpPack::NBR_COEFS_1X> InterpPack::_fir_1x_coef_arr = fir_1x;
const std::array <double, InterpPack::NBR_COEFS_2X> InterpPack::_fir_2x_coef_arr = fir_2x;

InterpPack::InterpPack ()
{
   _interp_1x.build (_fir_1x_coef_arr.data ());
   _interp_2x.build (_fir_2x_coef_arr.data ());
}

} // namespace rsplold
