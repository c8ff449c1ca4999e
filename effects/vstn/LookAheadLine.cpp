#include "effects/vstn/LookAheadLine.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace pi
{
namespace vstn
{

void  LookAheadLine::set_length (int len)
{
   assert (len >= 0);

   _ring.assign (size_t (len), 0.f);
   _len = len;
   _pos = 0;
}



int   LookAheadLine::get_length () const
{
   return _len;
}



void  LookAheadLine::process_block (float buf_ptr [], int nbr_spl)
{
   assert (_len > 0);
   assert (buf_ptr != nullptr || nbr_spl == 0);

   int            done = 0;
   while (done < nbr_spl)
   {
      const int      work_len = std::min (nbr_spl - done, _len - _pos);
      std::swap_ranges (
         buf_ptr + done, buf_ptr + done + work_len, _ring.begin () + _pos
      );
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
