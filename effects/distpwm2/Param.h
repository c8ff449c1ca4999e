#pragma once

namespace mfx
{
namespace pi
{
namespace distpwm2
{

enum Param
{
   Param_PREFILTER = 0,
   Param_DETECT,
   Param_THRESH,
   Param_DENSITY,
   Param_SUSTAIN,
   Param_GATE,

   // Bases of the oscillators' three parameters (OscParam)
   Param_OSC_STD  = 6,
   Param_OSC_DBL  = 9,
   Param_OSC_SUB1 = 12,
   Param_OSC_SUB2 = 15,

   Param_NBR_ELT  = 18
};

// Offsets from an oscillator's base
enum OscParam
{
   OscParam_TYPE = 0,
   OscParam_LVL,
   OscParam_FREQ,

   OscParam_NBR_ELT
};

enum PreFilter
{
   PreFilter_WEAK = 0,
   PreFilter_MILD,
   PreFilter_STRONG,

   PreFilter_NBR_ELT
};

enum Detect
{
   Detect_ZERO_X = 0,
   Detect_PEAK,

   Detect_NBR_ELT
};

enum OscType
{
   OscType_RECT = 0,
   OscType_RAMP,
   OscType_CYCLE,
   OscType_SINE,
   OscType_SAW,

   OscType_NBR_ELT
};

constexpr int  _nbr_osc = 4;

constexpr int  get_osc_param (int osc, OscParam p)
{
   return Param_OSC_STD + osc * OscParam_NBR_ELT + p;
}

} // namespace distpwm2
} // namespace pi
} // namespace mfx
