// The framework's display and its X symbols, which it keeps out of its
// headers unless asked.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "gui/platform/Queued_Display_Events.h"

Queued_Display_Events::Queued_Display_Events ()
{
   startTimer (TICK_MS);
}

Queued_Display_Events::~Queued_Display_Events ()
{
   stopTimer ();
}

bool Queued_Display_Events::deliver ()
{
   juce::XWindowSystem *system = juce::XWindowSystem::getInstanceWithoutCreating ();
   ::Display *display = (system != nullptr) ? system->getDisplay () : nullptr;
   if (display == nullptr)
      return false;
   juce::X11Symbols &x = *juce::X11Symbols::getInstance ();
   if (x.xEventsQueued (display, QueuedAlready) == 0)
      return false;
   // The framework's own handler for the connection, as if it had new data.
   juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x.xConnectionNumber (display));
   return true;
}

void Queued_Display_Events::timerCallback ()
{
   deliver ();
}
