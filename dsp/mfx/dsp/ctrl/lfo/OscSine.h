#pragma once

#include "fstb/Approx.h"
#include "mfx/dsp/ctrl/lfo/OscShaped.h"

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// Waveform: sine of the phase (parabolic approximation, single precision).
struct WfSine : WaveformBase
{
   double operator () (double p) const
   {
      return fstb::Approx::sin_phase (float (p));
   }
};

using OscSine = OscShaped <WfSine>;

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
