#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

// Pointer and key actions sent to the display through its test extension,
// as if a user made them: the server delivers them to whatever window is
// under the pointer or has the keyboard focus.
class Host_X_Input
{
public:
   Host_X_Input ();
   ~Host_X_Input ();

   // False, with an error text, when the display or its test extension is
   // missing.
   bool open (juce::String &error);

   // Screen coordinates.
   void move (int x, int y);
   void button (int number, bool down);
   // A key by its X name ("Return", "a", "Down"), with modifiers in front
   // ("ctrl+c", "shift+Tab"). False when a name is unknown.
   bool key (const juce::String &combination);
   // One key pressed (down) or released, by its X name or a modifier's
   // name ("alt", "shift"). False when the name is unknown.
   bool hold (const juce::String &name, bool down);
   // Where the pointer is on the screen and how many pixels of the cursor
   // it shows are not fully transparent (-1 when the display cannot tell).
   struct Pointer
   {
      int x = 0;
      int y = 0;
      int visible_pixels = -1;
   };
   Pointer pointer ();
   // The screen's pixels in the area (its part on the screen), row by row,
   // as 0xRRGGBB; empty when the display cannot give them.
   std::vector<uint32_t> pixels (juce::Rectangle<int> area);
   // Each character as the key (and shift) that types it. False when a
   // character has no key on this keyboard.
   bool type (const juce::String &text);

private:
   struct Display_Link;
   std::unique_ptr<Display_Link> link;
};
