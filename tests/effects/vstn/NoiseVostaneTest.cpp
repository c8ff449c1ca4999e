#include "NoiseVostaneHarness.h"

#include "effects/vstn/NoiseVostaneDesc.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iostream>
#include <random>
#include <vector>

using velq_test::NoiseVostaneHarness;
using mfx::pi::vstn::NoiseVostane;
using mfx::pi::vstn::NoiseVostaneDesc;

namespace
{

constexpr int  _glob = NoiseVostaneDesc::Param_LVL_GLOB;
constexpr int  _band = NoiseVostaneDesc::Param_LVL_BAND;

// Energy centre of a signal, in samples
double   centroid (const std::vector <float> &sig)
{
   double         sum_w = 0;
   double         sum   = 0;
   for (size_t n = 0; n < sig.size (); ++n)
   {
      const double   e = double (sig [n]) * double (sig [n]);
      sum_w += e * double (n);
      sum   += e;
   }
   return sum_w / sum;
}

// Expander law for a band at ratio k of its threshold
double   law (double k)
{
   const double   t = std::max ((20 / k - 1) / 19, 0.0);
   return pow (1 - t, 4);
}

// Eighth-order Butterworth high-pass at 2 kHz, then the peak of a sliding
// 5 ms RMS: the loudest click above 2 kHz.
double   hf_peak (const std::vector <float> &sig, double fs)
{
   std::vector <double> x (sig.begin (), sig.end ());
   for (int k = 1; k <= 4; ++k)
   {
      const double   q  = 1 / (2 * cos ((2 * k - 1) * M_PI / 16));
      const double   w0 = 2 * M_PI * 2000 / fs;
      const double   al = sin (w0) / (2 * q);
      const double   cw = cos (w0);
      const double   a0 = 1 + al;
      const double   b0 = (1 + cw) / 2 / a0;
      const double   b1 = -(1 + cw) / a0;
      const double   a1 = -2 * cw / a0;
      const double   a2 = (1 - al) / a0;
      double         x1 = 0, x2 = 0, y1 = 0, y2 = 0;
      for (auto &v : x)
      {
         const double   y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
         x2 = x1;
         x1 = v;
         y2 = y1;
         y1 = y;
         v  = y;
      }
   }
   const size_t   win = size_t (std::lround (fs * 0.005));
   double         sum = 0;
   double         pk  = 0;
   for (size_t n = 0; n < x.size (); ++n)
   {
      sum += x [n] * x [n];
      if (n >= win)
      {
         sum -= x [n - win] * x [n - win];
      }
      pk = std::max (pk, sum);
   }
   return sqrt (pk / double (win));
}

bool     is_clean (float x)
{
   const int      c = std::fpclassify (x);
   return (c == FP_NORMAL || c == FP_ZERO);
}

} // namespace



TEST (VstnNoiseVostane, NewEffectAt44100)
{
   mfx::PluginPoolHostMini host;
   NoiseVostane   fx (host);
   EXPECT_EQ (fx.get_state (), 0);
   EXPECT_DOUBLE_EQ (fx.get_param_val (mfx::piapi::ParamCateg_GLOBAL, _glob, 0), 0.5);
   for (int b = 0; b < 8; ++b)
   {
      EXPECT_EQ (fx.get_param_val (mfx::piapi::ParamCateg_GLOBAL, _band + b, 0), 0.0);
   }

   int            latency = 0;
   EXPECT_EQ (fx.reset (44100, 64, latency), 0);
   EXPECT_EQ (fx.get_state (), 1);
   EXPECT_EQ (latency, 82);
   EXPECT_EQ (fx.get_lookahead_len (), 0);
   for (int c = 0; c < 2; ++c)
   {
      for (int b = 0; b < 8; ++b)
      {
         EXPECT_EQ (fx.get_threshold (c, b), 0.f);
      }
   }
}



// The reported latency is the filter bank's delay at 700 Hz, look-ahead or not.
TEST (VstnNoiseVostane, LatencyAndLookAheadLength)
{
   const struct { double _fs; int _lat; int _la; } case_arr [] =
   {
      { 44100, 82, 837 }, { 48000, 90, 912 }, { 96000, 180, 1824 }
   };
   for (const auto &cs : case_arr)
   {
      NoiseVostaneHarness  off (cs._fs, false);
      NoiseVostaneHarness  on (cs._fs, true);
      EXPECT_EQ (off.get_latency (), cs._lat);
      EXPECT_EQ (on.get_latency (), cs._lat);
      EXPECT_EQ (off.use_fx ().get_lookahead_len (), 0);
      EXPECT_EQ (on.use_fx ().get_lookahead_len (), cs._la);
   }
}



// The output is an all-pass of the input while every gate is open. One run
// of 150 tones at whole hertz, 20 Hz to 20 kHz and the crossover
// frequencies, read on a one-second window.
TEST (VstnNoiseVostane, OpenGatesGiveAnAllPass)
{
   std::vector <double> freq_arr;
   for (int k = 0; k < 143; ++k)
   {
      freq_arr.push_back (std::round (20 * pow (1000.0, k / 142.0)));
   }
   for (int k = 0; k < 7; ++k)
   {
      freq_arr.push_back (125 << k);
   }
   for (double fs : { 44100.0, 48000.0, 96000.0 })
   {
      const int      len = int (fs * 1.25);
      std::vector <float>  sig (size_t (len), 0.f);
      for (size_t k = 0; k < freq_arr.size (); ++k)
      {
         const auto     rot = std::polar (1.0, 2 * M_PI * freq_arr [k] / fs);
         auto           z   = std::polar (0.01, double (k * k) * 0.7);
         for (auto &x : sig)
         {
            x += float (z.imag ());
            z *= rot;
         }
      }
      NoiseVostaneHarness  h (fs);
      const auto     r = h.run (sig, sig);
      EXPECT_EQ (r._out [1], r._out [0]);
      double         worst = 0;
      for (double f : freq_arr)
      {
         // Whole hertz over the last second (whole cycles), once settled
         const double   g = velq_test::tone_gain_db (sig, r._out [0], f, fs, int (fs * 0.25));
         worst = std::max (worst, std::abs (g));
      }
      EXPECT_LT (worst, 0.01) << "at " << fs << " Hz";
      std::cout << "[ FIGURES  ] band sum at " << fs
                << " Hz: worst deviation 20 Hz-20 kHz " << worst << " dB\n";
   }
}



// A narrow 700 Hz burst comes out delayed by the reported latency.
TEST (VstnNoiseVostane, ToneBurstDelayIsTheLatency)
{
   for (double fs : { 44100.0, 48000.0, 96000.0 })
   {
      NoiseVostaneHarness  h (fs);
      const int      len   = int (fs * 0.2);
      const double   mid   = len * 0.4;
      const double   sigma = fs * 0.012;
      std::vector <float>  sig (static_cast <size_t> (len));
      for (int n = 0; n < len; ++n)
      {
         const double   t = (n - mid) / sigma;
         sig [size_t (n)] = float (
            0.5 * exp (-0.5 * t * t) * sin (2 * M_PI * 700 * n / fs)
         );
      }
      const auto     r = h.run (sig, sig);
      EXPECT_NEAR (centroid (r._out [0]) - centroid (sig), h.get_latency (), 1.0)
         << "at " << fs << " Hz";
   }
}



// With the look-ahead on, the output is the same as without, delayed by
// exactly trunc (19 ms * rate) samples.
TEST (VstnNoiseVostane, LookAheadDelaysExactly)
{
   const struct { double _fs; int _la; } case_arr [] =
   {
      { 44100, 837 }, { 48000, 912 }, { 96000, 1824 },
      { 192000, 3648 }, { 384000, 7296 }
   };
   for (const auto &cs : case_arr)
   {
      NoiseVostaneHarness  off (cs._fs, false);
      NoiseVostaneHarness  on (cs._fs, true);
      ASSERT_EQ (on.use_fx ().get_lookahead_len (), cs._la);
      const int      len = cs._la + 4000;
      const auto     imp = velq_test::make_impulse (len, 10);
      const auto     r_off = off.run (imp, imp);
      const auto     r_on  = on.run (imp, imp);
      int            nbr_diff = 0;
      for (int n = 0; n < len; ++n)
      {
         const float    expected = (n < cs._la) ? 0.f : r_off._out [0] [size_t (n - cs._la)];
         nbr_diff += (r_on._out [0] [size_t (n)] != expected) ? 1 : 0;
      }
      EXPECT_EQ (nbr_diff, 0) << "at " << cs._fs << " Hz";
   }
}



// The gain is measured before the delay: with the look-ahead, a burst
// passes from its first milliseconds instead of being cut by the opening
// gate.
TEST (VstnNoiseVostane, LookAheadOpensTheGateEarly)
{
   const double   fs  = 44100;
   const int      beg = 8192;
   auto           sig = velq_test::make_sine (beg + 8192, 2828, fs, 0.5);
   std::fill (sig.begin (), sig.begin () + beg, 0.f);

   double         ratio_arr [2];
   for (int la = 0; la < 2; ++la)
   {
      NoiseVostaneHarness  ref (fs, la != 0);
      NoiseVostaneHarness  h (fs, la != 0);
      // The steady tone stands 25 times above the threshold of band 5.
      h.set_param_nat (_glob, 0.014);
      for (int b = 0; b < 8; ++b)
      {
         h.set_param_nat (_band + b, 1);
      }
      const auto     r     = h.run (sig, sig);
      const auto     r_ref = ref.run (sig, sig);
      const int      pos   = beg + h.use_fx ().get_lookahead_len ();
      const int      win   = 64;
      ratio_arr [la] =
           velq_test::rms (r._out [0].data () + pos, win)
         / velq_test::rms (r_ref._out [0].data () + pos, win);
   }
   // Without the look-ahead the first block is ramped up from a shut gate.
   EXPECT_LT (ratio_arr [0], 0.7);
   EXPECT_GT (ratio_arr [1], 0.85);
}



// A reset at an unchanged rate keeps what the look-ahead lines hold; a new
// rate starts them silent.
TEST (VstnNoiseVostane, ResetKeepsLinesOfSameLength)
{
   const auto     noise   = velq_test::make_noise (4096, 3, 0.5f);
   const std::vector <float> silence (2048, 0.f);
   for (double fs2 : { 48000.0, 44100.0 })
   {
      NoiseVostaneHarness  h (48000, true);
      h.run (noise, noise);
      h.reset (fs2, 1);
      const auto     r = h.run (silence, silence);
      if (fs2 == 48000)
      {
         EXPECT_GT (velq_test::peak (r._out [0]), 0.01);
      }
      else
      {
         EXPECT_EQ (velq_test::peak (r._out [0]), 0.0);
      }
   }
}



TEST (VstnNoiseVostane, ThresholdsFollowTheirLevels)
{
   NoiseVostaneHarness  h (44100);
   const std::vector <float> blk (64, 0.f);
   h.set_param_nat (_band + 0, 1);
   h.set_param_nat (_glob, 0.01);
   h.run (blk, blk);
   for (int c = 0; c < 2; ++c)
   {
      EXPECT_NEAR (h.use_fx ().get_threshold (c, 0), 0.01f, 1e-6f);
      for (int b = 1; b < 8; ++b)
      {
         EXPECT_EQ (h.use_fx ().get_threshold (c, b), 0.f);
      }
   }

   // A band level alone moves only its band...
   h.set_param_nat (_band + 5, 0.5);
   h.run (blk, blk);
   EXPECT_NEAR (h.use_fx ().get_threshold (1, 5), 0.005f, 1e-6f);
   EXPECT_NEAR (h.use_fx ().get_threshold (1, 0), 0.01f, 1e-6f);
   EXPECT_EQ (h.use_fx ().get_threshold (1, 4), 0.f);

   // ... the global level moves them all.
   h.set_param_nat (_glob, 0.1);
   h.run (blk, blk);
   EXPECT_NEAR (h.use_fx ().get_threshold (0, 0), 0.1f, 1e-5f);
   EXPECT_NEAR (h.use_fx ().get_threshold (0, 5), 0.05f, 1e-5f);
   EXPECT_EQ (h.use_fx ().get_threshold (0, 4), 0.f);
}



// A steady band at k times its threshold gets the expander law's gain,
// read back as the pre-matrix gain; the other bands stay open.
TEST (VstnNoiseVostane, ExpanderGainsOnASteadyBand)
{
   const double   fs  = 44100;
   const auto     sig = velq_test::make_sine (int (fs), 700, fs, 0.5);

   // Level of band 3 for this tone, from its tap
   double         band_rms = 0;
   {
      NoiseVostaneHarness  h (fs);
      h.use_ctrl () [51] = 3;
      h.use_ctrl () [52] = 1;
      std::vector <float>  tap;
      for (size_t pos = 0; pos + 64 <= sig.size (); pos += 64)
      {
         h.process_block (sig.data () + pos, sig.data () + pos, 64);
         tap.insert (tap.end (), h.get_out (4 + 3), h.get_out (4 + 3) + 64);
      }
      band_rms = velq_test::rms (tap.data () + tap.size () / 2, int (tap.size () / 2));
   }

   for (double k : { 2.0, 5.0, 10.0, 25.0 })
   {
      NoiseVostaneHarness  h (fs);
      h.set_param_nat (_band + 3, 1);
      h.set_param_nat (_glob, band_rms / k);
      const auto     r    = h.run (sig, sig);
      const auto &   ctrl = r._ctrl.back ();
      EXPECT_NEAR (ctrl [8 + 3], law (k), 0.02) << k;
      for (int b = 0; b < 8; ++b)
      {
         if (b != 3)
         {
            EXPECT_EQ (ctrl [8 + b], 1.f);
         }
      }
   }
}



// Below every threshold the signal is shut once its envelopes fell; more
// than 20 times above it passes untouched.
TEST (VstnNoiseVostane, GateShutsAndOpens)
{
   const double   fs    = 48000;
   const auto     noise = velq_test::make_noise (int (fs), 11, 0.01f);
   for (double glob : { 1.0, 1e-5 })
   {
      NoiseVostaneHarness  ref (fs);
      NoiseVostaneHarness  h (fs);
      h.set_param_nat (_glob, glob);
      for (int b = 0; b < 8; ++b)
      {
         h.set_param_nat (_band + b, 1);
      }
      const auto     r     = h.run (noise, noise);
      const auto     r_ref = ref.run (noise, noise);
      if (glob == 1)
      {
         EXPECT_EQ (velq_test::peak (r._out [0]), 0.0);
      }
      else
      {
         // Once the envelopes have risen
         const auto     half = r._out [0].size () / 2;
         EXPECT_TRUE (std::equal (
            r._out [0].begin () + long (half), r._out [0].end (),
            r_ref._out [0].begin () + long (half)
         ));
      }
   }
}



// A clear request restarts the envelopes and the filters from silence: the
// block starts at the gain for zero level.
TEST (VstnNoiseVostane, ClearRequestRestartsEnvelopes)
{
   const double   fs  = 44100;
   const auto     sig = velq_test::make_noise (64 * 40, 5, 0.5f);
   NoiseVostaneHarness  h (fs);
   h.set_param_nat (_glob, 0.001);
   for (int b = 0; b < 8; ++b)
   {
      h.set_param_nat (_band + b, 1);
   }
   for (int blk = 0; blk < 39; ++blk)
   {
      h.process_block (sig.data () + blk * 64, sig.data () + blk * 64, 64);
   }
   ASSERT_NE (h.get_out (0) [0], 0.f);
   h.req_reset (false, true);
   h.process_block (sig.data () + 39 * 64, sig.data () + 39 * 64, 64);
   EXPECT_EQ (h.get_out (0) [0], 0.f);
   EXPECT_EQ (h.get_out (1) [0], 0.f);
   EXPECT_NE (h.get_out (0) [63], 0.f);
}



// One channel links with a silent second one: the gate sees half the
// mean square.
TEST (VstnNoiseVostane, MonoBlockLinksWithSilence)
{
   const double   fs  = 44100;
   const auto     sig = velq_test::make_sine (int (fs), 700, fs, 0.5);
   double         gain_arr [2];
   for (int mono = 0; mono < 2; ++mono)
   {
      NoiseVostaneHarness  h (fs);
      h.set_param_nat (_band + 3, 1);
      h.set_param_nat (_glob, 0.35 / 10);
      for (size_t pos = 0; pos + 64 <= sig.size (); pos += 64)
      {
         h.process_block (sig.data () + pos, (mono != 0) ? nullptr : sig.data () + pos, 64);
      }
      gain_arr [mono] = h.get_ctrl_out () [8 + 3];
   }
   // Ratio to the threshold seen in stereo, from the law's inverse
   const double   t_st = 1 - pow (gain_arr [0], 0.25);
   const double   k_st = 20 / (t_st * 19 + 1);
   EXPECT_NEAR (gain_arr [1], law (k_st / sqrt (2.0)), 0.01);
}



// Steps of a 200 Hz tone across the threshold: the gate must not add
// clicks above 2 kHz to what the input's own steps carry.
TEST (VstnNoiseVostane, GateTransitionsAddNoHighFrequencies)
{
   const double   fs   = 44100;
   const int      seg  = int (fs);
   const int      len  = seg * 6;
   // Cosine: every step lands on a peak of the tone, the worst case.
   auto           sig  = velq_test::make_sine (len, 200, fs, 1, M_PI / 2);
   for (int n = 0; n < len; ++n)
   {
      sig [size_t (n)] *= ((n / seg) % 2 == 0) ? 1e-4f : 0.1f;
   }
   const double   in_hf = hf_peak (sig, fs);

   const char *   name_arr [2] = { "tone band gated", "all bands gated" };
   for (int all = 0; all < 2; ++all)
   {
      NoiseVostaneHarness  h (fs);
      h.set_param_nat (_glob, 1e-3);
      for (int b = 0; b < 8; ++b)
      {
         if (b == 1 || all != 0)
         {
            h.set_param_nat (_band + b, 1);
         }
      }
      const auto     r      = h.run (sig, sig);
      const double   out_hf = hf_peak (r._out [0], fs);
      std::cout << "[ FIGURES  ] 200 Hz steps -20/-80 dBFS, " << name_arr [all]
                << ": HF (>2 kHz, 5 ms RMS peak) in "
                << velq_test::to_db (in_hf) << " dBFS, out "
                << velq_test::to_db (out_hf) << " dBFS\n";
      ::testing::Test::RecordProperty (
         std::string ("hf_db_in_out_") + std::to_string (all),
         std::to_string (velq_test::to_db (in_hf)) + " " + std::to_string (velq_test::to_db (out_hf))
      );
      EXPECT_LE (out_hf, in_hf * 1.01) << name_arr [all];
      if (all != 0)
      {
         // The gate does act: the quiet parts end shut (up to the block
         // where the next step comes in).
         EXPECT_EQ (velq_test::peak (std::vector <float> (
            r._out [0].begin () + seg * 3 - seg / 8, r._out [0].begin () + seg * 3 - 128
         )), 0.0);
      }
   }
}



// Ten seconds of noise with random parameter changes every block and a new
// random control block now and then: nothing but normal numbers and zeros
// come out, and the gains and meters read back stay finite.
TEST (VstnNoiseVostane, RandomEventsKeepOutputClean)
{
   for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
   {
      NoiseVostaneHarness  h (fs, fs == 96000.0);
      std::mt19937   rnd (1234);
      std::uniform_real_distribution <float> dist (0, 1);
      std::uniform_int_distribution <int>    pick (0, 8);
      h.use_ctrl () [50] = 1;
      const auto     noise = velq_test::make_noise (64, 77, 0.7f);
      std::vector <float>  in0 (64);
      std::vector <float>  in1 (64);
      const int      nbr_blk = int (fs * 10 / 64);
      int            nbr_bad = 0;
      for (int blk = 0; blk < nbr_blk; ++blk)
      {
         for (int k = 0; k < 3; ++k)
         {
            h.set_param_nrm (pick (rnd), dist (rnd));
         }
         if (blk % 100 == 0)
         {
            auto &         c = h.use_ctrl ();
            for (int b = 0; b < 8; ++b)
            {
               c [b]      = float (pick (rnd)) - 1;
               c [8 + b]  = (dist (rnd) < 0.3f) ? 0.5f : dist (rnd);
               c [16 + b] = (dist (rnd) < 0.2f) ? 1.f : 0.f;
               c [40 + b] = (dist (rnd) < 0.1f) ? 1.f : 0.f;
            }
            c [48] = (dist (rnd) < 0.3f) ? 1.f : 0.f;
            c [49] = float (pick (rnd) % 3) * 0.5f;
            c [51] = float (pick (rnd));
            c [52] = 1;
         }
         const float    lvl = (blk / 500 % 3 == 0) ? 0.01f : 1.f;
         for (int i = 0; i < 64; ++i)
         {
            in0 [size_t (i)] = (dist (rnd) * 2 - 1) * lvl;
            in1 [size_t (i)] = noise [size_t (i)] * lvl * dist (rnd);
         }
         h.process_block (in0.data (), in1.data (), 64);
         for (int e = 0; e < 4; ++e)
         {
            for (int i = 0; i < 64; ++i)
            {
               nbr_bad += is_clean (h.get_out (e) [i]) ? 0 : 1;
            }
         }
         for (int k = 0; k < 24; ++k)
         {
            nbr_bad += std::isfinite (h.get_ctrl_out () [k]) ? 0 : 1;
         }
      }
      EXPECT_EQ (nbr_bad, 0) << "at " << fs << " Hz";
   }
}



// The audio thread allocates nothing, with every option of the control
// block in use.
TEST (VstnNoiseVostane, ProcessingDoesNotAllocate)
{
   typedef NoiseVostaneHarness::BufAlign BufAlign;
   mfx::PluginPoolHostMini host;
   NoiseVostane   fx (host);
   int            latency = 1;
   fx.reset (48000, 64, latency);

   std::array <BufAlign, 20> out;
   for (auto &buf : out)
   {
      buf.assign (64, 0.f);
   }
   NoiseVostaneHarness::CtrlBlock ctrl;
   NoiseVostaneHarness::set_neutral (ctrl);
   ctrl [3]  = 5;
   ctrl [11] = 0.25f;
   ctrl [42] = 1;
   ctrl [50] = 1;
   ctrl [51] = 2;
   ctrl [52] = 1;
   ctrl [49] = 0.5f;
   std::array <float *, 21> dst_arr;
   for (int e = 0; e < 20; ++e)
   {
      dst_arr [size_t (e)] = out [size_t (e)].data ();
   }
   dst_arr [20] = ctrl.data ();
   const BufAlign noise = [] { auto v = velq_test::make_noise (64, 9); return BufAlign (v.begin (), v.end ()); } ();
   const float *  src_arr [2] = { noise.data (), noise.data () };

   std::array <mfx::piapi::EventTs, 9> evt_arr;
   std::array <const mfx::piapi::EventTs *, 9> evt_ptr_arr;
   for (int i = 0; i < 9; ++i)
   {
      evt_arr [size_t (i)].type = mfx::piapi::EventType_PARAM;
      evt_arr [size_t (i)].evt.param = { mfx::piapi::ParamCateg_GLOBAL, 0, i, 0.6f };
      evt_ptr_arr [size_t (i)] = &evt_arr [size_t (i)];
   }
   mfx::piapi::ProcInfo proc;
   proc.dst_arr     = dst_arr.data ();
   proc.src_arr     = src_arr;
   proc.nbr_chn_in  = 2;
   proc.nbr_chn_out = 21;
   proc.nbr_spl     = 64;
   proc.evt_arr     = evt_ptr_arr.data ();
   proc.nbr_evt     = 9;

   velq_test::AllocationCounter  counter;
   for (int blk = 0; blk < 100; ++blk)
   {
      fx.process_block (proc);
   }
   EXPECT_EQ (counter.count (), 0u);
}
