#include "effects/dly1/DelayChn.h"

#include "fstb/def.h"
#include "mfx/dsp/iir/BilinDbl.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace dly1
{

DelayChn::DelayChn ()
{
   _line.set_sample_freq (_sample_freq, 0);
   _line.set_max_delay_time (_max_dly_time);
   _reader.set_delay_line (_line);
   _reader.set_resampling_range (-4, 4);
   _reader.set_crossfade (_xfade_len, nullptr);
   // The reader starts at the stored time, so that a later request for
   // that same time may be skipped.
   _reader.set_delay_time (_dly_time, 0);
   _reader.clear_buffers ();
}



void  DelayChn::set_interp_and_buf (dsp::rspl::InterpolatorInterface &interp, float *buf_ptr, int buf_len)
{
   assert (buf_ptr != nullptr);
   assert (buf_len > 0);

   _buf_ptr = buf_ptr;
   _buf_len = buf_len;
   _line.set_interpolator (interp);
   _reader.set_tmp_buf (buf_ptr, buf_len);
   update_max_proc_len ();
}



void  DelayChn::set_sample_freq (double sample_freq)
{
   assert (sample_freq > 0);

   _sample_freq = sample_freq;
   _line.set_sample_freq (sample_freq, 0);
   update_max_proc_len ();
}



void  DelayChn::set_band (float f_lo, float f_hi)
{
   _f_lo = f_lo;
   _f_hi = f_hi;
   double         b [3];
   double         a [3];
   design_band (b, a, _f_lo, _f_hi, _sample_freq);
   _filter.set_z_eq (b, a);
}



void  DelayChn::set_delay_time (double t)
{
   // A crossfade between two reads at one time would change nothing but
   // the rounding, and a linked channel gets its time again on every
   // change of the other channel's parameters.
   if (t != _dly_time)
   {
      _dly_time = t;
      _reader.set_delay_time (t, 0);
   }
   update_max_proc_len ();
}



int   DelayChn::get_max_proc_len () const
{
   return _max_proc_len;
}



void  DelayChn::read_block (float dst [], int nbr_spl)
{
   assert (nbr_spl <= _max_proc_len);

   _reader.read_data (dst, nbr_spl);
   _filter.process_block (dst, dst, nbr_spl);
}



void  DelayChn::write_block (const float src [], int nbr_spl)
{
   _line.write_block (src, nbr_spl);
}



void  DelayChn::clear_buffers ()
{
   _line.clear_buffers ();
   _reader.clear_buffers ();
   _filter.clear_buffers ();
}



int   DelayChn::get_ring_len () const
{
   return _line.get_len ();
}



void  DelayChn::design_band (double b [3], double a [3], double f_lo, double f_hi, double sample_freq)
{
   assert (f_lo > 0);
   assert (f_hi > f_lo);
   assert (sample_freq > 0);

   const double   f0   = std::sqrt (f_lo * f_hi);
   const double   k    = dsp::iir::BilinDbl::prewarp (f0, sample_freq);
   const double   a_lo = k * std::tan (fstb::PI * f_lo / sample_freq);
   const double   b_hi = k * std::tan (fstb::PI * f_hi / sample_freq);

   // s-plane prototype normalised to f0: (s / a) / (1 + (1/a + 1/b) s + s^2 / (a b))
   const double   b_s [3] = { 0, 1 / a_lo, 0 };
   const double   a_s [3] = { 1, 1 / a_lo + 1 / b_hi, 1 / (a_lo * b_hi) };
   dsp::iir::BilinDbl::map_2p (b, a, b_s, a_s, k);
}



void  DelayChn::update_max_proc_len ()
{
   const int      est = _line.estimate_max_one_shot_proc_w_feedback (_dly_time);
   // At least one sample, so that a caller's loop always moves on
   _max_proc_len = std::max (std::min (_buf_len, est), 1);
}



} // namespace dly1
} // namespace pi
} // namespace mfx
