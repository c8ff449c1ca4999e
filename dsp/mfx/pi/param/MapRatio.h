#pragma once

namespace mfx
{
namespace pi
{
namespace param
{

// A ratio falling from max at nrm 0 through 1 at nrm 0.5 to min at nrm 1,
// with a warp that spreads the values near 1.
class MapRatio
{
public:
   void           config (double val_min, double val_max) noexcept;
   double         conv_norm_to_nat (double norm) const noexcept;
   double         conv_nat_to_norm (double nat) const noexcept;

private:
   double         _min_l2 = -1; // log2 (min)
   double         _max_l2 = 1;  // log2 (max)
};

} // namespace param
} // namespace pi
} // namespace mfx
