#pragma once

namespace mfx
{
namespace pi
{
namespace param
{

// nat = max * (e^(k * nrm) - 1) / (e^k - 1): starts at 0 and rises
// exponentially. The descriptor's minimum only bounds the clamp.
class MapPseudoLog
{
public:
   void           config (double val_min, double val_max) noexcept;
   double         conv_norm_to_nat (double norm) const noexcept;
   double         conv_nat_to_norm (double nat) const noexcept;

private:
   double         _max     = 1;
   double         _max_inv = 1;
   double         _curv    = 8; // k
};

} // namespace param
} // namespace pi
} // namespace mfx
