/*
 * Owns one knob, stretches it over the whole component and deletes it itself.
 */
#include "gui/shape_editor/TAVO_KNOB_SHOW.h"

#include "gui/widgets/TAVO_SG_KNOB.h"

TAVO_KNOB_SHOW::TAVO_KNOB_SHOW ()
{
   knob = new TAVO_SG_KNOB ();
   addAndMakeVisible (knob);
}

TAVO_KNOB_SHOW::~TAVO_KNOB_SHOW ()
{
   delete knob;
}

void TAVO_KNOB_SHOW::resized ()
{
   knob->setBounds (getLocalBounds ());
}
