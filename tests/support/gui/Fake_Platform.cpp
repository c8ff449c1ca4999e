/*
 * Answers the editor's questions about monitors and cursors from maps keyed by component address,
 * with a default for components that have no entry.
 */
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
   // Each setter erases the other kind's entry, so a component has at most one cursor, the last
   // one set.
   image_cursors.erase (&component);
}

void Fake_Keys_Pointer::set_image_cursor (juce::Component &component, const juce::Image &image, juce::Point <int> hot_spot)
{
   image_cursors [&component] = { image, hot_spot };
   cursors.erase (&component);
}

// The pointer leads into the map: it holds until a standard cursor replaces this one, and a newer
// image shows through it.
const Fake_Keys_Pointer::Image_Cursor *Fake_Keys_Pointer::image_cursor_of (const juce::Component &component) const
{
   const auto it = image_cursors.find (&component);
   return (it != image_cursors.end ()) ? &it->second : nullptr;
}

juce::MouseCursor::StandardCursorType Fake_Keys_Pointer::cursor_of (const juce::Component &component) const
{
   const auto it = cursors.find (&component);
   return (it != cursors.end ()) ? it->second : juce::MouseCursor::NormalCursor;
}

} // namespace velq_test
