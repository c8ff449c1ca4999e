// The result's check (velq_host --check): how far the noise fell in the
// pauses between parts and how far the parts moved, judged from tables of
// frames whose answer the table sets, and from audio heard as the host
// hears it while it writes; a result whose pauses did not fall, or a part
// that lost more than 3 dB, is a warning with the way out.

#include "HostResultCheck.h"
#include "HostResultVerdict.h"
#include "Host_Run.h"
#include "Wav_Builder.h"

#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int BANDS = Host_Gate_Ears::BANDS;
constexpr double RATE = 44100.0;
// The ears' frame at 44.1 kHz: 2048 samples.
constexpr double FRAME = 2048.0 / RATE;

double power_of (double db)
{
   return std::pow (10.0, db / 10.0);
}

double db_of (double power)
{
   return 10.0 * std::log10 (power);
}

std::array<double, BANDS> thresholds_at (double db)
{
   std::array<double, BANDS> t;
   t.fill (power_of (db));
   return t;
}

// A stretch of frames: every band at level_db, the input's power the sum
// of the bands', the output that much lower.
struct Stretch
{
   double seconds;
   double level_db;
   double fell_db;
   bool padding = false;
};

std::vector<Host_Check_Frame> frames_of (const std::vector<Stretch> &stretches)
{
   std::vector<Host_Check_Frame> frames;
   for (const auto &s : stretches)
      for (long i = 0; i < std::lround (s.seconds / FRAME); ++i)
      {
         Host_Check_Frame f;
         const double band = s.padding ? 0.0 : power_of (s.level_db);
         f.level.fill (float (band));
         f.in_power = float (BANDS * band);
         f.out_power = float (BANDS * band * power_of (-s.fell_db));
         f.padding = s.padding;
         frames.push_back (f);
      }
   return frames;
}

// The --stretch START,LENGTH that a line offers.
bool offered_stretch (const std::string &text, double &start, double &length)
{
   std::smatch m;
   if (! std::regex_search (text, m, std::regex ("--stretch ([0-9.]+),([0-9.]+)")))
      return false;
   start = std::stod (m [1]);
   length = std::stod (m [2]);
   return true;
}

// Noise at the thresholds in the pauses, the output 80 dB under it there,
// two parts kept: the pauses fell 80 dB, the parts did not move, and the
// line is no warning. Digital silence before it (padding) is no pause.
TEST (Host_Result_Check, PausesThatFallAreSaidPlainly)
{
   const auto frames = frames_of ({ { 0.5, 0.0, 0.0, true },
                                    { 1.0, -60.0, 80.0 },
                                    { 1.5, -20.0, 0.0 },
                                    { 1.2, -60.0, 80.0 },
                                    { 1.0, -30.0, 0.0 },
                                    { 1.0, -60.0, 80.0 } });
   const auto v = host_judge_result (frames, thresholds_at (-60.0), FRAME);
   EXPECT_FALSE (v.warning) << v.text;
   EXPECT_EQ (v.at_thresholds.count, 3) << v.text;
   EXPECT_NEAR (v.at_thresholds.fell_db, 80.0, 1e-6);
   EXPECT_EQ (v.over_thresholds.count, 0) << v.text;
   EXPECT_EQ (v.parts, 2);
   EXPECT_NEAR (v.loudest.level_db, -20.0 + db_of (BANDS), 0.01);
   EXPECT_NEAR (v.quietest.level_db, -30.0 + db_of (BANDS), 0.01);
   EXPECT_NEAR (v.loudest.moved_db, 0.0, 0.01);
   EXPECT_NEAR (v.quietest.moved_db, 0.0, 0.01);
   EXPECT_EQ (v.text, "the noise fell 80.0 dB in the 3 pauses where it lies at the thresholds; the loudest part moved 0.0 dB, "
                      "the quietest 0.0 dB");
}

// What is not right is a warning, each with its figures and its way out.
struct Wrong_Case
{
   const char *name;
   std::vector<Stretch> stretches;
   double threshold_db;
   const char *says;            // a regular expression the line holds
   std::vector<int> open_bands; // their thresholds at 0
};

void PrintTo (const Wrong_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Wrong_Case WRONG [] = {
   // An export whose dither at the ends the thresholds were set at: the
   // noise between the parts lies 30 dB over them and did not fall.
   { "ThresholdsUnderTheNoise",
     { { 0.6, -90.0, 80.0 }, { 1.0, -60.0, 0.0 }, { 1.5, -20.0, 0.0 }, { 1.2, -60.0, 0.2 }, { 1.0, -25.0, 0.0 },
       { 1.0, -60.0, 0.0 }, { 0.6, -90.0, 80.0 } },
     -90.0,
     "^the noise fell 80\\.0 dB in the 2 pauses where it lies at the thresholds and 0\\.0 dB in the 3 pauses where it lies "
     "30\\.0 dB over them \\(in every band, .*: the thresholds lie under what sounds in those pauses, and the gate's law takes "
     "only 0\\.0 dB .*measure it again over one of those pauses alone \\(the longest: --stretch [0-9.]+,[0-9.]+\\), or raise "
     "every threshold with --offset 30,", {} },
   // A noise 15 dB louder from 5 s on: its pauses fell what the law takes
   // at 15 dB over the thresholds, 5.0 dB, and those 3 s or more from where
   // it joins are told.
   { "ANoiseThatJoins",
     { { 1.0, -60.0, 80.0 }, { 1.0, -20.0, 0.0 }, { 1.0, -60.0, 80.0 }, { 1.0, -20.0, 0.0 }, { 1.0, -60.0, 80.0 },
       { 1.0, -45.0, 5.0 }, { 1.0, -20.0, 0.0 }, { 1.0, -45.0, 5.0 }, { 1.0, -20.0, 0.0 }, { 1.0, -45.0, 5.0 },
       { 1.0, -20.0, 0.0 }, { 1.0, -45.0, 5.0 }, { 1.0, -20.0, 0.0 }, { 1.5, -45.0, 5.0 } },
     -60.0,
     "^the noise fell 80\\.0 dB in the 3 pauses where it lies at the thresholds and 5\\.0 dB in the 3 pauses where it lies "
     "15\\.0 dB over them \\(in every band, .*the gate's law takes only 5\\.0 dB of a steady noise there; if it is noise, "
     "clean that part apart, with the noise of its own pauses \\(the longest: --stretch [0-9.]+,[0-9.]+\\), or raise every "
     "threshold with --offset 15,", {} },
   // The noise at the thresholds, and the pauses fell 12 dB only.
   { "PausesAtTheThresholdsThatKeepTheNoise",
     { { 1.0, -60.0, 12.0 }, { 1.0, -20.0, 0.0 }, { 1.0, -60.0, 12.0 }, { 1.0, -20.0, 0.0 }, { 1.0, -60.0, 12.0 } },
     -60.0,
     "^the noise fell 12\\.0 dB in the 3 pauses where it lies at the thresholds; .*: where the noise lies at the thresholds "
     "the gate's law takes 40 dB or more of a steady noise, and those pauses fell less: .*raise every threshold with --offset 6", {} },
   // The quiet part lost 4 dB.
   { "APartThatLoses4Decibels",
     { { 1.0, -60.0, 80.0 }, { 1.5, -20.0, 0.0 }, { 1.2, -60.0, 80.0 }, { 1.0, -35.0, 4.0 }, { 1.0, -60.0, 80.0 } },
     -60.0,
     "^the noise fell 80\\.0 dB in the 3 pauses where it lies at the thresholds; the loudest part moved 0\\.0 dB, the quietest "
     "-4\\.0 dB: the part from 3\\.[67][0-9]* s to 4\\.[67][0-9]* s lost 4\\.0 dB: .*25\\.0 dB over them at most\\); lower them, "
     "with --offset -6 say", {} },
   // Three thresholds at 0, as the plug-in takes a setting under 0.00005:
   // the noise in those bands stays.
   { "SomeThresholdsAt0",
     { { 1.0, -60.0, 4.3 }, { 1.0, -20.0, 0.0 }, { 1.0, -60.0, 4.3 }, { 1.0, -20.0, 0.0 }, { 1.0, -60.0, 4.3 } },
     -60.0,
     "^the noise fell 4\\.3 dB in the 3 pauses where it lies with no threshold set \\(in MID, MID HIGH and HIGH, .*: no "
     "threshold is set in MID, MID HIGH and HIGH, where what sounds in those pauses lies, and the gate takes nothing there",
     { 4, 5, 6 } },
   // No threshold set: the gate takes nothing.
   { "EveryThresholdAt0",
     { { 1.0, -60.0, 0.0 }, { 1.0, -20.0, 0.0 }, { 1.0, -60.0, 0.0 } },
     -std::numeric_limits<double>::infinity (),
     ": every threshold is at 0, where the gate takes nothing: set them at the noise's level", {} },
};

class Host_Result_Check_Wrong : public ::testing::TestWithParam<Wrong_Case>
{
};

TEST_P (Host_Result_Check_Wrong, IsAWarningWithTheWayOut)
{
   const Wrong_Case &c = GetParam ();
   const auto frames = frames_of (c.stretches);
   auto thresholds = thresholds_at (c.threshold_db);
   for (const int b : c.open_bands)
      thresholds [size_t (b)] = 0.0;
   const auto v = host_judge_result (frames, thresholds, FRAME);
   EXPECT_TRUE (v.warning) << v.text;
   EXPECT_TRUE (std::regex_search (v.text, std::regex (c.says))) << v.text;
   // A stretch offered lies inside one of the fixture's pauses over the
   // thresholds, and holds half a second of it or more.
   double start = 0.0;
   double length = 0.0;
   if (! offered_stretch (v.text, start, length))
      return;
   EXPECT_GE (length, 0.5 - FRAME) << v.text;
   double at = 0.0;
   bool inside = false;
   for (const auto &s : c.stretches)
   {
      inside = inside || (s.level_db > c.threshold_db + 3.0 && s.level_db < -40.0 && start >= at - 1e-9
                          && start + length <= at + s.seconds + FRAME);
      at += std::lround (s.seconds / FRAME) * FRAME;
   }
   EXPECT_TRUE (inside) << v.text;
}

INSTANTIATE_TEST_SUITE_P (Results, Host_Result_Check_Wrong, ::testing::ValuesIn (WRONG),
                          [] (const ::testing::TestParamInfo<Wrong_Case> &info) { return std::string (info.param.name); });

// What is right is no warning: a part that lost 2.5 dB; a note that
// decays over the thresholds between parts (music's, no noise), taken for
// no pause; a pause of 0.4 s, too short to tell, said to be none.
TEST (Host_Result_Check, WhatIsNoFaultIsNoWarning)
{
   {
      const auto v = host_judge_result (frames_of ({ { 1.0, -60.0, 80.0 }, { 1.5, -20.0, 0.0 }, { 1.2, -60.0, 80.0 },
                                                     { 1.0, -35.0, 2.5 }, { 1.0, -60.0, 80.0 } }),
                                        thresholds_at (-60.0), FRAME);
      EXPECT_FALSE (v.warning) << v.text;
      EXPECT_NEAR (v.quietest.moved_db, -2.5, 0.02);
   }
   {
      std::vector<Stretch> decay { { 1.0, -60.0, 80.0 }, { 1.0, -20.0, 0.0 } };
      for (int i = 0; i < 25; ++i)
         decay.push_back ({ FRAME, -32.0 - 0.6 * i, 0.0 });
      decay.push_back ({ 1.0, -20.0, 0.0 });
      decay.push_back ({ 1.0, -60.0, 80.0 });
      const auto v = host_judge_result (frames_of (decay), thresholds_at (-60.0), FRAME);
      EXPECT_FALSE (v.warning) << v.text;
      EXPECT_EQ (v.over_thresholds.count, 0) << v.text;
   }
   {
      const auto v = host_judge_result (frames_of ({ { 1.0, -20.0, 0.0 }, { 0.4, -60.0, 80.0 }, { 1.0, -20.0, 0.0 } }),
                                        thresholds_at (-60.0), FRAME);
      EXPECT_FALSE (v.warning) << v.text;
      EXPECT_EQ (v.at_thresholds.count + v.over_thresholds.count, 0) << v.text;
      EXPECT_EQ (v.text.rfind ("no gap of half a second lies between the parts", 0), 0u) << v.text;
   }
}

typedef std::array<std::vector<float>, 2> Stereo;

// 11 s of a hiss at about -40 dBFS with four tone bursts of a second from
// 1 s on, 2.5 s apart; and what a perfect gate leaves of it: the bursts,
// and the hiss 60 dB down around them.
void bursts_over_hiss (Stereo &in, Stereo &gated)
{
   std::mt19937 rng (7);
   std::uniform_real_distribution<float> hiss (-0.02f, 0.02f);
   const int n = int (11.0 * RATE);
   for (int c = 0; c < 2; ++c)
   {
      in [size_t (c)].resize (size_t (n));
      gated [size_t (c)].resize (size_t (n));
   }
   for (int i = 0; i < n; ++i)
   {
      const double t = i / RATE;
      const bool burst = t < 10.0 && std::fmod (t, 2.5) >= 1.0 && std::fmod (t, 2.5) < 2.0;
      for (int c = 0; c < 2; ++c)
      {
         const float noise = hiss (rng);
         const float tone = burst ? float (0.2 * std::sin (2.0 * M_PI * 440.0 * t)) : 0.0f;
         in [size_t (c)] [size_t (i)] = tone + noise;
         gated [size_t (c)] [size_t (i)] = tone + (burst ? noise : 0.001f * noise);
      }
   }
}

// Audio heard as the host hears it: the input and a perfect gate's output,
// one frame lined up with the other, fed in blocks of other sizes on
// either side, a sample that is no number in the input. The pauses (at
// the start, between the bursts and after them) fell 60 dB, the bursts did
// not move; a mono file alike.
TEST (Host_Result_Check, HearsTheInputAndTheOutputLinedUp)
{
   for (const int channels : { 2, 1 })
   {
      Stereo in;
      Stereo out;
      bursts_over_hiss (in, out);
      const int n = int (in [0].size ());
      // The noise's level in each band as the gate hears it, over its
      // first second.
      Host_Gate_Ears ears (RATE, channels);
      const float *const first [2] = { in [0].data (), in [1].data () };
      ears.hear (first, int (RATE));
      std::array<double, BANDS> noise {};
      for (const auto &f : ears.frames ())
         for (int b = 0; b < BANDS; ++b)
            noise [size_t (b)] += f.level [size_t (b)] / double (ears.frames ().size ());

      in [0] [size_t (3 * RATE)] = std::numeric_limits<float>::quiet_NaN ();
      Host_Result_Check check (RATE, channels);
      for (int at = 0; at < n; at += 4096)
      {
         const float *const block [2] = { in [0].data () + at, in [1].data () + at };
         check.hear_input (block, std::min (4096, n - at));
      }
      for (int at = 0; at < n; at += 1000)
      {
         const float *const block [2] = { out [0].data () + at, out [1].data () + at };
         check.hear_output (block, std::min (1000, n - at));
      }
      EXPECT_NEAR (check.frame_seconds (), FRAME, 1e-12);
      const auto v = host_judge_result (check.frames (), noise, check.frame_seconds ());
      EXPECT_FALSE (v.warning) << v.text;
      EXPECT_EQ (v.at_thresholds.count, 5) << channels << ": " << v.text;
      EXPECT_NEAR (v.at_thresholds.fell_db, 60.0, 0.5) << v.text;
      EXPECT_EQ (v.parts, 4) << v.text;
      EXPECT_NEAR (v.loudest.moved_db, 0.0, 0.1) << v.text;
      EXPECT_NEAR (v.quietest.moved_db, 0.0, 0.1) << v.text;
   }
}

// The real host and plug-in, as scripts/run.sh runs them: with the
// measure's thresholds the line on stdout says the pauses fell 40 dB or
// more and the bursts stayed within 1 dB, nothing on stderr; with every
// threshold 30 dB under the noise it is a warning on stderr that names how
// far over them the noise lies, and stdout holds no line of it; without
// --check neither, as before.
TEST (Host_Result_Check, TheHostSaysItsLineOrAWarning)
{
   Stereo in;
   Stereo gated;
   bursts_over_hiss (in, gated);
   std::string body (in [0].size () * 8, '\0');
   for (size_t i = 0; i < in [0].size (); ++i)
      for (size_t c = 0; c < 2; ++c)
         std::memcpy (&body [(2 * i + c) * 4], &in [c] [i], 4);
   velq_test::ScratchFolder folder;
   host_run::write_bytes (folder.file ("in.wav"),
                          wav_bytes::riff (wav_bytes::fmt (3, 2, std::uint32_t (RATE), 32) + wav_bytes::chunk ("data", body)));
   const auto thresholds = [&folder] (const std::string &offset)
   {
      const auto measured = velq_test::run_program (VELQ_HOST, { "--measure", "in.wav", "--offset", offset },
                                                    folder.file ("").getFullPathName ().toStdString (), host_run::MAX_SECONDS,
                                                    host_run::MAX_HEAP_MB);
      EXPECT_EQ (measured.exit_code, 0) << measured.err;
      // The last line: the --param options.
      const std::string out = measured.out.substr (0, measured.out.find_last_not_of ('\n') + 1);
      std::istringstream words (out.substr (out.rfind ('\n') + 1));
      std::vector<std::string> args;
      for (std::string w; words >> w;)
         args.push_back (w);
      return args;
   };
   const std::regex said ("(^|\n)result: the noise fell ([0-9.]+) dB in the 5 pauses where it lies at the thresholds; the "
                          "loudest part moved (-?[0-9.]+) dB, the quietest (-?[0-9.]+) dB\n");

   auto args = thresholds ("0");
   args.push_back ("--check");
   auto run = host_run::run_host (folder, "in.wav", "out.wav", args);
   ASSERT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (run.err, "");
   std::smatch m;
   ASSERT_TRUE (std::regex_search (run.out, m, said)) << run.out;
   EXPECT_GE (std::stod (m [2]), 40.0) << m [0];
   EXPECT_LE (std::fabs (std::stod (m [3])), 1.0) << m [0];
   EXPECT_LE (std::fabs (std::stod (m [4])), 1.0) << m [0];

   args = thresholds ("-30");
   args.push_back ("--check");
   run = host_run::run_host (folder, "in.wav", "out.wav", args);
   ASSERT_EQ (run.exit_code, 0) << run.err;
   EXPECT_TRUE (std::regex_search (run.err, std::regex ("^warning: in\\.wav: the noise fell -?[0-9.]+ dB in the [0-9]+ pauses? where "
                                                        "it lies (29|30|31)\\.[0-9] dB over them .*--offset (29|30|31), ")))
      << run.err;
   EXPECT_EQ (run.out.find ("result: "), std::string::npos) << run.out;

   args.pop_back ();
   run = host_run::run_host (folder, "in.wav", "out.wav", args);
   ASSERT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (run.err, "");
   EXPECT_EQ (run.out.find ("result: "), std::string::npos) << run.out;
}

} // namespace
