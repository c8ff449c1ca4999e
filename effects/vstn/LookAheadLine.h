#pragma once

#include <cstddef>
#include <utility>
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

   // In place; needs a length above 0. A host block of one sample costs
   // no call.
   void           process_block (float buf_ptr [], int nbr_spl)
   {
      if (nbr_spl == 1)
      {
         std::swap (buf_ptr [0], _ring [std::size_t (_pos)]);
         _pos = (_pos + 1 < _len) ? _pos + 1 : 0;
         return;
      }
      process_run (buf_ptr, nbr_spl);
   }

private:
   void           process_run (float buf_ptr [], int nbr_spl);

   std::vector <float>
                  _ring;
   int            _len = 0;
   int            _pos = 0;

}; // class LookAheadLine

} // namespace vstn
} // namespace pi
} // namespace mfx
