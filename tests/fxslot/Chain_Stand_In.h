#pragma once

#include "fxslot/Engine_FX.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

class SG_Processor;
class fast_Bezier;
struct WTS_Structure;

namespace velq_test
{

// Drives one slot the way a chain node does: it owns the slot's modulation
// nodes and the curve table, prepares the slot, sets parameter values in
// place of the modulation processing, and calls the slot once per slice.
class Chain_Stand_In
{
public:
   static constexpr int NBR_TRIG_WORDS = 67;

   explicit Chain_Stand_In (Engine_FX &slot);
   ~Chain_Stand_In ();
   Chain_Stand_In (const Chain_Stand_In &) = delete;
   Chain_Stand_In &operator = (const Chain_Stand_In &) = delete;

   // The chain's curve table, shared by every stand-in of the program.
   static fast_Bezier *bezier ();

   // Deletes the nodes and lets the slot build new ones, as a rebuild does.
   void rebuild ();
   void prepare (double sample_rate, int latency);

   // One value for the slice (stride 0), or one per sample (stride 1).
   void set (int param, float value);
   void set_per_sample (int param, const std::vector <float> &values);

   // Calls the slot for one slice; the plug-in's dry input is the slice's
   // input as it was before the call.
   void process (float *left, float *right, int n);
   // The same with a plug-in dry input of its own (either may be null).
   void process (float *left, float *right, float *dry_left, float *dry_right, int n);

   std::vector <SG_Processor *> nodes;
   std::vector <WTS_Structure *> requests;
   juce::MidiBuffer midi;
   int start_sample = 0;   // position of the slices in the host block
   bool sync_flag = false;
   int trigger_words [NBR_TRIG_WORDS] = {};
   // Marks for the next slice only, in place of the modulation's: process
   // hands them over and clears them.
   int next_trigger_words [NBR_TRIG_WORDS] = {};

private:
   void delete_nodes ();

   Engine_FX &_slot;
};

} // namespace velq_test
