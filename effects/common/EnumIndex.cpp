/*
 * Rounds a natural value to an integer that can index a table.
 */
#include "effects/common/EnumIndex.h"

#include <algorithm>
#include <cmath>

namespace mfx
{
namespace pi
{

int   conv_enum_index (double nat, int nbr_elt)
{
   if (! (nat == nat))
   {
      return 0;
   }
   const double   r = std::nearbyint (nat);
   // The clamp works on doubles, before the cast, because converting an out-of-range double to int
   // is undefined.
   return int (std::max (0.0, std::min (r, double (nbr_elt - 1))));
}

} // namespace pi
} // namespace mfx
