#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/flancho/Flancho.h"
#include "effects/flancho/FlanchoChn.h"
#include "effects/flancho/FlanchoDesc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using mfx::pi::flancho::Flancho;
using mfx::pi::flancho::FlanchoChn;
using mfx::pi::flancho::FlanchoDesc;
using velq_test::ModuleHarness;

namespace
{

typedef velq_test::ModuleRig <Flancho, FlanchoDesc> Rig;

constexpr int  _blk = 64;

const mfx::piapi::ParamDescInterface & param (const FlanchoDesc &desc, int index)
{
   return desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, index);
}

// One voice, no sweep, wet signal only: a plain delay of dly seconds
void  set_fixed_delay (ModuleHarness &h, double dly)
{
   h.set_param_nat (FlanchoDesc::Param_DEPTH, 0);
   h.set_param_nat (FlanchoDesc::Param_DELAY, dly);
   h.set_param_nat (FlanchoDesc::Param_MIX, 1);
}

// Delay in samples of each click of a train (one every period samples)
// through the wet path, from the echo's centre of gravity
std::vector <double> click_delays (const std::vector <float> &out, int period, int from, double guess, int half_width)
{
   std::vector <double> d;
   for (int p = from; p + period < int (out.size ()); p += period)
   {
      d.push_back (velq_test::echo_at (out, p + guess, half_width).centre - p);
   }
   return d;
}

} // namespace



TEST (Flancho, InfoAndParameters)
{
   const FlanchoDesc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "flancho");
   EXPECT_EQ (info.names, "FlanCho");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "modulation" }));

   mfx::PluginPoolHostMini host;
   const Flancho  fx (host);
   velq_test::expect_params (desc, fx,
   {
      { "Speed"                                       , "Hz"        , 3,  0.01  , 1000 , 0.5  , "  0.500" },
      { "D\nDpt\nDepth"                               , "%"         , 0,  0     , 1    , 0.5  , "50.00"   },
      { "D\nDly\nDelay"                               , "ms"        , 1,  0.0002, 0.04 , 0.004, " 4.00"   },
      { "F\nFdbk\nFeedback"                           , "%"         , 0, -0.995 , 0.995, 0    , "  +0.0"  },
      { "T\nWf.T\nWaveform\nWaveform type"            , ""          , 0,  0     , 6    , 0    , "Sine"    },
      { "S\nWf.S\nShape\nWaveform shape"              , "%"         , 0, -1     , 1    , 0    , "  +0.0"  },
      { "#\nVc#\nNumber of voices"                    , ""          , 0,  1     , 4    , 1    , "1"       },
      { "P\nPh.Set\nPhase set"                        , "\xC2\xB0"  , 0,  0     , 1    , 0    , "  0"     },
      { "M\nMix"                                      , "%"         , 0,  0     , 1    , 0.5  , " 50.0"   },
      { "M\nMix\nMix Mode"                            , ""          , 0,  0     , 1    , 0    , "Add"     },
      { "O\nOvr\nOvrspl\nOversamp\nOversampling\nOversampling rate", "", 0, 0, 1, 0, "\xC3\x97" "1" },
   });
}



TEST (Flancho, ParameterMaps)
{
   const FlanchoDesc desc;
   struct Case
   {
      int            index;
      double         nrm;
      double         nat;
      double         tol;
   };
   const Case     case_arr [] =
   {
      { FlanchoDesc::Param_SPEED, 0.4247, 0.5             , 1e-3  },
      { FlanchoDesc::Param_SPEED, 0.375 , std::sqrt (0.1) , 1e-9  },
      { FlanchoDesc::Param_SPEED, 0.75  , 10              , 1e-9  },
      { FlanchoDesc::Param_SPEED, 0.875 , 100             , 1e-9  },
      { FlanchoDesc::Param_FDBK , 0     , -0.995          , 1e-12 },
      { FlanchoDesc::Param_FDBK , 0.5   , 0               , 1e-12 },
      { FlanchoDesc::Param_FDBK , 0.75  , 0.74625         , 1e-12 },
      { FlanchoDesc::Param_FDBK , 1     , 0.995           , 1e-12 },
      { FlanchoDesc::Param_DELAY, 0     , 0.0002          , 1e-12 },
      { FlanchoDesc::Param_DELAY, 0.5   , 0.0002 * std::sqrt (200.0), 1e-12 },
      { FlanchoDesc::Param_DELAY, 1     , 0.04            , 1e-12 },
      { FlanchoDesc::Param_MIX  , 0.25  , 0.125           , 1e-12 },
      { FlanchoDesc::Param_MIX  , 0.75  , 0.875           , 1e-12 },
   };
   for (const auto &c : case_arr)
   {
      EXPECT_NEAR (param (desc, c.index).conv_nrm_to_nat (c.nrm), c.nat, c.tol)
         << c.index << " " << c.nrm;
   }
   EXPECT_EQ (param (desc, FlanchoDesc::Param_PHASE_SET).conv_nat_to_str (0.5, 0), "180");
   EXPECT_EQ (param (desc, FlanchoDesc::Param_WF_TYPE).conv_nat_to_str (6, 0), "Random");
   EXPECT_EQ (param (desc, FlanchoDesc::Param_OVRSPL).conv_nat_to_str (1, 0), "\xC3\x97" "4");
}



// The shaper keeps both ends, is nearly the identity at shape 0 and bends
// the curve towards the sign of the shape.
TEST (Flancho, LfoShaper)
{
   for (double s : { -1.0, -0.4, 0.0, 0.4, 1.0 })
   {
      SCOPED_TRACE (s);
      FlanchoChn::Shaper   sh;
      sh.set_shape (s);
      EXPECT_NEAR (sh.apply (-1), -1, 1e-12);
      EXPECT_NEAR (sh.apply ( 1),  1, 1e-12);
      double         prev = -2;
      for (double v = -1; v <= 1; v += 1.0 / 32)
      {
         const double   y = sh.apply (v);
         EXPECT_GT (y, prev) << v;
         prev = y;
         if (s == 0)
         {
            EXPECT_NEAR (y, v, 5e-3) << v;
         }
      }
      if (s != 0)
      {
         EXPECT_GT (sh.apply (0) * s, 0.2 * std::fabs (s));
      }
   }
}



// Waveform and voice count outside their ranges act as their nearest
// ends, a NaN as the lowest.
TEST (Flancho, ChoicesOutOfRangeAreHeldInRange)
{
   struct Case
   {
      int            index;
      float          nrm_bad;
      float          nrm_same;
   };
   const float    nan = std::nanf ("");
   const Case     case_arr [] =
   {
      { FlanchoDesc::Param_WF_TYPE   , nan  , 0 },
      { FlanchoDesc::Param_WF_TYPE   , -0.5f, 0 },
      { FlanchoDesc::Param_WF_TYPE   , 1.5f , 1 },
      { FlanchoDesc::Param_NBR_VOICES, nan  , 0 },
      { FlanchoDesc::Param_NBR_VOICES, 2    , 1 },
   };
   const auto     in = velq_test::make_noise (8192, 2u, 0.5f);
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.index * 10 + c.nrm_same);
      ModuleHarness::Signals  out [2];
      for (int k = 0; k < 2; ++k)
      {
         Rig            rig (44100);
         rig._h.set_param_nat (FlanchoDesc::Param_NBR_VOICES, 2);
         rig._h.set_param_nat (FlanchoDesc::Param_WF_TYPE, 2);
         rig._h.set_param_nat (FlanchoDesc::Param_SPEED, 4);
         rig._h.run ({ in }, 2);
         rig._h.set_param_nrm (c.index, (k == 0) ? c.nrm_bad : c.nrm_same);
         out [k] = rig._h.run ({ in }, 2);
      }
      EXPECT_EQ (out [0], out [1]);
   }
}



// Mix 0: each output carries its own input untouched, whatever the
// voices do (after the first block, which fades from the default mix).
TEST (Flancho, MixZeroGivesEachInput)
{
   Rig            rig (44100);
   rig._h.set_param_nat (FlanchoDesc::Param_MIX, 0);
   rig._h.set_param_nat (FlanchoDesc::Param_FDBK, 0.9);
   rig._h.set_param_nat (FlanchoDesc::Param_NBR_VOICES, 4);
   const auto     in0 = velq_test::make_noise (8192, 3u);
   const auto     in1 = velq_test::make_noise (8192, 4u);
   const auto     out = rig._h.run ({ in0, in1 }, 2);
   EXPECT_TRUE (std::equal (out [0].begin () + _blk, out [0].end (), in0.begin () + _blk));
   EXPECT_TRUE (std::equal (out [1].begin () + _blk, out [1].end (), in1.begin () + _blk));
}



// Depth 0, voices at one delay, wet only: the voices add up with the gain
// sqrt (2 / (n + 1)) each; Sub turns them over.
TEST (Flancho, VoicesAtOneDelayAddUp)
{
   const double   fs  = 44100;
   const int      len = 8192;
   const auto     in  = velq_test::make_sine (len, 200, fs);
   struct Case
   {
      int            nbr_voices;
      int            sub;
      double         gain;
   };
   const Case     case_arr [] =
   {
      { 1, 0, 1     },
      { 2, 0, 1.633 },
      { 3, 0, 2.121 },
      { 4, 0, 2.530 },
      { 4, 1, -2.530 },
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.nbr_voices * 10 + c.sub);
      Rig            rig (fs);
      set_fixed_delay (rig._h, 0.005);
      rig._h.set_param_nat (FlanchoDesc::Param_NBR_VOICES, c.nbr_voices);
      rig._h.set_param_nat (FlanchoDesc::Param_NEGATIVE, c.sub);
      const auto     out = rig._h.run ({ in, in }, 2);
      const auto     b_in  = velq_test::tone_bin (in.data () + 4096, 2205, 200, fs);
      const auto     b_out = velq_test::tone_bin (out [0].data () + 4096, 2205, 200, fs);
      const auto     ratio = b_out / b_in;
      EXPECT_NEAR (std::abs (ratio), std::fabs (c.gain), 0.005);
      // 5 ms late: a turn of 2 pi 200 0.005, plus a half turn for Sub
      const double   turn = std::arg (ratio * std::polar (1.0, 2 * M_PI * 200 * 0.005));
      EXPECT_NEAR (std::fabs (turn), (c.gain < 0) ? M_PI : 0, 0.01);
   }
}



// Sub at 50 %: one voice 0.2 ms late, subtracted, cancels low tones.
TEST (Flancho, SubCancelsLowTones)
{
   const double   fs  = 44100;
   const int      len = 8192;
   const auto     in  = velq_test::make_sine (len, 100, fs);
   Rig            rig (fs);
   set_fixed_delay (rig._h, 0.0002);
   rig._h.set_param_nat (FlanchoDesc::Param_MIX, 0.5);
   rig._h.set_param_nat (FlanchoDesc::Param_NEGATIVE, 1);
   const auto     out = rig._h.run_mono (in);
   const double   lvl = velq_test::goertzel (out.data () + 4096, 4096, 100, fs);
   EXPECT_LT (velq_test::to_db (lvl), -20);
}



// Defaults: the first channel's delay sweeps 2 to 6 ms at 0.5 Hz, the
// second's 2.5 to 5.5 ms a quarter of a cycle (0.5 s) ahead. Measured on
// a click train through the wet path.
TEST (Flancho, DefaultSweep)
{
   const double   fs     = 44100;
   const int      period = 441;
   const int      len    = int (fs * 5);
   std::vector <float>  in (len, 0.f);
   for (int p = 0; p < len; p += period)
   {
      in [size_t (p)] = 1;
   }
   Rig            rig (fs);
   rig._h.set_param_nat (FlanchoDesc::Param_MIX, 1);
   const auto     out = rig._h.run ({ in, in }, 2);

   const int      from = int (fs * 0.5);
   const auto     d0 = click_delays (out [0], period, from, 176, 120);
   const auto     d1 = click_delays (out [1], period, from, 176, 120);
   const double   ms = fs / 1000;
   EXPECT_NEAR (*std::max_element (d0.begin (), d0.end ()), 6.0 * ms, 0.05 * ms);
   EXPECT_NEAR (*std::min_element (d0.begin (), d0.end ()), 2.0 * ms, 0.05 * ms);
   EXPECT_NEAR (*std::max_element (d1.begin (), d1.end ()), 5.5 * ms, 0.05 * ms);
   EXPECT_NEAR (*std::min_element (d1.begin (), d1.end ()), 2.5 * ms, 0.05 * ms);

   // Each channel peaks once every 2 s, the second 0.5 s before the first.
   const int      n  = int (2 * fs) / period;
   const int      k0 = int (std::max_element (d0.begin (), d0.begin () + n) - d0.begin ());
   const int      k1 = int (std::max_element (d1.begin (), d1.begin () + n) - d1.begin ());
   const int      k2 = int (std::max_element (d0.begin () + n, d0.begin () + 2 * n) - d0.begin ());
   EXPECT_NEAR (double (k2 - k0) * period / fs, 2, 0.03);
   double         lead = double (k0 - k1) * period / fs;
   lead -= 2 * std::floor (lead / 2);
   EXPECT_NEAR (lead, 0.5, 0.03);
}



// One input feeds both channels, also through the oversampler.
TEST (Flancho, MonoInputFeedsBothChannels)
{
   const auto     in = velq_test::make_noise (8192, 5u, 0.5f);
   for (int ovr : { 0, 1 })
   {
      SCOPED_TRACE (ovr);
      Rig            mono (48000);
      mono._h.set_param_nat (FlanchoDesc::Param_OVRSPL, ovr);
      const auto     out_mono = mono._h.run ({ in }, 2);
      Rig            twin (48000);
      twin._h.set_param_nat (FlanchoDesc::Param_OVRSPL, ovr);
      const auto     out_twin = twin._h.run ({ in, in }, 2);
      EXPECT_EQ (out_mono, out_twin);
      EXPECT_NE (out_mono [0], out_mono [1]);
   }
}



// At four times the rate the voices keep their delay in seconds, at any
// rate, and the reported latency stays 0: the oversampler's own delay of
// 2.5 to 3.5 samples is not compensated.
TEST (Flancho, OversamplingKeepsTheDelay)
{
   for (double fs : { 44100.0, 96000.0 })
   {
      for (int ovr : { 0, 1 })
      {
         SCOPED_TRACE (fs + ovr);
         Rig            rig (44100);
         rig._h.set_param_nat (FlanchoDesc::Param_OVRSPL, ovr);
         rig._h.run_mono (std::vector <float> (256, 0.f));
         // A new rate with the setting in force
         EXPECT_EQ (rig._h.reset (fs), 0);
         set_fixed_delay (rig._h, 0.004);
         const auto     out = rig._h.run_mono (velq_test::make_impulse (4096, 1024));
         const double   expected = 1024 + 0.004 * fs + ((ovr != 0) ? 3.2 : 0);
         EXPECT_NEAR (velq_test::echo_at (out, expected, 40).centre, expected, 1);
      }
   }
}



// Switching the oversampling on and off re-rates the rings within the room
// reserved at reset, also after a reset made while it was on.
TEST (Flancho, SwitchingOversamplingAllocatesNothing)
{
   Rig            rig (44100);
   rig._h.set_param_nat (FlanchoDesc::Param_OVRSPL, 1);
   const auto     in = velq_test::make_noise (_blk, 6u, 0.5f);
   rig._h.run_mono (in);
   rig._h.reset (192000);
   for (int k = 0; k < 8; ++k)
   {
      rig._h.set_param_nat (FlanchoDesc::Param_OVRSPL, k & 1);
      rig._h.run_mono (in);
   }
   EXPECT_EQ (rig._h.get_alloc_count (), 0u);
}



// The strongest feedback, either sign, with the shortest delay (runs of
// one sample through the feedback high-pass) and with the default one,
// at both rates: 10 s of full-scale noise stay bounded.
TEST (Flancho, ExtremeFeedbackStaysBounded)
{
   const double   fs  = 44100;
   const auto     in  = velq_test::make_noise (int (fs * 10), 8u);
   for (double fdbk : { -0.995, 0.995 })
   {
      for (double dly : { 0.0002, 0.004 })
      {
         for (int ovr : { 0, 1 })
         {
            SCOPED_TRACE (fdbk * dly + ovr);
            Rig            rig (fs);
            rig._h.set_param_nat (FlanchoDesc::Param_FDBK, fdbk);
            rig._h.set_param_nat (FlanchoDesc::Param_DEPTH, 1);
            rig._h.set_param_nat (FlanchoDesc::Param_DELAY, dly);
            rig._h.set_param_nat (FlanchoDesc::Param_SPEED, 2);
            rig._h.set_param_nat (FlanchoDesc::Param_OVRSPL, ovr);
            const auto     out = rig._h.run_mono (in);
            const double   pk  = velq_test::peak (out);
            EXPECT_TRUE (std::isfinite (pk));
            EXPECT_LT (pk, 200);
            // No growth: the last second is not louder than the second one.
            const int      sec = int (fs);
            EXPECT_LT (
               velq_test::rms (out.data () + 9 * sec, sec),
               2 * velq_test::rms (out.data () + sec, sec)
            );
         }
      }
   }
}



// New voices start at the first voice's phase plus their own offsets, as
// a Phase set would place them: with no feedback the output then matches
// a module that had all its voices from the start, once the new voices'
// readers have moved from where they stood (a crossfade and a run).
TEST (Flancho, NewVoicesKeepThePhaseRelation)
{
   const double   fs  = 44100;
   const int      len = 32768;
   const int      c   = 64 * 200;
   const auto     in  = velq_test::make_noise (len, 9u, 0.5f);
   const ModuleHarness::Signals src { in };
   auto           setup = [] (ModuleHarness &h, int nbr_voices)
   {
      h.set_param_nat (FlanchoDesc::Param_SPEED, 1.3);
      h.set_param_nat (FlanchoDesc::Param_DEPTH, 0.8);
      h.set_param_nat (FlanchoDesc::Param_DELAY, 0.01);
      h.set_param_nat (FlanchoDesc::Param_NBR_VOICES, nbr_voices);
   };

   Rig            all (fs);
   setup (all._h, 4);
   const auto     out_all = all._h.run (src, 2);

   Rig            late (fs);
   setup (late._h, 1);
   ModuleHarness::Signals  part0 { std::vector <float> (in.begin (), in.begin () + c) };
   ModuleHarness::Signals  part1 { std::vector <float> (in.begin () + c, in.end ()) };
   const auto     out_a = late._h.run (part0, 2);
   late._h.set_param_nat (FlanchoDesc::Param_NBR_VOICES, 4);
   const auto     out_b = late._h.run (part1, 2);

   for (int chn = 0; chn < 2; ++chn)
   {
      const auto &   ref = out_all [size_t (chn)];
      const auto &   o   = out_b [size_t (chn)];
      EXPECT_NE (out_a [size_t (chn)], std::vector <float> (ref.begin (), ref.begin () + c));
      double         err = 0;
      for (int i = 1024; i < len - c; ++i)
      {
         err = std::max (err, double (std::fabs (o [size_t (i)] - ref [size_t (c + i)])));
      }
      EXPECT_LT (err, 1e-5) << chn;
   }
}
