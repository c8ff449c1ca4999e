#pragma once

namespace mfx
{
namespace pi
{
namespace flancho
{

// LFO waveforms of the flanger/chorus voices
enum WfType
{
   WfType_SINE = 0,
   WfType_TRIANGLE,
   WfType_PARABOLA,
   WfType_PARABOLA_INV,
   WfType_RAMP_UP,
   WfType_RAMP_DOWN,
   WfType_RANDOM,

   WfType_NBR_ELT
};

} // namespace flancho
} // namespace pi
} // namespace mfx
