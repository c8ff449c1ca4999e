#pragma once

#include "core/POST_COMMAND.h"
#include "core/FFX_Element.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SG;
class TAVO_SHAPE;
class fast_Bezier;

// The shape editor's curve view. A labelled box until the view lands; it
// keeps the state the editor and the dispatch write.
class TAVO_SG_EDITOR_CURVE_GL : public juce::Component, public POST_COMMAND
{
public:
   TAVO_SG_EDITOR_CURVE_GL (SG *sg, fast_Bezier *table);
   ~TAVO_SG_EDITOR_CURVE_GL () override;

   void paint (juce::Graphics &g) override;

   void update_SG_Current (SG *sg);
   void reset_SG_SHAPE_SELECT ();
   void Snapshot_for_Capture ();

   SG *sg_current;                      // not owned
   fast_Bezier *bezier;                 // not owned
   TAVO_SHAPE *edited_shape = nullptr;  // owned
   TAVO_SHAPE *engine_shape = nullptr;  // owned
   bool show_engine_shape = false;
   bool engine_shape_shown = false;
   int note_offset = 0;
   bool show_clicks = false;
   float play_values [3] = {};
   bool point_highlight_fading = false;
   bool pointer_active = false;
   Relaxed_Atomic <float> veil_level { 1.f };

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_CURVE_GL)
};
