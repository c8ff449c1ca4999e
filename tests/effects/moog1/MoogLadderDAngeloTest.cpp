#include "effects/moog1/FltWrap.h"
#include "effects/moog1/MoogLadderDAngelo.h"
#include "effects/moog1/WsBitcrush.h"
#include "effects/moog1/WsBypass.h"
#include "effects/moog1/WsNegCond.h"
#include "effects/moog1/WsSqLin.h"
#include "fstb/def.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ratio>
#include <vector>

namespace
{

using mfx::dsp::shape::WsSqLin;
typedef mfx::dsp::va::MoogLadderDAngelo <4, WsSqLin, mfx::dsp::shape::WsBypass> LadderStd;
typedef mfx::dsp::va::MoogLadderDAngelo <4, WsSqLin, mfx::dsp::shape::WsBitcrush <std::ratio <2, 1>, false> > LadderQuant;
typedef mfx::dsp::va::MoogLadderDAngelo <4, WsSqLin, mfx::dsp::shape::WsNegCond <std::ratio <1, 4>, std::ratio <1, 2> > > LadderFlip;

// The effect's settings: four times 44.1 kHz, cutoffs up to 0.6 x 44.1 kHz,
// shapers acting from 1/8
constexpr float   _fs    = 176400;
constexpr float   _fmax  = 0.6f * 44100;
constexpr float   _scale = 0.125f;

template <class L>
void  prepare (L &lad, float fc, float res, float comp)
{
   lad.init (_fs, _fmax, _scale);
   lad.set_param (fc, res, comp);
}

template <class L>
std::vector <float>  run (L &lad, const std::vector <float> &x)
{
   std::vector <float> y (x.size ());
   lad.process_block (y.data (), x.data (), int (x.size ()));
   return y;
}

template <class L>
std::vector <float>  run_mod (L &lad, const std::vector <float> &x, float m)
{
   const std::vector <float> mod (x.size (), m);
   std::vector <float> y (x.size ());
   lad.process_block_pitch_mod (y.data (), x.data (), mod.data (), int (x.size ()));
   return y;
}

} // namespace



// Four stages of -3 dB and -45 degrees plus the inversion
TEST (Moog1Ladder, LinearResponseAtTheCutoff)
{
   LadderStd      lad;
   prepare (lad, 1000, 0, 0);
   const int      len = int (_fs) / 5;
   const auto     x   = velq_test::make_sine (len, 1000, _fs, 0.01);
   const auto     y   = run (lad, x);

   // The last 100 periods
   const int      beg = len / 2;
   const auto     bx  = velq_test::tone_bin (x.data () + beg, len - beg, 1000, _fs);
   const auto     by  = velq_test::tone_bin (y.data () + beg, len - beg, 1000, _fs);
   const auto     h   = by / bx;
   EXPECT_NEAR (std::abs (h), 0.25, 0.25 * 0.005);
   EXPECT_NEAR (std::arg (h) * 180 / fstb::PI, 0, 1);
}



// At DC the output and every tap are -(1 + comp min (k, kmax)) / (1 + k)
// times the input, k = 4 res.
TEST (Moog1Ladder, DcGainWithResonanceAndCompensation)
{
   struct Case { float res; float comp; double gain; };
   const Case     case_arr [] =
   {
      { 0   , 0, -1       },
      { 0   , 1, -1       },
      { 0.5f, 0, -1.0 / 3 },
      { 0.5f, 1, -1       },
      { 0.9f, 0, -1.0 / 4.6 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.res);
      SCOPED_TRACE (c.comp);
      LadderStd      lad;
      prepare (lad, 1000, c.res, c.comp);
      const float    x = 0.01f;
      float          taps [4];
      float          y = 0;
      for (int i = 0; i < int (_fs) / 5; ++i)
      {
         y = lad.process_sample_pitch_mod (x, 0, taps);
      }
      EXPECT_NEAR (y / x, c.gain, 1e-4);
      for (float t : taps)
      {
         EXPECT_NEAR (t / x, c.gain, 1e-4);
      }
   }
}



TEST (Moog1Ladder, ResonanceOneIsJustAboveTheOscillationGain)
{
   LadderStd      lad;
   prepare (lad, 1000, 1, 0);
   EXPECT_EQ (lad.use_data ()._k, 4.0000005f);
   EXPECT_GT (lad.use_data ()._k, 4.f);
}



// An octave up moves the stage coefficient by 1 + ln 2 to first order.
TEST (Moog1Ladder, ModulationOfOneOctave)
{
   LadderStd      lad;
   prepare (lad, 1000, 0, 0);
   float          taps [4];
   lad.process_sample_pitch_mod (0, 0, taps);
   const auto &   d = lad.use_data ();
   EXPECT_NEAR ((d._g + d._dg) / d._g, 1.69, 0.01);
}



// m = -2 stops the stages: the integrators keep their values whatever
// comes in, and the output stands still.
TEST (Moog1Ladder, ModulationOfMinusTwoHoldsTheIntegrators)
{
   LadderStd      lad;
   prepare (lad, 1000, 0.5f, 0);
   run (lad, velq_test::make_noise (1000, 1u, 0.05f));
   const auto     z1  = lad.use_data ()._z1;
   const auto     y   = run_mod (lad, velq_test::make_noise (1000, 2u, 0.05f), -2);
   EXPECT_EQ (lad.use_data ()._z1, z1);
   EXPECT_NE (z1 [3], 0.f);
   for (float v : y)
   {
      ASSERT_EQ (v, y [0]);
   }
}



// From about 40 octaves up the stage coefficient is pinned at tan (0.15 pi):
// any higher modulation sounds the same.
TEST (Moog1Ladder, LargeModulationIsPinnedAtTheMaximumCutoff)
{
   const auto     x = velq_test::make_noise (2000, 3u, 0.05f);
   std::vector <std::vector <float> > y_arr;
   for (float m : { 39.f, 40.f, 1e4f })
   {
      LadderStd      lad;
      prepare (lad, 1000, 0.5f, 0);
      y_arr.push_back (run_mod (lad, x, m));
   }
   EXPECT_NE (y_arr [0], y_arr [1]);
   EXPECT_EQ (y_arr [1], y_arr [2]);
}



// Without resonance the predictor stays at 0, so the feedback shapers see
// nothing. With resonance and a small signal the predicted feedback stays
// below 0.25, where only the quantiser acts.
TEST (Moog1Ladder, VariantsDifferOnlyInTheFeedback)
{
   const auto     loud  = velq_test::make_noise (4000, 4u, 0.5f);
   const auto     quiet = velq_test::make_noise (4000, 5u, 0.001f);
   struct Case { float res; const std::vector <float> *x_ptr; bool quant_eq; };
   for (const Case &c : { Case { 0, &loud, true }, Case { 0.9f, &quiet, false } })
   {
      SCOPED_TRACE (c.res);
      LadderStd      lad_std;
      LadderQuant    lad_quant;
      LadderFlip     lad_flip;
      prepare (lad_std  , 1000, c.res, 0.5f);
      prepare (lad_quant, 1000, c.res, 0.5f);
      prepare (lad_flip , 1000, c.res, 0.5f);
      const auto     y_std   = run (lad_std  , *c.x_ptr);
      const auto     y_quant = run (lad_quant, *c.x_ptr);
      const auto     y_flip  = run (lad_flip , *c.x_ptr);
      EXPECT_EQ (y_flip, y_std);
      EXPECT_EQ (y_quant == y_std, c.quant_eq);
   }
}



// Copying the whole data into another wrapper continues the same signal.
TEST (Moog1Ladder, CopiedDataContinuesSeamlessly)
{
   typedef mfx::pi::moog1::FltWrap <LadderStd> Wrap;
   Wrap           a;
   Wrap           b;
   mfx::pi::moog1::FltInterface & fa = a;
   mfx::pi::moog1::FltInterface & fb = b;
   fa.init (_fs, _fmax, _scale);
   fa.set_param (800, 1.2f, 0.5f);
   const auto     x0 = velq_test::make_noise (3000, 6u, 0.2f);
   std::vector <float> y0 (x0.size ());
   fa.process_block (y0.data (), x0.data (), int (x0.size ()));

   fb.use_data () = fa.use_data ();
   const auto     x1  = velq_test::make_noise (3000, 7u, 0.2f);
   const auto     mod = velq_test::make_noise (3000, 8u, 2.f);
   std::vector <float> ya (x1.size ());
   std::vector <float> yb (x1.size ());
   fa.process_block_pitch_mod (ya.data (), x1.data (), mod.data (), int (x1.size ()));
   fb.process_block_pitch_mod (yb.data (), x1.data (), mod.data (), int (x1.size ()));
   EXPECT_EQ (ya, yb);
   EXPECT_GT (velq_test::rms (ya), 0.01);
}
