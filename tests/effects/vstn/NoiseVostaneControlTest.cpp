#include "NoiseVostaneHarness.h"

#include "effects/vstn/NoiseVostaneDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using velq_test::NoiseVostaneHarness;
using mfx::pi::vstn::NoiseVostane;
using mfx::pi::vstn::NoiseVostaneDesc;

namespace
{

constexpr int  _glob = NoiseVostaneDesc::Param_LVL_GLOB;
constexpr int  _band = NoiseVostaneDesc::Param_LVL_BAND;
constexpr double _fs = 44100;

// Runs src through h block by block; f (block index) is called before each
// block to change the control block, g after it to look at the results.
template <class F, class G>
void  run_blocks (NoiseVostaneHarness &h, const std::vector <float> &src, F f, G g)
{
   for (int blk = 0; blk * 64 < int (src.size ()); ++blk)
   {
      f (blk);
      h.process_block (src.data () + blk * 64, src.data () + blk * 64, 64);
      g (blk);
   }
}

std::vector <float> two_tones ()
{
   auto           sig = velq_test::make_sine (int (_fs), 354, _fs, 0.5);
   const auto     hi  = velq_test::make_sine (int (_fs), 2828, _fs, 0.5);
   for (size_t n = 0; n < sig.size (); ++n)
   {
      sig [n] += hi [n];
   }
   return sig;
}

} // namespace



// Band 2 takes band 5 as its source: the blend positions give 1 - h, the
// smaller gain, the larger one and h.
TEST (VstnControlBlock, MatrixBlends)
{
   const auto     sig = two_tones ();
   const struct { float _pos; int _kind; } case_arr [] =
   {
      { 0, 0 }, { 0.25f, 1 }, { 0.75f, 2 }, { 1, 3 }, { 0.1f, 4 }
   };
   for (const auto &cs : case_arr)
   {
      NoiseVostaneHarness  h (_fs);
      h.set_param_nat (_band + 2, 1);
      h.set_param_nat (_band + 5, 0.5);
      h.set_param_nat (_glob, 0.35 / 6);
      h.use_ctrl () [2]     = 5;
      h.use_ctrl () [8 + 2] = cs._pos;
      const auto     r = h.run (sig, sig);
      const auto &   c = r._ctrl.back ();
      const float    g = c [8 + 2];
      const float    hh = c [8 + 5];
      ASSERT_GT (g, 0.3f);
      ASSERT_GT (hh, g + 0.1f);
      ASSERT_LT (hh, 0.99f);
      const float    expected_arr [5] =
      {
         1 - hh, std::min (g, hh), std::max (g, hh), hh,
         0.6f * (1 - hh) + 0.4f * std::min (g, hh)
      };
      EXPECT_NEAR (c [2], expected_arr [cs._kind], 1e-6f) << cs._pos;
      EXPECT_EQ (c [5], hh);
   }
}



// Sources that name no band leave every band with its own gain, whatever
// the blend.
TEST (VstnControlBlock, NoSourceKeepsOwnGains)
{
   const auto     sig = two_tones ();
   const float    src_arr [] =
   {
      -1, 8, 1e30f, -7, std::numeric_limits <float>::quiet_NaN ()
   };
   for (float src : src_arr)
   {
      NoiseVostaneHarness  h (_fs);
      for (int b = 0; b < 8; ++b)
      {
         h.set_param_nat (_band + b, 1);
         h.use_ctrl () [b]     = src;
         h.use_ctrl () [8 + b] = 1;
      }
      h.set_param_nat (_glob, 0.02);
      const auto     r = h.run (sig, sig);
      for (int b = 0; b < 8; ++b)
      {
         EXPECT_EQ (r._ctrl.back () [b], r._ctrl.back () [8 + b]) << src;
      }
   }
}



// A blend position that is not a number keeps each band's own gain.
TEST (VstnControlBlock, NanBlendKeepsOwnGains)
{
   const auto     sig = two_tones ();
   NoiseVostaneHarness  h (_fs);
   for (int b = 0; b < 8; ++b)
   {
      h.set_param_nat (_band + b, 1);
      h.use_ctrl () [b]     = float (b ^ 1);
      h.use_ctrl () [8 + b] = std::numeric_limits <float>::quiet_NaN ();
   }
   h.set_param_nat (_glob, 0.02);
   const auto     r = h.run (sig, sig);
   for (int b = 0; b < 8; ++b)
   {
      EXPECT_EQ (r._ctrl.back () [b], r._ctrl.back () [8 + b]) << b;
   }
}



// Solo on band 3: the other bands fade out within 1000 samples and read 0,
// then fade back in as fast after the solo ends.
TEST (VstnControlBlock, SoloFadesOutAndBack)
{
   const auto     noise = velq_test::make_noise (64 * 80, 21, 0.5f);
   const int      beg   = 64 * 10;
   const int      end   = 64 * 40;
   NoiseVostaneHarness  ref (_fs);
   NoiseVostaneHarness  h (_fs);
   h.use_ctrl () [51] = 3;
   h.use_ctrl () [52] = 1;
   const auto     r_ref = ref.run (noise, noise);
   std::vector <float>  out;
   std::vector <float>  tap;
   run_blocks (h, noise,
      [&] (int blk) { h.use_ctrl () [40 + 3] = (blk * 64 >= beg && blk * 64 < end) ? 1.f : 0.f; },
      [&] (int blk)
      {
         out.insert (out.end (), h.get_out (0), h.get_out (0) + 64);
         tap.insert (tap.end (), h.get_out (4 + 3), h.get_out (4 + 3) + 64);
         if (blk >= 26 && blk < 40)
         {
            const auto &   c = h.get_ctrl_out ();
            for (int b = 0; b < 8; ++b)
            {
               EXPECT_EQ (c [b], (b == 3) ? 1.f : 0.f) << blk;
               EXPECT_EQ (c [8 + b], (b == 3) ? 1.f : 0.f) << blk;
            }
         }
      }
   );

   // First sample from which a and b agree up to stop
   auto           settled = [] (const std::vector <float> &a, const std::vector <float> &b, int from, int stop)
   {
      int            pos = stop;
      while (pos > from && a [size_t (pos - 1)] == b [size_t (pos - 1)])
      {
         -- pos;
      }
      return pos;
   };
   EXPECT_EQ (settled (out, r_ref._out [0], 0, beg), 0);
   const int      solo_at = settled (out, tap, beg, end) - beg;
   const int      back_at = settled (out, r_ref._out [0], end, int (out.size ())) - end;
   EXPECT_LE (solo_at, 1001);
   EXPECT_GT (solo_at, 900);
   EXPECT_LE (back_at, 1001);
   EXPECT_GT (back_at, 900);
}



// Output and removed part add up to the all-pass of the input, whatever the
// gating, matrix, bypass and inversion do.
TEST (VstnControlBlock, OutputPlusRemovedIsTheAllPass)
{
   const auto     noise = velq_test::make_noise (int (_fs), 8, 0.5f);
   for (int inv = 0; inv < 2; ++inv)
   {
      NoiseVostaneHarness  ref (_fs);
      NoiseVostaneHarness  h (_fs);
      h.set_param_nat (_glob, 0.03);
      for (int b = 0; b < 8; ++b)
      {
         h.set_param_nat (_band + b, 0.5 + 0.25 * b);
      }
      auto &         c = h.use_ctrl ();
      c [0]  = 3;  c [8]  = 0.1f;
      c [4]  = 7;  c [12] = 0.6f;
      c [6]  = 1;  c [14] = 0.9f;
      c [16 + 2] = 1;
      c [48] = float (inv);
      c [49] = 0.7f;
      c [50] = 1;
      const auto     r     = h.run (noise, noise);
      const auto     r_ref = ref.run (noise, noise);
      double         worst = 0;
      for (int ch = 0; ch < 2; ++ch)
      {
         for (size_t n = 0; n < noise.size (); ++n)
         {
            const double   sum = double (r._out [ch] [n]) + r._removed [ch] [n];
            worst = std::max (worst, std::abs (sum - r_ref._out [ch] [n]));
         }
      }
      EXPECT_LT (worst, 1e-5) << "invert " << inv;
      // Something was gated.
      EXPECT_GT (velq_test::rms (r._removed [0]), 0.01);
   }
}



// Bypass and invert together: the band is taken out of the output and goes
// whole into the removed part; its final gain still shows the matrix. The
// other bands are shut, so inverted they pass whole.
TEST (VstnControlBlock, BypassAndInvertMoveABandToTheRemovedPart)
{
   const auto     noise = velq_test::make_noise (64 * 20, 4, 0.5f);
   NoiseVostaneHarness  ref (_fs);
   NoiseVostaneHarness  h (_fs);
   h.set_param_nat (_glob, 1);
   for (int b = 0; b < 8; ++b)
   {
      h.set_param_nat (_band + b, 16);
   }
   h.use_ctrl () [16 + 4] = 1;
   h.use_ctrl () [48] = 1;
   h.use_ctrl () [50] = 1;
   h.use_ctrl () [51] = 4;
   h.use_ctrl () [52] = 1;
   const auto     r_ref = ref.run (noise, noise);
   run_blocks (h, noise, [] (int) {}, [&] (int blk)
   {
      const float *  out = h.get_out (0);
      const float *  rem = h.get_out (2);
      const float *  tap = h.get_out (4 + 4);
      EXPECT_TRUE (std::equal (rem, rem + 64, tap)) << blk;
      for (int i = 0; i < 64; ++i)
      {
         EXPECT_NEAR (out [i] + rem [i], r_ref._out [0] [size_t (blk * 64 + i)], 1e-6f);
      }
      EXPECT_EQ (h.get_ctrl_out () [4], 0.f);
   });
}



// A control block of zeros: every band takes 1 - band 0's gain while the
// amount fades out over 1000 samples; then the gating is off and the
// output is the all-pass of the input.
TEST (VstnControlBlock, ZeroBlockFadesTheGatingOut)
{
   const auto     noise = velq_test::make_noise (64 * 30, 6, 0.5f);
   NoiseVostaneHarness  ref (_fs);
   NoiseVostaneHarness  h (_fs);
   h.use_ctrl ().fill (0.f);
   const auto     r     = h.run (noise, noise);
   const auto     r_ref = ref.run (noise, noise);
   // Open gates: band 0's gain is 1, so every band starts at 0.
   for (int b = 0; b < 8; ++b)
   {
      EXPECT_EQ (r._ctrl [0] [b], 0.f);
      EXPECT_EQ (r._ctrl [29] [b], 1.f);
   }
   EXPECT_TRUE (std::equal (
      r._out [0].begin () + 16 * 64, r._out [0].end (),
      r_ref._out [0].begin () + 16 * 64
   ));
}



// Once the amount has faded to 0, solo is ignored and the band fades are
// back at 1 at once.
TEST (VstnControlBlock, NoSoloWhileSwitchedOff)
{
   const auto     noise = velq_test::make_noise (64 * 40, 12, 0.5f);
   NoiseVostaneHarness  ref (_fs);
   NoiseVostaneHarness  h (_fs);
   h.set_param_nat (_glob, 0.05);
   h.use_ctrl () [49] = 0;
   const auto     r_ref = ref.run (noise, noise);
   run_blocks (h, noise,
      [&] (int blk) { h.use_ctrl () [40 + 2] = (blk >= 20) ? 1.f : 0.f; },
      [&] (int blk)
      {
         if (blk >= 16)
         {
            EXPECT_TRUE (std::equal (h.get_out (1), h.get_out (1) + 64, r_ref._out [1].data () + blk * 64)) << blk;
         }
      }
   );
}



TEST (VstnControlBlock, RemovedPartSilentWithOpenGates)
{
   const auto     noise = velq_test::make_noise (64 * 10, 13, 0.5f);
   NoiseVostaneHarness  h (_fs);
   h.use_ctrl () [50] = 1;
   const auto     r = h.run (noise, noise);
   EXPECT_EQ (velq_test::peak (r._removed [0]), 0.0);
   EXPECT_EQ (velq_test::peak (r._removed [1]), 0.0);
   EXPECT_GT (velq_test::peak (r._out [0]), 0.1);
}



// The tap carries the band before gating, into the entries of that band
// only; a tapped band that names no band taps nothing.
TEST (VstnControlBlock, TapsCarryTheBandBeforeGating)
{
   const auto     tone = velq_test::make_sine (64 * 200, 5657, _fs, 0.5);
   const float    sentinel = 123;
   for (float tap_band : { 6.f, 8.f, std::numeric_limits <float>::quiet_NaN () })
   {
      NoiseVostaneHarness  h (_fs);
      h.set_param_nat (_band + 6, 16);
      h.set_param_nat (_glob, 1);
      h.use_ctrl () [51] = tap_band;
      h.use_ctrl () [52] = 1;
      h.fill_out (sentinel);
      std::vector <float>  tap0;
      std::vector <float>  tap1;
      std::vector <float>  out;
      run_blocks (h, tone, [] (int) {}, [&] (int)
      {
         tap0.insert (tap0.end (), h.get_out (10), h.get_out (10) + 64);
         tap1.insert (tap1.end (), h.get_out (18), h.get_out (18) + 64);
         out.insert (out.end (), h.get_out (0), h.get_out (0) + 64);
      });
      for (int e = 4; e < 20; ++e)
      {
         if (tap_band != 6 || (e != 10 && e != 18))
         {
            EXPECT_EQ (h.get_out (e) [0], sentinel) << e;
         }
      }
      if (tap_band == 6)
      {
         // Band 6 is shut in the output, present in its taps as it is with
         // every gate open.
         NoiseVostaneHarness  open (_fs);
         open.use_ctrl () [51] = 6;
         open.use_ctrl () [52] = 1;
         std::vector <float>  tap_open;
         run_blocks (open, tone, [] (int) {}, [&] (int)
         {
            tap_open.insert (tap_open.end (), open.get_out (10), open.get_out (10) + 64);
         });
         const int      half = int (tone.size () / 2);
         EXPECT_GT (velq_test::rms (tap0.data () + half, half), 0.3);
         EXPECT_EQ (tap0, tap_open);
         EXPECT_EQ (tap0, tap1);
         EXPECT_LT (velq_test::rms (out.data () + half, half), 0.02);
      }
   }
}



// A host that passes only the stereo pair gets the neutral control block:
// the same output as a neutral block, and nothing read past its entries.
TEST (VstnControlBlock, StereoPairOnlyRunsNeutral)
{
   typedef NoiseVostaneHarness::BufAlign BufAlign;
   const auto     noise = velq_test::make_noise (64 * 20, 17, 0.5f);
   NoiseVostaneHarness  ref (_fs);
   ref.set_param_nat (_glob, 0.01);
   ref.set_param_nat (_band + 4, 1);
   const auto     r_ref = ref.run (noise, noise);

   mfx::PluginPoolHostMini host;
   NoiseVostane   fx (host);
   int            latency = 0;
   fx.reset (_fs, 64, latency);
   NoiseVostaneDesc desc;
   std::vector <mfx::piapi::EventTs> evt_arr (2);
   const int      idx_arr [2] = { _glob, _band + 4 };
   const double   nat_arr [2] = { 0.01, 1 };
   std::vector <const mfx::piapi::EventTs *> evt_ptr_arr;
   for (int i = 0; i < 2; ++i)
   {
      evt_arr [size_t (i)].type = mfx::piapi::EventType_PARAM;
      evt_arr [size_t (i)].evt.param = {
         mfx::piapi::ParamCateg_GLOBAL, 0, idx_arr [i],
         float (desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, idx_arr [i]).conv_nat_to_nrm (nat_arr [i]))
      };
      evt_ptr_arr.push_back (&evt_arr [size_t (i)]);
   }

   BufAlign       in (64);
   std::vector <BufAlign> out (2, BufAlign (64));
   std::vector <float *> dst_arr { out [0].data (), out [1].data () };
   const float *  src_arr [2] = { in.data (), in.data () };
   for (int blk = 0; blk < 20; ++blk)
   {
      std::copy (noise.begin () + blk * 64, noise.begin () + blk * 64 + 64, in.begin ());
      mfx::piapi::ProcInfo proc;
      proc.dst_arr     = dst_arr.data ();
      proc.src_arr     = src_arr;
      proc.nbr_chn_in  = 2;
      proc.nbr_chn_out = 2;
      proc.nbr_spl     = 64;
      proc.evt_arr     = evt_ptr_arr.data ();
      proc.nbr_evt     = (blk == 0) ? 2 : 0;
      fx.process_block (proc);
      EXPECT_TRUE (std::equal (out [1].begin (), out [1].end (), r_ref._out [1].begin () + blk * 64)) << blk;
   }
}



// Only the two channels the state is kept for are processed.
TEST (VstnControlBlock, ExtraChannelsLeftAlone)
{
   typedef NoiseVostaneHarness::BufAlign BufAlign;
   mfx::PluginPoolHostMini host;
   NoiseVostane   fx (host);
   int            latency = 0;
   fx.reset (_fs, 64, latency);

   const auto     noise = velq_test::make_noise (64, 2, 0.5f);
   const BufAlign in (noise.begin (), noise.end ());
   std::vector <BufAlign> out (4, BufAlign (64, 7.f));
   std::vector <float *> dst_arr;
   std::vector <const float *> src_arr;
   for (int c = 0; c < 4; ++c)
   {
      dst_arr.push_back (out [size_t (c)].data ());
      src_arr.push_back (in.data ());
   }
   mfx::piapi::ProcInfo proc;
   proc.dst_arr     = dst_arr.data ();
   proc.src_arr     = src_arr.data ();
   proc.nbr_chn_in  = 4;
   proc.nbr_chn_out = 4;
   proc.nbr_spl     = 64;
   fx.process_block (proc);
   EXPECT_NE (out [0] [10], 7.f);
   EXPECT_NE (out [1] [10], 7.f);
   EXPECT_TRUE (std::all_of (out [2].begin (), out [2].end (), [] (float x) { return x == 7.f; }));
   EXPECT_TRUE (std::all_of (out [3].begin (), out [3].end (), [] (float x) { return x == 7.f; }));
}



// Meter outputs 16 to 23 against their formula, recomputed from the taps of
// each band: each channel's envelope of its mean squares, the two channels'
// mean limited to 16, on the scale of the band levels, bent per band. The
// signal rises past the limit, falls below 1/256 and dies out, in blocks of
// 64 and 37 samples.
TEST (VstnControlBlock, MetersFollowTheirFormula)
{
   const double   exponent [8] = { 0.9, 0.8, 0.8, 0.7, 0.6, 0.45, 0.4, 0.35 };
   const int      len  = 64 * 300;
   const int      loud = 64 * 40;
   const int      soft = 64 * 90;
   const auto     tone    = velq_test::make_sine (len, 60, _fs, 20.0);
   const auto     noise_l = velq_test::make_noise (len, 3u, 1.f);
   const auto     noise_r = velq_test::make_noise (len, 4u, 1.f);
   std::vector <float>  left (len);
   std::vector <float>  right (len);
   for (int n = 0; n < len; ++n)
   {
      const float    lvl = (n < loud) ? 0.5f : (n < soft) ? 0.01f : 0.f;
      left [n]  = ((n < loud) ? tone [n] : 0.f) + lvl * noise_l [n];
      right [n] = lvl * noise_r [n];
   }

   // x^n by squaring, over the bits of n from the lowest
   const auto     power = [] (float x, int n)
   {
      float          r = 1;
      for ( ; n > 0; n >>= 1, x *= x)
      {
         if ((n & 1) != 0)
         {
            r *= x;
         }
      }
      return r;
   };

   for (int b = 0; b < 8; ++b)
   {
      NoiseVostaneHarness  h (_fs);
      h.use_ctrl () [51] = float (b);
      h.use_ctrl () [52] = 1;

      const float    f_lo    = (b == 0) ? 30.f : 125.f * float (1 << (b - 1));
      const float    t       = 2.546479f / f_lo;
      const float    fs      = float (_fs);
      const float    attack  = std::min (1.f, 1.f / (std::max (0.005f, t) * fs + 0.501f));
      const float    release = std::min (1.f, 1.f / (std::max (0.05f, t) * fs + 0.501f));
      float          env [2] = { 0, 0 };
      bool           limited = false;
      bool           lower   = false;
      for (int pos = 0, blk = 0; pos < len; ++blk)
      {
         const int      n = std::min ((blk % 3 == 2) ? 37 : 64, len - pos);
         h.process_block (left.data () + pos, right.data () + pos, n);
         pos += n;
         for (int c = 0; c < 2; ++c)
         {
            const float *  tap = h.get_out (4 + 8 * c + b);
            float          sum = 0;
            for (int k = 0; k < n; ++k)
            {
               sum += tap [k] * tap [k];
            }
            const float    d = sum / float (n) - env [c];
            env [c] += d * (1 - power (1 - ((d >= 0) ? attack : release), n));
         }
         const double   e   = std::min ((env [0] + env [1]) * 0.5f, 16.f);
         const double   nrm = (e < 1.0 / 256) ? 64 * e : 0.25 + 0.75 * log (256 * e) / log (4096.0);
         const float    expected = float (pow (nrm, exponent [b]));
         EXPECT_NEAR (h.get_ctrl_out () [16 + b], expected, 1e-5f + 1e-4f * expected) << b << " " << blk;
         limited |= (e == 16);
         lower   |= (pos > loud && e > 0 && e < 1.0 / 256);
      }
      // Band 0 carries the tone past the limit; every other band falls
      // below 1/256 once the noise drops (band 0 would take seconds).
      EXPECT_EQ (limited, b == 0) << b;
      EXPECT_EQ (lower, b != 0) << b;
   }
}



// Reading a block that differs from the previous one in a single input, or
// reading again after the neutral block, parses like a fresh read: the
// parse kept for unchanged band inputs never stands in for changed ones.
TEST (VstnControlBlock, ReadAfterAChangeParsesAfresh)
{
   using mfx::pi::vstn::ControlBlock;
   std::vector <float> base (ControlBlock::_len, 0.f);
   for (int b = 0; b < 8; ++b)
   {
      base [size_t (ControlBlock::In_SRC_BAND + b)] = -1;
      base [size_t (ControlBlock::In_BLEND + b)]    = 0.5f;
   }
   base [ControlBlock::In_AMOUNT] = 1;
   auto           same = [] (const ControlBlock &a, const ControlBlock &b)
   {
      return a._src_band == b._src_band && a._blend == b._blend
         && a._bypass == b._bypass && a._solo == b._solo
         && a._solo_any == b._solo_any && a._matrix_any == b._matrix_any
         && a._bypass_any == b._bypass_any
         && a._invert == b._invert && a._amount == b._amount
         && a._removed == b._removed && a._tap_band == b._tap_band;
   };
   // Index and new value: a source band, a blend (also -0 for +0 and NaN),
   // a bypass, a solo, and every single input after them
   const struct { int _idx; float _val; } chg_arr [] =
   {
      { ControlBlock::In_SRC_BAND + 3, 6 },
      { ControlBlock::In_BLEND + 7, 0.25f },
      { ControlBlock::In_BLEND + 0, std::numeric_limits <float>::quiet_NaN () },
      { ControlBlock::In_BYPASS + 5, 1 },
      { ControlBlock::In_SOLO + 2, 1 },
      { ControlBlock::In_SOLO + 7, 1 },
      { ControlBlock::In_INVERT, 1 },
      { ControlBlock::In_AMOUNT, 0.5f },
      { ControlBlock::In_REMOVED, 1 },
      { ControlBlock::In_TAP_BAND, 4 },
      { ControlBlock::In_TAP_ON, 1 }
   };
   for (const auto &chg : chg_arr)
   {
      std::vector <float> blk = base;
      blk [size_t (chg._idx)] = chg._val;
      ControlBlock   fresh;
      fresh.read (blk.data ());
      ControlBlock   cb;
      cb.read (base.data ());
      cb.read (blk.data ());
      EXPECT_TRUE (same (cb, fresh)) << chg._idx;
      cb.set_neutral ();
      cb.read (blk.data ());
      EXPECT_TRUE (same (cb, fresh)) << chg._idx;
      cb.read (base.data ());
      ControlBlock   fresh_base;
      fresh_base.read (base.data ());
      EXPECT_TRUE (same (cb, fresh_base)) << chg._idx;
   }
   // -0 and +0 blends parse alike either way
   std::vector <float> neg = base;
   neg [ControlBlock::In_BLEND + 1] = -0.f;
   ControlBlock   cb;
   cb.read (base.data ());
   cb.read (neg.data ());
   ControlBlock   fresh;
   fresh.read (neg.data ());
   EXPECT_TRUE (same (cb, fresh));
}
