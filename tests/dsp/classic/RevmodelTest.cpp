/*
 * Runs the mono reverberator on noise or an impulse and compares its state and output with exact
 * values. The tests reach into the model: they write fields such as _mode and _wet, call update ()
 * to apply them, and read the comb buffers back through two helpers. Blocks are processed in
 * place, so a buffer serves as input and then holds the output.
 */
#include "classic/revmodel.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Returns a copy in storage order, so a snapshot taken before a call can be compared with the
// buffer after it.
std::vector<float> comb_content (const revmodel &rev, int k)
{
   const auto &c = rev.get_comb (k);
   return std::vector<float> (c._buffer, c._buffer + c._bufsize);
}

bool is_silent (const revmodel &rev)
{
   for (int k = 0; k < revmodel::NBR_COMBS; ++ k)
   {
      for (float v : comb_content (rev, k))
      {
         if (v != 0)
         {
            return false;
         }
      }
   }
   return true;
}

TEST (revmodel, ConstructedSettingsAndSizes)
{
   auto rev = std::make_unique<revmodel> ();
   EXPECT_EQ (rev->_gain, 0.015f);
   EXPECT_EQ (rev->_roomsize1, 0.84f);
   EXPECT_EQ (rev->_damp1, 0.2f);
   EXPECT_EQ (rev->_wet1, 1.f);
   EXPECT_EQ (rev->_dry, 0.f);
   EXPECT_EQ (rev->_width, 1.f);
   const int comb_l [8] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
   const int ap_l [4]   = { 556, 441, 341, 225 };
   for (int k = 0; k < 8; ++ k)
   {
      EXPECT_EQ (rev->get_comb (k)._bufsize, comb_l [k]);
      EXPECT_EQ (rev->get_comb (k)._feedback, 0.84f);
      // Complement of _damp1: 1 - 0.2 = 0.8.
      EXPECT_EQ (rev->get_comb (k)._damp2, 0.8f);
   }
   for (int k = 0; k < 4; ++ k)
   {
      EXPECT_EQ (rev->get_allpass (k)._bufsize, ap_l [k]);
      EXPECT_EQ (rev->get_allpass (k)._feedback, 0.5f);
   }
   EXPECT_TRUE (is_silent (*rev));
}

TEST (revmodel, ZeroSamplesChangeNothing)
{
   auto rev = std::make_unique<revmodel> ();
   auto buf = velq_test::make_noise (3000, 8);
   rev->processmono (buf.data (), unsigned (buf.size ()));
   const auto before = comb_content (*rev, 3);
   const int idx = rev->get_comb (3)._bufidx;
   float x = 0.75f;
   rev->processmono (&x, 0);
   EXPECT_EQ (x, 0.75f);
   EXPECT_EQ (comb_content (*rev, 3), before);
   EXPECT_EQ (rev->get_comb (3)._bufidx, idx);
}

TEST (revmodel, FrozenTakesNoInputAndKeepsItsTail)
{
   auto rev = std::make_unique<revmodel> ();
   auto buf = velq_test::make_noise (4000, 2);
   rev->processmono (buf.data (), unsigned (buf.size ()));

   rev->_mode = 0.5f;
   rev->update ();
   EXPECT_EQ (rev->_gain, 0.f);
   EXPECT_EQ (rev->_roomsize1, 1.f);
   EXPECT_EQ (rev->_damp1, 0.f);

   // Each comb recirculates its content unchanged, whatever comes in.
   const auto content = comb_content (*rev, 0);
   // While frozen, mute () has to leave the combs alone, or the held tail would be lost.
   rev->mute ();
   EXPECT_EQ (comb_content (*rev, 0), content);
   // 1116 is the length of comb 0, so one block passes over each of its cells once.
   std::vector<float> loud (1116, 0.9f);
   rev->processmono (loud.data (), unsigned (loud.size ()));
   EXPECT_EQ (comb_content (*rev, 0), content);

   // Leaving the mode comes first, since mute () has just been shown to keep the content of a
   // frozen model.
   rev->_mode = 0;
   rev->update ();
   rev->mute ();
   EXPECT_TRUE (is_silent (*rev));
}

TEST (revmodel, TailDecaysToExactSilence)
{
   auto rev = std::make_unique<revmodel> ();
   rev->_wet = 3;
   rev->update ();
   std::vector<float> buf (44100, 0.f);
   buf [0] = 1;
   rev->processmono (buf.data (), unsigned (buf.size ()));
   // First and last quarters of the 44100 samples; the factor 0.1 asks for a drop of at least 20
   // dB.
   const double early = velq_test::rms (buf.data (), 11025);
   const double late  = velq_test::rms (buf.data () + 33075, 11025);
   EXPECT_GT (early, 0);
   EXPECT_LT (late, early * 0.1);

   // Denormal numbers are read as zero, so the tail ends in true zeros.
   velq_test::AllocationCounter counter;
   for (int s = 0; s < 40; ++ s)
   {
      std::fill (buf.begin (), buf.end (), 0.f);
      rev->processmono (buf.data (), unsigned (buf.size ()));
   }
   // Read before the next line, whose reference vector allocates.
   EXPECT_EQ (counter.count (), 0u);
   EXPECT_EQ (buf, std::vector<float> (44100, 0.f));
}

} // namespace
