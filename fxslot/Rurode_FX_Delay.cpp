/*
 * Runs a stereo feedback delay on two heap-allocated ring lines with one common write index. For
 * each slice filter_Delay derives targets from the parameters, turns them into limited per-sample
 * steps, then reads, feeds back and mixes sample by sample. Times, feedbacks and balance persist
 * between slices as gliding values, with UNSET marking those that must start on target. When the
 * fade-out ends a clear begins, advancing one chunk per silent slice; finish_clear completes it
 * before the effect sounds again.
 */
#include "fxslot/Rurode_FX_Delay.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Cubic_Read.h"
#include "fxslot/FX_Flush.h"
#include "fxslot/FX_Param_Values.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace
{

// Outside the 0 .. 1 range of the parameters, so an exact comparison can tell it from a real
// value.
constexpr float UNSET = -1.0f;
// Keeps the read point several samples behind the write position.
constexpr float MIN_TIME_SPL = 10.0f;

} // namespace

FX_Slot_Engine *Rurode_FX_Delay::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_Delay (sample_rate);
}

Rurode_FX_Delay::Rurode_FX_Delay (double sample_rate)
: _sample_rate (sample_rate)
{
   // The product is rounded to float before the margin is added.
   alloc_lines (float (_max_time * sample_rate) + 10.0f);
   reset_step_limits ();
}

Rurode_FX_Delay::~Rurode_FX_Delay ()
{
   std::free (_line_left);
   std::free (_line_right);
}

void Rurode_FX_Delay::set_Samplerate (double sample_rate, int /* latency */)
{
   // Without the construction margin: through a slot the line is always
   // exactly eight seconds long.
   alloc_lines (float (_max_time * sample_rate));
   _sample_rate = sample_rate;
   restart_lines ();
}

void Rurode_FX_Delay::restart_lines ()
{
   // The line contents are not touched here; callers supply silence through freshly allocated
   // lines or Clear_Buffers.
   _clear_pos = 0;
   _clear_pending = false;
   _write_index = 0;
   _cur_time [0] = UNSET;
   _cur_time [1] = UNSET;
   _cur_fdbk [0] = UNSET;
   _cur_fdbk [1] = UNSET;
   _cur_dw = UNSET;
}

void Rurode_FX_Delay::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_ON + 1];
   for (int i = 0; i <= P_ON; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_Delay (slice.left, slice.right, params, slice.n);
}

void Rurode_FX_Delay::Clear_Buffers ()
{
   zero_lines (0, _line_len);
   reset_step_limits ();
}

void Rurode_FX_Delay::Reset_As_New ()
{
   // This drops a pending clear, so Clear_Buffers must follow to silence the whole of both lines.
   restart_lines ();
   Clear_Buffers ();
   _fade = FX_On_Fade ();
}

void Rurode_FX_Delay::filter_Delay (float *left, float *right, const FX_Param_Values *params, int n)
{
   const bool on = params [P_ON].is_on ();
   // At fade 0 and off, the slice is left as it is and just one chunk of a pending clear is done.
   // Switching on during a fade-out skips this block, so the lines keep their echoes.
   if (_fade.get_fade () == 0.0f)
   {
      if (! on)
      {
         clear_step ();
         return;
      }
      // Coming back: the lines must be silent before anything is heard.
      finish_clear ();
   }
   _fade.begin (on);
   take_first_values (params);
   if (n <= 0)
   {
      return;
   }

   // Targets.
   const float t_last = FX_Param_Values::sanitize_01 (params [P_TIME].at (n - 1));
   const float f_last = FX_Param_Values::sanitize_01 (params [P_FEEDBACK].at (n - 1));
   float t_tgt [2] = { t_last, t_last };
   float f_tgt [2] = { f_last, f_last };
   const float dw_tgt = FX_Param_Values::sanitize_01 (params [P_DRY_WET].at (n - 1));
   const float lr = params [P_LR].first_01 ();
   // Off centre, one side gets a shorter time and more feedback.
   const int side = (lr < 0.5f) ? 0 : 1;
   if (lr != 0.5f)
   {
      // a is the distance from the centre, 0 to 1. With lr = 0 it is 1: the left time value is
      // halved, and a feedback of 0.5 becomes 0.25 + 2 * 0.25 = 0.75. Near the centre the formula
      // tends to f, so there is no jump, and f = 1 stays 1.
      const float a = (lr < 0.5f) ? 1.0f - 2.0f * lr : 2.0f * lr - 1.0f;
      const float f = f_tgt [side];
      t_tgt [side] *= 1.0f - a / 2.0f;
      f_tgt [side] = f * f + (1.0f + a) * f * (1.0f - f);
   }
   for (int c = 0; c < 2; ++c)
   {
      const float t = std::clamp (t_tgt [c], 1e-7f, 1.0f);
      // The fourth power gives fine control of short times: with a line of 352800 samples, t = 0.5
      // gives 352790 / 16, about 22049 samples. A halved t therefore shortens the delay
      // sixteenfold. Subtracting 10 keeps the longest time inside the line.
      t_tgt [c] = std::max (t * t * t * t * (_line_len_flt - 10.0f), MIN_TIME_SPL);
      f_tgt [c] = std::clamp (f_tgt [c], 0.0f, 1.0f);
   }

   // The first slice after construction or a rate change starts on target.
   for (int c = 0; c < 2; ++c)
   {
      // take_first_values leaves a raw 0 .. 1 value in _cur_time, not a sample count, so it falls
      // below the minimum and triggers this jump. Feedbacks and balance jump along with it.
      if (_cur_time [c] < MIN_TIME_SPL)
      {
         _cur_time [c] = t_tgt [c];
         _cur_fdbk [0] = f_tgt [0];
         _cur_fdbk [1] = f_tgt [1];
         _cur_dw = dw_tgt;
      }
   }

   // Per-sample steps under their rate limits.
   const float nf = float (n);
   float t_step [2];
   float f_step [2];
   for (int c = 0; c < 2; ++c)
   {
      const float step = (t_tgt [c] - _cur_time [c]) / nf;
      // The ratio is at least 1 in either direction, so longer jumps may glide faster. Going from
      // 10000 to 20000 samples gives 2 and a limit of 0.6 samples per sample.
      const float ratio = (step > 0.0f) ? t_tgt [c] / _cur_time [c] : _cur_time [c] / t_tgt [c];
      _time_step_limit [c] = _time_step_factor * ratio;
      t_step [c] = std::clamp (step, -_time_step_limit [c], _time_step_limit [c]);
      f_step [c] = std::clamp ((f_tgt [c] - _cur_fdbk [c]) / nf, -_fdbk_step_limit, _fdbk_step_limit);
      // A long jump up that would run past the line starts at its end.
      if (t_tgt [c] + t_step [c] / nf >= _line_len_flt)
      {
         _cur_time [c] = _line_len_flt;
         t_step [c] = 0.0f;
      }
   }
   const float dw_step = std::clamp ((dw_tgt - _cur_dw) / nf, -_fdbk_step_limit, _fdbk_step_limit);
   const float gain_step = 2.0f * dw_step;
   // At balance 0.5 both gains are 1. At 0.25 wet is 0.5 and dry still 1; at 0.75 it is the
   // reverse.
   float wet = std::clamp (2.0f * _cur_dw, 0.0f, 1.0f);
   float dry = std::clamp (2.0f - 2.0f * _cur_dw, 0.0f, 1.0f);

   // Must come before the loop, which overwrites both buffers.
   _fade.keep_input (left, right, n, on);

   const FX_Param_Values &send = params [P_SEND];
   const int64_t len = _line_len;
   int64_t w = _write_index;
   for (int k = 0; k < n; ++k)
   {
      const float s = FX_Param_Values::sanitize_01 (send.at (k));
      const float in_l = left [k];
      const float in_r = right [k];
      // Read before the write below, while slot w still holds the oldest sample. The position is
      // negative whenever w is smaller than the delay, so the length is passed along.
      const float dly_l = FX_Cubic_Read (_line_left, len, double (w) - double (_cur_time [0]));
      // Send scales what enters the line and not the dry path: at 0 existing echoes keep ringing
      // while new input adds none.
      _line_left [w] = FX_Flush (dly_l * _cur_fdbk [0] + in_l * s);
      const float dly_r = FX_Cubic_Read (_line_right, len, double (w) - double (_cur_time [1]));
      _line_right [w] = FX_Flush (dly_r * _cur_fdbk [1] + in_r * s);
      ++w;
      if (w >= len)
      {
         w = 0;
      }
      left [k] = FX_Flush (in_l * dry + dly_l * wet);
      right [k] = FX_Flush (in_r * dry + dly_r * wet);

      dry -= gain_step;
      wet += gain_step;
      _cur_time [0] += t_step [0];
      _cur_time [1] += t_step [1];
      _cur_fdbk [0] += f_step [0];
      _cur_fdbk [1] += f_step [1];
      _cur_dw = FX_Flush (_cur_dw + dw_step);
   }
   _write_index = int32_t (w);

   _fade.apply (left, right, n, on);
   // Waits for the fade to reach 0, because until then the lines are still heard.
   if (! on && _fade.get_fade () == 0.0f && ! _clear_pending)
   {
      start_clear ();
   }
}

void Rurode_FX_Delay::alloc_lines (float len_flt)
{
   const int64_t len = int64_t (len_flt);
   // The two extra floats lie beyond _line_len, where neither the write index nor zero_lines
   // reaches, so they keep the zeros from calloc.
   const size_t nbr_flt = size_t (len + 2);
   float *left = static_cast <float *> (std::calloc (nbr_flt, sizeof (float)));
   float *right = static_cast <float *> (std::calloc (nbr_flt, sizeof (float)));
   // Both blocks must exist before the old ones are released; a half success is freed again and
   // leaves the object unchanged.
   if (left == nullptr || right == nullptr)
   {
      std::free (left);
      std::free (right);
      throw std::bad_alloc ();
   }
   std::free (_line_left);
   std::free (_line_right);
   _line_left    = left;
   _line_right   = right;
   _line_len     = len;
   _line_len_flt = len_flt;
}

void Rurode_FX_Delay::reset_step_limits ()
{
   _fdbk_step_limit = 0.0001f;
   _time_step_limit [0] = 0.00001f;
   _time_step_limit [1] = 0.00001f;
   // Low or zero rates keep the fixed limits, which also avoids dividing by zero.
   if (_sample_rate > 1000.0)
   {
      const float rate = float (_sample_rate);
      // At 44100 Hz this is 0.0001 per sample, so a full sweep takes 10000 samples, about 0.23 s.
      _fdbk_step_limit = 4.41f / rate;
      _time_step_limit [0] = 0.441f / rate;
      _time_step_limit [1] = 0.441f / rate;
   }
}

void Rurode_FX_Delay::zero_lines (int64_t from, int64_t to)
{
   std::fill (_line_left + from, _line_left + to, 0.0f);
   std::fill (_line_right + from, _line_right + to, 0.0f);
}

// One chunk of a progressive clear, or its end.
void Rurode_FX_Delay::clear_step ()
{
   if (! _clear_pending)
   {
      return;
   }
   // The flag drops one call after the last chunk. A line of 352800 samples takes 44 chunks, the
   // last of 544 samples, and a 45th call ends the clear.
   if (_clear_pos >= _line_len)
   {
      _clear_pending = false;
      return;
   }
   zero_lines (_clear_pos, std::min (_clear_pos + CLEAR_CHUNK, _line_len));
   _clear_pos += CLEAR_CHUNK;
}

void Rurode_FX_Delay::finish_clear ()
{
   // Does all remaining chunks within the current slice, so switching on early costs more time
   // than a normal slice.
   while (_clear_pending)
   {
      clear_step ();
   }
}

void Rurode_FX_Delay::start_clear ()
{
   if (_line_len <= 0)
   {
      _clear_pending = false;
      return;
   }
   _clear_pos = 0;
   _clear_pending = true;
   clear_step ();
}

void Rurode_FX_Delay::take_first_values (const FX_Param_Values *params)
{
   if (_cur_time [0] == UNSET)
   {
      _cur_time [0] = params [P_TIME].first_01 ();
   }
   if (_cur_time [1] == UNSET)
   {
      _cur_time [1] = params [P_TIME].first_01 ();
   }
   if (_cur_fdbk [0] == UNSET)
   {
      _cur_fdbk [0] = params [P_FEEDBACK].first_01 ();
   }
   if (_cur_fdbk [1] == UNSET)
   {
      _cur_fdbk [1] = params [P_FEEDBACK].first_01 ();
   }
   if (_cur_dw == UNSET)
   {
      _cur_dw = params [P_DRY_WET].first_01 ();
   }
}
