/*
 * Runs a slice in place through one resonant filter per channel, whose cutoffs "L/R" moves apart.
 * process_Slice collects the six parameters by index and filter_Filter does the work in a fixed
 * order: Dry/Wet test, fade gate, cutoffs in Hz, filters, fade. Type, resonance and Dry/Wet are
 * shared by both channels, while the fade, filter states and cutoff buffers stay in the object
 * between slices.
 */
#include "fxslot/Rurode_FX_Filter.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/FX_Param_Values.h"

#include <algorithm>

namespace
{

void prepare_filter (FilterInt &filter, double sample_rate)
{
   filter = FilterInt ();
   filter.Set (0.0f, 0.0f, float (sample_rate), 1);
}

} // namespace

FX_Slot_Engine *Rurode_FX_Filter::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_Filter (sample_rate);
}

Rurode_FX_Filter::Rurode_FX_Filter (double sample_rate)
: _sample_rate (sample_rate)
{
   prepare_filter (_filter_left, sample_rate);
   prepare_filter (_filter_right, sample_rate);
}

void Rurode_FX_Filter::set_Samplerate (double sample_rate, int /* latency */)
{
   // Returning here keeps the filters' memory, so setting the same rate again does not interrupt a
   // running sound.
   if (sample_rate == _sample_rate)
   {
      return;
   }
   _sample_rate = sample_rate;
   // The next coefficient update recomputes everything at the new rate.
   _filter_left = FilterInt ();
   _filter_right = FilterInt ();
}

void Rurode_FX_Filter::Reset_As_New ()
{
   _fade = FX_On_Fade ();
   _filter_left = FilterInt ();
   _filter_right = FilterInt ();
}

void Rurode_FX_Filter::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_ON + 1];
   for (int i = 0; i <= P_ON; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_Filter (slice.left, slice.right, params, slice.n);
}

void Rurode_FX_Filter::filter_Filter (float *left, float *right, const FX_Param_Values *params, int n)
{
   if (n <= 0)
   {
      return;
   }
   // This buffer and the cutoff members hold 64 values, so n must not exceed MAX_BLOCK.
   float dry_wet [MAX_BLOCK];
   const FX_Param_Values &dw = params [P_DRY_WET];
   dw.copy_01 (dry_wet, n);
   // A constant Dry/Wet of 0 stops the slice before the gate: not even the
   // fade moves.
   if (FX_Dry_Wet::is_bypass (dry_wet, dw.stride))
   {
      return;
   }
   const bool on = params [P_ON].is_on ();
   if (! _fade.begin (on))
   {
      return;
   }
   const FX_Param_Values &cutoff = params [P_CUTOFF];
   compute_cutoffs (cutoff, params [P_LR], n);
   // Resonance is read once per slice: 0 becomes 0.0001, 0.5 becomes 0.475 and 1 becomes 0.95.
   const float res = std::clamp (RES_SCALE * params [P_RESONANCE].first_01 (), 0.0001f, RES_SCALE);
   float type [MAX_BLOCK];
   const FX_Param_Values &type_p = params [P_TYPE];
   type_p.copy_01 (type, n);

   // The filters overwrite left and right, so the input has to be kept before they run for the
   // fade to blend with it afterwards.
   _fade.keep_input (left, right, n, on);
   const float rate = float (_sample_rate);
   _filter_left.filter_Cutoff_Res_Type_Dry (left, _cutoff_left, cutoff.stride, type, type_p.stride,
                                            dry_wet, dw.stride, res, rate, n);
   _filter_right.filter_Cutoff_Res_Type_Dry (right, _cutoff_right, cutoff.stride, type, type_p.stride,
                                             dry_wet, dw.stride, res, rate, n);
   _fade.apply (left, right, n, on);
}

void Rurode_FX_Filter::compute_cutoffs (const FX_Param_Values &cutoff, const FX_Param_Values &lr, int n)
{
   // A constant, centred "L/R" needs no offset or clamp, so a cutoff of 0 gives exactly 9 Hz here,
   // against about 9.29 Hz in the loop below.
   if (lr.stride == 0 && lr.first_01 () == 0.5f)
   {
      for (int k = 0; k < n; ++k)
      {
         const float hz = FX_Param_Values::sanitize_01 (cutoff.at (k)) * CUTOFF_SPAN + CUTOFF_MIN;
         _cutoff_left [k] = hz;
         _cutoff_right [k] = hz;
      }
      return;
   }
   // Below 0.5 the left cutoff rises and the right one falls, above it the
   // reverse.
   for (int k = 0; k < n; ++k)
   {
      const float c = FX_Param_Values::sanitize_01 (cutoff.at (k));
      const float d = 0.5f - FX_Param_Values::sanitize_01 (lr.at (k));
      // With c = 0.5 and "L/R" = 0.25, d is 0.25: left gets 0.75 * 2891 + 9 = 2177.25 Hz and right
      // 731.75 Hz.
      _cutoff_left [k] = std::clamp (c + d, 0.0001f, 1.0f) * CUTOFF_SPAN + CUTOFF_MIN;
      _cutoff_right [k] = std::clamp (c - d, 0.0001f, 1.0f) * CUTOFF_SPAN + CUTOFF_MIN;
   }
}
