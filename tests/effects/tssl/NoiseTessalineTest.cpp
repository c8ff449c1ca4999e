#include "../ModuleHarness.h"

#include "effects/tssl/NoiseTessaline.h"
#include "effects/tssl/NoiseTessalineDesc.h"
#include "effects/tssl/Notch.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

using mfx::pi::tssl::NoiseTessaline;
using mfx::pi::tssl::NoiseTessalineDesc;
using mfx::pi::tssl::Notch;

namespace
{

constexpr auto _glob  = NoiseTessalineDesc::Param_LVL_GLOB;
constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

int   idx (int k, NoiseTessalineDesc::NotchParam p)
{
   return NoiseTessalineDesc::get_param_index (k, p);
}

typedef velq_test::ModuleRig <NoiseTessaline, NoiseTessalineDesc> Rig;

// Level of the last half second relative to the input, in dB
double   tail_gain_db (const std::vector <float> &out, const std::vector <float> &in, double fs)
{
   const int      len = int (fs * 0.5);
   const int      beg = int (out.size ()) - len;
   return velq_test::to_db (
      velq_test::rms (out.data () + beg, len) / velq_test::rms (in.data () + beg, len)
   );
}

// A settled sine of the given RMS through notch 4 alone: its gain in dB
// and the highest level that the notch's follower reads over the same last
// half second, in dB relative to the threshold
struct Settled
{
   double         _gain_db;
   double         _read_db;
};

Settled  run_notch4 (double fs, double glob, double lvl, double f, double rms)
{
   Rig            rig (fs);
   rig._h.set_param_nat (_glob, glob);
   rig._h.set_param_nat (idx (3, NoiseTessalineDesc::NotchParam_LVL), lvl);
   const int      len  = int (fs * 2) / 64 * 64;
   const int      tail = int (fs * 0.5);
   const auto     in   = velq_test::make_sine (len, f, fs, rms * std::sqrt (2.0));
   std::vector <float> out (size_t (len), 0.f);
   double         env_max = 0;
   for (int pos = 0; pos < len; pos += 64)
   {
      const float *  src_arr [1] = { in.data () + pos };
      rig._h.process_block (src_arr, 1, 1, 64);
      std::copy (rig._h.get_out (0), rig._h.get_out (0) + 64, out.begin () + pos);
      if (pos >= len - tail)
      {
         env_max = std::max (env_max, double (rig._fx.use_notch (0, 3).get_env ()));
      }
   }
   return { tail_gain_db (out, in, fs), velq_test::to_db (std::sqrt (env_max) / (glob * lvl)) };
}

} // namespace



TEST (TsslNoiseTessalineDesc, InfoNamesAndMaps)
{
   const NoiseTessalineDesc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "noisetessaline");
   EXPECT_EQ (info.names, "Variz tessaline\nNoise ts\nNoisTs");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "noise-reduction", "dyn:gate/expander", "multiband" }));

   const auto &   glob = desc.get_param_info (_categ, _glob);
   EXPECT_EQ (glob.get_name (0), "Global level\nGlob level\nGlob lvl\nGLvl");
   EXPECT_EQ (glob.get_unit (0), "dB");
   EXPECT_EQ (glob.conv_nat_to_str (1e-5, 0), "-100.0");

   // Notches are numbered from 1 for the user.
   EXPECT_EQ (desc.get_param_info (_categ, 1).get_name (0), "Notch 1 frequency\nNotch 1 freq\nN 1 freq\nN1F");
   EXPECT_EQ (desc.get_param_info (_categ, 2).get_name (0), "Notch 1 selectivity\nNotch 1 Q\nN 1 Q\nN1Q");
   EXPECT_EQ (desc.get_param_info (_categ, 24).get_name (0), "Notch 8 level\nNotch 8 lvl\nN 8 lvl\nN8L");
   EXPECT_EQ (desc.get_param_info (_categ, 22).get_categ (), 3);
   EXPECT_EQ (desc.get_param_info (_categ, 22).get_unit (0), "Hz");
   EXPECT_EQ (desc.get_param_info (_categ, 23).get_categ (), 0);

   struct Case { int index; double nrm; double nat; };
   const Case     case_arr [] =
   {
      { _glob, 0   , 1e-7 }, { _glob, 0.75, 1e-4 }, { _glob, 1, 1 }, { _glob, 0.5, 1e-5 },
      { 1    , 0   , 20   }, { 1    , 0.5 , 640  }, { 1    , 1, 20480 },
      { 2    , 0   , 0.125}, { 2    , 1   , 64   }, { 2    , 0.5, std::sqrt (8.0) },
      { 3    , 0   , 0    }, { 3    , 0.125, 1.0 / 512 }, { 3, 0.25, 1.0 / 256 }, { 3, 1, 16 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.index);
      SCOPED_TRACE (c.nrm);
      const auto &   p = desc.get_param_info (_categ, c.index);
      EXPECT_NEAR (p.conv_nrm_to_nat (c.nrm), c.nat, c.nat * 1e-9);
   }
}



TEST (TsslNoiseTessaline, Defaults)
{
   mfx::PluginPoolHostMini host;
   NoiseTessaline fx (host);
   const NoiseTessalineDesc   desc;
   EXPECT_NEAR (fx.get_param_val (_categ, _glob, 0), 0.5, 1e-9);
   for (int k = 0; k < 8; ++k)
   {
      const double   f_nrm = fx.get_param_val (_categ, idx (k, NoiseTessalineDesc::NotchParam_FREQ), 0);
      EXPECT_NEAR (desc.get_param_info (_categ, 1).conv_nrm_to_nat (f_nrm), 80 * (1 << k), 1e-6);
      const double   q_nrm = fx.get_param_val (_categ, idx (k, NoiseTessalineDesc::NotchParam_Q), 0);
      EXPECT_NEAR (desc.get_param_info (_categ, 2).conv_nrm_to_nat (q_nrm), 1, 1e-9);
      EXPECT_EQ (fx.get_param_val (_categ, idx (k, NoiseTessalineDesc::NotchParam_LVL), 0), 0);
   }
}



// Every notch level at 0: every threshold is 0 and the notches pass through.
TEST (TsslNoiseTessaline, DefaultsPassTheInputBitExactly)
{
   Rig            rig (44100);
   const auto     in0 = velq_test::make_noise (44100, 3u);
   const auto     in1 = velq_test::make_noise (44100, 4u, 0.01f);
   const auto     out = rig._h.run ({ in0, in1 }, 2);
   EXPECT_EQ (out [0], in0);
   EXPECT_EQ (out [1], in1);
}



// A 640 Hz sine at notch 4's centre: its band is removed while the level
// that the notch reads stays at or below the threshold, and passes
// untouched from 26 dB above. The follower squares 64-sample pieces, which
// cut a 640 Hz period unevenly, and rises faster than it falls, so it reads
// a steady sine a little above its RMS: 0.2 dB at 44.1 kHz, 0.4 dB at 48 and
// 96 kHz, 1.5 dB at 192 kHz. The sine levels just below the threshold are
// low enough, at each rate, to keep the reading at or below it.
TEST (TsslNoiseTessaline, SineAtANotchIsGatedByItsLevel)
{
   const double   thr = 0.01;
   struct Case { double fs; double lvl_db; double gain_lo; double gain_hi; };
   const Case     case_arr [] =
   {
      {  44100, -20 , -200, -40  },
      {  44100,  -6 , -200, -40  },
      {  44100,  -0.3, -200, -40 },
      {  48000,  -0.5, -200, -40 },
      {  96000,  -0.5, -200, -40 },
      { 192000,  -2 , -200, -40  },
      {  44100,  27 , -0.1,  0.1 },
      {  44100,  40 , -0.1,  0.1 },
      {  48000,  27 , -0.1,  0.1 },
      {  96000,  27 , -0.1,  0.1 },
      { 192000,  27 , -0.1,  0.1 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.fs);
      SCOPED_TRACE (c.lvl_db);
      const double   rms = thr * std::pow (10, c.lvl_db / 20);
      const Settled  r   = run_notch4 (c.fs, 0.01, thr / 0.01, 640, rms);
      if (c.lvl_db < 0)
      {
         EXPECT_LE (r._read_db, 0);
      }
      EXPECT_GE (r._gain_db, c.gain_lo);
      EXPECT_LE (r._gain_db, c.gain_hi);
   }
}



// A notch removing its band fully is a band-stop: two octaves away the
// tone passes with the band-stop's gain, -0.30 dB at q = 1.
TEST (TsslNoiseTessaline, AFullyClosedNotchIsABandStop)
{
   struct Case { double f; double gain_lo; double gain_hi; };
   const Case     case_arr [] =
   {
      { 640 , -200 , -40   },
      { 2560, -0.35, -0.25 },
      { 160 , -0.35, -0.25 }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.f);
      const double   g = run_notch4 (48000, 1, 16, c.f, 0.3)._gain_db;
      EXPECT_GE (g, c.gain_lo);
      EXPECT_LE (g, c.gain_hi);
   }
}



// Raising the global level closes the notch in the very block that carries
// the change: all sixteen thresholds move at once.
TEST (TsslNoiseTessaline, GlobalLevelMovesEveryThresholdInItsBlock)
{
   const double   fs = 44100;
   // Notch 4 closes on the sine; the others stay open, well below it.
   std::array <double, 8>  lvl_arr;
   for (int k = 0; k < 8; ++k)
   {
      lvl_arr [size_t (k)] = (k == 3) ? 4.0 : 1e-5 * (1 + k);
   }
   Rig            rig (fs);
   rig._h.set_param_nat (_glob, 1e-4);
   for (int k = 0; k < 8; ++k)
   {
      rig._h.set_param_nat (idx (k, NoiseTessalineDesc::NotchParam_LVL), lvl_arr [size_t (k)]);
   }
   const int      len = 64 * 700;
   const auto     sine = velq_test::make_sine (len + 64, 640, fs, 0.1);
   const std::vector <float> in (sine.begin (), sine.begin () + len);
   const auto     out = rig._h.run_mono (in);
   EXPECT_NEAR (tail_gain_db (out, in, fs), 0, 0.1);

   rig._h.set_param_nat (_glob, 1.0);
   const float *  src_arr [1] = { sine.data () + len };
   rig._h.process_block (src_arr, 1, 1, 64);
   const double   g = velq_test::to_db (
      velq_test::rms (rig._h.get_out (0), 64) / velq_test::rms (src_arr [0], 64)
   );
   EXPECT_LT (g, -40);
   for (int c = 0; c < 2; ++c)
   {
      for (int k = 0; k < 8; ++k)
      {
         EXPECT_FLOAT_EQ (rig._fx.use_notch (c, k).get_thr (), float (lvl_arr [size_t (k)]));
      }
   }
}



// Below 1e-9 the notch neither filters nor follows the level.
TEST (TsslNotch, TinyThresholdPassesThroughAndFreezesTheEnvelope)
{
   const float    fs = 44100;
   std::vector <float> band (64);
   Notch          notch;
   notch.set_sample_freq (fs, 1 / fs, 64);
   notch.set_band_buf (band.data ());
   notch.set_freq (1000);
   notch.set_q (2);
   notch.set_thr (0.5f);
   const auto     in = velq_test::make_sine (64 * 20, 1000, fs, 0.3);
   std::vector <float> out (in.size ());
   for (int pos = 0; pos < 64 * 10; pos += 64)
   {
      notch.process_block (out.data () + pos, in.data () + pos, 64);
   }
   const float    env = notch.get_env ();
   EXPECT_GT (env, 0.f);

   for (float thr : { 0.99e-9f, 0.f })
   {
      notch.set_thr (thr);
      for (int pos = 64 * 10; pos < 64 * 20; pos += 64)
      {
         notch.process_block (out.data () + pos, in.data () + pos, 64);
      }
      EXPECT_TRUE (std::equal (in.begin () + 640, in.end (), out.begin () + 640));
      EXPECT_EQ (notch.get_env (), env);
   }
}



// Near the top of the range the prewarped band-pass stays stable and the
// notch still removes its band.
TEST (TsslNotch, TopFrequencyAt44100StaysStable)
{
   const float    fs = 44100;
   std::vector <float> band (64);
   for (float q : { 0.125f, 1.f, 64.f })
   {
      SCOPED_TRACE (q);
      Notch          notch;
      notch.set_sample_freq (fs, 1 / fs, 64);
      notch.set_band_buf (band.data ());
      notch.set_freq (20480);
      notch.set_q (q);
      notch.set_thr (16);
      const auto     in = velq_test::make_noise (int (fs), 5u);
      std::vector <float> out (in.size ());
      for (int pos = 0; pos < int (in.size ()) - 63; pos += 64)
      {
         notch.process_block (out.data () + pos, in.data () + pos, 64);
      }
      EXPECT_LT (velq_test::peak (out), 4.0);
      EXPECT_LT (velq_test::rms (out), velq_test::rms (in));
   }
}



// Odd block lengths work exactly the block's samples: a fully closed notch
// gives the same band-stop output however the blocks are cut, and a wide
// open one returns the input once its follower has risen.
TEST (TsslNotch, OddBlockLengthsWorkEverySample)
{
   const float    fs = 48000;
   std::vector <float> band (64);
   const auto     in = velq_test::make_noise (64 * 50, 6u, 0.5f);
   for (float thr : { 16.f, 1e-6f })
   {
      SCOPED_TRACE (thr);
      std::vector <float> out_a (in.size ());
      std::vector <float> out_b (in.size ());
      Notch          a;
      Notch          b;
      for (Notch *n : { &a, &b })
      {
         n->set_sample_freq (fs, 1 / fs, 64);
         n->set_band_buf (band.data ());
         n->set_freq (700);
         n->set_q (1);
         n->set_thr (thr);
      }
      const int      len_arr [] = { 61, 3, 1, 5, 7, 64, 2, 13 };
      int            pos_b = 0;
      for (int i = 0; pos_b < int (in.size ()); ++i)
      {
         const int      len = std::min (len_arr [i % 8], int (in.size ()) - pos_b);
         b.process_block (out_b.data () + pos_b, in.data () + pos_b, len);
         pos_b += len;
      }
      for (int pos = 0; pos < int (in.size ()); pos += 64)
      {
         a.process_block (out_a.data () + pos, in.data () + pos, 64);
      }
      if (thr < 1)
      {
         EXPECT_TRUE (std::equal (in.begin () + 64, in.end (), out_a.begin () + 64));
         EXPECT_TRUE (std::equal (in.begin () + 64, in.end (), out_b.begin () + 64));
      }
      else
      {
         EXPECT_EQ (out_b, out_a);
         EXPECT_LT (velq_test::rms (out_a), velq_test::rms (in) * 0.99);
      }
   }
}
