#include "effects/dclip/DiodeClipper.h"
#include "effects/dclip/DiodeModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using mfx::pi::dclip::DiodeClipper;
using mfx::pi::dclip::DiodeModel;

namespace
{

// Capacitor voltage once a constant input has settled: no current through
// the capacitor, so (x - V) / R = Is (exp (V / (n Vt)) - 1) for the diode
// conducting on the side of V. Solved by bisection.
double settled_voltage (double x, const DiodeModel::DiodeParam &p)
{
   const double   r  = 2200;
   const double   vt = 0.026;
   double         lo = -200;
   double         hi = 200;
   for (int it = 0; it < 200; ++it)
   {
      const double   v = 0.5 * (lo + hi);
      const double   id = (v >= 0)
         ?   p [0] * (std::exp ( v / (p [1] * vt)) - 1)
         : - p [2] * (std::exp (-v / (p [3] * vt)) - 1);
      ((x - v) / r > id ? lo : hi) = v;
   }
   return 0.5 * (lo + hi);
}

} // namespace



// Held inputs settle where the resistor's current equals the diodes'.
TEST (DiodeModel, settles_on_the_diode_equation)
{
   for (int shape = 0; shape < int (DiodeClipper::_diode_param_arr.size ()); ++shape)
   {
      const auto &   p = DiodeClipper::_diode_param_arr [size_t (shape)];
      for (float x : { 0.1f, 0.5f, 1.f, 5.f, 100.f, -0.1f, -1.f, -5.f, -20.f, -100.f })
      {
         DiodeModel     m;
         m.set_sample_freq (4 * 44100);
         m.set_capa (1e-8f);
         m.set_diodes (p);
         std::vector <float> buf (8192, x);
         float *        buf_arr [1] = { buf.data () };
         m.process_block (buf_arr, 1, int (buf.size ()));
         const double   v = settled_voltage (x, p);
         EXPECT_NEAR (buf.back (), v, 0.01 * std::fabs (v) + 5e-4) << shape << " " << x;
      }
   }
}



// The Wright omega function solves w + ln w = a: within 1 % where the
// diodes conduct, and within 5 % on the knee below, where w is small and
// so is the voltage error n Vt w it makes.
TEST (DiodeModel, omega_solves_its_equation)
{
   const struct { float a; double tol; } case_arr [] =
   {
      { -10.f, 0.05 }, { -4.f, 0.05 }, { -3.f, 0.05 },
      { -2.f, 0.01 }, { 0.f, 0.01 }, { 1.f, 0.01 }, { 6.f, 0.01 }, { 7.9f, 0.01 },
      { 8.f, 0.01 }, { 30.f, 0.01 }, { 1000.f, 0.01 }, { 100000.f, 0.01 }
   };
   for (const auto &c : case_arr)
   {
      // Newton in double from the estimate
      const double   w_est = DiodeModel::compute_omega (c.a);
      double         w = w_est;
      for (int it = 0; it < 50; ++it)
      {
         w -= (w + std::log (w) - c.a) / (1 + 1 / w);
      }
      EXPECT_NEAR (w_est, w, c.tol * w) << c.a;
   }
}



// Two channels run side by side exactly as each would alone.
TEST (DiodeModel, channels_side_by_side_match_single_runs)
{
   std::vector <float> in0 (1000);
   std::vector <float> in1 (1000);
   for (size_t i = 0; i < in0.size (); ++i)
   {
      in0 [i] = 3 * std::sin (float (i) * 0.05f);
      in1 [i] = -2 * std::sin (float (i) * 0.21f);
   }
   const auto     make = [] () {
      DiodeModel     m;
      m.set_sample_freq (4 * 48000);
      m.set_capa (2e-8f);
      m.set_diodes (DiodeClipper::_diode_param_arr [3]);
      return m;
   };
   DiodeModel     pair = make ();
   std::vector <float> p0 = in0;
   std::vector <float> p1 = in1;
   float *        pair_arr [2] = { p0.data (), p1.data () };
   pair.process_block (pair_arr, 2, int (p0.size ()));
   for (auto *v : { &in0, &in1 })
   {
      DiodeModel     single = make ();
      float *        arr [1] = { v->data () };
      single.process_block (arr, 1, int (v->size ()));
   }
   EXPECT_EQ (p0, in0);
   EXPECT_EQ (p1, in1);
}
