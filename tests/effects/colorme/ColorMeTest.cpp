#include "../ModuleHarness.h"

#include "effects/colorme/ColorMe.h"
#include "effects/colorme/ColorMeDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using mfx::pi::colorme::ColorMe;
using mfx::pi::colorme::ColorMeDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;

typedef velq_test::ModuleRig <ColorMe, ColorMeDesc> Rig;

// Magnitude response from an impulse response
double magnitude (const std::vector <float> &ir, double freq, double fs)
{
   return std::abs (velq_test::tone_bin (ir.data (), int (ir.size ()), freq, fs)) * double (ir.size ()) / 2;
}

// Local maxima of the response between 100 Hz and 6 kHz, on a 2 Hz grid,
// standing above a floor
std::vector <double> find_peaks (const std::vector <float> &ir, double fs, double floor)
{
   std::vector <double> peak_list;
   double         m_prev2 = 0;
   double         m_prev  = 0;
   for (double f = 100; f <= 6000; f += 2)
   {
      const double   m = magnitude (ir, f, fs);
      if (f >= 104 && m_prev > m_prev2 && m_prev >= m && m_prev > floor)
      {
         peak_list.push_back (f - 2);
      }
      m_prev2 = m_prev;
      m_prev  = m;
   }
   return peak_list;
}

} // namespace



TEST (ColorMeDesc, info_parameters_and_defaults)
{
   const ColorMeDesc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "colorme");
   EXPECT_EQ (info.names, "Color Me\nColorMe\nColMe");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "eq:filter", "vocal" }));
   EXPECT_EQ (desc.get_nbr_param (_categ), 14);

   const auto &   reso = desc.get_param_info (_categ, ColorMeDesc::Param_RESO);
   EXPECT_NEAR (reso.conv_nrm_to_nat (0.5), 10, 1e-12);
   EXPECT_EQ (reso.conv_nat_to_str (10, 0), "+20.0");
   const auto &   morph = desc.get_param_info (_categ, ColorMeDesc::Param_MORPH);
   EXPECT_EQ (morph.conv_nat_to_str (0.25, 0), " 25.0");
   const auto &   transp = desc.get_param_info (_categ, ColorMeDesc::Param_TRANSP);
   EXPECT_EQ (transp.get_unit (0), "semitones");

   const auto &   type_2 = desc.get_param_info (_categ, ColorMeDesc::get_vow_param (1, ColorMeDesc::VowParam_TYPE));
   EXPECT_EQ (type_2.get_name (0), "Vowel 2 type\nV 2 type\nV2T");
   EXPECT_EQ (type_2.conv_nat_to_str (1, 0), "\xC3\xA9");
   EXPECT_EQ (type_2.conv_nat_to_str (6, 0), "\xC5\x93");
   const auto &   set_4 = desc.get_param_info (_categ, ColorMeDesc::get_vow_param (3, ColorMeDesc::VowParam_SET));
   EXPECT_EQ (set_4.get_name (0), "Vowel 4 set\nV 4 set\nV4S");
   EXPECT_EQ (set_4.conv_nat_to_str (2, 0), "G&A");

   mfx::PluginPoolHostMini host;
   ColorMe        fx (host);
   const double   def_arr [14] = { 0, 10, 10, 0, 3, 2, 0, 0, 1, 0, 2, 0, 3, 0 };
   for (int index = 0; index < 14; ++index)
   {
      const double   nrm = fx.get_param_val (_categ, index, 0);
      EXPECT_NEAR (desc.get_param_info (_categ, index).conv_nrm_to_nat (nrm), def_arr [index], 1e-9) << index;
   }
}



// Vowel "i" of the first set: peaks at its formants, a third section that
// passes the signal through with two formants, and the output gain on a
// steady input.
TEST (ColorMe, default_vowel_peaks_at_its_formants)
{
   const double   fs = 44100;
   const auto     imp = velq_test::make_impulse (4096);
   const std::vector <double> formant_arr = { 306, 2456, 3389 };
   for (int nbr_formants : { 3, 2 })
   {
      SCOPED_TRACE (nbr_formants);
      Rig            rig (fs);
      rig._h.set_param_nat (ColorMeDesc::Param_NBR_FORMANTS, nbr_formants);
      const auto     ir        = rig._h.run_mono (imp);
      // Twice the output gain, the level away from the formants
      const auto     peak_list = find_peaks (ir, fs, 2 * 910.0 / 2881);
      ASSERT_EQ (peak_list.size (), size_t (nbr_formants));
      for (int n = 0; n < nbr_formants; ++n)
      {
         // Close formants pull each other's peaks a little.
         EXPECT_NEAR (peak_list [n], formant_arr [n], formant_arr [n] * 0.01) << n;
      }
      if (nbr_formants == 2)
      {
         // +20 dB at each formant, then the output gain
         EXPECT_NEAR (
            velq_test::to_db (magnitude (ir, 306, fs)),
            20 + velq_test::to_db (910.0 / 2881), 0.2
         );
      }
   }

   Rig            rig (fs);
   const std::vector <float>  one (44100, 1.f);
   const auto     out = rig._h.run_mono (one);
   EXPECT_NEAR (out.back (), 910.0 / 2881, 1e-6);
}



// No resonance: every section passes its input and the output gain is 1,
// whatever the vowels, the morph, the selectivity or the transposition.
TEST (ColorMe, resonance_1_gives_the_input_exactly)
{
   const auto     in0 = velq_test::make_noise (4096, 1u, 1.0f);
   const auto     in1 = velq_test::make_sine (4096, 330, 48000, 0.8);
   struct Case
   {
      double morph;
      double q;
      double transp;
      int nbr_vowels;
   };
   for (const Case &c : { Case { 0, 10, 0, 2 }, Case { 0.37, 100, 12, 4 }, Case { 1, 1, -7.5, 3 } })
   {
      Rig            rig (48000);
      rig._h.set_param_nat (ColorMeDesc::Param_RESO, 1);
      rig._h.set_param_nat (ColorMeDesc::Param_MORPH, c.morph);
      rig._h.set_param_nat (ColorMeDesc::Param_Q, c.q);
      rig._h.set_param_nat (ColorMeDesc::Param_TRANSP, c.transp);
      rig._h.set_param_nat (ColorMeDesc::Param_NBR_VOWELS, c.nbr_vowels);
      const auto     out = rig._h.run ({ in0, in1 }, 2);
      EXPECT_EQ (out [0], in0) << c.morph;
      EXPECT_EQ (out [1], in1) << c.morph;
   }
}



// An octave up doubles every formant exactly: at twice the sample rate
// the same samples come out as without transposition; an octave down at
// half the rate likewise.
TEST (ColorMe, octave_transposition_is_exact)
{
   const auto     in = velq_test::make_noise (8192, 2u, 0.5f);
   auto           run = [&in] (double fs, double transp)
   {
      Rig            rig (fs);
      rig._h.set_param_nat (ColorMeDesc::Param_TRANSP, transp);
      rig._h.set_param_nat (ColorMeDesc::Param_MORPH, 0.3);
      rig._h.set_param_nat (ColorMeDesc::Param_RESO, 30);
      return rig._h.run_mono (in);
   };
   const auto     ref = run (44100, 0);
   EXPECT_EQ (run (88200, 12), ref);
   EXPECT_EQ (run (22050, -12), ref);
   EXPECT_NE (run (44100, 12), ref);
}



// The lane pipeline of long blocks and the plain cascade of short ones
// give the same samples.
TEST (ColorMe, any_block_length_gives_the_same_samples)
{
   const int      len = 2000;
   const auto     in0 = velq_test::make_noise (len, 3u, 0.7f);
   const auto     in1 = velq_test::make_noise (len, 4u, 0.7f);
   auto           run = [&] (const std::vector <int> &blk_list)
   {
      Rig            rig (44100);
      rig._h.set_param_nat (ColorMeDesc::Param_NBR_VOWELS, 4);
      rig._h.set_param_nat (ColorMeDesc::Param_MORPH, 0.6);
      rig._h.set_param_nat (ColorMeDesc::Param_Q, 30);
      velq_test::ModuleHarness::Signals out (2);
      size_t         k = 0;
      for (int pos = 0; pos < len; )
      {
         const int      n = std::min (blk_list [k % blk_list.size ()], len - pos);
         const float *  src_arr [2] = { in0.data () + pos, in1.data () + pos };
         rig._h.process_block (src_arr, 2, 2, n);
         for (int c = 0; c < 2; ++c)
         {
            out [c].insert (out [c].end (), rig._h.get_out (c), rig._h.get_out (c) + n);
         }
         pos += n;
         ++k;
      }
      return out;
   };
   const auto     ref = run ({ 64 });
   EXPECT_EQ (run ({ 1 }), ref);
   EXPECT_EQ (run ({ 2 }), ref);
   EXPECT_EQ (run ({ 3 }), ref);
   EXPECT_EQ (run ({ 4, 1, 63, 2, 5, 3, 17 }), ref);
}



// At the end of the morph range one slot alone sets the vowel: slot 1 of
// two, slot 3 of four.
TEST (ColorMe, full_morph_uses_the_last_slot_alone)
{
   const auto     in = velq_test::make_noise (4096, 5u, 0.5f);
   auto           run = [&in] (int nbr_vowels, double morph, int vowel_0, int set_0)
   {
      Rig            rig (44100);
      rig._h.set_param_nat (ColorMeDesc::Param_NBR_VOWELS, nbr_vowels);
      rig._h.set_param_nat (ColorMeDesc::Param_MORPH, morph);
      rig._h.set_param_nat (ColorMeDesc::get_vow_param (0, ColorMeDesc::VowParam_TYPE), vowel_0);
      rig._h.set_param_nat (ColorMeDesc::get_vow_param (0, ColorMeDesc::VowParam_SET), set_0);
      rig._h.set_param_nat (ColorMeDesc::get_vow_param (1, ColorMeDesc::VowParam_TYPE), 8);
      rig._h.set_param_nat (ColorMeDesc::get_vow_param (1, ColorMeDesc::VowParam_SET), 1);
      rig._h.set_param_nat (ColorMeDesc::get_vow_param (3, ColorMeDesc::VowParam_TYPE), 5);
      rig._h.set_param_nat (ColorMeDesc::get_vow_param (3, ColorMeDesc::VowParam_SET), 2);
      return rig._h.run_mono (in);
   };
   EXPECT_EQ (run (2, 1, 0, 0), run (2, 0, 8, 1));
   EXPECT_EQ (run (4, 1, 0, 0), run (2, 0, 5, 2));
   EXPECT_NE (run (2, 1, 0, 0), run (2, 0, 0, 0));
}



// Normalised values outside 0 to 1, or not numbers, on the counts, the
// vowel and set choices and the morph: kept to their ranges, a non-number
// giving the lowest value.
TEST (ColorMe, out_of_range_choices_are_kept_in_their_tables)
{
   const auto     in = velq_test::make_noise (4096, 6u, 0.5f);
   const float    nan = std::numeric_limits <float>::quiet_NaN ();
   auto           run = [&in] (const std::vector <std::pair <int, float> > &nrm_list)
   {
      Rig            rig (44100);
      for (const auto &p : nrm_list)
      {
         rig._h.set_param_nrm (p.first, p.second);
      }
      auto           out = rig._h.run_mono (in);
      EXPECT_EQ (rig._h.get_alloc_count (), 0u);
      return out;
   };
   const int      type_0 = ColorMeDesc::get_vow_param (0, ColorMeDesc::VowParam_TYPE);
   const int      set_0  = ColorMeDesc::get_vow_param (0, ColorMeDesc::VowParam_SET);
   const int      type_3 = ColorMeDesc::get_vow_param (3, ColorMeDesc::VowParam_TYPE);
   const int      set_3  = ColorMeDesc::get_vow_param (3, ColorMeDesc::VowParam_SET);

   // Above the range: the last vowel and set, four vowels, three formants,
   // full morph
   const auto     high = run ({
      { type_3, 1.5f }, { set_3, 1.5f }, { ColorMeDesc::Param_NBR_VOWELS, 1.5f },
      { ColorMeDesc::Param_NBR_FORMANTS, 1.5f }, { ColorMeDesc::Param_MORPH, 1.5f }
   });
   EXPECT_EQ (high, run ({
      { type_3, 1.f }, { set_3, 1.f }, { ColorMeDesc::Param_NBR_VOWELS, 1.f },
      { ColorMeDesc::Param_NBR_FORMANTS, 1.f }, { ColorMeDesc::Param_MORPH, 1.f }
   }));

   // Below the range and non-numbers: the first entries, two of each, no
   // morph
   for (float v : { -0.5f, nan })
   {
      SCOPED_TRACE (v);
      const auto     low = run ({
         { type_0, v }, { set_0, v }, { ColorMeDesc::Param_NBR_VOWELS, v },
         { ColorMeDesc::Param_NBR_FORMANTS, v }, { ColorMeDesc::Param_MORPH, v }
      });
      EXPECT_EQ (low, run ({
         { type_0, 0.f }, { set_0, 0.f }, { ColorMeDesc::Param_NBR_VOWELS, 0.f },
         { ColorMeDesc::Param_NBR_FORMANTS, 0.f }, { ColorMeDesc::Param_MORPH, 0.f }
      }));
   }
}
