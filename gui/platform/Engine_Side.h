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

// The plug-in's processor, which is both. It lives exactly as long as the
// editor made with it, and counts that editor on the engine.
class Processor_Engine_Side : public Engine_Side
{
public:
   Processor_Engine_Side (juce::AudioProcessor &processor, TAVO_Engine_Block &engine)
   :  _processor (processor), _engine (engine)
   {
      _engine.editors_open.fetch_add (1, std::memory_order_acq_rel);
   }
   ~Processor_Engine_Side () override { _engine.editors_open.fetch_sub (1, std::memory_order_acq_rel); }
   Processor_Engine_Side (const Processor_Engine_Side &) = delete;
   Processor_Engine_Side &operator = (const Processor_Engine_Side &) = delete;

   TAVO_Engine_Block &engine () override { return _engine; }
   juce::AudioProcessor &processor () override { return _processor; }

private:
   juce::AudioProcessor &_processor;
   TAVO_Engine_Block &_engine;
};
