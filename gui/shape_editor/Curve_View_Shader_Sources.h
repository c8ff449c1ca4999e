#pragma once

#include <juce_core/juce_core.h>

// The curve view's fragment programs, in the order the view creates them.
enum class Curve_View_Program : int
{
   Grid = 0,
   Plus,
   Arrow,
   Segment,
   Played_Segment,
   Level_Box,
   Rainbow,
   Fill,
   Point_Glow,
   Flicker_Glow,
   Ring,
   Line,
   Vertical_Line,
   Start_Marker
};

constexpr int NBR_CURVE_VIEW_PROGRAMS = int (Curve_View_Program::Start_Marker) + 1;

// The whole fragment source of a program: the surface's shared functions
// (hash, sstep, segment_distance, box_distance) followed by its own text.
juce::String curve_view_shader_source (Curve_View_Program program);
