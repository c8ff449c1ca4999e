#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// The thread that writes saved presets and reads the presets loaded after
// them, so that neither the audio thread nor the editor waits on a file. It
// does file work only: its owner hands it each piece of work as a job, and
// learns the outcome from it. It sleeps until told that file work is on its
// way, then looks for a job every few milliseconds for as long as its owner
// says work is left. Telling it takes a lock: never from the audio thread.
class VELQ_Preset_Writer
{
public:
   static constexpr int STEP_MS = 2;

   struct Job
   {
      // The file work. It uses only what the job owns: the thread may be
      // left behind with it when the owner goes.
      std::function <void ()> file_work;
      // Hands the outcome to the owner; not run for a job left behind.
      std::function <void ()> outcome;
   };

   // Takes a line for the plug-in's log.
   using Log = std::function <void (const char *line)>;

   // take: the owner's side of a look for work, run on the thread under the
   // writer's lock: fills job when file work is in hand, and returns whether
   // file work is still to come. log: where the writer says what went wrong
   // that no job's outcome tells.
   explicit VELQ_Preset_Writer (std::function <bool (Job &)> take, Log log = {});
   // Stops without waiting for a job's file work.
   ~VELQ_Preset_Writer ();
   VELQ_Preset_Writer (const VELQ_Preset_Writer &) = delete;
   VELQ_Preset_Writer &operator = (const VELQ_Preset_Writer &) = delete;

   // File work was handed to the owner's engine.
   void file_expected ();

   // No take or outcome runs after this returns. Waits at most ms for the
   // file work in hand; returns false when it outlasted that: the thread is
   // then left to finish it alone, its outcome is dropped, and the library
   // that holds this code stays loaded until the process ends (keep_loaded:
   // the log tells when it cannot).
   bool stop (uint32_t ms);

   // Keeps the library that holds the code at this address in memory until
   // the process ends, as a thread left running in it needs; the program
   // itself is never unloaded. When it cannot, tells log why and returns
   // false: unloading the library may then take the code from under the
   // thread.
   static bool keep_loaded (const void *code, const Log &log);

private:
   struct Shared;
   static void run (std::shared_ptr <Shared> shared);

   std::shared_ptr <Shared> _shared;
   Log _log;
   std::thread _thread;
};
