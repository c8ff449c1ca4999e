#pragma once

#include "gui/surface/Shader_Fill.h"

#include <juce_graphics/juce_graphics.h>

struct FFX_Element;
struct FFX_Knob_Record;
struct FFX_Button_Record;

// What every layer of a frame shares: the target's size in pixels (the
// clip bounds' width and height), the rendering scale, the surface's
// width / height and the animation clock.
struct Surface_Frame_Values
{
   float W = 0.f;
   float H = 0.f;
   float s = 1.f;
   float aspect = 1.f;
   float anim_time = 0.f;
};

// A plate's parameters after the switch by P[32]: above 0.67 the plate
// reads colours 7 to 12 for 0 to 5, P[20] to P[24] for P[4] to P[8] and
// P[28] to P[31] for P[12] to P[15].
class Plate_Values
{
public:
   explicit Plate_Values (const FFX_Element &element);

   float P (int k) const;
   // The element's colour index for plate colour i (0 .. 6).
   int colour (int i) const;

   const FFX_Element &element;
   const bool second_set;
};

// A screw's slot lengths, slot thickness and slot edge width from the
// design's slot value t and thickness value u (each 2 x a parameter).
struct Screw_Slots
{
   Screw_Slots (float t, float u);

   float slot1;
   float slot2;
   float thick;
   float aa2;
};

// The uniforms of each kind of layer, one function per activation callback,
// each setting exactly the uniforms its layer lists. Colours are the
// element's 0 .. 255 values divided by 255; positions named "px" are in
// pixels of the target, top-down.
namespace Surface_Uniforms
{

// Background.
Shader_Uniforms Background (const FFX_Element &e, const Surface_Frame_Values &f);
Shader_Uniforms Star (const FFX_Element &e, const Surface_Frame_Values &f, int j);
Shader_Uniforms Screw_Plate_Body (const FFX_Element &e);
// The pill's rectangle in pixels.
Shader_Uniforms Screw_Plate_Left_Cap (const FFX_Element &e, const Surface_Frame_Values &f, juce::Rectangle <int> pill);
Shader_Uniforms Screw_Plate_Right_Cap (const FFX_Element &e, const Surface_Frame_Values &f, juce::Rectangle <int> pill);
// Centre as fractions of the target; k the screw scale; rad the rotation.
Shader_Uniforms Corner_Screw (const FFX_Element &e, const Surface_Frame_Values &f, float x, float y, float k,
                              float rad);

// Plate; second selects the second outline plate.
Shader_Uniforms Plate_Frame (const Plate_Values &p, const Surface_Frame_Values &f, bool second);
// The inner area's cheap branch: its thickness and its plate colour, so
// that it never shows a colour left from another plate.
Shader_Uniforms Plate_Inner (const Plate_Values &p, bool second);
Shader_Uniforms Border_Screw (const Plate_Values &p, const Surface_Frame_Values &f, float x_px, float y_px,
                              float rad);
Shader_Uniforms Slot (const Plate_Values &p, juce::Rectangle <float> box_px, bool stacked);

// Deformable shape.
Shader_Uniforms Shape_Gradient (const FFX_Element &e, const Surface_Frame_Values &f);
Shader_Uniforms Shape (const FFX_Element &e, const Surface_Frame_Values &f);

// Front layer.
Shader_Uniforms Front_Noise (const FFX_Element &e, const Surface_Frame_Values &f);

// Curve view. u the input line's position within the element, f1 and f2
// the brightness factors, p the start line's position, g the segment glow;
// P1, PC, P2 a segment's mapped start, control and end.
Shader_Uniforms Curve_Frame (const FFX_Element &e, const Surface_Frame_Values &f);
Shader_Uniforms Curve_Grid (const FFX_Element &e, juce::Rectangle <int> grid_px, float f1);
Shader_Uniforms Curve_Input_Line (const FFX_Element &e, const Surface_Frame_Values &f, float u);
Shader_Uniforms Curve_Output_Line (const FFX_Element &e, const Surface_Frame_Values &f, float u);
Shader_Uniforms Curve_Position_Line (const FFX_Element &e, const Surface_Frame_Values &f);
Shader_Uniforms Curve_Level_Bar (const FFX_Element &e, juce::Rectangle <float> bar_px);
Shader_Uniforms Curve_Start_Line (const FFX_Element &e, const Surface_Frame_Values &f, float p);
// The play head's pen size factor (pencilsizetime).
constexpr float PEN_SIZE_TIME = 0.7f;
Shader_Uniforms Curve_Segment_Playhead (const FFX_Element &e, const Surface_Frame_Values &f,
                                        juce::Point <float> P1, juce::Point <float> PC, juce::Point <float> P2,
                                        float time01, float f2);
Shader_Uniforms Curve_Segment (const FFX_Element &e, const Surface_Frame_Values &f, juce::Point <float> P1,
                               juce::Point <float> PC, juce::Point <float> P2, float g, float f2);
Shader_Uniforms Curve_Vignette (const FFX_Element &e, const Surface_Frame_Values &f, juce::Rectangle <int> inset_px);
Shader_Uniforms Curve_Scanlines (const FFX_Element &e, const Surface_Frame_Values &f);

// Knob: centre (cx, cy) as fractions of the surface, the knob's zoom, its
// tick count and its angle a.
Shader_Uniforms Knob_Ticks (const FFX_Element &e, const Surface_Frame_Values &f, float cx, float cy, float zoom,
                            float ndiv);
Shader_Uniforms Knob_Shadow (const FFX_Element &e, const Surface_Frame_Values &f, float cx, float cy, float zoom);
Shader_Uniforms Knob_Body (const FFX_Element &e, const Surface_Frame_Values &f, float cx, float cy, float zoom,
                           float a);
Shader_Uniforms Knob_Cap (const FFX_Element &e, const Surface_Frame_Values &f, float cx, float cy, float zoom,
                          float a);
Shader_Uniforms Knob_Orb (const FFX_Knob_Record &r, const Surface_Frame_Values &f, float noise_x, float noise_y);
Shader_Uniforms Knob_Line (const FFX_Knob_Record &r, const Surface_Frame_Values &f);

// Button: the element or grid cell whose rectangle it draws, the
// proportion in place of aspect (a cell's FFX_RATIO) and the value v.
Shader_Uniforms Button_Body (const FFX_Element &e, const Surface_Frame_Values &f, float aspect, float v);
Shader_Uniforms Button_Glow (const FFX_Button_Record &r, const Surface_Frame_Values &f);

// Sparkle at (x, y) as fractions of the target.
Shader_Uniforms Sparkle (const Surface_Frame_Values &f, float x, float y, float time, float pointsize);

} // namespace Surface_Uniforms
