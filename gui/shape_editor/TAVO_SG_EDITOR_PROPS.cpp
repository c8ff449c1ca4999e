#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"

#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS_LABEL.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/widgets/Labelled_Box.h"
#include "gui/widgets/TAVO_ARRAY.h"
#include "gui/widgets/TAVO_KNOB_SHOW.h"

TAVO_SG_EDITOR_PROPS::TAVO_SG_EDITOR_PROPS (const Editor_Platform &platform, SG *sg, fast_Bezier *table)
:  sg_current (sg), bezier (table)
{
   for (int i = 0; i < NBR_KNOBS; ++i)
   {
      knobs [i] = new TAVO_KNOB_SHOW (platform, i);
      addAndMakeVisible (knobs [i]);
   }
   hint = new TAVO_SG_EDITOR_PROPS_LABEL ();
   addAndMakeVisible (hint);
}

TAVO_SG_EDITOR_PROPS::~TAVO_SG_EDITOR_PROPS ()
{
   delete hint;
   for (TAVO_KNOB_SHOW *knob : knobs)
      delete knob;
   delete thumbnail_list;
   for (TAVO_SHAPE_PREVIEW_CONTAINER *thumbnail : thumbnails)
      delete thumbnail;
}

void TAVO_SG_EDITOR_PROPS::resized ()
{
   const int size = juce::jmin (36, getWidth () / 6);
   for (int i = 0; i < NBR_KNOBS; ++i)
      knobs [i]->setBounds (4 + (i % 6) * size, 24 + (i / 6) * size, size - 4, size - 4);
   hint->setBounds (4, getHeight () - 20, getWidth () - 8, 16);
}

void TAVO_SG_EDITOR_PROPS::update_SG_Current (SG *sg)
{
   sg_current = sg;
   update_visible_elements ();
}

void TAVO_SG_EDITOR_PROPS::reset_SG_SHAPE_SELECT ()
{
}

void TAVO_SG_EDITOR_PROPS::update_visible_elements ()
{
   repaint ();
}

void TAVO_SG_EDITOR_PROPS::paint (juce::Graphics &g)
{
   paint_labelled_box (g, getLocalBounds ().removeFromTop (20), "TAVO_SG_EDITOR_PROPS");
}

void TAVO_SG_EDITOR_PROPS::paintOverChildren (juce::Graphics &g)
{
   paint_veil (g, getLocalBounds (), veil_level);
}
