#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keyboard and pointer state beyond what an event carries, and the pointer
// moves the editor makes itself.
class Keys_Pointer
{
public:
   virtual ~Keys_Pointer () = default;

   // The modifier keys and buttons held now, asked of the system.
   virtual juce::ModifierKeys real_time_modifiers () = 0;
   virtual bool is_key_down (int key_code) = 0;
   // While on, the source's pointer is hidden and its movement is not
   // stopped by the screen's edges.
   virtual void set_unbounded_movement (juce::MouseInputSource source, bool on) = 0;
   // Moves the system pointer, in screen coordinates.
   virtual void warp_pointer (juce::Point <int> screen_position) = 0;
   virtual void set_cursor (juce::Component &component, juce::MouseCursor::StandardCursorType cursor) = 0;
   // A cursor drawn by the editor, with its hot spot in image pixels.
   virtual void set_image_cursor (juce::Component &component, const juce::Image &image, juce::Point <int> hot_spot) = 0;
};

class System_Keys_Pointer : public Keys_Pointer
{
public:
   juce::ModifierKeys real_time_modifiers () override;
   bool is_key_down (int key_code) override;
   void set_unbounded_movement (juce::MouseInputSource source, bool on) override;
   void warp_pointer (juce::Point <int> screen_position) override;
   void set_cursor (juce::Component &component, juce::MouseCursor::StandardCursorType cursor) override;
   void set_image_cursor (juce::Component &component, const juce::Image &image, juce::Point <int> hot_spot) override;
};
