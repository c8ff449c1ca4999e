/*
 * Computes the all-pass coefficients of an elliptic half-band filter from their number and the
 * transition bandwidth. The bandwidth gives the modulus, a short power series turns that into the
 * nome q, and each coefficient then comes independently from the ratio of two theta series in q.
 */
#include "hiir/PolyphaseIir2Designer.h"

#include "fstb/def.h"

#include <cassert>
#include <cmath>

namespace hiir
{

void PolyphaseIir2Designer::compute_coefs_spec_order_tbw (double coef_arr [], int nbr_coefs, double transition)
{
   if (nbr_coefs < 1)
   {
      return;
   }
   assert (coef_arr != nullptr);

   // A narrower transition brings k closer to 1; a transition of 0.25 gives tan (pi / 8), about
   // 0.414.
   const double k  = std::tan ((1 - transition * 2) * fstb::PI / 4);
   const double k2 = k * k;

   // The nome of the elliptic modulus
   const double kk = std::pow (1 - k2 * k2, 0.25);
   const double e  = 0.5 * (1 - kk) / (1 + kk);
   const double e4 = ipowp (e, 4);
   // Horner form of e + 2 e^5 + 15 e^9 + 150 e^13.
   const double q  = e * (1 + e4 * (2 + e4 * (15 + 150 * e4)));

   const int order = nbr_coefs * 2 + 1;
   for (int index = 0; index < nbr_coefs; ++ index)
   {
      coef_arr [index] = compute_coef (index, k2, q, order);
   }
}

double PolyphaseIir2Designer::compute_coef (int index, double k2, double q, int order)
{
   const int c = index + 1;

   // Both theta series stop once a term falls to 1e-100.
   double num = 0;
   long   j   = 0;
   double term;
   do
   {
      const double sign = (j & 1) ? -1.0 : 1.0;
      term = sign * ipowp (q, j * (j + 1))
           * std::sin (double ((j * 2 + 1) * c) * fstb::PI / order);
      num += term;
      ++ j;
   }
   while (std::fabs (term) > 1e-100);

   // The j = 0 term, halved like the rest of the series, hence the loop starting at 1.
   double den = 0.5;
   j = 1;
   do
   {
      const double sign = (j & 1) ? -1.0 : 1.0;
      term = sign * ipowp (q, j * j)
           * std::cos (double (j * 2 * c) * fstb::PI / order);
      den += term;
      ++ j;
   }
   while (std::fabs (term) > 1e-100);

   const double w  = num / den * std::pow (q, 0.25);
   const double w2 = w * w;
   const double x  = std::sqrt ((1 - w2 / k2) * (1 - w2 * k2)) / (1 + w2);

   return (1 - x) / (1 + x);
}

// x^n for n >= 0 by repeated squaring
double PolyphaseIir2Designer::ipowp (double x, long n)
{
   assert (n >= 0);

   double z = 1;
   // For n = 5, binary 101, z becomes x and then x * x^4.
   while (n != 0)
   {
      if ((n & 1) != 0)
      {
         z *= x;
      }
      n >>= 1;
      x *= x;
   }

   return z;
}

} // namespace hiir
