#pragma once

namespace mfx
{
namespace dsp
{

// 2x2 gain matrix: out_l = l2l * in_l + r2l * in_r, out_r = l2r * in_l + r2r * in_r
class StereoLevel
{
public:
   StereoLevel () = default;
   constexpr StereoLevel (float l2l_, float l2r_, float r2l_, float r2r_)
   :  l2l (l2l_), l2r (l2r_), r2l (r2l_), r2r (r2r_) {}

   // Exact comparison; a NaN coefficient makes two levels unequal.
   bool operator == (const StereoLevel &other) const
   {
      return    l2l == other.l2l && l2r == other.l2r
             && r2l == other.r2l && r2r == other.r2r;
   }
   bool operator != (const StereoLevel &other) const { return ! (*this == other); }

   float l2l = 1;
   float l2r = 0;
   float r2l = 0;
   float r2r = 1;
};

} // namespace dsp
} // namespace mfx
