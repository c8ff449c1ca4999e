/*
 * Measures packed pixels in single passes, with no state between calls: channel picks out one of
 * the three low bytes, and the top byte is never read.
 */
#include "HostPixels.h"

#include <algorithm>
#include <cstdlib>

namespace
{

int channel (uint32_t pixel, int i)
{
   return int ((pixel >> (8 * i)) & 0xffu);
}

} // namespace

int host_pixels::white_count (const std::vector<uint32_t> &pixels)
{
   // Above 0.9 of 255.
   constexpr int WHITE = 230;
   return int (std::count_if (pixels.begin (), pixels.end (), [] (uint32_t p) {
      return channel (p, 0) >= WHITE && channel (p, 1) >= WHITE && channel (p, 2) >= WHITE;
   }));
}

host_pixels::Brightness host_pixels::brightness (const std::vector<uint32_t> &pixels)
{
   Brightness b;
   // An empty area leaves both at zero, since the mean below divides by the pixel count.
   if (pixels.empty ())
      return b;
   double sum = 0.0;
   int peak = 0;
   for (const uint32_t p : pixels)
      for (int i = 0; i < 3; ++i)
      {
         sum += channel (p, i);
         peak = std::max (peak, channel (p, i));
      }
   b.mean = 1000.0 * sum / (255.0 * 3.0 * double (pixels.size ()));
   b.peak = 1000.0 * peak / 255.0;
   return b;
}

bool host_pixels::changed (const std::vector<uint32_t> &before, const std::vector<uint32_t> &now)
{
   if (before.size () != now.size ())
      return true;
   constexpr int TRACE = 24;
   size_t differing = 0;
   for (size_t k = 0; k < now.size (); ++k)
      for (int i = 0; i < 3; ++i)
         if (std::abs (channel (before [k], i) - channel (now [k], i)) > TRACE)
         {
            ++differing;
            break;
         }
   // Whole-number arithmetic: of 250 pixels, 3 differing suffice (300 >= 250) and 2 do not (200).
   // Two empty looks would pass as 0 >= 0, hence the first test.
   return ! now.empty () && differing * 100 >= now.size ();
}
