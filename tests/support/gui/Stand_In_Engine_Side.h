#pragma once

#include "gui/platform/Engine_Side.h"
#include "support/engine/Stand_In_Processor.h"

namespace velq_test
{

// The engine side of an editor under test: the real engine, run by the
// stand-in in its processor shell. The test plays the host: it runs blocks
// (processor.engine.run ...), sets parameters and says whether an editor
// exists (processor.engine.editor).
class Stand_In_Engine_Side : public Engine_Side
{
public:
   TAVO_Engine_Block &engine () override { return processor_shell.engine; }
   juce::AudioProcessor &processor () override { return processor_shell; }

   // One silent host block of 64 samples under the callback lock, the
   // stand-ins' clock 2 ms on.
   void block ()
   {
      Processor_Stand_In::clock_ms += 2;
      juce::AudioBuffer <float> buffer (2, 64);
      buffer.clear ();
      juce::MidiBuffer midi;
      const juce::ScopedLock lock (callback_lock ());
      processor_shell.processBlock (buffer, midi);
   }

   Stand_In_Processor processor_shell;
};

} // namespace velq_test
