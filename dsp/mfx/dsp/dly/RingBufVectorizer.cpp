/*
 * Splits a pass over a ring buffer into runs in which several positions advance together without
 * wrapping. start stores the positions and the total length, and next moves them on by the run
 * just done; both finish by computing the following run. The size must be set before a start that
 * has positions.
 */
#include "mfx/dsp/dly/RingBufVectorizer.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace dsp
{
namespace dly
{

RingBufVectorizer::RingBufVectorizer (int size)
:  _size (size)
{
   assert (size >= 0);
}

void RingBufVectorizer::set_size (int size)
{
   assert (size > 0);
   _size = size;
}

void RingBufVectorizer::start (int nbr_spl, int pos_0)
{
   start (nbr_spl, &pos_0, 1);
}

void RingBufVectorizer::start (int nbr_spl, int pos_0, int pos_1)
{
   const int pos_arr [2] = { pos_0, pos_1 };
   start (nbr_spl, pos_arr, 2);
}

void RingBufVectorizer::start (int nbr_spl, const int pos_arr [], int nbr_pos)
{
   assert (nbr_spl >= 0);
   assert (nbr_pos >= 0 && nbr_pos <= MAX_NBR_POS);
   assert (nbr_pos == 0 || _size > 0);

   _nbr_pos = std::min (std::max (nbr_pos, 0), MAX_NBR_POS);
   for (int k = 0; k < _nbr_pos; ++ k)
   {
      assert (pos_arr [k] >= 0 && pos_arr [k] < _size);
      _pos_arr [k] = pos_arr [k];
   }
   _rem_len = std::max (nbr_spl, 0);
   compute_seg_len ();
}

int RingBufVectorizer::get_curs_pos (int index) const
{
   assert (index >= 0 && index < _nbr_pos);
   return _pos_arr [index];
}

void RingBufVectorizer::next ()
{
   _rem_len -= _seg_len;
   for (int k = 0; k < _nbr_pos; ++ k)
   {
      _pos_arr [k] += _seg_len;
      // Equality is enough, because a run never goes beyond the end of the ring.
      if (_pos_arr [k] == _size)
      {
         _pos_arr [k] = 0;
      }
   }
   compute_seg_len ();
}

void RingBufVectorizer::compute_seg_len ()
{
   // With size 8, length 10 and positions 6 and 3, the runs are 2, 3 and 5.
   _seg_len = _rem_len;
   for (int k = 0; k < _nbr_pos; ++ k)
   {
      _seg_len = std::min (_seg_len, _size - _pos_arr [k]);
   }
}

} // namespace dly
} // namespace dsp
} // namespace mfx
