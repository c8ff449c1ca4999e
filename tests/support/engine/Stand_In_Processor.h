#pragma once

#include "core/TAVO_Engine_Message_Timer.h"
#include "support/engine/Processor_Stand_In.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace velq_test
{

// The framework's processor around the stand-in engine, for code that
// needs both, as the plug-in's processor is both: the stereo buses, its
// callback lock and suspension, blocks that run the engine, and the
// engine's message-thread timer, started when the test has a message
// thread. The parameter objects stay with the stand-in. Make a
// TempUserFolder first when the user folder matters.
class Stand_In_Processor : public juce::AudioProcessor
{
public:
   Stand_In_Processor ();

   void prepareToPlay (double sample_rate, int) override { engine.TAVO_prepareToPlay (sample_rate); }
   void releaseResources () override { engine.TAVO_releaseResources (); }
   void processBlock (juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi) override;

   juce::AudioProcessorEditor *createEditor () override { return nullptr; }
   bool hasEditor () const override { return false; }

   const juce::String getName () const override { return "Stand-in"; }
   bool acceptsMidi () const override { return true; }
   bool producesMidi () const override { return true; }
   double getTailLengthSeconds () const override { return 0.0; }

   int getNumPrograms () override { return 1; }
   int getCurrentProgram () override { return 0; }
   void setCurrentProgram (int) override {}
   const juce::String getProgramName (int) override { return {}; }
   void changeProgramName (int, const juce::String &) override {}

   void getStateInformation (juce::MemoryBlock &dest) override { engine.State_Save (dest); }
   void setStateInformation (const void *data, int size) override { engine.State_Restore (data, size); }

   // The test runs a message thread (Message_Thread) for as long as this
   // processor lives.
   void start_message_timer () { message_timer.start (); }

   Processor_Stand_In engine;
   // Stops before the engine goes, as the plug-in's processor stops it.
   TAVO_Engine_Message_Timer message_timer { engine };
};

} // namespace velq_test
