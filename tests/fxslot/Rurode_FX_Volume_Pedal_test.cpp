#include "fxslot/Rurode_FX_Volume_Pedal.h"

#include "Classic_Slot.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using velq_test::Classic_Slot;
using V = Rurode_FX_Volume_Pedal;

constexpr int TYPE_VOLUME = 6;
constexpr int N = 64;

// A volume slot, faded in, with the given settings; level, pan and dry/wet
// per sample (a constant held in every sample) when per_sample is set.
struct Volume_Slot
{
   Volume_Slot (float level, float pan, float main_dw, float dry_wet, bool per_sample = false)
   : s (TYPE_VOLUME)
   {
      s.set (V::P_MAIN_DW, main_dw);
      s.set (V::P_ON, 1.0f);
      const float values [3] = { level, pan, dry_wet };
      const int index [3] = { V::P_LEVEL, V::P_PAN, V::P_DRY_WET };
      for (int i = 0; i < 3; ++i)
      {
         if (per_sample)
         {
            s.set_per_sample (index [i], std::vector <float> (N, values [i]));
         }
         else
         {
            s.set (index [i], values [i]);
         }
      }
      s.run_silence (4);
   }

   // One slice of in on both channels, with the plug-in input main.
   void process (const std::vector <float> &in, const std::vector <float> &main)
   {
      left = in;
      right = in;
      std::vector <float> main_l = main;
      std::vector <float> main_r = main;
      s.chain ().process (left.data (), right.data (), main_l.data (), main_r.data (), N);
   }

   Classic_Slot s;
   std::vector <float> left;
   std::vector <float> right;
};

} // namespace

// Centre pan and full level pass bit-exactly; the pan law gives 1.5 to the
// near side at the ends and 1.25 / 0.5 at a quarter; Level is linear.
TEST (Rurode_FX_Volume_Pedal, level_and_pan_gains)
{
   struct Case { float level; float pan; float gain_l; float gain_r; };
   const Case cases [] = {
      { 1.0f, 0.5f, 1.0f, 1.0f },
      { 1.0f, 0.0f, 1.5f, 0.0f },
      { 1.0f, 0.25f, 1.25f, 0.5f },
      { 1.0f, 0.75f, 0.5f, 1.25f },
      { 1.0f, 1.0f, 0.0f, 1.5f },
      { 0.5f, 0.5f, 0.5f, 0.5f },
      { 0.5f, 0.0f, 0.75f, 0.0f },
      { 0.0f, 0.5f, 0.0f, 0.0f },
   };
   const std::vector <float> in = velq_test::make_noise (N, 7, 0.6f);
   for (const Case &c : cases)
   {
      for (const bool per_sample : { false, true })
      {
         Volume_Slot v (c.level, c.pan, 0.0f, 1.0f, per_sample);
         v.process (in, in);
         for (int k = 0; k < N; ++k)
         {
            ASSERT_EQ (v.left [k], c.gain_l * in [k]) << c.level << " " << c.pan << " " << per_sample;
            ASSERT_EQ (v.right [k], c.gain_r * in [k]) << c.level << " " << c.pan << " " << per_sample;
         }
      }
   }
}

// "Main D/W" takes the dry signal from the plug-in's input: Dry/Wet 0 then
// gives that input whatever reached the slot, 0.5 adds it to the processed
// signal. Without "Main D/W" the dry signal is the slot's own input.
TEST (Rurode_FX_Volume_Pedal, main_dry_wet_reaches_back_to_the_plugin_input)
{
   struct Case { float main_dw; float dw; float gain_in; float gain_main; };
   const Case cases [] = {
      { 1.0f, 0.0f, 0.0f, 1.0f },
      { 0.0f, 0.0f, 1.0f, 0.0f },
      { 1.0f, 0.5f, 1.0f, 1.0f },
      { 0.0f, 0.5f, 2.0f, 0.0f },
      { 1.0f, 0.25f, 0.5f, 1.0f },
      { 1.0f, 1.0f, 1.0f, 0.0f },
   };
   const std::vector <float> in = velq_test::make_noise (N, 8, 0.25f);
   const std::vector <float> main = velq_test::make_noise (N, 9, 0.25f);
   for (const Case &c : cases)
   {
      for (const bool per_sample : { false, true })
      {
         Volume_Slot v (1.0f, 0.5f, c.main_dw, c.dw, per_sample);
         v.process (in, main);
         for (int k = 0; k < N; ++k)
         {
            const float want = c.gain_in * in [k] + c.gain_main * main [k];
            ASSERT_FLOAT_EQ (v.left [k], want) << c.main_dw << " " << c.dw << " " << per_sample;
            ASSERT_FLOAT_EQ (v.right [k], want) << c.main_dw << " " << c.dw << " " << per_sample;
         }
      }
   }
}

// Level, Pan and Dry/Wet follow their per-sample values.
TEST (Rurode_FX_Volume_Pedal, per_sample_values_apply_at_their_sample)
{
   Volume_Slot v (1.0f, 0.5f, 0.0f, 1.0f);
   std::vector <float> level (N);
   std::vector <float> pan (N);
   for (int k = 0; k < N; ++k)
   {
      level [k] = float (k) / (N - 1);
      pan [k] = 1.0f - float (k) / (N - 1);
   }
   v.s.set_per_sample (V::P_LEVEL, level);
   v.s.set_per_sample (V::P_PAN, pan);
   const std::vector <float> in (N, 0.5f);
   v.process (in, in);
   for (int k = 0; k < N; ++k)
   {
      const float p = pan [k];
      const float gain_l = (p < 0.5f) ? 1.5f - p : 2.0f - 2.0f * p;
      const float gain_r = (p <= 0.5f) ? 2.0f * p : p + 0.5f;
      EXPECT_FLOAT_EQ (v.left [k], level [k] * gain_l * 0.5f) << k;
      EXPECT_FLOAT_EQ (v.right [k], level [k] * gain_r * 0.5f) << k;
   }
}

// The chain's sync flag follows "SYNC" on every slice: an empty slice, a
// slot faded out, a shortcut and a processed slice alike.
TEST (Rurode_FX_Volume_Pedal, the_sync_flag_is_written_on_every_slice)
{
   struct Case { const char *what; bool on; int n; float level; };
   const Case cases [] = {
      { "empty slice", true, 0, 0.5f },
      { "faded out", false, N, 0.5f },
      { "bit-exact shortcut", true, N, 1.0f },
      { "processed", true, N, 0.5f },
   };
   for (const Case &c : cases)
   {
      Volume_Slot v (c.level, 0.5f, 0.0f, 1.0f);
      v.s.set (V::P_ON, c.on ? 1.0f : 0.0f);
      v.s.run_silence (5);
      for (const bool sync : { true, false, true })
      {
         v.s.set (V::P_SYNC, sync ? 1.0f : 0.0f);
         v.s.chain ().sync_flag = ! sync;
         std::vector <float> l (N, 0.1f);
         std::vector <float> r (N, 0.1f);
         v.s.chain ().process (l.data (), r.data (), c.n);
         EXPECT_EQ (v.s.chain ().sync_flag, sync) << c.what;
      }
   }
}
