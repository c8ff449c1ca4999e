/*
 * Declares the two-sample interpolator. Callers go through the public methods of the base class,
 * which check the arguments and reach the protected overrides here.
 */
#pragma once

#include "mfx/dsp/rspl/InterpolatorInterface.h"

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace rspl
{

// Linear interpolation between two consecutive samples; no group delay.
class InterpolatorLerp : public InterpolatorInterface
{
public:
   static constexpr int IMPULSE_LEN = 2;

protected:
   void do_set_ovrspl_l2 (int ovrspl_l2) override;
   int do_get_impulse_len () const override;
   fstb::FixedPoint do_get_group_delay () const override;
   void do_start (int nbr_chn) override;
   int do_process_block (float * const dest_arr [], const float * const src_arr [], int pos_dest, fstb::FixedPoint pos_src, int end_dest, int beg_src, int end_src, fstb::FixedPoint rate, fstb::FixedPoint rate_step) override;
   float do_process_sample (const float src [], fstb::FixedPoint pos, fstb::FixedPoint rate) override;

private:
   // Set by do_start () and read by do_process_block (); the default of 1 covers mono use before
   // any start.
   int32_t _nbr_chn = 1;
};

} // namespace rspl
} // namespace dsp
} // namespace mfx
