#include "HostWindow.h"

#include "HostStopSignals.h"

#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace juce
{
// The framework's own step of its message loop, which it keeps out of its headers.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

void pump_messages_for (double seconds)
{
   const auto end = std::chrono::steady_clock::now () + std::chrono::duration<double> (seconds);
   while (std::chrono::steady_clock::now () < end)
      if (! juce::dispatchNextMessageOnSystemQueue (true))
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

Host_Window::Host_Window (juce::Component &editor)
:  juce::DocumentWindow ("velq_host", juce::Colours::black, 0)
{
   setUsingNativeTitleBar (false);
   setTitleBarHeight (0);
   setContentNonOwned (&editor, true);
   setTopLeftPosition (0, 0);
   setVisible (true);
}

bool save_screenshot (const juce::String &path, juce::Rectangle<int> area)
{
   const juce::File file { path };
   file.deleteFile ();
   const juce::String crop = juce::String (area.getWidth ()) + "x" + juce::String (area.getHeight ()) + "+"
                           + juce::String (area.getX ()) + "+" + juce::String (area.getY ());
   const juce::StringArray words { "import", "-window", "root", "-crop", crop, "+repage", file.getFullPathName () };
   std::vector<char *> argv;
   for (const auto &w : words)
      argv.push_back (const_cast<char *> (w.toRawUTF8 ()));
   argv.push_back (nullptr);

   // Spawned without a fork of this process: a fork would make every page
   // copy-on-write, and the audio thread would then pay a page fault at each
   // first write, which the next measure would charge to the plug-in.
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init (&actions);
   posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
   posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
   posix_spawnattr_t attributes;
   posix_spawnattr_init (&attributes);
   host_child_signals (attributes);
   pid_t child = 0;
   const int failed = posix_spawnp (&child, "import", &actions, &attributes, argv.data (), environ);
   posix_spawnattr_destroy (&attributes);
   posix_spawn_file_actions_destroy (&actions);
   if (failed != 0)
      return false;
   int status = 0;
   pid_t done = 0;
   while ((done = waitpid (child, &status, WNOHANG)) == 0)
      pump_messages_for (0.01);
   return done == child && WIFEXITED (status) && WEXITSTATUS (status) == 0 && file.existsAsFile ();
}
