// The programs that the host starts (the screenshot tool) get the signals
// as a program normally has them: the host's threads block the stop signals
// for its own signal thread, and a child that inherited that could not be
// stopped by them.

#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace
{

constexpr int WATCH_SECONDS = 120;

// A screenshot tool that says its process id and then waits far longer
// than the test does, unless a signal ends it. Perl and sleep keep the
// signal mask they are given (a shell clears it).
const char *const SLOW_IMPORT = "#!/usr/bin/perl\n"
                                "open (my $f, '>', 'import.pid.part') or die;\n"
                                "print $f $$;\n"
                                "close $f;\n"
                                "rename 'import.pid.part', 'import.pid';\n"
                                "exec 'sleep', '600';\n";

// The process's line of that name in /proc, as a number.
unsigned long long status_bits (int pid, const std::string &line_name)
{
   std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
   for (std::string line; std::getline (status, line);)
      if (line.rfind (line_name + ":", 0) == 0)
         return std::stoull (line.substr (line_name.size () + 1), nullptr, 16);
   return 0;
}

// Whether the process has ended (a zombie not yet reaped has).
bool ended (int pid)
{
   std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
   std::string all;
   if (! std::getline (stat, all))
      return true;
   const auto close = all.rfind (')');
   return close == std::string::npos || all.compare (close + 2, 1, "Z") == 0 || all.compare (close + 2, 1, "X") == 0;
}

unsigned long long bit (int sig)
{
   return 1ull << (sig - 1);
}

TEST (Host_Child_Signals, TheScreenshotToolCanBeStoppedByASignal)
{
   velq_test::ScratchFolder folder;
   const std::string base = folder.file ("").getFullPathName ().toStdString ();
   ASSERT_TRUE (folder.file ("bin").createDirectory ());
   const juce::File import = folder.file ("bin/import");
   std::ofstream (import.getFullPathName ().toStdString ()) << SLOW_IMPORT;
   ASSERT_EQ (::chmod (import.getFullPathName ().toRawUTF8 (), 0755), 0);
   const juce::File pid_file = folder.file ("import.pid");

   int child = 0;
   unsigned long long blocked = 0;
   unsigned long long ignored = 0;
   bool stopped = false;
   velq_test::Program_Options options;
   options.max_seconds = WATCH_SECONDS;
   options.while_running = [&] (int) {
      const auto give_up = std::chrono::steady_clock::now () + std::chrono::seconds (WATCH_SECONDS / 2);
      while (! pid_file.existsAsFile () && std::chrono::steady_clock::now () < give_up)
         std::this_thread::sleep_for (std::chrono::milliseconds (10));
      child = pid_file.loadFileAsString ().trim ().getIntValue ();
      if (child <= 0)
         return;
      // Once the shell has become the sleep.
      while (! juce::File ("/proc/" + juce::String (child) + "/exe").getLinkedTarget ().getFileName ().contains ("sleep")
             && ! ended (child) && std::chrono::steady_clock::now () < give_up)
         std::this_thread::sleep_for (std::chrono::milliseconds (10));
      blocked = status_bits (child, "SigBlk");
      ignored = status_bits (child, "SigIgn");
      ::kill (child, SIGTERM);
      const auto wait_until = std::chrono::steady_clock::now () + std::chrono::seconds (10);
      while (! ended (child) && std::chrono::steady_clock::now () < wait_until)
         std::this_thread::sleep_for (std::chrono::milliseconds (10));
      stopped = ended (child);
      if (! stopped)
         ::kill (child, SIGKILL);
   };
   const char *path = std::getenv ("PATH");
   const auto run = velq_test::run_program (
      "/usr/bin/env",
      { "PATH=" + base + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin"), "xvfb-run", "-a", VELQ_HOST, VELQ_PLUGIN_SO,
        "--generate", "silence", "--seconds", "1", "--editor", "0.2", "--screenshot", "shot.png" },
      base, options);
   ASSERT_GT (child, 0) << run.err;
   EXPECT_EQ (blocked & (bit (SIGINT) | bit (SIGTERM) | bit (SIGHUP)), 0u) << std::hex << blocked;
   EXPECT_EQ (ignored & bit (SIGXFSZ), 0u) << std::hex << ignored;
   EXPECT_TRUE (stopped);
   // The host goes on without the picture, and says so.
   EXPECT_TRUE (run.exited) << run.err;
}

} // namespace
