/*
 * Tests the tremolo by feeding it a constant 1, which turns its output into a direct record of the
 * gain over time. The expected texts, ranges and defaults come first, then the static waveform
 * function, and then the gain curves under chosen amount, saturation, bias and waveform settings.
 * The gain moves in ramps of one 64-sample block, so tests that look at settled values skip the
 * first block, and the edge test works block by block. Phase and waveform fallback are checked by
 * running blocks in sequence on a rig that keeps its state.
 */
#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/trem1/Tremolo.h"
#include "effects/trem1/TremoloDesc.h"
#include "mfx/PluginPoolHostMini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using mfx::pi::trem1::Tremolo;
using mfx::pi::trem1::TremoloDesc;

namespace
{

typedef velq_test::ModuleRig <Tremolo, TremoloDesc> Rig;

// DC in: the output is the gain itself.
std::vector <float>  run_gain (Rig &rig, int len)
{
   return rig._h.run_mono (std::vector <float> (size_t (len), 1.f));
}

} // namespace



TEST (Tremolo, InfoAndParameters)
{
   const TremoloDesc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "tremolo1");
   EXPECT_EQ (info.names, "Tremolo");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "modulation" }));

   mfx::PluginPoolHostMini host;
   const Tremolo  fx (host);
   // The default amount is 0.25 * 6^0.12 = 0.30997, which is displayed as 31.0 %.
   velq_test::expect_params (desc, fx,
   {
      { "Speed\nSpd"                         , "Hz", 2,  0.5, 50, 6.4                        , " 6.400" },
      { "Amount\nAmt"                        , "%" , 0,  0  , 10, 0.25 * std::pow (6.0, 0.12), "  31.0" },
      { "Waveform\nWF"                       , ""  , 0,  0  , 4 , 0                          , "Sine"   },
      { "Gain Staturation\nGain Sat\nGSat"   , "%" , 0,  0  , 1 , 0.75                       , " 75.0"  },
      { "Bias"                               , "%" , 0, -1  , 1 , 0                          , "  +0.0" },
   });
   EXPECT_EQ (desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, TremoloDesc::Param_WAVEFORM).conv_nat_to_str (4, 0), "Saw Down");
}



// The defaults are given as normalised values.
TEST (Tremolo, NormalisedDefaults)
{
   mfx::PluginPoolHostMini host;
   const Tremolo  fx (host);
   // In parameter order: speed, amount, waveform, saturation, bias. Bias runs from -1 to 1, so its
   // neutral 0 sits at 0.5.
   const double   nrm_def [TremoloDesc::Param_NBR_ELT] = { 0.45, 0.31, 0, 0.75, 0.5 };
   for (int p = 0; p < TremoloDesc::Param_NBR_ELT; ++p)
   {
      EXPECT_DOUBLE_EQ (fx.get_param_val (mfx::piapi::ParamCateg_GLOBAL, p, 0), nrm_def [p]) << p;
   }
}



// The first block ramps from the construction levels (amount 0, bias 0,
// saturation 0.5).
TEST (Tremolo, FirstBlockStartsAtConstructionGain)
{
   Rig            rig (44100);
   const auto     g = run_gain (rig, 64);
   // The saturation curve at gain 1 is close to 1 - s / 4, so the initial saturation 0.5 gives
   // 0.875. Starting at the default 0.75 would give 0.8125 instead.
   EXPECT_NEAR (g [0], 0.875f, 1e-3f);
}



TEST (Tremolo, WaveformsAtTheirKeyPhases)
{
   // The phase is in cycles around 0, so -0.25 is three quarters through the cycle. The square is
   // already high at exactly 0, and a waveform index outside the list, such as 7, yields 0.
   struct Case { int _wf; float _x; float _w; };
   const Case     case_arr [] =
   {
      { TremoloDesc::Waveform_SINE    ,  0    ,  0    },
      { TremoloDesc::Waveform_SINE    ,  0.25f,  1    },
      { TremoloDesc::Waveform_SINE    , -0.25f, -1    },
      { TremoloDesc::Waveform_SQUARE  ,  0    ,  1    },
      { TremoloDesc::Waveform_SQUARE  , -0.01f, -1    },
      { TremoloDesc::Waveform_TRIANGLE,  0    ,  0    },
      { TremoloDesc::Waveform_TRIANGLE,  0.25f,  1    },
      { TremoloDesc::Waveform_TRIANGLE, -0.5f ,  0    },
      { TremoloDesc::Waveform_SAW_UP  ,  0.25f,  0.5f },
      { TremoloDesc::Waveform_SAW_DOWN,  0.25f, -0.5f },
      { 7                             ,  0.25f,  0    },
   };
   for (const auto &c : case_arr)
   {
      EXPECT_FLOAT_EQ (Tremolo::compute_wave (c._wf, c._x), c._w) << c._wf << " " << c._x;
   }
}



// Without modulation the gain is the saturation curve at 1.
TEST (Tremolo, AmountZeroScalesWithoutModulation)
{
   struct Case { double _gsat; float _gain; float _tol; };
   const Case     case_arr [] =
   {
      { 0.75, 0.8125f  , 1e-4f },
      { 0   , 0.999975f, 1e-3f },
      { 1   , 0.75f    , 1e-4f },
   };
   for (const auto &c : case_arr)
   {
      Rig            rig (48000);
      rig._h.set_param_nat (TremoloDesc::Param_AMOUNT, 0);
      rig._h.set_param_nat (TremoloDesc::Param_GSAT, c._gsat);
      const auto     g = run_gain (rig, 4800);
      // The first block is left out because it still ramps from the construction gain.
      const auto     mm = std::minmax_element (g.begin () + 64, g.end ());
      EXPECT_NEAR (*mm.first, c._gain, c._tol) << c._gsat;
      // With no modulation the settled gain must be strictly constant, hence the exact comparison.
      EXPECT_EQ (*mm.first, *mm.second) << c._gsat;
   }
}



// At full saturation the gain never passes 1: with amount 1 and the sine
// it runs from 0 to 1.
TEST (Tremolo, FullSaturationCeiling)
{
   Rig            rig (48000);
   rig._h.set_param_nat (TremoloDesc::Param_AMOUNT, 1);
   rig._h.set_param_nat (TremoloDesc::Param_GSAT, 1);
   // At 2 Hz the one-second run holds two full cycles, so both the lowest and the highest gain are
   // reached.
   rig._h.set_param_nat (TremoloDesc::Param_SPEED, 2);
   const auto     g = run_gain (rig, 48000);
   const auto     mm = std::minmax_element (g.begin (), g.end ());
   EXPECT_GE (*mm.first, 0.f);
   EXPECT_LT (*mm.first, 1e-3f);
   EXPECT_LE (*mm.second, 1.f + 1e-4f);
   EXPECT_GT (*mm.second, 0.999f);
}



// Bias -1, amount 1, square: on and off, each edge a ramp of one block.
TEST (Tremolo, SquareWithNegativeBiasGates)
{
   Rig            rig (48000);
   rig._h.set_param_nat (TremoloDesc::Param_AMOUNT, 1);
   rig._h.set_param_nat (TremoloDesc::Param_BIAS, -1);
   rig._h.set_param_nat (TremoloDesc::Param_GSAT, 0);
   rig._h.set_param_nat (TremoloDesc::Param_WAVEFORM, TremoloDesc::Waveform_SQUARE);
   // A half cycle lasts 0.25 s, which makes four edges in the second that is rendered.
   rig._h.set_param_nat (TremoloDesc::Param_SPEED, 2);
   const auto     g = run_gain (rig, 48000);

   int            nbr_edges = 0;
   // Block 0 is skipped: its ramp from the construction gain is not an edge of the square.
   for (size_t blk = 1; blk < g.size () / 64; ++blk)
   {
      const auto     beg = g.begin () + long (blk * 64);
      const auto     mm  = std::minmax_element (beg, beg + 64);
      if (*mm.second < 1e-6f || *mm.first > 0.999f)
      {
         continue;   // Closed or open all through
      }
      ++ nbr_edges;
      // A straight line between the two states
      const float    step = beg [1] - beg [0];
      // Going between 0 and 1 within 64 samples takes steps of 1 / 64 = 0.015625, positive when
      // opening and negative when closing.
      EXPECT_NEAR (std::fabs (step), 1.f / 64, 1e-4f) << blk;
      for (int i = 1; i < 64; ++i)
      {
         EXPECT_NEAR (beg [i] - beg [i - 1], step, 1e-5f) << blk;
      }
   }
   EXPECT_EQ (nbr_edges, 4);
}



// 0.5 Hz in 64-sample blocks at 44.1 kHz: one wrap every 2 s, the phase
// always in [-0.5, 0.5).
TEST (Tremolo, PhaseWrapsWithinHalfCycle)
{
   Rig            rig (44100);
   rig._h.set_param_nat (TremoloDesc::Param_SPEED, 0.5);
   const std::vector <float>  in (64, 1.f);
   const float *  src_arr [1] = { in.data () };
   int            nbr_wraps = 0;
   double         prev = 0;
   bool           in_range = true;
   // 44100 * 6 / 64 gives 4134 whole blocks, just under 6 s.
   for (int blk = 0; blk < 44100 * 6 / 64; ++blk)
   {
      rig._h.process_block (src_arr, 1, 1, 64);
      const double   ph = rig._fx.get_phase ();
      in_range = in_range && (ph >= -0.5 && ph < 0.5);
      // The phase rises from block to block, so a lower value than the previous one can only come
      // from a wrap. Starting at 0, it first reaches 0.5 after 1 s.
      if (ph < prev)
      {
         ++ nbr_wraps;
      }
      prev = ph;
   }
   EXPECT_TRUE (in_range);
   EXPECT_EQ (nbr_wraps, 3);   // At about 1, 3 and 5 s
}



// A NaN waveform falls back to the sine.
TEST (Tremolo, NanWaveformActsAsSine)
{
   Rig            sine (48000);
   Rig            nan (48000);
   for (Rig *rig : { &sine, &nan })
   {
      // Both rigs start on another waveform, so a NaN that was simply ignored would leave the saw
      // running and fail the comparison.
      rig->_h.set_param_nat (TremoloDesc::Param_AMOUNT, 1);
      rig->_h.set_param_nat (TremoloDesc::Param_WAVEFORM, TremoloDesc::Waveform_SAW_UP);
   }
   run_gain (sine, 640);
   run_gain (nan, 640);
   sine._h.set_param_nat (TremoloDesc::Param_WAVEFORM, TremoloDesc::Waveform_SINE);
   nan._h.set_param_nrm (TremoloDesc::Param_WAVEFORM, NAN);
   // The runs continue from the same phase and gain, as both rigs have processed the same 640
   // samples. The outputs must therefore match exactly, including the ramp into the new waveform.
   const auto     g_sine = run_gain (sine, 4800);
   const auto     g_nan  = run_gain (nan, 4800);
   EXPECT_EQ (g_nan, g_sine);
}
