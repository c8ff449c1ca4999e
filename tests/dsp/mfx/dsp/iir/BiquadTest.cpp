/*
 * Checks the scalar biquad against its transfer function, then uses it as the reference for the
 * four-lane version in its serial, 2x2 and parallel forms. Helpers cut a signal into blocks and
 * feed them to one filter object, whose memories must carry over from block to block for the
 * joined output to match an unbroken run. Lanes are loaded before processing, and comparisons with
 * the reference are exact. The immediate forms must line up with it sample for sample, while the
 * latency forms are compared after a fixed shift.
 */
#include "fstb/DataAlign.h"
#include "fstb/SingleObj.h"
#include "mfx/dsp/iir/Biquad.h"
#include "mfx/dsp/iir/Biquad4Simd.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"
#include "BiquadTestTools.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <random>
#include <vector>

namespace
{

using namespace mfx::dsp::iir;
using velq_test::BiqCoefs;

typedef Biquad4Simd<fstb::DataAlign<true>, fstb::DataAlign<true> > Biq4;

// Block lengths that cover single samples, the 1..4 path, odd and even
// counts and long blocks, in an order that starts blocks at both history
// positions.
std::vector<int> make_splits (int total, uint32_t seed)
{
   std::mt19937 gen (seed);
   std::uniform_int_distribution<int> dist (1, 70);
   std::vector<int> len_arr;
   int done = 0;
   // These lengths add up to 24 and are added without looking at total, so total must be at least
   // 24. Their blocks start at samples 0, 1, 3, 6, 10 and so on, both even and odd.
   const int first_arr [] = { 1, 2, 3, 4, 5, 1, 1, 4, 3 };
   for (int len : first_arr)
   {
      len_arr.push_back (len);
      done += len;
   }
   while (done < total)
   {
      // Clipping the last length makes the sum exactly total.
      const int len = std::min (dist (gen), total - done);
      len_arr.push_back (len);
      done += len;
   }
   return len_arr;
}

// Runs a block process over src in the given pieces; frame_len floats per
// sample.
std::vector<float> run_split (const std::vector<float> &src, int frame_len, const std::vector<int> &len_arr, const std::function<void (float *, const float *, int)> &proc)
{
   std::vector<float> dst (src.size (), -99.f);
   int pos = 0;
   for (int len : len_arr)
   {
      // Positions and lengths count frames, and only the pointers scale by frame_len: with 2
      // floats per frame, frame 10 starts at float 20. The lengths must not add up to more frames
      // than src holds.
      proc (dst.data () + pos * frame_len, src.data () + pos * frame_len, len);
      pos += len;
   }
   return dst;
}

// Since the type cycles with i modulo 3, four stages in a row include all three filter types; ofs
// selects a different set for each test.
std::vector<BiqCoefs> make_stages (int nbr, int ofs)
{
   std::vector<BiqCoefs> arr;
   for (int i = 0; i < nbr; ++ i)
   {
      arr.push_back (velq_test::design_biquad_nbr (i + ofs));
   }
   return arr;
}

// lane_arr must hold at least four entries, one per lane.
void load_lanes (Biq4 &biq, const std::vector<BiqCoefs> &lane_arr)
{
   for (int k = 0; k < 4; ++ k)
   {
      biq.set_z_eq_one (k, lane_arr [k]._b, lane_arr [k]._a);
   }
}

TEST (Biquad, IdentityByDefault)
{
   const auto src = velq_test::make_noise (101, 7);
   std::vector<float> buf = src;
   Biquad biq;
   biq.process_block (buf.data (), buf.data (), int (buf.size ()));
   EXPECT_EQ (buf, src);
}

TEST (Biquad, SplitBlocksEqualOneBlock)
{
   const BiqCoefs c = velq_test::design_biquad (velq_test::BiqType::PEAK, 2000, 2, 44100, 9);
   const auto src = velq_test::make_noise (1001, 11);

   Biquad whole;
   whole.set_z_eq (c._b, c._a);
   std::vector<float> ref (src.size ());
   whole.process_block (ref.data (), src.data (), int (src.size ()));

   const std::vector<std::vector<int> > split_arr =
   {
      { 5, 996 },                          // odd then even
      { 1, 1, 1, 998 },
      make_splits (int (src.size ()), 3)
   };
   for (const auto &len_arr : split_arr)
   {
      Biquad biq;
      biq.set_z_eq (c._b, c._a);
      // The filter is captured by reference, so its memories pass from one piece to the next; a
      // copy would not be the object set up above.
      const auto out = run_split (src, 1, len_arr, [&biq] (float *d, const float *s, int n)
      {
         biq.process_block (d, s, n);
      });
      EXPECT_EQ (out, ref);
   }

   // In place
   Biquad biq;
   biq.set_z_eq (c._b, c._a);
   std::vector<float> buf = src;
   biq.process_block (buf.data (), buf.data (), 7);
   // The second block starts at sample 7, an odd position, so in-place work is also tried from the
   // other history position.
   biq.process_block (buf.data () + 7, buf.data () + 7, int (buf.size ()) - 7);
   EXPECT_EQ (buf, ref);
}

// The measured response of a low-pass follows its transfer function, with
// -3 dB at the cutoff.
TEST (Biquad, LowPassResponse)
{
   const double fs = 44100;
   // A q of 1 / sqrt (2) puts the gain at the cutoff at that same value, which is -3.01 dB.
   const BiqCoefs c = velq_test::design_biquad (velq_test::BiqType::LOW_PASS, 1000, M_SQRT1_2, fs);
   for (double f : { 100.0, 1000.0, 5000.0, 15000.0 })
   {
      Biquad biq;
      biq.set_z_eq (c._b, c._a);
      auto buf = velq_test::make_sine (int (fs) * 2, f, fs, 0.5);
      biq.process_block (buf.data (), buf.data (), int (buf.size ()));
      // The first of the two seconds lets the transient die out. One second holds a whole number
      // of cycles at each of these frequencies, so the measurement does not leak.
      const int len = int (fs);
      // Dividing by the same measurement of the input cancels its amplitude and leaves the gain
      // alone.
      const double gain =
           velq_test::goertzel (buf.data () + len, len, f, fs)
         / velq_test::goertzel (velq_test::make_sine (len, f, fs, 0.5), f, fs);

      // This is z^-1 on the unit circle, hence the negative angle, so the polynomials below use
      // rising powers of it.
      const std::complex<double> z = std::polar (1.0, -2 * M_PI * f / fs);
      const std::complex<double> h =
           (double (c._b [0]) + double (c._b [1]) * z + double (c._b [2]) * z * z)
         / (1.0 + double (c._a [1]) * z + double (c._a [2]) * z * z);
      EXPECT_NEAR (velq_test::to_db (gain), velq_test::to_db (std::abs (h)), 0.01) << f;
      if (f == 1000.0)
      {
         EXPECT_NEAR (velq_test::to_db (gain), -3.01, 0.01);
      }
   }
}

TEST (Biquad4Simd, SerialImmediateEqualsFourBiquadsInSeries)
{
   const auto stage_arr = make_stages (4, 0);
   const auto src = velq_test::make_noise (900, 5);
   const auto ref = velq_test::run_cascade (stage_arr, src);

   std::vector<std::vector<int> > split_arr;
   // Lengths 1 to 8 surround the four-lane width, and 63 to 65 do the same for a longer block.
   for (int len : { 1, 2, 3, 4, 5, 6, 7, 8, 63, 64, 65, 200 })
   {
      // The division drops the remainder: 900 / 7 gives 128 blocks, or 896 samples. Input and
      // reference are therefore cut to the summed length below.
      split_arr.push_back (std::vector<int> (size_t (900 / len), len));
   }
   split_arr.push_back (make_splits (900, 17));
   for (const auto &len_arr : split_arr)
   {
      fstb::SingleObj<Biq4> biq;
      load_lanes (*biq, stage_arr);
      int total = 0;
      for (int len : len_arr)
      {
         total += len;
      }
      const auto out = run_split (
         std::vector<float> (src.begin (), src.begin () + total), 1, len_arr,
         [&biq] (float *d, const float *s, int n) { biq->process_block_serial_immediate (d, s, n); }
      );
      EXPECT_EQ (out, std::vector<float> (ref.begin (), ref.begin () + total))
         << "first block " << len_arr [0];
   }

   // In place
   fstb::SingleObj<Biq4> biq;
   load_lanes (*biq, stage_arr);
   std::vector<float> buf = src;
   biq->process_block_serial_immediate (buf.data (), buf.data (), 3);
   // The pointers now sit 3 floats, or 12 bytes, past the start, so at most one of the two calls
   // can get a 16-byte aligned buffer.
   biq->process_block_serial_immediate (buf.data () + 3, buf.data () + 3, 897);
   EXPECT_EQ (buf, ref);
}

TEST (Biquad4Simd, SerialLatencyGivesTheCascadeFourSamplesLater)
{
   const auto stage_arr = make_stages (4, 3);
   const auto src = velq_test::make_noise (700, 6);
   const auto ref = velq_test::run_cascade (stage_arr, src);

   fstb::SingleObj<Biq4> biq;
   load_lanes (*biq, stage_arr);
   const auto out = run_split (src, 1, make_splits (700, 8), [&biq] (float *d, const float *s, int n)
   {
      Biq4::Proc::process_block_serial_latency (biq->use_data (), d, s, n);
   });
   // A new unit has empty memories, so the four samples of delay come out as zeros.
   for (int i = 0; i < 4; ++ i)
   {
      EXPECT_EQ (out [i], 0.f) << i;
   }
   // Output i equals reference i - 4, so the last four reference samples never come out and 696
   // values are compared.
   EXPECT_EQ (std::vector<float> (out.begin () + 4, out.end ()), std::vector<float> (ref.begin (), ref.end () - 4));
}

TEST (Biquad4Simd, TwoByTwoFormsFilterTwoChannelsThroughTwoStages)
{
   // Lanes: stage 1 left, stage 1 right, stage 2 left, stage 2 right
   const auto lane_arr = make_stages (4, 5);
   const int len = 500;
   const auto src_l = velq_test::make_noise (len, 21);
   const auto src_r = velq_test::make_noise (len, 22);
   // Each channel skips a lane between its two stages: left uses lanes 0 and 2, right uses 1 and
   // 3.
   const auto ref_l = velq_test::run_cascade ({ lane_arr [0], lane_arr [2] }, src_l);
   const auto ref_r = velq_test::run_cascade ({ lane_arr [1], lane_arr [3] }, src_r);
   std::vector<float> src (size_t (len) * 2);
   for (int i = 0; i < len; ++ i)
   {
      src [i * 2    ] = src_l [i];
      src [i * 2 + 1] = src_r [i];
   }

   for (bool immediate : { false, true })
   {
      fstb::SingleObj<Biq4> biq;
      load_lanes (*biq, lane_arr);
      const auto out = run_split (src, 2, make_splits (len, 9), [&] (float *d, const float *s, int n)
      {
         if (immediate)
         {
            biq->process_block_2x2_immediate (d, s, n);
         }
         else
         {
            biq->process_block_2x2_latency (d, s, n);
         }
      });
      // The latency form is one frame late, so its frame 1 holds reference frame 0; the immediate
      // form has no delay.
      const int lag = immediate ? 0 : 1;
      for (int i = 0; i < lag; ++ i)
      {
         EXPECT_EQ (out [i * 2    ], 0.f);
         EXPECT_EQ (out [i * 2 + 1], 0.f);
      }
      for (int i = lag; i < len; ++ i)
      {
         ASSERT_EQ (out [i * 2    ], ref_l [i - lag]) << "frame " << i << (immediate ? " immediate" : " latency");
         ASSERT_EQ (out [i * 2 + 1], ref_r [i - lag]) << "frame " << i << (immediate ? " immediate" : " latency");
      }
   }
}

TEST (Biquad4Simd, ParallelFiltersFourChannels)
{
   const auto lane_arr = make_stages (4, 2);
   const int len = 300;
   std::vector<std::vector<float> > ref (4);
   std::vector<float> src (size_t (len) * 4);
   for (int c = 0; c < 4; ++ c)
   {
      const auto s = velq_test::make_noise (len, uint32_t (30 + c));
      ref [c] = velq_test::run_cascade ({ lane_arr [c] }, s);
      for (int i = 0; i < len; ++ i)
      {
         // Channels are interleaved by frame: sample 2 of channel 3 lies at 2 * 4 + 3 = 11.
         src [i * 4 + c] = s [i];
      }
   }
   fstb::SingleObj<Biq4> biq;
   load_lanes (*biq, lane_arr);
   const auto out = run_split (src, 4, make_splits (len, 10), [&biq] (float *d, const float *s, int n)
   {
      biq->process_block_parallel (d, s, n);
   });
   for (int c = 0; c < 4; ++ c)
   {
      for (int i = 0; i < len; ++ i)
      {
         ASSERT_EQ (out [i * 4 + c], ref [c] [i]) << "channel " << c << " sample " << i;
      }
   }
}

TEST (Biquad4Simd, ProcessingAllocatesNothing)
{
   fstb::SingleObj<Biq4> biq;
   load_lanes (*biq, make_stages (4, 1));
   Biquad one;
   std::vector<float> buf = velq_test::make_noise (256, 3);
   // The counter comes after the buffer and the lane setup, which allocate. The calls below keep
   // overwriting the same buffer, since only the count matters here.
   velq_test::AllocationCounter counter;
   biq->process_block_serial_immediate (buf.data (), buf.data (), 64);
   biq->process_block_serial_immediate (buf.data (), buf.data (), 3);
   biq->process_block_serial_latency (buf.data (), buf.data (), 64);
   biq->process_block_2x2_latency (buf.data (), buf.data (), 64);
   biq->process_block_2x2_immediate (buf.data (), buf.data (), 64);
   biq->process_block_parallel (buf.data (), buf.data (), 64);
   one.process_block (buf.data (), buf.data (), 255);
   EXPECT_EQ (counter.count (), 0u);
}

} // namespace
