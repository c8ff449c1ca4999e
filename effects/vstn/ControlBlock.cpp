#include "effects/vstn/ControlBlock.h"

#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace vstn
{

void  ControlBlock::set_neutral ()
{
   _src_band.fill (_src_none);
   _blend.fill (0.5f);
   _bypass.fill (false);
   _solo.fill (false);
   _solo_any = false;
   _invert   = false;
   _amount   = 1;
   _removed  = false;
   _tap_band = _src_none;
}



void  ControlBlock::read (const float blk_ptr [_len])
{
   assert (blk_ptr != nullptr);

   _solo_any = false;
   for (int b = 0; b < _nbr_bands; ++b)
   {
      _src_band [b] = conv_band (blk_ptr [In_SRC_BAND + b]);
      // A blend that is not a number would become a table index: it keeps
      // the band's own gain, like the neutral middle position.
      const float    blend = blk_ptr [In_BLEND + b];
      _blend [b]    = std::isnan (blend) ? 0.5f : blend;
      _bypass [b]   = (blk_ptr [In_BYPASS + b] == 1);
      _solo [b]     = (blk_ptr [In_SOLO + b] == 1);
      _solo_any    |= _solo [b];
   }
   _invert   = (blk_ptr [In_INVERT] == 1);
   _amount   = blk_ptr [In_AMOUNT];
   _removed  = (blk_ptr [In_REMOVED] == 1);
   _tap_band =
        (blk_ptr [In_TAP_ON] != 0)
      ? conv_band (blk_ptr [In_TAP_BAND])
      : _src_none;
}



// Truncated towards 0; anything that does not truncate to 0..7 (NaN
// included) selects no band.
int   ControlBlock::conv_band (float val)
{
   if (val > -1 && val < _nbr_bands)
   {
      return int (val);
   }

   return _src_none;
}



} // namespace vstn
} // namespace pi
} // namespace mfx
