#pragma once

#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TAVO_SG_KNOB;

// One control of a shape generator in the tool panel: a captioned frame
// around a small knob. It tells its parent valueId (5124 + control) when
// the knob's value changed, releaseId (5162 + control) when it was
// released, and 5026 when the pointer enters. It owns the knob and the
// knob's value record.
class TAVO_KNOB_SHOW : public juce::Component
{
public:
   static constexpr int NBR_CONTROLS = 18;
   static constexpr int CMD_VALUE_BASE = 5124;
   static constexpr int CMD_RELEASE_BASE = 5162;
   static constexpr int CMD_ENTER = 5026;

   // control: 0..17, the shape generator's control index.
   TAVO_KNOB_SHOW (const Editor_Platform &platform, int control);
   ~TAVO_KNOB_SHOW () override;

   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   // Presses on the frame do nothing.
   void mouseDown (const juce::MouseEvent &) override {}
   void paint (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;

   // The engine's feed of the control: its set value (ignored while the
   // knob is held) and its output value; what changed is repainted.
   void Update_Values_from_engine (float set_value, float output_value);

   // The caption of a control; empty outside 0..17.
   static juce::String caption (int control);

   int valueId;
   int releaseId;
   // The control's set value (what the panel sends) and output value.
   float inValue = 0.f;
   float outValue = 0.f;
   // A modulation source feeds the control; nothing drawn depends on it.
   bool connected = false;
   int control;
   bool hovered = false;
   TAVO_SG_KNOB *knob;   // owned, with its record

private:
   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_KNOB_SHOW)
};
