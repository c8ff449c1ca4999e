#pragma once

namespace mfx
{
namespace dsp
{

// A filter that passes its input: fills an unused place of a cascade.
class FilterBypass
{
public:
   void clear_buffers () {}
   inline float process_sample (float x) const { return x; }
   void process_block (float dst [], const float src [], int nbr_spl) const
   {
      if (dst != src)
      {
         for (int pos = 0; pos < nbr_spl; ++ pos)
         {
            dst [pos] = src [pos];
         }
      }
   }
};

} // namespace dsp
} // namespace mfx
