#include "support/gui/Fake_Platform.h"

namespace velq_test
{

juce::Rectangle <int> Fake_Display_Geometry::monitor_area (const juce::Component &component)
{
   const auto it = monitors.find (&component);
   return (it != monitors.end ()) ? it->second : monitor;
}

void Fake_Keys_Pointer::set_cursor (juce::Component &component, juce::MouseCursor::StandardCursorType cursor)
{
   cursors [&component] = cursor;
}

juce::MouseCursor::StandardCursorType Fake_Keys_Pointer::cursor_of (const juce::Component &component) const
{
   const auto it = cursors.find (&component);
   return (it != cursors.end ()) ? it->second : juce::MouseCursor::NormalCursor;
}

} // namespace velq_test
