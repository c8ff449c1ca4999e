#pragma once

// Four-lane gain ramps of the SSE kernels, shared with modules that fuse a
// ramp into their own loops and must give the same gains.

#include "fstb/ToolsSimd.h"

#include <xmmintrin.h>

namespace mfx
{
namespace dsp
{
namespace mix
{

// 4 / nbr_spl without a division for the usual block lengths
inline float inv_len_4 (int nbr_spl)
{
   return (nbr_spl <= 1024)
      ? fstb::ToolsSimd::_inv_table_4 [nbr_spl]
      : 4.0f / float (nbr_spl);
}

// A gain ramp over groups of four samples. Lanes start at
// s + {0, 1/4, 2/4, 3/4} * step4 and all grow by step4 after each group.
class Ramp4
{
public:
   Ramp4 (float s_vol, float e_vol, float q)
   :  _step (_mm_set1_ps ((e_vol - s_vol) * q))
   ,  _vol (_mm_add_ps (
         _mm_set1_ps (s_vol),
         _mm_mul_ps (_mm_set_ps (0.75f, 0.5f, 0.25f, 0.0f), _step)
      ))
   ,  _end (e_vol)
   {
   }

   __m128 get () const { return _vol; }
   void next () { _vol = _mm_add_ps (_vol, _step); }

   // Gains of the last 1 to 3 samples: the current lane-0 gain, then steps
   // that head for the end gain.
   void get_tail (float vol_arr [3], int nbr_rem) const
   {
      const float vol = _mm_cvtss_f32 (_vol);
      vol_arr [0] = vol;
      if (nbr_rem >= 2)
      {
         const float step = (_end - vol) / float (nbr_rem);
         vol_arr [1] = vol + step;
         vol_arr [2] = vol + 2 * step;
      }
   }

   // The matrix form multiplies by the reciprocal instead of dividing.
   void get_tail_rcp (float vol_arr [3], int nbr_rem) const
   {
      const float vol = _mm_cvtss_f32 (_vol);
      vol_arr [0] = vol;
      if (nbr_rem >= 2)
      {
         const float step = (_end - vol) * (1.0f / float (nbr_rem));
         vol_arr [1] = vol + step;
         vol_arr [2] = vol + 2 * step;
      }
   }

private:
   __m128 _step;
   __m128 _vol;
   float _end;
};

} // namespace mix
} // namespace dsp
} // namespace mfx
