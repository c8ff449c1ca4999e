#include "mfx/dsp/dyn/EnvFollowerARHelper.h"

#include <gtest/gtest.h>

#include <vector>

using mfx::dsp::dyn::EnvFollowerARHelper;

// Rising inputs move the envelope by the attack coefficient, falling ones
// by the release coefficient; a clear starts again from 0.
TEST (EnvFollowerARHelper, attack_up_release_down_clear_to_zero)
{
   EnvFollowerARHelper  env;
   env.set_atk_coef (0.5f);
   env.set_rls_coef (0.25f);
   const std::vector <float> in = { 1, 1, 1, 0, 0, 0.5f };
   std::vector <float> out (in.size ());
   env.process_block (out.data (), in.data (), int (in.size ()));
   // 0.5, 0.75, 0.875; down by a quarter of the gap: 0.65625, 0.4921875;
   // 0.5 is above, so up by half: 0.49609375
   const std::vector <float> expected = { 0.5f, 0.75f, 0.875f, 0.65625f, 0.4921875f, 0.49609375f };
   EXPECT_EQ (out, expected);

   EXPECT_EQ (env.process_sample (0.49609375f), 0.49609375f);   // no change
   env.clear_buffers ();
   EXPECT_EQ (env.process_sample (2), 1);

   // In place, sample by sample or by block: the same values
   EnvFollowerARHelper  a;
   EnvFollowerARHelper  b;
   for (EnvFollowerARHelper *e : { &a, &b })
   {
      e->set_atk_coef (0.3f);
      e->set_rls_coef (0.1f);
   }
   std::vector <float> buf = in;
   a.process_block (buf.data (), buf.data (), int (buf.size ()));
   for (size_t i = 0; i < in.size (); ++i)
   {
      EXPECT_EQ (b.process_sample (in [i]), buf [i]) << i;
   }
}
