#pragma once

#include "mfx/dsp/rspl/InterpolatorInterface.h"

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace rspl
{

// 4-point, 3rd-order Hermite (Catmull-Rom) interpolation between the 2nd
// and 3rd samples read. Exact at integer positions. One instance may serve
// several delay lines.
class InterpolatorHermite43 : public InterpolatorInterface
{
public:
   static constexpr int IMPULSE_LEN = 4;

   // x0..x3 are consecutive samples, f in [0, 1) the position after x1.
   static inline float interpolate (float x0, float x1, float x2, float x3, float f)
   {
      const float c = (x2 - x0) * 0.5f;
      const float a = (x3 - x0) * 0.5f + 1.5f * (x1 - x2);
      const float b = x0 - x1 + c - a;
      return ((a * f + b) * f + c) * f + x1;
   }

protected:
   void do_set_ovrspl_l2 (int ovrspl_l2) override;
   int do_get_impulse_len () const override;
   fstb::FixedPoint do_get_group_delay () const override;
   void do_start (int nbr_chn) override;
   int do_process_block (float * const dest_arr [], const float * const src_arr [], int pos_dest, fstb::FixedPoint pos_src, int end_dest, int beg_src, int end_src, fstb::FixedPoint rate, fstb::FixedPoint rate_step) override;
   float do_process_sample (const float src [], fstb::FixedPoint pos, fstb::FixedPoint rate) override;

private:
   int32_t _nbr_chn = 1;
};

} // namespace rspl
} // namespace dsp
} // namespace mfx
