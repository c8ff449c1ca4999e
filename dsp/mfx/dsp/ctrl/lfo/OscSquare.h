#pragma once

#include "mfx/dsp/ctrl/lfo/OscShaped.h"

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// Waveform: square, low level for the first half of the cycle, high level
// for the second. Sign and polarity are folded into the two levels.
struct WfSquare : WaveformBase
{
   static constexpr bool OWN_LEVELS = true;

   void set_levels (bool inv, bool unipolar)
   {
      _low  = unipolar ? 0.0f : -1.0f;
      _high = 1.0f;
      if (inv)
      {
         const float tmp = _low;
         _low  = _high;
         _high = tmp;
      }
   }

   double operator () (double p) const
   {
      return (p < 0.5) ? _low : _high;
   }

   float _low = -1.0f;
   float _high = 1.0f;
};

using OscSquare = OscShaped <WfSquare>;

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
