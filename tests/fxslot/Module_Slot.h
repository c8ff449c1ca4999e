#pragma once

#include "Chain_Stand_In.h"
#include "Fake_Module.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/QZ_Module.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace velq_test
{

// The slot parameters that type 60 .. 87 forwards to its module (its
// parameter count less "Dry/Wet" and "On").
int forwarded_count (int type);

// A prepared slot of an effect-module type driven by a chain stand-in. By
// default the stand-in module runs in it; with real_module the type's
// registered module does.
class Module_Slot
{
public:
   static constexpr int N = 64;

   explicit Module_Slot (int type, bool real_module = false);

   Engine_FX &slot () { return *_slot; }
   QZ_Module &wrapper ();
   Fake_Module &fake ();

   // Sets "On" and "Dry/Wet" (the last two parameters) for the next slices.
   void set_on (bool on);
   void set_dry_wet (float dw);

   // Processes n samples of both channels in place.
   void process (std::vector <float> &left, std::vector <float> &right, int n = N);

   Chain_Stand_In &chain () { return *_chain; }

private:
   std::unique_ptr <Scoped_Module> _scoped;
   std::unique_ptr <Engine_FX> _slot;
   std::unique_ptr <Chain_Stand_In> _chain;
};

// Runs one channel's signal through the slot in slices of N, both
// channels alike; the left output. A last part shorter than N stays 0.
std::vector <float> run_slot (Module_Slot &m, const std::vector <float> &in);

// Slices of full-scale noise through a slot of the given type whose
// forwarded parameters take random values: one per sample in every fourth
// slice, one per slice otherwise.
struct Modulated_Run
{
   int first_bad_slice = -1;     // With an output that is not finite; -1: none
   size_t allocations = 0;       // While the slices ran
};
Modulated_Run run_modulated (Module_Slot &m, int type, int nbr_slices, unsigned seed);

} // namespace velq_test
