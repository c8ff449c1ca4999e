#include "../ModuleHarness.h"
#include "../ParamTable.h"

#include "effects/distpwm2/DistoPwm2.h"
#include "effects/distpwm2/DistoPwm2Desc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace d2 = mfx::pi::distpwm2;

namespace
{

constexpr auto _categ = mfx::piapi::ParamCateg_GLOBAL;
constexpr float _amp = 0.125f;

typedef velq_test::ModuleRig <d2::DistoPwm2, d2::DistoPwm2Desc> Rig;
// Parameter index and natural value
typedef std::vector <std::pair <int, double> > Settings;

std::vector <float> run (double fs, const Settings &settings, const std::vector <float> &in)
{
   Rig            rig (fs);
   for (const auto &s : settings)
   {
      rig._h.set_param_nat (s.first, s.second);
   }
   return rig._h.run_mono (in);
}

struct Pulse
{
   int            start;   // First sample above the low level
   double         width;   // Area in samples at full height
};

// Pulses of a "Rect" oscillator between -A and +A, from sample beg on
std::vector <Pulse> find_pulses (const std::vector <float> &y, int beg)
{
   std::vector <Pulse>  list;
   bool           in_flag = false;
   for (int n = beg; n < int (y.size ()); ++n)
   {
      const double   h = (double (y [size_t (n)]) + _amp) / (2 * _amp);
      if (h > 1e-6)
      {
         if (! in_flag)
         {
            list.push_back ({ n, 0 });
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

// One oscillator alone at full level
Settings solo (int osc)
{
   Settings       s;
   for (int i = 0; i < d2::_nbr_osc; ++i)
   {
      s.push_back ({ d2::get_osc_param (i, d2::OscParam_LVL), (i == osc) ? 1 : 0 });
   }
   return s;
}

} // namespace



TEST (DistoPwm2Desc, info_parameters_and_defaults)
{
   const d2::DistoPwm2Desc desc;
   const auto     info = desc.get_info ();
   EXPECT_EQ (info.unique_id, "distpwm2");
   EXPECT_EQ (info.names, "Pulse Width Modulation distortion 2\nPWM distortion 2\nPWM disto 2\nPWM dis2");
   EXPECT_EQ (info.tag_list, (std::vector <std::string> { "distortion", "synth", "subharmonic" }));

   mfx::PluginPoolHostMini host;
   d2::DistoPwm2  fx (host);
   const char *   minus_inf = "-\xE2\x88\x9E";
   velq_test::expect_params (desc, fx, {
      { "Pre-filter\nFilter\nFlt", "", 0, 0, 2, 1, "Mild" },
      { "Detection method\nDetection\nDetect\nDet", "", 0, 0, 1, 0, "0-X" },
      { "Detection threshold\nThreshold\nThresh\nThr", "dB", 0, 1e-6, 1e-4, 1e-4, " -80" },
      { "Density\nDens", "%", 0, 0, 1, 1, "100.0" },
      { "Sustain level\nSustain lvl\nSustain\nSust\nSus", "dB", 0, 0, 1, 0, minus_inf },
      { "Gate level\nGate lvl\nGate\nGat", "dB", 0, 1e-4, 0.1, 1e-4, " -80.0" },
      { "Standard pulse type\nStd pulse T\nStd pulse\nStPT", "", 0, 0, 4, 0, "Rect" },
      { "Standard level\nStd level\nStd lvl\nStL", "dB", 0, 0, 1, 1, " +0.0" },
      { "Standard pulse frequency\nStd pulse freq\nStd P freq\nStd PF\nStPF", "Hz", 0, 20, 20480, 2000, " 2000.0" },
      { "Double pulse type\nDbl pulse T\nDbl pulse\nDbPT", "", 0, 0, 4, 0, "Rect" },
      { "Double level\nDbl level\nDbl lvl\nDbL", "dB", 0, 0, 1, 0, minus_inf },
      { "Double pulse frequency\nDbl pulse freq\nDbl P freq\nDbl PF\nDbPF", "Hz", 0, 20, 20480, 2000, " 2000.0" },
      { "Sub 1 pulse type\nSub1 pulse T\nSub1 pulse\nS1PT", "", 0, 0, 4, 0, "Rect" },
      { "Sub 1 level\nSub1 level\nSub1 lvl\nS1L", "dB", 0, 0, 1, 0, minus_inf },
      { "Sub 1 pulse frequency\nSub1 pulse freq\nSub1 P freq\nSub1 PF\nS1PF", "Hz", 0, 20, 20480, 2000, " 2000.0" },
      { "Sub 2 pulse type\nSub2 pulse T\nSub2 pulse\nS2PT", "", 0, 0, 4, 0, "Rect" },
      { "Sub 2 level\nSub2 level\nSub2 lvl\nS2L", "dB", 0, 0, 1, 0, minus_inf },
      { "Sub 2 pulse frequency\nSub2 pulse freq\nSub2 P freq\nSub2 PF\nS2PF", "Hz", 0, 20, 20480, 2000, " 2000.0" }
   });

   struct MapCase
   {
      int            index;
      double         nrm;
      double         nat;
   };
   for (const MapCase &c : {
      MapCase { d2::Param_THRESH , 0.5    , 1e-5 },
      MapCase { d2::Param_SUSTAIN, 1.0 / 7, 1.0 / 64 },
      MapCase { d2::Param_SUSTAIN, 3.0 / 7, 1.0 / 16 },
      MapCase { d2::Param_GATE   , 0.5    , 0.0001 * std::pow (1000, 0.5) },
      MapCase { d2::get_osc_param (2, d2::OscParam_LVL) , 0.5, 0.25 },
      MapCase { d2::get_osc_param (3, d2::OscParam_FREQ), 0.5, 640 }
   })
   {
      const auto &   p = desc.get_param_info (_categ, c.index);
      EXPECT_NEAR (p.conv_nrm_to_nat (c.nrm), c.nat, c.nat * 1e-9) << c.index;
   }
}



// "Rect" gives pulses of P = rate / (2 * frequency) samples between -A and
// +A, one per period of the input.
TEST (DistoPwm2, standard_pulse_lasts_half_a_period_of_its_frequency)
{
   struct Case
   {
      double         fs;
      double         in_freq;
      double         amp;
      double         osc_freq;
      double         p;         // Samples
   };
   for (const Case &t : {
      Case { 44100, 441, 1    , 2000 , 11.025   },
      Case { 44100, 441, 0.01 , 2000 , 11.025   },
      Case { 44100, 441, 1    , 20480, 1.0766602 },
      Case { 44100, 441, 1    , 500  , 44.1     },
      Case { 44100, 10 , 1    , 20   , 1102.5   },
      Case { 96000, 480, 0.5  , 3000 , 16       }
   })
   {
      SCOPED_TRACE (testing::Message () << t.fs << " Hz, " << t.in_freq << " Hz in, " << t.osc_freq << " Hz");
      const int      len = int (t.fs) * 2;
      const auto     in  = velq_test::make_sine (len, t.in_freq, t.fs, t.amp);
      const auto     out = run (t.fs, {
         { d2::get_osc_param (0, d2::OscParam_FREQ), t.osc_freq }
      }, in);

      // The pre-filter's high-pass settles first.
      const double   per = t.fs / t.in_freq;
      const int      beg = std::max (int (per), int (t.fs) / 2);
      auto           pulses = find_pulses (out, beg);
      // Cut by the ends
      if (pulses.front ().start == beg)
      {
         pulses.erase (pulses.begin ());
      }
      if (pulses.back ().start + t.p + 1 >= len)
      {
         pulses.pop_back ();
      }
      ASSERT_GE (pulses.size (), size_t ((len - beg) / per) - 2);
      for (size_t p = 0; p < pulses.size (); ++p)
      {
         EXPECT_NEAR (pulses [p].width, t.p, 1e-3 * t.p) << p;
         if (p > 0)
         {
            EXPECT_NEAR (pulses [p].start - pulses [p - 1].start, per, 1) << p;
         }
      }
      // Only the edges lie between the levels.
      int            nbr_lvl = 0;
      for (int n = beg; n < len; ++n)
      {
         nbr_lvl += (std::fabs (out [size_t (n)]) == _amp);
      }
      EXPECT_GE (nbr_lvl, len - beg - 2 * int (pulses.size ()) - 4);
   }
}



// Each waveform restarts at the interpolated crossing: with u = (frac + m) / P
// at the m-th sample after the trigger, the samples follow the shapes.
TEST (DistoPwm2, waveforms_follow_their_shapes)
{
   const double   fs  = 44100;
   const double   p   = 4.41;    // 5000 Hz
   const double   a   = _amp;
   const auto     in  = velq_test::make_sine (8820, 441, fs, 0.5);
   const int      type_0 = d2::get_osc_param (0, d2::OscParam_TYPE);
   const int      freq_0 = d2::get_osc_param (0, d2::OscParam_FREQ);
   const auto     out_for = [&] (int type)
   {
      return run (fs, { { type_0, type }, { freq_0, 5000 } }, in);
   };

   // "Ramp" rises by A / P per sample from -A + A frac / P: it tells
   // where each trigger fell.
   const auto     ramp = out_for (d2::OscType_RAMP);
   std::vector <std::pair <int, double> > trig_list;   // Sample, frac
   for (int n = 1; n < int (ramp.size ()); ++n)
   {
      if (ramp [size_t (n - 1)] == -_amp && ramp [size_t (n)] != -_amp)
      {
         trig_list.push_back ({ n, (double (ramp [size_t (n)]) + a) * p / a });
      }
   }
   ASSERT_GE (trig_list.size (), 80u);

   // Quintic smoothstep
   typedef double (*Smooth) (double);
   const Smooth   s_fnc = [] (double t) { return t * t * t * (10 - 15 * t + 6 * t * t); };
   struct Case
   {
      int            type;
      double         (*shape) (double u, Smooth s);   // Times A
   };
   for (const Case &c : {
      Case { d2::OscType_RAMP, [] (double u, Smooth) {
         return (u < 2) ? u - 1 : -1.0;
      } },
      Case { d2::OscType_CYCLE, [] (double u, Smooth s) {
         return   (u < 0.5) ? s (2 * u)
                : (u < 1.5) ? 2 * s (1.5 - u) - 1
                : (u < 2  ) ? s (2 * u - 3) - 1
                : 0.0;
      } },
      Case { d2::OscType_SINE, [] (double u, Smooth s) {
         double         v = 0;
         if (u < 0.5)
         {
            v = s (2 * u);
         }
         else
         {
            const double   w = u - 0.5;
            const int      j = int (std::floor (w));
            const double   f = w - (j & ~1);
            v = ((j & 1) == 0) ? 2 * s (1 - f) - 1 : 2 * s (f - 1) - 1;
         }
         return v * std::max (0.0, 1 - 0.02 * u);
      } },
      Case { d2::OscType_SAW, [] (double u, Smooth) {
         const double   t = u * 0.5;   // Periods
         return (2 * (t - std::floor (t)) - 1) * std::max (0.0, 1 - 0.04 * t);
      } }
   })
   {
      SCOPED_TRACE (c.type);
      const auto     out = out_for (c.type);
      double         err_max = 0;
      for (size_t t = 0; t + 1 < trig_list.size (); ++t)
      {
         const int      beg = trig_list [t].first;
         const int      end = trig_list [t + 1].first;
         for (int n = beg; n < end; ++n)
         {
            const double   u = (trig_list [t].second + (n - beg)) / p;
            err_max = std::max (err_max, std::fabs (out [size_t (n)] - a * c.shape (u, s_fnc)));
         }
      }
      EXPECT_LT (err_max, 2e-5);
   }
}



// "Double" fires at each crossing, "Sub 1" every second falling crossing,
// "Sub 2" every fourth.
TEST (DistoPwm2, oscillators_fire_at_their_share_of_the_crossings)
{
   const double   fs  = 44100;
   const int      len = 44100;
   const int      beg = 8820;     // After the level ramps
   const auto     in  = velq_test::make_sine (len, 441, fs, 0.5);
   const auto     ref = find_pulses (run (fs, solo (0), in), beg);
   ASSERT_GT (ref.size (), 300u);

   struct Case
   {
      int            osc;
      double         spacing;   // Periods
      double         phase;     // Periods after the rising crossing
   };
   for (const Case &c : {
      Case { 1, 0.5, 0   },
      Case { 2, 2  , 0.5 },
      Case { 3, 4  , 0.5 }
   })
   {
      SCOPED_TRACE (c.osc);
      const auto     pulses = find_pulses (run (fs, solo (c.osc), in), beg);
      ASSERT_GE (pulses.size (), size_t ((len - beg) / 100 / c.spacing) - 1);
      for (size_t p = 1; p < pulses.size (); ++p)
      {
         EXPECT_NEAR (pulses [p].start - pulses [p - 1].start, c.spacing * 100, 1) << p;
      }
      const int      ofs = (pulses [0].start - ref [0].start + 1000) % 100;
      EXPECT_NEAR (ofs, c.phase * 100, 2);
   }
}



// A level change moves in a straight line over 0.1 s; a second change in
// the same direction but a smaller jump keeps the faster pace.
TEST (DistoPwm2, level_changes_ramp_over_a_tenth_of_a_second)
{
   const double   fs  = 44100;
   const int      lvl = d2::get_osc_param (0, d2::OscParam_LVL);
   const auto     in  = velq_test::make_sine (4410 * 3, 441, fs, 0.5);

   struct Case
   {
      const char *   name;
      double         second;   // Level set 2240 samples later, < 0: none
      double         end;      // Final level
      int            reach;    // Samples until it is reached
   };
   for (const Case &c : {
      Case { "1 -> 0"        , -1  , 0   , 4410 },
      Case { "1 -> 0 -> 0.25", 0.25, 0.25, 3308 }
   })
   {
      SCOPED_TRACE (c.name);
      Rig            rig (fs);
      rig._h.run_mono (std::vector <float> (in.begin (), in.begin () + 4416));
      rig._h.set_param_nat (lvl, 0);
      std::vector <float> a (in.begin (), in.begin () + 2240);
      auto           out = rig._h.run_mono (a);
      if (c.second >= 0)
      {
         rig._h.set_param_nat (lvl, c.second);
      }
      const auto     b = rig._h.run_mono (std::vector <float> (in.begin () + 2240, in.end ()));
      out.insert (out.end (), b.begin (), b.end ());

      // The level shows in the low part of the waveform, away from the
      // edges.
      const auto     is_low = [&out] (int n)
      {
         return    out [size_t (n)] <= 0 && out [size_t (n - 1)] <= 0
                && std::fabs (out [size_t (n)] - out [size_t (n - 1)]) < 1e-4f;
      };
      int            reach = -1;
      for (int n = 1; n < int (out.size ()) && reach < 0; ++n)
      {
         if (is_low (n) && std::fabs (-out [size_t (n)] / _amp - float (c.end)) < 1e-5f)
         {
            reach = n;
         }
      }
      EXPECT_NEAR (reach, c.reach, 64);

      // Halfway down after 0.05 s
      for (int n = 2190; n < 2240; ++n)
      {
         if (is_low (n))
         {
            EXPECT_NEAR (-out [size_t (n)] / _amp, 1 - n / 4410.0, 0.015) << n;
         }
      }
   }
}



// The gate: an input at half the gate level is turned down by 2^8.
// Without crossings "Rect" stays at its low level.
TEST (DistoPwm2, gate_closes_with_the_eighth_power)
{
   const auto     out = run (44100, {}, std::vector <float> (44100, 0.00005f));
   for (size_t n = 22050; n < out.size (); ++n)
   {
      ASSERT_NEAR (out [n], -_amp / 256, _amp / 256 * 0.05) << n;
   }
}



// Density 0 turns a louder output down to the input's level, as the
// follower (1 ms attack, 50 ms release on the mean square) measures it; a
// sustain level above the input keeps the output up.
TEST (DistoPwm2, density_follows_the_input_level)
{
   const double   fs = 44100;
   struct Case
   {
      double         amp;
      double         sustain;
      bool           follow_flag;   // Else the output keeps its level
   };
   for (const Case &c : {
      Case { 0.01, 0  , true  },
      Case { 0.03, 0  , true  },
      Case { 1   , 0  , false },
      Case { 0.01, 0.5, false }
   })
   {
      SCOPED_TRACE (testing::Message () << c.amp << ", sustain " << c.sustain);
      const auto     in  = velq_test::make_sine (int (fs), 441, fs, c.amp);
      const auto     out = run (fs, {
         { d2::Param_DENSITY, 0 }, { d2::Param_SUSTAIN, c.sustain }
      }, in);

      double         rms = _amp;
      if (c.follow_flag)
      {
         const double   c_atk = 1 / (0.001 * fs + 0.501);
         const double   c_rls = 1 / (0.05 * fs + 0.501);
         double         state = 0;
         double         sum   = 0;
         for (size_t n = 0; n < in.size (); ++n)
         {
            const double   p = double (in [n]) * double (in [n]);
            state += (p - state) * ((p >= state) ? c_atk : c_rls);
            if (n >= in.size () / 2)
            {
               sum += state;
            }
         }
         rms = std::sqrt (sum / double (in.size () / 2));
      }
      const std::vector <float> tail (out.begin () + out.size () / 2, out.end ());
      EXPECT_NEAR (velq_test::to_db (velq_test::rms (tail) / rms), 0, 0.25);
   }
}



// Both detection methods find zero crossings.
TEST (DistoPwm2, peak_detection_detects_zero_crossings_too)
{
   const auto     in = velq_test::make_noise (22050, 7u, 0.3f);
   EXPECT_EQ (
      run (44100, { { d2::Param_DETECT, d2::Detect_PEAK } }, in),
      run (44100, { { d2::Param_DETECT, d2::Detect_ZERO_X } }, in)
   );
}



// List values out of range or NaN land on the list: the pre-filter on
// Weak .. Strong, the waveform on Rect .. Saw.
TEST (DistoPwm2, list_parameters_are_clamped)
{
   const float    nan = std::numeric_limits <float>::quiet_NaN ();
   const auto     in  = velq_test::make_sine (8820, 441, 44100, 0.3);
   const int      type_0 = d2::get_osc_param (0, d2::OscParam_TYPE);
   struct Case
   {
      int            index;
      float          nrm;
      float          nrm_same;
   };
   for (const Case &c : {
      Case { d2::Param_PREFILTER, -0.5f, 0.f },
      Case { d2::Param_PREFILTER, 1.5f , 1.f },
      Case { d2::Param_PREFILTER, nan  , 0.f },
      Case { type_0             , -0.5f, 0.f },
      Case { type_0             , 1.5f , 1.f },
      Case { type_0             , nan  , 0.f }
   })
   {
      SCOPED_TRACE (testing::Message () << c.index << ": " << c.nrm);
      Rig            bad (44100);
      bad._h.set_param_nrm (c.index, c.nrm);
      Rig            good (44100);
      good._h.set_param_nrm (c.index, c.nrm_same);
      EXPECT_EQ (bad._h.run_mono (in), good._h.run_mono (in));
   }
}



// A largest block that is not a multiple of 4 is processed whole, as in
// blocks of other lengths.
TEST (DistoPwm2, largest_block_needs_no_multiple_of_four)
{
   const auto     in = velq_test::make_sine (62 * 40, 441, 44100, 0.5, 1.5707963);
   Rig            ref (44100);
   const auto     out_ref = ref._h.run_mono (in);
   for (int max_blk : { 1, 3, 62 })
   {
      // Sized by this reset only
      mfx::PluginPoolHostMini host;
      d2::DistoPwm2  fx (host);
      d2::DistoPwm2Desc desc;
      velq_test::ModuleHarness h (fx, desc);
      h.reset (44100, max_blk);
      const auto     out = h.run_mono (in, max_blk);
      // Positions add up in other steps: edges may differ in rounding.
      float          dif_max = 0;
      for (size_t n = 0; n < out.size (); ++n)
      {
         dif_max = std::max (dif_max, std::fabs (out [n] - out_ref [n]));
      }
      EXPECT_LT (dif_max, 1e-6f) << max_blk;
   }
}
