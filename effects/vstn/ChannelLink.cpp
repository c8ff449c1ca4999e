/*
 * Averages the band envelopes of up to two filter banks, four bands at a time, for both the start
 * and the end values.
 */
#include "effects/vstn/ChannelLink.h"

#include <emmintrin.h>

#include <cassert>

namespace mfx
{
namespace pi
{
namespace vstn
{

void  ChannelLink::link (float env_beg_ptr [_nbr_bands], float env_end_ptr [_nbr_bands], const FilterBankSimd * const fbank_ptr_arr [], int nbr_chn)
{
   assert (env_beg_ptr != nullptr);
   assert (env_end_ptr != nullptr);
   assert (nbr_chn >= 0 && nbr_chn <= _nbr_chn);
   assert (nbr_chn == 0 || fbank_ptr_arr != nullptr);

   for (int b = 0; b < _nbr_bands; b += 4)
   {
      __m128         sum_beg = _mm_setzero_ps ();
      __m128         sum_end = _mm_setzero_ps ();
      for (int chn = 0; chn < nbr_chn; ++chn)
      {
         const FilterBankSimd &  fbank = *fbank_ptr_arr [chn];
         sum_beg = _mm_add_ps (sum_beg, _mm_loadu_ps (fbank.get_env_beg_ptr () + b));
         sum_end = _mm_add_ps (sum_end, _mm_loadu_ps (fbank.get_env_end_ptr () + b));
      }
      // The factor stays 0.5 whatever nbr_chn is: envelopes 0.4 and 0.2 give 0.3, a lone 0.4 gives
      // 0.2, the same bank twice gives back 0.4, and no bank gives 0.
      const __m128   half = _mm_set1_ps (0.5f);
      _mm_storeu_ps (env_beg_ptr + b, _mm_mul_ps (sum_beg, half));
      _mm_storeu_ps (env_end_ptr + b, _mm_mul_ps (sum_end, half));
   }
}

} // namespace vstn
} // namespace pi
} // namespace mfx
