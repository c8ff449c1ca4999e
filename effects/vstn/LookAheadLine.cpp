/*
 * Delays eight band signals in place by swapping each block with a circular store, so what leaves
 * a ring is what entered it _len samples earlier. The bands share one position, which moves on
 * only after the eight swaps of a piece.
 */
#include "effects/vstn/LookAheadLine.h"

#include <emmintrin.h>

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace vstn
{

namespace
{

// Exchanges two runs of floats that do not overlap, four at a time.
void  swap_block (float a_ptr [], float b_ptr [], int len)
{
   const int      len4 = len & ~3;
   for (int i = 0; i < len4; i += 4)
   {
      const __m128   a = _mm_loadu_ps (a_ptr + i);
      const __m128   b = _mm_loadu_ps (b_ptr + i);
      _mm_storeu_ps (a_ptr + i, b);
      _mm_storeu_ps (b_ptr + i, a);
   }
   for (int i = len4; i < len; ++i)
   {
      std::swap (a_ptr [i], b_ptr [i]);
   }
}

} // namespace



void  LookAheadLine::set_length (int len)
{
   assert (len >= 0);

   _ring.assign (size_t (len) * _nbr_bands, 0.f);
   _len = len;
   _pos = 0;
}



int   LookAheadLine::get_length () const
{
   return _len;
}



void  LookAheadLine::clear_buffers ()
{
   std::fill (_ring.begin (), _ring.end (), 0.f);
   _pos = 0;
}



void  LookAheadLine::process_run (float * const buf_ptr_arr [_nbr_bands], int nbr_spl)
{
   // With a length of 0 every piece would be empty and the loop would never end.
   assert (_len > 0);
   assert (buf_ptr_arr != nullptr);

   int            done = 0;
   while (done < nbr_spl)
   {
      // Pieces stop at the ring's end: with _len 5, _pos 3 and 4 samples, 2 are swapped, then 2
      // from the start, leaving _pos at 2.
      const int      work_len = std::min (nbr_spl - done, _len - _pos);
      for (int b = 0; b < _nbr_bands; ++b)
      {
         swap_block (
            buf_ptr_arr [b] + done, _ring.data () + b * _len + _pos, work_len
         );
      }
      done += work_len;
      _pos += work_len;
      if (_pos >= _len)
      {
         _pos = 0;
      }
   }
}



} // namespace vstn
} // namespace pi
} // namespace mfx
