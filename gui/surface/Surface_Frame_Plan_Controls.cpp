/*
 * Turns curve views, knobs and buttons into fills, some at their place in the element list and
 * some after it. Knobs and lit button cells write their values into numbered records, and the
 * deferred methods read the same index positions back, so writer and reader must change together.
 * The counters _knobs and _lit_buttons say how many records belong to this frame; records beyond
 * them are left alone. A curve view works on its own copy of the curve and asks repeatedly whether
 * an update has started. Sparkles need no records and read the element list directly.
 */
#include "gui/surface/Surface_Frame_Plan.h"

#include "gui/surface/Surface_Hand_Over.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "modulation/TAVO_SHAPE_Short.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

// The interactive controls' place in the frame: curve views, knobs and
// buttons in list order, then the knobs' orbs and pointer lines, the lit
// buttons' glows and the sparkles of morphing curve views.

namespace
{

constexpr float PI = 3.14159265358979f;
constexpr int NBR_RECORDS = 64;

// A region as fractions of the surface.
struct Region
{
   float left, top, right, bottom;
};

Region around (float cx, float cy, float half_w, float half_h)
{
   return { cx - half_w, cy - half_h, cx + half_w, cy + half_h };
}

// Each edge of x moved toward the same edge of l by the fraction t.
Region mix (const Region &x, const Region &l, float t)
{
   return { x.left + (l.left - x.left) * t, x.top + (l.top - x.top) * t, x.right + (l.right - x.right) * t,
            x.bottom + (l.bottom - x.bottom) * t };
}

// A stepped value: the nearest of the n steps, as a fraction.
float snap (float x, int n)
{
   // Adding half a step before the floor rounds to the nearest step: with n = 5 and x = 0.6, floor
   // ((0.6 + 0.125) * 4) = 2, which returns 0.5. A non-number fails both tests and gives 0. n must
   // be at least 2, as last is a divisor.
   const float last = float (n - 1);
   int index = 0;
   if (x >= 1.f)
      index = n - 1;
   else if (x > 0.f)
      index = std::min (int (std::floor ((x + 0.5f / last) * last)), n - 1);
   return float (index) / last;
}

// The band k of a name holding ":WTSAL" k ":", the first k from 0; -1
// for none.
int band_of (const char *name, size_t size)
{
   // strnlen stops at the field's size, so a name that fills its field needs no closing zero.
   const std::string text (name, strnlen (name, size));
   for (int k = 0; k < FFX_Element::NBR_BANDS; ++k)
   {
      // The closing colon keeps band 1 from matching a name marked for band 12.
      char marker [16];
      std::snprintf (marker, sizeof (marker), ":WTSAL%d:", k);
      if (text.find (marker) != std::string::npos)
         return k;
   }
   return -1;
}

void put_colour (float *to, const FFX_Element &e, int i)
{
   for (int c = 0; c < 3; ++c)
      to [c] = e.FFX_COLOR [i] [c] / 255.f;
}

// The band b of a curve view whose name holds ":BAND" b (case ignored),
// the first b from 0; -1 for none.
int view_band_of (const char *name, size_t size)
{
   const juce::String text (name, strnlen (name, size));
   for (int b = 0; b < FFX_Element::NBR_BANDS; ++b)
      if (text.containsIgnoreCase (":BAND" + juce::String (b)))
         return b;
   return -1;
}

} // namespace

bool Surface_Frame_Planner::updating () const
{
   return _snapshot->hand_over != nullptr && _snapshot->hand_over->is_updating ();
}

// The strips do not overlap, so no blended pixel is drawn twice. With an outer of 100 x 80 and an
// inner of 80 x 60 in its middle, top and bottom are 100 x 10 and the sides 10 x 60; a strip
// without width or height is dropped by add. An inner rectangle that lies outside outer leaves no
// hole, and outer is filled whole.
void Surface_Frame_Planner::add_ring (Surface_Program program, juce::Rectangle <int> outer,
                                      juce::Rectangle <int> inner, const Shader_Uniforms &uniforms)
{
   inner = inner.getIntersection (outer);
   if (inner.isEmpty ())
   {
      add (program, outer, uniforms);
      return;
   }
   add (program, outer.withBottom (inner.getY ()), uniforms);
   add (program, outer.withTop (inner.getBottom ()), uniforms);
   add (program, { outer.getX (), inner.getY (), inner.getX () - outer.getX (), inner.getHeight () }, uniforms);
   add (program, { inner.getRight (), inner.getY (), outer.getRight () - inner.getRight (), inner.getHeight () },
        uniforms);
}

// Asks for an update before and after copying the curve; if one began during the copying, the copy
// is thrown away and the frame abandoned. From then on the view uses the copy alone, which is
// freed on every return. An update that starts later ends only the segment loop: the rest of the
// view is still planned and the result is true. Without a curve the start line and the segments
// are missing, but frame, grid and vignette can still be drawn.
bool Surface_Frame_Planner::plan_curve_view (int index, const FFX_Element &e)
{
   if (updating ())
      return false;
   const Surface_Frame_Snapshot &snap_ = *_snapshot;
   const TAVO_SHAPE_Short *slot = (snap_.curves != nullptr && index >= 0 && index < TAVO_OPENGL_FINAL_FX::MAX_ELEMENTS)
                                     ? snap_.curves [index]
                                     : nullptr;
   const std::unique_ptr <TAVO_SHAPE_Short> curve (slot != nullptr ? new TAVO_SHAPE_Short (slot) : nullptr);
   if (updating ())
      return false;

   const float *P = e.FFX_PARAM;
   const float W = _frame.W;
   const float H = _frame.H;
   const float s = _frame.s;
   const bool morph = e.FFX_TYPE == FFX_TYPE_CURVE_MORPH;
   const bool playing = e.FFX_HOST_PLAYING && snap_.audio_alive;
   const float in = e.FFX_POS_CURRENT_IN;

   // Area.
   const float wa = e.FFX_W * W + 6.f;
   const float ha = e.FFX_H * H + 6.f;
   const juce::Rectangle <int> area = pixels (e.FFX_X * W - 3.f, e.FFX_Y * H - 3.f, wa, ha);
   const float q = curve != nullptr ? curve->values [2] : 0.f;
   // A parameter above 0 lowers the brightness to 1 - p, and q lifts it again: p = 0.8 and q =
   // 0.05 give max (0.2, 0.35) = 0.35, and from q = 1/7 on it is back at 1.
   auto brightness = [q] (float p) { return p > 0.f ? std::max (1.f - p, std::min (7.f * q, 1.f)) : 1.f; };
   const float f1 = brightness (P [36]);
   const float f2 = brightness (P [37]);

   // Frame.
   if (P [0] > 0.f)
   {
      const float bx = e.FFX_X - 0.1f * P [2] * e.FFX_W;
      const float by = e.FFX_Y - 0.1f * P [4] * e.FFX_H;
      const float br = e.FFX_X + (1.f + 0.1f * P [3]) * e.FFX_W;
      const float bb = e.FFX_Y + (1.f + 0.1f * P [5]) * e.FFX_H;
      const int edge = 3 * trunc_int (s);
      add_ring (Surface_Program::Rounded_Box, pixels (bx * W, by * H, (br - bx) * W, (bb - by) * H),
                area.reduced (edge), Surface_Uniforms::Curve_Frame (e, _frame));
   }

   // Grid.
   if (P [6] > 0.f)
   {
      const float inset = 2.7f * s;
      const juce::Rectangle <int> grid = pixels (float (area.getX ()) + inset, float (area.getY ()) + inset,
                                                 float (area.getWidth ()) - 2.f * inset,
                                                 float (area.getHeight ()) - 2.f * inset);
      add (Surface_Program::Grid, grid, Surface_Uniforms::Curve_Grid (e, grid, f1), true);
   }

   // Cross lines.
   const float lw = 7.f * P [27] + 0.1f;
   const float strip = 4.f * std::max (lw, 2.f);
   auto vertical_strip = [&] (float x_fraction) {
      return pixels (x_fraction * W - strip / 2.f, float (area.getY ()), strip, float (area.getHeight ()));
   };
   float play_x = e.FFX_X;
   if (! morph && curve != nullptr)
   {
      // Only the part after the decimal point counts, so the line crosses the view several times
      // when SP is above 1: SP = 2 and in = 0.75 give 0.5. With a whole SP, an input of exactly 1
      // would wrap to the left edge; with ST = 0 it is kept at the right edge.
      float u = curve->SP * in - std::floor (curve->SP * in);
      if (in == 1.f && curve->ST == 0.f)
         u = 1.f;
      play_x = e.FFX_X + u * e.FFX_W;
      add (Surface_Program::Line_Vertical, vertical_strip (play_x), Surface_Uniforms::Curve_Input_Line (e, _frame, u));
      // Measured upwards from the bottom and turned over when the strip is placed: FFX_Y = 0.2,
      // FFX_H = 0.5 and an output of 0.4 give 0.3 + 0.2 = 0.5, the middle of the surface.
      const float from_bottom = (1.f - e.FFX_Y - e.FFX_H) + e.FFX_POS_CURRENT_OUT * e.FFX_H;
      add (Surface_Program::Line_Horizontal,
           pixels (float (area.getX ()), (1.f - from_bottom) * H - strip / 2.f, float (area.getWidth ()), strip),
           Surface_Uniforms::Curve_Output_Line (e, _frame, u));
   }
   else if (morph && P [27] > 0.f)
      add (Surface_Program::Line_Vertical, vertical_strip (e.FFX_X + std::clamp (in, 0.f, 1.f) * e.FFX_W),
           Surface_Uniforms::Curve_Position_Line (e, _frame));

   // Level bar. A band's view is fed no follow value of its own: it shows
   // the band's level, as the band's knob does, while audio runs.
   const int band = view_band_of (e.FFX_NAME, sizeof (e.FFX_NAME));
   const float level = band >= 0 ? snap_.WTSAL_values [band] [2] : float (e.FFX_POS_FOLLOW_OUT);
   const bool level_shown = band >= 0 ? snap_.audio_alive : playing;
   if (level_shown && P [12] > 0.f && level > 0.01f)
   {
      const float width = e.FFX_W * W;
      const float bar_w = (P [14] + 0.0001f) * width;
      const float bar_h = level * e.FFX_H * H;
      const juce::Rectangle <float> bar (e.FFX_X * W + (1.4f * P [15] - 0.2f) * width,
                                         (e.FFX_Y + e.FFX_H) * H - bar_h, bar_w, bar_h);
      add (Surface_Program::Rounded_Box,
           pixels (bar.getX () - 2.f, bar.getY () - 2.f, bar.getWidth () + 4.f, bar.getHeight () + 4.f),
           Surface_Uniforms::Curve_Level_Bar (e, bar));
   }

   if (curve != nullptr)
   {
      // Start line.
      float p = curve->ST < 0.f ? curve->ST + 1.f : curve->ST;
      // A negative start counts back from the right end: ST = -0.25 has become 0.75. At 0 no line
      // is drawn.
      p = std::clamp (p, 0.f, 1.f);
      if (p != 0.f)
      {
         const float width = std::min (12.f, W);
         add (Surface_Program::Line_Vertical,
              pixels ((e.FFX_X + p * e.FFX_W) * W - width / 2.f, float (area.getY ()), width,
                      float (area.getHeight ())),
              Surface_Uniforms::Curve_Start_Line (e, _frame, p));
      }

      // Segments.
      if (snap_.show_waveform)
      {
         float position = in + 0.0002f;
         if (position >= 1.f)
            position -= 1.f;
         auto map_x = [&] (float x) {
            // The x is rounded down to a whole pixel column and turned back into a fraction, while
            // y stays unrounded and is measured upwards from the bottom.
            return std::clamp (std::floor ((e.FFX_X + x * e.FFX_W) * W) / W, 0.f, 1.f);
         };
         auto map_y = [&] (float y) { return std::clamp ((1.f - e.FFX_Y - e.FFX_H) + y * e.FFX_H, 0.f, 1.f); };
         int previous_right = std::numeric_limits <int>::min ();
         for (const TAVO_SHAPE_SEGMENT_Short *segment : curve->segments)
         {
            if (updating ())
               break;
            if (segment == nullptr)
               continue;
            const juce::Point <float> P1 (map_x (segment->X1), map_y (segment->Y1));
            const juce::Point <float> PC (std::clamp (segment->CX, 0.f, 1.f), std::clamp (segment->CY, 0.f, 1.f));
            const juce::Point <float> P2 (map_x (segment->X2), map_y (segment->Y2));
            if (P1.x == P2.x && std::abs (P1.y - P2.y) <= 1.5f / H)
               continue;
            const int first = int (std::lround (P1.x * W));
            const int last = int (std::lround (P2.x * W));
            // Each fill is at least two columns wide, so a vertical jump at column 100 covers 100
            // to 102. The next segment starts at its own first column, or at previous_right - 2 if
            // that is further right, which lets neighbours share columns but keeps a run of jumps
            // moving on.
            int left = first;
            if (previous_right != std::numeric_limits <int>::min ())
               left = std::max (left, previous_right - 2);
            const int right = std::max (last == first ? first + 2 : last, left + 2);
            previous_right = right;
            const juce::Rectangle <int> whole (left, trunc_int (e.FFX_Y * H), right - left,
                                               trunc_int (std::ceil (e.FFX_H * H)));
            juce::Rectangle <int> columns = whole;
            // A morphing view lights a segment as the position passes its start and lets it fade
            // over a quarter of the range: X1 = 0.5 and position = 0.6 give 0.8 * 0.6 = 0.48.
            const float g = (morph && playing && segment->X1 <= position)
                               ? 0.8f * std::clamp (1.f - 4.f * (position - segment->X1), 0.f, 1.f)
                               : 0.f;
            if (trim_fills)
            {
               // The segment stays below its higher end (its control point
               // lies between its ends); above that and the line's widest
               // reach the programs write nothing, and the rows are left
               // out. Heights in quarters of the target height, upwards.
               const float widest = morph ? (3.f * P [26] + 0.25f) * s + g : Surface_Uniforms::PEN_SIZE_TIME * H * 0.001f + 1.f;
               const float reach = 0.003f + 1.5f * widest * 4.f / H;
               const float top = 4.f * std::max (P1.y, P2.y) + reach;
               // Turns the height back into a row counted from the top, with two rows to spare. At
               // H = 800, with the higher end at 0.5 and widest = 2, reach is 0.018, top is 2.018
               // and first_row is 396 - 2 = 394.
               const int first_row = trunc_int (std::floor (H - top * H / 4.f)) - 2;
               if (first_row > columns.getY ())
                  columns.setTop (std::min (first_row, columns.getBottom ()));
               // With no fill under the curve the same holds below its
               // lower end.
               if (P [18] == 0.f && P [19] == 0.f)
               {
                  const float bottom = 4.f * std::min (P1.y, P2.y) - reach;
                  const int last_row = trunc_int (std::ceil (H - bottom * H / 4.f)) + 2;
                  if (last_row < columns.getBottom ())
                     columns.setBottom (std::max (last_row, columns.getY ()));
               }
            }
            if (! morph)
               add_trimmed (Surface_Program::Curve_Segment_Playhead, whole, columns,
                            Surface_Uniforms::Curve_Segment_Playhead (e, _frame, P1, PC, P2, play_x, f2));
            else
               add_trimmed (Surface_Program::Curve_Segment, whole, columns,
                            Surface_Uniforms::Curve_Segment (e, _frame, P1, PC, P2, g, f2));
         }
      }
   }

   // Vignette.
   if (P [20] > 0.f && P [25] > 0.f)
   {
      const int side = trunc_int (30.f * P [22] * wa / ha);
      const int top = trunc_int (30.f * P [22]);
      const juce::Rectangle <int> inset = area.reduced (side, top);
      const Shader_Uniforms vignette = Surface_Uniforms::Curve_Vignette (e, _frame, inset);
      // Below 1, P [25] sets the depth of the ring: at 0.45 a quarter of the area is covered from
      // each side and the middle half stays untouched. Above about 0.9 the hole closes and
      // add_ring fills the area whole.
      if (P [25] == 1.f)
         add (Surface_Program::Vignette, area, vignette);
      else
         add_ring (Surface_Program::Vignette, area,
                   area.reduced (trunc_int (wa / 1.8f * P [25]), trunc_int (ha / 1.8f * P [25])), vignette);
   }

   // Scan lines.
   if (P [34] > 0.f && s >= 1.f)
      add (Surface_Program::Scanlines, area, Surface_Uniforms::Curve_Scanlines (e, _frame));
   return true;
}

// Queues ticks, shadow, body and cap at once, in this order, and leaves the orb and the pointer to
// plan_knob_layers through a record. Only the first 64 knobs of a frame get a record; later ones
// show without orb and pointer.
void Surface_Frame_Planner::plan_knob (int index, const FFX_Element &e)
{
   const float *P = e.FFX_PARAM;
   const Surface_Frame_Snapshot &snap_ = *_snapshot;
   const float W = _frame.W;
   const float H = _frame.H;
   const float aspect = _frame.aspect;

   auto to_pixels = [W, H] (Region r) {
      r = { std::clamp (r.left, 0.f, 1.f), std::clamp (r.top, 0.f, 1.f), std::clamp (r.right, 0.f, 1.f),
            std::clamp (r.bottom, 0.f, 1.f) };
      return pixels (r.left * W, r.top * H, (r.right - r.left) * W, (r.bottom - r.top) * H);
   };

   const float cx = e.FFX_X + e.FFX_W / 2.f;
   const float cy = e.FFX_Y + e.FFX_H / 2.f;
   const Region B = around (cx, cy, e.FFX_H / 2.f / aspect, e.FFX_H / 2.f);
   const Region I = around (cx, cy, e.FFX_H / 4.f / aspect, e.FFX_H / 4.f);
   const Region L = around (cx, cy, 10.f * e.FFX_H / aspect, 10.f * e.FFX_H);
   const float zoom = 1.51f * 1.02f / (e.FFX_W * aspect);

   // Values.
   const int n = int (std::floor (100.f * unit (P [48])));
   const bool stepped = n >= 3 && n <= 99;
   float v = e.FFX_POS_CURRENT_IN;
   float f = e.FFX_POS_FOLLOW_OUT;
   if (stepped)
   {
      v = snap (v, n);
      f = snap (f, n);
   }
   float radius_term = P [17];
   const int band = band_of (e.FFX_NAME, sizeof (e.FFX_NAME));
   if (band >= 0)
   {
      f = snap_.WTSAL_values [band] [2];
      radius_term = std::clamp (radius_term + snap_.WTSAL_values [band] [0], 0.f, 1.f);
   }
   // A sweep of 270 degrees: v = 0 gives 135 degrees, 0.5 gives 0 and 1 gives -135. With positive
   // P [12] and P [13], plan_knob_layers turns these into a pointer to the lower left, straight up
   // and to the lower right.
   const float a = 0.75f * PI - 1.5f * PI * v;

   // Drag response.
   const bool dragged = index == snap_.drag_index;
   const float pulse = dragged ? snap_.drag_glow * snap_.drag_glow * snap_.fine_pulse : 0.f;
   const float lift = dragged ? 0.04f * snap_.drag_glow_slow : 0.f;

   if (e.FFX_COLOR [9] [3] != 0.f && P [32] > 0.f)
   {
      // A stepped knob with P [32] at 1 takes its count from the steps, n - 1; otherwise P [32]
      // gives 1 to 100.
      const float ticks = (stepped && P [32] == 1.f) ? float (n - 1) : std::floor (99.9f * unit (P [32]) + 1.f);
      const juce::Rectangle <int> area = to_pixels (mix (I, L, 0.05f * P [36]));
      // Nothing shows outside the ticks' outer radius.
      if (trim_fills && zoom > 0.f && std::isfinite (P [35]))
      {
         const float reach = std::abs (3.f * P [35]) / zoom * H + 2.f;
         add_trimmed (Surface_Program::Knob_Ticks, area, pixels (cx * W - reach, cy * H - reach, 2.f * reach, 2.f * reach),
                      Surface_Uniforms::Knob_Ticks (e, _frame, cx, cy, zoom, ticks));
      }
      else
         add (Surface_Program::Knob_Ticks, area, Surface_Uniforms::Knob_Ticks (e, _frame, cx, cy, zoom, ticks));
   }
   if (snap_.show_animation && P [10] > 0.f)
      add (Surface_Program::Knob_Shadow, to_pixels (mix (I, L, 0.05f * P [50])),
           Surface_Uniforms::Knob_Shadow (e, _frame, cx, cy, zoom));
   const juce::Rectangle <int> body = to_pixels (mix (I, L, 0.05f * P [51]));
   add (Surface_Program::Knob_Body, body, Surface_Uniforms::Knob_Body (e, _frame, cx, cy, zoom, a));

   if (_knobs < NBR_RECORDS && snap_.knob_records != nullptr)
   {
      // The slot is a reference into the surface's array: a record created here stays there and is
      // filled anew in later frames.
      FFX_Knob_Record *&slot = snap_.knob_records [_knobs++];
      if (slot == nullptr)
         slot = new FFX_Knob_Record;
      float *r = slot->value;
      const bool bipolar = P [48] >= 1.f;
      const bool single = ! bipolar && n > 0;
      const float reflection = std::clamp (P [22] + lift, 0.f, 1.f);
      const juce::Rectangle <int> orb = to_pixels (mix (B, L, P [23]));
      r [0] = cx * aspect;
      r [1] = cy;
      r [2] = zoom;
      r [3] = P [38] > 0.f ? (1.f - P [38]) * 7.8f : 1.45f;
      r [4] = e.FFX_W;
      r [5] = P [53];
      r [6] = (P [15] * P [15] * 4.f + H * 0.001f) * 0.015f;
      r [7] = (1.f - 2.f * P [55]) * -5.f - 2.f;
      r [8] = -0.5f * P [12];
      r [9] = -0.5f * P [13];
      r [10] = (P [14] + 0.3f) * 0.05f;
      r [11] = a;
      r [12] = P [54];
      r [13] = f;
      r [14] = std::floor (150.f * unit (P [16]) + 2.f);
      // With a radius term of 0 exactly 0.01 remains, the value that plan_knob_layers tests for;
      // change both together.
      r [15] = radius_term * (0.2f * (single ? 1.f : 0.f) + 0.1f) + 0.01f;
      r [16] = pulse * P [18];
      r [17] = 0.5f * P [19] + 0.2f;
      r [18] = 1.f - 0.9f * P [20];
      r [19] = 2.f * P [21] + 0.01f;
      r [20] = 3.f * reflection * reflection * reflection;
      r [21] = single ? 1.f : 0.f;
      r [22] = bipolar ? 1.f : 0.f;
      r [23] = 0.2f * P [49];
      put_colour (r + 24, e, 0);
      put_colour (r + 27, e, 6);
      put_colour (r + 30, e, 4);
      // The body is stored as position and size, but the orb, from r [37] on, as four edges;
      // plan_knob_layers takes differences to get the orb's size.
      r [33] = float (body.getX ());
      r [34] = float (body.getY ());
      r [35] = float (body.getWidth ());
      r [36] = float (body.getHeight ());
      r [37] = float (orb.getX ());
      r [38] = float (orb.getY ());
      r [39] = float (orb.getRight ());
      r [40] = float (orb.getBottom ());
   }

   if (P [38] > 0.f)
      add (Surface_Program::Knob_Cap, body, Surface_Uniforms::Knob_Cap (e, _frame, cx, cy, zoom, a));
}

// A single cell is drawn directly. A grid gets a list of cells, which must go back through
// delete_Button_Sub_Element, also when it holds fewer than two. P [16] = 0.5 gives floor (4.5) + 1
// = 5 columns, or floor (45) + 1 = 46 when P [20] is above 0.5.
void Surface_Frame_Planner::plan_button (int, const FFX_Element &e)
{
   const float *P = e.FFX_PARAM;
   const float v = e.FFX_POS_CURRENT_IN;
   const float times = P [20] > 0.5f ? 10.f : 1.f;
   const int columns = int (std::floor (9.f * unit (P [16]) * times)) + 1;
   const int rows = int (std::floor (9.f * unit (P [17]) * times)) + 1;
   if (columns * rows < 2)
   {
      plan_button_cell (e, _frame.aspect, v);
      return;
   }
   std::vector <FFX_Element *> *cells = TAVO_OPENGL_FINAL_FX::get_Button_Sub_Element (
      &e, columns, rows, int (std::floor (9.f * unit (P [15]) * times)), P [18], P [19]);
   if (cells == nullptr)
      return;
   const int n = int (cells->size ());
   if (n >= 2)
   {
      // The nearest cell, by the same rounding as snap but kept as an index: v = 0.4 with n = 3
      // gives floor (0.65 * 2) = 1.
      int selected = 0;
      if (v >= 1.f)
         selected = n - 1;
      else if (v > 0.f)
         selected = std::min (int (std::floor ((v + 0.5f / float (n - 1)) * float (n - 1))), n - 1);
      for (int k = 0; k < n; ++k)
         if ((*cells) [size_t (k)] != nullptr)
            plan_button_cell (*(*cells) [size_t (k)], (*cells) [size_t (k)]->FFX_RATIO, k == selected ? 1.f : 0.f);
   }
   TAVO_OPENGL_FINAL_FX::delete_Button_Sub_Element (cells);
}

void Surface_Frame_Planner::plan_button_cell (const FFX_Element &e, float aspect, float v)
{
   const float *P = e.FFX_PARAM;
   const float cx = e.FFX_X + e.FFX_W / 2.f;
   const float cy = e.FFX_Y + e.FFX_H / 2.f;
   const float half_w = 0.45f * e.FFX_W * aspect;
   const float half_h = 0.45f * e.FFX_H;
   const float h = e.FFX_H * _frame.H;
   const float w = e.FFX_H > 0.f ? aspect * h * e.FFX_W / e.FFX_H : 0.f;
   const float p = v == 0.f ? P [21] : P [12];
   // The margin rises with the fourth power: p = 0.5 adds an eighth of the width on each side, p =
   // 1 twice the width.
   const float grow = 2.f * p * p * p * p * w;
   const juce::Rectangle <int> area =
      pixels (cx * _frame.W - w / 2.f - grow, cy * _frame.H - h / 2.f - grow, w + 2.f * grow, h + 2.f * grow);

   // A partly lit cell gets a body and a glow record, a fully lit one no body.
   if (v < 1.f)
      add (Surface_Program::Button, area, Surface_Uniforms::Button_Body (e, _frame, aspect, v));
   // The record holds copies of the values, so the glow can be planned after the grid's cells have
   // been deleted.
   if (v > 0.f && _lit_buttons < NBR_RECORDS && _snapshot->button_records != nullptr)
   {
      FFX_Button_Record *&slot = _snapshot->button_records [_lit_buttons++];
      if (slot == nullptr)
         slot = new FFX_Button_Record;
      float *r = slot->value;
      r [0] = cx * aspect;
      r [1] = cy;
      r [2] = half_w;
      r [3] = half_h;
      put_colour (r + 4, e, 1);
      put_colour (r + 7, e, 5);
      r [10] = std::min (half_w, half_h) * 2.f * P [6];
      r [11] = 200.f - 200.f * std::pow (std::max (P [1], 0.f), 0.25f);
      r [12] = 10.f * P [14] + 0.1f;
      r [13] = std::min (v, 1.f);
      r [14] = float (area.getX ());
      r [15] = float (area.getY ());
      r [16] = float (area.getWidth ());
      r [17] = float (area.getHeight ());
   }
}

void Surface_Frame_Planner::plan_knob_layers ()
{
   if (_snapshot->knob_records == nullptr)
      return;
   for (int k = 0; k < _knobs; ++k)
   {
      const FFX_Knob_Record *record = _snapshot->knob_records [k];
      if (record == nullptr)
         continue;
      const float *r = record->value;
      if (_snapshot->show_animation)
      {
         // Both numbers are drawn before the dark test, so that leaving out an orb does not change
         // the random numbers that follow.
         const float noise_x = _random.nextFloat ();
         const float noise_y = _random.nextFloat ();
         // Without a light and with nothing to show (an arc knob at 0 or
         // with no radius) the program writes nothing at all.
         const bool dark = r [22] <= 0.5f && r [21] <= 0.5f && (r [15] <= 0.01f || r [13] <= 0.f) && r [18] > 0.f;
         if (! (trim_fills && dark))
            add (Surface_Program::Knob_Orb, pixels (r [37], r [38], r [39] - r [37], r [40] - r [38]),
                 Surface_Uniforms::Knob_Orb (*record, _frame, noise_x, noise_y));
      }
      // The pointer's ends where the line program puts them: its units are
      // target heights scaled by the zoom, centred on the knob (pixel rows
      // run downwards). Sized from these, the box holds the whole line at
      // every size of the surface.
      const float zoom = r [2] * r [3];
      // r [3] is 0 when the knob's P [38] is 1; unit_px is then 0 and the box shrinks to the
      // margin around the centre.
      const float unit_px = zoom > 0.f ? _frame.H / zoom : 0.f;
      const float mid_x = r [0] * _frame.H;
      const float mid_y = r [1] * _frame.H;
      const float dx = std::sin (r [11]) * unit_px;
      const float dy = std::cos (r [11]) * unit_px;
      const float x0 = mid_x + dx * r [8], y0 = mid_y + dy * r [8];
      const float x1 = mid_x + dx * r [9], y1 = mid_y + dy * r [9];
      const float margin = std::max (11.f * _frame.s, std::abs (r [10]) * unit_px + 2.f);
      const float left = std::min (x0, x1) - margin;
      const float top = std::min (y0, y1) - margin;
      add (Surface_Program::Knob_Line,
           pixels (left, top, std::max (x0, x1) + margin - left, std::max (y0, y1) + margin - top),
           Surface_Uniforms::Knob_Line (*record, _frame));
   }
}

void Surface_Frame_Planner::plan_button_glows ()
{
   if (_snapshot->button_records == nullptr)
      return;
   for (int b = 0; b < _lit_buttons; ++b)
   {
      const FFX_Button_Record *record = _snapshot->button_records [b];
      if (record != nullptr)
      {
         const float *r = record->value;
         add (Surface_Program::Button_Glow, pixels (r [14], r [15], r [16], r [17]),
              Surface_Uniforms::Button_Glow (*record, _frame));
      }
   }
}

void Surface_Frame_Planner::plan_sparkles ()
{
   for (const FFX_Element *e : *_snapshot->elements)
   {
      if (e == nullptr || e->FFX_TYPE != FFX_TYPE_CURVE_MORPH || ! e->FFX_HOST_PLAYING)
         continue;
      // The ring's oldest point first; the newest index may be any integer.
      const int start = int ((int64_t (e->FFX_RUN_D) + 7) % 8 + 8) % 8;
      // The double remainder keeps start in 0 .. 7 for negative indices too: FFX_RUN_D = -9 gives
      // -2, then 6.
      for (int j = 0; j < 8; ++j)
      {
         const int k = (start + j) % 8;
         const float intensity = e->FFX_RUN_C [k];
         if (! (intensity > 0.f))
            continue;
         const float x = e->FFX_X + std::clamp (e->FFX_RUN_A [k], 0.f, 1.f) * e->FFX_W;
         const float y = e->FFX_Y + std::clamp (1.f - e->FFX_RUN_B [k], 0.f, 1.f) * e->FFX_H;
         const float time = 100.f * _random.nextFloat ();
         // Both branches meet at intensity 1, where z is 0.2275. From there z rises with the
         // intensity, 1.5 giving 0.91 * 1.35 = 1.2285, and levels off at 1.82.
         const float z = intensity < 1.f ? 0.91f * 0.25f
                                         : 0.91f * std::min (2.2f * std::min (intensity - 1.f, 1.f) + 0.25f, 2.f);
         float shown = z;
         // In every fourth frame an animated element gets a random value from 1.1 to 2.1 instead
         // of z. It changes only the last uniform; the size below still follows z.
         if (sparkle_phase == 0 && e->FFX_ANIMATED)
         {
            const float r = _random.nextFloat ();
            shown = r * r * r + 1.1f;
         }
         const float half = (10.6f * z * intensity) * (10.6f * z * intensity) * _frame.H;
         add (Surface_Program::Sparkle, pixels (x * _frame.W - half, y * _frame.H - half, 2.f * half, 2.f * half),
              Surface_Uniforms::Sparkle (_frame, x, y, time, (2.f - shown) * 55.f + 13.f));
      }
   }
}
