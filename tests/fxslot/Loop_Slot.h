#pragma once

#include "Chain_Stand_In.h"

#include "fxslot/Engine_FX.h"

#include <memory>
#include <vector>

class FLUX_Loop;
class Rurode_FX_Flux;
class Rurode_FX_RingMod;

namespace velq_test
{

// A prepared slot of the "Ring/Amp Mod" (7) or "Flux" (11) type driven by
// a chain stand-in.
class Loop_Slot
{
public:
   static constexpr int N = 64;

   explicit Loop_Slot (int type, double sample_rate = 44100.0);

   Engine_FX &slot () { return *_slot; }
   Chain_Stand_In &chain () { return *_chain; }
   Rurode_FX_RingMod &ring ();
   Rurode_FX_Flux &flux ();
   FLUX_Loop &loop ();

   void set (int param, float value) { _chain->set (param, value); }
   // Marks the next slice's trigger words: bits at sample k, and the summary.
   void trigger (int k, int bits);

   // Processes the signals in place in slices of the given length.
   void run (std::vector <float> &left, std::vector <float> &right, int slice = N);
   // Processes silence and returns it.
   std::vector <float> run_silence (int samples);

private:
   std::unique_ptr <Engine_FX> _slot;
   std::unique_ptr <Chain_Stand_In> _chain;
};

} // namespace velq_test
