/*
 * Keeps its own copy of one shape, replaced when a new source arrives, and draws a box labelled
 * with the index.
 */
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"

#include "gui/widgets/Labelled_Box.h"
#include "modulation/TAVO_SHAPE_Store.h"

TAVO_SHAPE_PREVIEW_CONTAINER::TAVO_SHAPE_PREVIEW_CONTAINER (SG *sg, int, int, int, int, int index_, fast_Bezier *)
:  sg_current (sg), index (index_)
{
}

TAVO_SHAPE_PREVIEW_CONTAINER::~TAVO_SHAPE_PREVIEW_CONTAINER ()
{
   delete shape;
}

void TAVO_SHAPE_PREVIEW_CONTAINER::Update_Shape_from_engine (TAVO_SHAPE_Store *source)
{
   if (source == nullptr)
      return;
   // The old copy goes first, so source must not be this object's own shape.
   delete shape;
   shape = new TAVO_SHAPE_Store (source);
   repaint ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER::paint (juce::Graphics &g)
{
   paint_labelled_box (g, getLocalBounds (), juce::String (index));
}
