/*
 * Turns a signal down while its running mean square is above the squared level. Time and sample
 * rate may be set in either order, as each setter recomputes the coefficient.
 */
#include "mfx/dsp/dyn/LimiterRms.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace dyn
{

LimiterRms::LimiterRms ()
{
   // The coefficient is 0 until this call, which would hold the mean square at 0.
   update_coef ();
}

void LimiterRms::set_sample_freq (double sample_freq)
{
   assert (sample_freq > 0);
   _sample_freq = float (sample_freq);
   update_coef ();
}

void LimiterRms::set_time (float t)
{
   assert (t > 0);
   _time = t;
   update_coef ();
}

void LimiterRms::set_level (float level)
{
   assert (level > 0);
   _level  = level;
   // Kept squared so that process_sample needs a square root just above the threshold.
   _lvl_sq = level * level;
}

void LimiterRms::clear_buffers ()
{
   _env = 0;
}

void LimiterRms::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));
   for (int pos = 0; pos < nbr_spl; ++ pos)
   {
      dst [pos] = process_sample (src [pos]);
   }
}

void LimiterRms::update_coef ()
{
   _coef = EnvFollowerARHelper::compute_coef (_time, _sample_freq);
}

} // namespace dyn
} // namespace dsp
} // namespace mfx
