#pragma once

#include "core/TAVO_Engine_Block.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

namespace velq_bench
{

// The plug-in's engine without a host around it: no transport, the host's
// parameter objects kept here, nobody told of their changes, an editor only
// while the flag says so.
class Bench_Processor : public TAVO_Engine_Block
{
public:
   Bench_Processor () { Engine_Construct (); }
   ~Bench_Processor () override { Engine_Close (); }

   bool Host_Tell_Now (juce::AudioProcessorParameter &, Host_Notice_Queue::Kind, std::optional <float>) override { return true; }

   std::vector <std::unique_ptr <juce::AudioProcessorParameter>> parameters;
   std::atomic <bool> editor { false };

protected:
   bool Exchange_Editor_Exists () override { return editor.load (); }
   bool Exchange_Is_Suspended () const override { return false; }
   void State_Suspend_Processing (bool) override {}
   void Host_Add_Parameter (juce::AudioProcessorParameter *p) override { parameters.emplace_back (p); }
   void Host_Set_Latency (int) override {}
   juce::AudioPlayHead *Block_Play_Head () override { return nullptr; }
};

} // namespace velq_bench
