#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/hcomb/HyperComb.h"
#include "effects/hcomb/HyperCombDesc.h"
#include "fstb/Approx.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using mfx::pi::hcomb::HyperComb;
using mfx::pi::hcomb::HyperCombDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

typedef velq_test::ModuleRig <HyperComb, HyperCombDesc> Rig;

int   index_of (int voice, HyperCombDesc::ParamVoice p)
{
   return HyperCombDesc::get_param_index (voice, p);
}

// The names with the voice number in place of every "%d"
std::string fill_voice (const char *names_0, int voice)
{
   std::string    s = names_0;
   for (size_t pos = s.find ("%d"); pos != std::string::npos; pos = s.find ("%d", pos))
   {
      s.replace (pos, 2, std::to_string (voice));
   }
   return s;
}

// Settings take effect with one block of silence, so that the impulse
// response that follows starts from still settings.
std::vector <float>  impulse_response (Rig &rig, int len, float amp = 0.01f)
{
   rig._h.run_mono (std::vector <float> (64, 0.f));
   return rig._h.run_mono (velq_test::make_impulse (len, 0, amp));
}

// Level in dB of one frequency over win samples from beg
double   level_at (const std::vector <float> &x, int beg, int win, double freq, double fs)
{
   return velq_test::to_db (velq_test::goertzel (x.data () + beg, win, freq, fs));
}

} // namespace



TEST (HcombHyperCombDesc, InfoAndParameters)
{
   const HyperCombDesc  desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "hypercomb");
   EXPECT_EQ (info.names, "Hypercomb\nHComb");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "eq:filter" }));
   EXPECT_EQ (info.chn_pref, 0);

   std::vector <velq_test::ParamExpect> table {
      { "Tune", "semitones", 0, -12, 12, 0, " +0.00" },
      { "Duration\nDur", "s", 1, 0.01, 100, 1, "   1.00" },
      { "Volume\nVol", "dB", 0, 0.01, 1, 1, " +0.0" },
      { "Filter frequency\nFilter freq\nFlt freq\nFFreq\nFreq\nFF", "Hz", 3, 20, 20480, 4000, " 4000" },
      { "Filter resonance\nFilter reso\nflt reso\nFReso\nReso\nFR", "%", 0, 0, 1, 0, "  0.0" },
      { "Filter damping\nDamping\nFDamp\nDamp\nFD", "%", 0, 0, 1, 0.5, " 50.0" }
   };
   // Names and texts outlive the table.
   std::vector <std::string> store;
   store.reserve (HyperCombDesc::_nbr_voices * 5);
   const char *   note_txt [HyperCombDesc::_nbr_voices] =
   {
      " C4", " E4", " G4", " B4", " C5", " D5", " G5", " C6"
   };
   for (int v = 0; v < HyperCombDesc::_nbr_voices; ++v)
   {
      const auto     name = [&store, v] (const char *names_0) {
         store.push_back (fill_voice (names_0, v));
         return store.back ().c_str ();
      };
      table.push_back ({ name ("Voice %d polarity\nV%d polarity\nV%d pol\nV%dP"), "", 0, 0, 2, (v == 0) ? 1.0 : 0.0, (v == 0) ? "Pos" : "Off" });
      table.push_back ({ name ("Voice %d note\nV%d note\nV%dN"), "", 0, 12, 92, double (HyperCombDesc::_note_arr [v]), note_txt [v] });
      table.push_back ({ name ("Voice %d finetune\nV%d finetune\nV%d ftune\nV%dFT"), "cents", 0, -1, 1, 0, "0" });
      table.push_back ({ name ("Voice %d duration multiplier\nVoice %d dur mult\nVoice %d dur\nV%d dur\nV%dD"), "", 0, 0.1, 10, 1, " 1.000" });
      table.push_back ({ name ("Voice %d gain\nV%d gain\nV%dG"), "dB", 0, 0.1, 10, 1, " +0.0" });
   }

   mfx::PluginPoolHostMini host;
   const HyperComb   fx (host);
   velq_test::expect_params (desc, fx, table);
   EXPECT_TRUE (fx.is_voice_active (0));
   EXPECT_FALSE (fx.is_voice_active (1));

   // Logarithmic curves followed by straight segments
   struct Case { int index; double nrm; double nat; };
   for (const Case &c : {
      Case { HyperCombDesc::Param_DUR     , 0.5   , 1 },
      Case { HyperCombDesc::Param_DUR     , 0.0625, (0.01 + 0.01 * std::sqrt (10.0)) / 2 },
      Case { HyperCombDesc::Param_VOL     , 0.5   , 0.1 },
      Case { HyperCombDesc::Param_FLT_FREQ, 0.7   , 2560 },
      Case { HyperCombDesc::Param_FLT_FREQ, 0.75  , 3840 },
      Case { index_of (3, HyperCombDesc::ParamVoice_GAIN), 0.375, (0.1 * std::sqrt (10.0) + 1) / 2 }
   })
   {
      EXPECT_NEAR (desc.get_param_info (_categ, c.index).conv_nrm_to_nat (c.nrm), c.nat, c.nat * 1e-9) << c.index;
   }
   const auto &   note = desc.get_param_info (_categ, index_of (0, HyperCombDesc::ParamVoice_NOTE));
   EXPECT_EQ (note.conv_nat_to_str (69, 0), " A5");
   EXPECT_EQ (note.conv_nat_to_str (13, 0), "C#1");
}



// Voice 0 alone rings at note 48, 130.625 Hz with the fast exponential,
// and falls by 60 dB in 1 s.
TEST (HcombHyperComb, DefaultsRingAtNote48ForOneSecond)
{
   const double   fs = 44100;
   Rig            rig (fs);
   const auto     ir = impulse_response (rig, int (fs * 2));

   EXPECT_NEAR (velq_test::response_peak (ir, fs, 120, 140, 0.01), 130.625, 0.3);

   const int      win = int (fs * 0.1);
   const double   l1  = level_at (ir, int (fs * 0.2), win, 130.625, fs);
   const double   l2  = level_at (ir, int (fs * 0.7), win, 130.625, fs);
   EXPECT_NEAR (60 / ((l1 - l2) / 0.5), 1, 0.15);

   // Notes 52, 55, 59 and 62 of voices 1, 2, 3 and 5, away from the
   // harmonics of 130.625 Hz
   const double   l0 = level_at (ir, 0, int (fs), 130.625, fs);
   for (double f : { 165.25, 196.574, 246.481, 293.843 })
   {
      EXPECT_LT (level_at (ir, 0, int (fs), f, fs), l0 - 15) << f;
   }
}



// Each turn of the loop scales the echo by the feedback g = 2^e with
// e = -10 / (T f), at least -10 (the fast exponential of the tuning); the
// input is scaled by s + 0.09375 (1 - s) with s = sqrt (1 - g^2).
TEST (HcombHyperComb, FeedbackAndInputGainFollowTheDecay)
{
   const double   fs = 44100;
   struct Case { double dur; double mult; float e; };
   for (const Case &c : {
      Case { 1   , 1  , -10 / 130.625f },
      Case { 10  , 0.5, -10 / (5 * 130.625f) },
      // T f = 0.13
      Case { 0.01, 0.1, -10 }
   })
   {
      SCOPED_TRACE (c.dur * c.mult);
      Rig            rig (fs);
      rig._h.set_param_nat (HyperCombDesc::Param_DUR, c.dur);
      rig._h.set_param_nat (HyperCombDesc::Param_FLT_DAMP, 0);
      rig._h.set_param_nat (index_of (0, HyperCombDesc::ParamVoice_DUR_MULT), c.mult);
      const auto     ir = impulse_response (rig, 1000);

      const double   g = fstb::Approx::exp2 (c.e);
      const double   s = std::sqrt (1 - g * g);
      EXPECT_NEAR (ir [0] / 0.01, s + 0.09375 * (1 - s), 1e-5);
      // The loop is fs / f samples long; its filters are flat.
      const auto     echo = velq_test::echo_at (ir, fs / 130.625, 6);
      EXPECT_NEAR (echo.sum / ir [0], g, g * 1e-4);
   }
}



// Negative feedback an octave up: only the odd harmonics of the note ring.
TEST (HcombHyperComb, NegativePolarityRingsOnOddHarmonics)
{
   const double   fs = 44100;
   Rig            rig (fs);
   rig._h.set_param_nat (index_of (0, HyperCombDesc::ParamVoice_POLARITY), HyperCombDesc::Polarity_NEG);
   rig._h.set_param_nat (index_of (0, HyperCombDesc::ParamVoice_NOTE), 60);
   // A flat loop: the damping shelf would bend the upper peaks.
   rig._h.set_param_nat (HyperCombDesc::Param_FLT_DAMP, 0);
   const auto     ir = impulse_response (rig, int (fs * 2));

   const double   f0 = 261.25;
   const double   l1 = level_at (ir, 0, int (fs), f0, fs);
   for (int k : { 1, 3, 5 })
   {
      EXPECT_NEAR (velq_test::response_peak (ir, fs, k * f0 - 3, k * f0 + 3, 0.01), k * f0, 0.3) << k;
   }
   for (int k : { 2, 4 })
   {
      EXPECT_LT (level_at (ir, 0, int (fs), k * f0, fs), l1 - 20) << k;
   }
}



// Comb frequencies are held to 20 .. 2000 Hz.
TEST (HcombHyperComb, CombFrequencyIsHeldTo20To2000Hz)
{
   const double   fs = 44100;
   struct Case { double note; double tune; int pol; double f_peak; };
   for (const Case &c : {
      Case { 12, 0 , HyperCombDesc::Polarity_POS, 20 },
      Case { 92, 12, HyperCombDesc::Polarity_POS, 2000 },
      // 2 x 1108 Hz held at 2000 Hz: its lowest odd harmonic is 1000 Hz.
      Case { 85, 0 , HyperCombDesc::Polarity_NEG, 1000 }
   })
   {
      SCOPED_TRACE (c.note);
      Rig            rig (fs);
      rig._h.set_param_nat (HyperCombDesc::Param_TUNE, c.tune);
      rig._h.set_param_nat (HyperCombDesc::Param_DUR, 10);
      rig._h.set_param_nat (HyperCombDesc::Param_FLT_DAMP, 0);
      rig._h.set_param_nat (index_of (0, HyperCombDesc::ParamVoice_NOTE), c.note);
      rig._h.set_param_nat (index_of (0, HyperCombDesc::ParamVoice_POLARITY), c.pol);
      const auto     ir = impulse_response (rig, int (fs * 2));
      EXPECT_NEAR (velq_test::response_peak (ir, fs, c.f_peak - 3, c.f_peak + 3, 0.01), c.f_peak, 0.1);
   }
}



TEST (HcombHyperComb, AllVoicesOffGiveSilence)
{
   Rig            rig (48000);
   rig._h.set_param_nat (index_of (0, HyperCombDesc::ParamVoice_POLARITY), HyperCombDesc::Polarity_OFF);
   const auto     in  = velq_test::make_noise (4800, 5u);
   const auto     out = rig._h.run ({ in, in }, 3);
   for (const auto &chn : out)
   {
      EXPECT_EQ (chn, std::vector <float> (in.size (), 0.f));
   }
}



// A resonance that lifts the loop gain above 1 makes the comb oscillate;
// the limiter holds the feedback at 0.125 RMS (0.03 s) however loud the
// input was.
TEST (HcombHyperComb, LimiterHoldsTheFeedbackRms)
{
   const double   fs = 44100;
   Rig            rig (fs);
   rig._h.set_param_nat (HyperCombDesc::Param_DUR, 100);
   rig._h.set_param_nat (HyperCombDesc::Param_FLT_RESO, 1);
   rig._h.set_param_nat (HyperCombDesc::Param_FLT_FREQ, 1045);
   const int      len_loud = int (fs / 2);
   auto           in = velq_test::make_noise (len_loud, 7u);
   in.resize (size_t (fs * 3), 0.f);
   const auto     out = rig._h.run_mono (in);

   // After the input, the output is the feedback alone.
   const double   c = 1 / (0.03 * fs + 0.501);
   double         p = 0;
   double         p_max = 0;
   for (size_t i = size_t (len_loud); i < out.size (); ++i)
   {
      p += (double (out [i]) * out [i] - p) * c;
      if (i > size_t (len_loud + fs * 0.1))
      {
         p_max = std::max (p_max, p);
      }
   }
   EXPECT_LT (std::sqrt (p_max), 0.125 * 1.05);
   // Still oscillating at the end
   EXPECT_GT (std::sqrt (p), 0.1);
}



// A new note moves the loop delay linearly over the block that brings it.
// A click entering with the change comes back where the read position
// meets it: (D1 - 1) / (1 - s) samples later, s the delay's step per
// sample; the next echo comes after the new loop of D2 - 1 samples.
TEST (HcombHyperComb, NoteChangeGlidesOverOneBlock)
{
   const double   fs = 44100;
   Rig            rig (fs);
   rig._h.set_param_nat (HyperCombDesc::Param_DUR, 10);
   rig._h.set_param_nat (HyperCombDesc::Param_FLT_DAMP, 0);
   rig._h.set_param_nat (index_of (0, HyperCombDesc::ParamVoice_NOTE), 93);
   rig._h.run_mono (std::vector <float> (128, 0.f));

   rig._h.set_param_nat (index_of (0, HyperCombDesc::ParamVoice_NOTE), 81);
   const auto     out = rig._h.run_mono (velq_test::make_impulse (256, 0, 0.01f));

   const double   d1 = fs / 1760 + 1;
   const double   d2 = fs / 880 + 1;
   const double   s  = (d2 - d1) / 64;
   const double   t1 = (d1 - 1) / (1 - s);
   EXPECT_NEAR (velq_test::echo_at (out, t1, 8).centre, t1, 0.3);
   EXPECT_NEAR (velq_test::echo_at (out, t1 + d2 - 1, 10).centre, t1 + d2 - 1, 0.3);
}



// A polarity outside its range acts as the nearest one; NaN as "Off".
TEST (HcombHyperComb, PolarityOutsideItsRangeIsClamped)
{
   const double   fs  = 44100;
   const int      pol = index_of (0, HyperCombDesc::ParamVoice_POLARITY);
   const auto     in  = velq_test::make_noise (4096, 9u, 0.5f);

   Rig            neg (fs);
   neg._h.set_param_nat (pol, HyperCombDesc::Polarity_NEG);
   const auto     out_neg = neg._h.run_mono (in);

   struct Case { float nrm; bool silent_flag; };
   for (const Case &c : {
      Case { 1.5f, false }, Case { -0.5f, true }, Case { NAN, true }
   })
   {
      SCOPED_TRACE (c.nrm);
      Rig            rig (fs);
      rig._h.set_param_nrm (pol, c.nrm);
      const auto     out = rig._h.run_mono (in);
      EXPECT_EQ (out, c.silent_flag ? std::vector <float> (in.size (), 0.f) : out_neg);
   }
}
