#include "Module_Slot.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using velq_test::Module_Slot;

namespace
{

constexpr int N = Module_Slot::N;

} // namespace

// All-pass distortion, the two pulse-width distortions and the tone stage
// in their slots: the wet signal differs from the dry one, and every
// forwarded parameter modulated keeps it finite without allocating.
TEST (QZ_Distortions, slots_change_the_sound_and_run_clean_under_modulated_parameters)
{
   for (int type : { 65, 67, 68, 70 })
   {
      SCOPED_TRACE (type);
      Module_Slot    m (type, true);
      m.set_on (true);
      m.set_dry_wet (1.0f);
      double         dif = 0;
      for (int slice = 0; slice < 100; ++slice)
      {
         std::vector <float> l = velq_test::make_noise (N, 40u + unsigned (slice), 0.5f);
         std::vector <float> r = l;
         const std::vector <float> l0 = l;
         m.process (l, r);
         for (int k = 0; k < N; ++k)
         {
            dif += std::fabs (l [k] - l0 [k]);
         }
      }
      EXPECT_GT (dif / (100 * N), 0.01);

      const velq_test::Modulated_Run run = velq_test::run_modulated (m, type, 300, 9);
      EXPECT_EQ (run.first_bad_slice, -1);
      EXPECT_EQ (run.allocations, 0u);
   }
}

// What the slot shows for a parameter halfway: the module's value text and
// unit
TEST (QZ_Distortions, labels_come_from_the_modules)
{
   struct Case
   {
      int            type;
      int            index;
      const char *   text;
   };
   for (const Case &c : {
      Case { 65, 0, " 30.1db" },
      Case { 65, 1, " 2000Hz" },
      Case { 67, 0, "  0.25ms" },
      Case { 68, 0, "Mild" },
      Case { 68, 2, "-100dB" },
      Case { 70, 2, " 600Hz" }
   })
   {
      SCOPED_TRACE (testing::Message () << c.type << ", " << c.index);
      Module_Slot    m (c.type, true);
      char           text [128];
      std::memset (text, 'x', sizeof (text));
      ASSERT_TRUE (m.slot ().get_QZ_String_from_Norm (c.index, 0.5f, text));
      EXPECT_EQ (std::string (text), c.text);
   }
}
