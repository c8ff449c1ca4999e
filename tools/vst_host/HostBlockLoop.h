#pragma once

#include "HostOptions.h"
#include "HostPlayHead.h"
#include "HostProgress.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

// Where the block loop's input comes from. Fills up to n frames of two
// channels, fewer only where the input ends; -1, with the reason in error,
// when it fails.
class Host_Block_Source
{
public:
   virtual ~Host_Block_Source () = default;
   virtual int pull (float *const *into, int n) = 0;
   juce::String error;
};

// Where its output goes: n frames of two channels, which the sink may
// change. False, with the reason in error, when it fails.
class Host_Block_Sink
{
public:
   virtual ~Host_Block_Sink () = default;
   virtual bool push (float *const *from, int n) = 0;
   juce::String error;
};

// What the loop is asked to do besides the blocks of the options.
struct Host_Block_Plan
{
   double        sample_rate = 44100.0;
   int           num_channels = 2;   // the plug-in's, at least 2
   int           fed_after = 0;      // frames of silence after the input
   std::uint64_t note_off_at = 0;    // the frame of the note-off, with a note
};

struct Host_Block_Result
{
   enum class End
   {
      done,
      source_failed,
      sink_failed
   };
   End           end = End::done;
   std::uint64_t frames = 0;         // processed, the silence after the input included
   long long     blocks = 0;
   int           midi_out_events = 0;
   float         peak = 0.0f;        // of the output as the plug-in gave it
   long long     nonfinite = 0;
   long long     allocations = 0;    // by the processing calls
   std::vector<bool> applied;        // each timed parameter: whether a block reached its time
};

// Runs the input through the plug-in in host blocks (the options' sizes,
// transport, MIDI note and timed parameters), then the silence after it, a
// chunk of blocks at a time: read, processed, written, so that the memory
// taken does not depend on the input's length. It runs on a thread of its
// own, apart from the one that made the plug-in, as a host's render thread
// does; that thread reads and writes too, as handing the chunks between two
// threads cost more than the reading and writing themselves. Only the
// processing calls' allocations are counted.
Host_Block_Result host_run_blocks (juce::AudioPluginInstance &plugin, HostPlayHead &play_head, const HostOptions &opt,
                                   const Host_Block_Plan &plan, Host_Block_Source &source, Host_Block_Sink &sink,
                                   Host_Progress &progress);
