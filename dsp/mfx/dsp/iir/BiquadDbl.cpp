/*
 * Filters single-precision blocks through a second-order recursion kept in double precision.
 * Histories are stored most recent first, with no position index, so block and single-sample calls
 * can be mixed freely.
 */
#include "mfx/dsp/iir/BiquadDbl.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace iir
{

void BiquadDbl::set_z_eq (const double b [3], const double a [3])
{
   for (int k = 0; k < 3; ++ k)
   {
      _z_eq_b [k] = b [k];
      _z_eq_a [k] = a [k];
   }
}

void BiquadDbl::neutralise ()
{
   static const double b [3] = { 1, 0, 0 };
   static const double a [3] = { 0, 0, 0 };
   set_z_eq (b, a);
}

void BiquadDbl::clear_buffers ()
{
   _mem_x [0] = 0;
   _mem_x [1] = 0;
   _mem_y [0] = 0;
   _mem_y [1] = 0;
}

void BiquadDbl::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   const double b0 = _z_eq_b [0];
   const double b1 = _z_eq_b [1];
   const double b2 = _z_eq_b [2];
   const double a1 = _z_eq_a [1];
   const double a2 = _z_eq_a [2];
   double x1 = _mem_x [0];
   double x2 = _mem_x [1];
   double y1 = _mem_y [0];
   double y2 = _mem_y [1];
   for (int pos = 0; pos < nbr_spl; ++ pos)
   {
      const double x = src [pos];
      const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      // Only the output is rounded to float; the recursion goes on from the double y, so rounding
      // does not feed back. x was read before this write, which allows dst to be src.
      dst [pos] = float (y);
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
   }
   _mem_x [0] = x1;
   _mem_x [1] = x2;
   _mem_y [0] = y1;
   _mem_y [1] = y2;
}

} // namespace iir
} // namespace dsp
} // namespace mfx
