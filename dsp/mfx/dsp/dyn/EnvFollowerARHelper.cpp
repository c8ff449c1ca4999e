/*
 * Smooths a level with one coefficient while it rises and another while it falls. The envelope is
 * kept between blocks, and clear_buffers resets it but leaves the coefficients alone.
 */
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace dsp
{
namespace dyn
{

void EnvFollowerARHelper::set_atk_coef (float coef)
{
   assert (coef > 0 && coef <= 1);
   _coef_atk = coef;
}

void EnvFollowerARHelper::set_rls_coef (float coef)
{
   assert (coef > 0 && coef <= 1);
   _coef_rls = coef;
}

float EnvFollowerARHelper::compute_coef (float t, float sample_freq)
{
   // At 44100 Hz, 1 ms gives 1 / 44.601, about 0.0224. A time of 0 gives about 1.996, which the
   // limit brings down to 1.
   return std::min (1.f, 1.f / (t * sample_freq + 0.501f));
}

double EnvFollowerARHelper::compute_coef (double t, double sample_freq)
{
   return std::min (1.0, 1 / (t * sample_freq + 0.501));
}

void EnvFollowerARHelper::clear_buffers ()
{
   _env = 0;
}

void EnvFollowerARHelper::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   float env = _env;
   const float coef_atk = _coef_atk;
   const float coef_rls = _coef_rls;
   for (int pos = 0; pos < nbr_spl; ++ pos)
   {
      // Read before dst is written, which lets both point to the same buffer.
      const float x = src [pos];
      const float coef = (x > env) ? coef_atk : coef_rls;
      env += (x - env) * coef;
      dst [pos] = env;
   }
   _env = env;
}

} // namespace dyn
} // namespace dsp
} // namespace mfx
