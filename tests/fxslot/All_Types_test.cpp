#include "Classic_Slot.h"
#include "support/TestSignals.h"

#include "fxslot/FX_Engine_Registry.h"
#include "fxslot/FX_Param_Table.h"
#include "fxslot/FX_Type_Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// Every type of the catalogue that has an engine, each running its real
// engine (and module) as a user's slot would.

namespace
{

using velq_test::Classic_Slot;
using velq_test::engine_types;

constexpr int N = Classic_Slot::N;

// Every parameter at its default, then "On" and "Dry/Wet" at 1
void set_defaults (Classic_Slot &s, int type)
{
   const int nbr_param = FX_get_Param_Count (type);
   for (int p = 0; p < nbr_param; ++p)
   {
      s.set (p, FX_get_Param_Row (type, p)->def);
   }
   const FX_Type_Info &info = *FX_get_Type_Info (type);
   s.set (info.on_index, 1.0f);
   s.set (info.dry_wet_index, 1.0f);
}

struct Run_Result
{
   bool finite = true;
   double peak = 0;
   bool altered = false;   // some output sample differs from its input
};

// Noise of amplitude 0.5 in slices of N, a channel each
Run_Result run_noise (Classic_Slot &s, int len, uint32_t seed)
{
   std::vector <float> left = velq_test::make_noise (len, seed, 0.5f);
   std::vector <float> right = velq_test::make_noise (len, seed + 1, 0.5f);
   const std::vector <float> in_left = left;
   const std::vector <float> in_right = right;
   s.run (left, right);
   Run_Result r;
   for (size_t i = 0; i < left.size (); ++i)
   {
      for (const float x : { left [i], right [i] })
      {
         r.finite = r.finite && std::isfinite (x);
         r.peak = std::max (r.peak, double (std::fabs (x)));
      }
      r.altered = r.altered || left [i] != in_left [i] || right [i] != in_right [i];
   }
   return r;
}

} // namespace

TEST (FX_All_Types, the_catalogue_holds_41_types_with_engines)
{
   const std::vector <int> t = engine_types ();
   EXPECT_EQ (t.size (), 41u);
   for (const int type : t)
   {
      EXPECT_NE (FX_get_Engine_Factory (type), nullptr) << type;
   }
}

// On, Dry/Wet 1, the defaults, 1 s of noise: finite and bounded. The
// ZuviVove's eight taps add up to +28 dB at 96 kHz.
TEST (FX_All_Types, defaults_stay_finite_and_bounded_at_44_1_and_96_khz)
{
   for (const double fs : { 44100.0, 96000.0 })
   {
      for (const int type : engine_types ())
      {
         SCOPED_TRACE (fs);
         SCOPED_TRACE (type);
         Classic_Slot s (type, fs);
         set_defaults (s, type);
         const Run_Result r = run_noise (s, int (fs) / N * N, 3u);
         EXPECT_TRUE (r.finite);
         EXPECT_LT (r.peak, 16.0);
      }
   }
}

// The defaults, then every parameter but "On" and "Dry/Wet" at one value
// after the other: some setting changes the signal, except for the type
// that only sends MIDI.
TEST (FX_All_Types, each_type_alters_the_signal_at_some_setting)
{
   constexpr int live_control = 9;
   for (const int type : engine_types ())
   {
      SCOPED_TRACE (type);
      const FX_Type_Info &info = *FX_get_Type_Info (type);
      bool altered = false;
      for (const float v : { -1.0f, 0.0f, 0.3f, 0.7f, 1.0f })
      {
         Classic_Slot s (type);
         set_defaults (s, type);
         if (v >= 0)
         {
            for (int p = 0; p < info.param_count; ++p)
            {
               if (p != info.on_index && p != info.dry_wet_index)
               {
                  s.set (p, v);
               }
            }
         }
         altered = altered || run_noise (s, 64 * N, 5u).altered;
      }
      EXPECT_EQ (altered, type != live_control);
   }
}

// A value that is no number or far out of range, in "Dry/Wet" or any
// other parameter, gives finite output.
TEST (FX_All_Types, values_that_are_not_numbers_or_out_of_range_give_finite_output)
{
   const float inf = std::numeric_limits <float>::infinity ();
   const float bad [4] = { std::numeric_limits <float>::quiet_NaN (), inf, -inf, 1e30f };
   for (const int type : engine_types ())
   {
      SCOPED_TRACE (type);
      const int nbr_param = FX_get_Param_Count (type);
      for (int p = 0; p < nbr_param; ++p)
      {
         SCOPED_TRACE (p);
         for (const float v : bad)
         {
            SCOPED_TRACE (v);
            Classic_Slot s (type);
            set_defaults (s, type);
            s.set (p, v);
            EXPECT_TRUE (run_noise (s, 32 * N, 7u).finite);
         }
      }
   }
}
