/*
 * Checks the half-band filter coefficients computed from a coefficient count and a transition
 * bandwidth. Known sets are compared by value, further settings only by range and order, and
 * counts of zero or less must leave the output untouched. The caller owns the array and sizes it
 * for the count.
 */
#include "hiir/PolyphaseIir2Designer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using hiir::PolyphaseIir2Designer;

class DesignCase
{
public:
   int _nbr_coefs;
   double _transition;
   // Needs at least _nbr_coefs entries, because the test indexes it up to that count.
   std::vector<double> _expected;
};

TEST (PolyphaseIir2Designer, WorkedSets)
{
   const DesignCase case_arr [] =
   {
      { 3, 0.225513, { 0.0751347, 0.298677, 0.695974 } },
      { 3, 0.255,    { 0.069335, 0.282592, 0.682403 } },
      { 8, 0.0159287,
         { 0.0636691, 0.225264, 0.422155, 0.602449,
           0.743571, 0.845472, 0.918193, 0.974253 } }
   };
   for (const auto &c : case_arr)
   {
      // -1 lies outside the valid range, so an entry left unwritten fails the comparison.
      std::vector<double> coef (size_t (c._nbr_coefs), -1.0);
      PolyphaseIir2Designer::compute_coefs_spec_order_tbw (coef.data (), c._nbr_coefs, c._transition);
      for (int k = 0; k < c._nbr_coefs; ++ k)
      {
         // The references are rounded to about six digits, which the 1e-6 tolerance allows for.
         EXPECT_NEAR (coef [k], c._expected [k], 1e-6)
            << c._nbr_coefs << " coefficients, transition " << c._transition << ", index " << k;
      }
   }
}

// Every design the effects use gives stable sections (0 < c < 1), in
// increasing order.
TEST (PolyphaseIir2Designer, SettingsInUseAreStable)
{
   const std::pair<int, double> setting_arr [] =
   {
      { 3, 0.225513 }, { 8, 0.0159287 }, { 3, 0.255 }, { 8, 0.01 },
      { 4, 0.01 }, { 8, 0.001 }, { 16, 5e-05 }, { 32, 5e-05 }
   };
   for (const auto &s : setting_arr)
   {
      std::vector<double> coef (size_t (s.first));
      PolyphaseIir2Designer::compute_coefs_spec_order_tbw (coef.data (), s.first, s.second);
      for (int k = 0; k < s.first; ++ k)
      {
         EXPECT_GT (coef [k], 0.0) << s.first << " / " << s.second << " index " << k;
         EXPECT_LT (coef [k], 1.0) << s.first << " / " << s.second << " index " << k;
         // The first coefficient has no predecessor to compare with.
         if (k > 0)
         {
            EXPECT_GT (coef [k], coef [k - 1]) << s.first << " / " << s.second << " index " << k;
         }
      }
   }
}

TEST (PolyphaseIir2Designer, NoCoefficientWritesNothing)
{
   for (int nbr_coefs : { 0, -1, -100 })
   {
      double sentinel [2] = { 42.0, 43.0 };
      PolyphaseIir2Designer::compute_coefs_spec_order_tbw (sentinel, nbr_coefs, 0.1);
      EXPECT_EQ (sentinel [0], 42.0);
      EXPECT_EQ (sentinel [1], 43.0);
   }
   // A null array is accepted with a zero count, since nothing is written.
   PolyphaseIir2Designer::compute_coefs_spec_order_tbw (nullptr, 0, 0.1);
}

} // namespace
