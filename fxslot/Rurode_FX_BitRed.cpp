/*
 * Degrades a stereo slice in place through a waveshaper, an amplitude quantiser, a sample-and-hold
 * and a level gain, in that order. process_Slice collects the parameters and filter_BitRed runs
 * the chain between the begin and end calls of _frame, which also receives the dry/wet value. The
 * left buffer is finished before the right one starts, and both advance the same hold counter and
 * held value. Swapping the channels or the stages therefore changes the output.
 */
#include "fxslot/Rurode_FX_BitRed.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Param_Values.h"

#include <cmath>
#include <initializer_list>

namespace
{

// Into -1 .. 1. Overflows (exp of a loud input, the sine of infinity) and
// non-number input end up here as NaN and become silence.
inline float clamp_1 (float v)
{
   if (v > 1.0f)
   {
      return 1.0f;
   }
   if (v < -1.0f)
   {
      return -1.0f;
   }
   return (v == v) ? v : 0.0f;
}

template <class F>
void shape (float *buf, int nbr_spl, F fnc)
{
   for (int i = 0; i < nbr_spl; ++i)
   {
      buf [i] = fnc (buf [i]);
   }
}

// Pulls the signal 0.1 towards 0 on each side, so 0 itself jumps to -0.1.
inline float shift_down (float x)
{
   // An input of 0.5 gives 0.4 and -0.5 gives -0.4, while inputs within 0.1 of 0 change sign.
   return (x >= 0) ? x - 0.1f : x + 0.1f;
}

// One sample on a staircase of step 1/q, offset by h = 0.5/q on each side
// of 0 (so small inputs land at -h at low resolutions); 0 stays 0. The
// floor is taken in floating point, so loud or non-number input cannot
// overflow a conversion.
inline float quantise (float x, float q, float h)
{
   if (x > 0)
   {
      // With q = 2 and h = 0.25, x = 0.6 gives floor (1.45) / 2 - 0.25 = 0.25.
      return std::floor (x * q + h) / q - h;
   }
   if (x < 0)
   {
      // Mirrors the positive branch, so quantise (-x) equals -quantise (x).
      return -(std::floor (h - x * q) / q - h);
   }
   return x;
}

} // namespace

FX_Slot_Engine *Rurode_FX_BitRed::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_BitRed (sample_rate);
}

Rurode_FX_BitRed::Rurode_FX_BitRed (double sample_rate)
: _sample_rate (sample_rate)
{
}

void Rurode_FX_BitRed::set_Samplerate (double sample_rate, int /* latency */)
{
   _sample_rate = sample_rate;
}

void Rurode_FX_BitRed::Reset_As_New ()
{
   // The hold state is cleared together with the frame; otherwise the first outputs would repeat a
   // value from the earlier signal.
   _frame = FX_Dry_Wet_Frame ();
   _hold_counter = 0;
   _held_value = 0;
}

void Rurode_FX_BitRed::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_ON + 1];
   for (int i = 0; i <= P_ON; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_BitRed (slice.left, slice.right, params, slice.n);
}

int Rurode_FX_BitRed::shape_mode (float ws)
{
   // The constant is 1/32, half the 1/16 spacing between the 17 choices.
   return FX_Param_Values::choice_index (ws, 0.03125f, MODE_LAST);
}

int64_t Rurode_FX_BitRed::hold_length (float sample) const
{
   const float divisor = 70.0f + 16314.0f * (sample * sample * sample);
   // At 44100 Hz, sample = 0 gives 44100 / 70 = 630, and sample = 0.5 gives 44100 / 2109.25, cut
   // to 20. The cube spends most of the control's travel on low rates.
   return int64_t (std::trunc (_sample_rate / double (divisor)));
}

void Rurode_FX_BitRed::filter_BitRed (float *left, float *right, const FX_Param_Values *params, int n)
{
   const int mode = shape_mode (params [P_WS].first_01 ());
   const bool on = params [P_ON].is_on ();
   // When begin returns false nothing below runs, so the hold counter stands still too.
   if (! _frame.begin (left, right, n, on))
   {
      return;
   }

   const float bit = params [P_BIT].first_01 ();
   const float sample = params [P_SAMPLE].first_01 ();
   // Each 1/16 of "Bit" doubles q and so halves the step. h is half a step.
   const float q = std::exp2 (16.0f * bit + 0.1f) * 0.5f;
   const float h = 0.5f / q;
   const int64_t len = hold_length (sample);
   float level [FX_Dry_Wet_Frame::MAX_BLOCK];
   params [P_LEVEL].copy_01 (level, n);
   // The gain is read with the parameter's own stride, so a stride of 0 applies one value to the
   // whole slice. Bit, sample and mode are read once and stay constant within a slice.
   const int level_stride = params [P_LEVEL].stride;

   for (float *buf : { left, right })
   {
      Process_Math (buf, mode, n);
      // Full resolution skips the quantiser, because even a fine staircase would offset the signal
      // by h.
      if (bit < 1.0f)
      {
         for (int k = 0; k < n; ++k)
         {
            buf [k] = quantise (buf [k], q, h);
         }
      }
      // At 1 the hold is skipped and its counter and value stay frozen until it is used again.
      if (sample < 1.0f)
      {
         hold (buf, len, n);
      }
      for (int k = 0; k < n; ++k)
      {
         buf [k] *= level [level_stride * k];
      }
   }

   _frame.end (left, right, params [P_DRY_WET], n, on);
}

// A new value every len + 2 samples, the counter running on from the
// previous call.
void Rurode_FX_BitRed::hold (float *buf, int64_t len, int n)
{
   for (int k = 0; k < n; ++k)
   {
      // After a take the counter climbs from 0 to len + 1 before the next one. From a reset, the
      // first len + 1 outputs are therefore 0.
      if (_hold_counter > len)
      {
         _held_value = buf [k];
         _hold_counter = 0;
      }
      else
      {
         ++_hold_counter;
      }
      buf [k] = _held_value;
   }
}

void Rurode_FX_BitRed::Process_Math (float *buf, int mode, int nbr_spl)
{
   switch (mode)
   {
   case 1:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (2 * x * std::sin (2 * (x * 3.141592f))); });
      break;
   case 2:
      shape (buf, nbr_spl, [] (float x) {
         const float s = std::sin (x * 3.1415892f);
         return clamp_1 (2 * (s * s * s));
      });
      break;
   // The exponential makes this curve one-sided: silence comes out as 0.8 * sin (1), about 0.67,
   // and loud positive input overflows to infinity, which clamp_1 turns into 0.
   case 3:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (0.8f * std::sin (std::exp (10 * x))); });
      break;
   // The offset brings the fifth power close to pi/2 at x = 0, so silence stays near 0 (about
   // -0.003).
   case 4:
      shape (buf, nbr_spl, [] (float x) {
         const float t = x + 1.095f;
         const float t2 = t * t;
         return clamp_1 (std::cos (t2 * t2 * t));
      });
      break;
   case 5:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (std::sin (std::cos (x * x * x) * 2 * x)); });
      break;
   // Results lie between cos (1), about 0.54, and 1; silence becomes 1.
   case 6:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (std::cos (std::sin (40 * x))); });
      break;
   case 7:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (0.6f * std::atan2 (x, 0.02f)); });
      break;
   // The 0.01 keeps the division finite at x = 0, where log (100) / 3 is clamped to 1.
   case 8:
      shape (buf, nbr_spl, [] (float x) {
         const float t = 10 * x;
         return clamp_1 (std::log (1 / (t * t + 0.01f)) / 3);
      });
      break;
   case 9:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (2 * std::sin (std::sin (100 * x) * x + 2 * x * x)); });
      break;
   case 10:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (std::sqrt (std::fabs (std::sin (2 * (x * 3.1415927f))))); });
      break;
   case 11:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (std::cos (std::sin (100 * x))); });
      break;
   // The sign is split off so the square root never gets a negative argument.
   case 12:
      shape (buf, nbr_spl, [] (float x) {
         return (x > 0) ? clamp_1 (std::sin (std::sqrt (x))) : clamp_1 (-std::sin (std::sqrt (-x)));
      });
      break;
   case 13:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (shift_down (x)); });
      break;
   // Feeds the curve back into itself five times; each round picks its branch again from the sign
   // of the previous result.
   case 14:
      shape (buf, nbr_spl, [] (float x) {
         float t = x;
         for (int k = 0; k < 5; ++k)
         {
            t = (t > 0) ? std::sin (std::sqrt (8 * t)) : -std::sin (std::sqrt (-2.0002f * t));
         }
         return 0.25f * clamp_1 (t);
      });
      break;
   case 15:
      shape (buf, nbr_spl, [] (float x) {
         const float s = shift_down (x);
         const float s2 = s * s;
         return clamp_1 (2 * s2 * s + s * std::sin (200 * s2) + 0.1f * std::sin (100 * (s2 * s2)));
      });
      break;
   case 16:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (2 * (x * x - 0.5f)); });
      break;
   // Mode 0 ends here and is not clamped either, so samples beyond -1 .. 1 pass on to the
   // quantiser.
   default:
      break;
   }
}
