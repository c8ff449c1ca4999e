#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/dly1/Delay.h"
#include "effects/dly1/DelayChn.h"
#include "effects/dly1/DelayDesc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

using mfx::pi::dly1::Delay;
using mfx::pi::dly1::DelayChn;
using mfx::pi::dly1::DelayDesc;
using velq_test::ModuleHarness;

namespace
{

typedef velq_test::ModuleRig <Delay, DelayDesc> Rig;

constexpr int  _blk = 64;

// Largest magnitude of x [from, to)
double   peak_in (const std::vector <float> &x, int from, int to)
{
   double         m = 0;
   for (int i = from; i < to; ++i)
   {
      m = std::max (m, double (std::fabs (x [size_t (i)])));
   }
   return m;
}

// Index of the largest magnitude in x [from, to)
int   argmax_in (const std::vector <float> &x, int from, int to)
{
   int            best = from;
   for (int i = from; i < to; ++i)
   {
      if (std::fabs (x [size_t (i)]) > std::fabs (x [size_t (best)]))
      {
         best = i;
      }
   }
   return best;
}

// Appends the output of the next len samples of src (from pos) to dst.
void  run_part (ModuleHarness &h, const ModuleHarness::Signals &src, int pos, int len, ModuleHarness::Signals &dst, int blk = _blk)
{
   ModuleHarness::Signals  part;
   for (const auto &chn : src)
   {
      part.emplace_back (chn.begin () + pos, chn.begin () + pos + len);
   }
   const auto     out = h.run (part, int (dst.size ()), blk);
   for (size_t c = 0; c < dst.size (); ++c)
   {
      dst [c].insert (dst [c].end (), out [c].begin (), out [c].end ());
   }
}

// Magnitude of a transfer function at f, from its z coefficients
double   magnitude (const double b [3], const double a [3], double f, double fs)
{
   const std::complex <double>   z1 = std::polar (1.0, -2 * M_PI * f / fs);
   const std::complex <double>   z2 = z1 * z1;
   return std::abs (
        (b [0] + b [1] * z1 + b [2] * z2)
      / (1.0 + a [1] * z1 + a [2] * z2)
   );
}

} // namespace



TEST (Delay, InfoAndParameters)
{
   const DelayDesc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "delay1");
   EXPECT_EQ (info.names, "Delay");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "delay" }));

   mfx::PluginPoolHostMini host;
   const Delay    fx (host);
   velq_test::expect_params (desc, fx,
   {
      // The normalised default of 1 maps back just below 1.
      { "MixI\nMix In\nInput mix\nInput mix level"   , "dB", 0,  0       , 10, 1    , " -0.0"  },
      { "MixD\nMix Dly\nDelay mix\nDelay mix level"  , "dB", 0,  0       , 10, 0.5  , " -6.0"  },
      { "TL\nTime L\nTime Left"                      , "ms", 0,  0.015625, 4 , 0.375, " 375.0" },
      { "FbkL\nFdbk L\nFeedback L\nFeedback Left"    , "%" , 0,  0       , 1 , 0.5  , " 50.0"  },
      { "FltL\nFilter L\nFilter Left"                , "%" , 0, -1       , 1 , 0    , "  +0.0" },
      { "Link\nChn Link\nChannel Link"               , ""  , 0,  0       , 1 , 1    , "On"     },
      { "TR\nTime R\nTime Right"                     , "ms", 0,  0.015625, 4 , 0.375, " 375.0" },
      { "FbkR\nFdbk R\nFeedback R\nFeedback Right"   , "%" , 0,  0       , 1 , 0.5  , " 50.0"  },
      { "FltR\nFilter R\nFilter Right"               , "%" , 0, -1       , 1 , 0    , "  +0.0" },
      { "PP\nPiPo\nPing-pong\nPing-pong feedback"    , "%" , 0,  0       , 1 , 0    , "  0.0"  },
   });

   // Pseudo-logarithmic levels, logarithmic times
   const auto &   lvl = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, DelayDesc::Param_LVL_IN);
   EXPECT_NEAR (lvl.conv_nrm_to_nat (0.5), 10 * (std::exp (4.0) - 1) / (std::exp (8.0) - 1), 1e-12);
   const auto &   tim = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, DelayDesc::Param_TIME_R);
   EXPECT_NEAR (tim.conv_nrm_to_nat (0.5), 0.25, 1e-12);
}



// Filter value to band edges, at 44.1 kHz
TEST (Delay, FilterValueBand)
{
   struct Case
   {
      float          x;
      float          f_lo;
      float          f_hi;
   };
   const Case     case_arr [] =
   {
      { -1   , 5      , 20       },
      { -0.1f, 5      , 20824    },
      {  0   , 5      , 21168    },
      {  0.1f, 12.5f  , 21168    },
      {  1   , 20480  , 21168    },
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.x);
      float          f_lo = 0;
      float          f_hi = 0;
      Delay::compute_band (f_lo, f_hi, c.x, 44100);
      EXPECT_NEAR (f_lo, c.f_lo, c.f_lo * 1e-3);
      EXPECT_NEAR (f_hi, c.f_hi, c.f_hi * 1e-3);
   }

   // The low-pass edge opens steadily below 0.
   float          f_lo = 0;
   float          f_prev = 0;
   for (float x = -1; x < 0; x += 1.f / 64)
   {
      float          f_hi = 0;
      Delay::compute_band (f_lo, f_hi, x, 44100);
      EXPECT_GT (f_hi, f_prev) << x;
      f_prev = f_hi;
   }
}



// The band-pass matches a first-order high-pass times a first-order
// low-pass taken through the bilinear transform, to the precision of its
// fast estimates.
TEST (Delay, BandPassResponse)
{
   struct Case
   {
      double         f_lo;
      double         f_hi;
      double         fs;
      double         tol;   // Relative
   };
   const Case     case_arr [] =
   {
      { 5    , 21168, 44100 , 0.01 },
      { 20   , 800  , 48000 , 0.01 },
      // Both poles within 3e-3 of 1, or 7e-4 at 192 kHz
      { 5    , 20   , 44100 , 0.01 },
      { 5    , 20   , 192000, 0.01 },
      { 20480, 92160, 192000, 0.01 },
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.f_hi);
      double         b [3];
      double         a [3];
      DelayChn::design_band (b, a, c.f_lo, c.f_hi, c.fs);
      const double   w_lo = std::tan (M_PI * c.f_lo / c.fs);
      const double   w_hi = std::tan (M_PI * c.f_hi / c.fs);
      for (double f : { c.f_lo * 0.5, c.f_lo, std::sqrt (c.f_lo * c.f_hi), c.f_hi, c.fs * 0.49 })
      {
         const double   w   = std::tan (M_PI * f / c.fs);
         const double   ref = (w / std::hypot (w, w_lo)) * (w_hi / std::hypot (w, w_hi));
         EXPECT_NEAR (magnitude (b, a, f, c.fs), ref, ref * c.tol) << f;
      }
   }
}



// Ring of 4 s rounded up to a power of two
TEST (Delay, RingSizes)
{
   for (auto c : { std::pair <double, int> { 44100, 262144 }, { 96000, 524288 }, { 192000, 1048576 } })
   {
      DelayChn       chn;
      mfx::dsp::rspl::InterpolatorHermite43  interp;
      std::vector <float>  buf (1024);
      chn.set_interp_and_buf (interp, buf.data (), int (buf.size ()));
      chn.set_sample_freq (c.first);
      EXPECT_EQ (chn.get_ring_len (), c.second) << c.first;
   }
}



// An impulse passes at once and comes back every 375 ms (16537.5
// samples), 0.5 of the previous each time; each input has its own line.
TEST (Delay, DefaultsEchoAnImpulse)
{
   Rig            rig (44100);
   const int      len = 36000;
   const auto     imp  = velq_test::make_impulse (len, 0);
   const std::vector <float> zero (len, 0.f);
   const auto     out = rig._h.run ({ imp, zero }, 2);

   EXPECT_NEAR (out [0] [0], 1.0, 1e-6);
   EXPECT_EQ (peak_in (out [0], 1, 16500), 0);
   const int      p1 = argmax_in (out [0], 16500, 16600);
   EXPECT_TRUE (p1 == 16537 || p1 == 16538) << p1;
   EXPECT_NEAR (velq_test::echo_at (out [0], 16537.5, 4).centre, 16537.5, 0.05);
   const int      p2 = argmax_in (out [0], 33000, 33100);
   EXPECT_NEAR (p2, 33075, 1);
   EXPECT_EQ (peak_in (out [1], 0, len), 0);

   Rig            right (44100);
   const auto     out_r = right._h.run ({ zero, imp }, 2);
   EXPECT_EQ (out_r [1], out [0]);
   EXPECT_EQ (peak_in (out_r [0], 0, len), 0);
}



// A 1 kHz burst: the first echo at the delay mix, the second at delay mix
// times feedback, both through the band-pass.
TEST (Delay, EchoLevelsOfABurst)
{
   const double   fs  = 44100;
   const int      len = 40000;
   const int      nb  = 4410;   // 100 ms
   auto           in  = velq_test::make_sine (len, 1000, fs);
   std::fill (in.begin () + nb, in.end (), 0.f);
   Rig            rig (fs);
   const auto     out = rig._h.run ({ in, in }, 2);

   const int      w   = 2205;
   const double   lvl = velq_test::goertzel (in.data () + 1000, w, 1000, fs);
   for (int chn = 0; chn < 2; ++chn)
   {
      const auto &   o  = out [size_t (chn)];
      const double   e1 = velq_test::goertzel (o.data () + 16538 + 1000, w, 1000, fs);
      const double   e2 = velq_test::goertzel (o.data () + 33075 + 1000, w, 1000, fs);
      EXPECT_NEAR (e1 / lvl, 0.5, 0.005) << chn;
      EXPECT_NEAR (e2 / lvl, 0.25, 0.005) << chn;
   }
}



// Ping-pong 100 %: the line of the other side feeds each side, so the
// echoes of a left click alternate, the first on the right.
TEST (Delay, PingPongAlternates)
{
   Rig            rig (44100);
   rig._h.set_param_nat (DelayDesc::Param_PING_PONG, 1);
   rig._h.set_param_nat (DelayDesc::Param_TIME_L, 0.1);
   const int      d   = 4410;
   const int      len = d * 5;
   const auto     imp  = velq_test::make_impulse (len, 0);
   const std::vector <float> zero (len, 0.f);
   const auto     out = rig._h.run ({ imp, zero }, 2);
   for (int k = 1; k <= 4; ++k)
   {
      SCOPED_TRACE (k);
      const int      from = k * d - 50;
      const int      to   = k * d + 50;
      const auto &   loud  = out [size_t (k & 1)];
      const auto &   quiet = out [size_t (1 - (k & 1))];
      const double   e = peak_in (loud, from, to);
      EXPECT_GT (e, 0.3 * std::pow (0.5, k - 1));
      EXPECT_LT (peak_in (quiet, from, to), e * 1e-3);   // -60 dB
   }
}



// With Link on, the right channel's own time, feedback and filter are
// not heard at all; switching Link off brings them in.
TEST (Delay, LinkIgnoresTheRightSettings)
{
   const int      len = 44100;
   const auto     in0 = velq_test::make_noise (len, 1u, 0.5f);
   const auto     in1 = velq_test::make_noise (len, 2u, 0.5f);
   const ModuleHarness::Signals src { in0, in1 };
   for (int lf : { 0, 1 })
   {
      SCOPED_TRACE (lf);
      Rig            plain (44100);
      plain._h.set_param_nat (DelayDesc::Param_TIME_L, 0.05);
      plain._h.set_param_nat (DelayDesc::Param_LINK, lf);
      plain._h.set_param_nat (DelayDesc::Param_TIME_R, 0.05);
      const auto     out_plain = plain._h.run (src, 2);

      Rig            moved (44100);
      moved._h.set_param_nat (DelayDesc::Param_TIME_L, 0.05);
      moved._h.set_param_nat (DelayDesc::Param_LINK, lf);
      moved._h.set_param_nat (DelayDesc::Param_TIME_R, 0.05);
      ModuleHarness::Signals  out_moved (2);
      const int      step = 4096;
      for (int pos = 0; pos < len; pos += step)
      {
         const float    v = float (pos) / float (len);
         moved._h.set_param_nrm (DelayDesc::Param_TIME_R, v);
         moved._h.set_param_nrm (DelayDesc::Param_FDBK_R, 1 - v);
         moved._h.set_param_nrm (DelayDesc::Param_FILTER_R, v);
         run_part (moved._h, src, pos, std::min (step, len - pos), out_moved);
      }
      if (lf != 0)
      {
         EXPECT_EQ (out_moved, out_plain);
      }
      else
      {
         EXPECT_EQ (out_moved [0], out_plain [0]);
         EXPECT_NE (out_moved [1], out_plain [1]);
      }
   }
}



// The lowest filter setting keeps only 5 to 20 Hz of a 1 kHz echo.
TEST (Delay, LowestFilterCutsTheEcho)
{
   const double   fs  = 44100;
   const int      len = 8820;
   const auto     in  = velq_test::make_sine (len, 1000, fs);
   double         lvl [2];
   for (int k = 0; k < 2; ++k)
   {
      Rig            rig (fs);
      rig._h.set_param_nat (DelayDesc::Param_LVL_IN, 0);
      rig._h.set_param_nat (DelayDesc::Param_TIME_L, 0.05);
      rig._h.set_param_nat (DelayDesc::Param_FDBK_L, 0);
      rig._h.set_param_nat (DelayDesc::Param_FILTER_L, (k == 0) ? 0 : -1);
      const auto     out = rig._h.run ({ in }, 2);
      lvl [k] = velq_test::goertzel (out [0].data () + 4410, 4410, 1000, fs);
   }
   EXPECT_NEAR (lvl [0], 0.5, 0.005);
   EXPECT_LT (velq_test::to_db (lvl [1] / lvl [0]), -30);
}



// A new time is reached by a 256-sample linear crossfade between the
// reads at both times, never by a glide: the output is the mix of the
// outputs of constant times. A change within a crossfade waits for its
// end, and a third change replaces the waiting one.
TEST (Delay, TimeChangesCrossfade)
{
   const double   fs  = 44100;
   const int      len = 16384;
   const int      c   = 64 * 100;
   const auto     in  = velq_test::make_sine (len, 1000, fs, 0.5);
   const ModuleHarness::Signals src { in };
   auto           setup = [] (ModuleHarness &h, double t)
   {
      h.set_param_nat (DelayDesc::Param_LVL_IN, 0);
      h.set_param_nat (DelayDesc::Param_LVL_DLY, 1);
      h.set_param_nat (DelayDesc::Param_FDBK_L, 0);
      h.set_param_nat (DelayDesc::Param_TIME_L, t);
   };
   const double   ta = 0.05;
   const double   tb = 0.0508;
   const double   tc = 0.0513;
   const double   td = 0.0521;
   std::vector <std::vector <float> >  ref;
   for (double t : { ta, tb, td })
   {
      Rig            rig (fs);
      setup (rig._h, t);
      ref.push_back (rig._h.run (src, 1) [0]);
   }

   Rig            rig (fs);
   setup (rig._h, ta);
   ModuleHarness::Signals  out (1);
   run_part (rig._h, src, 0, c, out);
   rig._h.set_param_nat (DelayDesc::Param_TIME_L, tb);
   run_part (rig._h, src, c, _blk, out);
   rig._h.set_param_nat (DelayDesc::Param_TIME_L, tc);
   run_part (rig._h, src, c + _blk, _blk, out);
   rig._h.set_param_nat (DelayDesc::Param_TIME_L, td);
   run_part (rig._h, src, c + 2 * _blk, len - c - 2 * _blk, out);

   const auto &   o = out [0];
   double         err = 0;
   for (int i = 0; i < 1024; ++i)
   {
      const size_t   p = size_t (c + i);
      double         expected = ref [0] [p];
      if (i < 256)
      {
         const double   g = i / 256.0;
         expected = (1 - g) * ref [0] [p] + g * ref [1] [p];
      }
      else if (i < 512)
      {
         const double   g = (i - 256) / 256.0;
         expected = (1 - g) * ref [1] [p] + g * ref [2] [p];
      }
      else
      {
         expected = ref [2] [p];
      }
      err = std::max (err, std::fabs (o [p] - expected));
   }
   EXPECT_LT (err, 2e-3);
   EXPECT_TRUE (std::equal (o.begin (), o.begin () + c, ref [0].begin ()));
}



// Level changes ramp linearly over 1.25 ms (55.125 samples at 44.1 kHz):
// within a 64-sample block the gain reaches its target at the 56th
// sample. A second change in the same direction during the ramp keeps
// the steeper step; runs then follow the ramp piece by piece.
TEST (Delay, LevelChangesRamp)
{
   const double   fs  = 44100;
   const int      len = 8192;
   const int      c   = 64 * 64;
   const auto     in  = velq_test::make_noise (len, 7u, 0.5f);
   const ModuleHarness::Signals src { in };

   // Each level from 0.5 to 1, against the output at a constant 1
   for (int index : { DelayDesc::Param_LVL_IN, DelayDesc::Param_LVL_DLY })
   {
      SCOPED_TRACE (index);
      auto           setup_one = [index] (ModuleHarness &h, double lvl)
      {
         h.set_param_nat (DelayDesc::Param_LVL_IN, 0);
         h.set_param_nat (DelayDesc::Param_LVL_DLY, 0);
         h.set_param_nat (DelayDesc::Param_TIME_L, 0.02);
         h.set_param_nat (DelayDesc::Param_FDBK_L, 0);
         h.set_param_nat (index, lvl);
      };
      Rig            ref_rig (fs);
      setup_one (ref_rig._h, 1);
      const auto     ref = ref_rig._h.run_mono (in);

      Rig            rig (fs);
      setup_one (rig._h, 0.5);
      ModuleHarness::Signals  out (1);
      run_part (rig._h, src, 0, c, out);
      rig._h.set_param_nat (index, 1);
      run_part (rig._h, src, c, len - c, out);
      for (int i = -8; i < 128; ++i)
      {
         const double   g = (i <= 0) ? 0.5 : (i >= 56) ? 1 : 0.5 + 0.5 * i / 56;
         const size_t   p = size_t (c + i);
         ASSERT_NEAR (out [0] [p], g * ref [p], 1e-6) << i;
      }
   }

   // Blocks of 16: 1 at c, then 1.05 at c + 16, which alone would take a
   // shallower step than the running one.
   Rig            rig2 (fs);
   rig2._h.set_param_nat (DelayDesc::Param_LVL_IN, 0.5);
   rig2._h.set_param_nat (DelayDesc::Param_LVL_DLY, 0);
   ModuleHarness::Signals  out2 (1);
   run_part (rig2._h, src, 0, c, out2, 16);
   rig2._h.set_param_nat (DelayDesc::Param_LVL_IN, 1);
   run_part (rig2._h, src, c, 16, out2, 16);
   rig2._h.set_param_nat (DelayDesc::Param_LVL_IN, 1.05);
   run_part (rig2._h, src, c + 16, len - c - 16, out2, 16);
   const double   step = 0.5 / 55.125;
   for (int i : { 16, 32, 48 })
   {
      const size_t   p = size_t (c + i);
      EXPECT_NEAR (out2 [0] [p], (0.5 + i * step) * in [p], 1e-6) << i;
   }
   const int      end = 16 + int (std::ceil ((1.05 - (0.5 + 16 * step)) / step));
   for (int i = end; i < 128; ++i)
   {
      const size_t   p = size_t (c + i);
      ASSERT_NEAR (out2 [0] [p], 1.05 * in [p], 1e-6) << i;
   }
   EXPECT_LT (std::fabs (out2 [0] [size_t (c + end - 1)]), 1.05 * std::fabs (in [size_t (c + end - 1)]));
}



// The longest time at the highest rate: 768000 samples
TEST (Delay, LongestTimeAt192k)
{
   Rig            rig (192000);
   rig._h.set_param_nat (DelayDesc::Param_TIME_L, 4);
   const int      len = 768000 + 1000;
   const auto     out = rig._h.run_mono (velq_test::make_impulse (len, 0));
   EXPECT_EQ (peak_in (out, 1, 767990), 0);
   EXPECT_EQ (argmax_in (out, 767990, len), 768000);
}



// A clear alone, without a parameter change, empties the lines at once.
TEST (Delay, ClearWithoutChangeSilencesTheEchoes)
{
   Rig            rig (44100);
   const int      len = 20000;
   const auto     in  = velq_test::make_impulse (len, 0);
   ModuleHarness::Signals  out (1);
   run_part (rig._h, { in }, 0, 4096, out);
   rig._h.req_reset (false, true);
   run_part (rig._h, { in }, 4096, len - 4096, out);
   EXPECT_EQ (out [0] [0], 1.f);
   EXPECT_EQ (peak_in (out [0], 1, len), 0);
}



// One output: with Link off it takes both lines at the delay mix; with
// Link on the left line only at half the delay mix. Two outputs from one
// input: both lines take that input.
TEST (Delay, MonoRules)
{
   struct Case
   {
      int            link;
      int            nbr_out;
      double         echo_0;   // First echo on output 0, then output 1
      double         echo_1;
   };
   const Case     case_arr [] =
   {
      { 0, 1, 1.0 , 0   },
      { 1, 1, 0.25, 0   },
      { 0, 2, 0.5 , 0.5 },
      { 1, 2, 0.5 , 0.5 },
   };
   const double   fs  = 44100;
   const int      len = 8820;
   const auto     in  = velq_test::make_sine (len, 1000, fs);
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.link * 10 + c.nbr_out);
      Rig            rig (fs);
      rig._h.set_param_nat (DelayDesc::Param_LVL_IN, 0);
      rig._h.set_param_nat (DelayDesc::Param_LINK, c.link);
      rig._h.set_param_nat (DelayDesc::Param_TIME_L, 0.05);
      rig._h.set_param_nat (DelayDesc::Param_TIME_R, 0.05);
      rig._h.set_param_nat (DelayDesc::Param_FDBK_L, 0);
      rig._h.set_param_nat (DelayDesc::Param_FDBK_R, 0);
      const auto     out = rig._h.run ({ in }, c.nbr_out);
      EXPECT_NEAR (velq_test::goertzel (out [0].data () + 4410, 2205, 1000, fs), c.echo_0, 0.01);
      if (c.nbr_out > 1)
      {
         EXPECT_NEAR (velq_test::goertzel (out [1].data () + 4410, 2205, 1000, fs), c.echo_1, 0.01);
      }
   }
}
