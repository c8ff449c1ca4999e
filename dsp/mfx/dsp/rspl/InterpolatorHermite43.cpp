/*
 * Resamples with four-point cubics, either a block of channels or a single value. Both paths split
 * the fixed-point position: the integer part picks the first of four samples and the fraction goes
 * to interpolate (). The channel count is the only state, and only the block path reads it.
 */
#include "mfx/dsp/rspl/InterpolatorHermite43.h"

namespace mfx
{
namespace dsp
{
namespace rspl
{

void InterpolatorHermite43::do_set_ovrspl_l2 (int /*ovrspl_l2*/)
{
   // The formula does not depend on the rate
}

int InterpolatorHermite43::do_get_impulse_len () const
{
   return IMPULSE_LEN;
}

fstb::FixedPoint InterpolatorHermite43::do_get_group_delay () const
{
   // The result lies between s [1] and s [2]: position 10.25 reads samples 10 to 13 and gives the
   // value at 11.25.
   return fstb::FixedPoint (1, 0);
}

void InterpolatorHermite43::do_start (int nbr_chn)
{
   _nbr_chn = nbr_chn;
}

int InterpolatorHermite43::do_process_block (float * const dest_arr [], const float * const src_arr [], int pos_dest, fstb::FixedPoint pos_src, int end_dest, int beg_src, int end_src, fstb::FixedPoint rate, fstb::FixedPoint rate_step)
{
   const int beg_dest = pos_dest;
   // Last start with four readable samples: end_src = 100 gives 96, which reads up to 99.
   const int last_src = end_src - IMPULSE_LEN;
   int pos_int = pos_src.get_int_val ();
   do
   {
      const float f = pos_src.get_frac_val_flt ();
      for (int chn = 0; chn < _nbr_chn; ++ chn)
      {
         const float *s = src_arr [chn] + pos_int;
         dest_arr [chn] [pos_dest] = interpolate (s [0], s [1], s [2], s [3], f);
      }
      pos_src += rate;
      rate    += rate_step;
      ++ pos_dest;
      pos_int = pos_src.get_int_val ();
   }
   while (pos_dest < end_dest && pos_int >= beg_src && pos_int <= last_src);

   return pos_dest - beg_dest;
}

float InterpolatorHermite43::do_process_sample (const float src [], fstb::FixedPoint pos, fstb::FixedPoint /*rate*/)
{
   const float *s = src + pos.get_int_val ();
   return interpolate (s [0], s [1], s [2], s [3], pos.get_frac_val_flt ());
}

} // namespace rspl
} // namespace dsp
} // namespace mfx
