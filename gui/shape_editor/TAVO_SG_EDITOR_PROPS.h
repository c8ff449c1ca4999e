#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SG;
class TAVO_ARRAY;
class TAVO_KNOB_SHOW;
class TAVO_SG_EDITOR_PROPS_LABEL;
class TAVO_SHAPE_PREVIEW_CONTAINER;
class fast_Bezier;

// The shape editor's tool panel: control knobs, thumbnails of the shapes
// and the hint line. A labelled box with its knobs until the panel lands.
class TAVO_SG_EDITOR_PROPS : public juce::Component, public POST_COMMAND
{
public:
   static constexpr int NBR_THUMBNAILS = 10;
   static constexpr int NBR_KNOBS = 18;
   static constexpr int CMD_BLOCK_TOOL = 5009;

   TAVO_SG_EDITOR_PROPS (const Editor_Platform &platform, SG *sg, fast_Bezier *table);
   ~TAVO_SG_EDITOR_PROPS () override;

   void paint (juce::Graphics &g) override;
   void paintOverChildren (juce::Graphics &g) override;
   void resized () override;

   void update_SG_Current (SG *sg);
   void reset_SG_SHAPE_SELECT ();
   void update_visible_elements ();

   SG *sg_current;          // not owned
   fast_Bezier *bezier;     // not owned
   bool escape_closes = true;
   bool show_thumbnails = true;
   TAVO_SHAPE_PREVIEW_CONTAINER *thumbnails [NBR_THUMBNAILS] = {};   // owned
   TAVO_ARRAY *thumbnail_list = nullptr;                           // owned
   TAVO_KNOB_SHOW *knobs [NBR_KNOBS] = {};                         // owned
   TAVO_SG_EDITOR_PROPS_LABEL *hint = nullptr;                     // owned
   float veil_level = 1.f;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_PROPS)
};
