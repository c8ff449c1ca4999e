/*
 * Drives and hard-clips a stereo signal, then splits each channel into a low-passed and a
 * high-passed branch that the colour parameter crossfades. process_Slice collects the parameters
 * and filter_Distortion does the work in place, using one filter per branch and channel. The
 * filter histories and the fade carry over between slices; once a fade-out has finished the
 * histories are cleared.
 */
#include "fxslot/Rurode_FX_Distortion.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Flush.h"
#include "fxslot/FX_Param_Values.h"

#include <algorithm>
#include <cmath>

namespace
{

// Masking equals a modulo only for a power of two, so _hist_len has to be one.
constexpr uint32_t HIST_MASK = butterworth::_hist_len - 1;
constexpr int NBR_PASSES = 3;

// One step of the section as a low-pass. The histories are rings, so the
// positions one and two back wrap below 0 through the mask.
double lp2_step (butterworth &f, double x)
{
   const uint32_t p = f.pos & HIST_MASK;
   const uint32_t p1 = (f.pos - 1) & HIST_MASK;
   const uint32_t p2 = (f.pos - 2) & HIST_MASK;
   f.hist_in [p] = x;
   double y = f.a0 * x + f.a1 * f.hist_in [p1] + f.a2 * f.hist_in [p2]
            - f.b1 * f.hist_out [p1] - f.b2 * f.hist_out [p2];
   // A value that is not finite would enter hist_out and return through b1 and b2 in later steps,
   // so it is replaced before being stored.
   if (! std::isfinite (y))
   {
      y = 0.0;
   }
   f.last_out = y;
   f.hist_out [p] = y;
   ++f.pos;
   return y;
}

// Three passes of one sample through the same section.
double lp2_3 (butterworth &f, double x)
{
   double y = lp2_step (f, x);
   for (int pass = 1; pass < NBR_PASSES; ++pass)
   {
      // The passes share one history: the second pass finds the first pass's sample one position
      // back, and each input sample advances the ring by three. Three separate sections would
      // sound different.
      y = lp2_step (f, FX_Flush (y));
   }
   return y;
}

double hp2_3 (butterworth &f, double x)
{
   double y = f.hp2_butterworth (x);
   for (int pass = 1; pass < NBR_PASSES; ++pass)
   {
      y = f.hp2_butterworth (FX_Flush (y));
   }
   return y;
}

} // namespace

FX_Slot_Engine *Rurode_FX_Distortion::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_Distortion (sample_rate);
}

Rurode_FX_Distortion::Rurode_FX_Distortion (double sample_rate)
: _sample_rate (float (sample_rate))
{
   build_filters (_sample_rate);
}

void Rurode_FX_Distortion::set_Samplerate (double sample_rate, int /* latency */)
{
   // An unchanged rate keeps the filters and their ringing state; a new rate replaces them all,
   // which allocates.
   if (sample_rate == _sample_rate)
   {
      return;
   }
   _sample_rate = sample_rate;
   build_filters (sample_rate);
}

void Rurode_FX_Distortion::Reset_As_New ()
{
   reset ();
   for (auto &f : _filters)
   {
      f->last_out = 0;
   }
   // reset () leaves the fade alone, so it is replaced here.
   _fade = FX_On_Fade ();
}

void Rurode_FX_Distortion::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_ON + 1];
   for (int i = 0; i <= P_ON; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_Distortion (slice.left, slice.right, params, slice.n);
}

void Rurode_FX_Distortion::filter_Distortion (float *left, float *right, const FX_Param_Values *params, int n)
{
   const bool on = params [P_ON].is_on ();
   // begin comes first in the condition, so the fade is told the switch state even for an empty
   // slice.
   if (! _fade.begin (on) || n <= 0)
   {
      return;
   }
   _fade.keep_input (left, right, n, on);

   const FX_Param_Values &gain = params [P_GAIN];
   const FX_Param_Values &level = params [P_LEVEL];
   const FX_Param_Values &color = params [P_COLOR];
   const FX_Param_Values &dry_wet = params [P_DRY_WET];
   butterworth &lp_l = *_filters [LP_LEFT];
   butterworth &hp_l = *_filters [HP_LEFT];
   butterworth &lp_r = *_filters [LP_RIGHT];
   butterworth &hp_r = *_filters [HP_RIGHT];
   for (int k = 0; k < n; ++k)
   {
      const float g = FX_Flush (MAX_DRIVE * FX_Param_Values::sanitize_01 (gain.at (k)));
      const float x_l = left [k];
      const float x_r = right [k];
      // Clipping precedes the filters, so they get at most 1 in magnitude however high the drive
      // is.
      const double v_l = std::clamp (g * FX_Flush (x_l), -1.0f, 1.0f);
      const double v_r = std::clamp (g * FX_Flush (x_r), -1.0f, 1.0f);
      // Both branches run for every sample even when colour mutes one, so their histories stay
      // current when colour moves.
      const double bright_l = hp2_3 (hp_l, v_l);
      const double bright_r = hp2_3 (hp_r, v_r);
      const double dark_l = lp2_3 (lp_l, v_l);
      const double dark_r = lp2_3 (lp_r, v_r);

      const float c = FX_Param_Values::sanitize_01 (color.at (k));
      const float d = FX_Param_Values::sanitize_01 (dry_wet.at (k));
      const float l = FX_Param_Values::sanitize_01 (level.at (k));
      // Level scales the wet part alone: with dry/wet at 0 it has no effect, and with dry/wet at 1
      // a level of 0 gives silence.
      const float wet = d * l * WET_SCALE;
      // The dry part uses the input before drive and clipping. Colour 0.25 mixes three quarters of
      // dark with one quarter of bright.
      left [k] = float ((1.0f - d) * x_l + wet * ((1.0f - c) * dark_l + c * bright_l));
      right [k] = float ((1.0f - d) * x_r + wet * ((1.0f - c) * dark_r + c * bright_r));
   }

   _fade.apply (left, right, n, on);
   // Clearing waits until the fade reaches 0, since the filters are still audible before that.
   if (! on && _fade.get_fade () == 0.0f)
   {
      reset ();
   }
}

void Rurode_FX_Distortion::build_filters (double sample_rate)
{
   for (auto &f : _filters)
   {
      // All filters are built alike; whether one acts as low-pass or high-pass depends on which of
      // lp2_3 and hp2_3 it is passed to.
      f = std::make_unique <butterworth> (CUTOFF, sample_rate);
   }
}

// After a fade-out the effect comes back as from construction.
void Rurode_FX_Distortion::reset ()
{
   for (auto &f : _filters)
   {
      f->Clear_Buffers ();
   }
}
