#include "effects/cdsp/ShaperBag.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <type_traits>
#include <vector>

using mfx::pi::cdsp::ShaperBag;

namespace
{

float eval (int member, float x)
{
   float y = NAN;
   ShaperBag::process_block (member, &y, &x, 1);
   return y;
}

// A curve of the bag with its tabulated range, written out again from its
// definition.
struct Curve
{
   int member;
   double lo;
   double hi;
   int res;          // grid points per unit
   double tol_mid;   // halfway between grid points
   double (*f) (double);
};

double asym_2 (double x)
{
   const double u = 2 * x / 3;
   const double k = 1 + std::exp (-0.75 * std::sqrt (std::fabs (u)));
   const double e = std::exp (u);
   return (e - std::exp (-k * u)) * e / (e * e + 1);
}

const Curve curve_arr [] =
{
   { ShaperBag::Member_TANH,    -8,   8, 4, 1e-4, [] (double x) { return std::tanh (x); } },
   { ShaperBag::Member_ASINH, -256, 256, 1, 5e-3, [] (double x) { return std::asinh (x); } },
   { ShaperBag::Member_ASYM_2, -256,  8, 2, 5e-3, asym_2 },
};

} // namespace



TEST (ShaperBag, one_bag_for_every_thread_and_block_runs_allocate_nothing)
{
   // use () is the only way to a bag, so there is one construction.
   static_assert (! std::is_default_constructible <ShaperBag>::value, "");
   static_assert (! std::is_copy_constructible <ShaperBag>::value, "");

   std::vector <const ShaperBag *> seen (8, nullptr);
   std::vector <std::thread> threads;
   for (int t = 0; t < 8; ++t)
   {
      threads.emplace_back ([&seen, t] { seen [t] = &ShaperBag::use (); });
   }
   for (std::thread &th : threads)
   {
      th.join ();
   }
   for (const ShaperBag *ptr : seen)
   {
      EXPECT_EQ (ptr, &ShaperBag::use ());
   }

   // In place, every member, and a member number outside the bag
   std::vector <float> buf (64);
   velq_test::AllocationCounter counter;
   for (int m = -1; m <= ShaperBag::Member_NBR_ELT; ++m)
   {
      for (int i = 0; i < 64; ++i)
      {
         buf [i] = float (i - 32) * 0.25f;
      }
      ShaperBag::process_block (m, buf.data (), buf.data (), 64);
      if (m < 0 || m == ShaperBag::Member_NBR_ELT)
      {
         EXPECT_EQ (buf [0], -8.f);
      }
      else
      {
         EXPECT_EQ (buf [0], eval (m, -8.f)) << m;
         EXPECT_EQ (buf [40], eval (m, 2.f)) << m;
      }
   }
   EXPECT_EQ (counter.count (), 0u);

   // The members read the same class-wide tables as any other object of
   // their type.
   const ShaperBag::Asym2 other;
   EXPECT_EQ (other (-3.3f), ShaperBag::use ()._asym_2 (-3.3f));
}



// The check values of every member, all of them on grid points or ends of
// the tables, in member order.
TEST (ShaperBag, members_in_order_give_their_check_values)
{
   struct Case
   {
      int member;
      float x;
      float y;
      float tol;
   };
   const Case case_arr [] =
   {
      {  0,    2.0f,  0.964028f, 1e-5f },
      {  1,   20.0f,  0.979743f, 1e-5f },
      {  2,  256.0f,  6.23833f,  1e-5f },
      {  3,   20.0f,  1.2688f,   1e-4f },
      {  4,    1.0f,  0.445557f, 1e-5f },
      {  4,   20.0f,  0.993061f, 1e-5f },
      {  5,    1.0f,  0.298998f, 1e-5f },
      {  5,   20.0f,  0.971722f, 1e-5f },
      {  6,    1.0f,  0.702994f, 1e-5f },
      {  6,   20.0f, -1.0f,      1e-5f },
      {  6,  -20.0f,  1.0f,      1e-5f },
      {  7,    1.0f,  0.808994f, 1e-5f },
      {  7,   20.0f,  1.0f,      1e-5f },
      {  8,    8.0f,  1.0f,      1e-5f },
      {  9,    1.0f,  0.924234f, 1e-5f },
      {  9,    2.0f,  1.12666f,  1e-5f },
      {  9,    8.0f,  1.00058f,  1e-5f },
      {  9,   -8.0f, -0.999788f, 1e-5f },
      { 10,    2.0f,  1.05632f,  1e-5f },
      { 10,    8.0f,  1.00005f,  1e-5f },
      { 11,    0.5f, -0.5625f,   1e-5f },
      { 11,    1.0f,  1.0f,      1e-5f },
      { 11,    2.0f,  1.78125f,  1e-5f },
      { 11,   16.0f,  1.06601f,  1e-5f },
      { 12,    0.5f, -0.631579f, 1e-5f },
      { 12,    2.0f,  0.863636f, 1e-5f },
      { 12,    8.0f,  1.00105f,  1e-5f },
      { 13,    0.5f,  0.5f,      1e-5f },
      { 13,    1.0f,  0.880797f, 1e-5f },
      { 14,    1.0f,  0.907699f, 1e-5f },
      { 14,    8.0f,  0.995833f, 1e-5f },
      { 15,    1.0f,  0.646050f, 1e-5f },
      { 15,    8.0f,  0.999968f, 1e-5f },
      { 15,   -1.0f, -0.927278f, 1e-5f },
      { 15,  -10.0f, -2.6153f,   1e-4f },
      { 15, -256.0f, -1.00953f,  1e-5f },
   };
   for (const Case &c : case_arr)
   {
      EXPECT_NEAR (eval (c.member, c.x), c.y, c.tol)
         << "member " << c.member << " at " << c.x;
   }

   // Every curve passes through 0; the slope there is 1, except for the
   // second clipper (1.05) and the two inverting curves.
   const double slope_arr [ShaperBag::Member_NBR_ELT] =
   {
      1, 1, 1, 1, 1, 1.05, 1, 1, 1, 1, 1, -0.86, -1.72, 1, 1, 1
   };
   for (int m = 0; m < ShaperBag::Member_NBR_ELT; ++m)
   {
      EXPECT_NEAR (eval (m, 0), 0, 1e-6) << m;
      const float h = 1.0f / 1024;
      const double slope = (double (eval (m, h)) - double (eval (m, -h))) / (2 * h);
      EXPECT_NEAR (slope, slope_arr [m], 0.01) << m;
   }
}



// Beyond the table the ends hold exactly; inside, the cubics follow the
// curve between the grid points too.
TEST (ShaperBag, ends_are_exact_and_grid_gaps_stay_close)
{
   for (const Curve &c : curve_arr)
   {
      SCOPED_TRACE (c.member);
      const float y_lo = float (c.f (c.lo));
      const float y_hi = float (c.f (c.hi));
      for (double x : { c.lo - 1e-3 * c.hi, c.lo - 1000, -1e30, double (-INFINITY) })
      {
         EXPECT_EQ (eval (c.member, float (x)), y_lo) << x;
      }
      for (double x : { c.hi, c.hi + 0.001, c.hi + 1000, 1e30, double (INFINITY) })
      {
         EXPECT_EQ (eval (c.member, float (x)), y_hi) << x;
      }
      // Just below the top, the last cubic ends on the top value.
      const float below = std::nextafter (float (c.hi), 0.f);
      EXPECT_NEAR (eval (c.member, below), y_hi, 1e-5) << below;

      // Halfway between grid points, where the cubics stray most
      double err_max = 0;
      for (double x = c.lo + 0.5 / c.res; x < c.hi; x += 1.0 / c.res)
      {
         err_max = std::max (err_max, std::fabs (eval (c.member, float (x)) - c.f (x)));
      }
      EXPECT_LT (err_max, c.tol_mid);
   }
}
