#pragma once

#include "gui/platform/Editor_Platform.h"
#include "support/gui/Fake_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace velq_test
{

// A parent component that keeps the GUI commands its children post to it.
class Command_Recorder : public juce::Component
{
public:
   Command_Recorder () { setSize (1000, 100); }

   void handleCommandMessage (int id) override { ids.push_back (id); }

   std::vector <int> ids;
};

// A pointer event on the component, for calling its handlers directly.
inline juce::MouseEvent mouse_event (juce::Component &component)
{
   const juce::Time now = juce::Time::getCurrentTime ();
   return juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), {}, {},
                            juce::MouseInputSource::defaultPressure, 0.f, 0.f, 0.f, 0.f, &component, &component, now,
                            {}, now, 1, false);
}

// A selector makes its typeface the editor's default, and a family that is
// not installed falls back to that default: for the recorder to read the
// glyphs, the selectors' typeface stands for an installed family here.
// Every other family keeps its requested name.
class Selector_Fonts : public Fonts
{
public:
   juce::String installed_family (const juce::String &requested) override
   {
      return requested == "Arial Unicode MS" ? stand_in : requested;
   }

   juce::String stand_in = juce::Font::findAllTypefaceNames () [0];
};

// The fakes with those fonts.
class Presets_Platform
{
public:
   Editor_Platform platform () { return { fake.dialogs, fake.clock, fake.display, fake.keys, fonts }; }

   Fake_Platform fake;
   Selector_Fonts fonts;
};

} // namespace velq_test
