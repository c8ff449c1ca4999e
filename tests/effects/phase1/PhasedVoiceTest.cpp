/*
 * Checks one phaser voice by itself: its two static curves, its all-pass chain, band-pass filter,
 * feedback limit and frequency shift, and then that the way the work is cut up does not change the
 * result. A Voice wraps a PhasedVoice: calling it gives access to the setters, and its run method
 * returns the two output signals. Tone tests use a low level and measure after the first half
 * second, once the start has died away. The last two tests compare voices with identical settings,
 * over different block lengths and over paired or single processing.
 */
#include "VoiceRunner.h"

#include "effects/phase1/PhasedVoice.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using mfx::pi::phase1::PhasedVoice;

namespace
{

typedef velq_test::VoiceRunner Voice;
typedef velq_test::VoiceRunner::BufAlign BufAlign;

} // namespace



TEST (PhasedVoice, saturator_and_feedback_clipper_curves)
{
   // The points fit x - x^2 / 4 up to 2 and x + x^2 / 10 down to -5, with flat ends at 1 and -2.5.
   // For example, 1 gives 1 - 0.25 = 0.75 and -3 gives -3 + 0.9 = -2.1, so the curve is not
   // symmetrical.
   const struct { float _x; float _sat; } sat_arr [] =
   {
      { 3, 1 }, { 2, 1 }, { 1, 0.75f }, { 0, 0 }, { -1, -0.9f }, { -3, -2.1f },
      { -5, -2.5f }, { -6, -2.5f }
   };
   for (const auto &c : sat_arr)
   {
      EXPECT_FLOAT_EQ (PhasedVoice::saturate (c._x), c._sat) << c._x;
   }

   // The points fit v - 4 / 27 * v^3, which reaches 1 at v = 1.5 (1.5 - 0.5) and is held there
   // beyond. Unlike the saturator, it treats both signs alike.
   const struct { float _v; float _fb; } clip_arr [] =
   {
      { 0, 0 }, { 0.75f, 0.75f - 4.f / 27 * 0.421875f }, { 1.5f, 1 }, { -1.5f, -1 },
      { 3, 1 }, { -100, -1 }
   };
   for (const auto &c : clip_arr)
   {
      EXPECT_NEAR (PhasedVoice::clip_feedback (c._v), c._fb, 1e-6) << c._v;
   }
}



TEST (PhasedVoice, all_pass_delay_chain_length_and_fractional_last_stage)
{
   const float    fs = 44100;
   // The length is the delay in samples, rounded up. 0.001 s is 44.1 samples, so 45 stages, the
   // last blended by the fraction 0.1 from 1, with the sign of the coefficient, towards the
   // coefficient. This gives -0.93 for -0.3 and 0.94 for 0.4.
   const struct
   {
      float       _delay;
      float       _coef;
      int         _len;
      float       _last;
   } case_arr [] =
   {
      { 0.001f         , -0.3f,  45, -1 + 0.1f * (-0.3f + 1) },
      { 0.001f         ,  0.4f,  45,  1 + 0.1f * ( 0.4f - 1) },
      { 0              ,  0.4f,   0,  0                       },
      // Within 0.001 sample above a whole count: no extra stage
      { 20.0005f / fs  ,  0.2f,  20,  0.2f                    },
      { 20.25f / fs    ,  0.2f,  21,  1 + 0.25f * (0.2f - 1)  }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c._delay * fs);
      Voice          v (fs);
      v ().set_allpass (c._delay, c._coef);
      v.run (std::vector <float> (64, 0.f));
      const auto &   chain = v ().use_chain ();
      ASSERT_EQ (chain.get_length (), c._len);
      // The last stage is left out, as it may hold the blended value. With a length of 0, neither
      // this loop nor the check after it reads the chain.
      for (int k = 0; k < c._len - 1; ++k)
      {
         EXPECT_EQ (chain.get_coef (k), c._coef);
      }
      if (c._len > 0)
      {
         EXPECT_NEAR (chain.get_coef (c._len - 1), c._last, 1e-5);
      }
   }
}



// At phase 0 with Hold on, the first output is the band-passed first path
// of the network: an all-pass.
TEST (PhasedVoice, band_pass_is_on_from_q_0_101)
{
   const double   fs = 44100;
   // The levels follow the usual band-pass gain, 1 / sqrt (1 + Q^2 * (f / f0 - f0 / f)^2). At 4000
   // Hz with f0 = 1000 the bracket is 3.75: Q = 0.101 gives -0.58 dB and Q = 10 gives -31.5 dB. At
   // Q = 0.1 the filter would also lose about 0.57 dB, so the expected 0 dB shows that it is
   // bypassed.
   const struct
   {
      float       _q;
      double      _f;
      double      _db;
      double      _tol;
   } case_arr [] =
   {
      { 0.1f  , 4000,  0   , 0.05 },   // Off
      { 0.101f, 4000, -0.58, 0.05 },
      { 10    , 1000,  0   , 0.05 },
      { 10    , 4000, -31.5, 0.5  }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (testing::Message () << "Q " << c._q << ", " << c._f << " Hz");
      Voice          v { float (fs) };
      v ().set_osc (2, 1, 0, true, false);
      v ().set_bpf (1000, c._q);
      // At 0.01 the saturator curve is almost straight (0.01 would give 0.009975), so the level
      // read is that of the linear path.
      const auto     out = v.run (velq_test::make_sine (int (fs * 1.5), c._f, fs, 0.01));
      const double   lvl = velq_test::goertzel (out [0].data () + int (fs / 2), int (fs), c._f, fs);
      EXPECT_NEAR (velq_test::to_db (lvl / 0.01), c._db, c._tol);
   }
}



TEST (PhasedVoice, feedback_stays_within_1_at_full_level)
{
   const float    fs = 48000;
   Voice          v (fs);
   v ().set_osc (0.3f, 3, 0, false, false);
   v ().set_feedback (0.995f, 0.37f);
   v ().set_allpass (0.0007f, 0.45f);

   // Half a second of full-scale tone, then as much noise, so that the loop meets both steady and
   // irregular input.
   std::vector <float> in = velq_test::make_sine (int (fs / 2), 110, fs, 1.0);
   const auto     noise = velq_test::make_noise (int (fs / 2), 3);
   in.insert (in.end (), noise.begin (), noise.end ());

   // One sample per block: every feedback sample is seen.
   BufAlign       o0 (4);
   BufAlign       o1 (4);
   BufAlign       x (4);
   float          fb_max = 0;
   for (float s : in)
   {
      x [0] = s;
      v ().process_block (o0.data (), o1.data (), x.data (), 1);
      fb_max = std::max (fb_max, std::fabs (v ().get_feedback ()));
      ASSERT_TRUE (std::isfinite (o0 [0]) && std::isfinite (o1 [0]));
   }
   EXPECT_LE (fb_max, 1.f);
   // The lower bound shows that the loop was really driven close to its limit; a voice with dead
   // feedback would pass the upper bound alone.
   EXPECT_GT (fb_max, 0.9f);
}



// Down: the angle grows, the first output goes down by the speed.
TEST (PhasedVoice, oscillator_shifts_the_outputs_apart_by_the_speed)
{
   const double   fs = 44100;
   for (bool up_flag : { false, true })
   {
      SCOPED_TRACE (up_flag ? "Up" : "Down");
      Voice          v { float (fs) };
      v ().set_osc (100, 2, 0, false, up_flag);
      const auto     out = v.run (velq_test::make_sine (int (fs * 1.5), 1000, fs, 0.01));
      // With a speed of 100 Hz, the 1000 Hz tone comes out at 900 on one output and 1100 on the
      // other, and the direction swaps them. Each output must also hold almost nothing at the
      // other's frequency.
      const double   f_first  = up_flag ? 1100 : 900;
      const double   f_second = up_flag ? 900 : 1100;
      auto           db = [&] (int o, double f)
      {
         return velq_test::to_db (
            velq_test::goertzel (out [o].data () + int (fs / 2), int (fs), f, fs) / 0.01
         );
      };
      EXPECT_NEAR (db (0, f_first ), 0, 0.1);
      EXPECT_NEAR (db (1, f_second), 0, 0.1);
      EXPECT_LT (db (0, f_second), -60);
      EXPECT_LT (db (1, f_first ), -60);
   }
}



TEST (PhasedVoice, block_lengths_give_the_same_signal)
{
   const float    fs = 44100;
   const auto     in = velq_test::make_noise (int (fs / 4), 8, 0.5f);
   // A new voice is built for each block length, so no run starts from the state left by another.
   auto           make = [&] ()
   {
      auto           v = std::make_unique <Voice> (fs);
      (*v) ().set_osc (37, 2, 0.1f, false, true);
      (*v) ().set_feedback (0.6f, 0.2f);
      (*v) ().set_bpf (1500, 0.7f);
      (*v) ().set_allpass (0.0003f, 0.3f);
      // The first block takes the feedback and colour ramps.
      (*v).run (std::vector <float> (64, 0.f));
      return v;
   };
   const auto     ref = make ()->run (in, 64);
   for (int blk_len : { 1, 7, 33 })
   {
      const auto     out = make ()->run (in, blk_len);
      for (size_t n = 0; n < in.size (); ++n)
      {
         ASSERT_NEAR (out [0] [n], ref [0] [n], 1e-4) << blk_len << ", " << n;
         ASSERT_NEAR (out [1] [n], ref [1] [n], 1e-4) << blk_len << ", " << n;
      }
   }
}



// The phaser runs its two voices side by side.
TEST (PhasedVoice, a_pair_gives_what_each_voice_gives_alone)
{
   const float    fs = 48000;
   // The two inputs differ, so outputs or states swapped between the voices would show.
   const auto     in_a = velq_test::make_noise (640, 61, 0.8f);
   const auto     in_b = velq_test::make_noise (640, 62, 0.8f);
   // Same settings, then different depths (run one after the other)
   for (int depth_b : { 3, 1 })
   {
      SCOPED_TRACE (depth_b);
      Voice          single_a { fs };
      Voice          single_b { fs };
      Voice          pair_a { fs };
      Voice          pair_b { fs };
      for (Voice *v : { &single_a, &single_b, &pair_a, &pair_b })
      {
         // The first voice stays at depth 3; only the second one's depth varies, in both the
         // single and the paired version.
         const int      depth = (v == &single_b || v == &pair_b) ? depth_b : 3;
         (*v) ().set_osc (3, depth, 0.2f, false, false);
         (*v) ().set_feedback (0.8f, 0.1f);
         (*v) ().set_bpf (900, 0.5f);
         (*v) ().set_allpass (0.0004f, -0.2f);
      }
      const auto     out_a = single_a.run (in_a);
      const auto     out_b = single_b.run (in_b);

      BufAlign       o [4] = { BufAlign (64), BufAlign (64), BufAlign (64), BufAlign (64) };
      for (size_t pos = 0; pos < in_a.size (); pos += 64)
      {
         const BufAlign x_a (in_a.begin () + long (pos), in_a.begin () + long (pos) + 64);
         const BufAlign x_b (in_b.begin () + long (pos), in_b.begin () + long (pos) + 64);
         PhasedVoice::process_block_pair (
            pair_a (), o [0].data (), o [1].data (), x_a.data (),
            pair_b (), o [2].data (), o [3].data (), x_b.data (), 64
         );
         for (size_t i = 0; i < 64; ++i)
         {
            // Equality is exact here, while the block length test allows 1e-4: pairing must not
            // change even the rounding.
            ASSERT_EQ (o [0] [i], out_a [0] [pos + i]) << pos + i;
            ASSERT_EQ (o [1] [i], out_a [1] [pos + i]) << pos + i;
            ASSERT_EQ (o [2] [i], out_b [0] [pos + i]) << pos + i;
            ASSERT_EQ (o [3] [i], out_b [1] [pos + i]) << pos + i;
         }
      }
   }
}
