#pragma once

#include <algorithm>
#include <cmath>

// One slot parameter's values for a slice, as its modulation node delivers
// them: 65 normalised values, stride 0 (values[0] holds for the whole slice)
// or 1 (values[k] is the value at sample k).
struct FX_Param_Values
{
   float *values;
   int stride;

   float first () const { return values [0]; }
   float at (int k) const { return values [stride * k]; }

   // A switch is on above 0.5, read from the slice's first value.
   bool is_on () const { return values [0] > 0.5f; }

   // For a value that becomes an index or a length: NaN reads as 0 and the
   // value is clamped to 0 .. 1 before any arithmetic makes it an integer.
   float first_01 () const { return sanitize_01 (values [0]); }

   // Copies the values of a slice of n samples, one (stride 0) or n, each
   // brought into 0 .. 1.
   void copy_01 (float *dst, int n) const
   {
      const int count = (stride == 0) ? 1 : n;
      for (int k = 0; k < count; ++k)
      {
         dst [k] = sanitize_01 (at (k));
      }
   }

   static float sanitize_01 (float v)
   {
      if (! (v >= 0.0f))   // NaN and negatives
      {
         return 0.0f;
      }
      return (v > 1.0f) ? 1.0f : v;
   }

   // Index of a choice among last + 1 entries: 0 at or below 0 (and for
   // NaN), last at or above 1, else floor((v + bias) x last) within 0 ..
   // last, in single precision like the value texts.
   static int choice_index (float v, float bias, int last)
   {
      v = sanitize_01 (v);
      if (v >= 1.0f)
      {
         return last;
      }
      if (v <= 0.0f)
      {
         return 0;
      }
      const int i = int (std::floor ((v + bias) * float (last)));
      return std::clamp (i, 0, last);
   }
};
