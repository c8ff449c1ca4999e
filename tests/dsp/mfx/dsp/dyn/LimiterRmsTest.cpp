/*
 * Checks the smoothing coefficient of the RMS limiter, then its hold on a loud sine and its exact
 * pass-through of a quiet one.
 */
#include "mfx/dsp/dyn/LimiterRms.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using mfx::dsp::dyn::LimiterRms;

TEST (LimiterRms, EnvelopeCoefficient)
{
   struct Case { double _fs; float _t; float _coef; };
   // The coefficient is 1 / (fs * t + 0.501), capped at 1: 100 Hz and 1 ms would give 1 / 0.601,
   // about 1.66.
   const Case case_arr [] =
   {
      { 44100, 0.001f, 0.022421021f },
      { 44100, 0.03f,  1 / (1323.f + 0.501f) },
      { 100,   0.001f, 1.f },
   };
   for (const auto &c : case_arr)
   {
      LimiterRms lim;
      lim.set_sample_freq (c._fs);
      lim.set_time (c._t);
      EXPECT_FLOAT_EQ (lim.get_coef (), c._coef) << c._fs << " " << c._t;
   }
   EXPECT_FLOAT_EQ (LimiterRms ().get_coef (), 0.022421021f);
}

TEST (LimiterRms, HoldsTheRmsAtTheLevelAndPassesQuietSignals)
{
   const double fs = 44100;
   LimiterRms lim;
   lim.set_sample_freq (fs);
   lim.set_time (0.03f);
   lim.set_level (0.125f);

   auto loud = velq_test::make_sine (int (fs), 220, fs, 1.0);
   std::vector<float> dst (loud.size ());
   lim.process_block (dst.data (), loud.data (), int (loud.size ()));
   // Only the second half second is measured, long after the 30 ms envelope has settled; it holds
   // 110 whole cycles.
   const double rms_out = velq_test::rms (dst.data () + 22050, 22050);
   EXPECT_NEAR (rms_out, 0.125, 0.01);

   lim.clear_buffers ();
   const auto quiet = velq_test::make_sine (int (fs), 220, fs, 0.1);
   velq_test::AllocationCounter counter;
   lim.process_block (dst.data (), quiet.data (), int (quiet.size ()));
   EXPECT_EQ (counter.count (), 0u);
   // Equality without tolerance needs a gain of exactly 1 below the level.
   EXPECT_EQ (dst, quiet);
}

} // namespace
