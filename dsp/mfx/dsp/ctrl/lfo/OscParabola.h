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

// Waveform: parabola: -1 at phase 0, +1 at 0.5 (single precision).
struct WfParabola : WaveformBase
{
   double operator () (double p) const
   {
      const float x = 2 * float (p) - 1;
      return 1 - 2 * x * x;
   }
};

using OscParabola = OscShaped <WfParabola>;

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
