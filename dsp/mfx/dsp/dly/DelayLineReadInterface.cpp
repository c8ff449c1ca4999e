/*
 * Forwards the public calls to the protected do_ methods that a concrete delay line implements, so
 * argument checks stay in one place.
 */
#include "mfx/dsp/dly/DelayLineReadInterface.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace dly
{

double DelayLineReadInterface::get_sample_freq () const
{
   return do_get_sample_freq ();
}

int DelayLineReadInterface::get_ovrspl_l2 () const
{
   return do_get_ovrspl_l2 ();
}

double DelayLineReadInterface::get_min_delay_time () const
{
   return do_get_min_delay_time ();
}

double DelayLineReadInterface::get_max_delay_time () const
{
   return do_get_max_delay_time ();
}

int DelayLineReadInterface::estimate_max_one_shot_proc_w_feedback (double dly) const
{
   return do_estimate_max_one_shot_proc_w_feedback (dly);
}

// A block needs at least one sample, since an implementation may divide the delay change by
// nbr_spl, as DelayLine does. The asserts vanish with NDEBUG, so callers must keep to this.
void DelayLineReadInterface::read_block (float dst [], int nbr_spl, double dly_beg, double dly_end, int pos_in_block) const
{
   assert (dst != nullptr);
   assert (nbr_spl > 0);
   do_read_block (dst, nbr_spl, dly_beg, dly_end, pos_in_block);
}

float DelayLineReadInterface::read_sample (float dly) const
{
   return do_read_sample (dly);
}

} // namespace dly
} // namespace dsp
} // namespace mfx
