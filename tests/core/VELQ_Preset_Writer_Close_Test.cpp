// Saves the user asked for that cannot reach an editor: a write that fails
// while no editor is open, and saves still waiting when the plug-in closes.
// Each is told in the log, with the preset's name and the reason.

#include "core/COMMAND_POST.h"
#include "core/VELQ_Preset_Writer.h"
#include "core/files/VELQ_PATHS.h"

#include "support/ChildProcess.h"
#include "support/LogCatcher.h"
#include "support/TempUserFolder.h"
#include "support/Within_Seconds.h"
#include "support/engine/Processor_Stand_In.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>

using velq_test::Processor_Stand_In;
using velq_test::editor_record;
using velq_test::within_seconds;

namespace
{

// Waits end on what they wait for; the limit is only a watchdog, which no
// loaded machine needs.
constexpr int WATCHDOG_SECONDS = 60;

uint32_t clock_ms ()
{
   return Processor_Stand_In::clock_ms.load ();
}

void block (Processor_Stand_In &p)
{
   Processor_Stand_In::clock_ms += 2;
   juce::AudioBuffer <float> buffer (2, 64);
   buffer.clear ();
   p.run (buffer);
}

void hand (Processor_Stand_In &p, std::vector <COMMAND_POST *> records)
{
   std::vector <COMMAND_POST *> incoming;
   p.COMMAND_Exchange_with_GUI (incoming, records, &clock_ms);
   COMMAND_POST_delete_list (incoming);
}

juce::String presets_folder ()
{
   juce::String presets;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets);
   return presets;
}

bool logged (const velq_test::LogCatcher &log, const juce::String &text)
{
   for (const juce::String &line : log.lines)
   {
      if (line.contains (text))
         return true;
   }
   return false;
}

} // namespace

// The user saved into a folder that has gone: the log tells it, also when
// the editor closed right after, with nobody there to show the failure.
TEST (VELQ_Preset_Writer_Close, ASaveThatFailsGoesToTheLog)
{
   for (const bool editor : { false, true })
   {
      SCOPED_TRACE (editor ? "editor open" : "no editor");
      const velq_test::TempUserFolder user;
      velq_test::LogCatcher log;
      Processor_Stand_In p;
      p.TAVO_prepareToPlay (48000.0);
      block (p);
      p.editor.store (editor);
      const juce::String gone = presets_folder () + "Gone/Lead.txt";
      hand (p, { editor_record (CMD_ENGINE_SAVE_PRESET, gone) });
      ASSERT_TRUE (within_seconds (WATCHDOG_SECONDS, [&] {
         block (p);
         return ! p.commands_waiting ();
      }));
      EXPECT_TRUE (logged (log, "\"Lead\"")) << log.lines.joinIntoString ("\n");
      EXPECT_TRUE (logged (log, "its folder does not exist")) << log.lines.joinIntoString ("\n");
   }
}

// The plug-in closes before the saves the user asked for could be copied
// and written (here at once, as when the time allowed has passed): each one
// is named in the log, and none is left half written.
TEST (VELQ_Preset_Writer_Close, SavesLeftWhenTheTimeForClosingPassedAreLogged)
{
   const velq_test::TempUserFolder user;
   velq_test::LogCatcher log;
   const juce::String names [] = { "First", "Second", "Third" };
   {
      Processor_Stand_In p;
      p.TAVO_prepareToPlay (48000.0);
      block (p);
      std::vector <COMMAND_POST *> saves;
      for (const juce::String &name : names)
         saves.push_back (editor_record (CMD_ENGINE_SAVE_PRESET, presets_folder () + name + ".txt"));
      // No block runs them before the end.
      hand (p, saves);
      p.saves_at_close_ms = 0;
   }
   for (const juce::String &name : names)
   {
      EXPECT_TRUE (logged (log, "Could not save Preset \"" + name + "\": the plug-in closed before it could be written."))
         << log.lines.joinIntoString ("\n");
      EXPECT_FALSE (juce::File (presets_folder () + name + ".txt").exists ()) << name;
   }
}

namespace
{

// A file work that stays in its system call until the test lets it go, as
// on a disk that stopped answering.
struct Hung_Disk
{
   void hang ()
   {
      std::unique_lock <std::mutex> hold (lock);
      entered = true;
      changed.notify_all ();
      changed.wait (hold, [this] { return released; });
   }

   void wait_entered ()
   {
      std::unique_lock <std::mutex> hold (lock);
      changed.wait (hold, [this] { return entered; });
   }

   void release ()
   {
      const std::lock_guard <std::mutex> hold (lock);
      released = true;
      changed.notify_all ();
   }

   std::mutex lock;
   std::condition_variable changed;
   bool entered = false;
   bool released = false;
};

} // namespace

// The writer is in a write that does not come back: its stop waits for the
// time given and no longer, and the outcome of that write is never handed
// to an owner that may be gone by then.
TEST (VELQ_Preset_Writer_Close, AStopWaitsForAHungFileOnlyAsLongAsGiven)
{
   auto disk = std::make_shared <Hung_Disk> ();
   std::atomic <int> takes { 0 };
   std::atomic <bool> outcome { false };
   // Lives until the thread let go of the job.
   auto job_alive = std::make_shared <int> (0);
   std::weak_ptr <int> job_seen = job_alive;
   {
      VELQ_Preset_Writer writer ([&, disk, job_alive] (VELQ_Preset_Writer::Job &job) mutable
      {
         if (takes.fetch_add (1) == 0)
         {
            job.file_work = [disk, alive = std::move (job_alive)] { disk->hang (); };
            job.outcome = [&outcome] { outcome.store (true); };
         }
         return true;
      });
      writer.file_expected ();
      disk->wait_entered ();

      // Were the stop to wait for the write, the disk answers after a time
      // no loaded machine needs, and the stop's answer shows it.
      std::atomic <bool> stopped { false };
      std::thread watchdog ([disk, &stopped] {
         if (! within_seconds (WATCHDOG_SECONDS, [&stopped] { return stopped.load (); }))
            disk->release ();
      });
      const auto start = std::chrono::steady_clock::now ();
      EXPECT_FALSE (writer.stop (100));
      const auto waited = std::chrono::steady_clock::now () - start;
      stopped.store (true);
      watchdog.join ();
      EXPECT_GE (waited, std::chrono::milliseconds (100));
   }
   job_alive.reset ();
   const int takes_at_stop = takes.load ();
   disk->release ();
   // The thread comes back from its file and ends without the owner.
   EXPECT_TRUE (within_seconds (WATCHDOG_SECONDS, [&job_seen] { return job_seen.expired (); }));
   EXPECT_FALSE (outcome.load ());
   EXPECT_EQ (takes.load (), takes_at_stop);
}

// A write that takes a while but comes back within the time given is
// waited for, and its outcome handed over.
TEST (VELQ_Preset_Writer_Close, AStopWaitsForTheFileInHand)
{
   std::atomic <int> takes { 0 };
   std::atomic <bool> outcome { false };
   std::atomic <bool> working { false };
   VELQ_Preset_Writer writer ([&] (VELQ_Preset_Writer::Job &job)
   {
      if (takes.fetch_add (1) == 0)
      {
         job.file_work = [&working]
         {
            working.store (true);
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
         };
         job.outcome = [&outcome] { outcome.store (true); };
      }
      return ! outcome.load ();
   });
   writer.file_expected ();
   while (! working.load ())
      std::this_thread::yield ();
   // Time enough for the write on any machine: only a write that never
   // comes back takes longer.
   EXPECT_TRUE (writer.stop (1000 * WATCHDOG_SECONDS));
   EXPECT_TRUE (outcome.load ());
}

namespace
{

bool mapped (const char *path)
{
   std::ifstream maps ("/proc/self/maps");
   for (std::string line; std::getline (maps, line);)
   {
      if (line.find (path) != std::string::npos)
         return true;
   }
   return false;
}

// The writer's thread, by the name it gives itself, is still there.
bool writer_running ()
{
   for (const auto &task : std::filesystem::directory_iterator ("/proc/self/task"))
   {
      std::string name;
      std::getline (std::ifstream (task.path () / "comm"), name);
      if (name == "VELQ presets")
         return true;
   }
   return false;
}

using Probe = bool (*) (void (*) (void *), void (*) (void *), void *, uint32_t);

// In a child of its own: the library is unloaded while a thread still runs
// in it, and a crash must not take the test program with it.
int leave_writer_then_unload (std::atomic <uint64_t> &progress)
{
   const char *const path = VELQ_WRITER_PROBE_SO;
   // Unloading takes this library out of memory: what follows shows something.
   void *library = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);
   if (library == nullptr || ::dlclose (library) != 0 || mapped (path))
   {
      std::fprintf (stderr, "FAIL: %s does not leave memory when unloaded\n", path);
      return 1;
   }
   library = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);
   const auto probe = (library != nullptr) ? reinterpret_cast <Probe> (::dlsym (library, "velq_writer_probe")) : nullptr;
   if (probe == nullptr)
   {
      std::fprintf (stderr, "FAIL: no probe in %s\n", path);
      return 1;
   }
   Hung_Disk disk;
   const auto hang = [] (void *d) { static_cast <Hung_Disk *> (d)->hang (); };
   const auto entered = [] (void *d) { static_cast <Hung_Disk *> (d)->wait_entered (); };
   const bool stopped = probe (hang, entered, &disk, 50);
   const bool left = writer_running ();
   progress.fetch_add (1);
   // The host closed the plug-in and unloads it.
   ::dlclose (library);
   const bool kept = mapped (path);
   disk.release ();
   // The thread comes back from its file into the writer and ends; a
   // crash ends the child instead.
   while (writer_running ())
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
   progress.fetch_add (1);
   int failures = 0;
   if (stopped || ! left)
   {
      std::fprintf (stderr, "FAIL: no writer was left in its file call\n");
      ++ failures;
   }
   if (! kept)
   {
      std::fprintf (stderr, "FAIL: the library left memory with its writer still in a file call\n");
      ++ failures;
   }
   return failures;
}

} // namespace

// The plug-in closed with a write still hung past the time allowed, and
// the host unloaded the library; the disk answers later: the writer's
// thread returns into its code, still loaded, and ends without a crash.
TEST (VELQ_Preset_Writer_Close, AWriteLeftBehindComesBackAfterTheLibraryIsUnloaded)
{
   EXPECT_EQ (velq_test::run_watched (leave_writer_then_unload, 20, 60), velq_test::Child_Result::returned);
}

namespace
{

// A writer left behind keeps its library loaded, and tells the log when it
// cannot: each case as the writer meets it, in a child of its own, since a
// library kept loaded stays so for good.
int keep_loaded_cases (std::atomic <uint64_t> &progress)
{
   std::vector <std::string> lines;
   const VELQ_Preset_Writer::Log log = [&lines] (const char *line) { lines.emplace_back (line); };
   int failures = 0;
   const auto check = [&] (bool ok, const char *what)
   {
      if (! ok)
      {
         std::fprintf (stderr, "FAIL: %s\n", what);
         for (const std::string &line : lines)
            std::fprintf (stderr, "  log: %s\n", line.c_str ());
         ++ failures;
      }
      lines.clear ();
      progress.fetch_add (1);
   };

   // The program itself is never unloaded: nothing to keep, nothing to tell.
   check (VELQ_Preset_Writer::keep_loaded (reinterpret_cast <const void *> (&keep_loaded_cases), log) && lines.empty (),
          "code of the program itself");

   // No library holds the address.
   void *page = ::mmap (nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
   check (page != MAP_FAILED && ! VELQ_Preset_Writer::keep_loaded (page, log) && lines.size () == 1
          && lines [0].find ("no library holds its code") != std::string::npos, "an address outside every library");
   ::munmap (page, 4096);

   // A library that cannot be opened again from the writer's code: one of
   // another link namespace. A small one of the C library's, built without
   // the sanitizers' runtime, which a second namespace could not take.
   link_map *apart_map = nullptr;
   void *apart = ::dlmopen (LM_ID_NEWLM, "libanl.so.1", RTLD_NOW | RTLD_LOCAL);
   check (apart != nullptr && ::dlinfo (apart, RTLD_DI_LINKMAP, &apart_map) == 0 && apart_map != nullptr,
          "a library opens in a namespace of its own");
   if (apart_map != nullptr)
   {
      check (! VELQ_Preset_Writer::keep_loaded (apart_map->l_ld, log) && lines.size () == 1
             && lines [0].find ("could not be kept loaded") != std::string::npos, "a library of another namespace");
   }
   if (apart != nullptr)
      ::dlclose (apart);

   // A library of the program's: still loaded after the host unloads it.
   const char *const path = VELQ_WRITER_PROBE_SO;
   void *library = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);
   const void *code = (library != nullptr) ? ::dlsym (library, "velq_writer_probe") : nullptr;
   check (code != nullptr && VELQ_Preset_Writer::keep_loaded (code, log) && lines.empty (), "a library of the program's");
   if (library != nullptr)
      ::dlclose (library);
   void *still = ::dlopen (path, RTLD_NOW | RTLD_NOLOAD);
   check (still != nullptr, "the library is kept loaded");
   return failures;
}

} // namespace

TEST (VELQ_Preset_Writer_Close, AWriterLeftBehindKeepsItsLibraryLoadedOrSaysItCannot)
{
   EXPECT_EQ (velq_test::run_watched (keep_loaded_cases, 20, 60), velq_test::Child_Result::returned);
}
