#pragma once

namespace mfx
{
namespace pi
{
namespace param
{

// nat = min * (max / min) ^ nrm. min and max must be positive.
class MapLog
{
public:
   void           config (double val_min, double val_max) noexcept;
   double         conv_norm_to_nat (double norm) const noexcept;
   double         conv_nat_to_norm (double nat) const noexcept;

private:
   double         _mul     = 1; // ln (max / min)
   double         _add     = 0; // ln (min)
   double         _mul_inv = 1;
};

} // namespace param
} // namespace pi
} // namespace mfx
