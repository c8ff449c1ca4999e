// The framework's display, which it keeps out of its headers unless asked.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/gui/Framework_Display.h"

_XDisplay *velq_test::framework_display ()
{
   juce::XWindowSystem *system = juce::XWindowSystem::getInstanceWithoutCreating ();
   return (system != nullptr) ? system->getDisplay () : nullptr;
}
