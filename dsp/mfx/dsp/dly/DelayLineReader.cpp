/*
 * Reads a delay line block by block while the delay changes, either gliding, which bends the
 * pitch, or crossfading between the old and new delays. start_transition picks the way, read_data
 * cuts the block into pieces at transition ends, and a request waits until the current transition
 * is over. _trans_pos and _req_countdown hold -1 when there is no transition or request. The delay
 * line must be set before clearing, clipping, reading or starting a transition.
 */
#include "mfx/dsp/dly/DelayLineReader.h"

#include "mfx/dsp/dly/DelayLineReadInterface.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace dsp
{
namespace dly
{

void DelayLineReader::set_delay_line (const DelayLineReadInterface &delay_line)
{
   _delay_line_ptr = &delay_line;
}

void DelayLineReader::set_resampling_range (double rate_min, double rate_max)
{
   assert (rate_min <= rate_max);
   _rate_min = rate_min;
   _rate_max = rate_max;
}

void DelayLineReader::set_crossfade (int nbr_spl, const float shape_ptr [])
{
   assert (nbr_spl > 0);
   // The shape is kept by pointer, so it must outlive its use and hold nbr_spl entries; 0 gives
   // the old delay, 1 the new.
   _xfade_len       = std::max (nbr_spl, 1);
   _xfade_shape_ptr = shape_ptr;
}

void DelayLineReader::set_tmp_buf (float *buf_ptr, int len)
{
   assert (len >= 0);
   _tmp_buf_ptr = buf_ptr;
   // Length 0 makes read_data switch to the new delay without a fade.
   _tmp_buf_len = (buf_ptr != nullptr) ? std::max (len, 0) : 0;
}

void DelayLineReader::request_delay_time (double dly, int countdown)
{
   _dly_req       = dly;
   _req_countdown = std::max (countdown, 0);
}

void DelayLineReader::set_delay_time (double dly, int nbr_spl)
{
   // A fade already under way is not restarted, as that would click; a glide can be, because it
   // starts again from the current delay.
   if (_xfade_flag && _trans_pos > 0)
   {
      request_delay_time (dly, nbr_spl);
   }
   else
   {
      _req_countdown = -1;
      start_transition (dly, nbr_spl);
   }
}

void DelayLineReader::clear_buffers ()
{
   // A pending request outranks the end of the running transition.
   if (_req_countdown >= 0)
   {
      _dly_end = _dly_req;
   }
   _dly_cur       = _dly_end;
   _dly_beg       = _dly_end;
   _trans_pos     = -1;
   _req_countdown = -1;
   clip_times ();
}

void DelayLineReader::clip_times ()
{
   assert (_delay_line_ptr != nullptr);
   const double dly_min = _delay_line_ptr->get_min_delay_time ();
   const double dly_max = _delay_line_ptr->get_max_delay_time ();
   _dly_cur = std::max (std::min (_dly_cur, dly_max), dly_min);
   _dly_beg = std::max (std::min (_dly_beg, dly_max), dly_min);
   _dly_end = std::max (std::min (_dly_end, dly_max), dly_min);
   _dly_req = std::max (std::min (_dly_req, dly_max), dly_min);
}

void DelayLineReader::read_data (float dst [], int nbr_spl, int /*src_pos*/)
{
   assert (_delay_line_ptr != nullptr);
   assert (dst != nullptr);

   const DelayLineReadInterface &line = *_delay_line_ptr;
   int pos = 0;
   while (pos < nbr_spl)
   {
      const int rem = nbr_spl - pos;
      int work_len = rem;
      if (_trans_pos < 0)
      {
         line.read_block (dst + pos, work_len, _dly_cur, _dly_cur, pos);
      }
      else if (! _xfade_flag)
      {
         work_len = std::min (_trans_len - _trans_pos, rem);
         // Computed from the absolute position, so rounding does not build up over the pieces: 25
         // samples into a 100-sample glide from 0.1 to 0.2 s give 0.125 s.
         const double dly = _dly_beg
            + (_dly_end - _dly_beg) * double (_trans_pos + work_len) / double (_trans_len);
         line.read_block (dst + pos, work_len, _dly_cur, dly, pos);
         _dly_cur = dly;
      }
      else
      {
         work_len = std::min (_trans_len - _trans_pos, rem);
         if (_tmp_buf_len > 0)
         {
            work_len = std::min (work_len, _tmp_buf_len);
            line.read_block (_tmp_buf_ptr, work_len, _dly_beg, _dly_beg, pos);
            line.read_block (dst + pos, work_len, _dly_end, _dly_end, pos);
            mix_crossfade (dst + pos, work_len);
         }
         else
         {
            line.read_block (dst + pos, work_len, _dly_end, _dly_end, pos);
         }
      }

      if (_trans_pos >= 0)
      {
         _trans_pos += work_len;
         if (_trans_pos >= _trans_len)
         {
            _trans_pos = -1;
            _dly_cur   = _dly_end;
            _dly_beg   = _dly_end;
         }
      }

      if (_req_countdown >= 0)
      {
         // Time spent waiting is taken off the transition: a countdown of 1000 after a 300-sample
         // piece leaves 700.
         _req_countdown = std::max (_req_countdown - work_len, 0);
         if (_trans_pos < 0)
         {
            const int len = _req_countdown;
            _req_countdown = -1;
            start_transition (_dly_req, len);
         }
      }

      pos += work_len;
   }
}

void DelayLineReader::start_transition (double dly, int nbr_spl)
{
   assert (_delay_line_ptr != nullptr);

   _dly_beg   = _dly_cur;
   _dly_end   = dly;
   _trans_len = std::max (nbr_spl, 0);
   _trans_pos = 0;

   const int n = _trans_len >> _delay_line_ptr->get_ovrspl_l2 ();
   if (n <= 0)
   {
      _xfade_flag = true;
   }
   else
   {
      // Reading speed, 1 at a constant delay. Going from 0.01 to 0.02 s at 48 kHz over 960 samples
      // without oversampling gives 1 - 480 / 960 = 0.5. Outside the allowed range, a crossfade
      // with its own length replaces the glide.
      const double speed =
         (_dly_beg - _dly_end) * _delay_line_ptr->get_sample_freq () / n + 1;
      _xfade_flag = (speed < _rate_min || speed > _rate_max);
   }
   if (_xfade_flag)
   {
      _trans_len = _xfade_len;
   }
}

void DelayLineReader::mix_crossfade (float dst [], int len) const
{
   const float *old_ptr = _tmp_buf_ptr;
   if (_xfade_shape_ptr != nullptr)
   {
      const float *shape_ptr = _xfade_shape_ptr + _trans_pos;
      for (int i = 0; i < len; ++ i)
      {
         dst [i] = old_ptr [i] + (dst [i] - old_ptr [i]) * shape_ptr [i];
      }
   }
   else
   {
      // Per-sample gains from the absolute position, so the pieces' cuts
      // leave the output unchanged.
      const float inv_len = 1.f / float (_trans_len);
      for (int i = 0; i < len; ++ i)
      {
         // A fade of four samples gets gains 0, 0.25, 0.5 and 0.75, and the sample after it is
         // fully new.
         const float g = float (_trans_pos + i) * inv_len;
         dst [i] = g * dst [i] + (1 - g) * old_ptr [i];
      }
   }
}

} // namespace dly
} // namespace dsp
} // namespace mfx
