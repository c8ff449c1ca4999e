#pragma once

#include "modulation/SG_SYNC.h"

// A generator's "Morph" control value chooses its current shape among its n
// stored shapes; selecting a shape writes that shape's Morph value back.

// 0 without shapes or for a value not above 0, n - 1 from 1 on, else the
// nearest shape.
inline int SG_get_Shape_Index (float morph, int n)
{
   return (n <= 1) ? 0 : _SG_Step_Index (morph, n);
}

// 0 without shapes, 1 for the last shape (also the only one), 0 for the
// first, else k / (n - 1).
inline float SG_get_Morph_of_Shape_Index (int k, int n)
{
   if (n <= 0)
   {
      return 0.f;
   }
   if (k == n - 1)
   {
      return 1.f;
   }
   if (k == 0)
   {
      return 0.f;
   }
   return float (k) * (1.f / float (n - 1));
}
