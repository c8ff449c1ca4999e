#pragma once

#include <juce_core/juce_core.h>

// The main surface's fragment programs, in the order the surface creates them.
enum class Surface_Program : int
{
   Disc = 0,
   Star,
   Grid,
   Curve_Segment,
   Curve_Segment_Playhead,
   Rounded_Box,
   Fill,
   Scanlines,
   Noise,
   Screw,
   Noise_Background,
   Knob_Ticks,
   Knob_Cap,
   Knob_Shadow,
   Button,
   Button_Glow,
   Knob_Body,
   Knob_Orb,
   Knob_Line,
   Superform,
   Superform_Gradient,
   Outline_Plate,
   Line_Vertical,
   Line_Horizontal,
   Sparkle,
   Vignette
};

constexpr int NBR_SURFACE_PROGRAMS = int (Surface_Program::Vignette) + 1;

// GLSL functions that every source starts with: hash (p), the 2-to-1 hash;
// sstep (e0, e1, x), a smoothstep that is defined for every pair of edges
// (reversed edges give the mirror image, equal edges a hard step);
// segment_distance (p, a, b); box_distance (p, halfsize).
extern const char *const surface_shader_functions;

// The whole fragment source of a program: the shared functions followed by
// its own text. Written for GLSL 1.10 and later (float literals throughout,
// no identifier the framework rewrites for newer dialects).
juce::String surface_shader_source (Surface_Program program);
