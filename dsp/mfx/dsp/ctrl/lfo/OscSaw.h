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

// Waveform: rising saw from -1 to +1.
struct WfSaw : WaveformBase
{
   double operator () (double p) const
   {
      return 2 * p - 1;
   }
};

using OscSaw = OscShaped <WfSaw>;

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
