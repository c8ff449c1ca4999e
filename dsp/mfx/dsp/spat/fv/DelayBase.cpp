/*
 * Sizes and silences the ring shared by the delay elements.
 */
#include "mfx/dsp/spat/fv/DelayBase.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace spat
{
namespace fv
{

void DelayBase::set_delay (int delay)
{
   assert (delay >= 1);
   _delay = std::max (delay, 1);
   int size = 1;
   // Stops at the first power of two that holds two delays, as _mask needs: 1116 gives 4096.
   while (size < 2 * _delay)
   {
      size <<= 1;
   }
   _buf_size = size;
   _mask     = size - 1;
   _buf.assign (size_t (size), 0.f);
   _write_pos = 0;
}

void DelayBase::clear_buffers ()
{
   std::fill (_buf.begin (), _buf.end (), 0.f);
   _write_pos = 0;
}

} // namespace fv
} // namespace spat
} // namespace dsp
} // namespace mfx
