#pragma once

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Rounds to a multiple of 1/S (S a std::ratio): S x to the nearest integer,
// ties to even, or toward zero when TRUNC is set.
template <class S, bool TRUNC>
struct WsBitcrush
{
   float operator () (float x) const
   {
      constexpr float scale = float (S::num) / float (S::den);
      constexpr float inv   = float (S::den) / float (S::num);
      const float     v     = x * scale;
      return (TRUNC ? std::trunc (v) : std::nearbyint (v)) * inv;
   }
};

} // namespace shape
} // namespace dsp
} // namespace mfx
