/*
 * Delays each channel by a swept time, feeds part of the delayed sound back and crossfades it with
 * the input. filter_Flanger works on the parameters gathered by process_Slice, writing and reading
 * both rings at one shared position. Feedback, position and the gliding Dry/Wet carry over to the
 * next slice. The delay bounds depend on the rate, so set_delays must run again when it changes.
 */
#include "fxslot/Rurode_FX_Flanger.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Cubic_Read.h"
#include "fxslot/FX_Flush.h"
#include "fxslot/FX_Param_Values.h"
#include "fxslot/FX_Wet_Glide.h"

#include <algorithm>

namespace
{

constexpr double FALLBACK_RATE = 44100.0;

// Writes the line at pos, then reads it lag samples back.
inline float write_read (float *line, int64_t pos, float in, double lag)
{
   line [pos] = in;
   double read_pos = double (pos) - lag;
   // Adding the length once is enough, because the lag is at most 8191: position 10 with a lag of
   // 100 gives -90, which wraps to 8102.
   if (read_pos < 0.0)
   {
      read_pos += Rurode_FX_Flanger::RING_LEN;
   }
   return FX_Cubic_Read (line, Rurode_FX_Flanger::RING_LEN, read_pos);
}

} // namespace

FX_Slot_Engine *Rurode_FX_Flanger::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_Flanger (sample_rate);
}

Rurode_FX_Flanger::Rurode_FX_Flanger (double sample_rate)
: _sample_rate (sample_rate)
{
   set_delays (float (sample_rate));
}

void Rurode_FX_Flanger::set_Samplerate (double sample_rate, int /* latency */)
{
   if (sample_rate == _sample_rate)
   {
      return;
   }
   _sample_rate = sample_rate;
   // Below 2000 Hz the delays are worked out for 44100 Hz, but _sample_rate keeps the given rate
   // for the comparison above.
   set_delays (float ((sample_rate < 2000.0) ? FALLBACK_RATE : sample_rate));
   _line_left.fill (0.0f);
   _line_right.fill (0.0f);
   _dry_wet = 0.0f;
   _fdbk_left = 0.0f;
   _fdbk_right = 0.0f;
   _write_pos = 0;
}

// The write position can stay, since an all-zero ring reads the same from any point.
void Rurode_FX_Flanger::Reset_DSP_State ()
{
   _line_left.fill (0.0f);
   _line_right.fill (0.0f);
   _fdbk_left = 0.0f;
   _fdbk_right = 0.0f;
}

void Rurode_FX_Flanger::Reset_As_New ()
{
   Reset_DSP_State ();
   _dry_wet = 0.0f;
   _write_pos = 0;
   _fade = FX_On_Fade ();
}

void Rurode_FX_Flanger::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_ON + 1];
   for (int i = 0; i <= P_ON; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_Flanger (slice.left, slice.right, params, slice.n);
}

void Rurode_FX_Flanger::filter_Flanger (float *left, float *right, const FX_Param_Values *params, int n)
{
   const bool on = params [P_ON].is_on ();
   // The gate is tested before n, so the fade learns of the switch even on an empty slice.
   if (! _fade.begin (on) || n <= 0)
   {
      return;
   }
   _fade.keep_input (left, right, n, on);

   const float sign = (params [P_INVERT].first_01 () >= 0.5f) ? -1.0f : 1.0f;
   const FX_Param_Values &position = params [P_POSITION];
   const FX_Param_Values &feedback = params [P_FEEDBACK];
   const FX_Param_Values &lr = params [P_LR];
   const FX_Param_Values &dry_wet = params [P_DRY_WET];
   float w = _dry_wet;
   int64_t pos = _write_pos;
   for (int k = 0; k < n; ++k)
   {
      w = FX_Wet_Glide (w, FX_Param_Values::sanitize_01 (dry_wet.at (k)));
      const float p = FX_Param_Values::sanitize_01 (position.at (k));
      const float e = 0.5f - FX_Param_Values::sanitize_01 (lr.at (k));
      // At 44100 Hz the delay spans 22.05 to 110.25 samples. With p = 0.5 and "L/R" = 0.25, e is
      // 0.25, so left waits 88.2 samples and right 44.1.
      const float dly_l = std::clamp (p + e, MIN_POSITION, 1.0f) * _range + _min_delay;
      const float dly_r = std::clamp (p - e, MIN_POSITION, 1.0f) * _range + _min_delay;
      // Holding feedback at 0.95 or less keeps the gain round the loop below 1, so echoes die
      // away.
      const float g = std::min (FX_Param_Values::sanitize_01 (feedback.at (k)), MAX_FEEDBACK);

      const float in_l = left [k];
      const float in_r = right [k];
      // The sign acts on input and feedback together, so with "Invert" on each trip through the
      // line flips polarity again and successive echoes alternate.
      const float y_l = write_read (_line_left.data (), pos, FX_Flush (sign * (_fdbk_left + in_l)), double (dly_l) + 1.0);
      _fdbk_left = FX_Flush (g * y_l);
      left [k] = FX_Flush ((1.0f - w) * in_l + w * y_l);
      const float y_r = write_read (_line_right.data (), pos, FX_Flush (sign * (_fdbk_right + in_r)), double (dly_r) + 1.0);
      _fdbk_right = FX_Flush (g * y_r);
      right [k] = FX_Flush ((1.0f - w) * in_r + w * y_r);

      // The mask wraps 8191 to 0 and relies on RING_LEN being a power of 2.
      pos = (pos + 1) & (RING_LEN - 1);
   }
   _dry_wet = w;
   _write_pos = pos;

   _fade.apply (left, right, n, on);
}

// Delays in samples for a rate. At absurd rates the longest delay would
// reach past the ring: it is held within it.
void Rurode_FX_Flanger::set_delays (float rate)
{
   constexpr float LIMIT = float (RING_LEN - 2);
   _min_delay = std::min (float (0.001 * double (MIN_DELAY_TIME) * double (rate)), LIMIT);
   _max_delay = std::min (float (0.001 * double (MAX_DELAY_TIME) * double (rate)), LIMIT);
   _range = _max_delay - _min_delay;
}
