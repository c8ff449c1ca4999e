/*
 * Turns a snapshot of the curve view into an ordered list of shader fills and then paints them.
 * begin () settles whether a frame is black, transparent or drawn. plan () derives the mapping
 * from curve units to the target and runs the plan steps, which append their fills through add ().
 * Curve_View_Execute () fills them in list order, so later fills lie over earlier ones. The steps
 * share the members that plan () sets first, and plan_points () relies on the segment coordinates
 * that plan_segments () has rewritten in place.
 */
#include "gui/shape_editor/Curve_View_Frame_Plan.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float PI = 3.14159265358979f;

using P = Curve_View_Program;
using Z = Curve_View_Snapshot::Zone;

float unit (float v)
{
   return std::clamp (v, 0.f, 1.f);
}

juce::Colour colour_of (uint32_t argb)
{
   return juce::Colour (argb);
}

Shader_Uniform rgb (const char *name, juce::Colour c)
{
   return { name, c.getFloatRed (), c.getFloatGreen (), c.getFloatBlue () };
}

Shader_Uniform rgba (const char *name, juce::Colour c, float alpha)
{
   return { name, c.getFloatRed (), c.getFloatGreen (), c.getFloatBlue (), alpha };
}

// Rectangles from edges; sizes below 0 count as 0.
juce::Rectangle <int> bar (int x, int y, int w, int h)
{
   return { x, y, std::max (0, w), std::max (0, h) };
}

} // namespace

// The negated test also sends a NaN cover to black. Black frames return before the monitor check,
// so they do not use up frames that are still to be skipped.
Curve_View_Planner::Start Curve_View_Planner::begin (float cover, int sg_mode, juce::Point <int> monitor_origin)
{
   if (! (cover < 1.f) || sg_mode == 4)
      return Start::black;
   const int m = hash_of (monitor_origin);
   if (m != monitor_hash)
   {
      monitor_hash = m;
      // The current frame counts as well: going from 7 down to -1 gives eight transparent frames,
      // and the ninth is drawn. With monitor_hash starting at 0, a first origin of (0, 0) skips
      // none.
      skip_frames = 7;
   }
   if (skip_frames >= 0)
   {
      --skip_frames;
      return Start::transparent;
   }
   return Start::draw;
}

void Curve_View_Planner::copy_segments (TAVO_SHAPE_Short &copy, int width, std::vector <TAVO_SHAPE_SEGMENT_Short> &out)
{
   out.clear ();
   // At least 1, so that the divisions below hold for a target without width.
   const float w = float (std::max (1, width));
   const size_t n = copy.segments.size ();
   for (size_t i = 0; i < n; ++i)
   {
      TAVO_SHAPE_SEGMENT_Short *s = copy.segments [i];
      if (s == nullptr)
         continue;
      // Rounds down to a pixel edge: at width 400, 0.3337 is 133.48 pixels and becomes 133 / 400 =
      // 0.3325. The record is copied to out after this, so both hold the same values.
      s->X1 = std::floor (s->X1 * w) / w;
      s->X2 = std::floor (s->X2 * w) / w;
      s->is_last = (i + 1 == n);
      out.push_back (*s);
   }
}

// The single way into the pass list. It cuts the area to the target and drops what is left empty,
// so callers may pass rectangles that are outside, zero or negative in size. It also supplies
// iResolution, which callers other than the grid must therefore leave out.
void Curve_View_Planner::add (Curve_View_Program program, juce::Rectangle <int> area, Shader_Uniforms uniforms)
{
   const juce::Rectangle <int> cut = area.getIntersection (_c);
   if (cut.getWidth () <= 0 || cut.getHeight () <= 0)
      return;
   // Every program but the grid sees the whole target's size.
   if (program != P::Grid)
      uniforms.emplace_back ("iResolution", float (_c.getWidth ()), float (_c.getHeight ()));
   _out->push_back ({ program, cut, std::move (uniforms) });
}

// Gives a full-height strip around x, a fraction of the target's width, so that a thin line does
// not fill the whole target. At width 1024, x = 0.5 gives columns 508 to 516. Below 256 pixels w /
// 256 is 0, the strip is empty and add () drops it.
juce::Rectangle <int> Curve_View_Planner::band_x (float x) const
{
   const int w = _c.getWidth ();
   const int p = int (x * float (w));
   const int lo = std::max (0, p - w / 256);
   const int hi = std::min (w, p + w / 256);
   return { _c.getX () + lo, _c.getY (), hi - lo, _c.getHeight () };
}

// Maps fractions of the grid rectangle, not of the target, to its full-height columns. Both edges
// are rounded by the same formula, so ranges that share a bound, such as 0 to 0.5 and 0.5 to 1,
// meet without gap or overlap.
juce::Rectangle <int> Curve_View_Planner::columns (float a, float b) const
{
   const int x0 = int (a * float (_g.getWidth ())) + _g.getX ();
   const int x1 = int (b * float (_g.getWidth ())) + _g.getX ();
   return { x0, _g.getY (), x1 - x0, _g.getHeight () };
}

juce::Rectangle <int> Curve_View_Planner::square (float cx, float cy, float side) const
{
   const int s = int (side);
   return { int (cx) - s / 2, int (cy) - s / 2, s, s };
}

// px and py are fractions of the target, with py counted upwards from the bottom, while area is in
// pixels counted downwards. Callers have to flip one of the two, as plan_lines () does for its
// arrow box. The opacity travels in the colour's alpha.
void Curve_View_Planner::arrow (float px, float py, juce::Colour colour, float angle, float c_dist, float notch,
                                float skew, float reduce, float aa, juce::Rectangle <int> area)
{
   add (P::Arrow, area,
        { { "pos", px, py }, rgba ("arrow_color", colour, colour.getFloatAlpha ()), { "angle", angle },
          { "c_dist", c_dist }, { "notchSize", notch }, { "skew", skew }, { "reduce", reduce }, { "aa", aa } });
}

// Uses the snapshot up: the zone fades are reduced and the segment coordinates mapped in place, so
// planning the same snapshot twice would apply both changes twice. The output list is cleared
// first and filled in paint order.
void Curve_View_Planner::plan (Curve_View_Snapshot &s, std::vector <Curve_View_Pass> &out)
{
   out.clear ();
   _s = &s;
   _out = &out;
   _c = s.clip;

   // The snapshot's reduction by the hover-selected point's fade.
   const float fs = s.hover_sel_point_fade;
   if (fs > 0.f)
   {
      // Clamped at 0: with fs = 0.5 a fade of 0.7 drops to 0.2, and one of 0.3 drops to 0.
      for (int z : { Z::MOVE_OR_COPY, Z::LEFT_EDGE, Z::RIGHT_EDGE })
         s.zone_fades [z] = unit (s.zone_fades [z] - fs);
   }

   // Scale and offset of X (), which takes curve positions 0 to 1 to fractions of the target's
   // width. With zoom 0.946 and scale 300, 0 lands at 0.032 and 1 at about 0.975.
   _sx = s.zoom_x - 1.f / s.scale_x;
   _ox = (1.f - _sx) / 2.f + 1.f / s.scale_x;
   // Needs the two values above, and is set before the early return so that play_x is current in
   // modes above 3 too.
   play_x = unit (s.play_pos) * _sx + _ox;

   const float cw = float (_c.getWidth ());
   const float ch = float (_c.getHeight ());
   // The grid rectangle is the target scaled by the zoom, centred and rounded to whole pixels.
   // With a zoom above 1 it reaches beyond the target, and add () cuts its fills.
   const int gw = int (std::nearbyint (cw * s.zoom_x));
   const int gh = int (std::nearbyint (ch * s.zoom_y));
   _g = { int (std::nearbyint (float (_c.getX ()) + cw / 2.f - float (gw) / 2.f)),
          int (std::nearbyint (float (_c.getY ()) + ch / 2.f - float (gh) / 2.f)), gw, gh };

   plan_grid ();
   if (s.sg_mode > 3)
      return;

   // The same for Y (), whose result counts upwards from the bottom; code that needs rows from the
   // top takes 1 - Y. These four members are not read by plan_grid (), so they can wait until
   // after the return.
   _sy = s.zoom_y - 0.5f / s.scale_y;
   _oy = (1.f - _sy) / 2.f - 0.5f / s.scale_y;
   _mx = X (s.mouse_x);
   _my = Y (s.mouse_y);

   plan_lines ();
   plan_start_marker ();
   plan_level_box ();
   plan_block ();
   plan_segments ();
   plan_frame ();
   plan_points ();
}

void Curve_View_Planner::plan_grid ()
{
   const Curve_View_Snapshot &s = *_s;
   // Without the grid pass the frame gets no back colour either, since that is a uniform of the
   // same fill.
   if (s.ansnap && ! s.snap_on)
      return;
   const juce::Colour back = s.color_fallback ? juce::Colours::black : colour_of (s.colors [0]);
   const juce::Colour c1 = s.color_fallback ? juce::Colours::darkgrey : colour_of (s.colors [1]);
   const juce::Colour c2 = s.color_fallback ? juce::Colours::grey : colour_of (s.colors [2]);
   const bool pencil = s.tool_mode >= 1 && s.tool_mode <= 3;
   const bool vertical_only = s.snap_on || pencil;
   // The blend by snap_fade applies just while neither snapping nor tool modes 1 to 3 are on; with
   // one of them the third colour is used in full.
   const juce::Colour grid = vertical_only ? c2 : c1.interpolatedWith (c2, unit (s.snap_fade));
   // add () gives the grid program no iResolution, so it is passed here with the grid rectangle's
   // size, and the rectangle's origin goes in ustart. Both describe the uncut rectangle, even
   // where the fill itself is cut.
   add (P::Grid, _g,
        { rgba ("backcolor", back, 1.f), rgba ("gridcolor", grid, 1.f), { "hreduce", vertical_only ? 10.f : 0.f },
          { "gridXY", float (s.grid_x), float (s.grid_y) },
          { "iResolution", float (_g.getWidth ()), float (_g.getHeight ()) },
          { "ustart", float (_g.getX ()), float (_g.getY ()) } });
}

void Curve_View_Planner::plan_lines ()
{
   const Curve_View_Snapshot &s = *_s;
   const float cw = float (_c.getWidth ());
   const float ch = float (_c.getHeight ());
   const juce::Colour accent = colour_of (s.colors [6]);
   const auto line_uniforms = [&accent] (float x, float y, float alpha, float width) {
      return Shader_Uniforms { { "location", x, y }, rgb ("color", accent), { "linealpha", alpha },
                               { "linewidth", width } };
   };
   // A band of rows around y (a fraction from the top), over the full width.
   const auto band_y = [this] (float y) {
      const int h = _c.getHeight ();
      const int p = int (y * float (h));
      const int lo = std::max (0, p - h / 256);
      const int hi = std::min (h, p + h / 256);
      return juce::Rectangle <int> (_c.getX (), _c.getY () + lo, _c.getWidth (), hi - lo);
   };
   // _my counts upwards, hence 1 - _my for the pixel row.
   const juce::Rectangle <int> arrow_box = square (_mx * cw, (1.f - _my) * ch, ch / 3.f);

   if (s.block_mode && s.hover_point_2_fade > 0.f)
   {
      // The tilt is a slope in target fractions; ch / cw turns it into an angle in pixels. Tilt 1
      // on a target of 600 by 300 gives atan (0.25), about 0.245.
      const float rad = std::atan (s.tilt * 0.5f * ch / cw);
      Shader_Uniforms u = line_uniforms (_mx, _my, s.hover_point_2_fade, 1.5f);
      u.emplace_back ("rad", rad);
      // A practically level line stays within a few rows, so a band is enough; a tilted one may
      // cross any row and needs the whole target.
      add (P::Line, std::abs (rad) < 0.001f ? band_y (1.f - _my) : _c, std::move (u));
   }
   if (s.block_mode && s.hover_point_fade > 0.f)
      add (P::Vertical_Line, band_x (_mx), line_uniforms (_mx, _my, s.hover_point_fade, 2.f));
   if (s.block_mode && s.sticky != 0 && s.hover_point_2_fade > 0.f)
   {
      // The size value of one arrow follows the fade of the other hover line: it runs from 4.2 to
      // 5.4 as that fade goes from 0 to 1. The arrow further down does the same the other way
      // round.
      const float r = s.hover_point_fade * 1.2f + 4.2f;
      arrow (_mx, _my, accent.withAlpha (s.hover_point_2_fade), std::atan ((s.tilt_view + s.tilt) * 0.5f * ch / cw),
             0.55f, 0.045f, 1.53f, r, r * 0.005f + 0.01f, arrow_box);
      if (s.tilt != 0.f)
      {
         // Opacity and length grow together and are full from a tilt of 0.2 on: tilt 0.1 gives k =
         // 0.5 and a c_dist of 0.121.
         const float k = std::min (std::abs (s.tilt) * 5.f, 1.f);
         arrow (_mx, _my, juce::Colours::white.withAlpha (k), std::atan (s.tilt * 0.5f * ch / cw) + PI / 2.f,
                0.18f * k + 0.031f, 0.01f, 0.8f, 1.f, 0.015f, arrow_box);
      }
   }
   if (s.block_mode && s.sticky != 0 && s.hover_point_fade > 0.f)
   {
      const float r = s.hover_point_2_fade * 1.2f + 4.2f;
      arrow (_mx, _my, accent.withAlpha (s.hover_point_fade), PI / 2.f, 0.55f, 0.045f, 1.53f, r, r * 0.005f + 0.01f,
             arrow_box);
   }
   if (s.sg_mode == 1 && s.playing)
   {
      // The strip from band_x () spans the target's height, so its rows are replaced by those of
      // the grid.
      add (P::Vertical_Line, band_x (play_x).withY (_g.getY ()).withHeight (_g.getHeight ()),
           line_uniforms (play_x, 0.5f, accent.getFloatAlpha (), 2.f));
   }
   if (s.sg_mode == 0)
   {
      const float fx = X (s.follow_pos);
      const float fy = Y (s.follow_in);
      Shader_Uniforms across = line_uniforms (fx, fy, accent.getFloatAlpha (), 2.f);
      across.emplace_back ("rad", PI / 2.f);
      add (P::Line, band_y (1.f - fy), std::move (across));
      Shader_Uniforms down = line_uniforms (fx, fy, accent.getFloatAlpha (), 2.f);
      down.emplace_back ("rad", 0.f);
      add (P::Line, _c, std::move (down));
   }
}

void Curve_View_Planner::plan_start_marker ()
{
   const Curve_View_Snapshot &s = *_s;
   if (s.ST == 0.f && ! s.block_mode)
      return;
   // A negative start wraps round to the end of the curve: -0.25 is marked at 0.75, and
   // is_negative_blue tells the program which case it is.
   const float location = X (s.ST < 0.f ? s.ST + 1.f : s.ST);
   const int w = _c.getWidth ();
   const int p = int (location * float (w));
   const int x0 = std::max (0, p - w / 256);
   // The strip is wider on the right than on the left: at width 1024 it runs from 4 pixels before
   // the location to 32 after it.
   const int x1 = std::min (w, p + w / 32);
   const int bottom = _g.getY () + _g.getHeight ();
   // Capped at bottom, so the height below cannot become negative.
   const int top = std::min (int (float (_g.getWidth ()) * 0.005f), bottom);
   add (P::Start_Marker, { _c.getX () + x0, top, x1 - x0, bottom - top },
        { { "location", location }, { "glow", s.start_drag ? 1.f : 1.5f },
          { "alpha", s.block_mode ? s.block_fade_2 : 0.15f }, { "is_negative_blue", s.ST < 0.f ? 1.f : 0.f } });
}

void Curve_View_Planner::plan_level_box ()
{
   const Curve_View_Snapshot &s = *_s;
   if (! s.playing)
      return;
   const float cw = float (_c.getWidth ());
   const float ch = float (_c.getHeight ());
   const float gy = float (_g.getY ());
   const float gh = float (_g.getHeight ());
   // The right edge stays at 0.996 of the target's width while the box's own width follows the
   // height. The top moves with out_value: at 0.5 it lies 0.5025 of the grid's height down, and
   // the box reaches from there to 0.999.
   const juce::Point <float> location (0.996f * cw - 0.032f * ch, ((1.f - s.out_value) + 0.0025f) * gh + gy);
   const juce::Point <float> size (0.032f * ch, 0.999f * gh + gy - location.y);
   const float radius = 0.007f * ch;
   // The program is transparent one pixel beyond the rounded box, so only
   // the box and a margin are filled, not the whole target.
   const juce::Point <float> centre = location + size * 0.5f;
   const float rx = std::abs (size.x) * 0.5f + radius + 2.f;
   // size.y can be negative: at out_value 0 the top lies at 1.0025 of the grid's height, below the
   // end at 0.999. Without abs the filled area would then come out too small.
   const float ry = std::abs (size.y) * 0.5f + radius + 2.f;
   const juce::Rectangle <int> area = juce::Rectangle <int>::leftTopRightBottom (
      int (std::floor (centre.x - rx)), int (std::floor (centre.y - ry)), int (std::ceil (centre.x + rx)),
      int (std::ceil (centre.y + ry)));
   add (P::Level_Box, area,
        { { "location", location.x, location.y }, { "size", size.x, size.y },
          { "rectAlpha", s.outside_fade * 0.18f + 0.2f }, { "radius", radius },
          rgb ("color", colour_of (s.colors [7])) });
}

// Draws a frame of four bars, 3 pixels thick. The side bars begin and end exactly where the top
// and bottom bars stop, so the translucent white is not laid twice at the corners. The bars keep a
// width even at w = 0, so callers check for an empty range first.
void Curve_View_Planner::plan_block_frame (int x, int w, float alpha)
{
   const Shader_Uniforms white { rgba ("fillcolor", juce::Colours::white, alpha) };
   const int gy = _g.getY ();
   const int gh = _g.getHeight ();
   add (P::Fill, bar (x - 1, gy + 1, 3, gh - 2), white);
   add (P::Fill, bar (x + std::max (0, w - 2), gy + 1, 3, gh - 2), white);
   add (P::Fill, bar (x - 1, gy - 2, w + 2, 3), white);
   add (P::Fill, bar (x - 1, gy + gh - 1, w + 2, 3), white);
}

void Curve_View_Planner::plan_block ()
{
   const Curve_View_Snapshot &s = *_s;
   const float g = s.block_mode ? 3.05f : 1.f;
   // Takes the block's tints back as the selection rectangle fades in.
   const float unselected = 1.f - s.selection_fade;
   // The block's ends may come in either order; from here on lo and hi are sorted.
   const float lo = std::min (s.block_l, s.block_r);
   const float hi = std::max (s.block_l, s.block_r);
   const auto rainbow = [this, g] (juce::Rectangle <int> area, float alpha) {
      add (P::Rainbow, area, { { "rectAlpha", alpha }, { "gradientcolor", g } });
   };

   for (int i = 0; i < Curve_View_Snapshot::NBR_TILES; ++i)
   {
      const float a = s.tile_flash [i];
      if (a > 0.f)
         add (P::Fill, columns (s.tile_range [i] [0], s.tile_range [i] [1]),
              { rgba ("fillcolor", juce::Colours::white, a * unselected * 0.22f) });
   }
   // Without a block, that is with both ends at 0, the tint covers the whole grid.
   if (s.function_hover_fade > 0.f)
      rainbow ((lo != 0.f || hi != 0.f) ? columns (lo, hi) : _g, 0.19f * s.function_hover_fade);
   if (s.block_flash > 0.f)
   {
      const juce::Rectangle <int> area = columns (s.flash_l, s.flash_r);
      rainbow (area, unselected * s.block_flash * 0.22f);
      // add () drops the empty tint by itself, but the frame's fixed 3 pixel bars would still
      // appear, hence the test.
      if (s.flash_r > s.flash_l)
         plan_block_frame (area.getX (), area.getWidth (), 0.6f * s.block_flash);
   }
   if (s.select_zone_fade > 0.f)
   {
      add (P::Vertical_Line, band_x (_mx).withY (_g.getY ()).withHeight (_g.getHeight ()),
           { { "location", _mx, _my }, rgb ("color", colour_of (s.colors [6])), { "linealpha", s.select_zone_fade },
             { "linewidth", 1.5f } });
   }
   const float op_fade = s.zone_fades [Z::OP_RUNNING];
   if (s.op_r != s.op_l && op_fade > 0.f)
      rainbow (columns (s.op_l, s.op_r), op_fade * unselected * 0.22f);
   if (s.block_mode && lo != hi)
      plan_block_range (lo, hi, s.hover_sel_point_fade);
   const float sel = s.sel_rect_fade * s.selection_fade;
   if (sel > 0.f)
   {
      const float cw = float (_c.getWidth ());
      const float ch = float (_c.getHeight ());
      const int xa = int (cw * X (s.sel_rect [0]));
      // Unlike curve values, the selection rectangle's y already counts down from the top, so the
      // mapping is used without a flip.
      const int ya = int (ch * (s.sel_rect [1] * _sy + _oy));
      const int xb = int (cw * X (s.sel_rect [2]));
      const int yb = int (ch * (s.sel_rect [3] * _sy + _oy));
      // Sorting the corners keeps width and height positive whichever corner comes first.
      rainbow (juce::Rectangle <int>::leftTopRightBottom (std::min (xa, xb), std::min (ya, yb), std::max (xa, xb),
                                                          std::max (ya, yb)),
               sel * 0.22f);
   }
}

// Draws the block's tint and frame, the marks at both edges and the two handles at its centre. The
// caller guarantees lo < hi, which the division by hw below depends on. fs fades the centre
// handles out.
void Curve_View_Planner::plan_block_range (float lo, float hi, float fs)
{
   const Curve_View_Snapshot &s = *_s;
   const float g = 3.05f;
   const float cw = float (_c.getWidth ());
   const float ch = float (_c.getHeight ());
   const int L = int (lo * float (_g.getWidth ())) + _g.getX ();
   const int R = int (hi * float (_g.getWidth ())) + _g.getX ();
   const int w = R - L;
   const float fL = s.zone_fades [Z::LEFT_EDGE];
   const float fR = s.zone_fades [Z::RIGHT_EDGE];
   const float f2 = s.zone_fades [Z::MOVE];
   const float f3 = s.zone_fades [Z::COPY];
   const float f6 = s.zone_fades [Z::REPEAT_LEFT];
   const float f7 = s.zone_fades [Z::EXPAND_LEFT];
   const float f9 = s.zone_fades [Z::REPEAT_RIGHT];
   const float f10 = s.zone_fades [Z::EXPAND_RIGHT];
   const int gh = _g.getHeight ();
   // Mark sizes follow the grid's height but stay at least 1 pixel. A height of 600 gives a = 6, b
   // = 4, c = 30 and d = 40.
   const int a = std::max (1, gh / 100);
   const int b = std::max (1, gh / 150);
   const int c = std::max (1, gh / 20);
   const int d = std::max (1, gh / 15);
   const auto white = [] (float alpha) { return Shader_Uniforms { rgba ("fillcolor", juce::Colours::white, unit (alpha)) }; };
   const auto edge_arrow = [&] (int x, float f) {
      const float r = f * 1.2f + 4.2f;
      arrow ((float (x) + 1.5f) / cw, 0.5f, juce::Colours::white.withAlpha (f), PI / 2.f, 0.55f, 0.045f, 1.53f, r,
             r * 0.005f + 0.01f, square (float (x) + 1.5f, ch / 2.f, ch / 3.f));
   };

   add (P::Rainbow, columns (lo, hi), { { "rectAlpha", (1.f - s.selection_fade) * s.block_fade_2 * 0.22f },
                                         { "gradientcolor", g } });
   if (w > 0)
      plan_block_frame (L, w, s.zone_fades [Z::MOVE_OR_COPY] * 0.4f + 0.2f);

   const int tick_y = _g.getY () + c / 3;
   const int yb = _g.getY () + gh - c - c / 3;
   if (lo > 0.f)
   {
      // The marks slide outwards as the fade rises. At height 600 the first starts at L + 26,
      // inside the block, and ends at L - 14, outside it; the other two follow at steps of 10 to
      // the left.
      const int x0 = L - (a + 2 * b) + int (float (d) * (1.f - f6 * f6));
      for (int k = 0; k < 3; ++k)
         add (P::Fill, bar (x0 - k * (a + b), tick_y, a, c), white (0.7f * f6 + 0.3f * fL));
   }
   {
      const int x0 = L - (a + 2 * b) + int (float (d) * (1.f - f7 * f7));
      const Shader_Uniforms u = white (0.7f * f7 + 0.3f * fL);
      add (P::Fill, bar (x0, yb, a, c), u);
      // Together with the upright bar this forms a corner, its arm pointing away from the block.
      add (P::Fill, bar (x0 - c / 2, yb, c / 2, a), u);
   }
   if (fL > 0.f)
   {
      add (P::Fill, bar (L - 1, _g.getY () + 1, 3, gh - 2), white (fL));
      edge_arrow (L, fL);
   }
   if (hi < 1.f)
   {
      // Mirrors the left side: at height 600 the first mark moves from R - 35 to R + 5, and the
      // others lie to its right.
      const int x0 = R - a - 1 - 7 * b + int (float (d) * f9 * f9);
      for (int k = 0; k < 3; ++k)
         add (P::Fill, bar (x0 + k * (a + b), tick_y, a, c), white (0.7f * f9 + 0.3f * fR));
   }
   {
      const int x0 = R - a - 1 - 7 * b + int (float (d) * f10 * f10);
      const Shader_Uniforms u = white (0.7f * f10 + 0.3f * fR);
      add (P::Fill, bar (x0, yb, a, c), u);
      add (P::Fill, bar (x0 + a, yb, c / 2, a), u);
   }
   if (fR > 0.f)
   {
      add (P::Fill, bar (L + std::max (0, w - 2), _g.getY () + 1, 3, gh - 2), white (fR));
      edge_arrow (R, fR);
   }

   // A block over the whole curve gets no centre handles.
   if (lo == 0.f && hi == 1.f)
      return;
   // Half the block's width, capped at 0.025, so that the handles shrink with a narrow block.
   const float hw = std::min (hi - lo, 0.05f) / 2.f;
   const int cx = L + w / 2;
   const float yc = float (_g.getY ()) + 0.085f * float (gh);
   const float ym = float (_g.getY ()) + 0.915f * float (gh);
   // Halving happens inside int () and doubling outside, so the growth is an even number and the
   // centred box grows equally on both sides: 4 and 6 pixels at a fade of 1.
   const int grow_x = 2 * int (2.f * f2);
   const int grow_y = 2 * int (3.f * f2);
   const juce::Rectangle <int> arrow_area (0, 0, int (11.f * ch / 60.f) + grow_x, int (ch / 23.f) + grow_y);
   const auto handle_arrow = [&] (float y, float k) {
      const float r = (0.54f * k + 0.9f) / hw;
      arrow (float (cx) / cw, 1.f - y / ch, juce::Colours::white.withAlpha (0.7f * k), PI / 2.f, 2.4f * hw, 0.045f,
             1.53f, r, r * 0.005f + 0.01f, arrow_area.withCentre ({ cx, int (y) }));
   };

   // Equals (1 - fs) * (f3 + 0.2), clamped: 0.2 at rest, 1 when fully hovered and 0 once fs
   // reaches 1. The arrow below lacks the resting 0.2, so it appears with the hover alone.
   const float a3 = unit ((1.f - fs) * f3 + 0.2f - 0.2f * fs);
   add (P::Plus, square (float (cx), yc, ch / 12.f),
        { rgba ("color", juce::Colours::white, a3), { "centerUV", float (cx) / cw, yc / ch },
          { "lengthUV", hw * (0.22f * a3 + 1.f) }, { "thick", 0.125f }, { "justvertical", 0.f } });
   const float k3 = (1.f - fs) * f3;
   if (k3 > 0.f)
      handle_arrow (yc, k3);
   const float a2 = unit ((1.f - fs) * f2 + 0.2f - 0.2f * fs);
   const juce::Rectangle <int> handle (0, 0, int (ch / 23.f) + grow_x, int (ch / 17.f) + grow_y);
   add (P::Fill, handle.withCentre ({ cx, int (ym) }), white (a2));
   const float k2 = (1.f - fs) * f2;
   if (k2 > 0.f)
      handle_arrow (ym, k2);
}

// Maps each segment's end points to target fractions in place and adds one fill for those wide or
// steep enough to show. Mode 0 uses the other segment program and takes its time from follow_pos
// instead of play_x.
void Curve_View_Planner::plan_segments ()
{
   Curve_View_Snapshot &s = *_s;
   const bool follow = (s.sg_mode == 0);
   const float cw = float (_c.getWidth ());
   const juce::Colour under = colour_of (s.colors [3]).interpolatedWith (colour_of (s.colors [4]), unit (s.block_fade_2));
   const juce::Colour line = colour_of (s.colors [5]);
   const bool fallback_gradient = follow && s.color_fallback;
   // Goes from 1 to the line colour's own alpha as intro_fade goes from 0 to 1.
   const float linealpha = (1.f - s.intro_fade) + line.getFloatAlpha () * s.intro_fade;
   const float cage = follow ? s.intro_fade : (1.f - s.block_fade_2) * s.intro_fade;
   const float time01 = follow ? X (s.follow_pos) : play_x;
   // Above a segment's higher end the program is transparent beyond the
   // line's widest swell (1.5 pixels times 1 + 0.0007 of the height) and its
   // anti-aliasing: those rows are not filled.
   const float ch = float (_c.getHeight ());
   // At a height of 600 this is ceil (0.45 + 2.13) + 2 = 5 rows.
   const int above = int (std::ceil (0.003f * ch / 4.f + 1.5f * (0.0007f * ch + 1.f))) + 2;
   int previous_edge = -1;
   for (TAVO_SHAPE_SEGMENT_Short &seg : s.segments)
   {
      // Done ahead of the skips below, because plan_points () expects mapped coordinates in
      // skipped segments as well.
      seg.X1 = X (seg.X1);
      seg.Y1 = Y (seg.Y1);
      seg.X2 = X (seg.X2);
      seg.Y2 = Y (seg.Y2);
      const int p1 = int (std::floor (seg.X1 * cw));
      const int p2 = int (std::floor (seg.X2 * cw));
      // The end points are taken back from whole pixels, so the curve given to the program starts
      // and ends on the same columns as the filled rectangle.
      const float P1x = unit (float (p1) / cw);
      const float P2x = unit (float (p2) / cw);
      const float P1y = unit (seg.Y1);
      const float P2y = unit (seg.Y2);
      // Both ends in one column: kept just as a vertical step of more than 1.5 pixels.
      if (P1x == P2x && ! (std::abs (P2y - P1y) > 1.5f / float (_g.getHeight ())))
         continue;
      // A step has no width of its own, so it gets two columns: with p1 = p2 = 120, e is 122.
      const int e = (P1x == P2x) ? p2 + 2 : p2;
      if (e - p1 <= 0)
         continue;
      // Allows an overlap of two columns with the previous fill, the width of a step. After the
      // step above, the next segment can still start at 120.
      const int left = std::max (p1, previous_edge - 2);
      previous_edge = e;
      const int top = std::max (_g.getY (), _c.getY () + int (std::floor ((1.f - std::max (P1y, P2y)) * ch)) - above);
      add (follow ? P::Played_Segment : P::Segment,
           juce::Rectangle <int>::leftTopRightBottom (_c.getX () + left, top, _c.getX () + left + e - p1, _g.getBottom ()),
           { { "P1", P1x, P1y }, { "PC", unit (seg.CX), unit (seg.CY) }, { "P2", P2x, P2y },
             rgba ("colorUnder", under, under.getFloatAlpha ()), rgb ("LineColor", line), { "linealpha", linealpha },
             { "cage", cage }, { "gradient1", fallback_gradient ? 0.9f : s.ffx18 },
             { "gradient2", fallback_gradient ? 0.5f : s.ffx19 }, { "gradientmult", 1.f / float (_c.getHeight ()) },
             { "gradientadd", 0.f }, { "time01", time01 }, { "pencilsizetime", 0.7f }, { "tailsize", 2.f } });
   }
}

void Curve_View_Planner::plan_frame ()
{
   // The thickness is the whole part of the scale: 1.5 gives 1 pixel. A scale below 1 gives 0, and
   // add () drops these bars; the two rows at the target's edges stay 1 pixel high.
   const int t = int (_s->scale);
   const Shader_Uniforms grey { rgba ("fillcolor", juce::Colours::darkgrey, 1.f) };
   add (P::Fill, bar (_g.getX (), _g.getY (), t, _g.getHeight ()), grey);
   add (P::Fill, bar (_g.getX () + _g.getWidth () + 1, _g.getY (), t, _g.getHeight ()), grey);
   add (P::Fill, bar (_g.getX (), _g.getY () - 1, _g.getWidth (), t), grey);
   add (P::Fill, bar (_g.getX (), _g.getY () - 1 + _g.getHeight (), _g.getWidth (), t), grey);
   const Shader_Uniforms rows { rgba ("fillcolor", juce::Colours::darkgrey, juce::Colours::darkgrey.getFloatAlpha ()) };
   add (P::Fill, { _c.getX (), _c.getY (), _c.getWidth (), 1 }, rows);
   add (P::Fill, { _c.getX (), _c.getBottom () - 1, _c.getWidth (), 1 }, rows);
}

// Draws the glows at the points, the handles' rings over them and finally the flicker glows.
// Segment ends are already mapped and count upwards, so 1 - Y gives the position from the top.
void Curve_View_Planner::plan_points ()
{
   const Curve_View_Snapshot &s = *_s;
   const float cw = float (_c.getWidth ());
   const float ch = float (_c.getHeight ());
   const float fs = s.hover_sel_point_fade;
   const auto glow_square = [&] (float x, float y, int r) {
      return juce::Rectangle <int> (int (std::floor (x * cw)) - r, int (std::floor (y * ch)) - r, 2 * r, 2 * r);
   };
   const auto glow = [&] (float x, float y, float sel, float alpha, int r) {
      add (P::Point_Glow, glow_square (x, y, r), { { "location", x, y }, { "sel", sel }, { "alpha", alpha } });
   };
   const int r_small = int (ch / 80.f);
   const int r_large = int (ch / 34.f);

   if (s.intro_fade > 0.f)
   {
      for (size_t i = 0; i < s.segments.size (); ++i)
      {
         const TAVO_SHAPE_SEGMENT_Short &seg = s.segments [i];
         const float hs = seg.highlight_start;
         const float x1 = unit (seg.X1);
         const float y1 = unit (1.f - seg.Y1);
         glow (x1, y1, hs > 0.f ? hs + 0.45f * fs : 0.f, (0.5f * hs + 1.f - 0.5f * s.block_fade_2) * s.intro_fade,
               hs > 0.f ? r_large : r_small);
         if (i == 0 && s.ends_linked)
            glow (x1 - 0.00864f, y1, 0.f, s.intro_fade, r_small);
         // A segment's end is the next one's start, so the end point is drawn for the last segment
         // alone.
         if (seg.is_last)
         {
            const float he = seg.highlight_end;
            glow (unit (seg.X2), unit (1.f - seg.Y2), he > 0.f ? he + 0.45f * fs : 0.f, s.intro_fade,
                  (he > 0.f || hs > 0.f) ? r_large : r_small);
         }
      }
      const int half = _c.getHeight () / 32;
      for (const TAVO_SHAPE_SEGMENT_Short &seg : s.segments)
      {
         if (! seg.has_handle)
            continue;
         // Handles are still in curve units, as plan_segments () maps just the end points; they
         // are mapped here without changing the segment.
         const float x = X (seg.handle_x);
         const float y = 1.f - Y (seg.handle_y);
         add (P::Ring, { int (std::floor (x * cw)) + 1 - half, int (std::floor (y * ch)) + 1 - half, 2 * half, 2 * half },
              { { "location", unit (x), unit (y) }, { "sel", std::clamp (seg.highlight_handle + 0.4f, 0.f, 3.f) },
                { "alpha", (1.f - s.block_fade_2) * s.intro_fade } });
      }
   }

   // Dims the flicker glows by the count of the previous planned frame, so it must be read before
   // the reset. Up to 40 have no effect, 70 give 0.7, and from 100 on it stays at 0.4.
   const float k = (glow_count <= 40) ? 1.f : std::clamp (1.f - 0.01f * float (glow_count - 40), 0.4f, 1.f);
   glow_count = 0;
   for (const TAVO_SHAPE_SEGMENT_Short &seg : s.segments)
   {
      const float fa = seg.display_start;
      const float fb = seg.display_end;
      if (! (fa > 0.f || fb > 0.f))
         continue;
      // One random offset per segment; the last segment's two glows share it.
      const float time = play_x + random.nextFloat ();
      add (P::Flicker_Glow, _c,
           { { "location", unit (seg.X1), unit (1.f - seg.Y1) }, { "sel", 0.f }, { "selalpha", fa * fa * k },
             { "time", time } });
      // Counts segments, not fills: the last segment's second glow is not added.
      ++glow_count;
      if (seg.is_last)
         add (P::Flicker_Glow, _c,
              { { "location", unit (seg.X2), unit (1.f - seg.Y2) }, { "sel", 0.f }, { "selalpha", fb * fb * k },
                { "time", time } });
   }
}

void Curve_View_Execute (std::vector <Curve_View_Pass> &passes, juce::LowLevelGraphicsContext &graphics,
                         const Curve_View_Programs &programs)
{
   for (Curve_View_Pass &pass : passes)
      Shader_Fill::fill (graphics, *programs [int (pass.program)], pass.area, std::move (pass.uniforms));
}
