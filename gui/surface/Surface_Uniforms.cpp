/*
 * Turns an element's parameters and colours, together with the frame's size and scale, into the
 * lists of named values that the surface's fragment programs read as uniforms. Nothing is drawn
 * here: each public function builds a list from its arguments and returns it, so no call depends
 * on an earlier one. File-local helpers bring colour channels from 0..255 to 0..1 and build the
 * terms that related programs share. Plates and screws first pass through two small classes that
 * choose a parameter set and derive slot shapes. The orb, line and button glow functions instead
 * copy numbers from a record filled beforehand, so the order of values in that record matters.
 */
#include "gui/surface/Surface_Uniforms.h"

#include "core/FFX_Element.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include <algorithm>
#include <cmath>

namespace
{

// Drops the fourth channel; programs that need opacity as well get it from a separate uniform or
// through colour4. The index is not checked, so it must be a valid colour of the element.
Shader_Uniform colour3 (const char *name, const FFX_Element &e, int i)
{
   const float *c = e.FFX_COLOR [i];
   return { name, c [0] / 255.f, c [1] / 255.f, c [2] / 255.f };
}

// Alpha is stored on the same 0..255 scale as the other channels, so it is divided as well: 51
// becomes 0.2.
Shader_Uniform colour4 (const char *name, const FFX_Element &e, int i)
{
   const float *c = e.FFX_COLOR [i];
   return { name, c [0] / 255.f, c [1] / 255.f, c [2] / 255.f, c [3] / 255.f };
}

// Goes with colour3 where a program takes its opacity as a float of its own.
float alpha (const FFX_Element &e, int i)
{
   return e.FFX_COLOR [i] [3] / 255.f;
}

Shader_Uniform resolution (const Surface_Frame_Values &f)
{
   return { "iResolution", f.W, f.H };
}

// Copies three neighbouring values without dividing by 255, so a record must already hold its
// colours on the shader's scale.
Shader_Uniform record3 (const char *name, const float *v)
{
   return { name, v [0], v [1], v [2] };
}

} // namespace

// Parameter 32 picks the set once, at construction: 0.67 and below keep the first set, anything
// above takes the second.
Plate_Values::Plate_Values (const FFX_Element &element_)
:  element (element_),
   second_set (element_.FFX_PARAM [32] > 0.67f)
{
}

// In the second set, indices 4..8 read 20..24 and 12..15 read 28..31, so P (6) reads parameter 22.
// Other indices, 9..11 among them, are the same in both sets.
float Plate_Values::P (int k) const
{
   if (second_set)
   {
      if (k >= 4 && k <= 8)
         k += 16;
      else if (k >= 12 && k <= 15)
         k += 16;
   }
   return element.FFX_PARAM [k];
}

// In the second set colours 0..5 become 7..12, so colour (4) reads colour 11. Colour 6 is never
// moved and both sets share it.
int Plate_Values::colour (int i) const
{
   return (second_set && i <= 5) ? i + 7 : i;
}

// Both inputs run from 0 to 2 and fold back at 1. With t = 0.5 the slots are 0.5 and 0, a single
// slot; with t = 1.5 both are 0.5, a cross. u = 0.5 and u = 1.5 give the same thickness, 0.006,
// but the upper half takes an aa2 ten times smaller. The added 0.001 keeps the thickness above
// zero at either end.
Screw_Slots::Screw_Slots (float t, float u)
:  slot1 (t <= 1.f ? t : 2.f - t),
   slot2 (t <= 1.f ? 0.f : 2.f - t),
   thick (0.01f * (u > 1.f ? 2.f - u : u) + 0.001f),
   aa2 (u > 1.f ? 0.0021f : 0.021f)
{
}

namespace Surface_Uniforms
{

Shader_Uniforms Background (const FFX_Element &e, const Surface_Frame_Values &f)
{
   const float *P = e.FFX_PARAM;
   return { resolution (f), colour3 ("backcolor", e, 0), { "rparam1", P [0] }, { "rparam2", 0.2f * P [1] },
            { "rparam3", P [2] }, { "rparam4", 4.f * P [3] } };
}

// Each star owns four parameters in a row, starting at 4 + 4 * j: size, angle, centre x, centre y.
// Star 1 therefore reads 8..11, and its colour is number 2 because colour 0 belongs to the
// background. The angle parameter is a share of a turn, scaled to radians.
Shader_Uniforms Star (const FFX_Element &e, const Surface_Frame_Values &f, int j)
{
   const float *P = e.FFX_PARAM;
   return { resolution (f),
            { "centerx", P [6 + 4 * j] },
            { "centery", P [7 + 4 * j] },
            { "xyres", f.W / f.H },
            { "size", P [4 + 4 * j] },
            { "inside", 0.05f },
            { "angle", 6.28f * P [5 + 4 * j] },
            colour3 ("starcolor", e, j + 1),
            { "alpha", alpha (e, j + 1) } };
}

// Uses colour 8, as both caps do, so the three pieces of the pill match.
Shader_Uniforms Screw_Plate_Body (const FFX_Element &e)
{
   return { colour4 ("fillcolor", e, 8) };
}

namespace
{

// Centres a round cap on the pill's left or right edge at half its height, with the position given
// as a share of the frame. The radius is 0.52 of the pill's height, slightly more than half: a 50
// px pill in a 1000 px frame gives 0.026.
Shader_Uniforms pill_cap (const FFX_Element &e, const Surface_Frame_Values &f, juce::Rectangle <int> pill, bool right)
{
   const float ray = 0.52f * float (pill.getHeight ()) / f.H;
   const float x = float (right ? pill.getRight () : pill.getX ());
   const float mid = float (pill.getY ()) + 0.5f * float (pill.getHeight ());
   return { resolution (f), { "location", x / f.W, mid / f.H }, { "ray", ray },
            { "aa", right ? 0.0035f : 0.001f * ray + 0.003f }, colour4 ("color", e, 8) };
}

} // namespace

Shader_Uniforms Screw_Plate_Left_Cap (const FFX_Element &e, const Surface_Frame_Values &f, juce::Rectangle <int> pill)
{
   return pill_cap (e, f, pill, false);
}

Shader_Uniforms Screw_Plate_Right_Cap (const FFX_Element &e, const Surface_Frame_Values &f, juce::Rectangle <int> pill)
{
   return pill_cap (e, f, pill, true);
}

// x and y go through unchanged, so they must already be shares of the frame, whereas Border_Screw
// converts from pixels. The 0.8 added to parameter 36 keeps the screw visible when that parameter
// is 0.
Shader_Uniforms Corner_Screw (const FFX_Element &e, const Surface_Frame_Values &f, float x, float y, float k,
                              float rad)
{
   const float *P = e.FFX_PARAM;
   // Doubling stretches 0..1 to the 0..2 that Screw_Slots folds: 0.25 gives one slot of 0.5, 0.75
   // gives two.
   const Screw_Slots slots (2.f * P [38], 2.f * P [39]);
   return { resolution (f),
            { "location", x, y },
            { "size", (P [36] + 0.8f) * k * 0.5f * f.H },
            { "screw1", slots.slot1 * 250.f / f.H },
            { "screw2", slots.slot2 * 250.f / f.H },
            { "thick", slots.thick },
            { "rad", rad },
            { "aa2", slots.aa2 },
            colour4 ("screwcolor", e, 9),
            colour4 ("screwinside", e, 10),
            colour4 ("screwshine", e, 11) };
}

// The second frame reads its corner, thickness and expansion three indices further on than the
// first (7, 8, 9 against 4, 5, 6) and its colours two further on. Plate_Values then moves these to
// the active set where it applies.
Shader_Uniforms Plate_Frame (const Plate_Values &p, const Surface_Frame_Values &f, bool second)
{
   const FFX_Element &e = p.element;
   const float *P = e.FFX_PARAM;
   // Half extents in units of the frame height, which is why only x is multiplied by the aspect.
   // With P [0] = 0.1, P [2] = 0.4 and an aspect of 2, the centre is at 0.6 and the half width is
   // 0.4.
   const float zoomx = P [2] / 2.f * f.aspect;
   const float zoomy = P [3] / 2.f;
   const float corner = p.P (second ? 7 : 4);
   const float thickness = p.P (second ? 8 : 5);
   // Parameter 9 lies outside the ranges that Plate_Values moves, so the second frame's expansion
   // is the same in both sets. It is later scaled by the smaller half extent, so growth follows
   // the plate's short side.
   const float expansion = second ? P [9] : p.P (6);
   return { resolution (f),
            { "xypos", (P [0] + P [2] / 2.f) * f.aspect, P [1] + P [3] / 2.f },
            { "zoomx", zoomx },
            { "zoomy", zoomy },
            colour4 ("outercolor", e, p.colour (second ? 2 : 0)),
            colour4 ("backglowcolor", e, p.colour (second ? 3 : 1)),
            { "round", 0.05f * corner },
            { "thickness", 0.02f * thickness },
            { "expand", std::min (zoomx, zoomy) * (0.005f * expansion + 0.0001f) * 10.f } };
}

// Sends only a zero thickness and the glow colour that Plate_Frame uses for the same frame.
// Position, size and rounding are not in this list, and an OpenGL program keeps a uniform's last
// value until it is set again.
Shader_Uniforms Plate_Inner (const Plate_Values &p, bool second)
{
   return { { "thickness", 0.f }, colour4 ("backglowcolor", p.element, p.colour (second ? 3 : 1)) };
}

// Takes pixels and divides by the frame size. The extra 1 in the size keeps a screw at least that
// large when its parameter is 0: 0.5 in a 1000 px frame gives 33.5 + 1 = 34.5.
Shader_Uniforms Border_Screw (const Plate_Values &p, const Surface_Frame_Values &f, float x_px, float y_px, float rad)
{
   const FFX_Element &e = p.element;
   const Screw_Slots slots (2.f * p.P (12), 2.f * p.P (14));
   // Slot lengths are not rescaled by the frame height as in Corner_Screw. The shine is sent as
   // explicit zeros, so no value set earlier under that name can remain in the program.
   return { resolution (f),
            { "location", x_px / f.W, y_px / f.H },
            { "size", 0.067f * p.P (15) * f.H + 1.f },
            { "screw1", slots.slot1 },
            { "screw2", slots.slot2 },
            { "thick", slots.thick },
            { "rad", rad },
            { "aa2", slots.aa2 },
            colour4 ("screwcolor", e, p.colour (4)),
            colour4 ("screwinside", e, p.colour (5)),
            { "screwshine", 0.f, 0.f, 0.f, 0.f } };
}

// The corner radius follows the box's height when stacked and its width otherwise. Parameter 40 at
// 1 gives half that side, a full round; at 0.5 a 40 px side gives 10 px. Parameter 40 and colour 6
// are common to both plate sets.
Shader_Uniforms Slot (const Plate_Values &p, juce::Rectangle <float> box_px, bool stacked)
{
   const FFX_Element &e = p.element;
   const float side = stacked ? box_px.getHeight () : box_px.getWidth ();
   return { { "location", box_px.getX (), box_px.getY () },
            { "size", box_px.getWidth (), box_px.getHeight () },
            { "rectAlpha", alpha (e, p.colour (6)) },
            { "radius", e.FFX_PARAM [40] * 0.5f * side },
            colour3 ("color", e, p.colour (6)) };
}

namespace
{

// decal to RAD and the curve terms, which both shape programs read.
Shader_Uniforms shape_terms (const FFX_Element &e, const Surface_Frame_Values &f)
{
   // Expects parameters in 0..1. The small constants added below keep terms above zero when their
   // parameter is 0.
   const float *P = e.FFX_PARAM;
   // decal is centred, so 0.5 means no offset and the range is -4..4. The fourth powers give finer
   // control near zero: parameter 20 at 0.5 yields 1000 * 0.0625 + 0.1 = 62.6 for curveG. curveC
   // and curveD run backwards, falling as their parameters rise.
   return { resolution (f),
            { "decal", 8.f * P [4] - 4.f, 8.f * P [5] - 4.f },
            { "sym", P [6], P [7] },
            { "deform", 5.f * P [8] + 0.1f, 5.f * P [9] + 0.1f },
            { "redux", std::pow (P [10], 4.f) + 0.0001f },
            { "thin", P [11] },
            { "TIM1", 0.064f * P [12] },
            { "RAD", 10.05f * P [13] },
            { "curveA", 0.15f * P [14] + 0.01f },
            { "curveB", 0.15f * P [15] + 0.01f },
            { "curveC", 1.f - P [16] },
            { "curveD", 1.f - P [17] },
            { "curveE", 100.f * P [18] + 1.f },
            { "curveF", 100.f * P [19] + 1.f },
            { "curveG", 1000.f * std::pow (P [20], 4.f) + 0.1f },
            { "curveH", 10.f * P [21] + 0.1f },
            { "curveI", 10.f * P [22] + 0.1f },
            { "curveJ", 10.f * P [23] + 0.1f } };
}

} // namespace

Shader_Uniforms Shape_Gradient (const FFX_Element &e, const Surface_Frame_Values &f)
{
   const float *P = e.FFX_PARAM;
   // The shared terms come first and the gradient's own are appended, so a change in shape_terms
   // reaches both shape programs.
   Shader_Uniforms u = shape_terms (e, f);
   // Colour 0 is sent as Cmain1 here but as Cmain in Shape, so the two lists cannot be swapped
   // between programs.
   u.insert (u.end (), { colour4 ("Cmain1", e, 0),
                         colour4 ("Caround", e, 1),
                         colour4 ("Cout", e, 2),
                         colour4 ("Cmain2", e, 3),
                         { "grcenter", P [26], P [27] },
                         { "grexp", 10.f * P [25] + 0.01f },
                         { "grangle", 6.28f * P [28] } });
   return u;
}

Shader_Uniforms Shape (const FFX_Element &e, const Surface_Frame_Values &f)
{
   Shader_Uniforms u = shape_terms (e, f);
   u.insert (u.end (), { colour4 ("Cmain", e, 0), colour4 ("Caround", e, 1), colour4 ("Cout", e, 2) });
   return u;
}

// Parameters 1 to 3 pass through unscaled, unlike in Background. The frame's animation time is
// what lets the noise change from frame to frame.
Shader_Uniforms Front_Noise (const FFX_Element &e, const Surface_Frame_Values &f)
{
   const float *P = e.FFX_PARAM;
   // Only the first three channels are used; the alpha sent is a fixed 1, whatever the colour
   // holds.
   const float *c = e.FFX_COLOR [0];
   return { { "backcolor", c [0] / 255.f, c [1] / 255.f, c [2] / 255.f, 1.f },
            { "rparam2", P [1] },
            { "rparam3", P [2] },
            { "rparam4", P [3] },
            { "Time", f.anim_time } };
}

// Grows the element's box by up to a tenth of its own size on each side, one parameter per side.
Shader_Uniforms Curve_Frame (const FFX_Element &e, const Surface_Frame_Values &f)
{
   const float *P = e.FFX_PARAM;
   const float x = f.W * (e.FFX_X - 0.1f * P [2] * e.FFX_W);
   const float y = f.H * (e.FFX_Y - 0.1f * P [4] * e.FFX_H);
   // The width is the right edge minus the already moved left edge, so a left margin widens the
   // box instead of shifting it. With W = 1000, FFX_X = 0.2, FFX_W = 0.5 and both side margins at
   // 1, x is 150 and w is 750 - 150 = 600.
   const float w = f.W * (e.FFX_X + (1.f + 0.1f * P [3]) * e.FFX_W) - x;
   const float h = f.H * (e.FFX_Y + (1.f + 0.1f * P [5]) * e.FFX_H) - y;
   return { { "location", x, y }, { "size", w, h }, { "rectAlpha", P [0] }, { "radius", P [1] * h },
            colour3 ("color", e, 0) };
}

// iResolution is the size of the grid here, not of the frame, and ustart gives the grid's corner
// in pixels.
Shader_Uniforms Curve_Grid (const FFX_Element &e, juce::Rectangle <int> grid_px, float f1)
{
   const float *P = e.FFX_PARAM;
   // An animated element takes its own background, colour 10, at full strength; otherwise colour 1
   // is dimmed or raised by f1.
   const float *c = e.FFX_COLOR [e.FFX_ANIMATED ? 10 : 1];
   const float k = e.FFX_ANIMATED ? 1.f : f1;
   return { { "iResolution", float (grid_px.getWidth ()), float (grid_px.getHeight ()) },
            { "ustart", float (grid_px.getX ()), float (grid_px.getY ()) },
            { "backcolor", c [0] / 255.f * k, c [1] / 255.f * k, c [2] / 255.f * k },
            colour3 ("gridcolor", e, 2),
            { "gridXY", float (e.FFX_GRID_X), float (e.FFX_GRID_Y) },
            { "gridalpha", P [23] },
            { "gradientbottom", 3.f * P [24] } };
}

namespace
{

// The 0.1 keeps the line from vanishing when parameter 27 is 0; at 0.5 the width is 3.6.
Shader_Uniforms cross_line (const FFX_Element &e, const Surface_Frame_Values &f, float x, float y)
{
   return { resolution (f), { "location", x, y }, { "linealpha", alpha (e, 6) },
            { "linewidth", 7.f * e.FFX_PARAM [27] + 0.1f }, colour3 ("color", e, 6) };
}

} // namespace

// y is measured from the bottom of the frame, while FFX_Y counts from the top: 1 - Y - H is the
// element's lower edge. With Y = 0.1, H = 0.6 and an output of 0.5, the result is 0.3 + 0.3 = 0.6.
// The output is not clamped, so a value outside 0..1 leaves the element.
Shader_Uniforms Curve_Input_Line (const FFX_Element &e, const Surface_Frame_Values &f, float u)
{
   return cross_line (e, f, e.FFX_X + u * e.FFX_W, (1.f - e.FFX_Y - e.FFX_H) + e.FFX_POS_CURRENT_OUT * e.FFX_H);
}

Shader_Uniforms Curve_Output_Line (const FFX_Element &e, const Surface_Frame_Values &f, float u)
{
   return Curve_Input_Line (e, f, u);
}

// The input is clamped to 0..1 so that the line stays between the element's left and right edges.
Shader_Uniforms Curve_Position_Line (const FFX_Element &e, const Surface_Frame_Values &f)
{
   return cross_line (e, f, e.FFX_X + std::clamp (float (e.FFX_POS_CURRENT_IN), 0.f, 1.f) * e.FFX_W, 0.f);
}

// Opacity comes from parameter 12, not from the alpha of colour 5. The radius is a share of the
// bar's width, so it does not change with the level's height.
Shader_Uniforms Curve_Level_Bar (const FFX_Element &e, juce::Rectangle <float> bar_px)
{
   const float *P = e.FFX_PARAM;
   return { { "location", bar_px.getX (), bar_px.getY () },
            { "size", bar_px.getWidth (), bar_px.getHeight () },
            { "rectAlpha", P [12] },
            { "radius", P [13] * bar_px.getWidth () },
            colour3 ("color", e, 5) };
}

// p is a share of the element's width. Orange, opacity and width are fixed, so the element's
// colours do not affect this line.
Shader_Uniforms Curve_Start_Line (const FFX_Element &e, const Surface_Frame_Values &f, float p)
{
   return { resolution (f), { "location", e.FFX_X + p * e.FFX_W, 0.f }, { "linealpha", 0.68f },
            { "linewidth", 3.f }, { "color", 1.f, 165.f / 255.f, 0.f } };
}

namespace
{

// The line alpha of a segment: f2 x colour 4's alpha, cut to a byte.
float segment_line_alpha (const FFX_Element &e, float f2)
{
   // Truncation happens on the 0..255 scale, before the division: 0.5 x 255 = 127.5 becomes 127,
   // or about 0.498.
   return std::trunc (f2 * e.FFX_COLOR [4] [3]) / 255.f;
}

// Both gradient terms are in pixels: the element's top edge and the inverse of its height. With
// FFX_H = 0.5 in an 800 px frame the multiplier is 1 / 400 = 0.0025. The element's height must not
// be zero.
Shader_Uniforms segment_terms (const FFX_Element &e, const Surface_Frame_Values &f, juce::Point <float> P1,
                               juce::Point <float> PC, juce::Point <float> P2)
{
   const float *P = e.FFX_PARAM;
   return { resolution (f),
            { "P1", P1.x, P1.y },
            { "PC", PC.x, PC.y },
            { "P2", P2.x, P2.y },
            { "gradient1", P [18] },
            { "gradient2", P [19] },
            { "gradientmult", 1.f / (e.FFX_H * f.H) },
            { "gradientadd", e.FFX_Y * f.H } };
}

} // namespace

// Unlike Curve_Segment, this keeps colour 3 under the curve and the full line alpha even when the
// element is animated.
Shader_Uniforms Curve_Segment_Playhead (const FFX_Element &e, const Surface_Frame_Values &f,
                                        juce::Point <float> P1, juce::Point <float> PC, juce::Point <float> P2,
                                        float time01, float f2)
{
   Shader_Uniforms u = segment_terms (e, f, P1, PC, P2);
   u.insert (u.end (), { { "time01", time01 },
                         { "pencilsizetime", PEN_SIZE_TIME },
                         { "tailsize", 2.f },
                         colour4 ("colorUnder", e, 3),
                         colour3 ("LineColor", e, 4),
                         { "linealpha", segment_line_alpha (e, f2) } });
   return u;
}

Shader_Uniforms Curve_Segment (const FFX_Element &e, const Surface_Frame_Values &f, juce::Point <float> P1,
                               juce::Point <float> PC, juce::Point <float> P2, float g, float f2)
{
   const float *line = e.FFX_COLOR [4];
   // In an animated element the plain line is drawn at half alpha, while the playhead version
   // keeps its full alpha.
   const float line_alpha = segment_line_alpha (e, f2) * (e.FFX_ANIMATED ? 0.5f : 1.f);
   Shader_Uniforms u = segment_terms (e, f, P1, PC, P2);
   // g highlights the segment. It blends each channel towards white (0.4 with g = 0.5 gives 0.7),
   // thickens the pen by g and sets a floor for the alpha, so a fully lit segment is opaque white
   // however faint its normal line is.
   u.insert (u.end (), { colour4 ("colorUnder", e, e.FFX_ANIMATED ? 11 : 3),
                         { "LineColor", line [0] / 255.f * (1.f - g) + g, line [1] / 255.f * (1.f - g) + g,
                           line [2] / 255.f * (1.f - g) + g },
                         { "psize", (3.f * e.FFX_PARAM [26] + 0.25f) * f.s + g },
                         { "linealpha", std::max (g, line_alpha) } });
   return u;
}

// The alpha is inverted, so parameter 21 at 0 gives the strongest vignette. The extent grows with
// the frame's width and stops at 1: 0.5 in a 1200 px frame gives 0.6, while 1 would give 1.2 and
// is cut.
Shader_Uniforms Curve_Vignette (const FFX_Element &e, const Surface_Frame_Values &f, juce::Rectangle <int> inset_px)
{
   const float *P = e.FFX_PARAM;
   return { { "location", float (inset_px.getX ()), float (inset_px.getY ()) },
            { "size", float (inset_px.getWidth ()), float (inset_px.getHeight ()) },
            { "vignetteAlpha", 1.f - P [21] },
            { "vignette", std::clamp (0.001f * f.W * P [20], 0.f, 1.f) } };
}

// Only the second parameter follows the surface scale f.s.
Shader_Uniforms Curve_Scanlines (const FFX_Element &e, const Surface_Frame_Values &f)
{
   const float *P = e.FFX_PARAM;
   return { resolution (f), { "rparam1", P [34] }, { "rparam2", P [35] * f.s } };
}

// The ticks share an arc of 28.274311 / 6, about 4.712 radians or three quarters of a turn. With
// ndiv = 10 each step is about 0.471 radians, or 27 degrees. ndiv must not be zero.
Shader_Uniforms Knob_Ticks (const FFX_Element &e, const Surface_Frame_Values &f, float cx, float cy, float zoom,
                            float ndiv)
{
   const float *P = e.FFX_PARAM;
   return { resolution (f),
            colour4 ("linecolor", e, 9),
            { "xypos", cx * f.aspect, cy },
            { "zoom", zoom },
            { "ndiv", ndiv },
            { "startangle", -0.7853975f },
            { "sizeangle", 28.274311f / (6.f * ndiv) },
            { "thin", 0.2f * P [33] },
            { "aa", 0.015f },
            { "sizeext", 3.f * P [35] },
            { "sizeint", 3.f * P [34] } };
}

// rparam8 runs from -102 to -2 as parameter 10 goes from 0 to 1, so it stays negative over that
// range.
Shader_Uniforms Knob_Shadow (const FFX_Element &e, const Surface_Frame_Values &f, float cx, float cy, float zoom)
{
   const float *P = e.FFX_PARAM;
   return { resolution (f),
            { "xypos", cx * f.aspect, cy },
            { "rparam8", -100.f * (1.f - P [10]) - 2.f },
            { "zoom", zoom },
            { "alphashadow", P [52] } };
}

// cx is multiplied by the aspect, as in the other knob layers, so that they share one centre
// measured in frame heights. a is passed on unchanged.
Shader_Uniforms Knob_Body (const FFX_Element &e, const Surface_Frame_Values &f, float cx, float cy, float zoom,
                           float a)
{
   const float *P = e.FFX_PARAM;
   // rparam2 is nearly the inverse of rparam1; the 0.001 avoids a division by zero and caps it at
   // 1000 when parameter 0 is 0. N is a whole number of at least 2: parameter 8 at 0.5 gives 27.
   // Squared parameters allow finer steps at the low end.
   return { resolution (f),
            { "xypos", cx * f.aspect, cy },
            { "zoom", zoom },
            { "rparam1", 4.f * P [0] },
            { "rparam2", 1.f / (4.f * P [0] + 0.001f) },
            { "rparam3", 50.f * P [1] * P [1] + 0.001f },
            { "rparam4", 0.1f * P [2] * P [2] },
            { "rparam5", 4.f * P [3] },
            { "rparam6", 0.34f * P [4] },
            { "rparam7", (4.f * P [15] * P [15] + 0.001f * f.H) * 0.015f },
            { "rparam9", 2.f * P [7] - 1.f },
            { "rparamA", (1.f - P [9]) * 0.5f },
            { "rparamB", (1.f - P [5]) * 1.5f },
            { "rparamF", P [6] / (2.f * f.s) },
            { "rparamK", 0.15f * P [28] },
            { "rparamL", P [29] },
            { "rparamM", P [30] },
            { "rparamN", P [31] },
            { "av", a },
            { "N", std::floor (50.f * P [8] + 2.f) },
            { "Cupmetallike", 2.f * P [11] },
            { "black", P [53] },
            colour3 ("CranColor", e, 1),
            colour3 ("CupColor", e, 2),
            colour3 ("AroundCupColor", e, 3) };
}

Shader_Uniforms Knob_Cap (const FFX_Element &e, const Surface_Frame_Values &f, float cx, float cy, float zoom,
                          float a)
{
   const float *P = e.FFX_PARAM;
   constexpr float PI = 3.14159265358979f;
   // avADD turns parameter 42 into an angle from +135 to -135 degrees, with 0.5 at zero. CRANSHAPE
   // and CRANSHAPEINV must stay inverses, so the same 0.01 is added in both, which also prevents a
   // division by zero. Parameter 38 shrinks the zoom, reaching zero at 1.
   return { resolution (f),
            colour4 ("aroundcolor", e, 10),
            colour4 ("cupcolor", e, 11),
            colour4 ("brushcolor", e, 12),
            { "xypos", cx * f.aspect, cy },
            { "zoom", zoom * (1.f - P [38]) * 7.8f },
            { "CRANNUM", std::floor (50.f * P [39] + 2.f) },
            { "CRANSHAPE", P [40] + 0.01f },
            { "CRANSHAPEINV", 1.f / (P [40] + 0.01f) },
            { "CRANSIZE", P [41] },
            { "av", a },
            { "avADD", 0.75f * PI - 1.5f * PI * P [42] },
            { "brush1", 10.f },
            { "brush2", 1.f },
            { "brush4", 1.1f },
            { "brush5", 32.f },
            { "brushsize", P [44] },
            { "shineY", 1.5f - P [45] },
            { "shineness", P [43] },
            { "shinesmooth", P [47] },
            { "aa", 0.1f * P [46] },
            { "Edge", 0.1f * P [37] + 0.01f } };
}

// The record is read by position and nothing is rescaled, so whatever fills it must keep this
// order. The noise offset is passed separately, so it can change between draws without touching
// the record.
Shader_Uniforms Knob_Orb (const FFX_Knob_Record &r, const Surface_Frame_Values &f, float noise_x, float noise_y)
{
   const float *v = r.value;
   return { resolution (f),
            { "xypos", v [0], v [1] },
            { "zoom", v [2] },
            { "black", v [5] },
            { "rparam7", v [6] },
            { "rparam8", v [7] },
            { "lightshadow", v [12] },
            { "VALUE01", v [13] },
            { "NUMPARTICLES", v [14] },
            { "RADIUS", v [15] },
            { "RADIUSCURSOR", v [16] },
            { "GLOW", v [17] },
            { "GAMMA", v [18] },
            { "TONEMAPPING", v [19] },
            { "KNREFLECT", v [20] },
            { "ONELIGHT", v [21] },
            { "BILIGHT", v [22] },
            { "LIGHTSIZE", v [23] },
            record3 ("UnderColor", v + 24),
            record3 ("GlowColor", v + 27),
            { "noiserandom", noise_x, noise_y } };
}

// Reads the same record as Knob_Orb, with the same centre but with the zoom multiplied by value 3.
// Its colour sits at 30..32, so the record must hold at least 33 values.
Shader_Uniforms Knob_Line (const FFX_Knob_Record &r, const Surface_Frame_Values &f)
{
   const float *v = r.value;
   return { resolution (f),
            { "xypos", v [0], v [1] },
            { "zoom", v [2] * v [3] },
            { "rparam7", v [6] },
            { "rparamC", v [8] },
            { "rparamD", v [9] },
            { "rparamE", v [10] },
            { "av", v [11] },
            record3 ("LineColor", v + 30) };
}

// The height sent is f.W / aspect, so the resolution agrees with the aspect passed in rather than
// with f.H. The half extents use 0.45, leaving a tenth of the element's box as margin.
Shader_Uniforms Button_Body (const FFX_Element &e, const Surface_Frame_Values &f, float aspect, float v)
{
   const float *P = e.FFX_PARAM;
   const float zoomx = 0.45f * e.FFX_W * aspect;
   const float zoomy = 0.45f * e.FFX_H;
   const float cx = e.FFX_X + e.FFX_W / 2.f;
   const float cy = e.FFX_Y + e.FFX_H / 2.f;
   // Rounding reaches the smaller half extent at parameter 6 = 0.5. The shadow falls from 200 to 0
   // as parameter 7 rises, quickly at first: 0.0625 already gives 100. mainalpha fades the
   // unpressed body out as v goes to 1.
   return { { "iResolution", f.W, f.W / aspect },
            colour4 ("unpressedcolor", e, 0),
            { "xypos", cx * aspect, cy },
            { "zoomx", zoomx },
            { "zoomy", zoomy },
            { "round", std::min (zoomx, zoomy) * 2.f * P [6] },
            { "shadow", 200.f - 200.f * std::pow (P [7], 0.25f) },
            { "AA", 10.f * P [14] + 0.1f },
            { "mainalpha", std::clamp (1.f - v, 0.f, 1.f) } };
}

// Position and sizes come ready from the record, in the order the indices show; both colours are
// copied as they are.
Shader_Uniforms Button_Glow (const FFX_Button_Record &r, const Surface_Frame_Values &f)
{
   const float *v = r.value;
   return { resolution (f),
            { "xypos", v [0], v [1] },
            { "zoomx", v [2] },
            { "zoomy", v [3] },
            record3 ("lightcolor", v + 4),
            record3 ("backglowcolor", v + 7),
            { "round", v [10] },
            { "glowsize", v [11] },
            { "mainalpha", v [13] } };
}

// selalpha is always 1, so a caller varies a sparkle only by its place, time and point size.
Shader_Uniforms Sparkle (const Surface_Frame_Values &f, float x, float y, float time, float pointsize)
{
   return { resolution (f), { "location", x, y }, { "time", time }, { "selalpha", 1.f }, { "pointsize", pointsize } };
}

} // namespace Surface_Uniforms
