#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The thread that writes saved presets and reads the presets loaded after
// them, so that neither the audio thread nor the editor waits on a file. It
// sleeps until told that file work is on its way, then runs its step every
// few milliseconds for as long as the step says work is left. Telling it
// takes a lock: never from the audio thread.
class VELQ_Preset_Writer : private juce::Thread
{
public:
   static constexpr int STEP_MS = 2;

   // step: one look for work; returns whether work is left.
   explicit VELQ_Preset_Writer (std::function <bool ()> step);
   // Stops after the step in hand; what is left is the owner's.
   ~VELQ_Preset_Writer () override;

   // File work was handed to the engine.
   void file_expected ();

private:
   void run () override;

   std::function <bool ()> _step;
};
