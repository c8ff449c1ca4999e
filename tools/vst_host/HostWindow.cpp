#include "HostWindow.h"

#include <chrono>
#include <thread>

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
   const juce::File file = juce::File::getCurrentWorkingDirectory ().getChildFile (path);
   file.deleteFile ();
   juce::ChildProcess import;
   const juce::String crop = juce::String (area.getWidth ()) + "x" + juce::String (area.getHeight ()) + "+"
                           + juce::String (area.getX ()) + "+" + juce::String (area.getY ());
   if (! import.start (juce::StringArray { "import", "-window", "root", "-crop", crop, "+repage",
                                            file.getFullPathName () }))
      return false;
   while (import.isRunning ())
      pump_messages_for (0.01);
   return import.getExitCode () == 0 && file.existsAsFile ();
}
