/*
 * Checks the phaser's parameter descriptor, then the complete module as a host would run it. The
 * signal tests drive a Rig through its harness and compare the output with the input, a bare
 * voice, measured tone levels or a second Rig whose settings or block cuts differ in one respect.
 * Phase Mix moves to a new value over the sub-block it arrives in, so comparisons with the input
 * or a bare voice skip the first 64 samples. A requested clear takes effect in the next block
 * processed, so each request comes just before the block it is meant for.
 */
#include "VoiceRunner.h"
#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/phase1/Phaser.h"
#include "effects/phase1/PhaserDesc.h"
#include "fstb/AllocAlign.h"
#include "mfx/piapi/ProcInfo.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using mfx::pi::phase1::Phaser;
using mfx::pi::phase1::PhaserDesc;
using velq_test::ModuleHarness;

namespace
{

typedef PhaserDesc PD;
typedef ModuleHarness::Signals Signals;
typedef velq_test::ModuleRig <Phaser, PhaserDesc> Rig;

// The length is that of a, so b must be at least as long.
std::vector <float> sum (const std::vector <float> &a, const std::vector <float> &b)
{
   std::vector <float> r (a);
   for (size_t n = 0; n < r.size (); ++n)
   {
      r [n] += b [n];
   }
   return r;
}

// One stereo block from in [c] + pos
void  process_at (ModuleHarness &h, const Signals &in, int pos, int nbr_spl)
{
   // Both channels are read from the same position, and in must hold at least pos + nbr_spl
   // samples in each. The output stays in the harness, to be read with get_out or out_of.
   const float *  src_arr [2] = { in [0].data () + pos, in [1].data () + pos };
   h.process_block (src_arr, 2, 2, nbr_spl);
}

// Copies the samples, so that a result can be kept while the harness goes on to another block.
Signals  out_of (const ModuleHarness &h, int nbr_spl)
{
   return Signals {
      std::vector <float> (h.get_out (0), h.get_out (0) + nbr_spl),
      std::vector <float> (h.get_out (1), h.get_out (1) + nbr_spl)
   };
}

} // namespace



TEST (PhaserDesc, describes_fifteen_parameters)
{
   const PhaserDesc  desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "phaser1");
   EXPECT_EQ (info.names, "Phaser HT");
   EXPECT_EQ (info.tag_list, std::vector <std::string> { "modulation" });
   EXPECT_EQ (info.chn_pref, 2);
   // Starting from -1 makes a count that get_nbr_io fails to set show up as an error.
   int            nbr_i = -1;
   int            nbr_o = -1;
   int            nbr_s = -1;
   desc.get_nbr_io (nbr_i, nbr_o, nbr_s);
   EXPECT_EQ (nbr_i, 1);
   EXPECT_EQ (nbr_o, 1);
   EXPECT_EQ (nbr_s, 0);
   ASSERT_EQ (desc.get_nbr_param (mfx::piapi::ParamCateg_GLOBAL), 15);

   Rig            rig (44100);
   // In each row, the last four items are the minimum, the maximum, the default and the text shown
   // for the default. The all-pass delay's maximum is 0.001 held as a float and then widened,
   // hence its long tail of digits.
   velq_test::expect_params (desc, rig._fx, {
      { "S\nSpd\nSpeed", "Hz", 3, 0.01, 100, 2, "  2.000" },
      { "D\nDpt\nDepth", "", 0, 0, 3, 0, "4" },
      { "F\nFdbk\nFdbk Lvl\nFdbk Level\nFeedback Level", "%", 0, 0, 0.995, 0, "  0.0" },
      { "C\nCol\nFdbk Col\nFdbk Color\nFeedback Color", "%", 0, 0, 1, 0, "  0" },
      { "M\nMix\nPh Mix\nPhase Mix", "%", 0, 0, 1, 0.5, " 50.0" },
      { "PO\nPh.Ofs\nOffset\nPhase Offset", "%", 0, -1, 1, 0, "   +0" },
      { "P\nPh.Set\nPhase Set", "\xC2\xB0", 0, 0, 1, 0, "  0" },
      { "H\nHold", "", 0, 0, 1, 0, "Off" },
      { "F\nFreq\nBPF F\nBPF Freq\nBand-Pass Filter Cutoff Frequency", "Hz", 3, 40, 10240, 640, "   640" },
      { "Q\nBPF Q\nBPF Selectivity\nBand-Pass Filter Selectivity", "", 0, 0.1, 10, 0.1, " 0.1" },
      { "Direction\nDir\nD", "", 0, 0, 1, 0, "Down" },
      { "Mono phase mix\nMono mix\nMono\nM", "", 0, 0, 1, 0, "Left" },
      { "Stereo phase mix\nStereo mix\nStereo\nS", "", 0, 0, 2, 0, "Spat mix" },
      { "All-pass delay\nAllP delay\nAP delay\nAP dly\nD", "us", 0, 0, 0.0010000000474974513, 0, "   0" },
      { "All-pass coefficient\nAll-pass coef\nAllP coef\nAP coef\nC", "", 0, -0.5, 0.5, -0.5, "-0.50" }
   });

   // Turns shown in degrees, seconds in microseconds, choices by name
   const struct { int _index; double _nat; const char * _txt; } txt_arr [] =
   {
      { PD::Param_DEPTH       , 3      , "32"      },
      { PD::Param_FDBK_LEVEL  , 0.5    , " 50.0"   },
      { PD::Param_FDBK_COLOR  , 0.5    , "180"     },
      { PD::Param_PHASE_OFFSET, -0.25  , "  -90"   },
      { PD::Param_PHASE_SET   , 0.25   , " 90"     },
      { PD::Param_HOLD        , 1      , "On"      },
      { PD::Param_DIRECTION   , 1      , "Up"      },
      { PD::Param_MONO_MIX    , 1      , "Mixed"   },
      { PD::Param_STEREO_MIX  , 2      , "Bi-mono" },
      { PD::Param_AP_DELAY    , 0.0005 , " 500"    }
   };
   for (const auto &t : txt_arr)
   {
      const auto &   p = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, t._index);
      EXPECT_EQ (p.conv_nat_to_str (t._nat, 0), t._txt) << t._index;
   }

   // Curves of the mapped parameters
   const struct { int _index; double _nrm; double _nat; } map_arr [] =
   {
      { PD::Param_SPEED     , 0.5 , 1      },
      { PD::Param_BPF_FREQ  , 0.5 , 640    },
      { PD::Param_BPF_Q     , 0.5 , 1      },
      { PD::Param_FDBK_LEVEL, 0.5 , 0.74625},
      { PD::Param_FDBK_LEVEL, 1   , 0.995  },
      { PD::Param_MIX       , 0.25, 0.125  },
      { PD::Param_MIX       , 0.75, 0.875  }
   };
   for (const auto &m : map_arr)
   {
      const auto &   p = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, m._index);
      EXPECT_NEAR (p.conv_nrm_to_nat (m._nrm), m._nat, 1e-9) << m._index << " at " << m._nrm;
   }
}



TEST (Phaser, phase_mix_0_gives_the_input_exactly)
{
   const double   fs = 44100;
   const Signals  in = { velq_test::make_noise (5000, 1), velq_test::make_noise (5000, 2) };
   for (int stereo = 0; stereo < 3; ++stereo)
   {
      Rig            rig (fs);
      rig._h.set_param_nat (PD::Param_MIX, 0);
      rig._h.set_param_nat (PD::Param_STEREO_MIX, stereo);
      // Feedback, filter and delay are all active, so any trace of the voices left in the output
      // would break the exact match.
      rig._h.set_param_nat (PD::Param_FDBK_LEVEL, 0.9);
      rig._h.set_param_nat (PD::Param_BPF_Q, 3);
      rig._h.set_param_nat (PD::Param_AP_DELAY, 0.0004);
      // The first block ramps from the default 0.5.
      const Signals  out = rig._h.run (in, 2);
      for (int c = 0; c < 2; ++c)
      {
         EXPECT_TRUE (std::equal (out [c].begin () + 64, out [c].end (), in [c].begin () + 64))
            << stereo << ", " << c;
      }
   }
}



// The voices run whatever the mix: a twin at Phase Mix 1 gives the wet part.
TEST (Phaser, phase_mix_0_to_1_crossfades_over_the_sub_block_it_arrives_in)
{
   const double   fs = 48000;
   const Signals  in = { velq_test::make_noise (384, 4), velq_test::make_noise (384, 5) };
   Rig            rig (fs);
   Rig            twin (fs);
   rig._h.set_param_nat (PD::Param_MIX, 0);
   twin._h.set_param_nat (PD::Param_MIX, 1);
   // Five blocks bring both rigs to steady mixes, 0 and 1, before the change at sample 320. All
   // other settings are equal, so the voices in both hold the same state.
   for (int pos = 0; pos < 320; pos += 64)
   {
      process_at (rig._h, in, pos, 64);
      process_at (twin._h, in, pos, 64);
   }

   rig._h.set_param_nat (PD::Param_MIX, 1);
   process_at (rig._h, in, 320, 64);
   process_at (twin._h, in, 320, 64);
   for (int c = 0; c < 2; ++c)
   {
      for (int i = 0; i < 64; ++i)
      {
         // The weight starts at 0 and ends at 63 / 64, so the first sample is still the plain
         // input and full wet is only reached in the next sub-block. At i = 32 the two signals
         // count half each.
         const float    w   = float (i) / 64;
         const float    exp = in [c] [size_t (320 + i)] * (1 - w) + twin._h.get_out (c) [i] * w;
         ASSERT_NEAR (rig._h.get_out (c) [i], exp, 1e-6) << c << ", " << i;
      }
   }
}



// Blocks longer than 64 samples are cut into sub-blocks (the harness stops
// at 64, so the module is called directly).
TEST (Phaser, a_clear_in_a_128_sample_block_acts_on_its_first_sub_block)
{
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   const double   fs = 44100;
   const Signals  in = { velq_test::make_noise (1024, 6), velq_test::make_noise (1024, 7) };
   auto           prepare = [&] (Rig &rig)
   {
      rig._h.set_param_nat (PD::Param_FDBK_LEVEL, 0.7);
      rig._h.set_param_nat (PD::Param_STEREO_MIX, 1);
      rig._h.set_param_nat (PD::Param_DEPTH, 3);
      rig._h.set_param_nat (PD::Param_MIX, 1);
      // Twelve blocks leave sound in the voices and their feedback, so that a clear has something
      // to remove. The three rigs prepared this way reach sample 768 in the same state.
      for (int pos = 0; pos < 768; pos += 64)
      {
         process_at (rig._h, in, pos, 64);
      }
   };

   Rig            rig_128 (fs);
   prepare (rig_128);
   // Samples 768 to 895 are copied to 16-byte aligned buffers, since the module is called here
   // without the harness and its own buffers.
   BufAlign       in0 (in [0].begin () + 768, in [0].begin () + 896);
   BufAlign       in1 (in [1].begin () + 768, in [1].begin () + 896);
   BufAlign       out0 (128);
   BufAlign       out1 (128);
   const float *  src_arr [2] = { in0.data (), in1.data () };
   float *        dst_arr [2] = { out0.data (), out1.data () };
   mfx::piapi::EventTs  evt;
   evt.type      = mfx::piapi::EventType_RESET;
   // The same two flags are given to req_reset below, so that the direct call and the harness ask
   // for the same kind of clear.
   evt.evt.reset = { false, true };
   // evt_arr takes an array of pointers to events; with one event, the address of this single
   // pointer is enough. Both must live until process_block returns.
   const mfx::piapi::EventTs * evt_ptr = &evt;
   mfx::piapi::ProcInfo proc;
   proc.dst_arr     = dst_arr;
   proc.src_arr     = src_arr;
   proc.nbr_chn_in  = 2;
   proc.nbr_chn_out = 2;
   proc.nbr_spl     = 128;
   proc.evt_arr     = &evt_ptr;
   proc.nbr_evt     = 1;
   rig_128._fx.process_block (proc);
   const Signals  out_128 = { std::vector <float> (out0.begin (), out0.end ()),
                              std::vector <float> (out1.begin (), out1.end ()) };

   // The same as one block with the clear and one without
   Rig            rig_once (fs);
   prepare (rig_once);
   rig_once._h.req_reset (false, true);
   process_at (rig_once._h, in, 768, 64);
   // The first half is copied before the second block runs, then the second half is appended to
   // make 128 samples.
   Signals        out_once = out_of (rig_once._h, 64);
   process_at (rig_once._h, in, 832, 64);
   for (int c = 0; c < 2; ++c)
   {
      const float *  ptr = rig_once._h.get_out (c);
      out_once [c].insert (out_once [c].end (), ptr, ptr + 64);
   }
   // Equality is exact: cutting the long block inside the module must do just what two calls of 64
   // do.
   EXPECT_EQ (out_128, out_once);

   // Clearing again at the second sub-block would show.
   Rig            rig_twice (fs);
   prepare (rig_twice);
   rig_twice._h.req_reset (false, true);
   process_at (rig_twice._h, in, 768, 64);
   rig_twice._h.req_reset (false, true);
   process_at (rig_twice._h, in, 832, 64);
   // Without this check, the match above could not tell one clear from two. Only the second half
   // of the left channel is compared, where a repeated clear would act.
   EXPECT_NE (out_of (rig_twice._h, 64) [0],
              std::vector <float> (out_128 [0].begin () + 64, out_128 [0].end ()));
}



TEST (Phaser, speed_moves_a_tone_down_and_up_on_the_two_outputs)
{
   const double   fs = 44100;
   // The same tone goes to both inputs, so the default spatial mix, which averages them, feeds the
   // voices the tone at its full level.
   const auto     in = velq_test::make_sine (int (fs * 1.5), 1000, fs, 0.1);
   for (bool up_flag : { false, true })
   {
      SCOPED_TRACE (up_flag ? "Up" : "Down");
      Rig            rig (fs);
      rig._h.set_param_nat (PD::Param_MIX, 1);
      rig._h.set_param_nat (PD::Param_SPEED, 100);
      rig._h.set_param_nat (PD::Param_DIRECTION, up_flag ? 1 : 0);
      const auto     out = rig._h.run ({ in, in }, 2);
      auto           db  = [&] (int c, double f)
      {
         return velq_test::to_db (
            velq_test::goertzel (out [c].data () + int (fs / 2), int (fs), f, fs) / 0.1
         );
      };
      // Down gives 1000 - 100 = 900 on the first output and 1100 on the second; up swaps them.
      const double   f0 = up_flag ? 1100 : 900;
      const double   f1 = up_flag ? 900 : 1100;
      EXPECT_NEAR (db (0, f0), 0, 0.2);
      EXPECT_NEAR (db (1, f1), 0, 0.2);
      // The limit is looser than the -60 dB asked of a voice at depth 2, as Depth stays here at 0,
      // its lowest choice.
      EXPECT_LT (db (0, f1), -30);
      EXPECT_LT (db (1, f0), -30);
   }
}



// Phase Mix 1: the outputs are the voices' outputs, routed by the stereo
// arrangement. Reference voices run with the same default settings.
TEST (Phaser, routes_the_voice_outputs_by_stereo_arrangement)
{
   const float    fs  = 44100;
   const int      len = 2048;
   const auto     in_l = velq_test::make_noise (len, 31, 0.5f);
   const auto     in_r = velq_test::make_noise (len, 32, 0.5f);
   std::vector <float> mono (in_l.size ());
   for (size_t n = 0; n < mono.size (); ++n)
   {
      // The spatial mix feeds its voices the average of both inputs, not their sum.
      mono [n] = (in_l [n] + in_r [n]) * 0.5f;
   }

   // First and second output of a default voice fed src
   auto           voice_out = [fs] (const std::vector <float> &src)
   {
      // Each source gets a new voice, so the three references all start from the same empty state,
      // like the rig they are compared with.
      const auto     out = velq_test::VoiceRunner { fs }.run (src);
      return Signals { out [0], out [1] };
   };
   const Signals  vm = voice_out (mono);
   const Signals  vl = voice_out (in_l);
   const Signals  vr = voice_out (in_r);

   enum { SM = PD::Stereo_SPAT_MIX, SS = PD::Stereo_SPAT_SEP, BM = PD::Stereo_BI_MONO };
   // With two inputs and outputs, the spatial mix takes both outputs of a voice fed the average,
   // and the separate mode the left voice's first and the right voice's second. Bi-mono keeps the
   // channels apart: "left" counts the first output twice, "mixed" adds the second one to it. From
   // one input, "left" repeats the first output at single level in bi-mono. A single output
   // follows the mono mix setting, and a third one repeats the first.
   const struct
   {
      int         _nbr_in;
      int         _nbr_out;
      int         _stereo;
      bool        _mixed;
      Signals     _exp;
   } case_arr [] =
   {
      { 2, 2, SM, false, { vm [0], vm [1] } },
      { 2, 2, SM, true , { vm [0], vm [1] } },
      { 2, 2, SS, false, { vl [0], vr [1] } },
      { 2, 2, BM, false, { sum (vl [0], vl [0]), sum (vr [0], vr [0]) } },
      { 2, 2, BM, true , { sum (vl [0], vl [1]), sum (vr [0], vr [1]) } },
      { 1, 2, SS, false, { vl [0], vl [1] } },
      { 1, 2, BM, false, { vl [0], vl [0] } },
      { 1, 2, BM, true , { vl [0], vl [1] } },
      { 1, 1, SM, false, { vl [0] } },
      { 1, 1, BM, true , { sum (vl [0], vl [1]) } },
      { 2, 1, SM, true , { sum (vm [0], vm [1]) } },
      { 2, 3, SS, false, { vl [0], vr [1], vl [0] } }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (testing::Message ()
         << c._nbr_in << " in, " << c._nbr_out << " out, stereo " << c._stereo
         << (c._mixed ? ", mixed" : ", left"));
      Rig            rig (fs);
      rig._h.set_param_nat (PD::Param_MIX, 1);
      rig._h.set_param_nat (PD::Param_STEREO_MIX, c._stereo);
      rig._h.set_param_nat (PD::Param_MONO_MIX, c._mixed ? 1 : 0);
      const Signals  in  = (c._nbr_in == 2) ? Signals { in_l, in_r } : Signals { in_l };
      const Signals  out = rig._h.run (in, c._nbr_out);
      // The first block ramps the wet gain from its default.
      for (int o = 0; o < c._nbr_out; ++o)
      {
         for (int n = 64; n < len; ++n)
         {
            ASSERT_NEAR (out [o] [n], c._exp [o] [n], 1e-5) << o << ", " << n;
         }
      }
   }
}



TEST (Phaser, enumerated_values_out_of_range_act_as_the_nearest_choice)
{
   const double   fs  = 44100;
   const double   nan = std::numeric_limits <double>::quiet_NaN ();
   const Signals  in  = { velq_test::make_noise (3000, 41), velq_test::make_noise (3000, 42) };
   // Both values are normalised, not natural: _good = 1 stands for the last choice, which is 3 for
   // Depth and bi-mono for the stereo mix. Values above 1 act as 1, while negative ones and NaN
   // act as 0.
   const struct { int _index; double _bad; float _good; } case_arr [] =
   {
      { PD::Param_DEPTH     , 1.5 , 1 }, { PD::Param_DEPTH     , -0.5, 0 }, { PD::Param_DEPTH     , nan, 0 },
      { PD::Param_STEREO_MIX, 1.5 , 1 }, { PD::Param_STEREO_MIX, -0.5, 0 }, { PD::Param_STEREO_MIX, nan, 0 },
      { PD::Param_HOLD      , 1.5 , 1 }, { PD::Param_HOLD      , nan , 0 },
      { PD::Param_DIRECTION , 1.5 , 1 }, { PD::Param_DIRECTION , nan , 0 },
      { PD::Param_MONO_MIX  , 1.5 , 1 }, { PD::Param_MONO_MIX  , -0.5, 0 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (testing::Message () << c._index << " at " << c._bad);
      Rig            bad (fs);
      Rig            good (fs);
      for (Rig *rig : { &bad, &good })
      {
         rig->_h.set_param_nat (PD::Param_MIX, 1);
         // Bi-mono makes the mono mix audible, as the spatial mix ignores it with two outputs. A
         // speed of 30 does the same for Hold and Direction. The value under test is set
         // afterwards, so it replaces these where they overlap.
         rig->_h.set_param_nat (PD::Param_STEREO_MIX, PD::Stereo_BI_MONO);
         rig->_h.set_param_nat (PD::Param_SPEED, 30);
      }
      bad._h.set_param_nrm (c._index, float (c._bad));
      good._h.set_param_nrm (c._index, c._good);
      // No samples are skipped: both rigs ramp from the same defaults, so even the first block
      // must match.
      EXPECT_EQ (bad._h.run (in, 2), good._h.run (in, 2));
   }
}



// Hold on throughout, so that both keep the oscillator at phase 0. The
// network keeps its last input across a clear, so the cleared instance's
// last one is made 0: no feedback, and a pure delay chain (coefficient 0)
// that still holds input while its output is 0. Had that input already
// reached the network, its odd chain would ring on after the clear.
TEST (Phaser, a_clear_restarts_like_a_fresh_instance)
{
   const double   fs  = 44100;
   // This is just above 20 samples, within the margin that adds no extra stage, so the chain has
   // exactly 20 stages. With a coefficient of 0 each one is a plain one-sample delay.
   const double   dly = 20.0005 / fs;
   auto           set_common = [] (ModuleHarness &h)
   {
      h.set_param_nat (PD::Param_HOLD, 1);
      h.set_param_nat (PD::Param_DEPTH, 3);
      h.set_param_nat (PD::Param_MIX, 0.7);
      h.set_param_nat (PD::Param_FDBK_COLOR, 0.3);
      h.set_param_nat (PD::Param_BPF_FREQ, 2000);
      h.set_param_nat (PD::Param_BPF_Q, 2);
      h.set_param_nat (PD::Param_STEREO_MIX, PD::Stereo_SPAT_SEP);
      h.set_param_nat (PD::Param_PHASE_OFFSET, 0.1);
      h.set_param_nat (PD::Param_PHASE_SET, 0.2);
   };
   auto           set_final = [&] (ModuleHarness &h)
   {
      h.set_param_nat (PD::Param_FDBK_LEVEL, 0);
      h.set_param_nat (PD::Param_AP_DELAY, dly);
      h.set_param_nat (PD::Param_AP_COEF, 0);
   };
   const Signals  in_a = { velq_test::make_noise (12800, 51), velq_test::make_noise (12800, 52) };
   const Signals  in_b = { velq_test::make_noise (6400, 53), velq_test::make_noise (6400, 54) };

   // Silence, then nbr_in samples of input at the end of the last block
   // before the clear
   auto           run_cleared = [&] (int nbr_in)
   {
      Rig            used (fs);
      ModuleHarness &   h = used._h;
      set_common (h);
      h.set_param_nat (PD::Param_FDBK_LEVEL, 0.8);
      h.set_param_nat (PD::Param_AP_DELAY, 0.0005);
      h.set_param_nat (PD::Param_AP_COEF, 0.3);
      h.run (in_a, 2);
      set_final (h);
      process_at (h, in_a, 0, 64);
      Signals        tail (2, std::vector <float> (64, 0.f));
      for (int c = 0; c < 2; ++c)
      {
         // The input goes at the very end of the 64 samples, and the silence before it is longer
         // than the 20-sample chain, so the earlier noise is flushed out. With nbr_in = 10 it
         // fills positions 54 to 63 and would leave the chain from 74 on, after the clear.
         std::copy (in_a [c].begin (), in_a [c].begin () + nbr_in, tail [c].end () - nbr_in);
      }
      h.run (tail, 2);
      h.req_reset (false, true);
      return h.run (in_b, 2);
   };

   Rig            fresh (fs);
   set_common (fresh._h);
   set_final (fresh._h);
   // A silent block lets the parameters reach their final values, as they have in the used rig,
   // without putting any sound into the voices.
   fresh._h.run (Signals (2, std::vector <float> (64, 0.f)), 2);
   fresh._h.reset (fs);
   const Signals  out_fresh = fresh._h.run (in_b, 2);

   // 10 samples stay inside the 20-sample chain; 30 reach the network.
   EXPECT_EQ (run_cleared (10), out_fresh);
   // With 30 samples, input starts at position 34 and leaves the chain from 54, so the network's
   // last input before the clear is not 0. The separate stereo mode sends the second voice output,
   // fed by the odd chain, to the right channel, which is why channel 1 is the one compared.
   EXPECT_NE (run_cleared (30) [1], out_fresh [1]);
}
