#pragma once

#include "core/TAVO_Engine_Block.h"

#include <juce_audio_processors/juce_audio_processors.h>

// What the editor reaches of the engine: the processor's engine classes
// (the exchange lists and flags, the slot tree's root, the host
// parameters, the preferences, editor_height, the shape editor's identity,
// Editor_Create_Engine_Part, the curve table) and the framework's processor
// around them. The plug-in passes its processor; tests pass the engine run
// by a stand-in in a small processor shell.
class Engine_Side
{
public:
   virtual ~Engine_Side () = default;

   virtual TAVO_Engine_Block &engine () = 0;
   virtual juce::AudioProcessor &processor () = 0;

   // Held by the framework around every audio block.
   const juce::CriticalSection &callback_lock () { return processor ().getCallbackLock (); }
};

// The plug-in's processor, which is both.
class Processor_Engine_Side : public Engine_Side
{
public:
   Processor_Engine_Side (juce::AudioProcessor &processor, TAVO_Engine_Block &engine)
   :  _processor (processor), _engine (engine)
   {
   }

   TAVO_Engine_Block &engine () override { return _engine; }
   juce::AudioProcessor &processor () override { return _processor; }

private:
   juce::AudioProcessor &_processor;
   TAVO_Engine_Block &_engine;
};
