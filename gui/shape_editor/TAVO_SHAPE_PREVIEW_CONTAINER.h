#pragma once

#include "core/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class SG;
class TAVO_SHAPE_Store;
class fast_Bezier;

// One shape's thumbnail. A labelled box until the thumbnails land.
class TAVO_SHAPE_PREVIEW_CONTAINER : public juce::Component, public POST_COMMAND
{
public:
   TAVO_SHAPE_PREVIEW_CONTAINER (SG *sg, int a, int b, int c, int d, int index, fast_Bezier *table);
   ~TAVO_SHAPE_PREVIEW_CONTAINER () override;

   void paint (juce::Graphics &g) override;

   // Takes a copy of the shape.
   void Update_Shape_from_engine (TAVO_SHAPE_Store *shape);

   SG *sg_current;                  // not owned
   int index;
   TAVO_SHAPE_Store *shape = nullptr;   // owned
   float highlight_level = 0.f;
   uint32_t highlight_start_ms = 0;
   bool display = true;

private:
   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SHAPE_PREVIEW_CONTAINER)
};
