/*
 * Shapes the signal with a two-state process. Each chunk first gets its level envelope, then its
 * samples pass one by one through process_sample (), which either follows the input or lets the
 * output swing freely. The state, the output and the envelope carry over between blocks.
 */
#include "mfx/dsp/shape/DistAttract.h"

#include "fstb/Approx.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"

#include <algorithm>
#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

void DistAttract::set_sample_freq (float sample_freq)
{
   _sample_freq     = sample_freq;
   // Gives 1/256 at 44100 Hz and 1/512 at 88200 Hz.
   _speed_min       = float (44100.0 / (double (sample_freq) * 256.0));
   _rate_factor     = 44100.0f / sample_freq;
   _env_sample_freq = sample_freq;
   _env_time        = 1.0f;
   _env_coef        = dyn::EnvFollowerARHelper::compute_coef (_env_time, sample_freq);
}

void DistAttract::clear_buffers ()
{
   // _dir and _speed need no reset, since entering the swing sets both.
   _attracted_flag = false;
   _out            = 0;
   _env_ms         = 0;
}

void DistAttract::process_block (float *dst, const float *src, int nbr_spl)
{
   float env [SUB_BLOCK];
   for (int pos = 0; pos < nbr_spl; pos += SUB_BLOCK)
   {
      const int len = std::min (nbr_spl - pos, int (SUB_BLOCK));
      // This pass reads the whole chunk before the next one overwrites it, which lets dst equal
      // src.
      for (int i = 0; i < len; ++i)
      {
         const float x = src [pos + i];
         _env_ms += (x * x - _env_ms) * _env_coef;
         env [i] = std::sqrt (_env_ms);
      }
      for (int i = 0; i < len; ++i)
      {
         dst [pos + i] = process_sample (src [pos + i], env [i]);
      }
   }
}

float DistAttract::process_sample (float x, float env)
{
   const float ax = std::fabs (x);
   if (! _attracted_flag)
   {
      if (ax < 0.001f)
      {
         _out = x;
      }
      else
      {
         // Louder input is pulled harder: ax = 0.25 gives w = 0.5, so at 44100 Hz the output
         // becomes 0.5 * 0.25 + 0.5 * 1 = 0.625.
         const float w = 1 - 1 / (4 * ax + 1);
         const float target = (x >= 0) ? _target_pos : _target_neg;
         _out += ((1 - w) * (x - _out) + w * (target - _out)) * _rate_factor;
         if (ax >= _threshold)
         {
            _attracted_flag = true;
            // Starts the swing towards the side opposite the output, from the next sample on.
            _dir   = (_out >= 0) ? -1.0f : 1.0f;
            _speed = 0;
         }
      }
   }
   else
   {
      // Full acceleration towards the threshold on the current side.
      const float pull = std::signbit (_threshold * _dir - _out) ? -1.0f : 1.0f;
      const float v = _speed + _rate_factor * 0.0625f * pull;
      // The small offset keeps the logarithm defined at silence, and the lower bound keeps limit
      // positive, as the clamp requires.
      const float limit = std::max (_speed_min, fstb::Approx::log2 (env + 0.00001f) / 4 - 1);
      _speed = std::clamp (v, -limit, limit);
      _out += _speed * _rate_factor;
      if (_dir * _out > _threshold)
      {
         _dir = -_dir;
      }
      const float ay = std::fabs (_out);
      if (ay > ax && ay < _threshold)
      {
         _attracted_flag = false;
      }
   }
   return _out;
}

} // namespace shape
} // namespace dsp
} // namespace mfx
