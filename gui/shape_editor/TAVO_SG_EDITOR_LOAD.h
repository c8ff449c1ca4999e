#pragma once

#include "core/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SG;
class TAVO_ARRAY;
class TAVO_SHAPE_PREVIEW_CONTAINER;

// The shape browser. A labelled box until the browser lands.
class TAVO_SG_EDITOR_LOAD : public juce::Component, public POST_COMMAND
{
public:
   static constexpr int NBR_THUMBNAILS = 10;

   explicit TAVO_SG_EDITOR_LOAD (SG *sg);
   ~TAVO_SG_EDITOR_LOAD () override;

   void paint (juce::Graphics &g) override;

   void update_SG_Current (SG *sg);

   SG *sg_current;   // not owned
   TAVO_SHAPE_PREVIEW_CONTAINER *thumbnails [NBR_THUMBNAILS] = {};   // owned
   TAVO_ARRAY *thumbnail_list = nullptr;                           // owned

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_LOAD)
};
