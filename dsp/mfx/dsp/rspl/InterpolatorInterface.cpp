/*
 * Public entry points that assert their preconditions, then forward to the do_ methods of the
 * concrete interpolator. The assertions vanish when NDEBUG is defined, so callers must keep these
 * rules themselves.
 */
#include "mfx/dsp/rspl/InterpolatorInterface.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace rspl
{

void InterpolatorInterface::set_ovrspl_l2 (int ovrspl_l2)
{
   assert (ovrspl_l2 >= 0);
   do_set_ovrspl_l2 (ovrspl_l2);
}

int InterpolatorInterface::get_impulse_len () const
{
   return do_get_impulse_len ();
}

fstb::FixedPoint InterpolatorInterface::get_group_delay () const
{
   return do_get_group_delay ();
}

void InterpolatorInterface::start (int nbr_chn)
{
   assert (nbr_chn > 0);
   do_start (nbr_chn);
}

int InterpolatorInterface::process_block (float * const dest_arr [], const float * const src_arr [], int pos_dest, fstb::FixedPoint pos_src, int end_dest, int beg_src, int end_src, fstb::FixedPoint rate, fstb::FixedPoint rate_step)
{
   assert (dest_arr != nullptr && src_arr != nullptr);
   // The block loops write a sample before they test the limit, so an empty destination range
   // would still be written to.
   assert (pos_dest < end_dest);
   // The first position must also leave a full impulse length readable before end_src.
   assert (beg_src < end_src);
   return do_process_block (dest_arr, src_arr, pos_dest, pos_src, end_dest, beg_src, end_src, rate, rate_step);
}

float InterpolatorInterface::process_sample (const float src [], fstb::FixedPoint pos, fstb::FixedPoint rate)
{
   assert (src != nullptr);
   return do_process_sample (src, pos, rate);
}

} // namespace rspl
} // namespace dsp
} // namespace mfx
