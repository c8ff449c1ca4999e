/*
 * Keeps a ring of samples that write_block fills and do_read_block reads back through the
 * interpolator. Both sides share the write position, from which a read counts its delay backwards.
 * The ring is sized only once the maximum delay and the sample rate are above 0, and reads give
 * silence until there is an interpolator too.
 */
#include "mfx/dsp/dly/DelayLine.h"

#include "mfx/dsp/rspl/InterpolatorInterface.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace dsp
{
namespace dly
{

DelayLine::DelayLine ()
{
   _line_data.set_sample_freq (_sample_freq);
   update_min_delay ();
}

void DelayLine::set_interpolator (rspl::InterpolatorInterface &interp)
{
   _interp_ptr = &interp;
   interp.set_ovrspl_l2 (_ovrspl_l2);
   _imp_len   = interp.get_impulse_len ();
   _group_dly = interp.get_group_delay ();

   // The post margin matches the impulse length, so the interpolator can run past the ring's end
   // without wrapping.
   _line_data.set_extra_len (0, _imp_len);
   _line_data.set_interp_len (_imp_len);
   _line_data.reset_ring ();
   _line_data.update_buffer_size ();

   mask_write_pos_if_valid ();
   update_min_delay ();
   interp.start (1);
}

void DelayLine::set_sample_freq (double sample_freq, int ovrspl_l2)
{
   assert (sample_freq > 0);
   assert (ovrspl_l2 >= 0);

   _sample_freq = sample_freq;
   _line_data.set_sample_freq (sample_freq);
   _ovrspl_l2 = ovrspl_l2;
   _line_data.update_buffer_size ();
   if (_interp_ptr != nullptr)
   {
      _interp_ptr->set_ovrspl_l2 (ovrspl_l2);
   }
   update_min_delay ();
   mask_write_pos_if_valid ();
}

void DelayLine::set_max_delay_time (double max_time)
{
   _max_dly_time = max_time;
   _line_data.set_max_delay_time (max_time);
   _line_data.update_buffer_size ();
}

void DelayLine::write_block (const float src [], int nbr_spl)
{
   const int len = _line_data.get_len ();
   if (len <= 0)
   {
      return;
   }
   float *buf_ptr = _line_data.get_buffer ();
   const int post = _line_data.get_extra_len_post ();
   const int mask = _line_data.get_mask ();
   int pos = _write_pos & mask;
   int done = 0;
   while (done < nbr_spl)
   {
      // Each pass stops at the ring's end. With 8 samples and position 6, writing 4 fills 6 and 7,
      // then 0 and 1, which are mirrored at 8 and 9 if post is at least 2.
      const int work_len = std::min (len - pos, nbr_spl - done);
      std::copy (src + done, src + done + work_len, buf_ptr + pos);
      if (pos < post)
      {
         const int mirror_len = std::min (work_len, post - pos);
         std::copy (src + done, src + done + mirror_len, buf_ptr + len + pos);
      }
      pos   = (pos + work_len) & mask;
      done += work_len;
   }
   _write_pos = pos;
}

void DelayLine::clear_buffers ()
{
   _line_data.clear_buffers ();
   _write_pos = 0;
}

double DelayLine::do_get_sample_freq () const
{
   return _sample_freq;
}

int DelayLine::do_get_ovrspl_l2 () const
{
   return _ovrspl_l2;
}

double DelayLine::do_get_min_delay_time () const
{
   return _min_dly_time;
}

double DelayLine::do_get_max_delay_time () const
{
   return _max_dly_time;
}

int DelayLine::do_estimate_max_one_shot_proc_w_feedback (double dly) const
{
   // Part of the impulse reaches past the read point, which shortens the usable delay: 441 samples
   // with length 64 and group delay 32 leave 409.
   const double margin = double (_imp_len) - _group_dly.get_val_dbl ();
   return int (std::floor (float (dly * _sample_freq - margin)));
}

void DelayLine::do_read_block (float dst [], int nbr_spl, double dly_beg, double dly_end, int pos_in_block) const
{
   const float *buf_ptr = _line_data.get_buffer ();
   if (_interp_ptr == nullptr || buf_ptr == nullptr)
   {
      std::fill (dst, dst + nbr_spl, 0.f);
      return;
   }

   const fstb::FixedPoint dly (dly_beg * _sample_freq);
   // Reading speed in ring samples per output sample; a growing delay slows it. From 0.010 to
   // 0.011 s at 48 kHz over 480 samples without oversampling, it is 1 - 48 / 480 = 0.9.
   fstb::FixedPoint rate ((dly_beg - dly_end) * _sample_freq / nbr_spl);
   fstb::FixedPoint step_base (1, 0);
   step_base.shift_right (_ovrspl_l2);
   rate += step_base;

   // pos_in_block counts output samples, so it is scaled down to the base rate before the write
   // position is added.
   fstb::FixedPoint pos (pos_in_block, 0);
   pos.shift_right (_ovrspl_l2);
   pos -= _group_dly;
   pos += fstb::FixedPoint (_write_pos, 0);
   pos -= dly;

   float * const dst_arr [1] = { dst };
   const float * const src_arr [1] = { buf_ptr };
   const int mask    = _line_data.get_mask ();
   const int end_src = _line_data.get_len () + _line_data.get_extra_len_post ();
   const fstb::FixedPoint no_step;
   int done = 0;
   while (done < nbr_spl)
   {
      // The interpolator may stop short of the request, so each pass wraps the position again and
      // continues from there.
      pos.and_int (mask);
      const int work_len = _interp_ptr->process_block (
         dst_arr, src_arr, done, pos, nbr_spl, 0, end_src, rate, no_step
      );
      pos  += rate * work_len;
      done += work_len;
   }
}

float DelayLine::do_read_sample (float dly) const
{
   float val = 0;
   do_read_block (&val, 1, dly, dly, 0);
   return val;
}

bool DelayLine::is_valid () const
{
   return (
         _sample_freq > 0
      && _line_data.get_max_delay_time () > 0
      && _min_dly_time <= _max_dly_time
   );
}

void DelayLine::update_min_delay ()
{
   // The margin plus one sample, which leaves a feedback block of about 1 at the shortest delay.
   _min_dly_time = (double (_imp_len) - _group_dly.get_val_dbl () + 1) / _sample_freq;
}

void DelayLine::mask_write_pos_if_valid ()
{
   if (is_valid ())
   {
      _write_pos &= _line_data.get_mask ();
   }
}

} // namespace dly
} // namespace dsp
} // namespace mfx
