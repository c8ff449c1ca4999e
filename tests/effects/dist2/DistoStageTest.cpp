#include "effects/dist2/DistoStage.h"

#include "fstb/AllocAlign.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

using mfx::pi::dist2::DistoStage;

namespace
{

typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
typedef std::vector <std::vector <float> > Signals;

constexpr int     _blk = 64;

// A stage reset at fs with flat filters (3 Hz high-pass, 20480 Hz
// low-pass), as a stage of the double distortion runs by default
class Stage
{
public:
   explicit Stage (double fs, int type, float gain, float bias = 0)
   {
      _stage.set_hpf_freq (3);
      _stage.set_lpf_freq (20480);
      _stage.set_type (float (type));
      _stage.set_gain (gain);
      _stage.set_bias (bias);
      _stage.reset (fs, _blk, _latency);
   }

   // Whole signals in blocks of _blk samples
   Signals run (const Signals &src)
   {
      const int      nbr_chn = int (src.size ());
      const int      len = int (src [0].size ());
      Signals        dst (src.size (), std::vector <float> (size_t (len)));
      std::vector <BufAlign> in (src.size (), BufAlign (_blk));
      std::vector <BufAlign> out (src.size (), BufAlign (_blk));
      for (int pos = 0; pos < len; pos += _blk)
      {
         const int      n = std::min (_blk, len - pos);
         const float *  src_arr [2];
         float *        dst_arr [2];
         for (int c = 0; c < nbr_chn; ++c)
         {
            std::copy_n (src [size_t (c)].begin () + pos, n, in [size_t (c)].begin ());
            src_arr [c] = in [size_t (c)].data ();
            dst_arr [c] = out [size_t (c)].data ();
         }
         _stage.process_block (dst_arr, src_arr, n, nbr_chn);
         for (int c = 0; c < nbr_chn; ++c)
         {
            std::copy_n (out [size_t (c)].begin (), n, dst [size_t (c)].begin () + pos);
         }
      }
      return dst;
   }

   std::vector <float> run_mono (const std::vector <float> &src)
   {
      return run ({ src }) [0];
   }

   DistoStage     _stage;
   double         _latency = 0;
};

// Largest magnitude from sample beg on
float peak_from (const std::vector <float> &x, int beg)
{
   float          p = 0;
   for (size_t i = size_t (beg); i < x.size (); ++i)
   {
      p = std::max (p, std::fabs (x [i]));
   }
   return p;
}

} // namespace



TEST (DistoStage, reports_the_delay_of_its_oversampling)
{
   for (const auto &c : { std::pair <double, double> { 44100, 4.0000 }, { 48000, 3.9988 } })
   {
      Stage          s (c.first, DistoStage::Type_HARDCLIP, 1);
      EXPECT_NEAR (s._latency, c.second, 5e-5) << c.first;
   }
}



// "Hardclip": 8 x gain in, 0.125 / min (gain, 1) out. A 0.1 sine keeps its
// level with gain up to 1 and is clipped at +/-1 inside with gain 10.
TEST (DistoStage, hardclip_keeps_small_signals_and_clips_driven_ones)
{
   const double   fs = 44100;
   const auto     in = velq_test::make_sine (8192, 1000, fs, 0.1);
   const struct { float gain; float peak_min; float peak_max; } case_arr [] =
   {
      { 0.1f, 0.0995f, 0.1005f },
      { 1.f,  0.0995f, 0.1005f },
      { 10.f, 0.125f,  0.16f   },
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.gain);
      Stage          s (fs, DistoStage::Type_HARDCLIP, c.gain);
      const auto     out = s.run_mono (in);
      const float    p = peak_from (out, 2048);
      EXPECT_GE (p, c.peak_min);
      EXPECT_LE (p, c.peak_max);
   }

   // Clipped to a near-square wave of +/-0.125: its RMS
   Stage          s (fs, DistoStage::Type_HARDCLIP, 10);
   const auto     out = s.run_mono (in);
   EXPECT_NEAR (velq_test::rms (out.data () + 2048, 4410), 0.125 * 0.93, 0.125 * 0.07);
}



// A destination may be its own source.
TEST (DistoStage, processes_in_place)
{
   const auto     in0 = velq_test::make_noise (_blk * 20, 3u, 0.3f);
   const auto     in1 = velq_test::make_noise (_blk * 20, 4u, 0.3f);
   Stage          ref (48000, DistoStage::Type_PORRIDGE, 20, 0.3f);
   const auto     out_ref = ref.run ({ in0, in1 });

   Stage          s (48000, DistoStage::Type_PORRIDGE, 20, 0.3f);
   BufAlign       b0 (_blk);
   BufAlign       b1 (_blk);
   int            nbr_diff = 0;
   for (int pos = 0; pos < int (in0.size ()); pos += _blk)
   {
      std::copy_n (in0.begin () + pos, _blk, b0.begin ());
      std::copy_n (in1.begin () + pos, _blk, b1.begin ());
      float *        buf_arr [2] = { b0.data (), b1.data () };
      s._stage.process_block (buf_arr, buf_arr, _blk, 2);
      for (int i = 0; i < _blk; ++i)
      {
         nbr_diff += (b0 [size_t (i)] != out_ref [0] [size_t (pos + i)]);
         nbr_diff += (b1 [size_t (i)] != out_ref [1] [size_t (pos + i)]);
      }
   }
   EXPECT_EQ (nbr_diff, 0);
}



// Inside the 4x signal 0.3 becomes 0.25 and 0.4 becomes 0.5: a slow sine
// driven to those peaks comes out on the level 0.125 x 0.25 or 0.125 x 0.5
// around its crests.
TEST (DistoStage, bitcrush_rounds_to_quarters)
{
   const double   fs = 44100;
   for (const auto &c : { std::pair <float, float> { 0.3f, 0.25f }, { 0.4f, 0.5f } })
   {
      SCOPED_TRACE (c.first);
      Stage          s (fs, DistoStage::Type_BITCRUSH, 1);
      const auto     in = velq_test::make_sine (44100, 20, fs, c.first / 8);
      const auto     out = s.run_mono (in);
      // Crests every 2205 samples from 551.25, 4 samples late
      for (int k = 2; k < 20; ++k)
      {
         const int      crest = int (std::lround (551.25 + 2205 * k)) + 4;
         EXPECT_NEAR (out [size_t (crest)], 0.125f * c.second, 0.125f * c.second * 0.02f) << k;
      }
   }
}



// Types are numbered and shaped as the stage lists them. A low sine
// driven to a crest v comes out at its crest as 0.125 x F (v): the stage's
// "Arcsinh" is the plain curve, the bag curves at points of their tables,
// the bit operations inside one octave.
TEST (DistoStage, types_shape_a_crest_by_their_curve)
{
   const double   fs = 44100;
   const struct { int type; float v; double y; } case_arr [] =
   {
      { DistoStage::Type_ARCSINH,    0.8f,  0.732668 },
      { DistoStage::Type_ASYM_1,     0.8f,  0.688889 },
      { DistoStage::Type_PROG_1,     1.f,   0.445557 },
      { DistoStage::Type_PROG_2,     1.f,   0.298998 },
      { DistoStage::Type_PROG_3,     1.f,   0.5      },
      { DistoStage::Type_SUDDEN,     1.f,   0.75     },
      { DistoStage::Type_HARDCLIP,   0.8f,  0.8      },
      { DistoStage::Type_PUNCHER_1,  1.f,   0.702994 },
      { DistoStage::Type_PUNCHER_2,  1.f,   0.808994 },
      { DistoStage::Type_PUNCHER_3,  1.f,   0.841471 },  // sin (1)
      { DistoStage::Type_OVERSHOOT,  1.f,   0.924234 },
      { DistoStage::Type_LOPSIDED,   1.f,   0.801234 },  // 1 - cos (1) / e
      { DistoStage::Type_SMARTE_1,   2.f,   1.78125  },
      { DistoStage::Type_SMARTE_2,   2.f,   0.863636 },
      { DistoStage::Type_SQ_ROOT,    1.5f,  1.25     },
      { DistoStage::Type_BELT,       1.5f,  0.75     },
      { DistoStage::Type_BAD_MOOD,   1.5f, -0.75     },
      { DistoStage::Type_BOUNCE,     1.f,   0.761594 },  // tanh (1)
      { DistoStage::Type_LIGHT_1,    1.5f,  1.25     },
      { DistoStage::Type_LIGHT_2,    1.5f,  1.080078 },
      { DistoStage::Type_LIGHT_3,    1.5f,  1        },
      { DistoStage::Type_TANH,       1.f,   0.761594 },
      { DistoStage::Type_TANH_LIN,   1.f,   0.880797 },
      { DistoStage::Type_BREAK,      1.f,   0.907699 },
      { DistoStage::Type_ASYM_2,     1.f,   0.646050 },
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.type);
      Stage          s (fs, c.type, 1);
      const auto     in = velq_test::make_sine (22050, 100, fs, c.v / 8);
      const auto     out = s.run_mono (in);
      // The crests at 110.25 + 441 k, 4 samples late, once the input
      // high-pass has forgotten the start
      for (int k = 40; k < 44; ++k)
      {
         const int      crest = int (std::lround (110.25 + 441 * k)) + 4;
         EXPECT_NEAR (out [size_t (crest)], 0.125 * c.y, 0.125 * 0.01 * std::fabs (c.y)) << k;
      }
   }
}



// "Slew rate" turns a fast sine into a triangle rising at 200 pi
// full-scale units per second inside.
TEST (DistoStage, slew_rate_limits_the_rise_inside)
{
   const double   fs = 44100;
   Stage          r (fs, DistoStage::Type_SLEW_RATE, 1);
   const auto     out_r = r.run_mono (velq_test::make_sine (8192, 1000, fs, 0.1));
   // A quarter period at the limited slope
   const double   tri = 0.125 * 200 * M_PI * 0.25e-3;
   EXPECT_NEAR (peak_from (out_r, 4096), tri, tri * 0.05);
}



// The bias adds 2 x bias x the 500 Hz-smoothed rectified signal before the
// drive: with a 200 Hz sine of peak A, a mean of 2 x bias x 2 A / pi.
TEST (DistoStage, bias_follows_the_smoothed_level)
{
   const double   fs = 44100;
   const float    amp = 0.02f;
   const auto     in = velq_test::make_sine (66150, 200, fs, amp);
   for (float bias : { -1.f, -0.25f, 0.f, 0.5f, 1.f })
   {
      SCOPED_TRACE (bias);
      Stage          s (fs, DistoStage::Type_HARDCLIP, 1, bias);
      // The 3 Hz high-pass lets its rounding noise wander by some 1e-5.
      s._stage.set_hpf_freq (30);
      const auto     out = s.run_mono (in);
      // From 0.5 s, when the input high-pass has settled: 200 whole periods
      const double   mean =
         std::accumulate (out.begin () + 22050, out.end (), 0.0) / 44100;
      const double   expected = 2 * bias * 2 * amp / M_PI;
      EXPECT_NEAR (mean, expected, 0.02 * std::fabs (expected) + 1e-5);
   }
}



// Every type, biased and driven hard, keeps silence silent.
TEST (DistoStage, silence_stays_silent_with_every_type)
{
   const std::vector <float>  zero (4096, 0.f);
   for (int type = 0; type < DistoStage::Type_NBR_ELT; ++type)
   {
      for (float bias : { -1.f, 1.f })
      {
         Stage          s (48000, type, 100, bias);
         const auto     out = s.run ({ zero, zero });
         EXPECT_LT (peak_from (out [0], 0), 1e-6f) << type << " " << bias;
         EXPECT_LT (peak_from (out [1], 0), 1e-6f) << type << " " << bias;
      }
   }
}



// Drive and compensation glide over a block; the first block after a
// reset starts at the values set before.
TEST (DistoStage, drive_ramps_except_in_the_first_block)
{
   const double   fs = 44100;
   // One period every 16 samples, far below the clipping point
   const auto     in = velq_test::make_sine (_blk * 8, fs / 16, fs, 0.01);
   const auto     head = [] (const std::vector <float> &x, int blk) {
      return peak_from (std::vector <float> (x.begin () + blk * _blk, x.begin () + blk * _blk + 16), 0);
   };
   const auto     tail = [] (const std::vector <float> &x, int blk) {
      return peak_from (std::vector <float> (x.begin () + (blk + 1) * _blk - 16, x.begin () + (blk + 1) * _blk), 0);
   };

   Stage          s (fs, DistoStage::Type_HARDCLIP, 1);
   const auto     out_1 = s.run_mono (std::vector <float> (in.begin (), in.begin () + _blk * 4));
   s._stage.set_gain (10);
   const auto     out_10 = s.run_mono (std::vector <float> (in.begin () + _blk * 4, in.end ()));
   EXPECT_NEAR (tail (out_1, 3), 0.01f, 0.001f);
   EXPECT_LT (head (out_10, 0), 0.5f * tail (out_10, 0));
   EXPECT_NEAR (tail (out_10, 1), 0.1f, 0.01f);

   Stage          f (fs, DistoStage::Type_HARDCLIP, 10);
   const auto     out_f = f.run_mono (in);
   EXPECT_NEAR (head (out_f, 0), tail (out_f, 0), 0.05f * tail (out_f, 0));
}



// Types in between round to the nearest one, those beyond the list give
// the nearest end and NaN gives the first.
TEST (DistoStage, type_is_kept_within_the_list)
{
   const auto     in = velq_test::make_noise (4096, 7u, 0.2f);
   const struct { float type; int same_as; } case_arr [] =
   {
      { 1.4f, 1 }, { 5.5f, 6 }, { -3.f, 0 }, { 40.f, 29 },
      { std::numeric_limits <float>::quiet_NaN (), 0 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.type);
      Stage          odd (48000, 0, 4);
      odd._stage.set_type (c.type);
      Stage          twin (48000, c.same_as, 4);
      EXPECT_EQ (odd.run_mono (in), twin.run_mono (in));
   }
}



// After a clear the stage sounds as a new one with the same settings.
TEST (DistoStage, clear_starts_from_silence)
{
   const auto     noise = velq_test::make_noise (4096, 8u, 0.5f);
   const auto     in = velq_test::make_noise (4096, 9u, 0.5f);
   for (int type : { int (DistoStage::Type_BOUNCE), int (DistoStage::Type_SLEW_RATE), int (DistoStage::Type_PORRIDGE) })
   {
      SCOPED_TRACE (type);
      Stage          used (48000, type, 5, 0.4f);
      used._stage.set_gain (3);
      used.run_mono (noise);
      used._stage.set_gain (5);
      used._stage.clear_buffers ();

      Stage          fresh (48000, type, 5, 0.4f);
      EXPECT_EQ (used.run_mono (in), fresh.run_mono (in));
   }
}



TEST (DistoStage, processing_allocates_nothing)
{
   Stage          s (96000, 0, 30, 0.5f);
   const auto     in = velq_test::make_noise (_blk * 4, 10u, 1.f);
   BufAlign       b0 (_blk);
   BufAlign       b1 (_blk);
   float *        buf_arr [2] = { b0.data (), b1.data () };
   velq_test::AllocationCounter counter;
   for (int type = 0; type < DistoStage::Type_NBR_ELT; ++type)
   {
      s._stage.set_type (float (type));
      for (int pos = 0; pos < int (in.size ()); pos += _blk)
      {
         std::copy_n (in.begin () + pos, _blk, b0.begin ());
         std::copy_n (in.begin () + pos, _blk, b1.begin ());
         s._stage.process_block (buf_arr, buf_arr, _blk, 2);
      }
   }
   EXPECT_EQ (counter.count (), 0u);
}
