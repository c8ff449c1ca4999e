/*
 * Declares the slot engine that owns a noise engine and forwards slices, rate changes and resets
 * to it.
 */
#pragma once

#include "fxslot/FX_Slot_Engine.h"

class Rurode_FX_Noise_Vostane;
class fast_Bezier;

// Type 12 in a slot: reads the slot's 34 parameters for the noise engine.
class FX_Engine_Noise_Vostane : public FX_Slot_Engine
{
public:
   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   explicit FX_Engine_Noise_Vostane (double sample_rate);
   ~FX_Engine_Noise_Vostane () override;
   // The destructor deletes _engine, so a copy sharing the pointer would delete it twice.
   FX_Engine_Noise_Vostane (const FX_Engine_Noise_Vostane &) = delete;
   FX_Engine_Noise_Vostane &operator = (const FX_Engine_Noise_Vostane &) = delete;

   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   void Reset_DSP_State () override;
   void Reset_As_New () override;

   Rurode_FX_Noise_Vostane &get_Engine () { return *_engine; }

private:
   // Set once in the constructor and never null afterwards.
   Rurode_FX_Noise_Vostane *_engine;
};
