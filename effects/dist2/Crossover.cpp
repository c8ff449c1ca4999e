/*
 * Splits a signal with two all-pass branches in parallel: one second-order section, and a
 * first-order section followed by another second-order one. The setters only mark the coefficients
 * as stale and process_block () rebuilds them before its loop, so the setters can come in any
 * order. Filter memories survive a coefficient change; only clear_buffers () empties them.
 */
#include "effects/dist2/Crossover.h"

#include "mfx/dsp/iir/BilinDbl.h"

#include <cassert>

namespace mfx
{
namespace pi
{
namespace dist2
{

namespace
{

// Damping of the two second-order branches: the first one takes both
constexpr double  _damp_b = 0.5;
// The gap of 1 offsets the first-order section of the other branch: it cancels the s^4 term of the
// low band's numerator and the s term of the high band's, which steepens both slopes.
constexpr double  _damp_a = 1.0 + _damp_b;

} // namespace



void  Crossover::set_sample_freq (float sample_freq)
{
   assert (sample_freq > 0);

   _sample_freq = sample_freq;
   _dirty_flag  = true;
}



void  Crossover::set_cutoff (float freq)
{
   assert (freq > 0);

   _cutoff     = freq;
   _dirty_flag = true;
}



void  Crossover::clear_buffers ()
{
   _ap_a.clear_buffers ();
   _ap_b.clear_buffers ();
   _ap1_mem_x = 0;
   _ap1_mem_y = 0;
}



void  Crossover::process_block (float lo [], float hi [], const float src [], int nbr_spl)
{
   assert (lo != src);
   assert (hi != src);
   assert (lo != hi);

   if (_dirty_flag)
   {
      update_coefs ();
   }

   const double   c  = _ap1_c;
   double         x1 = _ap1_mem_x;
   double         y1 = _ap1_mem_y;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      // Halved because each band combines two unity-gain branches: a steady input of 1 settles at
      // a = b = 0.5, so lo is 1 and hi is 0.
      const double   u = src [pos] * 0.5;
      const double   a = _ap_a.process_sample (u);
      const double   f = c * (u - y1) + x1;
      x1 = u;
      y1 = f;
      const double   b = _ap_b.process_sample (f);
      lo [pos] = float (a + b);
      hi [pos] = float (a - b);
   }
   _ap1_mem_x = x1;
   _ap1_mem_y = y1;
}



void  Crossover::update_coefs ()
{
   const double   k = dsp::iir::BilinDbl::prewarp (_cutoff, _sample_freq);
   _ap1_c = (1 - k) / (1 + k);
   _ap_a.set_damping (k, _damp_a);
   _ap_b.set_damping (k, _damp_b);
   _dirty_flag = false;
}



void  Crossover::AllPass2::set_damping (double k, double damp)
{
   const double   k2  = k * k;
   const double   den = k2 + 1 + damp * k;
   _a0 = (k2 + 1 - damp * k) / den;
   _a1 = 2 * (1 - k2) / den;
}



void  Crossover::AllPass2::clear_buffers ()
{
   _mem_x [0] = 0;
   _mem_x [1] = 0;
   _mem_y [0] = 0;
   _mem_y [1] = 0;
}



// Index 0 holds the previous sample, 1 the one before.
double   Crossover::AllPass2::process_sample (double x)
{
   const double   y = _a0 * (x - _mem_y [1]) + _a1 * (_mem_x [0] - _mem_y [0]) + _mem_x [1];
   _mem_x [1] = _mem_x [0];
   _mem_x [0] = x;
   _mem_y [1] = _mem_y [0];
   _mem_y [0] = y;

   return y;
}



} // namespace dist2
} // namespace pi
} // namespace mfx
