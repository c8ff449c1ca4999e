/*
 * Keeps a borrowed generator and table plus two shapes it owns, and paints a labelled box with a
 * veil drawn over it.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "gui/widgets/Labelled_Box.h"
#include "modulation/TAVO_SHAPE.h"

TAVO_SG_EDITOR_CURVE_GL::TAVO_SG_EDITOR_CURVE_GL (SG *sg, fast_Bezier *table)
:  sg_current (sg), bezier (table)
{
}

TAVO_SG_EDITOR_CURVE_GL::~TAVO_SG_EDITOR_CURVE_GL ()
{
   // The two pointers must not share one shape, or it would be freed twice; null is harmless.
   delete edited_shape;
   delete engine_shape;
}

void TAVO_SG_EDITOR_CURVE_GL::update_SG_Current (SG *sg)
{
   sg_current = sg;
   // Only queues the redraw; paint runs later.
   repaint ();
}

void TAVO_SG_EDITOR_CURVE_GL::reset_SG_SHAPE_SELECT ()
{
   pointer_active = false;
}

void TAVO_SG_EDITOR_CURVE_GL::Snapshot_for_Capture ()
{
}

void TAVO_SG_EDITOR_CURVE_GL::paint (juce::Graphics &g)
{
   paint_labelled_box (g, getLocalBounds (), "TAVO_SG_EDITOR_CURVE_GL");
   paint_veil (g, getLocalBounds (), veil_level);
}
