#pragma once

namespace mfx
{
namespace dsp
{
namespace shape
{

// Passes its input unchanged.
struct WsBypass
{
   float operator () (float x) const
   {
      return x;
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
