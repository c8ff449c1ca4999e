/*
 * Checks the MoogLpf effect from its descriptor to its audio: latency, response of the modes,
 * resonance, the two kinds of frequency modulation, variant switches, clamping, clearing and block
 * slicing. A test sets up a Rig, feeds it sines, noise or an impulse, and either measures a level
 * or delay or compares two outputs sample for sample. The exact comparisons depend on separate
 * Rigs with equal settings and equal input. Main inputs come first in the list given to the
 * harness and side-chain inputs follow them, while the number of outputs is passed separately.
 */
#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/moog1/MoogLpf.h"
#include "effects/moog1/MoogLpfDesc.h"
#include "fstb/def.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

using mfx::pi::moog1::MoogLpf;
using mfx::pi::moog1::MoogLpfDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

typedef velq_test::ModuleRig <MoogLpf, MoogLpfDesc> Rig;
// One vector of samples per channel, main inputs before side-chain inputs.
typedef velq_test::ModuleHarness::Signals Signals;

// Largest magnitude from sample beg on
double   peak_from (const std::vector <float> &v, int beg)
{
   // Starting from 0 means that a beg at or past the end gives 0, which would satisfy an upper
   // bound without testing it, so beg has to lie inside the signal.
   double         p = 0;
   for (size_t i = size_t (beg); i < v.size (); ++i)
   {
      p = std::max (p, double (std::fabs (v [i])));
   }
   return p;
}

} // namespace



TEST (Moog1MoogLpfDesc, InfoAndParameters)
{
   const MoogLpfDesc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "moog1");
   EXPECT_EQ (info.names, "Moog filter\nMoog flt\nMoogF");
   EXPECT_EQ (info.tag_list, std::vector <std::string> { "eq:filter" });
   int            nbr_i = 0;
   int            nbr_o = 0;
   // Starts at -1 because the expected count is 0: a call that left it unwritten would then be
   // noticed.
   int            nbr_s = -1;
   desc.get_nbr_io (nbr_i, nbr_o, nbr_s);
   EXPECT_EQ (nbr_i, 2);
   EXPECT_EQ (nbr_o, 1);
   EXPECT_EQ (nbr_s, 0);

   mfx::PluginPoolHostMini host;
   const MoogLpf  fx (host);
   // An amplitude of 0 has no finite level in dB, so both FM amplitudes show minus infinity by
   // default. Modulation is off and the cutoff is at the top of its range, which the tests that
   // set nothing rely on.
   velq_test::expect_params (desc, fx,
   {
      { "Mode\nMo"                 , ""  , 0, 0 , 9    , 0    , "LP4"      },
      { "Variant\nVar"             , ""  , 0, 0 , 2    , 0    , "Standard" },
      { "Cutoff frequency\nCutoff freq\nCutoff\nFreq\nF", "Hz", 3, 20, 20480, 20480, "20480.0" },
      { "Resonance\nReso\nR"       , "%" , 0, 0 , 1.5  , 0    , "  0.0"    },
      { "DC gain compensation\nGain compensation\nGain comp\nGComp\nGC", "%", 0, 0, 1, 0.5, " 50.0" },
      { "Side chain FM\nSideC FM\nScFM", "", 0, 0, 1, 0, "Off" },
      { "Side chain FM amplitude\nSide chain FM amp\nSideC FM amp\nScFM amp\nScA", "dB", 0, 0, 10, 0, "-\xE2\x88\x9E" },
      { "Self-FM\nSelFM\nSlFM"     , ""  , 0, 0 , 1    , 0    , "Off"      },
      { "Self-FM amplitude\nSelf-FM amp\nSelFM amp\nSlFM amp\nSlA", "dB", 0, 0, 100, 0, "-\xE2\x88\x9E" },
      { "Self-FM low-pass filter frequency\nSelf-FM LPF frequency\nSelf-FM LPF freq\nSelFM LP freq\nSelFM freq\nSlFm freq\nSlF", "Hz", 3, 20, 20480, 20480, "20480" }
   });

   // The piecewise maps at their corners
   struct Case { int index; double nrm; double nat; };
   // The resonance rises by 2 per unit up to 0.45, where it reaches 0.9, then by only 0.15 over
   // the next 0.3, giving fine control around 1. The side-chain amplitude is straight up to 1 at
   // the middle and logarithmic above: 0.75 is halfway from 1 to 10, so sqrt (10). In the same way
   // 10 is the logarithmic middle of 1 and 100.
   const Case     case_arr [] =
   {
      { MoogLpfDesc::Param_RESO       , 0.45, 0.9          },
      { MoogLpfDesc::Param_RESO       , 0.75, 1.05         },
      { MoogLpfDesc::Param_RESO       , 0.2 , 0.4          },
      { MoogLpfDesc::Param_SC_FM_AMP  , 0.25, 0.5          },
      { MoogLpfDesc::Param_SC_FM_AMP  , 0.5 , 1            },
      { MoogLpfDesc::Param_SC_FM_AMP  , 0.75, std::sqrt (10.0) },
      { MoogLpfDesc::Param_SELF_FM_AMP, 0.75, 10           }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.index);
      SCOPED_TRACE (c.nrm);
      EXPECT_NEAR (desc.get_param_info (_categ, c.index).conv_nrm_to_nat (c.nrm), c.nat, 1e-9);
   }
}



TEST (Moog1MoogLpf, LatencyIsFourSamples)
{
   for (double fs : { 44100.0, 48000.0, 88200.0, 96000.0 })
   {
      SCOPED_TRACE (fs);
      Rig            rig (fs);
      // The value returned by reset is the latency in samples, and it must not change with the
      // sampling rate.
      EXPECT_EQ (rig._h.reset (fs), 4);
   }
}



// The ladder inverts; with the cutoff far above, a low tone comes back
// inverted at its level, about 4 samples late: 3.0 in the resampler pair
// and 1.3 in the four poles at 20480 Hz (4.3 at 44.1 kHz). The 5 Hz
// high-pass leads by atan (5 / f) on top of that, 3.5 samples at 100 Hz at
// 44.1 kHz: with its lead added back, 100 Hz and 1 kHz are equally late.
TEST (Moog1MoogLpf, LowPassPassesALowToneInverted)
{
   for (double fs : { 44100.0, 48000.0 })
   {
      SCOPED_TRACE (fs);
      const int      len = int (fs);
      double         delay_arr [2] = { 0, 0 };
      const double   freq_arr [2]  = { 100, 1000 };
      for (int k = 0; k < 2; ++k)
      {
         const double   f   = freq_arr [k];
         SCOPED_TRACE (f);
         // No parameter is set: the defaults are LP4, a cutoff of 20480 Hz and no resonance.
         Rig            rig (fs);
         const auto     x   = velq_test::make_sine (len, f, fs, 0.01);
         const auto     y   = rig._h.run_mono (x);
         // Half a second remains, which is 50 periods of 100 Hz or 500 of 1 kHz, both whole.
         const int      beg = len / 2;
         // The minus sign takes out the inversion of the ladder, so that the phase left over is
         // the delay alone. Four samples at 1 kHz and 44.1 kHz are about 33 degrees, far from the
         // 180 degrees where the angle would wrap.
         const auto     h   =
              -velq_test::tone_bin (y.data () + beg, len - beg, f, fs)
            /  velq_test::tone_bin (x.data () + beg, len - beg, f, fs);
         // The lead of the high-pass turned into samples. At 1 kHz and 44.1 kHz it is only about
         // 0.035, against 3.5 at 100 Hz, so without this term the two delays could not agree.
         const double   lead = std::atan (5 / f) * fs / (2 * fstb::PI * f);
         delay_arr [k] = -std::arg (h) * fs / (2 * fstb::PI * f) + lead;
         EXPECT_NEAR (velq_test::to_db (std::abs (h)), 0, 0.05);
         EXPECT_NEAR (delay_arr [k], 4, 0.5);
      }
      EXPECT_NEAR (delay_arr [0], delay_arr [1], 0.02);
   }
}



TEST (Moog1MoogLpf, DcDecaysToZero)
{
   const double   fs = 48000;
   Rig            rig (fs);
   const std::vector <float> x (size_t (fs) * 2, 0.01f);
   const auto     y = rig._h.run_mono (x);
   // The step must come through at first, otherwise a silent output would pass the check below.
   EXPECT_GT (peak_from (y, 0), 0.005);
   // After one second a 5 Hz high-pass has decayed by exp (-2 pi 5), about 2e-14, so only rounding
   // residue may remain.
   EXPECT_LT (peak_from (y, int (fs)), 1e-7);
}



// Each mode's weights at the cutoff, without resonance: one stage is
// 1 / (1 + s) there, with |1 / (1 + j)| = 1 / sqrt (2).
TEST (Moog1MoogLpf, ModeLevelsAtTheCutoff)
{
   struct Case { int mode; double db; };
   // LP4 passes (1 / sqrt (2))^4 = 1/4 or -12.041 dB, LP2 half or -6.021 dB. The high-passes match
   // them because |s| = 1 at the cutoff. A notch has 1 + s^2 = 0 there; its -300 stands for
   // silence and is not compared as a number.
   const Case     case_arr [] =
   {
      { MoogLpfDesc::Mode_LP4, -12.041 },
      { MoogLpfDesc::Mode_LP2,  -6.021 },
      { MoogLpfDesc::Mode_BP4,   0     },
      { MoogLpfDesc::Mode_BP2,   0     },
      { MoogLpfDesc::Mode_HP4, -12.041 },
      { MoogLpfDesc::Mode_HP2,  -6.021 },
      { MoogLpfDesc::Mode_N4 , -300    },
      { MoogLpfDesc::Mode_N2 , -300    },
      { MoogLpfDesc::Mode_N2X,  -4.998 },
      { MoogLpfDesc::Mode_PK ,   0     }
   };
   const double   fs  = 44100;
   const int      len = int (fs) / 2;
   // A small tone keeps the shapers out of the measurement, and one input serves all the modes.
   const auto     x   = velq_test::make_sine (len, 1000, fs, 0.01);
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.mode);
      Rig            rig (fs);
      rig._h.set_param_nat (MoogLpfDesc::Param_MODE, c.mode);
      rig._h.set_param_nat (MoogLpfDesc::Param_CUTOFF, 1000);
      const auto     y  = rig._h.run_mono (x);
      const int      beg = len / 2;
      const double   db = velq_test::to_db (
           velq_test::goertzel (y.data () + beg, len - beg, 1000, fs)
         / velq_test::goertzel (x.data () + beg, len - beg, 1000, fs)
      );
      if (c.db < -100)
      {
         // How deep a notch gets depends on how well its terms cancel, so only an upper bound is
         // asked for.
         EXPECT_LT (db, -40);
      }
      else
      {
         EXPECT_NEAR (db, c.db, 0.05);
      }
   }
}



// Resonance 0.9 rings and dies away; 1.5 sustains itself at a level set by
// the shapers.
TEST (Moog1MoogLpf, ResonanceRingsOrSustains)
{
   const double   fs = 44100;
   // The impulse is the only excitation. Whatever is left in the second second is the filter's own
   // ringing.
   const auto     x  = velq_test::make_impulse (int (fs) * 2, 0, 0.1f);
   struct Case { double res; bool sustain_flag; };
   // The ladder feedback is 4 times the resonance and oscillation needs 4: 0.9 gives 3.6 and dies
   // away, 1.5 gives 6 and keeps going.
   for (const Case &c : { Case { 0.9, false }, Case { 1.5, true } })
   {
      SCOPED_TRACE (c.res);
      Rig            rig (fs);
      rig._h.set_param_nat (MoogLpfDesc::Param_CUTOFF, 1000);
      rig._h.set_param_nat (MoogLpfDesc::Param_RESO, c.res);
      const auto     y = rig._h.run_mono (x);
      const std::vector <float> sec2 (y.begin () + int (fs), y.end ());
      if (c.sustain_flag)
      {
         EXPECT_GT (velq_test::to_db (velq_test::rms (sec2)), -40);
      }
      else
      {
         // Proves that the impulse did get through, so that the quiet second half means decay and
         // not a dead output.
         EXPECT_GT (velq_test::peak (y), 0.001);
         EXPECT_LT (velq_test::to_db (velq_test::peak (sec2)), -120);
      }
   }
}



// Without a side chain passed, the modulation is silent: the same output
// as without side-chain FM. With four inputs, inputs 2 and 3 move the
// cutoffs of channels 0 and 1.
TEST (Moog1MoogLpf, SideChainComesAfterTheMainInputs)
{
   const double   fs  = 44100;
   const int      len = 8192;
   const auto     in0 = velq_test::make_noise (len, 1u, 0.05f);
   const auto     in1 = velq_test::make_noise (len, 2u, 0.05f);
   const std::vector <float> sc_on (len, 0.5f);
   const std::vector <float> sc_off (len, 0.f);

   auto           run = [&] (bool sc_flag, const Signals &src)
   {
      Rig            rig (fs);
      // A low cutoff holds back most of the noise, so raising it lets clearly more level through.
      rig._h.set_param_nat (MoogLpfDesc::Param_CUTOFF, 500);
      rig._h.set_param_nat (MoogLpfDesc::Param_SC_FM, sc_flag ? 1 : 0);
      rig._h.set_param_nat (MoogLpfDesc::Param_SC_FM_AMP, 1);
      const auto     out = rig._h.run (src, 2);
      // Processing must not allocate memory, whichever number of inputs is passed.
      EXPECT_EQ (rig._h.get_alloc_count (), 0u);
      return out;
   };
   const auto     out_off = run (false, { in0, in1 });
   const auto     out_two = run (true , { in0, in1 });
   EXPECT_EQ (out_two, out_off);
   // A constant modulation raises the cutoff of its channel only: more level
   const auto     out_sc0 = run (true, { in0, in1, sc_on, sc_off });
   EXPECT_GT (velq_test::rms (out_sc0 [0]), velq_test::rms (out_off [0]) * 1.5);
   // The side chain of channel 1 is all zeros, so it must match the unmodulated run exactly; any
   // leak from the other channel's modulation would show.
   EXPECT_EQ (out_sc0 [1], out_off [1]);
   // The same check with the side chains swapped, to catch a mix-up of the two channels.
   const auto     out_sc1 = run (true, { in0, in1, sc_off, sc_on });
   EXPECT_EQ (out_sc1 [0], out_off [0]);
   EXPECT_GT (velq_test::rms (out_sc1 [1]), velq_test::rms (out_off [1]) * 1.5);
}



// The self-FM path runs sample by sample; without modulation it sounds
// exactly as the block path of LP4. With modulation the sound changes.
TEST (Moog1MoogLpf, SelfFmWithoutAmountMatchesTheBlockPath)
{
   const double   fs  = 48000;
   const auto     x   = velq_test::make_noise (8192, 3u, 0.05f);
   auto           run = [&] (bool self_flag, double amp)
   {
      Rig            rig (fs);
      rig._h.set_param_nat (MoogLpfDesc::Param_CUTOFF, 700);
      rig._h.set_param_nat (MoogLpfDesc::Param_RESO, 0.8);
      // The flag alone selects the path, so an amplitude of 0 still runs sample by sample. The
      // mode stays at its default, LP4.
      rig._h.set_param_nat (MoogLpfDesc::Param_SELF_FM, self_flag ? 1 : 0);
      rig._h.set_param_nat (MoogLpfDesc::Param_SELF_FM_AMP, amp);
      rig._h.set_param_nat (MoogLpfDesc::Param_SELF_FM_FREQ, 300);
      return rig._h.run_mono (x);
   };
   const auto     y_off  = run (false, 0);
   const auto     y_zero = run (true , 0);
   const auto     y_mod  = run (true , 20);
   EXPECT_EQ (y_zero, y_off);
   std::vector <float> diff (y_off.size ());
   for (size_t i = 0; i < diff.size (); ++i)
   {
      diff [i] = y_mod [i] - y_off [i];
   }
   // The modulated output must differ by at least a tenth of the plain one in RMS, which rules out
   // a self-FM that does nothing.
   EXPECT_GT (velq_test::rms (diff), velq_test::rms (y_off) * 0.1);
}



// Variants agree without resonance, so a switch while audio runs sounds
// exactly like no switch: the new variant continues from the old state.
TEST (Moog1MoogLpf, VariantSwitchKeepsTheFilterState)
{
   const double   fs  = 44100;
   const auto     x   = velq_test::make_noise (64 * 100, 4u, 0.3f);
   auto           run = [&] (bool switch_flag)
   {
      Rig            rig (fs);
      // The resonance is left at 0: the variants differ only in how they shape the feedback, and
      // without feedback they compute the same samples.
      rig._h.set_param_nat (MoogLpfDesc::Param_CUTOFF, 900);
      rig._h.set_param_nat (MoogLpfDesc::Param_MODE, MoogLpfDesc::Mode_BP2);
      std::vector <float> y;
      for (int blk = 0; blk < 100; ++blk)
      {
         // Variants are set at blocks 5, 15, 25 and so on, cycling through 0, 1 and 2. Block 5
         // asks for the default 0 and changes nothing; the first real switch comes at block 15.
         if (switch_flag && blk % 10 == 5)
         {
            rig._h.set_param_nat (MoogLpfDesc::Param_VARIANT, (blk / 10) % 3);
         }
         const float *  src_arr [1] = { x.data () + blk * 64 };
         rig._h.process_block (src_arr, 1, 1, 64);
         // The output is copied at once, before the next call to process_block writes a new one.
         y.insert (y.end (), rig._h.get_out (0), rig._h.get_out (0) + 64);
      }
      return y;
   };
   EXPECT_EQ (run (true), run (false));
}



// Mode and variant values outside their lists are kept within them.
TEST (Moog1MoogLpf, EnumValuesOutsideTheirListsAreClamped)
{
   const double   fs = 44100;
   const auto     x  = velq_test::make_noise (8192, 5u, 0.3f);
   auto           run = [&] (float mode_nrm, float variant_nrm)
   {
      Rig            rig (fs);
      rig._h.set_param_nat (MoogLpfDesc::Param_CUTOFF, 900);
      // Resonance makes the feedback strong enough for the variants to sound different, so a wrong
      // variant cannot go unnoticed.
      rig._h.set_param_nat (MoogLpfDesc::Param_RESO, 1.2);
      rig._h.set_param_nrm (MoogLpfDesc::Param_MODE, mode_nrm);
      rig._h.set_param_nrm (MoogLpfDesc::Param_VARIANT, variant_nrm);
      return rig._h.run_mono (x);
   };
   const float    nan = std::numeric_limits <float>::quiet_NaN ();
   const auto     y_top = run (1, 1);
   const auto     y_bot = run (0, 0);
   // If both ends of the lists sounded alike, the checks below could not tell which end was
   // chosen.
   EXPECT_NE (y_top, y_bot);
   EXPECT_EQ (run (1.5f, 1.5f), y_top);
   EXPECT_EQ (run (-0.5f, -0.5f), y_bot);
   // NaN compares false with everything, so it needs a defined result: the first entry of each
   // list.
   EXPECT_EQ (run (nan, nan), y_bot);
}



// A clear sounds like an instance reset with the same settings, the FM
// amounts included.
TEST (Moog1MoogLpf, ClearMatchesAnInstanceResetWithTheSameSettings)
{
   const double   fs = 48000;
   // Both rigs share these settings. Resonance, both kinds of FM and the FLIP variant are all in
   // use, so that much of the filter's state takes part in the comparison.
   auto           setup = [] (velq_test::ModuleHarness &h)
   {
      h.set_param_nat (MoogLpfDesc::Param_MODE, MoogLpfDesc::Mode_N2X);
      h.set_param_nat (MoogLpfDesc::Param_VARIANT, MoogLpfDesc::Variant_FLIP);
      h.set_param_nat (MoogLpfDesc::Param_CUTOFF, 1500);
      h.set_param_nat (MoogLpfDesc::Param_RESO, 1.1);
      h.set_param_nat (MoogLpfDesc::Param_SC_FM, 1);
      h.set_param_nat (MoogLpfDesc::Param_SC_FM_AMP, 2);
      h.set_param_nat (MoogLpfDesc::Param_SELF_FM, 1);
      h.set_param_nat (MoogLpfDesc::Param_SELF_FM_AMP, 5);
      h.set_param_nat (MoogLpfDesc::Param_SELF_FM_FREQ, 400);
   };
   const auto     noise = velq_test::make_noise (8192, 6u, 0.3f);
   const auto     sc    = velq_test::make_noise (8192, 7u, 0.3f);
   const Signals  in { noise, sc };

   Rig            used (fs);
   setup (used._h);
   // The two signals are swapped here, so the main and side-chain history left behind differs from
   // what the compared run would build up.
   used._h.run ({ sc, noise }, 1);
   used._h.req_reset (false, true);
   const auto     out_used = used._h.run (in, 1);

   Rig            fresh (fs);
   setup (fresh._h);
   // A silent block lets the new settings arrive before the reset; without it the reset would come
   // before they had been taken in.
   fresh._h.run ({ std::vector <float> (64, 0.f), std::vector <float> (64, 0.f) }, 1);
   fresh._h.reset (fs);
   const auto     out_fresh = fresh._h.run (in, 1);

   EXPECT_EQ (out_used [0], out_fresh [0]);
   // Two silent outputs would be equal too, so the result must also have some level.
   EXPECT_GT (velq_test::rms (out_used [0]), 0.01);
}



// A block of 100 samples runs as slices of 64 and 36; with one input and
// two outputs, output 1 copies output 0.
TEST (Moog1MoogLpf, LongBlocksRunInSlices)
{
   const double   fs = 44100;
   const auto     x  = velq_test::make_noise (6400, 8u, 0.3f);
   auto           run = [&] (const std::vector <int> &blk_list)
   {
      Rig            rig (fs);
      // Allows blocks of up to 100 samples in both runs, so they differ only in how the signal is
      // cut.
      rig._h.reset (fs, 100);
      rig._h.set_param_nat (MoogLpfDesc::Param_CUTOFF, 2000);
      rig._h.set_param_nat (MoogLpfDesc::Param_RESO, 0.95);
      // The self-FM amplitude stays at its default 0, yet the sample-by-sample path is taken, so
      // the slices are tested on that path.
      rig._h.set_param_nat (MoogLpfDesc::Param_SELF_FM, 1);
      return rig._h.run_cycle ({ x }, 2, blk_list);
   };
   const auto     out_100 = run ({ 100 });
   // 64 + 36 repeats the cuts made inside a block of 100, so parameters are updated at the same
   // samples in both runs.
   const auto     out_cut = run ({ 64, 36 });
   EXPECT_EQ (out_100 [0], out_cut [0]);
   EXPECT_EQ (out_100 [1], out_100 [0]);
   EXPECT_GT (velq_test::rms (out_100 [0]), 0.01);
}
