#include "fxslot/QZ_MoogLpf.h"

#include "fxslot/Engine_FX.h"

#include <algorithm>
#include <cmath>

namespace
{

// Slot parameters.
constexpr int SLOT_MODE = 0;
constexpr int SLOT_SIDE_CHAIN = 5;
constexpr int SLOT_ON = 11;
constexpr int NBR_FORWARDED = 10;

// Positions among the pairs, which start at slot parameter 1.
constexpr int PAIR_CUTOFF = 1;
constexpr int PAIR_SIDE_CHAIN = SLOT_SIDE_CHAIN - 1;
constexpr int PAIR_DRY_WET = 9;

// Module parameters.
constexpr int MODULE_MODE = 0;
constexpr int MODULE_CUTOFF = 2;

// A per-sample Cutoff that ends this far from the previous slice's end
// gets a second event at the slice's last sample.
constexpr float CUTOFF_JUMP = 0.4f;

// The module runs at a tenth of the level and its output is scaled back.
constexpr float MODULE_IN_GAIN = 0.1f;
constexpr float MODULE_OUT_GAIN = 10.0f;

void scale (float *left, float *right, int n, float gain)
{
   for (int k = 0; k < n; ++k)
   {
      left [k] *= gain;
      right [k] *= gain;
   }
}

} // namespace

QZ_MoogLpf::QZ_MoogLpf (const FX_Module_Builders &builders, double sample_rate)
: QZ_Module (builders, NBR_FORWARDED, sample_rate)
{
}

void QZ_MoogLpf::Reset_As_New ()
{
   QZ_Module::Reset_As_New ();
   _mode_cur = -1;
   _fade_in_pending = true;
   _fade_out_pending = false;
   _cutoff_last = 0.0f;
}

int QZ_MoogLpf::mode_Index (float value)
{
   return FX_Param_Values::choice_index (value, 0.05f, MODE_ENV);
}

void QZ_MoogLpf::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   const int mode = mode_Index (slot.get_Param (SLOT_MODE).first ());
   FX_Param_Values pairs [NBR_PAIRS];
   for (int i = 0; i < NBR_PAIRS; ++i)
   {
      pairs [i] = slot.get_Param (i + 1);
   }
   filter_MoogLpf (slice.left, slice.right, mode, pairs, slot.get_Param (SLOT_ON).is_on (), slice.n);
}

void QZ_MoogLpf::filter_MoogLpf (float *left, float *right, int mode, FX_Param_Values *pairs, bool on, int n)
{
   if (n <= 0)
   {
      return;
   }
   pairs [PAIR_SIDE_CHAIN].values [0] = 0.0f;

   const FX_Param_Values &cutoff = pairs [PAIR_CUTOFF];
   const float cutoff_end = cutoff.at (n - 1);
   const bool jump = cutoff.stride != 0 && std::fabs (_cutoff_last - cutoff_end) > CUTOFF_JUMP;
   _cutoff_last = cutoff_end;

   const FX_Param_Values &dry_wet = pairs [PAIR_DRY_WET];
   if (! begin_Slice (left, right, dry_wet, on, n))
   {
      return;
   }

   // The mode follows only slices that pass both gates, so that a slot
   // that is off or fully dry stays untouched whatever the mode does.
   int running = mode;
   if (_mode_cur < 0)
   {
      _mode_cur = mode;
   }
   else if (mode != _mode_cur)
   {
      if (_fade_in_pending)
      {
         // Neither mode has faded in: the wet signal is silent for a slice.
         _mode_cur = mode;
         std::fill (left, left + n, 0.0f);
         std::fill (right, right + n, 0.0f);
         end_Slice (left, right, dry_wet, on, n);
         return;
      }
      _fade_out_pending = true;
      running = _mode_cur;
   }

   if (running == MODE_ENV)
   {
      for (int k = 0; k < n; ++k)
      {
         // Squared from within 0 .. 1: a raw value could give any gain.
         const float c = FX_Param_Values::sanitize_01 (cutoff.at (k));
         const float gain = c * c;
         left [k] *= gain;
         right [k] *= gain;
      }
   }
   else
   {
      scale (left, right, n, MODULE_IN_GAIN);
      send_If_Changed (MODULE_MODE, static_cast <float> (running) / 9.0f, 0);
      for (int i = 1; i < NBR_FORWARDED; ++i)
      {
         const FX_Param_Values &p = pairs [i - 1];
         send_If_Changed (i, p.first (), (i == SLOT_SIDE_CHAIN) ? 0 : p.stride);
      }
      if (jump)
      {
         // The module ends the slice at the jump's end, which is therefore
         // what it was last sent.
         const float end = FX_Param_Values::sanitize_01 (cutoff_end);
         push_Event (MODULE_CUTOFF, end, n - 1);
         set_Last_Sent (MODULE_CUTOFF, end);
      }
      run_Module (left, right, n);
      scale (left, right, n, MODULE_OUT_GAIN);
   }

   apply_Mode_Fade (left, right, mode, n);
   end_Slice (left, right, dry_wet, on, n);
}

void QZ_MoogLpf::apply_Mode_Fade (float *left, float *right, int mode, int n)
{
   const float step = 1.0f / static_cast <float> (n);
   if (_fade_in_pending)
   {
      float g = 0.0f;
      for (int k = 0; k < n; ++k)
      {
         g += step;
         const float gain = std::min (1.0f, g);
         left [k] *= gain;
         right [k] *= gain;
      }
      _fade_in_pending = false;
   }
   if (_fade_out_pending)
   {
      float g = 1.0f;
      for (int k = 0; k < n; ++k)
      {
         g -= step;
         const float gain = std::max (0.0f, g);
         left [k] *= gain;
         right [k] *= gain;
      }
      _mode_cur = mode;
      _fade_in_pending = true;
      _fade_out_pending = false;
   }
}
