#pragma once

#include "core/TAVO_Engine_Lifecycle.h"

#include <juce_audio_basics/juce_audio_basics.h>

class SG;
struct TAVO_HOST_PARAM;
struct WTS_Structure;

// The audio block road: everything the host's processBlock does, from the
// exchange claim through the parameter poll, the editor's commands, the
// transport, the editor feed and MIDI notes to the 64-sample slices and the
// clip. Runs on the audio thread. Once the processor is prepared a block
// allocates and frees nothing: records, their texts, state records and
// curves come from the record pool, labels are formatted into fixed
// buffers. Only the editor's shape edits and rebuilds allocate: preset
// files are read and written elsewhere and only swapped in or copied here.
class TAVO_Engine_Block : public TAVO_Engine_Lifecycle
{
public:
   // Meters and display data go to the editor this often, in ms of audio.
   static constexpr double METER_MS = 100.0;
   static constexpr double DISPLAY_MS = 20.0;
   // The timed editor feed, in ms of wall-clock time.
   static constexpr uint32_t FEED_FAST_MS = 16;
   static constexpr uint32_t FEED_SLOW_MS = 100;
   // A MIDI note's step as a parameter value.
   static constexpr float NOTE_STEP = 0.007874016f;

   // The host's block. Channels from input_channels on are outputs only and
   // start silent. A block of 0 samples returns at once. Non-finite input
   // samples of channels 1 and 2 become 0 and the final clip maps NaN to 0;
   // at a rate above MAX_SAMPLE_RATE both channels pass untouched. With
   // host_bypass set the block runs as with the BYPASS switch on: the same
   // fade, and the dry signal as late as the reported latency. A block
   // that meets a suspension (a restore) gives silence, and the next block
   // restarts the engine.
   void TAVO_processBlock (juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi, int input_channels,
                           bool host_bypass = false);

   // One slice of count (at most 64) samples from start, channels 1 and 2:
   // meters, the slot tree, display data and analysis values. A non-finite
   // sample out of the tree silences the slice and resets every slot's
   // signal state.
   virtual void TAVO_processBlock_SUB (juce::AudioPlayHead::CurrentPositionInfo *position,
                                       juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi,
                                       long start, long count);

protected:
   // The host's transport; null when the host gives none.
   virtual juce::AudioPlayHead *Block_Play_Head () = 0;
   void Commands_Apply_Host_Values () override;

private:
   void Block_Read_Position ();
   // Returns whether the transport went on as before: no jump, no clear,
   // the same tempo, time signature and play state.
   bool Block_Resynchronise (bool gap);
   // The poll, left out when no parameter object was written since the
   // last one, no record is held by the editor, the host's bypass stands
   // and the block does not resynchronise.
   void Block_Poll_Host_Params (bool resync, bool host_bypass);
   // A record's editor gesture or press is pending.
   bool HOST_PARAM_Held () const;
   // A press it applies makes the next block's poll due; without presses
   // a pending press stays. Unless all is set, it reads only the records
   // whose objects were written since, or that the editor holds.
   void HOST_PARAM_Poll (bool resync, bool host_bypass, bool all, bool presses = true);
   void Editor_Timed_Feed ();
   void Editor_Feed_Generator (SG &g);
   void MIDI_Note_Input (const juce::MidiBuffer &midi);
   void Display_Data_Post (WTS_Structure &request);
   void Analysis_Write (WTS_Structure &request);
   void Meter_Post (int code, double &meter_time, const float *left, const float *right, long count, int which);

   // The previous block ran every slice of the slot tree, and the outside
   // claims counted up to then: a block that finds both unchanged, and
   // writes nothing before its first slice, finds the modulation chains as
   // that slice left them.
   bool chains_as_left = false;
   uint32_t claims_seen = 0;
   // The parameters' change count and the host's bypass at the last poll;
   // due forces the next one.
   uint32_t host_changes_seen = 0;
   bool host_bypass_seen = false;
   bool host_poll_due = true;
};
