#include "Classic_Slot.h"

#include "fxslot/Rurode_FX_Reverb.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <memory>

namespace
{

std::vector<int64_t> diffuser_lengths (const Rurode_FX_Reverb &rev, int s)
{
   std::vector<int64_t> len_arr;
   for (const auto &d : rev.side [size_t (s)].diffuser)
   {
      len_arr.push_back (d.length);
   }
   return len_arr;
}

TEST (Rurode_FX_Reverb, ConstructedNetwork)
{
   auto rev = std::make_unique<Rurode_FX_Reverb> (44100.0);
   EXPECT_EQ (rev->last_size, 4.0f);
   for (int s = 0; s < 2; ++ s)
   {
      const auto &side = rev->side [size_t (s)];
      EXPECT_EQ (diffuser_lengths (*rev, s), (std::vector<int64_t> { 1912, 3559, 4909, 7474 }));
      EXPECT_EQ (side.diffuser [2].coef, 0.7071);
      EXPECT_EQ (side.diffuser [3].buffer.size (), size_t (32768));
      EXPECT_EQ (side.taps.size (), size_t (8192));
   }
}

TEST (Rurode_FX_Reverb, SizeSetsTheLengthsFromTheOffsets)
{
   auto rev = std::make_unique<Rurode_FX_Reverb> (44100.0);
   rev->set_new_size (0);
   EXPECT_EQ (rev->side [0].diffuser [0].length, 3);   // (51.838173 + 19) * 0.01 * 4.3

   rev->set_new_size (8.5f);
   EXPECT_EQ (diffuser_lengths (*rev, 0), (std::vector<int64_t> { 2592, 4824, 6654, 10130 }));
   EXPECT_EQ (diffuser_lengths (*rev, 1), (std::vector<int64_t> { 2592, 4824, 6654, 10131 }));
}

TEST (Rurode_FX_Reverb, LengthsOutsideTheRingsStayUsable)
{
   auto rev = std::make_unique<Rurode_FX_Reverb> (44100.0);
   rev->set_new_size (std::numeric_limits<float>::quiet_NaN ());
   EXPECT_EQ (rev->side [0].diffuser [0].length, 0);
   rev->set_new_size (std::numeric_limits<float>::infinity ());
   EXPECT_GT (rev->side [1].diffuser [3].length, 0);
   rev->set_new_size (-1e30f);
   EXPECT_LT (rev->side [0].diffuser [3].length, 0);

   // Every position or length maps into its ring: a tap 22067 samples back
   // reads 5683 samples back in the 8192-sample ring.
   EXPECT_EQ (Rurode_FX_Reverb::tap_index (0 - 22067), size_t (8192 - 5683));
   EXPECT_EQ (Rurode_FX_Reverb::ring_index (-1), size_t (32767));
   EXPECT_EQ (Rurode_FX_Reverb::ring_index (32768), size_t (0));
   EXPECT_EQ (Rurode_FX_Reverb::ring_index (rev->side [0].diffuser [3].length), size_t (0));
}

TEST (Rurode_FX_Reverb, ClearSilencesEverythingAndKeepsLengths)
{
   auto rev = std::make_unique<Rurode_FX_Reverb> (44100.0);
   rev->set_new_size (8.5f);
   for (auto &side : rev->side)
   {
      side.taps [17] = 1;
      side.chain = 2;
      for (auto &d : side.diffuser)
      {
         d.buffer [100] = 3;
         d.counter = 77;
         d.last = 4;
      }
   }
   rev->Clear_Buffers ();
   for (int s = 0; s < 2; ++ s)
   {
      const auto &side = rev->side [size_t (s)];
      EXPECT_EQ (side.taps, std::vector<double> (8192, 0.0));
      EXPECT_EQ (side.chain, 0.0);
      for (const auto &d : side.diffuser)
      {
         EXPECT_EQ (d.buffer, std::vector<double> (32768, 0.0));
         EXPECT_EQ (d.counter + d.last, 0.0);
      }
   }
   EXPECT_EQ (diffuser_lengths (*rev, 1), (std::vector<int64_t> { 2592, 4824, 6654, 10131 }));
}

} // namespace

namespace
{

using velq_test::Classic_Slot;

constexpr int N = 64;
constexpr int CLICK_AT = 4 * N;   // past the fade-in
constexpr float CLICK = 0.5f;
// The four diffusers answer a click at once with (-0.7071)^4 of it, and
// the first of them once more, L samples later, followed by (-0.7071)^3
// through the other three. Each tap adds 0.075 x 4 of what it reads.
constexpr double DIRECT = 0.3 * 0.7071 * 0.7071 * 0.7071 * 0.7071 * CLICK;
constexpr double FIRST_ECHO = -0.3 * 0.7071 * 0.7071 * 0.7071 * CLICK;

// Size, Send, Color, L Rnd 1, L Rnd 2, R_Rnd 1, R_Rnd 2, Dry/Wet, On:
// the defaults of the type.
const std::initializer_list <float> DEFAULTS = { 0.5f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f };

struct Out
{
   std::vector <float> left;
   std::vector <float> right;
};

// A click on the left or the right channel after the fade-in, and what
// follows for len samples.
Out click_response (Classic_Slot &s, int chn, int len)
{
   Out o { std::vector <float> (size_t (CLICK_AT + len), 0.0f), std::vector <float> (size_t (CLICK_AT + len), 0.0f) };
   ((chn == 0) ? o.left : o.right) [CLICK_AT] = CLICK;
   s.run (o.left, o.right);
   o.left.erase (o.left.begin (), o.left.begin () + CLICK_AT);
   o.right.erase (o.right.begin (), o.right.begin () + CLICK_AT);
   return o;
}

// Positions of the samples that are not 0.
std::vector <int> nonzero (const std::vector <float> &x)
{
   std::vector <int> pos;
   for (size_t k = 0; k < x.size (); ++k)
   {
      if (x [k] != 0.0f)
      {
         pos.push_back (int (k));
      }
   }
   return pos;
}

std::vector <int64_t> lengths (const Rurode_FX_Reverb &rev, int chn)
{
   std::vector <int64_t> len;
   for (const auto &d : rev.side [size_t (chn)].diffuser)
   {
      len.push_back (d.length);
   }
   return len;
}

const std::vector <int> DEFAULT_TAPS = { 5683, 5685, 5686, 5689, 5691, 5694, 5695, 5703 };

} // namespace

// A click comes back at the eight taps, 22067 to 22087 samples back in a
// ring of 8192, that is 5683 to 5703 samples later, all at the same level;
// then again one first-diffuser length later. "Size" exactly 4/17 at the
// first slice keeps the lengths the diffusers were built with. "Send"
// scales what enters.
TEST (Rurode_FX_Reverb, a_click_comes_back_at_the_taps_and_after_the_first_diffuser)
{
   struct Case
   {
      float size;
      float send;
      std::vector <int64_t> left;
      std::vector <int64_t> right;
   };
   const Case cases [] =
   {
      { 0.5f, 1.0f, { 2592, 4824, 6654, 10130 }, { 2592, 4824, 6654, 10131 } },
      { 4.0f / 17.0f, 1.0f, { 1912, 3559, 4909, 7474 }, { 1912, 3559, 4909, 7474 } },
      { 0.5f, 0.5f, { 2592, 4824, 6654, 10130 }, { 2592, 4824, 6654, 10131 } },
   };
   for (const Case &c : cases)
   {
      for (const int chn : { 0, 1 })
      {
         Classic_Slot s (10);
         s.set_all (DEFAULTS);
         s.set (Rurode_FX_Reverb::P_SIZE, c.size);
         s.set (Rurode_FX_Reverb::P_SEND, c.send);
         const int first = int (c.left [0]);
         const Out o = click_response (s, chn, 5683 + first + 1);
         const auto &rev = s.engine <Rurode_FX_Reverb> ();
         EXPECT_EQ (lengths (rev, 0), c.left);
         EXPECT_EQ (lengths (rev, 1), c.right);

         const std::vector <float> &heard = (chn == 0) ? o.left : o.right;
         const std::vector <float> &other = (chn == 0) ? o.right : o.left;
         std::vector <int> want = DEFAULT_TAPS;
         want.push_back (5683 + first);
         EXPECT_EQ (nonzero (heard), want) << c.size << " channel " << chn;
         EXPECT_TRUE (nonzero (other).empty ());
         for (const int t : DEFAULT_TAPS)
         {
            EXPECT_NEAR (heard [size_t (t)], c.send * DIRECT, 1e-6) << t;
         }
         EXPECT_NEAR (heard [size_t (5683 + first)], c.send * FIRST_ECHO, 1e-6);
      }
   }
}

// "L Rnd 2" 0 moves the left diffusers at once, but the left taps only at
// the next re-rate, to ceil((0.02 u + c) x 441) samples (u = 0.612724):
// 17 to 37. The right side keeps its taps.
TEST (Rurode_FX_Reverb, the_taps_move_at_the_next_re_rate_only)
{
   Classic_Slot s (10);
   s.set_all (DEFAULTS);
   s.set (Rurode_FX_Reverb::P_L_RND_2, 0.0f);
   Out o = click_response (s, 0, 6000);
   std::vector <int> taps_before = nonzero (o.left);
   taps_before.resize (8);
   EXPECT_EQ (taps_before, DEFAULT_TAPS);
   EXPECT_EQ (lengths (s.engine <Rurode_FX_Reverb> (), 0) [0], 762);   // (3 u + 19) x 8.51 x 4.3

   s.slot ().set_Samplerate (44100.0, 0);
   s.slot ().Clear_Buffers ();
   o = click_response (s, 0, 38);
   EXPECT_EQ (nonzero (o.left), (std::vector <int> { 17, 19, 20, 23, 25, 28, 29, 37 }));
   o = click_response (s, 1, 5704);
   EXPECT_EQ (nonzero (o.right), DEFAULT_TAPS);
}

// Switched off, the memory is cleared in the slice in which the fade-out
// ends: switched on again, no tail comes back.
TEST (Rurode_FX_Reverb, switched_off_and_on_again_no_tail_comes_back)
{
   Classic_Slot s (10);
   s.set_all (DEFAULTS);
   s.run_noise (100, 51);
   s.set (Rurode_FX_Reverb::P_ON, 0.0f);
   s.run_silence (4);
   s.set (Rurode_FX_Reverb::P_ON, 1.0f);
   const Out o = click_response (s, 0, 12000);
   EXPECT_EQ (nonzero (o.left).front (), 5683);
   EXPECT_TRUE (nonzero (o.right).empty ());
}

// "Dry/Wet" 0 does not skip the slice: the output is the input and the
// reverb heard it.
TEST (Rurode_FX_Reverb, at_dry_wet_0_the_reverb_still_runs)
{
   Classic_Slot s (10);
   s.set_all (DEFAULTS);
   s.set (Rurode_FX_Reverb::P_DRY_WET, 0.0f);
   s.run_silence (4);
   const std::vector <float> in = velq_test::make_noise (96 * N, 53, 0.5f);
   std::vector <float> left = in;
   std::vector <float> right = in;
   s.run (left, right);
   EXPECT_EQ (left, in);
   EXPECT_EQ (right, in);
   s.set (Rurode_FX_Reverb::P_DRY_WET, 1.0f);
   EXPECT_GT (velq_test::rms (s.listen (32 * N)), 1e-3);
}

// The colour set for the first slice counts, whichever it is: "Color" 0
// darkens a fresh slot's reverb as it does a slot turned down to 0.
TEST (Rurode_FX_Reverb, the_first_slice_sets_the_colour_also_at_0)
{
   const auto wet_level = [] (bool from_mid) {
      Classic_Slot s (10);
      s.set_all (DEFAULTS);
      if (from_mid)
      {
         s.run_silence (1);
      }
      s.set (Rurode_FX_Reverb::P_COLOR, 0.0f);
      std::vector <float> left = velq_test::make_sine (160 * N, 6000.0, 44100.0, 0.5);
      std::vector <float> right = left;
      s.run (left, right);
      return velq_test::goertzel (left.data () + 100 * N, 60 * N, 6000.0, 44100.0);
   };
   Classic_Slot plain (10);
   plain.set_all (DEFAULTS);
   std::vector <float> left = velq_test::make_sine (160 * N, 6000.0, 44100.0, 0.5);
   std::vector <float> right = left;
   plain.run (left, right);
   const double plain_level = velq_test::goertzel (left.data () + 100 * N, 60 * N, 6000.0, 44100.0);

   EXPECT_LT (velq_test::to_db (wet_level (false) / plain_level), -40.0);
   EXPECT_NEAR (wet_level (false), wet_level (true), 1e-6);
}
