#pragma once

#include "core/TAVO_Engine_Preferences.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class VELQ_Preset_Snapshot;

// The processor's host state: the preset document of the root node, with
// the editor height and the current preset name, in the binary XML wrapper.
// A save copies what the document needs into room it made beforehand,
// between two blocks, and builds the document from the copy: while blocks
// run, the next block takes the copy, so that the audio thread never waits
// on a save; when no block can come (suspended, released, or asked from the
// audio thread between two blocks), the save takes it at once under the
// exchange claim, for a copy's time. A restore holds the claim, with processing suspended,
// while it applies the document.
class TAVO_Engine_State : public TAVO_Engine_Preferences
{
public:
   // A save asks blocks for its copy until this long passes without one.
   static constexpr int STATE_WAIT_MS = 50;

   TAVO_Engine_State ();
   ~TAVO_Engine_State () override;

   // Replaces dest by the state; without a root node dest stays as it is.
   // The host's parameter values go in as the host set them, whether a
   // block has taken them over yet or not (a host that saves a suspended
   // plug-in); a trigger goes in released, and a press the editor holds
   // for the next block stays for it.
   void State_Save (juce::MemoryBlock &dest);

   // Applies a state under the state lock with processing suspended; every
   // preset element is applied, whatever the load mode, and the host
   // parameters are refreshed. The host set the state: it is told only of
   // the parameters whose value the state changed (a trigger pressed
   // before, stored released), through State_Tell_Restored, on the calling
   // thread, once the restore is complete and nothing of the plug-in is
   // held; on the audio thread they go to the notice queue instead, for
   // the notice thread.
   // It waits only for the engine's own claim, never for what a block holds
   // while it asks the host for something. A chunk without a PRESET
   // document changes nothing; the first such chunk of an instance writes
   // one log line.
   void State_Restore (const void *data, int size_in_bytes);
   // Whether a restore takes the chunk: a PRESET document in the binary
   // XML wrapper. Reads the bytes alone, on any thread, and logs nothing:
   // a host asks it before it hands over a file that may be no state.
   static bool State_Takes (const void *data, int size_in_bytes);

   // The editor's height in pixels, saved with the state.
   int editor_height = 0;
   // The size the last editor closed at, not saved: the next editor of this
   // instance opens at it whole, where a width taken back from the height
   // would differ by a few pixels. Message thread only.
   int editor_closed_width = 0;
   int editor_closed_height = 0;
   // The 1 ms sleeps saves took waiting for a block to take their copy:
   // none may come while no block can come.
   std::atomic <uint32_t> state_block_waits { 0 };

protected:
   // Suspends or resumes processing: a block that meets the suspension
   // gives silence. Waits for nothing a block holds: the framework's
   // callback lock is held around the host's time call.
   virtual void State_Suspend_Processing (bool suspend) = 0;
   // Tells the host, in order, the notices a restore made, holding nothing
   // of the plug-in's. An engine without a host tells nobody.
   virtual void State_Tell_Restored (Host_Notice_Queue &) {}
   // The block's part of a save: takes the copy a save waits for, if any.
   // Audio thread, with the state claimed; allocates nothing.
   void State_Take_Asked_Copy ();
   // Learns the room a copy of the tree needs, so that the next save's
   // first copy fits. With the tree not in use elsewhere.
   void State_Learn_Room ();

private:
   struct State_Copy;

   // The chunk's PRESET document; none where it holds none.
   static std::unique_ptr <juce::XmlElement> State_Document (const void *data, int size_in_bytes);
   // Takes the copy; whoever calls it holds the claim.
   void State_Take_Copy (State_Copy &copy);
   // Has a block take the copy, or takes it under the claim when no block
   // comes.
   void State_Get_Copy (State_Copy &copy);
   // The host's values that no block has applied yet go into the copy, and
   // the triggers in it are released.
   void State_Host_Values_Into (State_Copy &copy) const;
   // Room for the next copy, from the sizes the last one needed.
   void State_Size_Room (State_Copy &copy) const;
   // Keeps the sizes a copy of the tree needed, for the next copy's room.
   void State_Keep_Room (const VELQ_Preset_Snapshot &measured);

   juce::CriticalSection _state_lock;
   std::atomic <bool> _rejection_logged { false };
   // The copy a save waits for; the block that takes it clears it.
   std::atomic <State_Copy *> _asked_copy { nullptr };
   std::atomic <size_t> _room_generators { 0 };
   std::atomic <size_t> _room_shapes { 0 };
   std::atomic <size_t> _room_segments { 0 };
};
