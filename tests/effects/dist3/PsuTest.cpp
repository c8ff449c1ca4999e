#include "effects/dist3/Psu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using mfx::pi::dist3::Psu;

namespace
{

constexpr float   _fs4 = 4 * 44100;

// A supply at 55 Hz with rails of amp, charged by one second of silence
class Charged
{
public:
   explicit Charged (float amp)
   {
      _psu.set_sample_freq (_fs4);
      _psu.set_amp (amp);
      _psu.set_mains_freq (55);
      _psu.clear_buffers ();
      std::vector <float> zero (size_t (_fs4), 0.f);
      _psu.process_block (zero.data (), int (zero.size ()));
      _silent_flag = std::all_of (zero.begin (), zero.end (), [] (float x) { return x == 0; });
   }

   float process (float x)
   {
      _psu.process_block (&x, 1);
      return x;
   }

   Psu            _psu;
   bool           _silent_flag = false;
};

} // namespace



// 55 x 2^32 / 176400, rounded
TEST (Psu, phase_step_is_the_rounded_mains_fraction_of_a_turn)
{
   Psu            psu;
   psu.set_sample_freq (_fs4);
   psu.set_mains_freq (55);
   EXPECT_EQ (psu.get_phase_step (), 1339134);
   psu.set_mains_freq (110);
   EXPECT_EQ (psu.get_phase_step (), 2678268);
}



// Charged by silence, the rails sit at the mains peak: below 0.75 of it a
// sample passes, from 1.25 on it is held at the rail, between the two the
// knee bends it (0.9375 of the rail for a sample at the rail).
TEST (Psu, rails_charge_to_the_mains_peak_and_limit_softly)
{
   const float    amp = 0.5f;
   const struct { float x; float y; float tol; } case_arr [] =
   {
      {  0.3f ,  0.3f        , 0      },
      { -0.37f, -0.37f       , 0      },
      {  1.0f ,  amp         , 1e-3f  },
      { -5.0f , -amp         , 1e-3f  },
      {  amp  ,  0.9375f * amp, 1e-3f },
      { -amp  , -0.9375f * amp, 1e-3f }
   };
   for (const auto &c : case_arr)
   {
      SCOPED_TRACE (c.x);
      Charged        sup (amp);
      EXPECT_TRUE (sup._silent_flag);
      EXPECT_NEAR (sup.process (c.x), c.y, c.tol);
   }
}



// A sustained positive signal drains the positive rail, which sags between
// the mains peaks and recharges at each of them; the negative rail keeps
// its charge.
TEST (Psu, a_sustained_signal_drains_its_own_rail)
{
   const float    amp = 0.5f;
   Charged        sup (amp);
   // One mains period, 3207 samples
   float          lo = amp;
   float          hi = 0;
   for (int i = 0; i < 3207 * 4; ++i)
   {
      const float    y = sup.process (10 * amp);
      if (i >= 3207 * 3)
      {
         lo = std::min (lo, y);
         hi = std::max (hi, y);
      }
   }
   EXPECT_LT (lo, 0.8f * amp);
   EXPECT_GT (lo, 0.4f * amp);
   EXPECT_NEAR (hi, amp, 0.02f * amp);
   EXPECT_NEAR (sup.process (-10 * amp), -amp, 1e-3f);
}
