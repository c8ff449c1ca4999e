/*
 * Checks that numbers are written and read with a decimal point while the process locale formats
 * with a comma. Plain snprintf first proves that the comma is in force, then fstb::snprintf4all,
 * several parameter descriptors and HelperDispNum are run under that same locale. The locale
 * object must stay alive during the whole test.
 */
#include "fstb/snprintf4all.h"
#include "mfx/pi/param/HelperDispNum.h"
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapRatio.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"
#include "mfx/pi/param/TplPan.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

using namespace mfx::pi::param;

TEST (CommaLocale, NumbersShowAndReadWithAPoint)
{
   velq_test::CommaLocale loc;
   if (! loc.is_active ())
   {
      GTEST_SKIP () << loc.get_message ();
   }

   // The process really formats with a comma now.
   char buf [32];
   std::snprintf (buf, sizeof (buf), "%.1f", 0.5);
   ASSERT_STREQ (buf, "0,5");

   fstb::snprintf4all (buf, sizeof (buf), "%.2f", 0.5);
   EXPECT_STREQ (buf, "0.50");

   const TplLin lin (0, 1, "Lin", "", 0, "%.1f");
   EXPECT_EQ (lin.conv_nat_to_str (0.5, 0), "0.5");
   double nat = 0;
   EXPECT_TRUE (lin.conv_str_to_nat (nat, "0.25"));
   EXPECT_EQ (nat, 0.25);

   const Simple simple ("Mix");
   EXPECT_EQ (simple.conv_nat_to_str (0.125, 0), " 12.5");

   const TplMapped <MapLog> gain (0.001, 10, "Gain", "dB", HelperDispNum::Preset_DB, 0, "%+5.2f");
   EXPECT_EQ (gain.conv_nat_to_str (0.5, 0), "-6.02");
   // Reading must go past the point: stopping at -6 would give about 0.501, far outside the
   // tolerance.
   EXPECT_TRUE (gain.conv_str_to_nat (nat, "-6.0205999132796"));
   EXPECT_NEAR (nat, 0.5, 1e-12);

   const TplMapped <MapRatio> ratio (0.0625, 4, "Ratio", "", HelperDispNum::Preset_RATIO_INV, 0, "%.1f");
   EXPECT_EQ (ratio.conv_nat_to_str (0.0625, 0), "16.0:1");
   EXPECT_TRUE (ratio.conv_str_to_nat (nat, "1:2.5"));
   EXPECT_EQ (nat, 2.5);

   HelperDispNum frac;
   frac.set_preset (HelperDispNum::Preset_FRAC);
   frac.set_range (0, 10);
   // The whole part may itself have decimals: 2.5 + 1/4 = 2.75.
   EXPECT_EQ (frac.conv_from_str ("2.5 1/4", nat), 0);
   EXPECT_EQ (nat, 2.75);

   const TplPan pan ("Pan", 0);
   EXPECT_TRUE (pan.conv_str_to_nat (nat, "0.75"));
   EXPECT_EQ (nat, 0.75);
   // After a side letter the number is a percentage, so 12.5 gives 0.125, while the bare 0.75
   // above is already the natural value.
   EXPECT_TRUE (pan.conv_str_to_nat (nat, "R 12.5"));
   EXPECT_EQ (nat, 0.125);
}

} // namespace
