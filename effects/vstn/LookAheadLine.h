#pragma once

#include <cstddef>
#include <vector>

namespace mfx
{
namespace pi
{
namespace vstn
{

// Delays the eight band signals of one channel by the same whole number of
// samples: each sample of a band's block is exchanged with the oldest
// sample of that band's ring. The rings move together, with one position.
class LookAheadLine
{
public:
   static constexpr int _nbr_bands = 8;

   // Sizes the rings for len samples (0: no delay), silent, from their
   // start. Allocates.
   void           set_length (int len);
   int            get_length () const;
   // Silent again, from the start; keeps the length.
   void           clear_buffers ();

   // In place; needs a length above 0. A host block of one sample costs
   // no call.
   void           process_block (float * const buf_ptr_arr [_nbr_bands], int nbr_spl)
   {
      if (nbr_spl == 1)
      {
         float *        ring_ptr = _ring.data () + _pos;
         for (int b = 0; b < _nbr_bands; ++b)
         {
            const float    x = buf_ptr_arr [b] [0];
            buf_ptr_arr [b] [0] = ring_ptr [b * _len];
            ring_ptr [b * _len] = x;
         }
         _pos = (_pos + 1 < _len) ? _pos + 1 : 0;
         return;
      }
      process_run (buf_ptr_arr, nbr_spl);
   }

private:
   void           process_run (float * const buf_ptr_arr [_nbr_bands], int nbr_spl);

   // Band b's ring at b * _len
   std::vector <float>
                  _ring;
   int            _len = 0;
   int            _pos = 0;

}; // class LookAheadLine

} // namespace vstn
} // namespace pi
} // namespace mfx
