#include "fxslot/FX_Engine_Noise_Vostane.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/Rurode_FX_Noise_Vostane.h"

namespace
{

// Parameter indexes of the type.
constexpr int P_FIRST_SUB = 0;     // band b: threshold 2 b, solo 2 b + 1
constexpr int P_LR_LINK = 16;
constexpr int P_GATE = 17;
constexpr int P_CLEAN = 18;
constexpr int P_VOSTANE = 19;
constexpr int P_GENERAL = 20;
constexpr int P_DRY_WET = 32;
constexpr int P_ON = 33;

} // namespace

FX_Slot_Engine *FX_Engine_Noise_Vostane::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new FX_Engine_Noise_Vostane (sample_rate);
}

FX_Engine_Noise_Vostane::FX_Engine_Noise_Vostane (double sample_rate)
: _engine (new Rurode_FX_Noise_Vostane (sample_rate))
{
}

FX_Engine_Noise_Vostane::~FX_Engine_Noise_Vostane ()
{
   delete _engine;
}

void FX_Engine_Noise_Vostane::set_Samplerate (double sample_rate, int latency)
{
   _engine->set_Samplerate (sample_rate, latency);
}

void FX_Engine_Noise_Vostane::Reset_DSP_State ()
{
   _engine->Reset_DSP_State ();
}

void FX_Engine_Noise_Vostane::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   // Parameters 0 .. 20 in one call
   FX_Param_Values v [P_GENERAL + 1];
   slot.get_Params (P_FIRST_SUB, P_GENERAL + 1, v);
   Rurode_FX_Noise_Vostane::Slice_Params p;
   for (int b = 0; b < Rurode_FX_Noise_Vostane::NBR_BANDS; ++b)
   {
      const FX_Param_Values &threshold = v [P_FIRST_SUB + 2 * b];
      p.threshold [b] = threshold.values;
      p.threshold_stride [b] = threshold.stride;
      p.solo [b] = v [P_FIRST_SUB + 2 * b + 1].is_on ();
   }
   p.lr_link = v [P_LR_LINK].is_on ();
   p.gate = v [P_GATE].is_on ();
   p.clean = v [P_CLEAN].is_on ();
   p.vostane = v [P_VOSTANE].is_on ();
   p.general = v [P_GENERAL].first ();
   const FX_Param_Values dry_wet = slot.get_Param (P_DRY_WET);
   p.dry_wet = dry_wet.values;
   p.dry_wet_stride = dry_wet.stride;
   p.on = slot.get_Param (P_ON).is_on ();

   const Rurode_FX_Noise_Vostane::Display_Target display {
      slice.requests, slot.ID_FX, slot.compute_Waveforms, slot.display_Counter ()
   };
   _engine->filter (slice.left, slice.right, p, slice.n, display);
}
