#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Runs the message loop of this (the message) thread for a while.
void pump_messages_for (double seconds);

// The window the plug-in's editor shows in: at the screen's top left, with
// no title bar, so that editor and screen coordinates differ by nothing.
class Host_Window : public juce::DocumentWindow
{
public:
   explicit Host_Window (juce::Component &editor);
};

// The screen's pixels in the area as a PNG file at the absolute path; the
// plug-in keeps drawing meanwhile.
bool save_screenshot (const juce::String &path, juce::Rectangle<int> area);
