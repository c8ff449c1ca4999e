#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/distpwm/DistoPwm.h"
#include "effects/distpwm/DistoPwmDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using mfx::pi::distpwm::DistoPwm;
using mfx::pi::distpwm::DistoPwmDesc;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;
constexpr double _pi = 3.14159265358979323846;

typedef velq_test::ModuleRig <DistoPwm, DistoPwmDesc> Rig;

// Undoes the 30 Hz DC blocker: y = b0 (x - x1) - a1 y1 gives back the
// pulse train x, which starts from 0 after a reset.
std::vector <double> undo_dc_block (const std::vector <float> &y, double fs)
{
   const double   k  = 1 / std::tan (30 * _pi / fs);
   const double   b0 = double (float (k / (k + 1)));
   const double   a1 = double (float ((1 - k) / (1 + k)));
   std::vector <double> x (y.size ());
   double         x1 = 0;
   double         y1 = 0;
   for (size_t n = 0; n < y.size (); ++n)
   {
      x [n] = x1 + (double (y [n]) + a1 * y1) / b0;
      x1 = x [n];
      y1 = double (y [n]);
   }
   return x;
}

struct Pulse
{
   int            start;   // First sample above the low level
   double         width;   // Area in samples at full height
};

// Pulses between the levels -0.125 and +0.125
std::vector <Pulse> find_pulses (const std::vector <double> &x)
{
   std::vector <Pulse>  list;
   bool           in_flag = false;
   for (size_t n = 0; n < x.size (); ++n)
   {
      const double   h = (x [n] + 0.125) / 0.25;
      if (h > 1e-4)
      {
         if (! in_flag)
         {
            list.push_back ({ int (n), 0 });
            in_flag = true;
         }
         list.back ().width += h;
      }
      else
      {
         in_flag = false;
      }
   }
   return list;
}

} // namespace



TEST (DistoPwmDesc, info_parameter_and_default)
{
   const DistoPwmDesc   desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "distpwm");
   EXPECT_EQ (info.names, "Pulse Width Modulation distortion\nPWM distortion\nPWM disto");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "distortion", "synth" }));

   mfx::PluginPoolHostMini host;
   DistoPwm       fx (host);
   velq_test::expect_params (desc, fx, {
      { "Pulse Width\nPulse W\nPW", "ms", 0, 0.000025, 0.0025, 0.00025, "  0.25" }
   });
   const auto &   pw = desc.get_param_info (_categ, DistoPwmDesc::Param_PULSE_WIDTH);
   EXPECT_EQ (pw.get_flags (), 1);
   EXPECT_NEAR (fx.get_param_val (_categ, 0, 0), 0.5, 1e-6);
   // Linear below the middle, exponential above
   EXPECT_NEAR (pw.conv_nrm_to_nat (0.25), 0.0001375, 1e-12);
   EXPECT_NEAR (pw.conv_nrm_to_nat (0.75), std::sqrt (0.00025 * 0.0025), 1e-12);
   EXPECT_EQ (pw.conv_nat_to_str (0.0025, 0), "  2.50");
}



// One pulse per period, starting where the low-passed sine rises through
// the threshold; its width does not depend on the level.
TEST (DistoPwm, sine_gives_one_pulse_of_fixed_width_per_period)
{
   struct Case
   {
      double         fs;
      double         freq;
      double         amp;
      double         width_s;   // 0: the default
      double         width;     // Samples
   };
   for (const Case &t : {
      Case { 44100, 441, 0.5     , 0       , 11.025 },
      Case { 44100, 441, 0.031623, 0       , 11.025 },
      Case { 44100, 441, 0.5     , 0.000025, 1.1025 },
      Case { 48000, 200, 0.1     , 0.0001  , 4.8    },
      Case { 48000, 200, 0.1     , 0.001   , 48     }
   })
   {
      SCOPED_TRACE (testing::Message () << t.fs << " Hz, " << t.amp << ", " << t.width_s << " s");
      Rig            rig (t.fs);
      if (t.width_s > 0)
      {
         rig._h.set_param_nat (DistoPwmDesc::Param_PULSE_WIDTH, t.width_s);
      }
      const int      len = int (t.fs);
      const auto     in  = velq_test::make_sine (len, t.freq, t.fs, t.amp);
      const auto     out = rig._h.run_mono (in);
      const auto     x   = undo_dc_block (out, t.fs);

      // Levels
      int            nbr_lo = 0;
      int            nbr_hi = 0;
      for (double v : x)
      {
         nbr_lo += (std::fabs (v + 0.125) < 1e-4);
         nbr_hi += (std::fabs (v - 0.125) < 1e-4);
      }
      const double   per = t.fs / t.freq;
      EXPECT_GT (nbr_lo + nbr_hi, len - 2 * len / per - 2);

      // The reset's own pulse comes first; then one pulse per period,
      // a few samples after each rising zero crossing of the sine.
      std::vector <Pulse>  pulses;
      for (const Pulse &p : find_pulses (x))
      {
         if (p.start > per / 2)
         {
            pulses.push_back (p);
         }
      }
      ASSERT_EQ (int (pulses.size ()), int (len / per) - 1);
      EXPECT_GE (pulses [0].start, per);
      EXPECT_LE (pulses [0].start, per + 10);
      for (size_t p = 0; p < pulses.size (); ++p)
      {
         EXPECT_NEAR (pulses [p].width, t.width, 5e-3) << p;
         if (p > 0)
         {
            EXPECT_NEAR (pulses [p].start - pulses [p - 1].start, per, 1) << p;
         }
      }
   }
}



// After its start pulse, a signal that never falls below -0.0001 never
// re-arms the trigger; silence gives just the start pulse.
TEST (DistoPwm, trigger_rearms_only_below_the_negative_threshold)
{
   const double   fs  = 44100;
   const int      len = 22050;
   struct Case
   {
      const char *   name;
      std::vector <float>  in;
   };
   const auto     sine = velq_test::make_sine (len, 441, fs, 0.3);
   std::vector <float>  lifted (sine);
   for (auto &v : lifted)
   {
      v += 0.5f;
   }
   for (const Case &c : {
      Case { "silence", std::vector <float> (len, 0.f) },
      Case { "positive", lifted }
   })
   {
      SCOPED_TRACE (c.name);
      Rig            rig (fs);
      const auto     out = rig._h.run_mono (c.in);
      const auto     pulses = find_pulses (undo_dc_block (out, fs));
      ASSERT_EQ (pulses.size (), 1u);
      EXPECT_EQ (pulses [0].start, 0);
      EXPECT_NEAR (pulses [0].width, 11.025, 1.001);

      // Then the DC blocker lets the low level fade.
      float          tail = 0;
      for (size_t n = size_t (0.2 * fs); n < out.size (); ++n)
      {
         tail = std::max (tail, std::fabs (out [n]));
      }
      EXPECT_LT (tail, 1e-6f);
   }
}



// A largest block that is not a multiple of 4 is processed whole, exactly
// as in blocks of other lengths.
TEST (DistoPwm, largest_block_needs_no_multiple_of_four)
{
   const auto     in = velq_test::make_sine (62 * 40, 441, 44100, 0.5, 1.5707963);
   Rig            ref (44100);
   const auto     out_ref = ref._h.run_mono (in);
   for (int max_blk : { 1, 3, 62 })
   {
      // Sized by this reset only
      mfx::PluginPoolHostMini host;
      DistoPwm       fx (host);
      DistoPwmDesc   desc;
      velq_test::ModuleHarness h (fx, desc);
      h.reset (44100, max_blk);
      EXPECT_EQ (h.run_mono (in, max_blk), out_ref) << max_blk;
   }
}
