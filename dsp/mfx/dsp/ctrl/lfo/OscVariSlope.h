#pragma once

#include "mfx/dsp/ctrl/lfo/OscShaped.h"

#include <algorithm>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// Waveform with two variations: var0 places the turning point, var1 bends
// the two ramps into steps. var1 = 0 is a triangle falling from +1 to -1 at
// var0 and rising back; var1 = 1 a rectangle of duty cycle var0.
struct WfVariSlope : WaveformBase
{
   void set_variation (int param, double val)
   {
      if (param == 0 || param == 1)
      {
         _var [param] = val;
      }
      const double a = 2 * (1 - _var [1]);
      _slope_1 = a / std::max (_var [0], 1e-9);
      _slope_2 = a / std::max (1 - _var [0], 1e-9);
      _cst_2   = -1 - _slope_2 * _var [0];
   }

   bool is_using_variation (int param) const
   {
      return param == 0 || param == 1;
   }

   double operator () (double p) const
   {
      return (p < _var [0]) ? 1 - p * _slope_1 : p * _slope_2 + _cst_2;
   }

   double _var [2] = { 0, 0 };
   double _slope_1 = 2 / 1e-9;
   double _slope_2 = 2.0;
   double _cst_2 = -1.0;
};

using OscVariSlope = OscShaped <WfVariSlope>;

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
