/*
 * Applies a first-order recursive filter to blocks, carrying the last input and output from one
 * call to the next so that a signal can be split anywhere. Changing the coefficients leaves this
 * history alone.
 */
#include "mfx/dsp/iir/OnePole.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace iir
{

void OnePole::set_z_eq (const float b [2], const float a [2])
{
   for (int k = 0; k < 2; ++ k)
   {
      _z_eq_b [k] = b [k];
      _z_eq_a [k] = a [k];
   }
}

void OnePole::set_z_eq (const double b [2], const double a [2])
{
   for (int k = 0; k < 2; ++ k)
   {
      _z_eq_b [k] = float (b [k]);
      _z_eq_a [k] = float (a [k]);
   }
}

void OnePole::get_z_eq (float b [2], float a [2]) const
{
   for (int k = 0; k < 2; ++ k)
   {
      b [k] = _z_eq_b [k];
      a [k] = _z_eq_a [k];
   }
}

void OnePole::neutralise ()
{
   // With b1 and a1 at zero the stored history has no effect on the output, so it needs no
   // clearing here.
   static const float b [2] = { 1, 0 };
   static const float a [2] = { 0, 0 };
   set_z_eq (b, a);
}

void OnePole::clear_buffers ()
{
   _mem_x = 0;
   _mem_y = 0;
}

void OnePole::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   const float b0 = _z_eq_b [0];
   const float b1 = _z_eq_b [1];
   const float a1 = _z_eq_a [1];
   float x1 = _mem_x;
   float y1 = _mem_y;
   for (int pos = 0; pos < nbr_spl; ++ pos)
   {
      // The input is read before the output is stored, which is what permits processing in place.
      const float x = src [pos];
      const float y = b0 * x + b1 * x1 - a1 * y1;
      dst [pos] = y;
      x1 = x;
      y1 = y;
   }
   _mem_x = x1;
   _mem_y = y1;
}

} // namespace iir
} // namespace dsp
} // namespace mfx
