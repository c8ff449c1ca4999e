#pragma once

#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TAVO_SG_SELECTOR_ARROW;

// The rate field of a shape thumbnail: the shape's speed multiplier, 1 to
// 1000, typed after a double-click or stepped by its two arrows. Each change
// the user makes posts 5199 to the thumbnail.
class TAVO_SHAPE_PREVIEW_CONTAINER_RATE : public juce::Component, public juce::Timer, public juce::Label::Listener
{
public:
   static constexpr int CMD_CHANGED = 5199;
   static constexpr int CMD_LEFT = 5093;
   static constexpr int CMD_RIGHT = 5094;
   static constexpr int TIMER_MS = 300;
   static constexpr float SPEED_MIN = 1.f;
   static constexpr float SPEED_MAX = 1000.f;

   TAVO_SHAPE_PREVIEW_CONTAINER_RATE (const Editor_Platform &platform, float speed);
   ~TAVO_SHAPE_PREVIEW_CONTAINER_RATE () override;

   void paint (juce::Graphics &g) override;
   void paintOverChildren (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;
   void timerCallback () override;
   void labelTextChanged (juce::Label *changed) override;

   // Limits the value to 1..1000 (not a number: 1), shows it and, with
   // notify, tells the thumbnail.
   void set_CURRENT_SHAPE_SPEED (float value, bool notify);
   // The user is typing a speed.
   bool is_Editing () const;

   // The speed as the label shows it: up to six significant digits, no
   // trailing zeros, whatever the process locale.
   static juce::String format_Speed (float speed);
   // Leading blanks, a sign, digits, a point and an exponent, read whatever
   // the process locale; anything else reads as 0.
   static double parse_Speed (const juce::String &text);

   float speed = 1.f;
   bool editingColoursSet = false;
   juce::Label *label = nullptr;                  // owned
   TAVO_SG_SELECTOR_ARROW *leftArrow = nullptr;   // owned
   TAVO_SG_SELECTOR_ARROW *rightArrow = nullptr;  // owned

private:
   void apply_speed_colours ();
   void apply_editing_colours ();

   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SHAPE_PREVIEW_CONTAINER_RATE)
};
