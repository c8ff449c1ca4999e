/*
 * Turns a block of floats into typed gate settings, with a shortcut for unchanged band settings.
 * read() compares the band inputs with a private copy and parses them only when they differ; the
 * global settings are converted at each call. set_neutral() overwrites the parsed fields, so it
 * also invalidates the copy.
 */
#include "effects/vstn/ControlBlock.h"

#include <emmintrin.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace vstn
{

void  ControlBlock::set_neutral ()
{
   _src_band.fill (_src_none);
   _blend.fill (0.5f);
   _bypass.fill (false);
   _solo.fill (false);
   _solo_any   = false;
   _matrix_any = false;
   _bypass_any = false;
   _invert     = false;
   _amount     = 1;
   _removed    = false;
   _tap_band   = _src_none;
   // Otherwise a read() of the same band inputs as before would match the copy and leave the
   // neutral values in place.
   _last_flag  = false;
}



void  ControlBlock::read (const float blk_ptr [_len])
{
   assert (blk_ptr != nullptr);

   if (! is_same_band_input (blk_ptr))
   {
      std::copy (blk_ptr, blk_ptr + _nbr_in_lo, _last_in.begin ());
      std::copy (
         blk_ptr + In_SOLO, blk_ptr + In_SOLO + _nbr_in_hi,
         _last_in.begin () + _nbr_in_lo
      );
      _last_flag = true;

      _solo_any   = false;
      _matrix_any = false;
      _bypass_any = false;
      for (int b = 0; b < _nbr_bands; ++b)
      {
         _src_band [b] = conv_band (blk_ptr [In_SRC_BAND + b]);
         // A blend that is not a number would become a table index: it
         // keeps the band's own gain, like the neutral middle position.
         const float    blend = blk_ptr [In_BLEND + b];
         _blend [b]    = std::isnan (blend) ? 0.5f : blend;
         _bypass [b]   = (blk_ptr [In_BYPASS + b] == 1);
         _solo [b]     = (blk_ptr [In_SOLO + b] == 1);
         _solo_any    |= _solo [b];
         _bypass_any  |= _bypass [b];
         // Tests the stored blend, so a NaN, already replaced by 0.5, does not count as blending.
         _matrix_any  |= (_src_band [b] != _src_none && _blend [b] != 0.5f);
      }
   }
   _invert   = (blk_ptr [In_INVERT] == 1);
   _amount   = blk_ptr [In_AMOUNT];
   _removed  = (blk_ptr [In_REMOVED] == 1);
   // Any nonzero value turns the tap on, while the flags above need exactly 1.
   _tap_band =
        (blk_ptr [In_TAP_ON] != 0)
      ? conv_band (blk_ptr [In_TAP_BAND])
      : _src_none;
}



// Compares bit patterns: a NaN matches itself, -0 does not match +0.
bool  ControlBlock::is_same_band_input (const float blk_ptr [_len]) const
{
   // The comparison steps by four floats and must end exactly at 24 and 8.
   static_assert (_nbr_in_lo % 4 == 0 && _nbr_in_hi % 4 == 0, "");

   if (! _last_flag)
   {
      return false;
   }
   auto           diff_4 = [] (const float *a_ptr, const float *b_ptr)
   {
      return _mm_xor_si128 (
         _mm_castps_si128 (_mm_loadu_ps (a_ptr)),
         _mm_castps_si128 (_mm_loadu_ps (b_ptr))
      );
   };
   const float *  last_ptr = _last_in.data ();
   __m128i        diff     = _mm_setzero_si128 ();
   for (int k = 0; k < _nbr_in_lo; k += 4)
   {
      diff = _mm_or_si128 (diff, diff_4 (blk_ptr + k, last_ptr + k));
   }
   last_ptr += _nbr_in_lo;
   for (int k = 0; k < _nbr_in_hi; k += 4)
   {
      diff = _mm_or_si128 (diff, diff_4 (blk_ptr + In_SOLO + k, last_ptr + k));
   }

   // The mask is 0xFFFF only if all 16 bytes of diff are 0, meaning that no bit differed in any
   // group.
   return (
      _mm_movemask_epi8 (_mm_cmpeq_epi8 (diff, _mm_setzero_si128 ())) == 0xFFFF
   );
}



// Truncated towards 0; anything that does not truncate to 0..7 (NaN
// included) selects no band.
int   ControlBlock::conv_band (float val)
{
   // -0.5 gives 0 and 7.9 gives 7, while -1 and 8 give _src_none. The test comes before the cast
   // because converting a NaN or an out-of-range float to int is undefined.
   if (val > -1 && val < _nbr_bands)
   {
      return int (val);
   }

   return _src_none;
}



} // namespace vstn
} // namespace pi
} // namespace mfx
