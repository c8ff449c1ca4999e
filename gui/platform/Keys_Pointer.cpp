/*
 * Forwards each keyboard and pointer request straight to JUCE and keeps no state of its own, so an
 * answer reflects the moment of the call.
 */
#include "gui/platform/Keys_Pointer.h"

juce::ModifierKeys System_Keys_Pointer::real_time_modifiers ()
{
   return juce::ModifierKeys::getCurrentModifiersRealtime ();
}

bool System_Keys_Pointer::is_key_down (int key_code)
{
   return juce::KeyPress::isKeyCurrentlyDown (key_code);
}

void System_Keys_Pointer::set_unbounded_movement (juce::MouseInputSource source, bool on)
{
   // The false tells JUCE to hide the cursor from the start of the movement, not just once it
   // leaves the screen.
   source.enableUnboundedMouseMovement (on, false);
}

void System_Keys_Pointer::warp_pointer (juce::Point <int> screen_position)
{
   juce::Desktop::getInstance ().getMainMouseSource ().setScreenPosition (screen_position.toFloat ());
}

void System_Keys_Pointer::set_cursor (juce::Component &component, juce::MouseCursor::StandardCursorType cursor)
{
   component.setMouseCursor (juce::MouseCursor (cursor));
}

void System_Keys_Pointer::set_image_cursor (juce::Component &component, const juce::Image &image, juce::Point <int> hot_spot)
{
   component.setMouseCursor (juce::MouseCursor (image, hot_spot.x, hot_spot.y));
}
