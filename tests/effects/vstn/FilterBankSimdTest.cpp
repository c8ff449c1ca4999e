#include "effects/vstn/FilterBankSimd.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using mfx::pi::vstn::FilterBankSimd;

namespace
{

constexpr int  _blk = 64;

// Runs the signal through the bank in 64-sample blocks; returns the bands.
std::vector <std::vector <float> >  split_signal (FilterBankSimd &bank, const std::vector <float> &sig)
{
   std::vector <std::vector <float> >  bands (8, std::vector <float> (sig.size ()));
   for (size_t pos = 0; pos < sig.size (); pos += _blk)
   {
      const int      len = int (std::min (sig.size () - pos, size_t (_blk)));
      bank.split (sig.data () + pos, len);
      for (int b = 0; b < 8; ++b)
      {
         std::copy (bank.use_band_buf (b), bank.use_band_buf (b) + len, bands [b].begin () + long (pos));
      }
   }
   return bands;
}

} // namespace



// The eight bands add up to an all-pass: flat from 20 Hz to 20 kHz.
TEST (VstnFilterBank, BandSumIsFlat)
{
   for (double fs : { 44100.0, 48000.0, 96000.0 })
   {
      double         worst = 0;
      for (double f = 20; f <= 20000; f = std::round (f * 1.3))
      {
         FilterBankSimd bank;
         bank.reset (float (fs), _blk);
         const auto     sig   = velq_test::make_sine (int (fs * 1.25), f, fs, 0.5);
         const auto     bands = split_signal (bank, sig);
         std::vector <float>  sum (sig.size ());
         for (size_t n = 0; n < sum.size (); ++n)
         {
            for (int b = 0; b < 8; ++b)
            {
               sum [n] += bands [b] [n];
            }
         }
         // Whole hertz over the last second (whole cycles), once settled
         const double   g = velq_test::tone_gain_db (sig, sum, f, fs, int (fs * 0.25));
         worst = std::max (worst, std::abs (g));
      }
      EXPECT_LT (worst, 0.01) << "at " << fs << " Hz";
   }
}



// Each band carries its own octave: a tone inside a band lands mostly there.
TEST (VstnFilterBank, TonesLandInTheirBands)
{
   const double   fs = 44100;
   const double   freq_arr [8] = { 60, 177, 354, 707, 1414, 2828, 5657, 13000 };
   for (int expected = 0; expected < 8; ++expected)
   {
      FilterBankSimd bank;
      bank.reset (float (fs), _blk);
      const auto     sig   = velq_test::make_sine (8192, freq_arr [expected], fs);
      const auto     bands = split_signal (bank, sig);
      int            best  = -1;
      double         best_rms = -1;
      for (int b = 0; b < 8; ++b)
      {
         const double   r = velq_test::rms (bands [b].data () + 4096, 4096);
         if (r > best_rms)
         {
            best_rms = r;
            best     = b;
         }
      }
      EXPECT_EQ (best, expected) << freq_arr [expected] << " Hz";
      EXPECT_GT (best_rms, 0.5) << freq_arr [expected] << " Hz";
   }
}



TEST (VstnFilterBank, LatencyAt700Hz)
{
   const struct { float _fs; int _lat; } case_arr [] =
   {
      { 44100, 82 }, { 48000, 90 }, { 96000, 180 }
   };
   for (const auto &cs : case_arr)
   {
      FilterBankSimd bank;
      bank.reset (cs._fs, _blk);
      EXPECT_EQ (bank.compute_latency (), cs._lat) << cs._fs << " Hz";
   }
}



TEST (VstnFilterBank, ExpanderLaw)
{
   FilterBankSimd bank;
   bank.reset (44100, _blk);
   bank.set_threshold (2, 1);
   const struct { float _ratio; float _gain; } case_arr [] =
   {
      { 0.5f, 0 }, { 1, 0 }, { 2, 0.0767f }, { 5, 0.503f }, { 10, 0.806f },
      { 20, 1 }, { 100, 1 }
   };
   for (const auto &cs : case_arr)
   {
      const float    env = cs._ratio * cs._ratio;
      EXPECT_NEAR (bank.compute_gain (env, 2), cs._gain, 5e-4f) << cs._ratio;
   }
   // Silence against a threshold above 0 is shut; threshold 0 lets all through.
   EXPECT_EQ (bank.compute_gain (0, 2), 0.f);
   EXPECT_EQ (bank.compute_gain (1e-40f, 2), 0.f);
   EXPECT_EQ (bank.compute_gain (0, 3), 1.f);
   EXPECT_EQ (bank.compute_gain (0.25f, 3), 1.f);
}



// The envelope of each band approaches a new level with the band's attack
// time constant and falls with its release time constant.
TEST (VstnFilterBank, EnvelopeTimeConstants)
{
   // Tones whose 64-sample mean square is constant (f = m * fs / 128); band 0
   // gets DC, band 1 runs at half rate.
   const struct { int _band; double _fs; double _freq; double _atk; double _rls; } case_arr [] =
   {
      { 0, 44100,     0, 84.88, 84.88 },
      { 1, 22050, 172.265625, 20.37, 50 },
      { 2, 44100, 344.53125, 10.19, 50 },
      { 3, 44100, 689.0625, 5.09, 50 },
      { 4, 44100, 1378.125, 5, 50 },
      { 5, 44100, 2756.25, 5, 50 },
      { 6, 44100, 5512.5, 5, 50 },
      { 7, 44100, 11025, 5, 50 }
   };
   for (const auto &cs : case_arr)
   {
      FilterBankSimd bank;
      bank.reset (float (cs._fs), _blk);
      EXPECT_NEAR (bank.use_band (cs._band)._time_atk * 1000, cs._atk, 0.01);
      EXPECT_NEAR (bank.use_band (cs._band)._time_rls * 1000, cs._rls, 0.01);

      const int      len_on  = int (cs._fs * 1.0) & ~63;
      const int      len_off = int (cs._fs * 0.5) & ~63;
      std::vector <float>  sig = (cs._freq == 0)
         ? std::vector <float> (size_t (len_on), 0.5f)
         : velq_test::make_sine (len_on, cs._freq, cs._fs, 0.5);
      sig.resize (size_t (len_on + len_off), 0.f);

      std::vector <float>  env;
      for (size_t pos = 0; pos < sig.size (); pos += _blk)
      {
         bank.split (sig.data () + pos, _blk);
         env.push_back (bank.get_env_end (cs._band));
      }
      const int      nbr_on = len_on / _blk;
      const float    top    = env [size_t (nbr_on - 1)];
      ASSERT_GT (top, 0.01f);

      // Time constant from the ratio of distances to the target over one
      // block, taken around one time constant after the step.
      auto           measure = [&] (int blk_beg, double tau, double target)
      {
         const int      j = blk_beg + int (tau * 1e-3 * cs._fs / _blk);
         const double   r = (target - env [size_t (j + 1)]) / (target - env [size_t (j)]);
         return -_blk / (cs._fs * log (r)) * 1000;
      };
      EXPECT_NEAR (measure (0, cs._atk, top), cs._atk, cs._atk * 0.05) << "band " << cs._band;
      EXPECT_NEAR (measure (nbr_on, cs._rls, 0), cs._rls, cs._rls * 0.05) << "band " << cs._band;
   }
}



TEST (VstnFilterBank, ClearRestartsFromSilence)
{
   FilterBankSimd bank;
   bank.reset (48000, _blk);
   const auto     sig = velq_test::make_noise (4096, 7);
   const auto     ref = split_signal (bank, sig);
   for (int b = 0; b < 8; ++b)
   {
      EXPECT_GT (bank.get_env_end (b), 0.f);
   }
   bank.clear_buffers ();
   for (int b = 0; b < 8; ++b)
   {
      EXPECT_EQ (bank.get_env_end (b), 0.f);
   }
   const auto     again = split_signal (bank, sig);
   EXPECT_EQ (ref, again);
}



// Two channels side by side give bit for bit what each gives alone, also
// when mono and stereo blocks alternate.
TEST (VstnFilterBank, PairMatchesSingleChannels)
{
   const auto     sig_0 = velq_test::make_noise (64 * 30, 1);
   const auto     sig_1 = velq_test::make_sine (64 * 30, 440, 44100, 0.7);
   FilterBankSimd pair_0;
   FilterBankSimd pair_1;
   FilterBankSimd single_0;
   FilterBankSimd single_1;
   for (auto *fb : { &pair_0, &pair_1, &single_0, &single_1 })
   {
      fb->reset (44100, _blk);
   }
   const int      len_arr [] = { 64, 1, 17, 64, 3, 64, 40 };
   int            pos = 0;
   int            blk = 0;
   for (int len : len_arr)
   {
      const bool     mono_flag = (blk % 3 == 1);
      if (mono_flag)
      {
         pair_0.split (sig_0.data () + pos, len);
      }
      else
      {
         FilterBankSimd::split_pair (pair_0, pair_1, sig_0.data () + pos, sig_1.data () + pos, len);
         single_1.split (sig_1.data () + pos, len);
      }
      single_0.split (sig_0.data () + pos, len);
      for (int b = 0; b < 8; ++b)
      {
         EXPECT_TRUE (std::equal (pair_0.use_band_buf (b), pair_0.use_band_buf (b) + len, single_0.use_band_buf (b))) << blk;
         EXPECT_EQ (pair_0.get_env_end (b), single_0.get_env_end (b));
         if (! mono_flag)
         {
            EXPECT_TRUE (std::equal (pair_1.use_band_buf (b), pair_1.use_band_buf (b) + len, single_1.use_band_buf (b))) << blk;
            EXPECT_EQ (pair_1.get_env_end (b), single_1.get_env_end (b));
         }
      }
      pos += len;
      ++ blk;
   }
}



// The band signals do not depend on how the input is cut into blocks: every
// length from 1 to 64 (odd and even, pieces that start or end the pipeline
// of the stages) gives bit for bit what whole blocks give, for both channels
// of a pair.
TEST (VstnFilterBank, BandsIgnoreBlockCuts)
{
   const int      len_total = 64 * 40;
   const auto     sig_0 = velq_test::make_noise (len_total, 3);
   const auto     sig_1 = velq_test::make_sine (len_total, 3000, 48000, 0.5);
   FilterBankSimd ref_0;
   FilterBankSimd ref_1;
   FilterBankSimd cut_0;
   FilterBankSimd cut_1;
   for (auto *fb : { &ref_0, &ref_1, &cut_0, &cut_1 })
   {
      fb->reset (48000, _blk);
   }
   std::vector <std::vector <float> >  ref (16, std::vector <float> (len_total));
   std::vector <std::vector <float> >  cut (16, std::vector <float> (len_total));
   auto           run = [] (FilterBankSimd &fb_0, FilterBankSimd &fb_1, const float *s0, const float *s1, int pos, int len, std::vector <std::vector <float> > &dst)
   {
      FilterBankSimd::split_pair (fb_0, fb_1, s0 + pos, s1 + pos, len);
      for (int b = 0; b < 8; ++b)
      {
         std::copy (fb_0.use_band_buf (b), fb_0.use_band_buf (b) + len, dst [size_t (b)].begin () + pos);
         std::copy (fb_1.use_band_buf (b), fb_1.use_band_buf (b) + len, dst [size_t (8 + b)].begin () + pos);
      }
   };
   for (int pos = 0; pos < len_total; pos += _blk)
   {
      run (ref_0, ref_1, sig_0.data (), sig_1.data (), pos, _blk, ref);
   }
   int            pos = 0;
   for (int len = 1; pos < len_total; len = len % _blk + 1)
   {
      const int      work = std::min (len, len_total - pos);
      run (cut_0, cut_1, sig_0.data (), sig_1.data (), pos, work, cut);
      pos += work;
   }
   for (int k = 0; k < 16; ++k)
   {
      EXPECT_TRUE (ref [size_t (k)] == cut [size_t (k)]) << "channel " << k / 8 << " band " << k % 8;
   }
}



// Every build of the split the processor offers gives the plain build's
// bits: bands and envelopes, in pairs and alone, over block cuts, on noise
// with loud peaks and values near the denormal range.
TEST (VstnFilterBank, EveryBuildGivesThePlainBits)
{
   const int      len_total = 64 * 24;
   auto           sig_0 = velq_test::make_noise (len_total, 5);
   const auto     sig_1 = velq_test::make_sine (len_total, 150, 48000, 0.9);
   for (int i = 0; i < len_total; i += 97)
   {
      sig_0 [size_t (i)] = (i % 2 == 0) ? 7.5f : 1e-37f;
   }
   const int      len_arr [] = { 64, 1, 17, 64, 3, 63, 40, 2 };

   typedef std::vector <float> Run;
   auto           run = [&] (FilterBankSimd::Isa isa)
   {
      FilterBankSimd::limit_isa (isa);
      EXPECT_EQ (FilterBankSimd::get_isa (), isa);
      FilterBankSimd fb_0;
      FilterBankSimd fb_1;
      fb_0.reset (48000, _blk);
      fb_1.reset (48000, _blk);
      Run            out;
      int            pos = 0;
      for (int blk = 0; pos < len_total; ++blk)
      {
         const int      len = std::min (len_arr [blk % 8], len_total - pos);
         const bool     mono_flag = (blk % 5 == 2);
         if (mono_flag)
         {
            fb_0.split (sig_0.data () + pos, len);
         }
         else
         {
            FilterBankSimd::split_pair (fb_0, fb_1, sig_0.data () + pos, sig_1.data () + pos, len);
         }
         for (FilterBankSimd *fb : { &fb_0, &fb_1 })
         {
            for (int b = 0; b < 8; ++b)
            {
               const float *  buf = fb->use_band_buf (b);
               out.insert (out.end (), buf, buf + len);
               out.push_back (fb->get_env_end (b));
            }
         }
         pos += len;
      }
      return out;
   };

   const auto     best = FilterBankSimd::get_isa ();
   const Run      plain = run (FilterBankSimd::Isa_SSE2);
   for (int isa = FilterBankSimd::Isa_V3; isa <= best; ++isa)
   {
      const Run      wide = run (FilterBankSimd::Isa (isa));
      ASSERT_EQ (wide.size (), plain.size ());
      EXPECT_EQ (std::memcmp (wide.data (), plain.data (), plain.size () * sizeof (float)), 0) << "build " << isa;
   }
   FilterBankSimd::limit_isa (FilterBankSimd::Isa_V4);
   EXPECT_EQ (FilterBankSimd::get_isa (), best);
   RecordProperty ("builds_compared", int (best) + 1);
}
