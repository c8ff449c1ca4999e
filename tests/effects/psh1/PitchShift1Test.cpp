#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/psh1/PitchShift1.h"
#include "effects/psh1/PitchShift1Desc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

using mfx::pi::psh1::PitchShift1;
using mfx::pi::psh1::PitchShift1Desc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;
constexpr double _pi  = 3.14159265358979323846;

typedef velq_test::ModuleRig <PitchShift1, PitchShift1Desc> Rig;

// Largest difference from a sine of that frequency delayed by dly seconds,
// from sample beg on
double   max_err_to_delayed_sine (const std::vector <float> &out, double freq, double dly, double fs, int beg)
{
   double         err = 0;
   for (int i = beg; i < int (out.size ()); ++i)
   {
      const double   ref = std::sin (2 * _pi * freq * (i / fs - dly));
      err = std::max (err, std::fabs (out [size_t (i)] - ref));
   }
   return err;
}

} // namespace



TEST (Psh1PitchShift1Desc, InfoAndParameters)
{
   const PitchShift1Desc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "psh1");
   EXPECT_EQ (info.names, "Pitch shifter\nPitch sh");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "pitch-shift" }));
   EXPECT_EQ (info.chn_pref, 0);

   mfx::PluginPoolHostMini host;
   const PitchShift1 fx (host);
   velq_test::expect_params (desc, fx,
   {
      { "Pitch\nPtch\nP", "%", 0, -1, 1, 0, " +0.00" },
      { "Window duration\nWin duration\nWin dur\nW dur\nWD", "ms", 0, 0.01, 0.32, 0.1, "100.0" }
   });

   // Octaves shown as semitones
   const auto &   pitch = desc.get_param_info (_categ, PitchShift1Desc::Param_PITCH);
   EXPECT_EQ (pitch.conv_nat_to_str (1, 0), "+12.00");
   EXPECT_EQ (pitch.conv_nat_to_str (-7.0 / 12, 0), " -7.00");
}



TEST (Psh1PitchShift1, RatioIsExactAtOctavesAndAParabolaBetween)
{
   struct Case { float pitch; float ratio; };
   for (const Case &c : {
      Case { 0, 1 }, Case { 1, 2 }, Case { -1, 0.5f },
      Case { 0.5f, 1.4166667f }, Case { -0.5f, 0.5f * 1.4166667f }
   })
   {
      EXPECT_EQ (PitchShift1::compute_ratio (c.pitch), c.ratio) << c.pitch;
   }
}



TEST (Psh1PitchShift1, LatencyIsZeroAtEveryRate)
{
   for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
   {
      mfx::PluginPoolHostMini host;
      PitchShift1    fx (host);
      int            latency = 7;
      EXPECT_EQ (fx.reset (fs, 64, latency), 0);
      EXPECT_EQ (latency, 0) << fs;
      // The window is rounded to whole samples (0.1 s by default).
      EXPECT_EQ (fx.get_win_len (), int (std::nearbyint (fs * 0.1))) << fs;
   }
}



// Without a shift the input comes out delayed by the line's minimum: four
// samples with the Hermite interpolator, plus a microsecond.
TEST (Psh1PitchShift1, PitchZeroDelaysByTheMinimum)
{
   const double   fs = 44100;
   Rig            rig (fs);
   const double   dmin = 4 / fs + 1e-6;
   EXPECT_NEAR (rig._fx.get_min_delay (), dmin, 1e-9);

   const auto     in  = velq_test::make_sine (int (fs), 100, fs);
   const auto     out = rig._h.run_mono (in);
   EXPECT_LT (max_err_to_delayed_sine (out, 100, dmin, fs, 8), 1e-4);
   EXPECT_FALSE (rig._fx.use_reader (0).is_crossfading ());
}



// The dominant line of the output moves by the ratio. Each new head
// starts the tone with a phase jump, which puts the lines on a grid of
// 1 / window (10 Hz): the inputs here land exactly on it.
TEST (Psh1PitchShift1, ShiftsASineByTheRatio)
{
   struct Case { double fs; double pitch; double freq_in; double freq_out; };
   for (const Case &c : {
      Case {  44100, +1  , 440, 880 },
      Case {  44100, -1  , 440, 220 },
      Case {  48000, +0.5, 480, 680 },
      Case {  96000, -1  , 440, 220 }
   })
   {
      SCOPED_TRACE (c.pitch);
      SCOPED_TRACE (c.fs);
      Rig            rig (c.fs);
      rig._h.set_param_nat (PitchShift1Desc::Param_PITCH, c.pitch);
      const int      len = int (c.fs * 1.5);
      const auto     in  = velq_test::make_sine (len, c.freq_in, c.fs, 0.5);
      const auto     out = rig._h.run_mono (in);

      // The last second, past the first heads
      const std::vector <float>  tail (out.end () - int (c.fs), out.end ());
      const double   peak = velq_test::response_peak (
         tail, c.fs, c.freq_out - 40, c.freq_out + 40, 0.1
      );
      EXPECT_NEAR (peak, c.freq_out, 2);
      const double   lvl_out = velq_test::goertzel (tail, c.freq_out, c.fs);
      const double   lvl_in  = velq_test::goertzel (tail, c.freq_in, c.fs);
      EXPECT_GT (velq_test::to_db (lvl_out / lvl_in), 20);
   }
}



// Going up, a head starts two windows back and glides to 0; going down it
// starts at the minimum.
TEST (Psh1PitchShift1, StartDelayFollowsRatioAndWindow)
{
   const double   fs = 44100;
   struct Case { double pitch; double win; double dly; };
   for (const Case &c : {
      Case { +1  , 0.1 , 0.2 },
      Case { +1  , 0.32, 0.64 },
      Case { +0.5, 0.1 , 2 * 0.1 * 0.4166667 },
      Case { -1  , 0.1 , 4 / fs + 1e-6 },
      Case {  0  , 0.32, 4 / fs + 1e-6 }
   })
   {
      SCOPED_TRACE (c.pitch);
      Rig            rig (fs);
      rig._h.set_param_nat (PitchShift1Desc::Param_PITCH, c.pitch);
      rig._h.set_param_nat (PitchShift1Desc::Param_WIN_DUR, c.win);
      const std::vector <float>  zero (64, 0.f);
      rig._h.run ({ zero, zero }, 2);
      EXPECT_NEAR (rig._fx.use_reader (0).get_delay_time (), c.dly, 1e-6);
      EXPECT_NEAR (rig._fx.use_reader (1).get_delay_time (), c.dly, 1e-6);
   }
}



// Ratios within 0.001 of 1 (about 0.018 semitone) leave the pitch alone:
// the tone keeps its level and phase. Just beyond, the heads take turns
// and the tone warbles at the window's rate.
TEST (Psh1PitchShift1, RatiosNearOneDoNotShift)
{
   const double   fs  = 44100;
   // Four periods of 441 Hz
   const int      win = 400;
   struct Case { double pitch; bool shift_flag; };
   for (const Case &c : {
      Case { +0.0012, false }, Case { -0.0012, false },
      Case { +0.003 , true  }, Case { -0.003 , true  }
   })
   {
      SCOPED_TRACE (c.pitch);
      Rig            rig (fs);
      rig._h.set_param_nat (PitchShift1Desc::Param_PITCH, c.pitch);
      const auto     in  = velq_test::make_sine (int (fs), 441, fs, 0.5);
      const auto     out = rig._h.run_mono (in);
      const auto     ref = velq_test::tone_bin (out.data () + 8800, win, 441, fs);
      double         dev = 0;
      for (int pos = 8800; pos + win <= int (out.size ()); pos += win)
      {
         const auto     bin = velq_test::tone_bin (out.data () + pos, win, 441, fs);
         dev = std::max (dev, std::abs (bin / ref - 1.0));
      }
      if (c.shift_flag)
      {
         EXPECT_GT (dev, 0.03);
      }
      else
      {
         EXPECT_LT (dev, 1e-3);
      }
   }
}



// A new window length rescales a running crossfade: it goes on from the
// same fraction. Window changes while processing allocate nothing.
TEST (Psh1PitchShift1, WindowChangeKeepsTheCrossfadeFraction)
{
   const double   fs = 44100;
   Rig            rig (fs);
   rig._h.set_param_nat (PitchShift1Desc::Param_PITCH, 1);
   const auto     in = velq_test::make_noise (64 * 40, 3u, 0.5f);
   rig._h.run_mono (in);
   const auto &   reader = rig._fx.use_reader (0);
   ASSERT_TRUE (reader.is_crossfading ());
   const int      pos_old = reader.get_crossfade_pos ();
   ASSERT_EQ (rig._fx.get_win_len (), 4410);

   rig._h.set_param_nat (PitchShift1Desc::Param_WIN_DUR, 0.2);
   rig._h.run_mono (std::vector <float> (in.begin (), in.begin () + 64));
   EXPECT_EQ (rig._fx.get_win_len (), 8820);
   EXPECT_EQ (reader.get_crossfade_pos (), pos_old * 8820 / 4410 + 64);

   // Every length up to the longest window, while the heads run
   for (int blk = 0; blk < 410; ++blk)
   {
      const double   win = 0.01 * std::pow (32.0, (blk % 41) / 40.0);
      rig._h.set_param_nat (PitchShift1Desc::Param_WIN_DUR, win);
      rig._h.set_param_nat (PitchShift1Desc::Param_PITCH, (blk % 7) / 3.0 - 1);
      rig._h.run_mono (std::vector <float> (in.begin (), in.begin () + 64));
   }
   EXPECT_EQ (rig._fx.get_win_len (), int (std::nearbyint (0.32 * fs)));
   EXPECT_EQ (rig._h.get_alloc_count (), 0u);
}



// A clear restarts the heads; what the lines hold is still read.
TEST (Psh1PitchShift1, ClearKeepsTheLines)
{
   const double   fs = 44100;
   Rig            rig (fs);
   rig._h.run_mono (velq_test::make_sine (6400, 1000, fs, 0.5));
   rig._h.req_reset (false, true);
   const auto     out = rig._h.run_mono (std::vector <float> (64, 0.f));
   EXPECT_GT (std::fabs (out [0]) + std::fabs (out [1]) + std::fabs (out [2]), 0.1);
   EXPECT_EQ (out [8], 0.f);
}
