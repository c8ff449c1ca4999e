#pragma once

#include "Chain_Stand_In.h"

#include "fxslot/Engine_FX.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <vector>

namespace velq_test
{

// The types with an engine: the classic types, the main noise effect and
// the effect modules.
std::vector <int> engine_types ();

// A prepared slot of a classic type driven by a chain stand-in, with its
// parameters set by index.
class Classic_Slot
{
public:
   static constexpr int N = 64;

   explicit Classic_Slot (int type, double sample_rate = 44100.0);

   Engine_FX &slot () { return *_slot; }
   Chain_Stand_In &chain () { return *_chain; }

   template <class E>
   E &engine ()
   {
      E *e = dynamic_cast <E *> (_slot->get_Engine ());
      if (e == nullptr)
      {
         std::abort ();   // the slot runs another engine
      }
      return *e;
   }

   void set (int param, float value) { _chain->set (param, value); }
   // Parameters 0, 1, ... in order, one value each for the slice.
   void set_all (std::initializer_list <float> values);
   void set_per_sample (int param, const std::vector <float> &values) { _chain->set_per_sample (param, values); }

   // Processes both channels in place in slices of slice_len samples
   // (the last one shorter when the length asks for it).
   void run (std::vector <float> &left, std::vector <float> &right, int slice_len = N);
   // Processes count slices of silence.
   void run_silence (int count);
   // Processes count slices of noise (amplitude 0.5), a channel each.
   void run_noise (int count, uint32_t seed);
   // Processes the given number of samples of silence; returns the left output.
   std::vector <float> listen (int samples);

   // Marks bits at sample k of the next slice's trigger words, and in
   // their summary.
   void trigger (int k, int bits);

   // Two slots of a type set alike run on the same noise; one of them is
   // re-rated to the rate it has. True when their outputs stay equal.
   static bool same_rate_keeps_running (int type, std::initializer_list <float> values);

private:
   std::unique_ptr <Engine_FX> _slot;
   std::unique_ptr <Chain_Stand_In> _chain;
};

} // namespace velq_test
