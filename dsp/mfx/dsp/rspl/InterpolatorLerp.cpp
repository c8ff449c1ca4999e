/*
 * Resamples by straight lines between neighbouring samples. The block path runs channel 0 first to
 * find how many samples fit, then replays the same positions for the other channels; the
 * single-value path needs no channel count.
 */
#include "mfx/dsp/rspl/InterpolatorLerp.h"

namespace mfx
{
namespace dsp
{
namespace rspl
{

namespace
{

inline float lerp (const float s [], float f)
{
   // With s = {2, 4} and f = 0.25 this gives 2.5; f = 0 gives s [0].
   return s [0] + (s [1] - s [0]) * f;
}

} // namespace

void InterpolatorLerp::do_set_ovrspl_l2 (int /*ovrspl_l2*/)
{
   // The formula does not depend on the rate
}

int InterpolatorLerp::do_get_impulse_len () const
{
   return IMPULSE_LEN;
}

fstb::FixedPoint InterpolatorLerp::do_get_group_delay () const
{
   return fstb::FixedPoint (0, 0);
}

void InterpolatorLerp::do_start (int nbr_chn)
{
   _nbr_chn = nbr_chn;
}

int InterpolatorLerp::do_process_block (float * const dest_arr [], const float * const src_arr [], int pos_dest, fstb::FixedPoint pos_src, int end_dest, int beg_src, int end_src, fstb::FixedPoint rate, fstb::FixedPoint rate_step)
{
   // Last start with two readable samples: end_src = 100 gives 98, which reads 98 and 99.
   const int last_src = end_src - IMPULSE_LEN;

   // Channel 0 decides the count, the others follow the same positions.
   const fstb::FixedPoint pos_beg  = pos_src;
   const fstb::FixedPoint rate_beg = rate;
   const float *src0 = src_arr [0];
   float       *dst0 = dest_arr [0];
   int nbr_spl = 0;
   int pos_int = pos_src.get_int_val ();
   // The first sample is written before any test, so the caller must supply a valid start position
   // and room for one sample.
   do
   {
      dst0 [pos_dest + nbr_spl] = lerp (src0 + pos_int, pos_src.get_frac_val_flt ());
      pos_src += rate;
      rate    += rate_step;
      ++ nbr_spl;
      pos_int = pos_src.get_int_val ();
   }
   while (pos_dest + nbr_spl < end_dest && pos_int >= beg_src && pos_int <= last_src);

   for (int chn = 1; chn < _nbr_chn; ++ chn)
   {
      const float *src = src_arr [chn];
      float       *dst = dest_arr [chn];
      // Position and rate both go back to their start values, otherwise this channel would
      // continue where the previous one stopped.
      pos_src = pos_beg;
      rate    = rate_beg;
      // No range test is needed, as channel 0 already checked these positions.
      for (int i = 0; i < nbr_spl; ++ i)
      {
         dst [pos_dest + i] = lerp (src + pos_src.get_int_val (), pos_src.get_frac_val_flt ());
         pos_src += rate;
         rate    += rate_step;
      }
   }

   return nbr_spl;
}

float InterpolatorLerp::do_process_sample (const float src [], fstb::FixedPoint pos, fstb::FixedPoint /*rate*/)
{
   return lerp (src + pos.get_int_val (), pos.get_frac_val_flt ());
}

} // namespace rspl
} // namespace dsp
} // namespace mfx
