#pragma once

#include "mfx/dsp/ctrl/lfo/OscShaped.h"

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// Waveform: triangle: -1 at phase 0, +1 at 0.5.
struct WfTri : WaveformBase
{
   double operator () (double p) const
   {
      return 1 - 4 * std::fabs (p - 0.5);
   }
};

using OscTri = OscShaped <WfTri>;

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
