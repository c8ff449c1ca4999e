/*
 * Adapts the noise engine to the slot interface: for each slice, process_Slice gathers the type's
 * switches, thresholds and mix from the slot's nodes into one parameter block and has the engine
 * filter the slice with it. Rate changes and resets pass straight to the engine, which this object
 * creates and deletes.
 */
#include "fxslot/FX_Engine_Noise_Vostane.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/Rurode_FX_Noise_Vostane.h"
#include "modulation/SG_Processor.h"

namespace
{

// Parameter indexes of the type.
constexpr int P_FIRST_SUB = 0;     // band b: threshold 2 b, solo 2 b + 1
constexpr int P_LR_LINK = 16;
constexpr int P_GATE = 17;
constexpr int P_CLEAN = 18;
constexpr int P_VOSTANE = 19;
constexpr int P_GENERAL = 20;
// Indexes 21 to 31 are in the type's parameter list but are not read here.
constexpr int P_DRY_WET = 32;
constexpr int P_ON = 33;

} // namespace

// The latency is not used here; it reaches the engine through set_Samplerate.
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

void FX_Engine_Noise_Vostane::Reset_As_New ()
{
   _engine->Reset_As_New ();
}

void FX_Engine_Noise_Vostane::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   // The nodes' values read inline: what get_Param gives, without a call
   // for each of the 23 parameters
   auto param = [&slot] (int index)
   {
      SG_Processor *node = slot.get_Node (index);
      return FX_Param_Values { node->out, node->stride };
   };
   Rurode_FX_Noise_Vostane::Slice_Params p;
   for (int b = 0; b < Rurode_FX_Noise_Vostane::NBR_BANDS; ++b)
   {
      // Band 3, for example, has its threshold at index 6 and its solo at 7; the threshold goes on
      // as values and stride, not reduced to one number.
      const FX_Param_Values threshold = param (P_FIRST_SUB + 2 * b);
      p.threshold [b] = threshold.values;
      p.threshold_stride [b] = threshold.stride;
      p.solo [b] = param (P_FIRST_SUB + 2 * b + 1).is_on ();
   }
   p.lr_link = param (P_LR_LINK).is_on ();
   p.gate = param (P_GATE).is_on ();
   p.clean = param (P_CLEAN).is_on ();
   p.vostane = param (P_VOSTANE).is_on ();
   // GENERAL goes in as one value for the whole slice.
   p.general = param (P_GENERAL).first ();
   const FX_Param_Values dry_wet = param (P_DRY_WET);
   p.dry_wet = dry_wet.values;
   p.dry_wet_stride = dry_wet.stride;
   p.on = param (P_ON).is_on ();

   const Rurode_FX_Noise_Vostane::Display_Target display {
      slice.requests, slot.ID_FX, slot.compute_Waveforms, slot.display_Counter ()
   };
   _engine->filter (slice.left, slice.right, p, slice.n, display);
}
