#pragma once

class Engine_FX;
class FX_Slot_Engine;
class fast_Bezier;

// Builds the engine of one effect type for a slot at a sample rate of at
// least 2000 Hz and the plug-in's latency. The slot re-rates it right after.
using FX_Engine_Factory = FX_Slot_Engine *(*) (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

// The factory of the type's engine; null when the type has no engine (the
// placeholders, invalid numbers, and a module type whose module is not
// registered), whose slots pass their audio through unchanged.
FX_Engine_Factory FX_get_Engine_Factory (int type);
