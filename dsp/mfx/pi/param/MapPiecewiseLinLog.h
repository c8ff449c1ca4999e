#pragma once

#include <vector>

namespace mfx
{
namespace pi
{
namespace param
{

// A curve made of segments over the normalised range, each one linear in y
// or in ln|y|. Filled by the module after the descriptor is built.
class MapPiecewiseLinLog
{
public:
   class Segment
   {
   public:
      double      _x0;
      double      _y0;
      double      _x1;
      double      _y1;
      double      _a;       // Slope
      double      _b;       // Offset
      double      _a_inv;
      bool        _log_flag;
      bool        _neg_flag;  // The end y is below 0

      double      conv_norm_to_nat (double norm) const noexcept;
      double      conv_nat_to_norm (double nat) const noexcept;
   };

   void           config (double val_min, double val_max) noexcept;

   // Clears the segments and starts the curve at (0, y0).
   void           set_first_value (double y0);
   // A segment from the end of the last one to (x, y). A log segment must
   // not start or end at 0.
   void           add_segment (double x, double y, bool log_flag);
   // n linear segments that follow the logarithmic curve from min to max
   void           gen_log (int nbr_seg, double /*unused*/ = 0);

   double         conv_norm_to_nat (double norm) const noexcept;
   double         conv_nat_to_norm (double nat) const noexcept;

private:
   std::vector <Segment>
                  _seg_list;
   double         _val_min = 0;
   double         _val_max = 1;
};

} // namespace param
} // namespace pi
} // namespace mfx
