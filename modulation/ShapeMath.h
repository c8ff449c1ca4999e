#pragma once

namespace shape_math
{

// Limits v to lo..hi; a value that is not a number stays so.
inline float clamp (float v, float lo, float hi)
{
   if (v < lo)
      return lo;
   if (v > hi)
      return hi;
   return v;
}

inline float clamp01 (float v)
{
   return clamp (v, 0.f, 1.f);
}

} // namespace shape_math
