/*
 * Turns the input into a chain of ramps. Each sample feeds a running sum and moves the output by
 * one step; at the end of a segment, start_segment () uses the mean to aim the next ramp.
 */
#include "mfx/dsp/shape/DistRandWalk.h"

#include "fstb/Approx.h"
#include "fstb/ParkMiller.h"

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace shape
{

void DistRandWalk::set_sample_freq (float sample_freq)
{
   _sample_freq = sample_freq;
   _base_len    = sample_freq / 2300;
}

void DistRandWalk::clear_buffers ()
{
   _sum  = 0;
   _out  = 0;
   _step = 0;
   _pos  = 0;
   // A length of 1 closes the segment at the first sample and keeps the mean's divisor non-zero.
   _len  = 1;
}

void DistRandWalk::process_block (float *dst, const float *src, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++i)
   {
      _sum += src [i];
      _out += _step;
      ++ _pos;
      if (_pos >= _len)
      {
         start_segment ();
      }
      dst [i] = _out;
   }
}

void DistRandWalk::start_segment ()
{
   const float avg = _sum / float (_len);

   // Sum of four uniform draws: an exponent in [-2, 2), bell-shaped.
   int32_t s = -_sum_ofs;
   for (int k = 0; k < 4; ++k)
   {
      s += int32_t (fstb::ParkMiller::draw (_rnd_state) >> 15);
   }
   const float mult = fstb::Approx::exp2 (float (s) * _exp_scale);

   // Rounding up keeps the length at 1 or more; at 44100 Hz it runs from about 5 to 77 samples.
   _len  = int32_t (std::ceil (double (mult * _base_len)));
   _step = (avg - _out) / float (_len);
   _sum  = 0;
   _pos  = 0;
}

} // namespace shape
} // namespace dsp
} // namespace mfx
