#pragma once

#include "core/TAVO_Engine_Block.h"
#include "support/engine/Host_Call_Log.h"
#include "support/engine/Test_Designs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Engine_FX_Chain;
struct TAVO_HOST_PARAM;

namespace velq_test
{

// A host transport the test sets field by field.
class Test_Play_Head : public juce::AudioPlayHead
{
public:
   Test_Play_Head ();
   juce::Optional <PositionInfo> getPosition () const override { return info; }

   PositionInfo info;
};

// The whole engine as the plug-in builds and runs it, with the framework's
// side played by the test: the millisecond clock, whether an editor exists
// or processing is suspended, the transport, the parameter objects (kept
// here), the latency reports and what the host is told of the parameters.
// Its notice thread runs when the message thread's step wakes it.
// Construction reads the user folder, so a test that cares about it makes a
// TempUserFolder first.
class Processor_Stand_In : public TAVO_Engine_Block
{
public:
   Processor_Stand_In ();
   ~Processor_Stand_In () override;

   // The clock every stand-in reads, in ms.
   static std::atomic <uint32_t> clock_ms;

   // One host block over the buffer with stereo input.
   void run (juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi);
   void run (juce::AudioBuffer <float> &buffer);
   // Blocks of block samples of the signal (two channels), in place, the
   // clock and the transport advancing with the audio.
   void run_signal (juce::AudioBuffer <float> &signal, int block);

   juce::AudioProcessorParameter &param (int index) { return *parameters [size_t (index)]; }
   // The editor's records the engine has still to run, whoever runs them.
   bool commands_waiting ();
   // Sets a parameter as a host would.
   void set_param (int index, float value);

   std::vector <std::unique_ptr <juce::AudioProcessorParameter>> parameters;
   std::vector <int> latency_reports;
   // What the host heard, in order.
   Host_Call_Log host_calls;
   // When set, each call notes whether another thread could claim the
   // exchange meanwhile: a thread that holds the claim keeps it for as long
   // as the host keeps the call. A block holds it for a moment only, so the
   // limit of a probe is a watchdog, which no loaded machine needs; once a
   // probe found it held throughout, the later ones try once.
   static constexpr int CLAIM_PROBE_SECONDS = 20;
   std::atomic <bool> probe_claim { false };
   std::atomic <bool> claim_found_held { false };
   // Told as the processor tells the host, from the calling thread, with
   // the value the parameter holds then.
   bool Host_Tell_Now (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind,
                       std::optional <float> carried) override;
   juce::AudioPlayHead *play_head = nullptr;
   std::atomic <bool> editor { false };
   std::atomic <bool> suspended { false };
   // Blocks run as the host's bypass runs them.
   bool host_bypass = false;

   // The slices run, with the control word inside each, while recording.
   struct Slice
   {
      long start;
      long count;
      unsigned int csr;
   };
   bool record_slices = false;
   std::vector <Slice> slices;

   void TAVO_processBlock_SUB (juce::AudioPlayHead::CurrentPositionInfo *position, juce::AudioBuffer <float> &buffer,
                               juce::MidiBuffer &midi, long start, long count) override;

protected:
   bool Exchange_Editor_Exists () override { return editor.load (); }
   bool Exchange_Is_Suspended () const override { return suspended.load (); }
   void State_Suspend_Processing (bool suspend) override { suspended.store (suspend); }
   void Host_Add_Parameter (juce::AudioProcessorParameter *parameter) override;
   void Host_Set_Latency (int samples) override { latency_reports.push_back (samples); }
   juce::AudioPlayHead *Block_Play_Head () override { return play_head; }

private:
   static uint32_t read_clock () { return clock_ms.load (); }
};

// Tone bursts over a steady hiss, both channels: a 220 Hz tone half a second
// on, half off, as the gate's statistics and a listener's ear want it.
juce::AudioBuffer <float> bursts_over_hiss (double seconds, double rate);

// A record as the editor sends a preset command (save, load, preset name)
// with its text; the caller owns it.
COMMAND_POST *editor_record (int code, const juce::String &text);

// Whether the host parameter stands for a trigger: on only while it is
// held, saved released.
bool is_trigger (const Engine_FX_Chain &root, const TAVO_HOST_PARAM &record);

// The built-in design with the first master controls that presets keep,
// buttons left out, turned into curve generators ("LFO"), each with one
// zig-zag shape of the given number of segments, written as update 150 for
// the next processor to load. Such curves travel in host states, presets
// and the editor feed.
void write_long_curve_design (int curves, size_t segments);

} // namespace velq_test
