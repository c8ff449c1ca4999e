#include "fxslot/Rurode_FX_RingMod.h"
#include "modulation/fast_Bezier.h"
#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"
#include "rsplold/ResamplerFlt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

namespace
{

constexpr int LEN = Frame_for_ring::LEN;

class RingFrames : public testing::Test
{
protected:
   static void SetUpTestSuite () { _table = new fast_Bezier (); }
   static void TearDownTestSuite () { delete _table; _table = nullptr; }

   Frame_for_ring draw (int shape)
   {
      Frame_for_ring f;
      std::fill (f.data, f.data + LEN, std::numeric_limits <float>::quiet_NaN ());
      _ring.Init_Frame_To_Basic_Shape (&f, shape);
      return f;
   }

   static fast_Bezier *_table;
   Rurode_FX_RingMod _ring { _table };
};

fast_Bezier *RingFrames::_table = nullptr;

double s (double multiple, int k)
{
   return std::sin (multiple * M_PI * k / LEN);
}

TEST_F (RingFrames, WorkedSamples)
{
   struct Case { int shape; int k; double expected; double tol; };
   const double q_end = 1 - 2 * std::sqrt (1 - (1023.0 / 1024) * (1023.0 / 1024));
   const double q_end_32 = 1 - 2 * std::sqrt (1 - (511.0 / 512) * (511.0 / 512));
   const Case cases [] =
   {
      { 0, 256, 1, 1e-6 },
      { 0, 700, s (2, 700), 1e-6 },
      { 1, 0, -0.875, 1e-6 },                    // u = 1/2: 2/16 - 1
      { 1, 256, 1, 1e-6 },
      { 2, 0, 2 * std::pow (0.5, 0.25) - 1, 1e-6 },
      { 2, 768, -1, 1e-6 },
      { 4, 0, -1, 0 },
      { 4, 512, 1, 0 },
      { 4, 1023, 2 - (-1 + 1023.0 / 256), 0 },
      { 5, 256, 2 * std::pow (0.5, 4) - 1, 1e-6 },
      { 7, 0, -1, 0 },
      { 7, 1023, 1 - 1.0 / 512, 0 },
      { 8, 0, 1, 0 },                            // 2x^2 - 1
      { 8, 512, -1, 0 },
      { 9, 512, 2 * std::pow (0.5, 0.25) - 1, 1e-6 },
      { 26, 0, -1, 0 },
      { 26, 1023, q_end, 1e-5 },
      { 27, 0, -1, 0 },
      { 28, 0, 1, 0 },                           // 2 sqrt |-1| - 1
      { 32, 512, -1, 0 },                        // x = -1, half a frame on
      { 32, 511, q_end_32, 1e-5 },
      { 35, 0, -1, 0 },
      { 35, 512, 1, 0 },
      { 37, 512, 1, 0 },
      { 38, 300, s (2, 300) * s (1, 300) * s (1, 300), 1e-6 },
      { 39, 123, s (4, 123) * s (2, 123) * s (1, 123), 1e-6 },
      { 41, 100, s (2, 100) * s (3, 100) * s (3, 100), 1e-6 },
      { 43, 640, s (3, 640) * s (4, 640) * s (4, 640), 1e-6 },
      { 45, 901, s (7, 901) * s (3, 901) * s (1, 901), 1e-6 },
      { 46, 700, s (8, 700) * s (3, 700) * s (1, 700), 1e-6 },
      // Curve 13's first segment is straight from (0, 0.49832) to
      // (0.622841, 0.01489); at x = 300/1024, u = 2y - 1, frame = u |u|.
      { 13, 300, -0.20991, 2e-3 },
      { 10, 0, 0, 1e-6 },
   };
   for (const Case &c : cases)
   {
      const auto f = draw (c.shape);
      EXPECT_NEAR (f.data [c.k], c.expected, c.tol) << "shape " << c.shape << " k " << c.k;
   }
}

TEST_F (RingFrames, PulsesAndSilence)
{
   const int low [7] = { 512, 256, 128, 64, 32, 16, 4 };
   for (int shape = 18; shape <= 24; ++shape)
   {
      const auto f = draw (shape);
      const int n = low [shape - 18];
      for (int k = 0; k < LEN; ++k)
      {
         ASSERT_EQ (f.data [k], (k < n) ? -1.0f : 1.0f) << shape << " " << k;
      }
   }
   for (int shape : { 3, 53 })
   {
      const auto f = draw (shape);
      EXPECT_TRUE (std::all_of (f.data, f.data + LEN, [] (float v) { return v == 0.0f; })) << shape;
   }
}

TEST_F (RingFrames, RepeatedShapesAreIdentical)
{
   for (auto pair : { std::make_pair (26, 29), std::make_pair (27, 30) })
   {
      const auto a = draw (pair.first);
      const auto b = draw (pair.second);
      EXPECT_TRUE (std::equal (a.data, a.data + LEN, b.data)) << pair.first;
   }
}

TEST_F (RingFrames, UnusedNumbersLeaveTheFrame)
{
   for (int shape : { 47, 50, 52, 54, 1000, -1 })
   {
      Frame_for_ring f;
      for (int k = 0; k < LEN; ++k)
      {
         f.data [k] = float (k);
      }
      _ring.Init_Frame_To_Basic_Shape (&f, shape);
      for (int k = 0; k < LEN; ++k)
      {
         ASSERT_EQ (f.data [k], float (k)) << shape;
      }
   }
}

TEST_F (RingFrames, NoiseIsBoundedAndReproducible)
{
   const auto a = draw (25);
   const auto b = draw (25);
   Rurode_FX_RingMod other (_table);
   Frame_for_ring c;
   other.Init_Frame_To_Basic_Shape (&c, 25);
   EXPECT_TRUE (std::equal (a.data, a.data + LEN, c.data));
   EXPECT_FALSE (std::equal (a.data, a.data + LEN, b.data));
   std::set <float> distinct (a.data, a.data + LEN);
   EXPECT_GT (distinct.size (), 900u);
   for (float v : a.data)
   {
      ASSERT_GE (v, -1.0f);
      ASSERT_LT (v, 1.0f);
   }
}

// Every oscillator's frame is one full, bounded, audible cycle.
TEST_F (RingFrames, EveryOscillatorFrameIsABoundedCycle)
{
   std::set <int> shapes (Rurode_FX_RingMod::OSC_BASIC_SHAPE, Rurode_FX_RingMod::OSC_BASIC_SHAPE + Rurode_FX_RingMod::NBR_OSC);
   EXPECT_EQ (shapes.size (), size_t (Rurode_FX_RingMod::NBR_OSC));
   for (int shape = 0; shape <= 46; ++shape)
   {
      const auto f = draw (shape);
      const auto mm = std::minmax_element (f.data, f.data + LEN);
      EXPECT_GE (*mm.first, -1.0f) << shape;
      EXPECT_LE (*mm.second, 1.0f) << shape;
      if (shapes.count (shape) != 0)
      {
         EXPECT_GT (*mm.second - *mm.first, 0.5f) << shape;
      }
   }
}

TEST (Rurode_FX_RingMod, DeleteOscIsSafeOnEmptyFullAndRepeated)
{
   fast_Bezier table;
   Rurode_FX_RingMod fresh (&table);
   fresh.delete_OSC ();
   fresh.delete_OSC ();

   Rurode_FX_RingMod ring (&table);
   Frame_for_ring frame;
   for (int i : { 0, 5, 38 })
   {
      ring.Init_Frame_To_Basic_Shape (&frame, Rurode_FX_RingMod::OSC_BASIC_SHAPE [i]);
      for (int chn = 0; chn < 2; ++chn)
      {
         auto *pack = new rsplold::InterpPack ();
         auto *mm = new rsplold::MipMapFlt ();
         auto *rs = new rsplold::ResamplerFlt ();
         mm->set_periodic (true);
         mm->init_sample (Frame_for_ring::LEN, 80, 80, 12, rsplold::MipMapFlt::_decim_coef_arr, rsplold::MipMapFlt::NBR_DECIM_COEFS);
         mm->fill_sample (frame.data, Frame_for_ring::LEN);
         rs->set_sample (*mm);
         rs->set_interp (*pack);
         ring.OSC_Interp [chn] [i] = pack;
         ring.OSC_Wavetable [chn] [i] = mm;
         ring.OSC_Resampler [chn] [i] = rs;
      }
   }
   ring.delete_OSC ();
   for (int chn = 0; chn < 2; ++chn)
   {
      for (int i = 0; i < Rurode_FX_RingMod::NBR_OSC; ++i)
      {
         EXPECT_EQ (ring.OSC_Interp [chn] [i], nullptr);
         EXPECT_EQ (ring.OSC_Wavetable [chn] [i], nullptr);
         EXPECT_EQ (ring.OSC_Resampler [chn] [i], nullptr);
      }
   }
   ring.delete_OSC ();

   // The destructor releases what is still there.
   Rurode_FX_RingMod owner (&table);
   owner.OSC_Interp [1] [7] = new rsplold::InterpPack ();
}

} // namespace
