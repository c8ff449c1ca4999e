#pragma once

#include <cstdint>
#include <vector>

// Measures of an area of the screen (pixels as 0xRRGGBB), as a script waits
// for what its checks then read in the screenshots.
namespace host_pixels
{

// Pixels whose every channel is above nine tenths: white text.
int white_count (const std::vector<uint32_t> &pixels);

// The mean of all channels and the brightest channel, in thousandths of
// full scale.
struct Brightness
{
   double mean = 0.0;
   double peak = 0.0;
};
Brightness brightness (const std::vector<uint32_t> &pixels);

// True when at least a hundredth of the pixels differ between two looks of
// one area by more than a trace in some channel (or the looks differ in
// size).
bool changed (const std::vector<uint32_t> &before, const std::vector<uint32_t> &now);

} // namespace host_pixels
