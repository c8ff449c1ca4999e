/*
 * Drives the frequency shifter with sines and noise through the test harness and measures single
 * spectral lines, so a shift shows as a line that has moved and a bad one as a line left where it
 * should not be. The descriptor test pins the parameter's curve and text. The others set the
 * frequency in Hz, run the signal and compare levels, latency or samples. Effect state carries
 * over between runs of one rig, so each case builds its own.
 */
#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/freqsh/FreqShiftDesc.h"
#include "effects/freqsh/FrequencyShifter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using mfx::pi::freqsh::FreqShiftDesc;
using mfx::pi::freqsh::FrequencyShifter;

namespace
{

constexpr int  _freq = FreqShiftDesc::Param_FREQ;

typedef velq_test::ModuleRig <FrequencyShifter, FreqShiftDesc> Rig;

// Level of a line over one second of whole cycles, after half a second
double   level (const std::vector <float> &sig, double f, double fs)
{
   // Reads samples from 0.5 s to 1.5 s, so the signal must last at least that long; callers give 2
   // s. A whole number of Hz makes whole cycles in the window, which keeps neighbouring lines from
   // leaking into the result.
   return velq_test::goertzel (sig.data () + int (fs / 2), int (fs), f, fs);
}

} // namespace



TEST (FreqShiftDesc, describes_one_frequency_parameter)
{
   const FreqShiftDesc  desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "freqshift1");
   EXPECT_EQ (info.names, "Frequency Shifter\nFreq Shift\nFShift");
   EXPECT_EQ (info.tag_list, std::vector <std::string> { "pitch-shift" });

   Rig            rig (44100);
   velq_test::expect_params (desc, rig._fx, {
      { "Frequency\nFreq", "Hz", 3, -5000, 5000, 0, "   +0.0" }
   });

   const auto &   p = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, _freq);

   // Logarithmic on both sides of a linear stretch from -20 to +20 Hz
   const double   r = 5000 * std::sqrt (20.0 / 5000);
   // r is the geometric mean of 20 and 5000, about 316.2 Hz, so it lies halfway along each
   // logarithmic branch: 0.8 between 0.6 and 1, 0.2 between 0 and 0.4.
   const struct { double _nrm; double _nat; } point_arr [] =
   {
      { 0, -5000 }, { 0.2, -r }, { 0.4, -20 }, { 0.45, -10 }, { 0.5, 0 },
      { 0.6, 20 }, { 0.8, r }, { 1, 5000 }
   };
   for (const auto &pt : point_arr)
   {
      // The tolerance in Hz is scaled by the 5000 Hz range, which gives 5e-6 Hz.
      EXPECT_NEAR (p.conv_nrm_to_nat (pt._nrm), pt._nat, 1e-9 * 5000) << pt._nrm;
      EXPECT_NEAR (p.conv_nat_to_nrm (pt._nat), pt._nrm, 1e-9) << pt._nat;
   }
   EXPECT_EQ (p.conv_nat_to_str (1000, 0), "+1000.0");
   EXPECT_EQ (p.conv_nat_to_str (-20, 0), "  -20.0");
}



TEST (FrequencyShifter, starts_at_0_hz_and_reports_its_delay_at_1_khz)
{
   const struct { double _fs; int _latency; } case_arr [] =
   {
      { 44100, 13 }, { 48000, 14 }, { 88200, 25 }, { 96000, 27 }
   };
   for (const auto &c : case_arr)
   {
      Rig            rig (c._fs);
      EXPECT_EQ (rig._fx.get_param_val (mfx::piapi::ParamCateg_GLOBAL, _freq, 0), 0.5);
      EXPECT_EQ (rig._h.reset (c._fs), c._latency) << c._fs;
      // The frequency does not change it.
      rig._h.set_param_nat (_freq, -4000);
      // The silent samples make the effect process with the new frequency before it is reset
      // again.
      rig._h.run_mono (std::vector <float> (64, 0.f));
      EXPECT_EQ (rig._h.reset (c._fs), c._latency) << c._fs;
   }
}



TEST (FrequencyShifter, moves_a_tone_by_the_frequency_and_suppresses_its_mirror)
{
   for (double fs : { 44100.0, 48000.0 })
   {
      for (double shift : { 200.0, -200.0, 0.0 })
      {
         SCOPED_TRACE (testing::Message () << fs << " Hz, shift " << shift);
         Rig            rig (fs);
         rig._h.set_param_nat (_freq, shift);
         const auto     in  = velq_test::make_sine (int (2 * fs), 1000, fs, 0.5);
         const auto     out = rig._h.run ({ in, in }, 2);

         for (int c = 0; c < 2; ++c)
         {
            const double   main_db = velq_test::to_db (level (out [c], 1000 + shift, fs) / 0.5);
            EXPECT_NEAR (main_db, 0, 0.1);
            if (shift != 0)
            {
               // For a shift of 200 the tone goes to 1200 Hz and its mirror would be at 800 Hz. At
               // shift 0 both fall on 1000 Hz, hence the condition above.
               EXPECT_LT (velq_test::to_db (level (out [c], 1000 - shift, fs) / 0.5), -45);
            }
         }
      }
   }
}



// The high-pass follows a downward shift: what would cross 0 Hz is gone.
TEST (FrequencyShifter, removes_what_a_downward_shift_would_fold)
{
   const double   fs = 44100;
   Rig            rig (fs);
   rig._h.set_param_nat (_freq, -3000);
   const int      len = int (2 * fs);
   const auto     lo  = velq_test::make_sine (len, 500, fs, 0.25);
   const auto     hi  = velq_test::make_sine (len, 4000, fs, 0.25);
   std::vector <float> in (static_cast <size_t> (len));
   for (size_t n = 0; n < in.size (); ++n)
   {
      in [n] = lo [n] + hi [n];
   }
   const auto     out = rig._h.run_mono (in);

   // 4 kHz lands at 1 kHz, a little lowered by the 3 kHz high-pass.
   const double   kept_db   = velq_test::to_db (level (out, 1000, fs) / 0.25);
   // 500 - 3000 gives -2500 Hz, which a real signal shows as a line at 2500 Hz.
   const double   folded_db = velq_test::to_db (level (out, 2500, fs) / 0.25);
   EXPECT_NEAR (kept_db, -1.17, 0.1);
   EXPECT_LT (folded_db, -30);
}



TEST (FrequencyShifter, keeps_the_output_continuous_for_any_block_length)
{
   const double   fs = 48000;
   const auto     in = velq_test::make_noise (int (fs / 2), 5, 0.5f);

   Rig            ref (fs);
   ref._h.set_param_nat (_freq, 350);
   const auto     out_ref = ref._h.run_mono (in);

   Rig            rig (fs);
   rig._h.set_param_nat (_freq, 350);
   // The fixed seed makes the same sequence of block lengths on each run, so a failure can be
   // repeated.
   std::minstd_rand  gen (9);
   std::uniform_int_distribution <int> dist (1, 64);
   for (int pos = 0; pos < int (in.size ()); )
   {
      // The last block is cut to what remains. n is at least 1 here, so pos moves on each turn and
      // the loop ends.
      const int      n = std::min (dist (gen), int (in.size ()) - pos);
      const float *  src = in.data () + pos;
      rig._h.process_block (&src, 1, 1, n);
      for (int i = 0; i < n; ++i)
      {
         // The harness output is indexed from the start of the current block, the reference from
         // the start of the signal, hence i against pos + i.
         ASSERT_NEAR (rig._h.get_out (0) [i], out_ref [size_t (pos + i)], 1e-4) << pos + i;
      }
      pos += n;
   }
}
