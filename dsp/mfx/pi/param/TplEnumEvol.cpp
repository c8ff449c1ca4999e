/*
 * Spreads labels over a grid of power-of-two fractions. The constructor computes a table for each
 * direction, and the conversions just round and look up. A label's position depends on its index
 * alone, and the grid is fine enough to hold them all, so each position converts back to its
 * label.
 */
#include "mfx/pi/param/TplEnumEvol.h"

#include <algorithm>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

namespace
{

// x must not be 0, or the loop would not end; the caller tests r first.
int count_trailing_zeros (int x) noexcept
{
   int nbr = 0;
   while ((x & 1) == 0)
   {
      x >>= 1;
      ++ nbr;
   }

   return nbr;
}

int floor_log2 (int x) noexcept
{
   int l2 = 0;
   while ((x >> 1) > 0)
   {
      x >>= 1;
      ++ l2;
   }

   return l2;
}

} // namespace

TplEnumEvol::TplEnumEvol (int, const char *val_list_0, const char *name_0, const char *unit_0, int group_index, const char *format_0)
:  TplEnum (val_list_0, name_0, unit_0, group_index, format_0)
,  _nbr_pos (1)
,  _pos_to_label ()
,  _label_to_pos ()
{
   const int nbr_labels = get_nbr_labels ();
   int       k          = 0;
   if (nbr_labels >= 3)
   {
      k        = floor_log2 (nbr_labels - 2);
      // 5 labels give k = 1 and 4 steps; 6 labels give k = 2 and 8 steps.
      _nbr_pos = 2 << k;
   }

   _label_to_pos.resize (size_t (nbr_labels));
   for (int j = 0; j < nbr_labels; ++j)
   {
      if (j < 2)
      {
         _label_to_pos [size_t (j)] = j;
      }
      else
      {
         // p is the number of positions on the label's level: label 4 has p = 2 and lands on (4 -
         // 2 - 0.5) / 2 = 0.75.
         const int p = 1 << floor_log2 (j - 1);
         _label_to_pos [size_t (j)] = (j - p - 0.5) / p;
      }
   }

   _pos_to_label.resize (size_t (_nbr_pos) + 1);
   for (int i = 0; i <= _nbr_pos; ++i)
   {
      const int q     = i / _nbr_pos;
      const int r     = i % _nbr_pos;
      int       label = q;
      if (r != 0)
      {
         // e is the level, 0 for the midpoint. With 5 labels, i = 3 gives e = 1 and label 2 + 1 +
         // 1 = 4.
         const int e = k - count_trailing_zeros (r);
         label = ((q + 1) << e) + 1 + (r >> (k + 1 - e));
         if (label >= nbr_labels)
         {
            if (e == 0)
            {
               label = std::max (label - 1, 0);
            }
            else
            {
               // The list ends before this label, so the point takes a neighbour one level up:
               // with 4 labels, i = 3 gives 2 instead of 4.
               label = ((q + 1) << (e - 1)) + 1 + (r >> (k + 2 - e));
            }
         }
      }
      _pos_to_label [size_t (i)] = std::min (label, nbr_labels - 1);
   }
}

// Values outside 0..1 come from events and automation: the nearest end of
// the table, NaN giving position 0.
double TplEnumEvol::do_conv_nrm_to_nat (double nrm) const
{
   const double pos_flt = std::nearbyint (_nbr_pos * nrm);
   // The limits are applied before the cast, because converting NaN or an out-of-range double to
   // int is undefined.
   const int    pos     =
        (pos_flt >= _nbr_pos) ? _nbr_pos
      : (pos_flt > 0)         ? int (pos_flt)
      :                         0;

   return _pos_to_label [size_t (pos)];
}

double TplEnumEvol::do_conv_nat_to_nrm (double nat) const
{
   const int label = int (std::nearbyint (nat));

   return _label_to_pos [size_t (label)];
}

} // namespace param
} // namespace pi
} // namespace mfx
