/*
 * Compares tabulated shaping functions with the same curves computed directly in double precision.
 * Each entry of the shaper list pairs a table with its formula, its range and the error allowed,
 * and one test sweeps them all inside and beyond the range. Further tests pin single values, the
 * straight middle parts, the first use from several threads and reading without allocation.
 */
#include "mfx/dsp/shape/FncFiniteAsym.h"
#include "mfx/dsp/shape/FncLin0.h"
#include "mfx/dsp/shape/FncScale.h"
#include "mfx/dsp/shape/WsAsinh.h"
#include "mfx/dsp/shape/WsAsym2.h"
#include "mfx/dsp/shape/WsAtan.h"
#include "mfx/dsp/shape/WsBreakBase.h"
#include "mfx/dsp/shape/WsLopsided.h"
#include "mfx/dsp/shape/WsOvershootAsym.h"
#include "mfx/dsp/shape/WsProgClipper.h"
#include "mfx/dsp/shape/WsPuncherA.h"
#include "mfx/dsp/shape/WsPuncherB.h"
#include "mfx/dsp/shape/WsSmartE.h"
#include "mfx/dsp/shape/WsTanh.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

using namespace mfx::dsp::shape;

namespace
{

using ShTanh      = FncFiniteAsym <-8, 8, WsTanh, 4>;
using ShAtan      = FncFiniteAsym <-20, 20, WsAtan, 2>;
using ShAsinh     = FncFiniteAsym <-256, 256, WsAsinh, 1>;
using ShAsinh4    = FncFiniteAsym <-20, 20, FncScale <WsAsinh, std::ratio <1, 4> >, 2>;
using ShProgA     = FncFiniteAsym <-20, 20, WsProgClipper <std::ratio <2, 4>, std::ratio <4>, std::ratio <2> >, 2>;
using ShProgB     = FncFiniteAsym <-20, 20, WsProgClipper <std::ratio <3, 4>, std::ratio <10>, std::ratio <0> >, 2>;
using ShPunchB0   = FncFiniteAsym <-20, 20, WsPuncherB <0>, 2>;
using ShPunchB1   = FncFiniteAsym <-20, 20, WsPuncherB <1>, 2>;
using ShPunchA    = FncFiniteAsym <-8, 8, WsPuncherA, 4>;
using ShOvershoot = FncFiniteAsym <-8, 8, WsOvershootAsym, 4>;
using ShLopsided  = FncFiniteAsym <-8, 8, WsLopsided, 4>;
using ShSmartE1   = FncFiniteAsym <-16, 16, WsSmartE <std::ratio <-86, 100>, std::ratio <1, 1> >, 4>;
using ShSmartE2   = FncFiniteAsym <-8, 8, WsSmartE <std::ratio <-86, 100>, std::ratio <2, 1> >, 4>;
using ShLinTanh   = FncFiniteAsym <-8, 8, FncLin0 <WsTanh, std::ratio <1, 2> >, 4>;
using ShLinBreak  = FncFiniteAsym <-8, 8, FncLin0 <WsBreakBase, std::ratio <3, 4> >, 4>;
using ShAsym2     = FncFiniteAsym <-256, 8, WsAsym2, 2>;

// Zero counts as positive, which does no harm in the curves here because their magnitude is 0
// there.
double sgn (double x) { return (x < 0) ? -1.0 : 1.0; }

// The curves written out again from their definitions, independently of
// the shaping classes.
double break_base (double u) { return (std::tanh (u) + u / (1 + std::fabs (u))) / 2; }
double puncher_b (double x, double k)
{
   const double l = std::log (1 + std::min (std::fabs (x), 20.0));
   return sgn (x) * std::sin (l * (1 + k * l));
}

// One table with its reference. The range must equal the limits given to the table's type, because
// the end values are compared exactly.
struct Shaper
{
   std::string name;
   std::function <float (float)> table;
   std::function <double (double)> curve;
   double lo;
   double hi;
   double tol;   // between table and curve inside the range
};

// Hides the table's type behind one signature so that all shapers fit in one list. The object is
// built here and kept inside the returned function.
template <class T>
std::function <float (float)> table_of ()
{
   return [fnc = T ()] (float x) { return fnc (x); };
}

// The local constants are captured by value, since the functions outlive this call. The tolerances
// differ because the curves bend by different amounts between table points.
std::vector <Shaper> all_shapers ()
{
   const double hpi = 1.5707963267948966;
   const double e = std::exp (1.0);
   return {
      { "tanh", table_of <ShTanh> (), [] (double x) { return std::tanh (x); }, -8, 8, 1e-4 },
      { "atan", table_of <ShAtan> (), [=] (double x) { return std::atan (hpi * x) / hpi; }, -20, 20, 5e-3 },
      { "asinh", table_of <ShAsinh> (), [] (double x) { return std::asinh (x); }, -256, 256, 8e-3 },
      { "asinh/4", table_of <ShAsinh4> (), [] (double x) { return std::asinh (4 * x) / 4; }, -20, 20, 1e-2 },
      { "prog A", table_of <ShProgA> (), [=] (double x) {
         const double d = 1 + std::fabs (2 * x);
         return 0.5 * std::tanh (x / 4) + 0.5 * std::atan (1.75 * hpi * x) / hpi - 2 * std::pow (2 * x, 3) / std::pow (d, 5);
      }, -20, 20, 5e-3 },
      { "prog B", table_of <ShProgB> (), [=] (double x) {
         return 0.75 * std::tanh (x / 10) + 0.25 * std::atan (3.9 * hpi * x) / hpi;
      }, -20, 20, 1.3e-2 },
      { "puncher B0", table_of <ShPunchB0> (), [] (double x) { return puncher_b (x, 0.17993802056541064); }, -20, 20, 3e-4 },
      { "puncher B1", table_of <ShPunchB1> (), [] (double x) { return puncher_b (x, 0.5188691934443852); }, -20, 20, 1e-3 },
      { "puncher A", table_of <ShPunchA> (), [=] (double x) { return std::sin (std::clamp (x, -5 * hpi, 5 * hpi)); }, -8, 8, 1e-3 },
      { "overshoot", table_of <ShOvershoot> (), [=] (double x) {
         return (std::exp (x - 1) - std::exp (-x) + 1 - 1 / e) / (std::exp (x - 1) + std::exp (-x));
      }, -8, 8, 1e-4 },
      { "lopsided", table_of <ShLopsided> (), [] (double x) {
         // At 0 the cosine and the exponential are both 1, so the magnitude starts from 0 and the
         // sign change makes no step.
         return sgn (x) * (1 - std::cos (x) * std::exp (-std::fabs (x)));
      }, -8, 8, 1e-4 },
      { "smart E 1", table_of <ShSmartE1> (), [] (double x) {
         // The denominator has no real root, as 1.86 squared is 3.46, less than 4. Its minimum is
         // about 0.135, at |x| = 0.93, which gives a tall, narrow peak and explains the loose
         // tolerance.
         return x * (std::fabs (x) - 0.86) / (x * x - 1.86 * std::fabs (x) + 1);
      }, -16, 16, 4e-2 },
      { "smart E 2", table_of <ShSmartE2> (), [] (double x) {
         return 2 * x * (std::fabs (x) - 0.86) / (2 * x * x - 1.86 * std::fabs (x) + 1);
      }, -8, 8, 7e-3 },
      { "lin tanh", table_of <ShLinTanh> (), [] (double x) {
         // The part beyond the middle joins with slope 0.5 * 2 = 1, so there is no corner at 0.5,
         // and the output tends to 0.5 + 0.5 = 1.
         const double c = std::clamp (x, -0.5, 0.5);
         return c + 0.5 * std::tanh (2 * (x - c));
      }, -8, 8, 5e-4 },
      { "lin break", table_of <ShLinBreak> (), [] (double x) {
         const double c = std::clamp (x, -0.75, 0.75);
         // The base curve has slope 1 at 0, so 0.25 * 4 keeps the slope at the joint and the limit
         // is 0.75 + 0.25 = 1.
         return c + 0.25 * break_base (4 * (x - c));
      }, -8, 8, 5e-4 },
      { "asym 2", table_of <ShAsym2> (), [] (double x) {
         const double u = 2 * x / 3;
         // g falls from 2 at zero towards 1 far out. For very negative u the curve is close to
         // -exp (-(g - 1) * u): at x = -10.5, u is -7, g - 1 is 0.1375, and the result is about
         // -2.62.
         const double g = 1 + std::exp (-0.75 * std::sqrt (std::fabs (u)));
         return (std::exp (u) - std::exp (-g * u)) * std::exp (u) / (std::exp (2 * u) + 1);
      }, -256, 8, 7e-3 },
   };
}

} // namespace

// Inside the range the table follows its curve; outside it gives the
// curve's end values, also for infinities; a non-number gives the low end.
TEST (FncFiniteAsym, every_table_follows_its_curve_and_holds_its_ends)
{
   for (const Shaper &sh : all_shapers ())
   {
      SCOPED_TRACE (sh.name);
      double max_err = 0;
      double at = 0;
      const int nbr = 20000;
      for (int i = 0; i <= nbr; ++i)
      {
         // Rounds to float first, so that the table and the reference are evaluated at the very
         // same point.
         const double x = double (float (sh.lo + (sh.hi - sh.lo) * i / nbr));
         const double err = std::fabs (sh.table (float (x)) - sh.curve (x));
         if (err > max_err)
         {
            max_err = err;
            at = x;
         }
      }
      EXPECT_LT (max_err, sh.tol) << "at " << at;

      // The end values are the double results rounded once to float, and the checks below ask for
      // exact equality.
      const float lo = float (sh.curve (sh.lo));
      const float hi = float (sh.curve (sh.hi));
      for (double x : { sh.lo - 0.001, sh.lo - 1000, -1e30, double (-INFINITY) })
      {
         EXPECT_EQ (sh.table (float (x)), lo) << x;
      }
      // The upper limit itself already gives the held value, so it belongs to this list.
      for (double x : { sh.hi, sh.hi + 1000, 1e30, double (INFINITY) })
      {
         EXPECT_EQ (sh.table (float (x)), hi) << x;
      }
      EXPECT_EQ (sh.table (std::numeric_limits <float>::quiet_NaN ()), lo);
   }
}

TEST (FncFiniteAsym, listed_values)
{
   struct Case
   {
      std::function <float (float)> table;
      float x;
      float expected;
      float tol;
   };
   // A tolerance of 0 asks for the exact float. The middle entries can be worked by hand: the
   // first smart E curve at 0.5 is 0.5 * -0.36 / (0.25 - 0.93 + 1) = -0.5625.
   const Case cases [] =
   {
      { table_of <ShTanh> (),      -8.5f,  -0.99999976f, 0 },
      { table_of <ShTanh> (),       8.0f,   0.99999976f, 0 },
      { table_of <ShTanh> (),       0.5f,   0.462117f,   1e-6f },
      { table_of <ShPunchB0> (),   20.0f,  -1.0f,        0 },
      { table_of <ShPunchB0> (),  100.0f,  -1.0f,        0 },
      { table_of <ShPunchB0> (),  -20.5f,   1.0f,        0 },
      { table_of <ShPunchB1> (),   20.0f,   1.0f,        0 },
      { table_of <ShPunchB1> (),  -20.5f,  -1.0f,        0 },
      { table_of <ShOvershoot> (),  0.5f,   0.521095f,   2e-6f },
      { table_of <ShOvershoot> (), -0.5f,  -0.423896f,   2e-6f },
      { table_of <ShOvershoot> (),  9.0f,   1.0005758f,  1e-7f },
      { table_of <ShSmartE1> (),    0.5f,  -0.5625f,     2e-4f },
      { table_of <ShSmartE1> (),   16.0f,   1.0660095f,  1e-7f },
      { table_of <ShAsym2> (),    -10.5f,  -2.62f,       5e-3f },
      { table_of <ShAsym2> (),   -256.0f,  -1.0095f,     1e-4f },
      { table_of <ShAsym2> (),      8.0f,   0.99996763f, 1e-7f },
   };
   for (const Case &c : cases)
   {
      EXPECT_NEAR (c.table (c.x), c.expected, c.tol) << "x " << c.x;
   }

   // The linear middles pass their input.
   const ShLinTanh lin_tanh;
   const ShLinBreak lin_break;
   // The step is a power of two, so x stays exact and the loop really reaches both 0.75 and the
   // 0.5 limit.
   for (float x = -0.75f; x <= 0.75f; x += 0.0625f)
   {
      if (std::fabs (x) <= 0.5f)
      {
         EXPECT_NEAR (lin_tanh (x), x, 2e-6f) << x;
      }
      EXPECT_NEAR (lin_break (x), x, 1e-5f) << x;
   }
}

// Tables are built once, by whichever thread comes first; the others wait.
TEST (FncFiniteAsym, concurrent_first_use_and_no_allocation_when_reading)
{
   using Fresh = FncFiniteAsym <-4, 4, WsTanh, 3>;
   // The type above has parameters used nowhere else in these tests, so its table is not built
   // before the threads start. Each thread fills its own element, read only after the joins.
   std::vector <float> seen (8);
   std::vector <std::thread> threads;
   for (int t = 0; t < 8; ++t)
   {
      threads.emplace_back ([&seen, t] { seen [t] = Fresh () (0.5f); });
   }
   for (std::thread &th : threads)
   {
      th.join ();
   }
   for (float v : seen)
   {
      EXPECT_NEAR (v, std::tanh (0.5f), 3e-4f);
   }

   // Built before the counter, so that making the table is not counted and only the reads are.
   const ShAsym2 shaper;
   std::vector <float> buf (256, 0.3f);
   velq_test::AllocationCounter counter;
   for (float &v : buf)
   {
      v = shaper (v);
   }
   EXPECT_EQ (counter.count (), 0u);
}
