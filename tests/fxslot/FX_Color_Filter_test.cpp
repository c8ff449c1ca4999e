#include "fxslot/FX_Color_Filter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

constexpr double RATE = 44100.0;

// Level in dB of a tone after the colour stage, measured past the settling.
double tone_gain_db (float color, double freq_hz)
{
   FX_Color_Filter flt;
   flt.set_color (color, RATE);
   std::vector <float> x = velq_test::make_sine (8192, freq_hz, RATE, 0.5);
   for (float &v : x)
   {
      v = flt.process (flt.left, v);
   }
   const std::vector <float> tail (x.begin () + 4096, x.end ());
   return velq_test::to_db (velq_test::goertzel (tail, freq_hz, RATE) / 0.5);
}

} // namespace

// Colour 0 keeps the lows, colour 1 the highs. The coefficient takes the
// cutoff over twice the rate, so the second-order corners lie an octave
// below the cutoffs of 350.44 and 2329.65 Hz: 12 dB per octave beyond.
TEST (FX_Color_Filter, colour_0_darkens_and_colour_1_brightens)
{
   struct Case { float color; double freq; double lo_db; double hi_db; };
   const Case cases [] =
   {
      { 0.0f, 50.0,   -0.5,   2.0 },
      { 0.0f, 1000.0, -32.0, -28.0 },   // 2.5 octaves above 175 Hz
      { 0.0f, 8000.0, -80.0, -60.0 },
      { 1.0f, 100.0,  -45.0, -40.0 },   // 3.5 octaves below 1165 Hz
      { 1.0f, 8000.0, -0.5,   2.0 },
   };
   for (const Case &c : cases)
   {
      const double db = tone_gain_db (c.color, c.freq);
      EXPECT_GT (db, c.lo_db) << c.color << " " << c.freq;
      EXPECT_LT (db, c.hi_db) << c.color << " " << c.freq;
   }
}

// At colour 0.5 the blend is the input itself, also beyond the clamp of
// the filter's input and from the first sample.
TEST (FX_Color_Filter, colour_0_5_passes_the_input_unchanged)
{
   FX_Color_Filter flt;
   flt.set_color (0.5f, RATE);
   EXPECT_TRUE (flt.is_plain ());
   for (const float x : { 0.25f, -0.7f, 1.5f, -3.0f, 0.0f, 1e-3f })
   {
      EXPECT_EQ (flt.process (flt.right, x), x);
   }
}
