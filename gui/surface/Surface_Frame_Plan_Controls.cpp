#include "gui/surface/Surface_Frame_Plan.h"

// The interactive controls' place in the frame: curve views, knobs and
// buttons in list order, then the knobs' orbs and pointer lines, the lit
// buttons' glows and the sparkles of morphing curve views. They draw
// nothing yet; each keeps the order the frame gives it.

bool Surface_Frame_Planner::plan_curve_view (int, const FFX_Element &)
{
   return true;
}

void Surface_Frame_Planner::plan_knob (int, const FFX_Element &)
{
}

void Surface_Frame_Planner::plan_button (int, const FFX_Element &)
{
}

void Surface_Frame_Planner::plan_knob_layers ()
{
}

void Surface_Frame_Planner::plan_button_glows ()
{
}

void Surface_Frame_Planner::plan_sparkles ()
{
}
