#pragma once

#include "gui/platform/Editor_Platform.h"
#include "support/gui/Fake_Dialogs.h"

#include <map>
#include <vector>

namespace velq_test
{

// A clock the test steps.
class Fake_Clock : public Clock
{
public:
   uint32_t millisecond_counter () override { return ms; }
   juce::Time local_time () override { return now; }

   void advance (uint32_t step_ms) { ms += step_ms; }

   uint32_t ms = 1000;
   juce::Time now { 2024, 0, 1, 12, 0, 0, 0, true };
};

// Monitors the test sets: every component lies on monitor, unless
// monitors maps it to another area.
class Fake_Display_Geometry : public Display_Geometry
{
public:
   juce::Array <juce::Rectangle <int>> user_areas () override { return areas; }
   juce::Rectangle <int> monitor_area (const juce::Component &component) override;

   juce::Array <juce::Rectangle <int>> areas { juce::Rectangle <int> (0, 0, 1920, 1050) };
   juce::Rectangle <int> monitor { 0, 0, 1920, 1080 };
   std::map <const juce::Component *, juce::Rectangle <int>> monitors;
};

// Keys and buttons the test holds; records the pointer moves, the
// unbounded-movement switches and the cursors the editor sets.
class Fake_Keys_Pointer : public Keys_Pointer
{
public:
   juce::ModifierKeys real_time_modifiers () override { return modifiers; }
   bool is_key_down (int key_code) override { return keys_down.contains (key_code); }
   void set_unbounded_movement (juce::MouseInputSource, bool on) override { unbounded.push_back (on); }
   void warp_pointer (juce::Point <int> screen_position) override { warps.push_back (screen_position); }
   void set_cursor (juce::Component &component, juce::MouseCursor::StandardCursorType cursor) override;
   void set_image_cursor (juce::Component &component, const juce::Image &image, juce::Point <int> hot_spot) override;

   // The cursor last set on the component; NormalCursor when none was or
   // when the last one was an image.
   juce::MouseCursor::StandardCursorType cursor_of (const juce::Component &component) const;
   // The image cursor last set on the component, when it was the last.
   struct Image_Cursor
   {
      juce::Image image;
      juce::Point <int> hot_spot;
   };
   const Image_Cursor *image_cursor_of (const juce::Component &component) const;

   juce::ModifierKeys modifiers;
   juce::Array <int> keys_down;
   std::vector <bool> unbounded;
   std::vector <juce::Point <int>> warps;
   std::map <const juce::Component *, juce::MouseCursor::StandardCursorType> cursors;
   std::map <const juce::Component *, Image_Cursor> image_cursors;
};

// Keeps the requested family, so that what a test records names what the
// editor asked for.
class Fake_Fonts : public Fonts
{
public:
   juce::String installed_family (const juce::String &requested) override { return requested; }
};

// All the fakes, handed to components as the real ones are.
class Fake_Platform
{
public:
   Editor_Platform platform () { return { dialogs, clock, display, keys, fonts }; }

   Fake_Dialogs dialogs;
   Fake_Clock clock;
   Fake_Display_Geometry display;
   Fake_Keys_Pointer keys;
   Fake_Fonts fonts;
};

} // namespace velq_test
