#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"
#include "rsplold/ResamplerFlt.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

using rsplold::InterpPack;
using rsplold::MipMapFlt;
using rsplold::ResamplerFlt;

constexpr int FRAME_LEN = 1024;

std::vector <float> sine_frame (double offset = 0, double amp = 1)
{
   std::vector <float> f (FRAME_LEN);
   for (int k = 0; k < FRAME_LEN; ++k)
   {
      f [size_t (k)] = float (offset + amp * std::sin (2 * M_PI * k / FRAME_LEN));
   }
   return f;
}

std::vector <float> saw_frame ()
{
   std::vector <float> f (FRAME_LEN);
   for (int k = 0; k < FRAME_LEN; ++k)
   {
      f [size_t (k)] = -1.0f + float (k) / 512;
   }
   return f;
}

// One wavetable oscillator, wired as the ring modulator wires it.
class Osc
{
public:
   explicit Osc (const std::vector <float> &frame)
   {
      _mm.set_periodic (true);
      _mm.init_sample (MipMapFlt::WAVETABLE_LEN, MipMapFlt::WAVETABLE_MARGIN, MipMapFlt::WAVETABLE_MARGIN,
         MipMapFlt::WAVETABLE_NBR_TABLES, MipMapFlt::_decim_coef_arr, MipMapFlt::NBR_DECIM_COEFS);
      _mm.fill_sample (frame.data (), FRAME_LEN);
      _rs.set_sample (_mm);
      _rs.set_interp (_pack);
      _rs.clear_buffers ();
   }

   std::vector <float> render (long n, long block = 64)
   {
      std::vector <float> out (static_cast <size_t> (n));
      for (long pos = 0; pos < n; pos += block)
      {
         _rs.interpolate_block (out.data () + pos, std::min (block, n - pos));
      }
      return out;
   }

   InterpPack _pack;
   MipMapFlt _mm;
   ResamplerFlt _rs;
};

// Read step in 32.32 level samples per output sample, or per sample at
// twice the output rate: 2^(pitch / 65536) level-0 samples per output sample.
double ideal_step (int64_t pitch, int level, bool ovrspl)
{
   return 4294967296.0 * std::exp2 (double (pitch) / 65536 - level) / (ovrspl ? 2 : 1);
}

TEST (ResamplerFlt, PitchPicksLevelOversamplingAndStep)
{
   struct Case { int64_t pitch; int64_t stored; int level; bool ovrspl; };
   const Case cases [] =
   {
      { 0, 0, 0, true },
      { -65536, -65536, 0, false },
      { 65536, 65536, 1, true },
      { 32768, 32768, 0, true },
      { -1, -1, 0, false },
      { 5 * 65536 + 40000, 5 * 65536 + 40000, 5, true },
      { 786431, 786431, 11, true },
      { 10000000, 786431, 11, true },
      { -1000000000, -2097152, 0, false },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.pitch);
      Osc osc (sine_frame ());
      osc._rs.set_pitch (c.pitch);
      osc._rs.interpolate_block (nullptr, 0);
      EXPECT_EQ (osc._rs.get_pitch (), c.stored);
      EXPECT_EQ (osc._rs.get_level (), c.level);
      EXPECT_EQ (osc._rs.is_oversampled (), c.ovrspl);
      const double ideal = ideal_step (c.stored, c.level, c.ovrspl);
      EXPECT_NEAR (double (osc._rs.get_step ()), ideal, 1 + ideal * 1e-9);
   }
   // One level-0 sample per output sample: half a sample per work sample.
   for (int64_t pitch : { 0, -65536, 65536 })
   {
      Osc osc (sine_frame ());
      osc._rs.set_pitch (pitch);
      osc._rs.interpolate_block (nullptr, 0);
      EXPECT_EQ (osc._rs.get_step (), int64_t (1) << 31) << pitch;
   }
}

TEST (ResamplerFlt, LevelOrRateChangeFadesOverExactly64Samples)
{
   struct Case { int64_t from; int64_t to; bool fade; };
   const Case cases [] =
   {
      { 0, -1, true },
      { -1, 0, true },          // same level, other rate
      { 65535, 65536, true },
      { 0, 65535, false },
      { -3 * 65536, -5, false },
      { 786431, 786430, false },
      { 2 * 65536, 9 * 65536, true },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (testing::Message () << c.from << " -> " << c.to);
      Osc osc (sine_frame ());
      osc._rs.set_pitch (c.from);
      osc.render (200);
      ASSERT_FALSE (osc._rs.is_fading ());
      osc._rs.set_pitch (c.to);
      EXPECT_EQ (osc._rs.is_fade_needed (), c.fade);

      float sentinel [4] = { 7, 7, 7, 7 };
      osc._rs.interpolate_block (sentinel, 0);
      EXPECT_EQ (osc._rs.is_fading (), c.fade);
      EXPECT_FALSE (osc._rs.is_fade_needed ());
      EXPECT_EQ (sentinel [0], 7.0f);
      if (c.fade)
      {
         for (long n : { 10, 20, 33 })
         {
            osc.render (n, n);
            EXPECT_TRUE (osc._rs.is_fading ());
         }
         osc.render (1);
         EXPECT_FALSE (osc._rs.is_fading ());
      }
   }
}

TEST (ResamplerFlt, LevelChangeDuringFadeWaitsForTheNextCall)
{
   Osc osc (sine_frame ());
   osc._rs.set_pitch (2 * 65536);
   osc.render (30);
   EXPECT_TRUE (osc._rs.is_fading ());
   EXPECT_EQ (osc._rs.get_level (), 2);
   osc._rs.set_pitch (-2 * 65536);
   EXPECT_TRUE (osc._rs.is_fade_needed ());
   osc.render (100, 100);   // ends the running fade only
   EXPECT_FALSE (osc._rs.is_fading ());
   EXPECT_EQ (osc._rs.get_level (), 2);
   osc._rs.interpolate_block (nullptr, 0);
   EXPECT_TRUE (osc._rs.is_fading ());
   EXPECT_EQ (osc._rs.get_level (), 0);
   EXPECT_FALSE (osc._rs.is_oversampled ());

   // set_sample forgets all of it.
   osc._rs.set_sample (osc._mm);
   EXPECT_EQ (osc._rs.get_pitch (), 0);
   EXPECT_EQ (osc._rs.get_level (), 0);
   EXPECT_TRUE (osc._rs.is_oversampled ());
   EXPECT_FALSE (osc._rs.is_fading ());
   EXPECT_FALSE (osc._rs.is_fade_needed ());
}

// A voice keeps its level while it sounds and steps at the new pitch, also
// when the pitch drops below 0 while it still reads a higher level.
TEST (ResamplerFlt, VoiceOnHigherLevelStepsAtNegativePitch)
{
   Osc osc (sine_frame ());
   osc._rs.set_pitch (3 * 65536);
   osc.render (20);
   ASSERT_TRUE (osc._rs.is_fading ());
   ASSERT_EQ (osc._rs.get_level (), 3);
   osc._rs.set_pitch (-65536);
   EXPECT_EQ (osc._rs.get_step (), int64_t (ideal_step (-65536, 3, true)));
   const int64_t before = osc._rs.get_position ();
   osc.render (10);
   EXPECT_EQ (osc._rs.get_position () - before, 20 * int64_t (ideal_step (-65536, 3, true)));
}

TEST (ResamplerFlt, SineFrameSoundsAtItsPitch)
{
   struct Case { double rate; int64_t pitch; };
   const Case cases [] =
   {
      { 48000, 0 },                    // 46.875 Hz
      { 48000, -65536 },
      { 96000, -2 * 65536 - 777 },
      { 48000, 3 * 65536 + 12345 },
      { 44100, 7 * 65536 - 3000 },
      { 48000, 8 * 65536 + 30000 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.pitch);
      Osc osc (sine_frame ());
      osc._rs.set_pitch (c.pitch);
      osc.render (2048);
      const auto out = osc.render (long (c.rate));
      const double expected = c.rate * std::exp2 (double (c.pitch) / 65536) / FRAME_LEN;
      const double measured = velq_test::zero_crossing_frequency (out.data (), int (out.size ()), c.rate);
      EXPECT_NEAR (measured / expected, 1.0, 0.001) << expected;
      if (expected < 10000)
      {
         EXPECT_NEAR (velq_test::to_db (velq_test::peak (out)), velq_test::to_db (0.995), 0.1);
      }
   }
}

// Residual of a least-squares fit of a sine at the given cycles per sample
// (with offset), relative to the sine's amplitude.
double sine_fit_residual (const std::vector <float> &x, double cycles)
{
   double m [3] [3] = {};
   double v [3] = {};
   for (size_t n = 0; n < x.size (); ++n)
   {
      const double b [3] = { std::sin (2 * M_PI * cycles * n), std::cos (2 * M_PI * cycles * n), 1 };
      for (int i = 0; i < 3; ++i)
      {
         for (int j = 0; j < 3; ++j)
         {
            m [i] [j] += b [i] * b [j];
         }
         v [i] += b [i] * x [n];
      }
   }
   // Gaussian elimination on the 3 × 3 normal equations.
   for (int i = 0; i < 3; ++i)
   {
      for (int r = i + 1; r < 3; ++r)
      {
         const double f = m [r] [i] / m [i] [i];
         for (int j = i; j < 3; ++j)
         {
            m [r] [j] -= f * m [i] [j];
         }
         v [r] -= f * v [i];
      }
   }
   double c [3];
   for (int i = 2; i >= 0; --i)
   {
      double s = v [i];
      for (int j = i + 1; j < 3; ++j)
      {
         s -= m [i] [j] * c [j];
      }
      c [i] = s / m [i] [i];
   }
   double err = 0;
   for (size_t n = 0; n < x.size (); ++n)
   {
      const double fit = c [0] * std::sin (2 * M_PI * cycles * n) + c [1] * std::cos (2 * M_PI * cycles * n) + c [2];
      err += (x [n] - fit) * (x [n] - fit);
   }
   return std::sqrt (err / double (x.size ())) / std::hypot (c [0], c [1]);
}

// Pitch wobbling across a level boundary by 1/65536 octave every block:
// each step fades between levels, and the tone must go on as if nothing
// happened. What remains is the levels' gain difference (about 0.1 to
// 0.2 %, from the decimation filter's DC gain of 1.0024 and the two
// interpolators' 0.9942 and 0.9960).
TEST (ResamplerFlt, LevelCrossfadesAreInaudible)
{
   for (int64_t boundary : { int64_t (0), int64_t (65536), int64_t (4 * 65536) })
   {
      SCOPED_TRACE (boundary);
      Osc osc (sine_frame ());
      osc._rs.set_pitch (boundary);
      osc.render (4096);
      std::vector <float> out;
      for (int block = 0; block < 400; ++block)
      {
         osc._rs.set_pitch (boundary - (block & 1));
         const auto b = osc.render (64 + (block % 3) * 20);
         out.insert (out.end (), b.begin (), b.end ());
      }
      // Both pitches sound equally long: the tone is their mean.
      const double cycles = std::exp2 ((double (boundary) - 0.5) / 65536) / FRAME_LEN;
      EXPECT_LT (velq_test::to_db (sine_fit_residual (out, cycles)), -55);
   }
}

TEST (ResamplerFlt, TopLevelLoopsOnItsOnlySample)
{
   Osc osc (sine_frame (0.5, 0.4));
   osc._rs.set_pitch (786431);
   osc.render (128);
   for (int block = 0; block < 50; ++block)
   {
      const auto out = osc.render (61, 61);
      // Wrapped before every read: never more than one step past index 0.
      ASSERT_LT (osc._rs.get_position () >> 32, 2);
      for (float v : out)
      {
         // The level holds the frame's mean, through eleven decimations.
         ASSERT_NEAR (v, 0.5 * std::pow (1.0024, 11), 0.01);
      }
   }
}

// Blackman-Harris: its side lobes (-92 dB) keep the harmonics from leaking
// into the frequencies between them.
void apply_window (std::vector <float> &x)
{
   const double n = double (x.size () - 1);
   for (size_t i = 0; i < x.size (); ++i)
   {
      const double p = 2 * M_PI * double (i) / n;
      x [i] *= float (0.35875 - 0.48829 * std::cos (p) + 0.14128 * std::cos (2 * p) - 0.01168 * std::cos (3 * p));
   }
}

// Saw harmonics folded back from above the output's Nyquist frequency, or
// from above that of the doubled rate, land between the harmonics when the
// period is N + 1/4 samples: a quarter, half or three quarters of the way.
TEST (ResamplerFlt, NoAliasingBelowTheBandLimit)
{
   const double rate = 48000;
   for (double period : { 8.25, 10.25, 17.25, 35.25, 40.25, 69.25, 1100.25, 1500.25, 2000.25 })
   {
      SCOPED_TRACE (period);
      const int64_t pitch = int64_t (std::nearbyint (65536 * std::log2 (FRAME_LEN / period)));
      Osc osc (saw_frame ());
      osc._rs.set_pitch (pitch);
      osc.render (4096);
      auto out = osc.render (48000);
      apply_window (out);
      const double f0 = rate * std::exp2 (double (pitch) / 65536) / FRAME_LEN;
      const double fund = velq_test::goertzel (out, f0, rate);
      double worst = 0;
      for (int q = 1; q * f0 / 4 < 20000; ++q)
      {
         if (q % 4 != 0)
         {
            worst = std::max (worst, velq_test::goertzel (out, q * f0 / 4, rate));
         }
      }
      EXPECT_LT (velq_test::to_db (worst / fund), -75);
   }
}

TEST (ResamplerFlt, ExtremePitchesStayFinite)
{
   Osc osc (saw_frame ());
   auto check = [] (const std::vector <float> &out)
   {
      for (float v : out)
      {
         ASSERT_TRUE (std::isfinite (v));
         ASSERT_LE (std::fabs (v), 4.0f);
      }
   };
   osc._rs.set_pitch (-65536);
   check (osc.render (300));
   osc._rs.set_pitch (786431);
   check (osc.render (300, 7));
   for (int64_t p : { int64_t (10000000), int64_t (-1000000000), int64_t (786431), int64_t (-65536), INT64_MAX, INT64_MIN })
   {
      osc._rs.set_pitch (p);
      check (osc.render (300, 37));
   }

   std::mt19937 gen (5);
   std::uniform_int_distribution <int64_t> pitch (-3000000000LL, 3000000000LL);
   std::uniform_int_distribution <int64_t> near (-200000, 800000);
   std::uniform_int_distribution <long> len (0, 300);
   std::vector <float> buf (300);
   for (int block = 0; block < 3000; ++block)
   {
      osc._rs.set_pitch ((block % 3 == 0) ? pitch (gen) : near (gen));
      const long n = len (gen);
      osc._rs.interpolate_block (buf.data (), n);
      buf.resize (size_t (n));
      check (buf);
      buf.resize (300);
   }
}

// During a fade the old voice keeps its level and steps at the new pitch,
// up to 2^12 of its samples per output sample: every read must still land
// inside the level. A constant frame reads as that constant anywhere.
TEST (ResamplerFlt, FadeFarUpwardsReadsInsideTheLevel)
{
   for (int64_t from : { int64_t (-65536), int64_t (0), int64_t (65536) })
   {
      SCOPED_TRACE (from);
      Osc osc (std::vector <float> (FRAME_LEN, 0.37f));
      osc._rs.set_pitch (from);
      osc.render (512);
      osc._rs.set_pitch (786431);
      for (float v : osc.render (64, 5))
      {
         ASSERT_NEAR (v, 0.37, 0.37 * 0.05);
      }
   }
}

TEST (ResamplerFlt, UnboundResamplerRendersSilence)
{
   ResamplerFlt rs;
   rs.set_pitch (65536);
   std::vector <float> out (100, 3.0f);
   rs.interpolate_block (out.data (), 100);
   EXPECT_EQ (out, std::vector <float> (100, 0.0f));
}

TEST (ResamplerFlt, ScalarMatchesSse)
{
   Osc simd (saw_frame ());
   Osc scalar (saw_frame ());
   scalar._rs.force_scalar (true);
   const int64_t pitches [] = { 0, -70000, 140000, 140001, -1, 700000, 12345 };
   for (int64_t p : pitches)
   {
      simd._rs.set_pitch (p);
      scalar._rs.set_pitch (p);
      const auto a = simd.render (500, 50);
      const auto b = scalar.render (500, 50);
      for (size_t i = 0; i < a.size (); ++i)
      {
         ASSERT_NEAR (a [i], b [i], 1e-5) << p << " " << i;
      }
   }
}

TEST (ResamplerFlt, ProcessingAllocatesNothing)
{
   Osc osc (saw_frame ());
   std::vector <float> buf (200);
   std::mt19937 gen (9);
   std::uniform_int_distribution <int64_t> pitch (-400000, 786431);
   velq_test::AllocationCounter counter;
   for (int block = 0; block < 500; ++block)
   {
      osc._rs.set_pitch (pitch (gen));
      osc._rs.interpolate_block (buf.data (), 64 + block % 100);
   }
   EXPECT_EQ (counter.count (), 0u);
}

} // namespace
