#pragma once

#include "Chain_Stand_In.h"
#include "Fake_Module.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/QZ_Module.h"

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

} // namespace velq_test
