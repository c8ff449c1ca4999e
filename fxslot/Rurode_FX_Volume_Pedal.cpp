/*
 * Scales a stereo slice by level and pan, then blends it with a dry copy of the slot's own input
 * or of the plug-in's input. process_Slice gathers the parameters and filter_Volume works in
 * place, after gate_and_shortcuts has decided whether the full path is needed. The dry copies and
 * the fade's copy of the input must be taken before the gains overwrite the buffers, and the fade
 * is applied last. A slice may hold at most MAX_BLOCK frames, the size of the dry copies.
 */
#include "fxslot/Rurode_FX_Volume_Pedal.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/FX_Param_Values.h"

#include <algorithm>

namespace
{

constexpr float NEAR_ONE = 0.99999f;
constexpr float NEAR_ZERO = 1e-7f;

} // namespace

FX_Slot_Engine *Rurode_FX_Volume_Pedal::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_Volume_Pedal (sample_rate);
}

void Rurode_FX_Volume_Pedal::set_Samplerate (double sample_rate, int /* latency */)
{
   _sample_rate = sample_rate;
}

void Rurode_FX_Volume_Pedal::Reset_As_New ()
{
   _fade = FX_On_Fade ();
}

void Rurode_FX_Volume_Pedal::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_SYNC + 1];
   // P_SYNC is the last index and so bounds both the loop and the array; a parameter added after
   // it would not be fetched.
   for (int i = 0; i <= P_SYNC; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_Volume (slice.left, slice.right, slice.dry_input_left, slice.dry_input_right, params,
                  slice.sync_flag, slice.n);
}

void Rurode_FX_Volume_Pedal::filter_Volume (float *left, float *right, const float *main_dry_left, const float *main_dry_right,
                                            const FX_Param_Values *params, bool *sync_flag, int n)
{
   if (gate_and_shortcuts (left, right, main_dry_left, main_dry_right, params, n))
   {
      const bool on = params [P_ON].is_on ();
      // With one plug-in channel missing, both dry channels come from the slot's input, so the two
      // sides never use different sources.
      const bool main_dry = params [P_MAIN_DW].is_on () && main_dry_left != nullptr && main_dry_right != nullptr;
      const float *dry_src_left = main_dry ? main_dry_left : left;
      const float *dry_src_right = main_dry ? main_dry_right : right;
      std::copy (dry_src_left, dry_src_left + n, _dry_left);
      std::copy (dry_src_right, dry_src_right + n, _dry_right);
      _fade.keep_input (left, right, n, on);

      const FX_Param_Values &level = params [P_LEVEL];
      const FX_Param_Values &pan = params [P_PAN];
      for (int k = 0; k < n; ++k)
      {
         const float l = FX_Param_Values::sanitize_01 (level.at (k));
         const float p = FX_Param_Values::sanitize_01 (pan.at (k));
         // The pan gains meet at 1 in the centre. At p = 0.25 the left gets 1.25 and the right
         // 0.5; at p = 0 they are 1.5 and 0.
         const float gain_l = (p < 0.5f) ? 1.5f - p : 2.0f - 2.0f * p;
         const float gain_r = (p <= 0.5f) ? 2.0f * p : p + 0.5f;
         left [k] = l * gain_l * left [k];
         right [k] = l * gain_r * right [k];
      }

      const FX_Param_Values &dry_wet = params [P_DRY_WET];
      float dw [MAX_BLOCK];
      dry_wet.copy_01 (dw, n);
      FX_Dry_Wet::mix (left, right, _dry_left, _dry_right, dw, dry_wet.stride, n);
      _fade.apply (left, right, n, on);
   }
   // The chain reads the switch on every slice, whatever happened above.
   if (sync_flag != nullptr)
   {
      *sync_flag = params [P_SYNC].is_on ();
   }
}

bool Rurode_FX_Volume_Pedal::gate_and_shortcuts (float *left, float *right, const float *main_dry_left, const float *main_dry_right,
                                                 const FX_Param_Values *params, int n)
{
   if (n <= 0)
   {
      return false;
   }
   const bool on = params [P_ON].is_on ();
   if (! _fade.begin (on))
   {
      return false;
   }
   const FX_Param_Values &level = params [P_LEVEL];
   const FX_Param_Values &pan = params [P_PAN];
   const FX_Param_Values &dry_wet = params [P_DRY_WET];
   // A moving fade or a value that changes within the slice needs the full path, because the
   // shortcuts below judge the slice by its first values alone.
   if (_fade.get_fade () < 1.0f || ! on || level.stride != 0 || pan.stride != 0 || dry_wet.stride != 0)
   {
      return true;
   }
   const float l = level.first_01 ();
   const float p = pan.first_01 ();
   const float d = dry_wet.first_01 ();
   if (l >= NEAR_ONE && d >= NEAR_ONE && p == 0.5f)
   {
      return false;
   }
   if (l <= NEAR_ZERO && d >= NEAR_ONE)
   {
      std::fill (left, left + n, 0.0f);
      std::fill (right, right + n, 0.0f);
      return false;
   }
   // Fully dry output is the dry signal itself: either the plug-in input is copied in, or the
   // buffers already hold it and stay untouched.
   if (d <= NEAR_ZERO)
   {
      if (params [P_MAIN_DW].is_on () && main_dry_left != nullptr && main_dry_right != nullptr)
      {
         std::copy (main_dry_left, main_dry_left + n, left);
         std::copy (main_dry_right, main_dry_right + n, right);
      }
      return false;
   }
   return true;
}
