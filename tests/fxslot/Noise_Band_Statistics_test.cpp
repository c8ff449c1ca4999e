/*
 * Feeds readings and meter levels into Noise_Band_Statistics and checks the thresholds and peak
 * holds that come out. Readings arrive one at a time, band after band, and analyse gives
 * thresholds only once the whole history is filled. The filled helper does that for the tests of
 * the rules, solos and limits, while the peak holds are driven by update_peak_holds alone and need
 * no history.
 */
#include "fxslot/Noise_Band_Statistics.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Rule = Noise_Band_Statistics::Rule;
constexpr int BANDS = Noise_Band_Statistics::NBR_BANDS;
constexpr int COLUMNS = Noise_Band_Statistics::HISTORY_LEN;

// Fills the whole history: reading (band, column) from the function.
template <class F>
std::unique_ptr <Noise_Band_Statistics> filled (F reading)
{
   auto stats = std::make_unique <Noise_Band_Statistics> ();
   for (int c = 0; c < COLUMNS; ++c)
   {
      for (int b = 0; b < BANDS; ++b)
      {
         // The bands form the inner loop because consecutive readings belong to consecutive bands
         // of one column.
         stats->record_reading (reading (b, c));
      }
   }
   return stats;
}

const bool no_solo [BANDS] = {};

} // namespace

TEST (Noise_Band_Statistics, nothing_is_analysed_before_2048_readings)
{
   Noise_Band_Statistics stats;
   float values [BANDS];
   std::fill (values, values + BANDS, 7.0f);
   // One reading short of a full history: 8 bands by 256 columns less one is 2047.
   for (int i = 0; i < BANDS * COLUMNS - 1; ++i)
   {
      stats.record_reading (0.5f);
   }
   EXPECT_FALSE (stats.is_full ());
   EXPECT_FALSE (stats.analyse (Rule::noise_gate, no_solo, values));
   // A refused analysis leaves the caller's values as they were.
   EXPECT_EQ (values [0], 7.0f);
   stats.record_reading (0.5f);
   EXPECT_TRUE (stats.is_full ());
   EXPECT_TRUE (stats.analyse (Rule::noise_gate, no_solo, values));
   // The column wrapped back to the start.
   EXPECT_EQ (stats.get_display_band (), 0);
   EXPECT_EQ (stats.get_history_column (), 0);
}

TEST (Noise_Band_Statistics, the_three_rules_follow_their_worked_values)
{
   // Band 0: 0.5 everywhere but one 0.6; band 1 never varies; bands 2..7
   // silent.
   auto stats = filled ([] (int b, int c) {
      if (b == 0)
      {
         return (c == 100) ? 0.6f : 0.5f;
      }
      return (b == 1) ? 0.9f : 0.0f;
   });
   float values [BANDS];

   ASSERT_TRUE (stats->analyse (Rule::noise_gate, no_solo, values));
   // The mean is 128.1 / 256 = 0.500390625, and times 0.8 it gives 0.4003125.
   const float mean = (255 * 0.5f + 0.6f) / 256;
   EXPECT_NEAR (values [0], 0.4003125f, 1e-6);
   EXPECT_NEAR (values [0], mean * 2.0f * 0.4f, 1e-6);
   // A band that never varies gets the threshold 0, however high its level.
   EXPECT_EQ (values [1], 0.0f);
   for (int b = 2; b < BANDS; ++b)
   {
      EXPECT_EQ (values [b], 0.0f);
   }

   ASSERT_TRUE (stats->analyse (Rule::cleaning, no_solo, values));
   // This rule starts from the band's highest reading, 0.6, not its mean: 0.6 * 2.3 * 0.33 =
   // 0.4554.
   EXPECT_FLOAT_EQ (values [0], 0.6f * 2.3f * 0.33f);
   ASSERT_TRUE (stats->analyse (Rule::transient, no_solo, values));
   EXPECT_FLOAT_EQ (values [0], std::min (1.0f, 0.6f * 2.26f * 0.46f));
}

TEST (Noise_Band_Statistics, solos_limit_the_thresholds_to_the_soloed_bands)
{
   // Odd columns read 0.05 higher, since a band without variation would get 0 and fail the check
   // on band 3.
   auto stats = filled ([] (int b, int c) { return 0.1f + 0.01f * b + ((c % 2) ? 0.05f : 0.0f); });
   bool solo [BANDS] = {};
   solo [3] = true;
   float values [BANDS];
   ASSERT_TRUE (stats->analyse (Rule::noise_gate, solo, values));
   for (int b = 0; b < BANDS; ++b)
   {
      if (b == 3)
      {
         EXPECT_GT (values [b], 0.0f);
      }
      else
      {
         // -1 marks a band left out by the solos, as distinct from a threshold of 0.
         EXPECT_EQ (values [b], -1.0f) << b;
      }
   }
}

TEST (Noise_Band_Statistics, thresholds_stay_within_0_and_1)
{
   auto stats = filled ([] (int, int c) { return (c % 2) ? 1.0f : 5.0f; });
   float values [BANDS];
   ASSERT_TRUE (stats->analyse (Rule::transient, no_solo, values));
   for (float v : values)
   {
      EXPECT_EQ (v, 1.0f);
   }
}

TEST (Noise_Band_Statistics, peak_holds_fall_by_one_per_second_and_catch_up)
{
   Noise_Band_Statistics stats;
   float meters [BANDS] = { 0.8f };
   stats.update_peak_holds (meters, 64, 1.0f / 44100.0f);
   EXPECT_EQ (stats.get_peak_hold (0), 0.8f);
   meters [0] = 0.2f;
   stats.update_peak_holds (meters, 64, 1.0f / 44100.0f);
   EXPECT_FLOAT_EQ (stats.get_peak_hold (0), 0.8f - 64.0f / 44100.0f);
   meters [0] = 0.0f;
   // 1000 updates of 64 samples last about 1.45 s, enough for a hold below 0.8 to reach 0 and stay
   // there.
   for (int i = 0; i < 1000; ++i)
   {
      stats.update_peak_holds (meters, 64, 1.0f / 44100.0f);
   }
   EXPECT_EQ (stats.get_peak_hold (0), 0.0f);
   EXPECT_EQ (stats.get_peak_hold (1), 0.0f);
}

// Every band follows its own meter, the upper four as the lower four: a
// band whose meter rises takes it, the others fall by n / rate, not below 0.
TEST (Noise_Band_Statistics, every_band_holds_its_own_peak)
{
   Noise_Band_Statistics stats;
   const float first [BANDS] = { 0.5f, 0.9f, 0.01f, 0.3f, 0.7f, 0.002f, 0.6f, 1.5f };
   // Bands 0 and 6 rise and take the new level. Band 3 repeats its level and still falls.
   const float second [BANDS] = { 0.6f, 0.1f, 0.0f, 0.3f, 0.2f, 0.0f, 0.65f, 1.0f };
   stats.update_peak_holds (first, 64, 1.0f / 48000.0f);
   stats.update_peak_holds (second, 64, 1.0f / 48000.0f);
   for (int b = 0; b < BANDS; ++b)
   {
      float expected = first [b];
      if (second [b] > expected)
      {
         expected = second [b];
      }
      else
      {
         // The fall is about 0.00133, so even band 5 stays above 0, at about 0.00067.
         expected -= 64.0f * (1.0f / 48000.0f);
         expected = (expected < 0.0f) ? 0.0f : expected;
      }
      EXPECT_EQ (stats.get_peak_hold (b), expected) << b;
   }
}
