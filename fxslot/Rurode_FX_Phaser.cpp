/*
 * Runs each channel through six cascaded all-pass stages with feedback and adds the result to the
 * input. process_Slice gathers the slot's parameters for filter_Phaser, which derives each
 * sample's corner position, feedback and wet level and leaves the stage arithmetic to
 * Channel::process. Stage memories, wet glide and fade carry over between slices, while the corner
 * limits are fixed at construction.
 */
#include "fxslot/Rurode_FX_Phaser.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Flush.h"
#include "fxslot/FX_Param_Values.h"
#include "fxslot/FX_Wet_Glide.h"

#include <algorithm>

namespace
{

constexpr double FALLBACK_RATE = 44100.0;
constexpr double MIN_RATE = 2000.0;

inline double usable_rate (double sample_rate)
{
   return (sample_rate < MIN_RATE) ? FALLBACK_RATE : sample_rate;
}

} // namespace

FX_Slot_Engine *Rurode_FX_Phaser::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_Phaser (sample_rate);
}

Rurode_FX_Phaser::Rurode_FX_Phaser (double sample_rate)
: _sample_rate (usable_rate (sample_rate))
{
   // Corners are kept as fractions of half the rate: at 44100 Hz, 50 Hz becomes about 0.0023 and
   // 5000 Hz about 0.227.
   const float half_rate = float (_sample_rate) / 2.0f;
   _min_corner = MIN_CORNER_HZ / half_rate;
   _max_corner = MAX_CORNER_HZ / half_rate;
}

void Rurode_FX_Phaser::set_Samplerate (double sample_rate, int /* latency */)
{
   _sample_rate = sample_rate;
}

void Rurode_FX_Phaser::Reset_DSP_State ()
{
   for (Channel &c : _chn)
   {
      std::fill (std::begin (c.state), std::end (c.state), 0.0f);
      c.fdbk_mem = 0.0f;
   }
}

void Rurode_FX_Phaser::Reset_As_New ()
{
   for (Channel &c : _chn)
   {
      c = Channel ();
   }
   _dry_wet = 0.0f;
   _fade = FX_On_Fade ();
}

void Rurode_FX_Phaser::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_ON + 1];
   for (int i = 0; i <= P_ON; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_Phaser (slice.left, slice.right, params, slice.n);
}

void Rurode_FX_Phaser::filter_Phaser (float *left, float *right, const FX_Param_Values *params, int n)
{
   const bool on = params [P_ON].is_on ();
   // A slice refused here stays untouched. The rate is tested again because set_Samplerate stores
   // it as given, without the constructor's fallback.
   if (! _fade.begin (on) || n <= 0 || _sample_rate < MIN_RATE)
   {
      return;
   }
   _fade.keep_input (left, right, n, on);

   const FX_Param_Values &position = params [P_POSITION];
   const FX_Param_Values &feedback = params [P_FEEDBACK];
   const FX_Param_Values &lr = params [P_LR];
   const FX_Param_Values &dry_wet = params [P_DRY_WET];
   const float span = _max_corner - _min_corner;
   float w = _dry_wet;
   for (int k = 0; k < n; ++k)
   {
      const float p = FX_Param_Values::sanitize_01 (position.at (k));
      // The offset runs from 0.5 to -0.5: with L/R at 0 and Position at 0.5, the left corner goes
      // to the top of the range and the right one to the bottom.
      const float e = 0.5f - FX_Param_Values::sanitize_01 (lr.at (k));
      w = FX_Wet_Glide (w, FX_Param_Values::sanitize_01 (dry_wet.at (k)));
      const float g = std::min (MAX_FEEDBACK, FX_Param_Values::sanitize_01 (feedback.at (k)));

      const float in_l = left [k];
      const float in_r = right [k];
      const float y_l = _chn [0].process (in_l, std::clamp (p + e, 0.0f, 1.0f), g, _min_corner, span);
      const float y_r = _chn [1].process (in_r, std::clamp (p - e, 0.0f, 1.0f), g, _min_corner, span);
      // This equals in + w * y, so the dry signal keeps its full level at any wet value.
      left [k] = FX_Flush ((y_l + in_l) * w + in_l * (1.0f - w));
      right [k] = FX_Flush ((y_r + in_r) * w + in_r * (1.0f - w));
   }
   _dry_wet = w;

   _fade.apply (left, right, n, on);
}

// One sample through the feedback and the six stages; returns the last
// stage's output.
float Rurode_FX_Phaser::Channel::process (float in, float corner_pos, float feedback, float min_corner, float corner_span)
{
   const float d = min_corner + corner_pos * corner_span;
   coef = (1.0f - d) / (1.0f + d);
   fdbk_mem = std::clamp (FX_Flush (fdbk_mem), -STATE_LIMIT, STATE_LIMIT);
   // The feedback is the last stage's output from the previous sample, which keeps the loop
   // computable.
   float x = FX_Flush (fdbk_mem * feedback + in);
   for (float &z : state)
   {
      const float y = z - coef * x;
      z = FX_Flush (std::clamp (x + coef * y, -STATE_LIMIT, STATE_LIMIT));
      x = y;
   }
   fdbk_mem = x;
   return x;
}
