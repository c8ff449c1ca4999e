/*
 * Checks a 4x upsampler and downsampler pair: where the coefficients come from, the latency,
 * flatness, image and alias rejection, and independence from block lengths. Samplers get their
 * coefficients at creation, then the two helpers feed whole signals through them in blocks. Filter
 * state lives in the samplers, so a test that needs a clean start builds new ones or clears them.
 * Tone tests skip the first half second so that the start-up transient does not reach the
 * measurement.
 */
#include "hiir/PolyphaseIir2Designer.h"
#include "mfx/dsp/iir/Coefs4x.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{

using namespace mfx::dsp::iir;

// The parameters match the coefficient counts compared below: 3 in the 4x/2x set and 8 in the
// 2x/1x set.
typedef Upsampler4xSimd<3, 8> Up4;
typedef Downsampler4xSimd<3, 8> Down4;

// Hands over the coefficients before returning, so a caller can process at once. Both sampler
// types take the two sets in the same order.
template <class T>
std::unique_ptr<T> make_sampler (const Coefs4x &coefs = Coefs4x::use_std ())
{
   auto ptr = std::make_unique<T> ();
   ptr->set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
   return ptr;
}

// The block length counts input samples, and the write position moves four times as fast. The last
// block may be shorter: 500 samples in blocks of 64 make seven full blocks and one of 52.
std::vector<float> upsample (Up4 &up, const std::vector<float> &src, int block_len = 64)
{
   std::vector<float> dst (src.size () * 4);
   for (size_t pos = 0; pos < src.size (); pos += size_t (block_len))
   {
      const int n = int (std::min (src.size () - pos, size_t (block_len)));
      up.process_block (dst.data () + pos * 4, src.data () + pos, n);
   }
   return dst;
}

// The block length counts output samples here, so each call reads 4 * n inputs. Up to three
// trailing inputs that do not fill a group of four are dropped by the division.
std::vector<float> downsample (Down4 &dn, const std::vector<float> &src, int block_len = 64)
{
   std::vector<float> dst (src.size () / 4);
   for (size_t pos = 0; pos < dst.size (); pos += size_t (block_len))
   {
      const int n = int (std::min (dst.size () - pos, size_t (block_len)));
      dn.process_block (dst.data () + pos, src.data () + pos * 4, n);
   }
   return dst;
}

TEST (Oversampler4x, CommonSetsComeFromTheDesigner)
{
   struct Set
   {
      const Coefs4x &_coefs;
      double _tbw_42;
      double _tbw_21;
   };
   const Set set_arr [] =
   {
      { Coefs4x::use_std (),    0.225513, 0.0159287 },
      { Coefs4x::use_ladder (), 0.255,    0.01 }
   };
   for (const auto &s : set_arr)
   {
      double c42 [3];
      double c21 [8];
      // The comparison below is exact, so the stored set has to come from the same double
      // arithmetic with the same order and transition bandwidth.
      hiir::PolyphaseIir2Designer::compute_coefs_spec_order_tbw (c42, 3, s._tbw_42);
      hiir::PolyphaseIir2Designer::compute_coefs_spec_order_tbw (c21, 8, s._tbw_21);
      for (int k = 0; k < 3; ++ k)
      {
         EXPECT_EQ (s._coefs._coef_42 [k], c42 [k]);
      }
      for (int k = 0; k < 8; ++ k)
      {
         EXPECT_EQ (s._coefs._coef_21 [k], c21 [k]);
      }
   }
   EXPECT_NEAR (Coefs4x::use_ladder ()._coef_42 [0], 0.069335, 1e-6);
}

// Instances built on several threads at once all see one finished set.
TEST (Oversampler4x, CommonSetsAreSharedAcrossThreads)
{
   std::vector<const Coefs4x *> ptr_arr (8, nullptr);
   std::vector<std::thread> thread_arr;
   for (size_t t = 0; t < ptr_arr.size (); ++ t)
   {
      // Each thread writes only its own element and the vector never grows meanwhile, so no lock
      // is needed. The results are read after the joins. The index is captured by value because
      // the loop goes on changing it.
      thread_arr.emplace_back ([&ptr_arr, t] { ptr_arr [t] = &Coefs4x::use_std (); });
   }
   for (auto &th : thread_arr)
   {
      th.join ();
   }
   for (const auto *ptr : ptr_arr)
   {
      EXPECT_EQ (ptr, &Coefs4x::use_std ());
   }
   EXPECT_NEAR (Coefs4x::use_std ()._coef_42 [0], 0.0751347, 1e-6);
}

// The users' formula over the even chains
TEST (Oversampler4x, ReportedLatencyFormula)
{
   const Coefs4x &coefs = Coefs4x::use_std ();
   // Floats just below 4 are about 2.4e-7 apart, so this tolerance lets through a single float
   // value.
   EXPECT_NEAR (float (coefs.compute_delay_1k (44100)), 3.9999991f, 2e-7f);
   for (double fs : { 44100.0, 48000.0, 88200.0, 96000.0 })
   {
      EXPECT_EQ (std::nearbyint (float (coefs.compute_delay_1k (fs))), 4.f) << fs;
   }
}

// Up then down: the level stays within 0.01 dB over the audio band, and a
// 1 kHz tone comes back about 3.25 samples late (the downsampler takes the
// odd phase, 0.75 sample short of the formula's 4).
TEST (Oversampler4x, UpDownPairIsFlatAndDelaysByAboutThreeSamples)
{
   const double fs = 44100;
   for (double f : { 20.0, 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0 })
   {
      auto up = make_sampler<Up4> ();
      auto dn = make_sampler<Down4> ();
      const auto src = velq_test::make_sine (int (fs), f, fs, 0.5);
      const auto out = downsample (*dn, upsample (*up, src));
      const int beg = int (fs) / 2;
      const int len = int (fs) / 2;
      // Dividing the two bins cancels the source's amplitude and starting phase, which leaves the
      // complex gain of the pair at f.
      const std::complex<double> h =
           velq_test::tone_bin (out.data () + beg, len, f, fs)
         / velq_test::tone_bin (src.data () + beg, len, f, fs);
      EXPECT_NEAR (velq_test::to_db (std::abs (h)), 0.0, 0.01) << f;
      // The phase is only known within one turn. At 1 kHz, 3.25 samples are about 0.46 rad, well
      // inside it, but at 20 kHz they would be about 9.3 rad and wrap, so the delay is checked at
      // 1 kHz only.
      const double delay = -std::arg (h) / (2 * M_PI * f / fs);
      if (f == 1000.0)
      {
         EXPECT_NEAR (delay, 3.25, 0.05);
      }
   }
}

TEST (Oversampler4x, ImagesOfAnUpsampledToneAreFarDown)
{
   const double fs = 44100;
   const double f  = 1000;
   auto up = make_sampler<Up4> ();
   const auto src = velq_test::make_sine (int (fs), f, fs, 0.5);
   const auto out = upsample (*up, src);
   // Counted at the 4x rate: 88200 samples are the same half second as in the test above.
   const int beg = int (fs) * 2;
   const int len = int (fs) * 2;
   const double fs4 = fs * 4;
   const double level = velq_test::goertzel (out.data () + beg, len, f, fs4);
   EXPECT_NEAR (velq_test::to_db (level / 0.5), 0.0, 0.01);
   // Images lie f to either side of the multiples of the base rate: 43100 and 45100 Hz for the
   // first pair.
   for (double img : { fs - f, fs + f, fs * 2 - f, fs * 2 + f, fs * 3 - f, fs * 3 + f })
   {
      const double rel = velq_test::to_db (velq_test::goertzel (out.data () + beg, len, img, fs4) / level);
      EXPECT_LT (rel, -70.0) << img;
   }
}

TEST (Oversampler4x, DownsamplerRejectsWhatWouldAlias)
{
   const double fs  = 44100;
   const double fs4 = fs * 4;
   for (double f : { 24000.0, 30000.0, 50000.0, 60000.0, 85000.0 })
   {
      auto dn = make_sampler<Down4> ();
      const auto src = velq_test::make_sine (int (fs4), f, fs4, 0.5);
      const auto out = downsample (*dn, src);
      // Finds where the tone lands after decimation. 50000 Hz leaves 5900 directly, while 30000 Hz
      // is above 22050 and folds to 14100.
      double alias = std::fmod (f, fs);
      if (alias > fs / 2)
      {
         alias = fs - alias;
      }
      const int len = int (fs) / 2;
      const double rel = velq_test::to_db (velq_test::goertzel (out.data () + len, len, alias, fs) / 0.5);
      EXPECT_LT (rel, -70.0) << f;
   }
}

// One call over all 3000 samples is the reference. Exact equality with random splits shows that
// the state is carried fully from call to call, whatever the length.
TEST (Oversampler4x, OutputDoesNotDependOnBlockSplits)
{
   const auto src = velq_test::make_noise (3000, 77);
   auto up_ref = make_sampler<Up4> ();
   const auto up_out = upsample (*up_ref, src, 3000);
   auto dn_ref = make_sampler<Down4> ();
   const auto dn_out = downsample (*dn_ref, up_out, 3000);

   for (uint32_t seed : { 1u, 2u })
   {
      std::mt19937 gen (seed);
      std::uniform_int_distribution<int> dist (1, 200);
      auto up = make_sampler<Up4> ();
      auto dn = make_sampler<Down4> ();
      // The filler is not zero, so an output left unwritten cannot pass for silence.
      std::vector<float> up_buf (up_out.size (), -9.f);
      std::vector<float> dn_buf (dn_out.size (), -9.f);
      for (int pos = 0; pos < int (src.size ()); )
      {
         const int n = std::min (dist (gen), int (src.size ()) - pos);
         up->process_block (up_buf.data () + pos * 4, src.data () + pos, n);
         dn->process_block (dn_buf.data () + pos, up_buf.data () + pos * 4, n);
         pos += n;
      }
      EXPECT_EQ (up_buf, up_out);
      EXPECT_EQ (dn_buf, dn_out);
   }

   // The downsampler also works in place.
   auto dn = make_sampler<Down4> ();
   // In place, the 3000 results overwrite the first quarter of the 12000 inputs, so an input must
   // be read before an output lands on it.
   std::vector<float> buf = up_out;
   dn->process_block (buf.data (), buf.data (), 3000);
   EXPECT_EQ (std::vector<float> (buf.begin (), buf.begin () + 3000), dn_out);
}

TEST (Oversampler4x, ClearedEqualsFresh)
{
   const auto noise = velq_test::make_noise (500, 4);
   const auto tone = velq_test::make_sine (500, 3000, 44100);
   auto up = make_sampler<Up4> ();
   auto dn = make_sampler<Down4> ();
   // The output is dropped: this run only fills the filter states with something that clearing has
   // to remove.
   downsample (*dn, upsample (*up, noise));
   up->clear_buffers ();
   dn->clear_buffers ();
   const auto out = downsample (*dn, upsample (*up, tone));

   auto up_new = make_sampler<Up4> ();
   auto dn_new = make_sampler<Down4> ();
   EXPECT_EQ (out, downsample (*dn_new, upsample (*up_new, tone)));
}

TEST (Oversampler4x, ProcessingAllocatesNothing)
{
   auto up = make_sampler<Up4> ();
   auto dn = make_sampler<Down4> ();
   const auto src = velq_test::make_noise (200, 8);
   std::vector<float> buf (800);
   // Created after the samplers and buffers, whose own allocations would otherwise be counted.
   velq_test::AllocationCounter counter;
   up->process_block (buf.data (), src.data (), 200);
   dn->process_block (buf.data (), buf.data (), 200);
   up->clear_buffers ();
   EXPECT_EQ (counter.count (), 0u);
}

} // namespace
