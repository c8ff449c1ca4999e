/*
 * Builds a curve from joined segments and evaluates it both ways by finding the segment concerned
 * and applying its line. Log segments hold that line in ln|y|. config must come before gen_log,
 * which reads the bounds, and at least one segment must exist before a conversion.
 */
#include "mfx/pi/param/MapPiecewiseLinLog.h"

#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

double MapPiecewiseLinLog::Segment::conv_norm_to_nat (double norm) const noexcept
{
   const double y = _a * norm + _b;
   if (! _log_flag)
   {
      return y;
   }
   // The exponential only yields magnitudes, so the sign comes from the flag set by add_segment.
   const double mag = std::exp (y);

   return _neg_flag ? -mag : mag;
}

double MapPiecewiseLinLog::Segment::conv_nat_to_norm (double nat) const noexcept
{
   const double y = _log_flag ? std::log (std::fabs (nat)) : nat;

   return (y - _b) * _a_inv;
}

void MapPiecewiseLinLog::config (double val_min, double val_max) noexcept
{
   _val_min = val_min;
   _val_max = val_max;
}

void MapPiecewiseLinLog::set_first_value (double y0)
{
   _seg_list.clear ();
   // A segment of zero length, constant at y0. Its _x1 of 0 tells add_segment that this is only a
   // starting point.
   _seg_list.push_back ({ 0, y0, 0, y0, 0, 0, 0, false, false });
}

void MapPiecewiseLinLog::add_segment (double x, double y, bool log_flag)
{
   double x0 = 0;
   double y0 = _val_min;
   if (! _seg_list.empty ())
   {
      const Segment &last = _seg_list.back ();
      if (last._x1 == 0)
      {
         // Replaces the starting point
         y0 = last._y0;
         _seg_list.clear ();
      }
      else
      {
         x0 = last._x1;
         y0 = last._y1;
      }
   }
   assert (x > x0);

   double y0_m = y0;
   double y_m  = y;
   if (log_flag)
   {
      assert (y0 != 0 && y != 0);
      y0_m = std::log (std::fabs (y0));
      y_m  = std::log (std::fabs (y));
   }
   const double a     = (y_m - y0_m) / (x - x0);
   const double a_inv = (x - x0) / (y_m - y0_m);
   // Chosen so that the line passes through the start point. A log segment from (0, 1) to (1, 100)
   // has a = 4.605 and b = 0, so 0.5 gives 10.
   const double b     = y0_m - x0 * a;

   _seg_list.push_back ({ x0, y0, x, y, a, b, a_inv, log_flag, y < 0 });
}

void MapPiecewiseLinLog::gen_log (int nbr_seg, double)
{
   assert (nbr_seg > 0);

   const double inv_n = 1.0 / nbr_seg;
   double       ref   = _val_min;
   int          k_beg = 1;
   if (_val_min != 0)
   {
      set_first_value (_val_min);
   }
   else
   {
      // A logarithmic curve cannot start at 0, so the first segment is a straight line up to 2 *
      // ref and each later point doubles. With 4 segments and a maximum of 16, the points are 0,
      // 2, 4, 8 and 16.
      ref = _val_max / std::exp2 (nbr_seg);
      set_first_value (0);
      add_segment (inv_n, 2 * ref, false);
      k_beg = 2;
   }
   for (int k = k_beg; k < nbr_seg; ++k)
   {
      const double x = k * inv_n;
      add_segment (x, ref * std::pow (_val_max / ref, x), false);
   }
   add_segment (1, _val_max, false);
}

double MapPiecewiseLinLog::conv_norm_to_nat (double norm) const noexcept
{
   assert (! _seg_list.empty ());

   for (const auto &seg : _seg_list)
   {
      // Segments are in ascending x, so the first end at or above norm is the right one. Beyond
      // the last end, the last segment is extended.
      if (seg._x1 >= norm)
      {
         return seg.conv_norm_to_nat (norm);
      }
   }

   return _seg_list.back ().conv_norm_to_nat (norm);
}

double MapPiecewiseLinLog::conv_nat_to_norm (double nat) const noexcept
{
   assert (! _seg_list.empty ());

   // A falling curve is searched for the first end at or below the value.
   const bool fall_flag = (nat < _seg_list.front ()._y0);
   for (const auto &seg : _seg_list)
   {
      if (fall_flag ? (seg._y1 <= nat) : (seg._y1 >= nat))
      {
         return seg.conv_nat_to_norm (nat);
      }
   }

   return _seg_list.back ().conv_nat_to_norm (nat);
}

} // namespace param
} // namespace pi
} // namespace mfx
