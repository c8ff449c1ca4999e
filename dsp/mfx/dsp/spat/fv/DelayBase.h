#pragma once

#include "fstb/AllocAlign.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mfx
{
namespace dsp
{
namespace spat
{
namespace fv
{

// The ring shared by the block delay elements: a power-of-two buffer at
// least twice the delay. Blocks are worked in chunks that wrap neither the
// write nor the read position and are no longer than the delay, so no
// chunk reads a sample written in the same chunk.
class DelayBase
{
public:
   // Sizes (allocates) and silences the ring; delay >= 1.
   void set_delay (int delay);
   int get_delay () const { return _delay; }
   int get_buf_size () const { return _buf_size; }
   // Zeroes the ring, the write position returns to 0.
   void clear_buffers ();

protected:
   int get_read_pos () const { return int ((_write_pos - uint32_t (_delay)) & uint32_t (_mask)); }
   int get_chunk_len (int rem) const
   {
      const int read_pos = get_read_pos ();
      return std::min (
         std::min (rem, int (_delay)),
         std::min (_buf_size - int (_write_pos), _buf_size - read_pos)
      );
   }
   void advance (int len) { _write_pos = (_write_pos + uint32_t (len)) & uint32_t (_mask); }

   int32_t _delay = 0;
   uint32_t _write_pos = 0;
   int32_t _buf_size = 0;
   int32_t _mask = 0;
   std::vector<float, fstb::AllocAlign<float, 16> > _buf;
};

} // namespace fv
} // namespace spat
} // namespace dsp
} // namespace mfx
