/*
 * Checks how Curve_View_Planner turns a snapshot of the curve view into an ordered list of passes,
 * without any OpenGL. A test changes the snapshot s, calls plan (), then picks passes by program
 * with of () and uniforms by name with value (). Planner, snapshot and pass list are fixture
 * members, so a test can follow state that one plan () hands to the next, such as the flash count.
 * Pointers from of () hold only until the next plan (), which refills the list. begin () and
 * copy_segments () are called directly.
 */
#include "gui/shape_editor/Curve_View_Frame_Plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

using P = Curve_View_Program;
using Z = Curve_View_Snapshot::Zone;

// A 1000 x 600 target with the view's usual layout and distinct colours.
Curve_View_Snapshot base_snapshot ()
{
   Curve_View_Snapshot s;
   s.clip = { 0, 0, 1000, 600 };
   s.zoom_x = 0.946f;
   s.zoom_y = 0.91f;
   // The scales are the zooms times the clip size, 0.946 x 1000 and 0.91 x 600, which leaves a
   // margin of 27 pixels on each side.
   s.scale_x = 946.f;
   s.scale_y = 546.f;
   // Colour i is an opaque grey with 0x10 (i + 1) in each channel, so one channel is enough to
   // tell which entry a pass took: colour 1 gives 0x20, colour 2 gives 0x30.
   for (int i = 0; i < 8; ++i)
      s.colors [i] = 0xff000000u | uint32_t (0x101010 * (i + 1));
   return s;
}

TAVO_SHAPE_SEGMENT_Short segment (float x1, float y1, float x2, float y2)
{
   TAVO_SHAPE_SEGMENT_Short s;
   s.X1 = x1;
   s.Y1 = y1;
   s.X2 = x2;
   s.Y2 = y2;
   s.CX = 0.5f;
   s.CY = 0.5f;
   return s;
}

// Names are compared by content. The result points into the pass, so it lives no longer than the
// pass list; null means that the pass has no such uniform.
const Shader_Uniform *find (const Curve_View_Pass &pass, const char *name)
{
   for (const Shader_Uniform &u : pass.uniforms)
      if (std::strcmp (u.name, name) == 0)
         return &u;
   return nullptr;
}

// A missing uniform gives NaN, which compares unequal to everything, so an EXPECT on it fails
// instead of crashing. k picks a component and is not range-checked.
float value (const Curve_View_Pass &pass, const char *name, int k = 0)
{
   const Shader_Uniform *u = find (pass, name);
   return u == nullptr ? NAN : u->value [k];
}

// Keeps the order of the list, so element 0 is the first pass of that program to be drawn.
std::vector <const Curve_View_Pass *> of (const std::vector <Curve_View_Pass> &passes, P program)
{
   std::vector <const Curve_View_Pass *> out;
   for (const Curve_View_Pass &p : passes)
      if (p.program == program)
         out.push_back (&p);
   return out;
}

class Curve_Plan : public ::testing::Test
{
protected:
   // Returns the shared list itself, not a copy.
   std::vector <Curve_View_Pass> &plan ()
   {
      planner.plan (s, passes);
      return passes;
   }

   Curve_View_Planner planner;
   Curve_View_Snapshot s = base_snapshot ();
   std::vector <Curve_View_Pass> passes;
};

} // namespace

TEST_F (Curve_Plan, CoverWavModeAndMonitorChangesDecideTheStart)
{
   using S = Curve_View_Planner::Start;
   const juce::Point <int> origin (0, 0);
   // Start from a known monitor, so that the first calls test only cover and mode. A cover of 1 or
   // more gives black, and so does mode 4 without any cover; 0.99 still draws.
   planner.monitor_hash = Curve_View_Planner::hash_of (origin);
   EXPECT_EQ (planner.begin (1.f, 1, origin), S::black);
   EXPECT_EQ (planner.begin (1.5f, 1, origin), S::black);
   EXPECT_EQ (planner.begin (0.f, 4, origin), S::black);
   EXPECT_EQ (planner.begin (0.99f, 1, origin), S::draw);
   EXPECT_EQ (planner.begin (0.99f, 5, origin), S::draw);

   // y y + (x + y)^2 of the new origin; eight transparent frames follow.
   const juce::Point <int> second (1600, 10);
   // For (1600, 10) that is 100 + 2592100 = 2592200, against 0 for the first origin, so the next
   // begin () sees a new monitor.
   EXPECT_EQ (Curve_View_Planner::hash_of (second), 10 * 10 + 1610 * 1610);
   for (int frame = 0; frame < 8; ++frame)
      EXPECT_EQ (planner.begin (0.f, 1, second), S::transparent) << frame;
   EXPECT_EQ (planner.begin (0.f, 1, second), S::draw);
   // The countdown rests at -1 once the transparent frames have run out.
   EXPECT_EQ (planner.skip_frames, -1);
}

TEST_F (Curve_Plan, ModesAboveFourDrawTheGridOnly)
{
   // A segment and a start offset give the other modes something to draw, so a single pass shows
   // that modes 5 and 6 leave them out.
   s.segments = { segment (0.f, 0.f, 1.f, 1.f) };
   s.ST = 0.25f;
   for (int mode : { 5, 6 })
   {
      s.sg_mode = mode;
      plan ();
      ASSERT_EQ (passes.size (), 1u) << mode;
      EXPECT_EQ (passes [0].program, P::Grid);
   }
   s.sg_mode = 1;
   plan ();
   EXPECT_GT (passes.size (), 4u);
}

TEST_F (Curve_Plan, GridFollowsSnapAndPencils)
{
   struct Case
   {
      bool ansnap;
      bool snap_on;
      int tool_mode;
      bool drawn;
      bool colour_2;
   };
   // With ansnap set and tool 0 the grid needs snap_on. With ansnap off it is drawn for each tool
   // listed: tools 1 to 3 switch it to colour 2 and an hreduce of 10, while 0 and 4 keep colour 1.
   const Case cases [] = {
      { true, false, 0, false, false }, { true, true, 0, true, true },  { false, false, 0, true, false },
      { false, false, 1, true, true },  { false, false, 2, true, true }, { false, false, 3, true, true },
      { false, false, 4, true, false },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (testing::Message () << c.ansnap << c.snap_on << c.tool_mode);
      s.ansnap = c.ansnap;
      s.snap_on = c.snap_on;
      s.tool_mode = c.tool_mode;
      plan ();
      const auto grids = of (passes, P::Grid);
      ASSERT_EQ (grids.size (), c.drawn ? 1u : 0u);
      if (! c.drawn)
         continue;
      const Curve_View_Pass &g = *grids [0];
      EXPECT_FLOAT_EQ (value (g, "hreduce"), c.colour_2 ? 10.f : 0.f);
      EXPECT_FLOAT_EQ (value (g, "gridcolor"), (c.colour_2 ? 0x30 : 0x20) / 255.f);
      EXPECT_FLOAT_EQ (value (g, "backcolor", 3), 1.f);
      // G: 946 x 546 centred in the 1000 x 600 target.
      EXPECT_EQ (g.area, juce::Rectangle <int> (27, 27, 946, 546));
      EXPECT_FLOAT_EQ (value (g, "iResolution", 1), 546.f);
      EXPECT_FLOAT_EQ (value (g, "ustart", 0), 27.f);
   }
}

TEST_F (Curve_Plan, StartMarkerColourAndPlace)
{
   struct Case
   {
      float ST;
      bool block_mode;
      bool drawn;
      float at;
      float blue;
   };
   // A negative ST counts back from the end, -0.25 landing at 0.75, and turns the marker blue. ST
   // 0 has no marker unless block_mode is on, where block_fade_2 sets the alpha in place of the
   // fixed 0.15.
   const Case cases [] = { { -0.25f, false, true, 0.75f, 1.f }, { 0.25f, false, true, 0.25f, 0.f },
                           { 0.f, false, false, 0.f, 0.f },     { 0.f, true, true, 0.f, 0.f } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.ST);
      s.ST = c.ST;
      s.block_mode = c.block_mode;
      s.block_fade_2 = 0.5f;
      plan ();
      const auto markers = of (passes, P::Start_Marker);
      ASSERT_EQ (markers.size (), c.drawn ? 1u : 0u);
      if (! c.drawn)
         continue;
      // Curve x maps to the target as x sx + ox. Here sx is 0.94494 and ox 0.02859, so 0.75 lands
      // at about 0.7373.
      const float sx = s.zoom_x - 1.f / s.scale_x;
      const float ox = (1.f - sx) / 2.f + 1.f / s.scale_x;
      EXPECT_NEAR (value (*markers [0], "location"), c.at * sx + ox, 1e-6f);
      EXPECT_FLOAT_EQ (value (*markers [0], "is_negative_blue"), c.blue);
      EXPECT_FLOAT_EQ (value (*markers [0], "alpha"), c.block_mode ? 0.5f : 0.15f);
      // From min ((int) (G.w 0.005), G.y + G.h) = 4 down to the grid's bottom.
      EXPECT_EQ (markers [0]->area.getY (), 4);
      EXPECT_EQ (markers [0]->area.getBottom (), 27 + 546);
   }
}

TEST_F (Curve_Plan, LevelBoxWhileTheHostPlays)
{
   struct Case
   {
      int mode;
      bool playing;
      bool drawn;
   };
   const Case cases [] = { { 1, true, true }, { 1, false, false }, { 0, true, true }, { 5, true, false } };
   // Three different channels catch a swapped colour. The 0x80 alpha plays no part in rectAlpha,
   // which follows outside_fade: 0.5 x 0.18 + 0.2 = 0.29.
   s.colors [7] = 0x80c08040u;
   s.out_value = 0.75f;
   s.outside_fade = 0.5f;
   s.ST = 0.25f;
   s.segments = { segment (0.f, 0.2f, 1.f, 0.8f) };
   s.segments [0].is_last = true;
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.mode);
      SCOPED_TRACE (c.playing);
      s.sg_mode = c.mode;
      s.playing = c.playing;
      plan ();
      const auto boxes = of (passes, P::Level_Box);
      ASSERT_EQ (boxes.size (), c.drawn ? 1u : 0u);
      if (! c.drawn)
         continue;
      const Curve_View_Pass &box = *boxes [0];
      // G = (27, 27, 946, 546) in a 1000 x 600 target.
      EXPECT_NEAR (value (box, "location", 0), 0.996f * 1000.f - 0.032f * 600.f, 1e-3f);
      // The top edge sits at 1 - 0.75 = 0.25 of the grid's height: 0.2525 x 546 + 27 = 164.87. The
      // bottom is at 572.45, which leaves 407.59 for the size.
      EXPECT_NEAR (value (box, "location", 1), (0.25f + 0.0025f) * 546.f + 27.f, 1e-3f);
      EXPECT_NEAR (value (box, "size", 0), 0.032f * 600.f, 1e-3f);
      EXPECT_NEAR (value (box, "size", 1), 0.999f * 546.f + 27.f - ((0.25f + 0.0025f) * 546.f + 27.f), 1e-3f);
      EXPECT_NEAR (value (box, "rectAlpha"), 0.5f * 0.18f + 0.2f, 1e-6f);
      EXPECT_NEAR (value (box, "radius"), 0.007f * 600.f, 1e-4f);
      EXPECT_NEAR (value (box, "color", 0), 0xc0 / 255.f, 1e-6f);
      EXPECT_NEAR (value (box, "color", 1), 0x80 / 255.f, 1e-6f);
      EXPECT_NEAR (value (box, "color", 2), 0x40 / 255.f, 1e-6f);
      // The box and its anti-aliased rim lie inside the filled rectangle.
      EXPECT_TRUE (box.area.contains (juce::Rectangle <int> (976, 164, 21, 410))) << box.area.toString ();
      // After the start marker, before the curve.
      const auto index = [this] (const Curve_View_Pass *p) { return p - passes.data (); };
      EXPECT_GT (index (&box), index (of (passes, P::Start_Marker) [0]));
      const auto curve = of (passes, c.mode == 0 ? P::Played_Segment : P::Segment);
      ASSERT_FALSE (curve.empty ());
      EXPECT_LT (index (&box), index (curve [0]));
   }
}

TEST_F (Curve_Plan, FlashBudgetCarriesToTheNextFrame)
{
   // Plans n level segments side by side, each with a start flash, and returns their flicker
   // passes.
   auto flashes = [this] (int n) {
      s.segments.clear ();
      for (int i = 0; i < n; ++i)
      {
         TAVO_SHAPE_SEGMENT_Short seg = segment (float (i) / float (n), 0.5f, float (i + 1) / float (n), 0.5f);
         seg.display_start = 1.f;
         s.segments.push_back (seg);
      }
      plan ();
      return of (passes, P::Flicker_Glow);
   };
   // The count of one frame dims the next: 41 flashes give 0.99 and 100 give 0.4, which fits 0.01
   // less for each flash above 40. A single flash right after the 100 is therefore dim, and the
   // one after that is back at 1.
   flashes (41);
   EXPECT_EQ (planner.glow_count, 41);
   const auto next = flashes (41);
   ASSERT_EQ (next.size (), 41u);
   EXPECT_NEAR (value (*next [0], "selalpha"), 0.99f, 1e-6f);
   flashes (100);
   EXPECT_NEAR (value (*flashes (1) [0], "selalpha"), 0.4f, 1e-6f);
   EXPECT_NEAR (value (*flashes (1) [0], "selalpha"), 1.f, 1e-6f);
}

TEST_F (Curve_Plan, LastSegmentAddsEndGlowAndAnUncountedEndFlash)
{
   s.intro_fade = 1.f;
   s.ends_linked = true;
   s.segments = { segment (0.f, 0.2f, 0.5f, 0.8f), segment (0.5f, 0.8f, 1.f, 0.2f) };
   s.segments [1].is_last = true;
   s.segments [1].display_start = 1.f;
   s.segments [1].display_end = 1.f;
   plan ();
   // Two start points, the ghost and the end point.
   const auto glows = of (passes, P::Point_Glow);
   ASSERT_EQ (glows.size (), 4u);
   // The ghost follows the first start point in the list and sits 0.00864 to its left.
   EXPECT_NEAR (value (*glows [1], "location"), value (*glows [0], "location") - 0.00864f, 1e-6f);
   // The end flash adds a second flicker pass, yet the count stays at 1, so it does not dim the
   // next frame.
   EXPECT_EQ (of (passes, P::Flicker_Glow).size (), 2u);
   EXPECT_EQ (planner.glow_count, 1);
   // r = (int) (600 / 80) = 7: squares of 14 pixels.
   EXPECT_EQ (glows [0]->area.getWidth (), 14);
}

TEST_F (Curve_Plan, SegmentColumnsAndSkips)
{
   const float sx = s.zoom_x - 1.f / s.scale_x;
   const float ox = (1.f - sx) / 2.f + 1.f / s.scale_x;
   // Curve x u lands on pixel floor ((u sx + ox) 1000).
   const float u = 0.5f;
   const int p = int (std::floor ((u * sx + ox) * 1000.f));
   // The first segment is vertical and still gets a pass despite its zero width; the second has
   // neither width nor height and gets none. u = 0.5 lands on column 501.
   s.segments = { segment (u, 0.2f, u, 0.8f), segment (u, 0.5f, u, 0.5f) };
   plan ();
   const auto segs = of (passes, P::Segment);
   ASSERT_EQ (segs.size (), 1u);
   // Two columns down to the grid's bottom, from a few rows above the
   // higher end (the rows above it are transparent).
   const float sy = s.zoom_y - 0.5f / s.scale_y;
   const float oy = (1.f - sy) / 2.f - 0.5f / s.scale_y;
   // 0.8 x 0.90908 + 0.04454 = 0.7718 up from the bottom is row 136 from the top.
   const int top_row = int ((1.f - (0.8f * sy + oy)) * 600.f);
   EXPECT_EQ (segs [0]->area.getX (), p);
   EXPECT_EQ (segs [0]->area.getWidth (), 2);
   EXPECT_EQ (segs [0]->area.getBottom (), 27 + 546);
   EXPECT_LE (segs [0]->area.getY (), top_row - 3);
   EXPECT_GT (segs [0]->area.getY (), 27);

   // Without segments: grid, frame and nothing of the curve.
   s.segments.clear ();
   s.intro_fade = 1.f;
   plan ();
   EXPECT_TRUE (of (passes, P::Segment).empty ());
   EXPECT_TRUE (of (passes, P::Point_Glow).empty ());
   EXPECT_EQ (of (passes, P::Grid).size (), 1u);
   EXPECT_EQ (of (passes, P::Fill).size (), 6u);

   // FLW draws with the played program.
   s.sg_mode = 0;
   s.segments = { segment (0.f, 0.f, 1.f, 1.f) };
   plan ();
   EXPECT_EQ (of (passes, P::Played_Segment).size (), 1u);
   EXPECT_EQ (of (passes, P::Line).size (), 2u);
}

TEST_F (Curve_Plan, CopySnapsToPixelsAndMarksTheLast)
{
   TAVO_SHAPE_Short copy;
   for (int i = 0; i < 3; ++i)
   {
      auto *seg = new TAVO_SHAPE_SEGMENT_Short (segment (0.3337f * float (i), 0.f, 0.3337f * float (i + 1), 1.f));
      // The flag starts on the wrong segment, to show that copy_segments () sets it anew from the
      // place in the list.
      seg->is_last = (i == 0);
      copy.segments.push_back (seg);
   }
   std::vector <TAVO_SHAPE_SEGMENT_Short> out;
   Curve_View_Planner::copy_segments (copy, 100, out);
   ASSERT_EQ (out.size (), 3u);
   // At a width of 100, 0.3337 is 33.37 pixels and snaps to 33. The source is snapped as well, so
   // copy_segments () changes its input.
   EXPECT_FLOAT_EQ (out [1].X1, 0.33f);
   EXPECT_FLOAT_EQ (copy.segments [1]->X1, 0.33f);
   EXPECT_FALSE (out [0].is_last);
   EXPECT_TRUE (out [2].is_last);
}

TEST_F (Curve_Plan, WholeBlockHasNoHandlesOrRepeatTicks)
{
   s.block_mode = true;
   s.block_fade_2 = 1.f;
   auto fills_at_tick_rows = [this] {
      // Repeat ticks sit at G.y + c / 3 = 27 + 9, a = 5 wide, c = 27 high.
      int n = 0;
      // The ticks share their program with the frame and other bars, so row and height tell them
      // apart.
      for (const Curve_View_Pass *f : of (passes, P::Fill))
         n += (f->area.getY () == 36 && f->area.getHeight () == 27) ? 1 : 0;
      return n;
   };
   s.block_l = 0.f;
   s.block_r = 1.f;
   plan ();
   EXPECT_TRUE (of (passes, P::Plus).empty ());
   EXPECT_EQ (fills_at_tick_rows (), 0);
   // EXPAND marks: a tick and a bar on either side, at yb = G.y + G.h - c - c/3.
   int expand = 0;
   for (const Curve_View_Pass *f : of (passes, P::Fill))
      expand += (f->area.getY () == 27 + 546 - 27 - 9) ? 1 : 0;
   EXPECT_EQ (expand, 4);

   s.block_l = 0.25f;
   s.block_r = 0.5f;
   plan ();
   EXPECT_EQ (of (passes, P::Plus).size (), 1u);
   EXPECT_EQ (fills_at_tick_rows (), 6);
}

TEST_F (Curve_Plan, FsReducesTheZoneFades)
{
   s.block_mode = true;
   s.block_l = 0.25f;
   s.block_r = 0.5f;
   // 0.8 - 0.5 leaves 0.3 for the edge, while MOVE keeps its 0.8. The result is read from s: plan
   // () writes to its snapshot, so a second call would start from the reduced fade.
   s.hover_sel_point_fade = 0.5f;
   s.zone_fades [Z::LEFT_EDGE] = 0.8f;
   s.zone_fades [Z::MOVE] = 0.8f;
   plan ();
   EXPECT_NEAR (s.zone_fades [Z::LEFT_EDGE], 0.3f, 1e-6f);
   EXPECT_FLOAT_EQ (s.zone_fades [Z::MOVE], 0.8f);
}
