#pragma once

#include <algorithm>

// The smallest text height in pixels that still reads: on a small editor
// the texts stop shrinking here.
constexpr float MIN_TEXT_HEIGHT = 9.f;

// The floor for text of a strip h pixels high that holds two lines: the
// legible height, or as much as two lines fit on a lower strip.
inline float legible_floor (float h)
{
   return std::min (MIN_TEXT_HEIGHT, 0.5f * h);
}
