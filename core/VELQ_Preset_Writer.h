#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// The thread that writes saved presets, so that neither the audio thread
// nor the editor waits on a file. It sleeps until told that a save is on its
// way, then runs its step every few milliseconds until every save it was
// told of is done. Telling it takes a lock: never from the audio thread.
class VELQ_Preset_Writer : private juce::Thread
{
public:
   static constexpr int STEP_MS = 2;

   // step: one look for work; returns whether a save was finished.
   explicit VELQ_Preset_Writer (std::function <bool ()> step);
   // Finishes the file in hand, then stops.
   ~VELQ_Preset_Writer () override;

   // A save was handed to the engine.
   void save_expected ();

private:
   void run () override;

   std::function <bool ()> _step;
   std::atomic <int> _expected { 0 };
};
