/*
 * Tabulates the curves once at construction and answers lookups by blending table rows. Both
 * segment lookups turn x into a fraction t of the segment's width and, unless a shortcut applies,
 * pass it to curve_fraction. That calls select_rows only when the control pair has changed, then
 * blends across the control and along x.
 */
#include "modulation/fast_Bezier.h"

#include "modulation/TAVO_SHAPE_SEGMENT.h"

#include <algorithm>
#include <cmath>

namespace
{

// Step of the curve parameter while the rows are filled.
constexpr float FILL_STEP = 0.0000625f;

} // namespace

fast_Bezier::fast_Bezier ()
{
   fill_DATA ();
   reset_cache ();
}

fast_Bezier::fast_Bezier (const fast_Bezier &other)
{
   *this = other;
}

fast_Bezier &fast_Bezier::operator = (const fast_Bezier &other)
{
   if (this != &other)
   {
      std::copy (&other.DATA [0] [0] [0], &other.DATA [0] [0] [0] + NBR_CTRL * NBR_CTRL * NBR_POS, &DATA [0] [0] [0]);
      // last_rows points into an object's own DATA, so a copied cache would read the other
      // object's table.
      reset_cache ();
   }
   return *this;
}

void fast_Bezier::fill_DATA ()
{
   for (int i = 0; i < NBR_CTRL; ++i)
   {
      // With both inner points at c, the cubic's two middle terms add up to 3c(1 - t)t; a and b
      // are that 3c for x and y.
      const float a = (float (i) / 10.f) * 3.f;
      for (int j = 0; j < NBR_CTRL; ++j)
      {
         const float b = (float (j) / 10.f) * 3.f;
         float *row = DATA [i] [j];
         row [0] = 0.f;
         float t = 0.f;
         for (int k = 0; k < NBR_POS - 1; ++k)
         {
            // First step of t at which x(t) reaches (k + 1) / 1000.
            while (std::floor (((a * (1.f - t)) * t + (t * t) * t) * 1000.f) <= float (k))
               t = t + FILL_STEP;
            row [k + 1] = ((1.f - t) * b) * t + (t * t) * t;
            t = t + FILL_STEP;
         }
         row [NBR_POS - 1] = 1.f;
      }
   }
}

void fast_Bezier::reset_cache ()
{
   // No control in 0..1 equals -1, so the first such lookup selects rows before the null pointers
   // are read.
   last_CX = -1.f;
   last_CY = -1.f;
   last_fx = 0.f;
   last_fy = 0.f;
   for (auto &row : last_rows)
      row = nullptr;
}

void fast_Bezier::select_rows (float CX, float CY)
{
   // 10 itself would pick a row pair past the table.
   const float below_ten = std::nextafter (10.f, 0.f);
   float fx = 10.f * CX;
   float fy = 10.f * CY;
   // Controls outside 0..1 or not finite are no valid input; keep them on the table.
   fx = (fx >= 0.f) ? std::fmin (fx, below_ten) : 0.f;
   fy = (fy >= 0.f) ? std::fmin (fy, below_ten) : 0.f;
   // CX 0.25 gives 2.5: rows 2 and 3, weight 0.5. CX 1 gives row 9 with a weight just under 1, so
   // i0 + 1 stays within the table.
   const int i0 = int (std::floor (fx));
   const int j0 = int (std::floor (fy));
   last_fx = fx - float (i0);
   last_fy = fy - float (j0);
   last_rows [0] = DATA [i0] [j0];
   last_rows [1] = DATA [i0] [j0 + 1];
   last_rows [2] = DATA [i0 + 1] [j0];
   last_rows [3] = DATA [i0 + 1] [j0 + 1];
   last_CX = CX;
   last_CY = CY;
}

float fast_Bezier::get_Y_01_from_X_01_DATA (float x, float X1, float X2, float Y1, float Y2, float CX, float CY, float dX, float dY)
{
   if (X1 == X2)
      return Y2;
   if (x < X1 || x > X2)
      return 0.5f;

   float t = (x - X1) / dX;
   if (t < 0.f)
      t = 0.f;
   else if (t > 1.f)
      t = 1.f;

   // Equal controls make x(t) and y(t) the same, a straight line that needs no table.
   if (X2 - X1 > 0.0001f && std::fabs (CX - CY) < 0.0001f)
      return (1.f - t) * Y1 + t * Y2;

   const float v = curve_fraction (t, CX, CY);
   if (std::isnan (v))
      return 0.f;
   return Y1 + dY * v;
}

float fast_Bezier::get_Y_01_from_X_01_for_testing_mouse (const TAVO_SHAPE_SEGMENT *segment, float x)
{
   const float X1 = segment->X1;
   const float X2 = segment->X2;
   if (! (X1 <= x && x < X2))
      return -1.f;

   float t = (x - X1) / segment->dX;
   if (t < 0.f)
      t = 0.f;
   else if (t > 1.f)
      t = 1.f;

   if (X2 - X1 > 0.0001f && segment->CX == segment->CY)
      return t;
   return curve_fraction (t, segment->CX, segment->CY);
}

float fast_Bezier::curve_fraction (float t, float CX, float CY)
{
   if (CX != last_CX || CY != last_CY)
      select_rows (CX, CY);

   const float s = t * 1000.f;
   // Converting NaN to int is undefined, so it leaves here and the caller tests for it.
   if (std::isnan (s))
      return s;
   const float s_floor = std::floor (s);
   const int k = int (s_floor);
   const float f = s - s_floor;

   const float fx = last_fx;
   const float fy = last_fy;
   const float *r00 = last_rows [0];
   const float *r01 = last_rows [1];
   const float *r10 = last_rows [2];
   const float *r11 = last_rows [3];
   auto value = [=] (int n)
   {
      const float a = (1.f - fy) * r00 [n] + fy * r01 [n];
      const float b = (1.f - fy) * r10 [n] + fy * r11 [n];
      return (1.f - fx) * a + fx * b;
   };
   // At t = 1, k is 1000 and k + 1 would lie past the row; f is 0 there, so the clamped entry adds
   // nothing.
   const int k_next = (k + 1 < NBR_POS) ? k + 1 : NBR_POS - 1;
   return f * value (k_next) + (1.f - f) * value (k);
}
