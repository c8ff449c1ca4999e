/*
 * Reads a delay line through two heads whose delays can move. read_data cuts a block into pieces
 * that stop where a ramp, the crossfade or the temporary buffer runs out. For each piece it reads
 * the current head, mixes in the other one during a crossfade, then calls
 * check_and_start_transition, which may swap the heads for the next piece. set_delay_time just
 * stores a request for that check to pick up. A delay line must be set before reading.
 */
#include "mfx/dsp/dly/DelayLineReadInterface.h"

#include <algorithm>
#include <cassert>

namespace mfx
{
namespace dsp
{
namespace dly
{

template <typename T>
void DelayLineReaderPitch<T>::set_delay_line (const DelayLineReadInterface &delay_line)
{
   _delay_line_ptr = &delay_line;
   // A negative minimum makes the next read_data fetch both limits from the new line.
   _dly_min = -1;
}

template <typename T>
void DelayLineReaderPitch<T>::set_tmp_buf (T *buf_ptr, int len)
{
   assert (len >= 0);
   _tmp_buf_ptr = buf_ptr;
   _tmp_buf_len = (buf_ptr != nullptr) ? std::max (len, 0) : 0;
}

template <typename T>
void DelayLineReaderPitch<T>::set_crossfade_normal (int len, const T shape_ptr [])
{
   assert (len > 0);
   len = std::max (len, 1);
   if (_xfade_pos >= 0 && ! _pitch_flag)
   {
      // Position 32 of 64 becomes 64 when the new length is 128. Rounding down keeps the position
      // below the new length, and the 64-bit product cannot overflow.
      _xfade_pos = int32_t (int64_t (_xfade_pos) * len / _xfade_len_normal);
   }
   _xfade_len_normal       = len;
   _xfade_shape_normal_ptr = shape_ptr;
}

template <typename T>
void DelayLineReaderPitch<T>::set_crossfade_pitch (int len, const T shape_ptr [])
{
   assert (len > 0);
   len = std::max (len, 1);
   if (_xfade_pos >= 0 && _pitch_flag)
   {
      _xfade_pos = int32_t (int64_t (_xfade_pos) * len / _xfade_len_pitch);
   }
   _xfade_len_pitch       = len;
   _xfade_shape_pitch_ptr = shape_ptr;
}

template <typename T>
void DelayLineReaderPitch<T>::set_resampling_range (T rate_min, T rate_max)
{
   assert (rate_min <= rate_max);
   _rate_min = rate_min;
   _rate_max = rate_max;
}

template <typename T>
void DelayLineReaderPitch<T>::set_pitch (T ratio)
{
   // Ramps under way keep their step; the ratio counts when check_and_start_transition sets up the
   // next pitch glide.
   _pitch = ratio;
}

template <typename T>
void DelayLineReaderPitch<T>::set_pitch_mode (bool flag)
{
   _pitch_flag = flag;
}

template <typename T>
void DelayLineReaderPitch<T>::set_delay_time (T dly, int nbr_spl)
{
   _dly_req = dly;
   _req_len = std::max (nbr_spl, 0);
}

template <typename T>
void DelayLineReaderPitch<T>::clear_buffers ()
{
   if (_req_len >= 0)
   {
      _dly_cur = _dly_req;
      _req_len = -1;
   }
   _xfade_pos = -1;
   _head_cur  = 0;
   _head_arr [0].stop_at (_dly_cur);
}

template <typename T>
void DelayLineReaderPitch<T>::check_and_start_transition ()
{
   assert (_delay_line_ptr != nullptr);

   const int xfade_len = get_xfade_len ();
   // Without a request, pitch mode sends the new head back to the same base delay, _dly_cur, from
   // which its ramp drifts again.
   T dly_new = _dly_cur;
   int len_req = xfade_len;
   if (_req_len >= 0)
   {
      dly_new = _dly_req;
      len_req = _req_len;
   }
   else if (! _pitch_flag)
   {
      return;
   }

   const int n = len_req >> _delay_line_ptr->get_ovrspl_l2 ();
   const T sample_freq = T (_delay_line_ptr->get_sample_freq ());
   bool xfade_flag = _pitch_flag;
   if (! xfade_flag)
   {
      if (n <= 0)
      {
         xfade_flag = (dly_new != _dly_cur);
      }
      else
      {
         // Delay change in samples per sample read, plus 1 for normal play. Without oversampling,
         // going from 0.02 s to 0.01 s at 44100 Hz in 882 samples gives 441 / 882 + 1 = 1.5, a
         // glide under the default limits; 294 samples give 2.5, a crossfade.
         const T speed = (_dly_cur - dly_new) * sample_freq / T (n) + 1;
         xfade_flag = (speed < _rate_min || speed > _rate_max);
      }
   }

   if (xfade_flag)
   {
      if (_xfade_pos >= 0)
      {
         // The request waits for the end of the running crossfade
         return;
      }
      Head &head_old = _head_arr [_head_cur];
      _head_cur = 1 - _head_cur;
      Head &head_new = _head_arr [_head_cur];
      head_new.stop_at (dly_new);
      if (_pitch_flag)
      {
         // A ratio of 2 shortens the delay by one sample period per sample, so the head reads at
         // double speed; a ratio of 1 gives a step of 0.
         const T step = (1 - _pitch) / sample_freq;
         if (! head_old.is_gliding ())
         {
            // A head whose ramp has ended must go on moving while it fades out, or its pitch would
            // return to normal.
            head_old.glide (head_old._dly_cur, step, xfade_len);
         }
         head_new.glide (dly_new, step, xfade_len);
      }
      else if (head_old.is_gliding ())
      {
         head_old._ramp_len = xfade_len;
         head_old._ramp_pos = std::min (head_old._ramp_pos, int32_t (xfade_len - 1));
      }
      _xfade_pos = 0;
   }
   else if (dly_new != _dly_cur)
   {
      Head &head = _head_arr [_head_cur];
      if (! head.is_gliding ())
      {
         head._dly_end  = dly_new;
         // len_req is at least 1 here, because n <= 0 with a new delay went to the crossfade
         // branch.
         head._step     = (dly_new - head._dly_cur) / T (len_req);
         head._ramp_pos = 0;
         head._ramp_len = len_req;
      }
   }

   _dly_cur = dly_new;
   _req_len = -1;
}

template <typename T>
void DelayLineReaderPitch<T>::read_data (T dst [], int nbr_spl)
{
   assert (_delay_line_ptr != nullptr);
   assert (dst != nullptr);

   if (_dly_min < 0)
   {
      _dly_min = T (_delay_line_ptr->get_min_delay_time ());
      _dly_max = T (_delay_line_ptr->get_max_delay_time ());
   }

   check_and_start_transition ();

   int pos = 0;
   while (pos < nbr_spl)
   {
      // Fetched again for each piece, since the check at the end of the loop may have swapped the
      // heads.
      Head &head_cur = _head_arr [_head_cur];
      Head &head_old = _head_arr [1 - _head_cur];
      int work_len = nbr_spl - pos;
      if (head_cur.is_gliding ())
      {
         // Stops the piece at the end of the ramp, as read_block takes one start and one end delay
         // and cannot follow a bend in between.
         work_len = std::min (work_len, head_cur._ramp_len - head_cur._ramp_pos);
      }
      const bool xfade_flag = (_xfade_pos >= 0);
      const bool mix_flag   = (xfade_flag && _tmp_buf_len > 0);
      if (xfade_flag)
      {
         work_len = std::min (work_len, get_xfade_len () - _xfade_pos);
         if (mix_flag)
         {
            work_len = std::min (work_len, int (_tmp_buf_len));
         }
         if (head_old.is_gliding ())
         {
            work_len = std::min (work_len, head_old._ramp_len - head_old._ramp_pos);
         }
      }
      work_len = std::max (work_len, 1);

      // The block is already in the line, so offsets are negative: for 64 samples, the piece at
      // pos 16 is read at -48.
      const int pos_in_block = pos - nbr_spl;
      read_head (head_cur, dst + pos, work_len, pos_in_block);
      if (xfade_flag)
      {
         if (mix_flag)
         {
            read_head (head_old, _tmp_buf_ptr, work_len, pos_in_block);
            mix_crossfade (dst + pos, work_len);
         }
         else if (head_old.is_gliding ())
         {
            // Keeps the old head's ramp in step although it is not heard
            head_old._ramp_pos += work_len;
            if (head_old._ramp_pos >= head_old._ramp_len)
            {
               head_old.stop_at (head_old._dly_end);
            }
         }
         _xfade_pos += work_len;
         if (_xfade_pos >= get_xfade_len ())
         {
            _xfade_pos = -1;
         }
      }

      if (_req_len >= 0)
      {
         // The wait is taken off the length: a request for 1000 samples held up for 64 has 936
         // left for its move.
         _req_len = std::max (_req_len - work_len, 0);
      }
      check_and_start_transition ();

      pos += work_len;
   }
}

template <typename T>
void DelayLineReaderPitch<T>::Head::stop_at (T dly)
{
   _dly_cur  = dly;
   _dly_end  = dly;
   _step     = 0;
   _ramp_pos = -1;
   _ramp_len = -1;
}

template <typename T>
void DelayLineReaderPitch<T>::Head::glide (T dly_beg, T step, int len)
{
   _dly_cur  = dly_beg;
   _dly_end  = dly_beg + T (len) * step;
   _step     = step;
   _ramp_pos = 0;
   _ramp_len = len;
}

template <typename T>
int DelayLineReaderPitch<T>::get_xfade_len () const
{
   return _pitch_flag ? _xfade_len_pitch : _xfade_len_normal;
}

template <typename T>
const T * DelayLineReaderPitch<T>::get_xfade_shape () const
{
   return _pitch_flag ? _xfade_shape_pitch_ptr : _xfade_shape_normal_ptr;
}

template <typename T>
void DelayLineReaderPitch<T>::read_head (Head &head, T dst [], int len, int pos_in_block)
{
   const T dly_beg = head._dly_cur;
   T dly_end = dly_beg;
   if (head.is_gliding ())
   {
      dly_end = dly_beg + T (len) * head._step;
      head._ramp_pos += len;
      if (head._ramp_pos >= head._ramp_len)
      {
         // Lands on the stored target, so rounding in the summed steps does not stay in the delay.
         head.stop_at (head._dly_end);
      }
      else
      {
         head._dly_cur = dly_end;
      }
   }
   const T beg_clip = std::max (std::min (dly_beg, _dly_max), _dly_min);
   const T end_clip = std::max (std::min (dly_end, _dly_max), _dly_min);
   _delay_line_ptr->read_block (dst, len, beg_clip, end_clip, pos_in_block);
}

template <typename T>
void DelayLineReaderPitch<T>::mix_crossfade (T dst [], int len) const
{
   const T *old_ptr   = _tmp_buf_ptr;
   const T *shape_ptr = get_xfade_shape ();
   if (shape_ptr != nullptr)
   {
      shape_ptr += _xfade_pos;
      for (int i = 0; i < len; ++ i)
      {
         dst [i] = old_ptr [i] + (dst [i] - old_ptr [i]) * shape_ptr [i];
      }
   }
   else
   {
      const T inv_len = T (1) / T (get_xfade_len ());
      for (int i = 0; i < len; ++ i)
      {
         // With a length of 64, the new head's gain goes from 0 at the first sample to 63/64 at
         // the last.
         const T g = T (_xfade_pos + i) * inv_len;
         dst [i] = g * dst [i] + (1 - g) * old_ptr [i];
      }
   }
}

} // namespace dly
} // namespace dsp
} // namespace mfx
