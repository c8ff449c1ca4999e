#include "Module_Slot.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using velq_test::Module_Slot;

namespace
{

constexpr int N = Module_Slot::N;

} // namespace

// All-pass distortion, the two pulse-width distortions and the tone stage
// in their slots, every forwarded parameter modulated
TEST (QZ_Distortions, slots_change_the_sound_and_run_clean_under_modulated_parameters)
{
   for (int type : { 65, 67, 68, 70 })
   {
      SCOPED_TRACE (type);
      Module_Slot    m (type, true);
      m.set_on (true);
      m.set_dry_wet (1.0f);
      const int      nbr_param = velq_test::forwarded_count (type);
      std::minstd_rand gen (9);
      std::uniform_real_distribution <float> unit (0.0f, 1.0f);
      std::vector <float> values (N);
      std::vector <float> l (N);
      std::vector <float> r (N);
      std::vector <float> l0 (N);
      double         dif = 0;
      velq_test::AllocationCounter counter;
      for (int slice = 0; slice < 300; ++slice)
      {
         for (int p = 0; p < nbr_param; ++p)
         {
            if (slice % 4 == 0)
            {
               for (float &v : values)
               {
                  v = unit (gen);
               }
               m.chain ().set_per_sample (p, values);
            }
            else
            {
               m.chain ().set (p, unit (gen));
            }
         }
         for (int k = 0; k < N; ++k)
         {
            l [k] = unit (gen) - 0.5f;
            r [k] = unit (gen) - 0.5f;
         }
         std::copy (l.begin (), l.end (), l0.begin ());
         m.process (l, r);
         for (int k = 0; k < N; ++k)
         {
            ASSERT_TRUE (std::isfinite (l [k]) && std::isfinite (r [k])) << slice;
            dif += std::fabs (l [k] - l0 [k]);
         }
      }
      EXPECT_EQ (counter.count (), 0u);
      EXPECT_GT (dif / (300 * N), 0.01);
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
