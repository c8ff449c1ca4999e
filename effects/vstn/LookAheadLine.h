#pragma once

#include <vector>

namespace mfx
{
namespace pi
{
namespace vstn
{

// Delays one band signal by a whole number of samples: each sample of the
// block is exchanged with the oldest sample of a ring.
class LookAheadLine
{
public:
   // Sizes the ring for len samples (0: no delay), silent, from its start.
   // Allocates.
   void           set_length (int len);
   int            get_length () const;
   // Silent again, from its start; keeps the length.
   void           clear_buffers ();

   // In place; needs a length above 0.
   void           process_block (float buf_ptr [], int nbr_spl);

private:
   std::vector <float>
                  _ring;
   int            _len = 0;
   int            _pos = 0;

}; // class LookAheadLine

} // namespace vstn
} // namespace pi
} // namespace mfx
