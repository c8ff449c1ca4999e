#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class VELQ_Preset_Snapshot;
class VELQ_Preset_Stage;

// What the message thread makes ready for an editor record before the
// engine runs it, so that the audio thread neither allocates nor touches a
// file: the preset name as a string to swap in (1014), the preset file read
// and parsed (1010), and for a save (1011) the room for a copy of the
// state, the document's path and header, and the outcome of the write.
// Freed with its record, on the thread that frees the record.
struct COMMAND_POST_Work
{
   // A save's steps: the engine copies its state (taken, or too small for
   // the room), the writer writes it (written or failed); too small sends
   // it back empty with more room.
   enum
   {
      SAVE_EMPTY = 0,
      SAVE_TAKEN,
      SAVE_TOO_SMALL,
      SAVE_WRITTEN,
      SAVE_FAILED
   };

   COMMAND_POST_Work ();
   ~COMMAND_POST_Work ();
   COMMAND_POST_Work (const COMMAND_POST_Work &) = delete;
   COMMAND_POST_Work &operator = (const COMMAND_POST_Work &) = delete;

   juce::String name;
   std::unique_ptr <VELQ_Preset_Stage> stage;

   std::unique_ptr <VELQ_Preset_Snapshot> snapshot;
   juce::String path;
   juce::String header;
   std::atomic <int> save_state { SAVE_EMPTY };
   // The saved preset's name for 506, made by the writer; the record that
   // posts it takes it over.
   char *saved_name = nullptr;
};
