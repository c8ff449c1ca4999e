/*
 * Bends a phase with two straight pieces around an offset: set_dist prepares threshold, slopes and
 * addend once, and process only applies them.
 */
#include "mfx/dsp/ctrl/lfo/PhaseDist.h"

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

void PhaseDist::set_dist (double dist)
{
   _active = ! (dist > 0.49995 && dist < 0.50005);
   if (! _active)
   {
      return;
   }
   if (dist < 0.0001)
   {
      _threshold = 0;
      _slope_1   = 1;
      _addend_2  = 1;
      _slope_2   = 0.5;
   }
   else if (dist > 0.9999)
   {
      _threshold = 1;
      _slope_1   = 0.5;
      _addend_2  = 0;
      _slope_2   = 1;
   }
   else
   {
      // With dist 0.25 the slopes are 2 and 2/3 and the addend 0.5, so both pieces give 0.5 at t =
      // 0.25 and the second ends at 1.
      _threshold = dist;
      _slope_1   = 1 / (2 * dist);
      _addend_2  = 1 - 2 * dist;
      _slope_2   = 1 / (2 * (1 - dist));
   }
}

double PhaseDist::process (double phase) const
{
   if (! _active)
   {
      return phase;
   }
   double t = phase - _offset;
   if (t < 0)
   {
      t += 1;
   }
   if (t < _threshold)
   {
      t *= _slope_1;
   }
   else
   {
      t = (t + _addend_2) * _slope_2;
   }
   double p = _offset + t;
   if (p >= 1)
   {
      p -= 1;
   }
   return p;
}

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
