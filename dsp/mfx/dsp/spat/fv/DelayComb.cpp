/*
 * Runs the damped feedback comb: the delayed sample goes out, then through a one-pole low-pass
 * whose result is added to the input and written back to the ring. The filter state carries over
 * from block to block and is zeroed whenever the ring is.
 */
#include "mfx/dsp/spat/fv/DelayComb.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace spat
{
namespace fv
{

void DelayComb::set_delay (int delay)
{
   DelayBase::set_delay (delay);
   _state = 0;
}

void DelayComb::set_feedback (float fdbk)
{
   _fdbk = fdbk;
   update_fdbk_damp ();
}

void DelayComb::set_damp (float damp)
{
   _damp = damp;
   update_fdbk_damp ();
}

void DelayComb::clear_buffers ()
{
   DelayBase::clear_buffers ();
   _state = 0;
}

void DelayComb::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));
   // An unset delay would yield zero-length chunks and an endless loop.
   if (_buf_size == 0)
   {
      std::fill (dst, dst + nbr_spl, 0.f);
      return;
   }

   float * const buf_ptr = _buf.data ();
   const float damp      = _damp;
   const float fdbk_damp = _fdbk_damp;
   float state = _state;
   int pos = 0;
   while (pos < nbr_spl)
   {
      const int len = get_chunk_len (nbr_spl - pos);
      float * const w_ptr       = buf_ptr + _write_pos;
      const float * const r_ptr = buf_ptr + get_read_pos ();
      for (int i = 0; i < len; ++ i)
      {
         // Read before dst is written, as both may be the same buffer.
         const float x = src [pos + i];
         const float y = r_ptr [i];
         dst [pos + i] = y;
         state = state * damp + fdbk_damp * y;
         w_ptr [i] = x + state;
      }
      advance (len);
      pos += len;
   }
   _state = state;
}

void DelayComb::update_fdbk_damp ()
{
   // Keeps the loop gain for a constant signal at _fdbk, whatever the damping: 0.8 and 0.25 give
   // 0.6, and the filter settles at 0.6 / (1 - 0.25) = 0.8 times y.
   _fdbk_damp = _fdbk * (1 - _damp);
}

} // namespace fv
} // namespace spat
} // namespace dsp
} // namespace mfx
