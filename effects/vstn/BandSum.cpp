/*
 * Mixes eight bands into one output, each band multiplied by a gain that ramps across the block. A
 * block of one sample takes a short path; longer blocks go through four-sample groups, then a
 * tail. The ramp objects carry their position from the groups into the tail, so the groups must
 * run first. All paths add the bands in the same pairs, because float addition can round
 * differently in another order.
 */
#include "effects/vstn/BandSum.h"

#include "mfx/dsp/mix/Ramp4.h"

#include <xmmintrin.h>

#include <array>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace vstn
{

void  BandSum::ramp_sum (float dst_ptr [], const float * const src_ptr_arr [_nbr_bands], const float g0_arr [_nbr_bands], const float g1_arr [_nbr_bands], int nbr_spl)
{
   assert (dst_ptr != nullptr);
   assert (src_ptr_arr != nullptr);
   assert (nbr_spl > 0);

   typedef mfx::dsp::mix::Ramp4 Ramp4;

   // A band at gain 1 throughout is multiplied by exactly 1, which leaves it
   // as it is.
   const float    q = mfx::dsp::mix::inv_len_4 (nbr_spl);

   // One sample: the first lane of each ramp, as Ramp4 computes it
   if (nbr_spl == 1)
   {
      alignas (16) float   x [_nbr_bands];
      const __m128   zero = _mm_setzero_ps ();
      for (int b = 0; b < _nbr_bands; b += 4)
      {
         const __m128   g0   = _mm_loadu_ps (g0_arr + b);
         const __m128   g1   = _mm_loadu_ps (g1_arr + b);
         const __m128   step = _mm_mul_ps (_mm_sub_ps (g1, g0), _mm_set1_ps (q));
         // The first lane sits at ramp position 0, so with finite gains the step vanishes: g0 =
         // 0.25 and g1 = 0.75 give a volume of 0.25.
         const __m128   vol  = _mm_add_ps (g0, _mm_mul_ps (zero, step));
         const __m128   spl  = _mm_setr_ps (
            src_ptr_arr [b    ] [0], src_ptr_arr [b + 1] [0],
            src_ptr_arr [b + 2] [0], src_ptr_arr [b + 3] [0]
         );
         _mm_store_ps (x + b, _mm_mul_ps (spl, vol));
      }
      float          s = x [0] + x [1];
      s = s + (x [2] + x [3]);
      s = s + (x [4] + x [5]);
      s = s + (x [6] + x [7]);
      dst_ptr [0] = s;
      return;
   }
   std::array <Ramp4, _nbr_bands> ramp_arr {{
      { g0_arr [0], g1_arr [0], q }, { g0_arr [1], g1_arr [1], q },
      { g0_arr [2], g1_arr [2], q }, { g0_arr [3], g1_arr [3], q },
      { g0_arr [4], g1_arr [4], q }, { g0_arr [5], g1_arr [5], q },
      { g0_arr [6], g1_arr [6], q }, { g0_arr [7], g1_arr [7], q }
   }};

   // Rounds down to a multiple of 4: 10 samples give 8 here and 2 for the tail; 3 samples give 0
   // and skip the loop.
   const int      n4 = nbr_spl & ~3;
   for (int pos = 0; pos < n4; pos += 4)
   {
      __m128         x [_nbr_bands];
      for (int b = 0; b < _nbr_bands; ++b)
      {
         // The aligned load needs each band buffer on a 16-byte boundary; dst_ptr may be
         // unaligned.
         x [b] = _mm_mul_ps (_mm_load_ps (src_ptr_arr [b] + pos), ramp_arr [b].get ());
         ramp_arr [b].next ();
      }
      __m128         s = _mm_add_ps (x [0], x [1]);
      s = _mm_add_ps (s, _mm_add_ps (x [2], x [3]));
      s = _mm_add_ps (s, _mm_add_ps (x [4], x [5]));
      s = _mm_add_ps (s, _mm_add_ps (x [6], x [7]));
      // The group is loaded from all bands before this store, so dst_ptr may be one of the band
      // buffers.
      _mm_storeu_ps (dst_ptr + pos, s);
   }

   const int      nbr_rem = nbr_spl - n4;
   if (nbr_rem > 0)
   {
      // Three entries per band are enough, as nbr_rem is at most 3.
      float          vol_arr [_nbr_bands] [3];
      for (int b = 0; b < _nbr_bands; ++b)
      {
         ramp_arr [b].get_tail (vol_arr [b], nbr_rem);
      }
      for (int k = 0; k < nbr_rem; ++k)
      {
         const int      pos = n4 + k;
         float          x [_nbr_bands];
         for (int b = 0; b < _nbr_bands; ++b)
         {
            x [b] = src_ptr_arr [b] [pos] * vol_arr [b] [k];
         }
         float          s = x [0] + x [1];
         s = s + (x [2] + x [3]);
         s = s + (x [4] + x [5]);
         s = s + (x [6] + x [7]);
         dst_ptr [pos] = s;
      }
   }
}



} // namespace vstn
} // namespace pi
} // namespace mfx
