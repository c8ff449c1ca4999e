#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"

#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/widgets/Labelled_Box.h"
#include "gui/widgets/TAVO_ARRAY.h"

TAVO_SG_EDITOR_LOAD::TAVO_SG_EDITOR_LOAD (SG *sg)
:  sg_current (sg)
{
}

TAVO_SG_EDITOR_LOAD::~TAVO_SG_EDITOR_LOAD ()
{
   delete thumbnail_list;
   for (TAVO_SHAPE_PREVIEW_CONTAINER *thumbnail : thumbnails)
      delete thumbnail;
}

void TAVO_SG_EDITOR_LOAD::update_SG_Current (SG *sg)
{
   sg_current = sg;
   repaint ();
}

void TAVO_SG_EDITOR_LOAD::paint (juce::Graphics &g)
{
   paint_labelled_box (g, getLocalBounds (), "TAVO_SG_EDITOR_LOAD");
}
