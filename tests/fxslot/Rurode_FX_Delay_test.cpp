#include "fxslot/Rurode_FX_Delay.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

bool lines_silent (Rurode_FX_Delay &dly)
{
   const int64_t n = dly.get_line_len () + 2;
   return    std::all_of (dly.get_line_left (), dly.get_line_left () + n, [] (float v) { return v == 0.0f; })
          && std::all_of (dly.get_line_right (), dly.get_line_right () + n, [] (float v) { return v == 0.0f; });
}

} // namespace

// Eight seconds and ten samples, two spare floats, silent from the start
// and again after every rate change.
TEST (Rurode_FX_Delay, lines_hold_eight_seconds_and_are_replaced_on_a_rate_change)
{
   Rurode_FX_Delay dly (44100);
   EXPECT_EQ (dly.get_line_len (), 352810);
   EXPECT_EQ (dly.get_line_len_flt (), 352810.0f);
   EXPECT_EQ (dly.get_max_time (), 8.0);
   EXPECT_TRUE (lines_silent (dly));

   std::fill (dly.get_line_left (), dly.get_line_left () + dly.get_line_len () + 2, 0.5f);
   std::fill (dly.get_line_right (), dly.get_line_right () + dly.get_line_len () + 2, -0.5f);
   dly.set_Samplerate (96000);
   EXPECT_EQ (dly.get_sample_rate (), 96000.0);
   EXPECT_EQ (dly.get_line_len (), 768010);
   EXPECT_TRUE (lines_silent (dly));

   dly.set_Samplerate (44100);
   EXPECT_EQ (dly.get_line_len (), 352810);
   EXPECT_TRUE (lines_silent (dly));
}
