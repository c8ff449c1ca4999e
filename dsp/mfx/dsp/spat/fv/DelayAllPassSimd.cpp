/*
 * Runs a block through the all-pass on the ring that DelayBase sizes and steps. Each chunk is
 * worked in groups of four, then the rest singly, and the write position moves on once the chunk
 * is done.
 */
#include "mfx/dsp/spat/fv/DelayAllPassSimd.h"

#include "fstb/Vf32.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace dsp
{
namespace spat
{
namespace fv
{

void DelayAllPassSimd::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));
   // Without this exit a zero delay would give chunks of length 0 and the loop would never end.
   if (_buf_size == 0)
   {
      std::fill (dst, dst + nbr_spl, 0.f);
      return;
   }

   float * const buf_ptr = _buf.data ();
   const float coef = _coef;
   const fstb::Vf32 coef_v = { coef, coef, coef, coef };
   int pos = 0;
   while (pos < nbr_spl)
   {
      const int len = get_chunk_len (nbr_spl - pos);
      float * const w_ptr       = buf_ptr + _write_pos;
      const float * const r_ptr = buf_ptr + get_read_pos ();
      float * const d_ptr       = dst + pos;
      const float * const s_ptr = src + pos;
      // Rounds down to a multiple of 4: a chunk of 10 has 8 samples here and 2 in the scalar loop.
      const int len_v = len & ~3;
      int i = 0;
      for ( ; i < len_v; i += 4)
      {
         // Both loads come before the stores, which lets dst be src.
         const fstb::Vf32 x = fstb::load_vf32 (s_ptr + i);
         const fstb::Vf32 b = fstb::load_vf32 (r_ptr + i);
         fstb::store_vf32 (d_ptr + i, b - x);
         fstb::store_vf32 (w_ptr + i, coef_v * b + x);
      }
      for ( ; i < len; ++ i)
      {
         const float x = s_ptr [i];
         const float b = r_ptr [i];
         d_ptr [i] = b - x;
         w_ptr [i] = coef * b + x;
      }
      advance (len);
      pos += len;
   }
}

} // namespace fv
} // namespace spat
} // namespace dsp
} // namespace mfx
