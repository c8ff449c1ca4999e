#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class VELQ_Preset_Snapshot;
class VELQ_Preset_Stage;
struct COMMAND_POST;

// What the message thread makes ready for an editor record before the
// engine runs it, so that the audio thread neither allocates nor touches a
// file: the preset name as a string to swap in (1014), the preset file read
// and parsed (1010), and for a save (1011) the room for a copy of the
// state, the document's path and header, and the outcome of the write.
// Freed with its record, on the thread that frees the record.
struct COMMAND_POST_Work
{
   // The file work between the engine and the preset writer. A save: the
   // engine copies its state (taken, or too small for the room), the writer
   // writes it (written or failed); too small sends it back empty with more
   // room. A load whose file an earlier save has yet to write: the engine
   // asks for it when it reaches the record, the writer reads it.
   enum
   {
      FILE_READY = 0,   // nothing waits for a file: a load read beforehand
      SAVE_EMPTY,
      SAVE_TAKEN,
      SAVE_TOO_SMALL,
      SAVE_WRITTEN,
      SAVE_FAILED,
      LOAD_IN_TURN,
      LOAD_ASKED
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
   std::atomic <int> file_state { FILE_READY };
   // Why the save was not written (VELQ_Preset_Write), set by the writer.
   int save_failure = 0;
   // The preset writer was told of this record and steps until it ran.
   bool writer_awaits = false;
   // The preset's name for 506, made by the writer; the record that posts
   // it takes it over.
   char *saved_name = nullptr;
   // The record of the answer the user waits for (506 for a save, the
   // failure of a load), taken when the record was made ready so that a dry
   // pool never drops it; posted by the engine or freed with the work.
   COMMAND_POST *reply = nullptr;
};
