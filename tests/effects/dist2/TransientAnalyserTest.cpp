#include "effects/dist2/TransientAnalyser.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using mfx::pi::dist2::TransientAnalyser;

namespace
{

constexpr int     _blk = 64;

struct Amounts
{
   std::vector <float> atk;
   std::vector <float> sus;
};

Amounts analyse (double fs, const std::vector <std::vector <float> > &src)
{
   TransientAnalyser ana;
   ana.reset (fs, _blk);
   const int      len = int (src [0].size ());
   Amounts        a { std::vector <float> (size_t (len)), std::vector <float> (size_t (len)) };
   for (int pos = 0; pos < len; pos += _blk)
   {
      const int      n = std::min (_blk, len - pos);
      const float *  src_arr [2] = { src [0].data () + pos, src.back ().data () + pos };
      ana.process_block (a.atk.data () + pos, a.sus.data () + pos, src_arr, int (src.size ()), n);
   }
   return a;
}

float max_of (const std::vector <float> &x, int beg, int end)
{
   return *std::max_element (x.begin () + beg, x.begin () + end);
}

} // namespace



// The fast logarithm of 1 is a few units of rounding off 0.
TEST (TransientAnalyser, silence_measures_nothing)
{
   const Amounts  a = analyse (44100, { std::vector <float> (4410, 0.f) });
   EXPECT_LT (max_of (a.atk, 0, 4410), 1e-6);
   EXPECT_LT (max_of (a.sus, 0, 4410), 1e-6);
}



// A tone's onset shows as several octaves of attack within a millisecond,
// gone (up to the ripple of the sampled peaks) once the slow envelopes
// have caught up. While it lasts there is no sustain: the peaks are held
// for 10 ms, longer than a period. Once it stops, the sustain shows when
// the hold has run out.
TEST (TransientAnalyser, attack_at_the_onset_and_sustain_after_the_hold)
{
   for (double fs : { 44100.0, 96000.0 })
   {
      SCOPED_TRACE (fs);
      const int      stop   = int (fs / 2);
      const int      period = int (fs / 1000);
      const int      hold   = int (fs / 100);
      auto           in = velq_test::make_sine (stop, 1000, fs, 0.5);
      in.resize (size_t (stop + int (fs / 10)), 0.f);
      const Amounts  a = analyse (fs, { in });

      EXPECT_GT (max_of (a.atk, 0, period), 3);
      EXPECT_LT (max_of (a.atk, stop - period, stop), 0.02);
      EXPECT_LT (max_of (a.sus, period, stop), 1e-5);

      const auto     it = std::find_if (a.sus.begin () + stop, a.sus.end (), [] (float s) { return s > 1e-5f; });
      const int      rise = int (it - a.sus.begin ()) - stop;
      EXPECT_GE (rise, hold - period);
      EXPECT_LE (rise, hold + period * 2);
      EXPECT_GT (a.sus.back (), 0.1);
      EXPECT_LT (max_of (a.atk, stop, int (in.size ())), 0.02);
   }
}



// The detector takes the mean of the channels' magnitudes.
TEST (TransientAnalyser, opposite_channels_measure_as_one)
{
   auto           in = velq_test::make_noise (8192, 4u, 0.5f);
   std::fill (in.begin (), in.begin () + 2000, 0.f);
   std::vector <float> neg (in.size ());
   std::transform (in.begin (), in.end (), neg.begin (), [] (float x) { return -x; });
   const Amounts  mono = analyse (44100, { in });
   const Amounts  pair = analyse (44100, { in, neg });
   EXPECT_EQ (pair.atk, mono.atk);
   EXPECT_EQ (pair.sus, mono.sus);
   EXPECT_GT (max_of (mono.atk, 2000, 2100), 1);
}
