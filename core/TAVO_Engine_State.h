#pragma once

#include "core/TAVO_Engine_Preferences.h"

#include <juce_core/juce_core.h>

#include <atomic>

// The processor's host state: the preset document of the root node, with
// the editor height and the current preset name, in the binary XML wrapper.
// Both sides hold the exchange claim while they touch the slot tree, so that
// neither a block nor the editor's exchange runs meanwhile.
class TAVO_Engine_State : public TAVO_Engine_Preferences
{
public:
   // Replaces dest by the state; without a root node dest stays as it is.
   // The host's parameter values go in as the host set them, whether a
   // block has taken them over yet or not (a host that saves a suspended
   // plug-in).
   void State_Save (juce::MemoryBlock &dest);

   // Applies a state under the state lock with processing suspended; every
   // preset element is applied, whatever the load mode, and the host
   // parameters are refreshed. A chunk without a PRESET document changes
   // nothing; the first such chunk of an instance writes one log line.
   void State_Restore (const void *data, int size_in_bytes);

   // The editor's height in pixels, saved with the state.
   int editor_height = 0;

protected:
   // Suspends or resumes the framework's processing.
   virtual void State_Suspend_Processing (bool suspend) = 0;
   // Applies the host parameters' values that no block has taken over yet,
   // as the next block would; called with the exchange claimed.
   virtual void State_Apply_Host_Values () = 0;

private:
   juce::CriticalSection _state_lock;
   std::atomic <bool> _rejection_logged { false };
};
