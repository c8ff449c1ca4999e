#pragma once

#include <vector>

class Engine_FX;
struct WTS_Structure;

namespace juce
{
class MidiBuffer;
}

// What the chain hands a slot for one slice, beside the parameter values.
struct FX_Slice
{
   float *left;                                 // processed in place
   float *right;
   const float *dry_input_left;                 // the plug-in's input of the slice
   const float *dry_input_right;
   int *trigger_words;                          // 67 words: one per sample, 66 sums up the slice
   bool *sync_flag;
   std::vector <WTS_Structure *> *requests;     // display-data requests, may be null
   juce::MidiBuffer *midi_out;
   int start_sample;                            // position of the slice in the host block
   int n;                                       // 0 .. 64
};

// The engine a slot runs for its effect type. A slot owns at most one; a
// type without an engine passes its audio through.
class FX_Slot_Engine
{
public:
   virtual ~FX_Slot_Engine () = default;

   // Re-rates the engine; rate is at least 2000 Hz.
   virtual void set_Samplerate (double sample_rate, int latency) = 0;

   // Processes one slice in place. Reads the slot's parameter values.
   virtual void process_Slice (Engine_FX &slot, const FX_Slice &slice) = 0;

   // Silences the engine's memory (delay and reverb types).
   virtual void Clear_Buffers () {}

   // Brings the engine back after its signal went non-finite: every state
   // that carries the signal starts silent again, parameters and fades
   // stay. Allocates nothing.
   virtual void Reset_DSP_State () { Clear_Buffers (); }

   // Brings the engine back to where a new engine of its rate and latency
   // stands once its slot has cleared its buffers: everything that carries
   // time (signal, envelopes, glides, fades, followers, meters, counters,
   // random sequences) starts again, so that the same input gives the same
   // output. For a host that stopped the audio. Allocates nothing.
   virtual void Reset_As_New () = 0;
};
