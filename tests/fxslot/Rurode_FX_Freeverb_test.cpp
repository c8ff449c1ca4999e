#include "Classic_Slot.h"

#include "classic/revmodel.h"
#include "fxslot/Rurode_FX_Freeverb.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

TEST (Rurode_FX_Freeverb, ColourBlendsLowPassPlainAndHighPass)
{
   struct Case { float _c; float _high; float _dry; float _low; };
   const Case case_arr [] =
   {
      { 0,     0,    0,    1    },
      { 0.25f, 0,    0.5f, 0.5f },
      { 0.5f,  0,    1,    0    },
      { 0.75f, 0.5f, 0.5f, 0    },
      { 1,     1,    0,    0    },
   };
   Rurode_FX_Freeverb fx (44100);
   for (const auto &c : case_arr)
   {
      fx.set_color (c._c);
      EXPECT_EQ (fx.color.weight_high, c._high) << c._c;
      EXPECT_EQ (fx.color.weight_dry, c._dry) << c._c;
      EXPECT_EQ (fx.color.weight_low, c._low) << c._c;
      EXPECT_EQ (fx.last_color, c._c);
   }
}

TEST (Rurode_FX_Freeverb, ConstructedPlain)
{
   Rurode_FX_Freeverb fx (48000);
   EXPECT_EQ (fx.color.weight_dry, 1.f);
   EXPECT_EQ (fx.color.weight_high + fx.color.weight_low, 0.f);
   EXPECT_EQ (fx.last_color, 0.5f);
   EXPECT_EQ (fx.color.limiter, 0.05f);
   EXPECT_EQ (fx.color.filter_mode, 2);
}

TEST (Rurode_FX_Freeverb, CutoffAndFilterCoefficients)
{
   struct Case { double _fs; float _c; float _raw; float _cutoff; };
   const Case case_arr [] =
   {
      { 44100,  0,    350.44f,   350.44f },
      { 44100,  0.5f, 1121.75f,  1121.75f },
      { 44100,  1,    2329.65f,  2329.65f },
      { 192000, 1,    10142.02f, 10000 },
      { 48000,  0,    381.4f,    381.4f },
   };
   for (const auto &c : case_arr)
   {
      Rurode_FX_Freeverb fx (c._fs);
      fx.set_color (c._c);
      EXPECT_NEAR (fx.color.cutoff_raw, c._raw, 0.02) << c._fs << " " << c._c;
      EXPECT_NEAR (fx.color.cutoff, c._cutoff, 0.02) << c._fs << " " << c._c;
      // f approximates 2 sin (pi * cutoff / (2 * rate))
      const double f_ref = 2 * std::sin (3.141 * fx.color.cutoff / (2 * c._fs));
      EXPECT_NEAR (fx.color.f, f_ref, 1e-4);
      EXPECT_EQ (fx.color.q, 0.66251934f);
   }
}

using velq_test::Classic_Slot;

constexpr int N = 64;

// A slot of the type with "Size", "Color", "Dry/Wet" and "On" set.
std::unique_ptr <Classic_Slot> reverb_slot (float size, float color, float dry_wet)
{
   auto s = std::make_unique <Classic_Slot> (5);
   s->set_all ({ size, color, dry_wet, 1.0f });
   return s;
}

bool is_silent (const std::vector <float> &x)
{
   return std::all_of (x.begin (), x.end (), [] (float v) { return v == 0.0f; });
}

// At colour 0.5 the reverbs hear the input itself from the first slice:
// the output is a pair of mono reverbs set up by hand (room 0.28 s + 0.7,
// width s, wet 3, dry 0, damping 0.2) fed the input, mixed by Dry/Wet.
TEST (Rurode_FX_Freeverb, the_slot_is_two_wet_reverbs_of_the_plain_input)
{
   struct Case { float size; float dry_wet; float room; float wet1; };
   const Case cases [] =
   {
      { 0.0f, 1.0f,  0.7f,  1.5f },
      { 1.0f, 1.0f,  0.98f, 3.0f },
      { 0.5f, 0.5f,  0.84f, 2.25f },   // full dry plus full reverb
      { 0.3f, 0.25f, 0.784f, 1.95f },
   };
   const int len = 40 * N;
   const std::vector <float> in_l = velq_test::make_noise (len, 31, 0.5f);
   const std::vector <float> in_r = velq_test::make_noise (len, 32, 0.5f);
   for (const Case &c : cases)
   {
      auto s = reverb_slot (c.size, 0.5f, c.dry_wet);
      std::vector <float> out_l = in_l;
      std::vector <float> out_r = in_r;
      s->run (out_l, out_r);

      const auto &fx = s->engine <Rurode_FX_Freeverb> ();
      EXPECT_FLOAT_EQ (fx.reverb_left._roomsize, c.room) << c.size;
      EXPECT_FLOAT_EQ (fx.reverb_right._wet1, c.wet1) << c.size;

      const float wet = std::min (1.0f, 2.0f * c.dry_wet);
      const float dry = std::min (1.0f, 2.0f - 2.0f * c.dry_wet);
      for (int chn = 0; chn < 2; ++chn)
      {
         const std::vector <float> &in = (chn == 0) ? in_l : in_r;
         const std::vector <float> &out = (chn == 0) ? out_l : out_r;
         auto rev = std::make_unique <revmodel> ();
         rev->_damp = 0.2f;
         rev->_roomsize = c.room;
         rev->_width = c.size;
         rev->_wet = 3.0f;
         rev->_dry = 0.0f;
         rev->update ();
         std::vector <float> want = in;
         rev->processmono (want.data (), unsigned (len));
         // Past the 200-sample fade-in the output is the mix alone.
         for (int k = 4 * N; k < len; ++k)
         {
            ASSERT_NEAR (out [size_t (k)], wet * want [size_t (k)] + dry * in [size_t (k)], 1e-6f)
               << "size " << c.size << " channel " << chn << " sample " << k;
         }
      }
   }
}

// Silenced by a rate change, the tails are gone; the colour is kept and
// set again for the new rate.
TEST (Rurode_FX_Freeverb, a_rate_change_mutes_the_tails_and_keeps_the_colour)
{
   for (const bool rerate : { false, true })
   {
      auto s = reverb_slot (0.8f, 0.0f, 1.0f);
      s->run_noise (16, 33);
      if (rerate)
      {
         s->slot ().set_Samplerate (48000.0, 0);
      }
      EXPECT_EQ (is_silent (s->listen (8 * N)), rerate);

      const auto &fx = s->engine <Rurode_FX_Freeverb> ();
      EXPECT_EQ (fx.last_color, 0.0f);
      // 0.22 r 0.19^2 + 0.2
      EXPECT_NEAR (fx.color.cutoff_raw, rerate ? 381.42f : 350.44f, 0.01f);
   }
}

// Switching off fades the reverb out but keeps its tail, which comes back
// at the next switch on, unless the buffers were cleared meanwhile.
TEST (Rurode_FX_Freeverb, switched_off_and_on_again_the_tail_comes_back_unless_cleared)
{
   for (const bool clear : { false, true })
   {
      auto s = reverb_slot (0.9f, 0.5f, 1.0f);
      s->run_noise (16, 34);
      s->set (Rurode_FX_Freeverb::P_ON, 0.0f);
      s->run_silence (8);
      if (clear)
      {
         s->slot ().Clear_Buffers ();
      }
      s->set (Rurode_FX_Freeverb::P_ON, 1.0f);
      const std::vector <float> tail = s->listen (8 * N);
      EXPECT_EQ (is_silent (tail), clear);
      if (! clear)
      {
         EXPECT_GT (velq_test::rms (tail), 1e-3);
      }
   }
}

// "Dry/Wet" 0 does not stop the reverb: the output is the input, and the
// reverb heard it.
TEST (Rurode_FX_Freeverb, at_dry_wet_0_the_reverb_still_runs)
{
   auto s = reverb_slot (0.7f, 0.5f, 0.0f);
   s->run_silence (4);
   const std::vector <float> in = velq_test::make_noise (20 * N, 35, 0.5f);
   std::vector <float> left = in;
   std::vector <float> right = in;
   s->run (left, right);
   EXPECT_EQ (left, in);
   EXPECT_EQ (right, in);
   s->set (Rurode_FX_Freeverb::P_DRY_WET, 1.0f);
   EXPECT_GT (velq_test::rms (s->listen (20 * N)), 1e-3);
}

} // namespace
