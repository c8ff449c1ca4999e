/*
 * Runs a recursive second-order filter over blocks of samples, two per pass, and sets or empties
 * its state. Coefficients and histories are separate: replacing the equation keeps the histories,
 * and clearing them keeps the equation.
 */
#include "mfx/dsp/iir/Biquad.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace iir
{

void Biquad::set_z_eq (const float b [3], const float a [3])
{
   for (int k = 0; k < 3; ++ k)
   {
      _z_eq_b [k] = b [k];
      _z_eq_a [k] = a [k];
   }
}

void Biquad::get_z_eq (float b [3], float a [3]) const
{
   for (int k = 0; k < 3; ++ k)
   {
      b [k] = _z_eq_b [k];
      a [k] = _z_eq_a [k];
   }
}

void Biquad::neutralise ()
{
   static const float b [3] = { 1, 0, 0 };
   static const float a [3] = { 0, 0, 0 };
   set_z_eq (b, a);
}

void Biquad::clear_buffers ()
{
   _mem_x [0] = 0;
   _mem_x [1] = 0;
   _mem_y [0] = 0;
   _mem_y [1] = 0;
   _mem_pos   = 0;
}

void Biquad::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   int pos = 0;
   // The pair loop takes index 0 as the most recent sample, so a position of 1 is first brought
   // back to 0 by a single step. With position 1 and 6 samples, that step takes sample 0, the
   // pairs take 1 to 4 and process_sample takes 5.
   if (_mem_pos == 1 && nbr_spl > 0)
   {
      dst [0] = process_sample (src [0]);
      pos = 1;
   }

   // Pairs with the histories in registers; they end at position 0.
   const float b0 = _z_eq_b [0];
   const float b1 = _z_eq_b [1];
   const float b2 = _z_eq_b [2];
   const float a1 = _z_eq_a [1];
   const float a2 = _z_eq_a [2];
   float x1 = _mem_x [0];
   float x2 = _mem_x [1];
   float y1 = _mem_y [0];
   float y2 = _mem_y [1];
   const int pair_end = pos + ((nbr_spl - pos) & ~1);
   for ( ; pos < pair_end; pos += 2)
   {
      const float xa = src [pos    ];
      const float xb = src [pos + 1];
      const float ya = b0 * xa + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      const float yb = b0 * xb + b1 * xa + b2 * x1 - a1 * ya - a2 * y1;
      dst [pos    ] = ya;
      dst [pos + 1] = yb;
      x2 = xa;
      x1 = xb;
      y2 = ya;
      y1 = yb;
   }
   _mem_x [0] = x1;
   _mem_x [1] = x2;
   _mem_y [0] = y1;
   _mem_y [1] = y2;

   if (pos < nbr_spl)
   {
      dst [pos] = process_sample (src [pos]);
   }
}

} // namespace iir
} // namespace dsp
} // namespace mfx
