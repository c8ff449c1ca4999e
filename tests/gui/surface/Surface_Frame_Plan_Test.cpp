/*
 * Checks the pure planning stage of surface drawing: element lists and frame state go in, a list
 * of passes with areas and uniforms comes out, and no GL context is needed. The fixture holds the
 * elements, the per-slot records, one planner and one plan; a test fills the list, plans a frame
 * and then looks up passes by program and uniforms by name. Planner and records persist between
 * frames, so several tests plan repeatedly to watch clocks, counts and written-back values.
 * Pointers into the plan must be fetched again after planning, because the same plan object is
 * refilled. Separate tests call the uniform builders directly with hand-made frame values.
 */
#include "gui/surface/Surface_Frame_Plan.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "modulation/TAVO_SHAPE_Short.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

// Absolute tolerance for values that pass through float arithmetic. Values expected to arrive
// unchanged are compared with EXPECT_EQ instead, so a needless scaling step would show.
constexpr float TOLERANCE = 1e-5f;
constexpr float PI = 3.14159265f;
// The target is far from square on purpose: its aspect is 1310 / 201, about 6.517, so mixing up
// width-based and height-based units gives clearly wrong numbers.
constexpr int W = 1310;
constexpr int H = 201;

// Linear search that returns the first match, or null when the name is absent. The pointer refers
// into the given container, so it must not be kept longer than that container.
const Shader_Uniform *find (const Shader_Uniforms &uniforms, const std::string &name)
{
   for (const Shader_Uniform &u : uniforms)
      if (name == u.name)
         return &u;
   return nullptr;
}

// A missing uniform is recorded as a failure and then yields NaN, which compares unequal to
// everything, so the caller's own check fails too instead of reading through null. The result is a
// plain float, which is why callers may pass a temporary uniform list.
float value (const Shader_Uniforms &uniforms, const std::string &name, int component = 0)
{
   const Shader_Uniform *u = find (uniforms, name);
   EXPECT_NE (u, nullptr) << name;
   return u != nullptr ? u->value [component] : std::numeric_limits <float>::quiet_NaN ();
}

// Collecting into a set drops order and repeats. Tests that care about repeats must also compare
// the set's size with the list's.
std::set <std::string> names (const Shader_Uniforms &uniforms)
{
   std::set <std::string> out;
   for (const Shader_Uniform &u : uniforms)
      out.insert (u.name);
   return out;
}

// Components are given on the 0 to 255 scale of the element's colours. The planned uniforms are on
// a 0 to 1 scale, so 51 here is expected as 0.2 there.
void set_colour (FFX_Element &e, int i, float r, float g, float b, float a)
{
   e.FFX_COLOR [i] [0] = r;
   e.FFX_COLOR [i] [1] = g;
   e.FFX_COLOR [i] [2] = b;
   e.FFX_COLOR [i] [3] = a;
}

// A surface's frame state without a surface: an element list, the records
// and a planner, planned on a target of W x H pixels.
class Frame : public ::testing::Test
{
protected:
   ~Frame () override
   {
      // The fixture owns the elements it allocated and also the knob and button records, which
      // start as null and are filled in during planning. Curves are left alone: a test that sets a
      // curve slot owns that curve.
      for (FFX_Element *e : list)
         delete e;
      for (int i = 0; i < 64; ++i)
      {
         delete knobs [i];
         delete buttons [i];
      }
   }

   // Appends an element and returns a reference to the heap object itself, so the reference stays
   // valid when later calls make the pointer vector grow. It dies only when the element is
   // deleted.
   FFX_Element &add (int type)
   {
      list.push_back (new FFX_Element ());
      list.back ()->FFX_TYPE = type;
      return *list.back ();
   }

   // Builds a frame description that points at the fixture's own list and record arrays rather
   // than copying the elements. Tests that need another scale, clip or flag change the returned
   // object and hand it to the planner themselves.
   Surface_Frame_Snapshot snapshot () const
   {
      Surface_Frame_Snapshot s;
      s.elements = &list;
      s.curves = curves;
      s.clip = { 0, 0, W, H };
      s.scale = 1.f;
      s.aspect = float (W) / float (H);
      // The method is const, so the arrays are seen as const here, yet planning has to store
      // records in them. The cast restores write access to members that are not const objects
      // themselves.
      s.knob_records = const_cast <FFX_Knob_Record **> (knobs);
      s.button_records = const_cast <FFX_Button_Record **> (buttons);
      return s;
   }

   // Plans one frame with the default snapshot into the shared plan. Pass pointers taken from an
   // earlier frame must not be used after this call.
   bool run () { return planner.plan (snapshot (), plan); }

   std::vector <Surface_Program> programs () const
   {
      std::vector <Surface_Program> out;
      for (const Surface_Pass &p : plan.passes)
         out.push_back (p.program);
      return out;
   }

   // Keeps plan order, so index 0 is the first pass drawn with that program. The pointers refer
   // into the plan's vector and last only until the next planning call.
   std::vector <const Surface_Pass *> passes_of (Surface_Program program) const
   {
      std::vector <const Surface_Pass *> out;
      for (const Surface_Pass &p : plan.passes)
         if (p.program == program)
            out.push_back (&p);
      return out;
   }

   std::vector <FFX_Element *> list;
   TAVO_SHAPE_Short *curves [64] = {};
   FFX_Knob_Record *knobs [64] = {};
   FFX_Button_Record *buttons [64] = {};
   Surface_Frame_Planner planner;
   Surface_Frame_Plan plan;
};

// A plate of the rectangle (x, y, w, h) as fractions, both outlines on.
FFX_Element &outline_plate (FFX_Element &e)
{
   float *P = e.FFX_PARAM;
   P [0] = 0.1f;
   P [1] = 0.2f;
   P [2] = 0.5f;
   P [3] = 0.6f;
   P [4] = 0.3f;
   P [5] = 0.5f;
   P [6] = 0.2f;
   P [7] = 0.1f;
   P [8] = 0.4f;
   P [9] = 0.7f;
   // Each colour gets a red value of ten times its index, so a red uniform reveals which colour
   // was read: 70 / 255 can only come from colour 7. Green, blue and alpha are the same for all
   // thirteen.
   for (int i = 0; i < 13; ++i)
      set_colour (e, i, float (10 * i), 100.f, 200.f, 255.f);
   return e;
}

} // namespace

// Tests the decision made before planning: whether a frame is drawn or left black. Two causes are
// covered, a changed monitor position and a veil value of 1 or more.
TEST_F (Frame, BlackFramesAfterAMonitorChangeAndUnderTheVeil)
{
   using Start = Surface_Frame_Planner::Start;
   // The first position is the one the hash starts from.
   EXPECT_EQ (planner.begin ({ 0, 0 }, 0.f), Start::draw);
   std::vector <Start> seen;
   // Only the first of these ten calls changes the position. That one change must cost exactly
   // eight black frames, and the ninth call, at index 8, must draw again.
   for (int frame = 0; frame < 10; ++frame)
      seen.push_back (planner.begin ({ 1920, 0 }, 0.f));
   EXPECT_EQ (std::count (seen.begin (), seen.begin () + 8, Start::black), 8);
   EXPECT_EQ (seen [8], Start::draw);
   EXPECT_EQ (seen [9], Start::draw);
   // y^2 + (x + y)^2 of the new position.
   EXPECT_EQ (planner.monitor_hash, 1920 * 1920);

   struct Case
   {
      float veil;
      Start expected;
   };
   // The threshold is inclusive: 1 is black and 0.99 draws. The position stays the same
   // throughout, so these results depend on the veil alone, and drawing returns in the very next
   // call after a black one.
   for (const Case c : { Case { 1.f, Start::black }, Case { 10.f, Start::black }, Case { 0.99f, Start::draw },
                         Case { 0.f, Start::draw } })
   {
      SCOPED_TRACE (c.veil);
      EXPECT_EQ (planner.begin ({ 1920, 0 }, c.veil), c.expected);
   }
   // A long veil leaves the count where drawing resumes at once.
   for (int frame = 0; frame < 100; ++frame)
      planner.begin ({ 1920, 0 }, 1.f);
   EXPECT_EQ (planner.begin ({ 1920, 0 }, 0.5f), Start::draw);
}

TEST_F (Frame, OnlyTheClearWithoutItsPreconditions)
{
   struct Case
   {
      const char *what;
      float scale;
      bool programs;
      bool own;
      bool expected;
   };
   // The scale limit lies above 0.4 and no higher than 0.5, since 0.5 passes. The missing-program
   // case uses scale 2 so that the scale cannot be the reason for its refusal.
   const Case cases [] = { { "all there", 1.f, true, true, true },       { "scale 0.5", 0.5f, true, true, true },
                           { "scale 0.4", 0.4f, true, true, false },     { "a program missing", 2.f, false, true, false },
                           { "another context", 1.f, true, false, false } };
   for (const Case &c : cases)
      EXPECT_EQ (Surface_Frame_Planner::preconditions_hold (c.scale, c.programs, c.own), c.expected) << c.what;

   add (FFX_TYPE_FRONT).FFX_PARAM [0] = 1.f;
   struct Size
   {
      int elements;
      int w;
      int h;
      bool draws;
   };
   // The front layer stays first until the list is emptied.
   for (const Size c : { Size { 1, W, H, true }, Size { 128, W, H, true }, Size { 129, W, H, false },
                         Size { 1, 1, H, false }, Size { 1, W, 1, false }, Size { 0, W, H, false } })
   {
      SCOPED_TRACE (c.elements);
      // The list is grown and shrunk at its back only, so the front layer, which is what produces
      // a pass here, keeps its place. With 128 elements the frame still draws; with 129 the whole
      // frame is refused rather than cut short.
      while (int (list.size ()) < c.elements)
         add (FFX_TYPE_NONE);
      while (int (list.size ()) > c.elements)
      {
         delete list.back ();
         list.pop_back ();
      }
      // The planner is shared by all sizes, so the clock has to be read just before each call. A
      // refused frame must leave it unchanged, otherwise animation would advance while nothing is
      // shown.
      const float before = planner.anim_time;
      Surface_Frame_Snapshot s = snapshot ();
      s.clip = { 0, 0, c.w, c.h };
      EXPECT_EQ (planner.plan (s, plan), c.draws);
      EXPECT_EQ (plan.passes.empty (), ! c.draws);
      // The clock moves only on frames that draw.
      EXPECT_EQ (planner.anim_time != before, c.draws);
   }
   Surface_Frame_Snapshot none = snapshot ();
   none.elements = nullptr;
   EXPECT_FALSE (planner.plan (none, plan));
}

// Follows one front layer over several frames to check the per-frame counters and the time handed
// to the shader. The same element then shows that a zero in P[0] drops the layer without refusing
// the frame.
TEST_F (Frame, AnimationClockAndFrontLayer)
{
   FFX_Element &front = add (FFX_TYPE_FRONT);
   front.FFX_PARAM [0] = 0.5f;
   front.FFX_PARAM [1] = 0.25f;
   front.FFX_PARAM [2] = 0.75f;
   front.FFX_PARAM [3] = 0.125f;
   set_colour (front, 0, 51.f, 102.f, 255.f, 0.f);

   for (int frame = 1; frame <= 3; ++frame)
   {
      ASSERT_TRUE (run ());
      // The clock moves by a fixed amount per drawn frame, not by real time: after three frames it
      // stands near 0.16923609. The sparkle phase is the frame number modulo 4, so it reads 1, 2
      // and 3 here.
      EXPECT_NEAR (planner.anim_time, 0.05641203f * float (frame), TOLERANCE);
      EXPECT_EQ (planner.frame_count, frame);
      EXPECT_EQ (planner.sparkle_phase, frame % 4);
      ASSERT_EQ (programs (), std::vector <Surface_Program> { Surface_Program::Noise });
      const Surface_Pass &p = plan.passes [0];
      EXPECT_EQ (p.area, juce::Rectangle <int> (0, 0, W, H));
      EXPECT_EQ (value (p.uniforms, "Time"), float (planner.anim_time));
      EXPECT_NEAR (value (p.uniforms, "backcolor", 0), 0.2f, TOLERANCE);
      EXPECT_NEAR (value (p.uniforms, "backcolor", 2), 1.f, TOLERANCE);
      // The colour is made opaque.
      EXPECT_EQ (value (p.uniforms, "backcolor", 3), 1.f);
      EXPECT_EQ (value (p.uniforms, "rparam2"), 0.25f);
      EXPECT_EQ (value (p.uniforms, "rparam3"), 0.75f);
      EXPECT_EQ (value (p.uniforms, "rparam4"), 0.125f);
   }

   // The clock wraps at 1000 by subtraction and keeps the remainder: 999.97 + 0.05641203 becomes
   // about 0.02641, not zero. The tolerance is wider because floats near 1000 are spaced more
   // coarsely.
   planner.anim_time = 999.97f;
   ASSERT_TRUE (run ());
   EXPECT_NEAR (planner.anim_time, 999.97f + 0.05641203f - 1000.f, 1e-3f);
   EXPECT_EQ (value (plan.passes [0].uniforms, "Time"), float (planner.anim_time));

   front.FFX_PARAM [0] = 0.f;
   // Success with an empty plan is different from refusal: the frame counts as planned although no
   // element asked for a pass.
   ASSERT_TRUE (run ());
   EXPECT_TRUE (plan.passes.empty ());
}

// Checks that passes follow list order and that entries with nothing to draw are stepped over. The
// meta element, the empty curve and the null pointer must add no pass and must not stop the
// elements behind them.
TEST_F (Frame, ElementsInListOrder)
{
   // Untrimmed: the plate would hide most of the background.
   planner.trim_fills = false;
   FFX_Element &back = add (FFX_TYPE_BACKGROUND);
   // Setting P[8] to zero turns the second outline off, so this plate gives five passes, four
   // frame bands and one inner area, instead of ten. The shape behind it therefore lands at index
   // 6.
   outline_plate (add (FFX_TYPE_PLATE_2)).FFX_PARAM [8] = 0.f;
   FFX_Element &shape = add (FFX_TYPE_SUPERFORM_3);
   shape.FFX_PARAM [2] = 0.5f;
   shape.FFX_PARAM [3] = 0.5f;
   add (FFX_TYPE_META);
   add (FFX_TYPE_CURVE_EMPTY);
   list.push_back (nullptr);
   add (FFX_TYPE_FRONT).FFX_PARAM [0] = 1.f;
   FFX_Element &gradient = add (FFX_TYPE_SUPERFORM_1);
   gradient.FFX_PARAM [24] = 0.6f;
   (void) back;

   ASSERT_TRUE (run ());
   using S = Surface_Program;
   const std::vector <S> expected { S::Noise_Background, S::Outline_Plate, S::Outline_Plate, S::Outline_Plate,
                                    S::Outline_Plate,    S::Outline_Plate, S::Superform,     S::Noise,
                                    S::Superform_Gradient };
   EXPECT_EQ (programs (), expected);
   // The shape fills its rectangle grown by 2 pixels.
   const Surface_Pass &s = plan.passes [6];
   // The grown rectangle starts at -2 and is 659 wide and 105 high, from 0.5 x 1310 + 4 and 104.5
   // rounded up. Cutting it to the target leaves 657 by 103 pixels starting at the origin.
   EXPECT_EQ (s.area, juce::Rectangle <int> (-2, -2, int (std::ceil (0.5f * W + 4.f)), int (std::ceil (0.5f * H + 4.f)))
                         .getIntersection ({ 0, 0, W, H }));
}

// Later opaque fills hide what lies under them: the background is drawn
// only around an opaque plate's inner area, through a scissor on its whole
// rectangle; a translucent inner area hides nothing; the plate's frame
// bands, whose uniforms the inner area reads, are drawn whole even under
// an opaque fill.
TEST_F (Frame, OpaqueFillsHideWhatLiesUnder)
{
   struct Case
   {
      float inner_alpha;
      bool background_after;   // a second background over everything
   };
   // Alpha 254 is there to show that only full opacity hides what is below; anything less must
   // keep the background whole, since it still shines through.
   const Case cases [] = { { 255.f, false }, { 254.f, false }, { 255.f, true } };
   for (const Case &c : cases)
   {
      // The vector holds raw pointers, so the elements of the previous case have to be deleted
      // before it is cleared.
      for (FFX_Element *e : list)
         delete e;
      list.clear ();
      add (FFX_TYPE_BACKGROUND);
      FFX_Element &plate = outline_plate (add (FFX_TYPE_PLATE_1));
      plate.FFX_PARAM [8] = 0.f;
      set_colour (plate, 1, 10.f, 20.f, 30.f, c.inner_alpha);
      if (c.background_after)
         add (FFX_TYPE_BACKGROUND);
      ASSERT_TRUE (run ());
      const auto backs = passes_of (Surface_Program::Noise_Background);
      const auto plates = passes_of (Surface_Program::Outline_Plate);
      const juce::Rectangle <int> whole (0, 0, W, H);
      // The frame bands are always drawn whole.
      ASSERT_GE (plates.size (), 4u);
      // An empty quad marks a pass that was not split, so its own area is all there is to draw.
      // Trimmed passes carry the original rectangle in the quad instead.
      for (size_t k = 0; k < 4; ++k)
         EXPECT_TRUE (plates [k]->quad.isEmpty ());
      if (c.background_after)
      {
         // The first background and the inner area lie under the second.
         EXPECT_EQ (plates.size (), 4u);
         // The second background covers the whole target, so the first one disappears completely
         // instead of leaving an empty or zero-sized pass behind.
         ASSERT_EQ (backs.size (), 1u);
         EXPECT_EQ (backs [0]->area, whole);
         continue;
      }
      ASSERT_EQ (plates.size (), 5u) << c.inner_alpha;
      const juce::Rectangle <int> inner = plates.back ()->area;
      int64_t drawn = 0;
      for (const Surface_Pass *b : backs)
      {
         // Adds up the background pieces to compare with the uncovered area. The target has 263310
         // pixels and the inner area is 641 x 107 = 68587, so the opaque case must draw 194723.
         // Since no piece may touch the inner area, a gap shows up as a shortfall.
         drawn += int64_t (b->area.getWidth ()) * b->area.getHeight ();
         if (c.inner_alpha == 255.f)
         {
            // Around the opaque inner area, through its whole rectangle.
            EXPECT_FALSE (b->area.intersects (inner));
            EXPECT_EQ (b->quad, whole);
         }
      }
      const int64_t expected = int64_t (W) * H - (c.inner_alpha == 255.f ? int64_t (inner.getWidth ()) * inner.getHeight () : 0);
      EXPECT_EQ (drawn, expected) << c.inner_alpha;
   }
}

// Goes through the layers of one background element in turn: the noise fill, a star, then the
// corner screws with their pills. Parameters are added step by step to the same element, so each
// stage keeps the settings of the one before.
TEST_F (Frame, BackgroundStarsAndScrews)
{
   FFX_Element &e = add (FFX_TYPE_BACKGROUND);
   float *P = e.FFX_PARAM;
   set_colour (e, 0, 255.f, 0.f, 0.f, 255.f);
   P [0] = 0.8f;
   P [1] = 0.5f;
   P [2] = 0.25f;
   P [3] = 0.5f;
   // Star 2 only: size 0.4 at (0.5, 0.5), rotation 0.25 of a turn.
   for (int j = 0; j < 7; ++j)
   {
      // Star j owns four slots from P[4 + 4 * j]: its size, its rotation and two for its centre.
      // For star 2 these are P[12] to P[15]. The rotation slot is left untouched here, and no star
      // may be planned yet.
      P [4 + 4 * j] = 0.4f;
      P [6 + 4 * j] = 0.5f;
      P [7 + 4 * j] = 0.5f;
   }
   ASSERT_TRUE (run ());
   ASSERT_EQ (programs (), std::vector <Surface_Program> { Surface_Program::Noise_Background });
   const Shader_Uniforms &b = plan.passes [0].uniforms;
   EXPECT_EQ (plan.passes [0].area, juce::Rectangle <int> (0, 0, W, H));
   EXPECT_EQ (value (b, "rparam1"), 0.8f);
   EXPECT_NEAR (value (b, "rparam2"), 0.1f, TOLERANCE);
   EXPECT_EQ (value (b, "rparam3"), 0.25f);
   EXPECT_EQ (value (b, "rparam4"), 2.f);
   EXPECT_EQ (value (b, "backcolor", 0), 1.f);

   P [5 + 4 * 2] = 0.25f;
   // Star j takes its colour from index j + 1, so star 2 uses colour 3. An alpha of 127.5 arrives
   // as 0.5.
   set_colour (e, 3, 0.f, 255.f, 0.f, 127.5f);
   ASSERT_TRUE (run ());
   const auto stars = passes_of (Surface_Program::Star);
   ASSERT_EQ (stars.size (), 1u);
   const Shader_Uniforms &u = stars [0]->uniforms;
   // The turn is multiplied by 6.28, giving 1.57 for a quarter. An exact two pi would give about
   // 1.5708, and the tolerance is tight enough to tell the two apart.
   EXPECT_NEAR (value (u, "angle"), 6.28f * 0.25f, TOLERANCE);
   EXPECT_EQ (value (u, "size"), 0.4f);
   EXPECT_NEAR (value (u, "xyres"), float (W) / float (H), TOLERANCE);
   EXPECT_EQ (value (u, "starcolor", 1), 1.f);
   EXPECT_NEAR (value (u, "alpha"), 0.5f, TOLERANCE);
   // A square of side 0.4 x H x 1.1 around the centre.
   EXPECT_NEAR (stars [0]->area.getCentreX (), W / 2, 1);
   EXPECT_NEAR (stars [0]->area.getCentreY (), H / 2, 1);
   EXPECT_NEAR (stars [0]->area.getHeight (), 0.44f * H, 1.5f);

   // Screws: P[32] = 0 gives none, above 0 four corners of a pill, two
   // caps and a screw each.
   P [33] = 0.5f;
   P [34] = 0.1f;
   P [35] = 0.5f;
   P [36] = 0.2f;
   P [37] = 0.3141f;
   P [38] = 0.75f;
   P [39] = 0.25f;
   ASSERT_TRUE (run ());
   EXPECT_TRUE (passes_of (Surface_Program::Screw).empty ());
   // The screws are switched on only now, after a frame with all their other parameters set gave
   // none. The factor k below becomes (0.99 + 0.01) x 0.1 = 0.1, which keeps the expected sizes
   // easy to follow.
   P [32] = 0.99f;
   ASSERT_TRUE (run ());
   const auto screws = passes_of (Surface_Program::Screw);
   ASSERT_EQ (screws.size (), 4u);
   EXPECT_EQ (passes_of (Surface_Program::Fill).size (), 4u);
   EXPECT_EQ (passes_of (Surface_Program::Disc).size (), 8u);
   const float k = (0.99f + 0.01f) * 0.1f;
   const float corner_x [4] = { 0.04f, 0.96f, 0.04f, 0.96f };
   const float corner_y [4] = { 0.05f, 0.05f, 0.95f, 0.95f };
   // The sideways shift is centred on 0.5: 0.3141 gives -0.003718. Corner 3 takes it with the
   // opposite sign, so the four screws do not move as one block.
   const float o = (0.3141f - 0.5f) * 0.02f;
   // The angles are copied out as numbers because the next planning call refills the plan and the
   // pass pointers of this frame can no longer be read.
   std::vector <float> rotations;
   for (int c = 0; c < 4; ++c)
   {
      SCOPED_TRACE (c);
      const Shader_Uniforms &s = screws [size_t (c)]->uniforms;
      EXPECT_NEAR (value (s, "location", 0), corner_x [c] + (c == 3 ? -o : o), TOLERANCE);
      EXPECT_NEAR (value (s, "location", 1), corner_y [c], TOLERANCE);
      // With k at 0.1 the size is 0.1 x 0.5 x 201 = 10.05, measured in pixels of target height,
      // unlike the location, which is a fraction of the target.
      EXPECT_NEAR (value (s, "size"), 1.f * k * 0.5f * H, 1e-3f);
      // t = 1.5: both slots 0.5, x 250 / H; u = 0.5.
      EXPECT_NEAR (value (s, "screw1"), 0.5f * 250.f / H, TOLERANCE);
      EXPECT_NEAR (value (s, "screw2"), 0.5f * 250.f / H, TOLERANCE);
      EXPECT_NEAR (value (s, "thick"), 0.006f, TOLERANCE);
      EXPECT_NEAR (value (s, "aa2"), 0.021f, TOLERANCE);
      const float rad = value (s, "rad");
      EXPECT_GE (rad, 0.f);
      EXPECT_LT (rad, PI);
      rotations.push_back (rad);
   }
   // Seeded from P[37] every frame: the same rotations next frame.
   ASSERT_TRUE (run ());
   const auto again = passes_of (Surface_Program::Screw);
   for (int c = 0; c < 4; ++c)
      EXPECT_EQ (value (again [size_t (c)]->uniforms, "rad"), rotations [size_t (c)]);

   // The pill of corner 0: H x (1.5 x 0.5 + 0.75) x k wide, k x H high.
   const Surface_Pass &pill = *passes_of (Surface_Program::Fill) [0];
   // Numbers for this target: 201 x 1.5 x 0.1 = 30.15 gives a width of 30, and 20.1 gives a height
   // of 20. The caps are checked against these rounded pixels, since a cap placed from the
   // unrounded values could miss the pill's edge.
   EXPECT_EQ (pill.area.getWidth (), juce::roundToInt (H * 1.5f * k));
   EXPECT_EQ (pill.area.getHeight (), juce::roundToInt (k * H));
   const auto caps = passes_of (Surface_Program::Disc);
   // Discs come in pairs per pill, left cap first, so indices 0 and 1 belong to corner 0. Only the
   // left cap's edge softness depends on its radius: about 0.00305 for a radius of 0.0517, against
   // a constant 0.0035 on the right.
   const Shader_Uniforms &left = caps [0]->uniforms;
   const Shader_Uniforms &right = caps [1]->uniforms;
   EXPECT_NEAR (value (left, "ray"), 0.52f * float (pill.area.getHeight ()) / H, TOLERANCE);
   EXPECT_NEAR (value (left, "aa"), 0.001f * value (left, "ray") + 0.003f, TOLERANCE);
   EXPECT_EQ (value (right, "aa"), 0.0035f);
   EXPECT_NEAR (value (left, "location", 0), float (pill.area.getX ()) / W, TOLERANCE);
   EXPECT_NEAR (value (right, "location", 0), float (pill.area.getRight ()) / W, TOLERANCE);
}

// Covers the whole life of a plate in one element: both outlines, the effect of scale, a
// transparent inner area, the alternative parameter set and the border screws. The stages build on
// each other, so reordering them changes the expected pass counts.
TEST_F (Frame, PlateOutlinesScrewsAndSlots)
{
   // Untrimmed: the second inner area would hide the first.
   planner.trim_fills = false;
   FFX_Element &e = outline_plate (add (FFX_TYPE_PLATE_1));
   float *P = e.FFX_PARAM;
   ASSERT_TRUE (run ());
   // Two outlines: four bands and an inner area each.
   ASSERT_EQ (passes_of (Surface_Program::Outline_Plate).size (), 10u);
   const Shader_Uniforms &first = plan.passes [0].uniforms;
   const float aspect = float (W) / float (H);
   // Half-sizes are in units of target height: half of 0.5 times the aspect gives about 1.629,
   // half of 0.6 gives 0.3. The smaller, 0.3, drives the expansion, so the first outline expects
   // 0.3 x (0.001 + 0.0001) x 10 = 0.0033.
   const float zoomx = 0.25f * aspect;
   const float zoomy = 0.3f;
   EXPECT_NEAR (value (first, "xypos", 0), 0.35f * aspect, 1e-4f);
   EXPECT_NEAR (value (first, "xypos", 1), 0.5f, TOLERANCE);
   EXPECT_NEAR (value (first, "zoomx"), zoomx, 1e-4f);
   EXPECT_NEAR (value (first, "zoomy"), zoomy, TOLERANCE);
   EXPECT_NEAR (value (first, "round"), 0.015f, TOLERANCE);
   EXPECT_NEAR (value (first, "thickness"), 0.01f, TOLERANCE);
   EXPECT_NEAR (value (first, "expand"), std::min (zoomx, zoomy) * (0.005f * 0.2f + 0.0001f) * 10.f, 1e-6f);
   EXPECT_NEAR (value (first, "outercolor", 0), 0.f, TOLERANCE);
   EXPECT_NEAR (value (first, "backglowcolor", 0), 10.f / 255.f, TOLERANCE);
   // The bands and the inner area tile the grown rectangle: margin
   // trunc (13 x 0.5 + 3) = 9, band trunc (9 + 2 + 19 x 0.3) = 16.
   const juce::Rectangle <int> rect (131, 40, 655, 121);
   // The plate's fractions become pixels as 0.2 x 201 = 40.2, giving 40, and 0.6 x 201 = 120.6,
   // giving 121. Grown by 9 on each side, the rectangle is 673 x 139, or 93547 pixels.
   const juce::Rectangle <int> grown = rect.expanded (9);
   int covered = 0;
   for (int i = 0; i < 5; ++i)
   {
      EXPECT_TRUE (grown.contains (plan.passes [size_t (i)].area));
      // Every piece lies inside the grown rectangle and the areas sum to its size. An overlap
      // between bands would blend translucent pixels twice and make this sum too large.
      covered += plan.passes [size_t (i)].area.getWidth () * plan.passes [size_t (i)].area.getHeight ();
   }
   EXPECT_EQ (covered, grown.getWidth () * grown.getHeight ());
   EXPECT_EQ (plan.passes [0].area.getHeight (), 16);
   EXPECT_EQ (plan.passes [4].area, grown.reduced (16));
   // The inner pass sets its thickness and its own plate colour.
   EXPECT_EQ (names (plan.passes [4].uniforms), (std::set <std::string> { "thickness", "backglowcolor" }));
   // The inner pass reuses the program state the four bands have set and changes only two values.
   // The bands must therefore come directly before it in the plan.
   EXPECT_EQ (value (plan.passes [4].uniforms, "thickness"), 0.f);
   EXPECT_NEAR (value (plan.passes [4].uniforms, "backglowcolor", 0), 10.f / 255.f, TOLERANCE);
   // The second plate: its margin does not follow the scale.
   const Shader_Uniforms &second = plan.passes [5].uniforms;
   EXPECT_NEAR (value (second, "backglowcolor", 0), 30.f / 255.f, TOLERANCE);
   EXPECT_NEAR (value (second, "expand"), std::min (zoomx, zoomy) * (0.005f * 0.7f + 0.0001f) * 10.f, 1e-6f);
   EXPECT_NEAR (value (plan.passes [9].uniforms, "backglowcolor", 0), 30.f / 255.f, TOLERANCE);

   // At scale 2 the first margin doubles, the second stays.
   Surface_Frame_Snapshot scaled = snapshot ();
   scaled.scale = 2.f;
   ASSERT_TRUE (planner.plan (scaled, plan));
   // The margin is truncated before it is scaled: 9.5 becomes 9 and then 18, where scaling first
   // would give 19. The top edge moves from 40 to 22. The second outline's margin, 8.2 truncated
   // to 8, puts its top at 32 at either scale.
   EXPECT_EQ (plan.passes [0].area.getY (), rect.getY () - 18);
   EXPECT_EQ (plan.passes [5].area.getY (), rect.getY () - int (13.f * 0.4f + 3.f));

   // A transparent plate colour skips the inner pass.
   e.FFX_COLOR [1] [3] = 0.f;
   // Only the first outline's inner area depends on colour 1, so one of the ten passes goes and
   // its four frame bands remain.
   ASSERT_TRUE (run ());
   EXPECT_EQ (passes_of (Surface_Program::Outline_Plate).size (), 9u);
   e.FFX_COLOR [1] [3] = 255.f;

   // The second parameter set: colours 7 to 12, P[20] to P[24], P[28] to P[31].
   P [32] = 0.7f;
   // With P[32] at 0.7 the plate reads P[20] to P[24] in place of P[4] to P[8]. Zero in P[20]
   // gives square corners, and the thickness halves to 0.005 because P[21] is half of P[5]. The
   // red values 70 and 80 confirm that colours 7 and 8 are read.
   P [20] = 0.f;
   P [21] = 0.25f;   // thickness of the first plate
   P [22] = 0.3f;
   P [23] = 0.f;
   P [24] = 0.f;     // no second plate
   ASSERT_TRUE (run ());
   ASSERT_EQ (passes_of (Surface_Program::Outline_Plate).size (), 5u);
   const Shader_Uniforms &alt = plan.passes [0].uniforms;
   EXPECT_NEAR (value (alt, "thickness"), 0.005f, TOLERANCE);
   EXPECT_EQ (value (alt, "round"), 0.f);
   EXPECT_NEAR (value (alt, "expand"), std::min (zoomx, zoomy) * (0.005f * 0.3f + 0.0001f) * 10.f, 1e-6f);
   EXPECT_NEAR (value (alt, "outercolor", 0), 70.f / 255.f, TOLERANCE);
   EXPECT_NEAR (value (alt, "backglowcolor", 0), 80.f / 255.f, TOLERANCE);
   EXPECT_NEAR (value (plan.passes [4].uniforms, "backglowcolor", 0), 80.f / 255.f, TOLERANCE);

   // Border screws from P[28] to P[31] and colours 11 and 12.
   P [10] = 0.1f;   // nx = 4
   P [11] = 0.f;    // ny = 1
   P [28] = 0.25f;  // t = 0.5
   P [29] = 0.5f;   // margin 0
   P [30] = 0.75f;  // u = 1.5
   P [31] = 0.5f;
   ASSERT_TRUE (run ());
   const auto screws = passes_of (Surface_Program::Screw);
   // The corners are always four, and each side adds its count minus two, twice for opposite
   // edges. Four across and one down give 4 + 2 x 2 = 8; a side with a count of one adds nothing.
   ASSERT_EQ (screws.size (), 8u);
   const Shader_Uniforms &s = screws [0]->uniforms;
   EXPECT_NEAR (value (s, "location", 0), 0.1f, TOLERANCE);
   EXPECT_NEAR (value (s, "location", 1), 0.2f, TOLERANCE);
   // The size grows with target height and has one pixel added: 0.5 x 201 x 0.067 + 1 = 7.7335.
   EXPECT_NEAR (value (s, "size"), 0.5f * H * 0.067f + 1.f, 1e-3f);
   EXPECT_EQ (value (s, "screw1"), 0.5f);
   EXPECT_EQ (value (s, "screw2"), 0.f);
   EXPECT_NEAR (value (s, "thick"), 0.006f, TOLERANCE);
   EXPECT_NEAR (value (s, "aa2"), 0.0021f, TOLERANCE);
   EXPECT_NEAR (value (s, "screwcolor", 0), 110.f / 255.f, TOLERANCE);
   EXPECT_NEAR (value (s, "screwinside", 0), 120.f / 255.f, TOLERANCE);
   EXPECT_EQ (value (s, "screwshine", 3), 0.f);
   // Top edge: the corners, then two points between them.
   EXPECT_NEAR (value (screws [4]->uniforms, "location", 0), 0.1f + 0.5f / 3.f, TOLERANCE);
   EXPECT_NEAR (value (screws [4]->uniforms, "location", 1), 0.2f, TOLERANCE);

   // Screw counts stay within 1 .. 32 on each side.
   struct Count
   {
      float p10;
      float p11;
      size_t screws;
   };
   // The inputs run below zero and far above one to show that the count is clamped. Both sides at
   // the maximum of 32 give 4 + 4 x 30 = 124 screws, and a negative value leaves just the corners.
   for (const Count c : { Count { 5.f, 0.f, 4 + 2 * 30 }, Count { 0.f, 1.f, 4 + 2 * 30 }, Count { -3.f, 0.01f, 4 },
                          Count { 100.f, 100.f, 4 + 4 * 30 } })
   {
      SCOPED_TRACE (c.p10);
      P [10] = c.p10;
      P [11] = c.p11;
      ASSERT_TRUE (run ());
      EXPECT_EQ (passes_of (Surface_Program::Screw).size (), c.screws);
   }
}

// A plate of zero size draws no outline and no border screws, even with screw counts set, but its
// slots have a position and size of their own and must still appear.
TEST_F (Frame, PlateWithoutAreaKeepsItsSlots)
{
   FFX_Element &e = outline_plate (add (FFX_TYPE_PLATE_1));
   float *P = e.FFX_PARAM;
   P [10] = 0.5f;
   P [11] = 0.5f;
   P [2] = 0.f;
   P [3] = 0.f;
   ASSERT_TRUE (run ());
   EXPECT_TRUE (plan.passes.empty ());

   // Horizontal slots: 4 boxes across P[36] of the width.
   P [33] = 0.3f;
   // Here 0.3 in P[33] lays the boxes side by side, while the later 0.5 stacks them.
   P [34] = 0.1f;
   P [35] = 0.5f;
   P [36] = 0.4f;
   P [37] = 0.2f;
   // The box count is 1 plus the whole part of 99 times this value. Using 3.5 puts it midway
   // between two counts, so float rounding cannot tip it, and the result is 4.
   P [38] = 3.5f / 99.f;
   P [39] = 0.5f;
   P [40] = 1.f;
   set_colour (e, 6, 255.f, 255.f, 0.f, 51.f);
   ASSERT_TRUE (run ());
   ASSERT_EQ (programs (), std::vector <Surface_Program> (4, Surface_Program::Rounded_Box));
   // Each box gets a pitch of 0.4 / 4 = 0.1 of the width and fills 0.999 x 0.5 + 0.001 = 0.5005 of
   // it, about 65.57 pixels. Box 1 starts one pitch after the left edge at 0.1, so its x is 262.
   const float w = W * (0.999f * 0.5f + 0.001f) * 0.1f;
   const Shader_Uniforms &b = plan.passes [1].uniforms;
   EXPECT_NEAR (value (b, "location", 0), (0.1f + 0.1f) * W, 1e-3f);
   EXPECT_NEAR (value (b, "location", 1), 0.5f * H, 1e-3f);
   EXPECT_NEAR (value (b, "size", 0), w, 1e-3f);
   EXPECT_NEAR (value (b, "size", 1), 0.2f * H, 1e-3f);
   EXPECT_NEAR (value (b, "radius"), 0.5f * w, 1e-3f);
   EXPECT_NEAR (value (b, "rectAlpha"), 0.2f, TOLERANCE);
   EXPECT_EQ (value (b, "color", 2), 0.f);

   // Stacked: the radius follows the box's height.
   P [33] = 0.5f;
   ASSERT_TRUE (run ());
   ASSERT_EQ (plan.passes.size (), 4u);
   // The same fill fraction now applies to the height: 201 x 0.5005 x 0.05 is about 5.03 pixels.
   // The corner radius must use this value, 2.515, because half the box width would be far larger
   // than a stacked box.
   const float h = H * (0.999f * 0.5f + 0.001f) * 0.2f / 4.f;
   EXPECT_NEAR (value (plan.passes [2].uniforms, "location", 1), (0.2f / 4.f * 2.f + 0.5f) * H, 1e-3f);
   EXPECT_NEAR (value (plan.passes [2].uniforms, "radius"), 0.5f * h, 1e-3f);

   // The count is read as 0 .. 1: 1 to 100 boxes, a non-number as 1.
   struct Count
   {
      float p38;
      size_t boxes;
   };
   // The limits have to be applied before the value is turned into an integer, since converting a
   // huge float or a non-number to int is undefined in C++. One and a billion therefore both give
   // 100 boxes.
   for (const Count c : { Count { 0.f, 1 }, Count { 1.f, 100 }, Count { 1.e9f, 100 }, Count { -5.f, 1 },
                          Count { std::numeric_limits <float>::quiet_NaN (), 1 } })
   {
      SCOPED_TRACE (c.p38);
      P [38] = c.p38;
      ASSERT_TRUE (run ());
      EXPECT_EQ (plan.passes.size (), c.boxes);
   }
}

TEST_F (Frame, PassesAreCutToTheClipBounds)
{
   FFX_Element &e = add (FFX_TYPE_SUPERFORM_2);
   e.FFX_PARAM [0] = 0.9f;
   e.FFX_PARAM [1] = 0.9f;
   e.FFX_PARAM [2] = 0.5f;
   e.FFX_PARAM [3] = 0.5f;
   FFX_Element &outside = add (FFX_TYPE_SUPERFORM_2);
   // This shape starts at 1.5 times the target width, so nothing of it is left after cutting. It
   // must vanish from the plan rather than remain as a pass with an empty area.
   outside.FFX_PARAM [0] = 1.5f;
   outside.FFX_PARAM [1] = 0.1f;
   outside.FFX_PARAM [2] = 0.1f;
   outside.FFX_PARAM [3] = 0.1f;
   ASSERT_TRUE (run ());
   ASSERT_EQ (plan.passes.size (), 1u);
   const juce::Rectangle <int> a = plan.passes [0].area;
   EXPECT_EQ (a.getRight (), W);
   EXPECT_EQ (a.getBottom (), H);
   // Only the right and bottom are cut. The left edge keeps its two pixels of growth and stands at
   // 1179 - 2 = 1177.
   EXPECT_EQ (a.getX (), int (std::floor (0.9f * W - 2.f)));
}

// Calls the uniform builders directly with round numbers instead of planning a frame, so the edge
// values of each formula can be checked without any clipping or trimming in between.
TEST (Surface_Uniforms, Formulas)
{
   FFX_Element e;
   float *P = e.FFX_PARAM;
   // The fourth number serves as the aspect and is a handy 6.5 instead of the true quotient of the
   // first two. A horizontal centre of 0.5 is then expected as 3.25.
   const Surface_Frame_Values f { 1310.f, 201.f, 2.f, 6.5f, 3.f };

   // The knob body at P[0] = 0: no division by zero.
   EXPECT_NEAR (value (Surface_Uniforms::Knob_Body (e, f, 0.5f, 0.5f, 1.f, 0.f), "rparam2"), 1000.f, 1e-2f);
   // Ticks with a count of one: two spokes 1.5 pi apart.
   const Shader_Uniforms ticks = Surface_Uniforms::Knob_Ticks (e, f, 0.5f, 0.5f, 1.f, 1.f);
   // The constant is 9 pi, and a sixth of it is 1.5 pi, the full sweep of a knob. With a count of
   // one the whole sweep is a single gap; the start angle is a quarter pi below zero.
   EXPECT_NEAR (value (ticks, "sizeangle"), 28.274311f / 6.f, TOLERANCE);
   EXPECT_NEAR (value (ticks, "sizeangle"), 1.5f * PI, 1e-4f);
   EXPECT_NEAR (value (ticks, "startangle"), -0.7853975f, TOLERANCE);
   EXPECT_NEAR (value (ticks, "xypos", 0), 0.5f * 6.5f, TOLERANCE);

   // A plate frame expands by the smaller half-size.
   P [0] = 0.1f;
   P [1] = 0.1f;
   P [2] = 0.2f;
   P [3] = 0.8f;
   P [6] = 0.6f;
   const Shader_Uniforms plate = Surface_Uniforms::Plate_Frame (Plate_Values (e), f, false);
   const float zoomx = 0.1f * 6.5f;
   // The half-width is 0.1 x 6.5 = 0.65 and the half-height 0.4, so the height limits the
   // expansion: 0.4 x (0.003 + 0.0001) x 10 = 0.0124.
   EXPECT_NEAR (value (plate, "zoomx"), zoomx, TOLERANCE);
   EXPECT_NEAR (value (plate, "expand"), std::min (zoomx, 0.4f) * (0.005f * 0.6f + 0.0001f) * 10.f, 1e-6f);

   // A button body: shadow 200 - 200 x P[7]^(1/4), and its alpha.
   struct Shadow
   {
      float p7;
      float shadow;
   };
   // The third case checks the fourth root between the end points: the root of 0.0625 is 0.5, so
   // the shadow is 200 - 100 = 100. A square root would give 150.
   for (const Shadow c : { Shadow { 0.f, 200.f }, Shadow { 1.f, 0.f }, Shadow { 0.0625f, 100.f } })
   {
      P [7] = c.p7;
      EXPECT_NEAR (value (Surface_Uniforms::Button_Body (e, f, 6.5f, 0.f), "shadow"), c.shadow, 1e-3f) << c.p7;
   }
   EXPECT_EQ (value (Surface_Uniforms::Button_Body (e, f, 6.5f, 0.25f), "mainalpha"), 0.75f);
   // A last argument above 1 must not push the alpha below zero; 1 - 2 is held at 0.
   EXPECT_EQ (value (Surface_Uniforms::Button_Body (e, f, 6.5f, 2.f), "mainalpha"), 0.f);
   EXPECT_NEAR (value (Surface_Uniforms::Button_Body (e, f, 4.f, 0.f), "iResolution", 1), 1310.f / 4.f, 1e-3f);

   // A segment: the glow brightens the line towards white; an animated view
   // halves its line alpha and fills with colour 11.
   set_colour (e, 4, 0.f, 102.f, 255.f, 200.f);
   set_colour (e, 11, 255.f, 0.f, 0.f, 255.f);
   const Shader_Uniforms seg = Surface_Uniforms::Curve_Segment (e, f, {}, {}, {}, 0.5f, 1.f);
   // The glow mixes each channel with white: c x (1 - 0.5) + 0.5. Red 0 becomes 0.5 and green 0.4
   // becomes 0.7, while the line's alpha stays at 200 / 255.
   EXPECT_NEAR (value (seg, "LineColor", 0), 0.5f, TOLERANCE);
   EXPECT_NEAR (value (seg, "LineColor", 1), 0.4f * 0.5f + 0.5f, TOLERANCE);
   EXPECT_NEAR (value (seg, "linealpha"), 200.f / 255.f, TOLERANCE);
   EXPECT_NEAR (value (seg, "psize"), (3.f * P [26] + 0.25f) * 2.f + 0.5f, TOLERANCE);
   e.FFX_ANIMATED = true;
   const Shader_Uniforms animated = Surface_Uniforms::Curve_Segment (e, f, {}, {}, {}, 0.f, 0.5f);
   // Alpha is halved twice here, once for the animated view and once by the last argument. The
   // first step truncates on the 0 to 255 scale: 200 becomes 100, then 100 / 255 x 0.5 is about
   // 0.196.
   EXPECT_NEAR (value (animated, "linealpha"), std::trunc (0.5f * 200.f) / 255.f * 0.5f, TOLERANCE);
   EXPECT_EQ (value (animated, "colorUnder", 0), 1.f);
}

// Each callback sets exactly the uniforms its layer lists, iResolution
// included where its program reads the target's size.
TEST (Surface_Uniforms, EachCallbackSetsItsUniforms)
{
   FFX_Element e;
   FFX_Knob_Record knob;
   FFX_Button_Record button;
   const Surface_Frame_Values f { 640.f, 100.f, 1.f, 6.4f, 0.f };
   const Plate_Values p (e);
   using Set = std::set <std::string>;
   const Set shape { "iResolution", "decal", "sym", "deform", "redux", "thin", "TIM1", "RAD", "curveA", "curveB",
                     "curveC", "curveD", "curveE", "curveF", "curveG", "curveH", "curveI", "curveJ" };
   // Takes the base set by value and returns the enlarged copy, so the shared sets above stay
   // unchanged for the other rows of the table.
   auto with = [] (Set s, const Set &more) {
      s.insert (more.begin (), more.end ());
      return s;
   };
   const Set screw { "iResolution", "location", "size", "screw1", "screw2", "thick", "rad", "aa2",
                     "screwcolor", "screwinside", "screwshine" };
   const Set line { "iResolution", "location", "linealpha", "linewidth", "color" };
   const Set segment { "iResolution", "P1", "PC", "P2", "colorUnder", "LineColor", "linealpha",
                       "gradient1", "gradient2", "gradientmult", "gradientadd" };
   struct Case
   {
      const char *layer;
      Shader_Uniforms uniforms;
      Set expected;
   };
   const juce::Rectangle <int> r (1, 2, 30, 40);
   // One row per layer with the exact names it must set. The comparison works both ways: a missing
   // name would leave an old value in the shader, and an extra one shows that the builder and its
   // list have drifted apart. A new uniform therefore needs an entry here too.
   const Case cases [] = {
      { "background", Surface_Uniforms::Background (e, f), { "iResolution", "backcolor", "rparam1", "rparam2", "rparam3", "rparam4" } },
      { "star", Surface_Uniforms::Star (e, f, 3),
        { "iResolution", "centerx", "centery", "xyres", "size", "inside", "angle", "starcolor", "alpha" } },
      { "screw plate", Surface_Uniforms::Screw_Plate_Body (e), { "fillcolor" } },
      { "left cap", Surface_Uniforms::Screw_Plate_Left_Cap (e, f, r), { "iResolution", "location", "ray", "aa", "color" } },
      { "right cap", Surface_Uniforms::Screw_Plate_Right_Cap (e, f, r), { "iResolution", "location", "ray", "aa", "color" } },
      { "corner screw", Surface_Uniforms::Corner_Screw (e, f, 0.1f, 0.1f, 0.1f, 1.f), screw },
      { "first plate frame", Surface_Uniforms::Plate_Frame (p, f, false),
        { "iResolution", "xypos", "zoomx", "zoomy", "outercolor", "backglowcolor", "round", "thickness", "expand" } },
      { "first plate inner", Surface_Uniforms::Plate_Inner (p, false), { "thickness", "backglowcolor" } },
      { "second plate frame", Surface_Uniforms::Plate_Frame (p, f, true),
        { "iResolution", "xypos", "zoomx", "zoomy", "outercolor", "backglowcolor", "round", "thickness", "expand" } },
      { "second plate inner", Surface_Uniforms::Plate_Inner (p, true), { "thickness", "backglowcolor" } },
      { "border screw", Surface_Uniforms::Border_Screw (p, f, 5.f, 5.f, 1.f), screw },
      { "slot across", Surface_Uniforms::Slot (p, r.toFloat (), false), { "location", "size", "rectAlpha", "radius", "color" } },
      { "slot stacked", Surface_Uniforms::Slot (p, r.toFloat (), true), { "location", "size", "rectAlpha", "radius", "color" } },
      { "shape with gradient", Surface_Uniforms::Shape_Gradient (e, f),
        with (shape, { "Cmain1", "Caround", "Cout", "Cmain2", "grcenter", "grexp", "grangle" }) },
      { "shape", Surface_Uniforms::Shape (e, f), with (shape, { "Cmain", "Caround", "Cout" }) },
      { "front noise", Surface_Uniforms::Front_Noise (e, f), { "backcolor", "rparam2", "rparam3", "rparam4", "Time" } },
      { "curve frame", Surface_Uniforms::Curve_Frame (e, f), { "location", "size", "rectAlpha", "radius", "color" } },
      { "curve grid", Surface_Uniforms::Curve_Grid (e, r, 1.f),
        { "iResolution", "ustart", "backcolor", "gridcolor", "gridXY", "gridalpha", "gradientbottom" } },
      { "input line", Surface_Uniforms::Curve_Input_Line (e, f, 0.5f), line },
      { "output line", Surface_Uniforms::Curve_Output_Line (e, f, 0.5f), line },
      { "position line", Surface_Uniforms::Curve_Position_Line (e, f), line },
      { "level bar", Surface_Uniforms::Curve_Level_Bar (e, r.toFloat ()), { "location", "size", "rectAlpha", "radius", "color" } },
      { "start line", Surface_Uniforms::Curve_Start_Line (e, f, 0.5f), line },
      { "segment with play head", Surface_Uniforms::Curve_Segment_Playhead (e, f, {}, {}, {}, 0.5f, 1.f),
        with (segment, { "time01", "pencilsizetime", "tailsize" }) },
      { "segment", Surface_Uniforms::Curve_Segment (e, f, {}, {}, {}, 0.f, 1.f), with (segment, { "psize" }) },
      { "vignette", Surface_Uniforms::Curve_Vignette (e, f, r), { "location", "size", "vignetteAlpha", "vignette" } },
      { "scan lines", Surface_Uniforms::Curve_Scanlines (e, f), { "iResolution", "rparam1", "rparam2" } },
      { "knob ticks", Surface_Uniforms::Knob_Ticks (e, f, 0.5f, 0.5f, 1.f, 10.f),
        { "iResolution", "linecolor", "xypos", "zoom", "ndiv", "startangle", "sizeangle", "thin", "aa", "sizeext",
          "sizeint" } },
      { "knob shadow", Surface_Uniforms::Knob_Shadow (e, f, 0.5f, 0.5f, 1.f),
        { "iResolution", "xypos", "rparam8", "zoom", "alphashadow" } },
      { "knob body", Surface_Uniforms::Knob_Body (e, f, 0.5f, 0.5f, 1.f, 0.f),
        { "iResolution", "xypos", "zoom", "rparam1", "rparam2", "rparam3", "rparam4", "rparam5", "rparam6", "rparam7",
          "rparam9", "rparamA", "rparamB", "rparamF", "rparamK", "rparamL", "rparamM", "rparamN", "av", "N",
          "Cupmetallike", "black", "CranColor", "CupColor", "AroundCupColor" } },
      { "knob cap", Surface_Uniforms::Knob_Cap (e, f, 0.5f, 0.5f, 1.f, 0.f),
        { "iResolution", "aroundcolor", "cupcolor", "brushcolor", "xypos", "zoom", "CRANNUM", "CRANSHAPE",
          "CRANSHAPEINV", "CRANSIZE", "av", "avADD", "brush1", "brush2", "brush4", "brush5", "brushsize", "shineY",
          "shineness", "shinesmooth", "aa", "Edge" } },
      { "knob orb", Surface_Uniforms::Knob_Orb (knob, f, 0.1f, 0.2f),
        { "iResolution", "xypos", "zoom", "black", "rparam7", "rparam8", "lightshadow", "VALUE01", "NUMPARTICLES",
          "RADIUS", "RADIUSCURSOR", "GLOW", "GAMMA", "TONEMAPPING", "KNREFLECT", "ONELIGHT", "BILIGHT", "LIGHTSIZE",
          "UnderColor", "GlowColor", "noiserandom" } },
      { "knob pointer", Surface_Uniforms::Knob_Line (knob, f),
        { "iResolution", "xypos", "zoom", "rparam7", "rparamC", "rparamD", "rparamE", "av", "LineColor" } },
      { "button body", Surface_Uniforms::Button_Body (e, f, 6.4f, 0.f),
        { "iResolution", "unpressedcolor", "xypos", "zoomx", "zoomy", "round", "shadow", "AA", "mainalpha" } },
      { "button glow", Surface_Uniforms::Button_Glow (button, f),
        { "iResolution", "xypos", "zoomx", "zoomy", "lightcolor", "backglowcolor", "round", "glowsize", "mainalpha" } },
      { "sparkle", Surface_Uniforms::Sparkle (f, 0.5f, 0.5f, 1.f, 20.f),
        { "iResolution", "location", "time", "selalpha", "pointsize" } },
   };
   // Expectations are used rather than assertions, so one wrong layer does not hide the results of
   // the rows after it.
   for (const Case &c : cases)
   {
      EXPECT_EQ (names (c.uniforms), c.expected) << c.layer;
      // No name twice.
      EXPECT_EQ (names (c.uniforms).size (), c.uniforms.size ()) << c.layer;
   }
}

namespace
{

// A knob filling a 0.1 x 0.5 rectangle of the surface.
FFX_Element &knob (FFX_Element &e, float value)
{
   e.FFX_X = 0.2f;
   e.FFX_Y = 0.25f;
   e.FFX_W = 0.1f;
   e.FFX_H = 0.5f;
   // Input and follow positions are set to the same value, so a test of the shown value does not
   // depend on which of the two the planner reads.
   e.FFX_POS_CURRENT_IN = value;
   e.FFX_POS_FOLLOW_OUT = value;
   return e;
}

FFX_Element &button (FFX_Element &e, float value)
{
   e.FFX_X = 0.5f;
   e.FFX_Y = 0.2f;
   e.FFX_W = 0.2f;
   e.FFX_H = 0.6f;
   e.FFX_POS_CURRENT_IN = value;
   return e;
}

FFX_Element &curve_view (FFX_Element &e, int type)
{
   // The type is written again although the element was created with one, so the helper also works
   // on an element of another type. Colour 4 is the one the segment builder uses for the line.
   e.FFX_TYPE = type;
   e.FFX_X = 0.1f;
   e.FFX_Y = 0.1f;
   e.FFX_W = 0.5f;
   e.FFX_H = 0.8f;
   set_colour (e, 4, 200.f, 100.f, 50.f, 255.f);
   return e;
}

// Allocates a segment with its end points given and CX and CY fixed at 0.5. The callers place the
// raw pointer straight into a curve's segment list.
TAVO_SHAPE_SEGMENT_Short *segment (float x1, float y1, float x2, float y2)
{
   auto *s = new TAVO_SHAPE_SEGMENT_Short;
   s->X1 = x1;
   s->Y1 = y1;
   s->CX = 0.5f;
   s->CY = 0.5f;
   s->X2 = x2;
   s->Y2 = y2;
   return s;
}

float centre_x (const Surface_Pass &p)
{
   // Computed in float because the integer centre of a rectangle loses half a pixel when its width
   // is odd.
   return float (p.area.getX ()) + float (p.area.getWidth ()) / 2.f;
}

} // namespace

TEST_F (Frame, SteppedKnobSnapsItsValueAndAngle)
{
   FFX_Element &e = knob (add (FFX_TYPE_KNOB), 0.3f);
   // Five steps lie at multiples of 0.25, so an input of 0.3 snaps to 0.25. The angle runs from
   // 0.75 pi at 0 to -0.75 pi at 1, which makes it 0.375 pi here. Record slot 11 holds the angle
   // and slot 13 the value.
   e.FFX_PARAM [48] = 0.05f;   // 5 steps
   ASSERT_TRUE (run ());
   ASSERT_NE (knobs [0], nullptr);
   EXPECT_NEAR (knobs [0]->value [11], 0.75f * PI - 1.5f * PI * 0.25f, TOLERANCE);
   EXPECT_NEAR (knobs [0]->value [13], 0.25f, TOLERANCE);
   EXPECT_NEAR (value (passes_of (Surface_Program::Knob_Body).at (0)->uniforms, "av"), 0.75f * PI - 1.5f * PI * 0.25f,
                TOLERANCE);

   e.FFX_PARAM [48] = 0.02f;   // two steps: not stepped
   ASSERT_TRUE (run ());
   EXPECT_NEAR (knobs [0]->value [11], 0.75f * PI - 1.5f * PI * 0.3f, TOLERANCE);
   EXPECT_NEAR (knobs [0]->value [13], 0.3f, TOLERANCE);
}

// A name containing the band tag makes the knob show a band value instead of its own input. Band 3
// supplies 0.7 as the value and 0.5 as an addition to the radius.
TEST_F (Frame, BandKnobShowsTheBandAndNeverWritesItsRadius)
{
   FFX_Element &e = knob (add (FFX_TYPE_KNOB), 0.3f);
   std::snprintf (e.FFX_NAME, sizeof (e.FFX_NAME), "Gain:WTSAL3:");
   e.FFX_PARAM [17] = 0.8f;
   Surface_Frame_Snapshot s = snapshot ();
   s.WTSAL_values [3] [0] = 0.5f;
   s.WTSAL_values [3] [2] = 0.7f;
   // Many frames are planned because the radius term adds to P[17]. If the sum were stored back
   // into the element, it would grow by 0.5 each frame; the last check demands that 0.8 is still
   // there.
   for (int frame = 0; frame < 20; ++frame)
      ASSERT_TRUE (planner.plan (s, plan));
   EXPECT_NEAR (knobs [0]->value [13], 0.7f, TOLERANCE);
   // Radius term 0.8 + 0.5 held at 1; no steps, so no single light.
   EXPECT_NEAR (knobs [0]->value [15], 1.f * 0.1f + 0.01f, TOLERANCE);
   EXPECT_EQ (e.FFX_PARAM [17], 0.8f);
}

// Plans the same two knobs with animation on and then off. Shadows and orbs go, but the pointer
// lines must stay, since otherwise a knob would no longer show its setting.
TEST_F (Frame, AnimationOffKeepsOnlyThePointerLines)
{
   for (int k = 0; k < 2; ++k)
   {
      FFX_Element &e = knob (add (FFX_TYPE_KNOB), 0.5f);
      e.FFX_PARAM [10] = 1.f;
      e.FFX_PARAM [17] = 0.5f;   // orbs with a radius: they show
   }
   Surface_Frame_Snapshot s = snapshot ();
   ASSERT_TRUE (planner.plan (s, plan));
   EXPECT_EQ (passes_of (Surface_Program::Knob_Shadow).size (), 2u);
   EXPECT_EQ (passes_of (Surface_Program::Knob_Orb).size (), 2u);
   EXPECT_EQ (passes_of (Surface_Program::Knob_Line).size (), 2u);

   s.show_animation = false;
   ASSERT_TRUE (planner.plan (s, plan));
   EXPECT_TRUE (passes_of (Surface_Program::Knob_Shadow).empty ());
   EXPECT_TRUE (passes_of (Surface_Program::Knob_Orb).empty ());
   EXPECT_EQ (passes_of (Surface_Program::Knob_Line).size (), 2u);
   // The orbs and lines come after every element.
   const std::vector <Surface_Program> order = programs ();
   EXPECT_EQ (order.back (), Surface_Program::Knob_Line);
}

// Checks the direction of the pointer's box at value 0, where the angle is 0.75 pi. The line
// reaches well past the centre to the left and downwards, while the box may extend only about 12
// pixels on the other two sides.
TEST_F (Frame, PointerLineBoxHoldsThePointer)
{
   FFX_Element &e = knob (add (FFX_TYPE_KNOB), 0.f);
   e.FFX_PARAM [12] = 0.f;
   e.FFX_PARAM [13] = 1.f;
   ASSERT_TRUE (run ());
   const Surface_Pass &body = *passes_of (Surface_Program::Knob_Body).at (0);
   const Surface_Pass &line = *passes_of (Surface_Program::Knob_Line).at (0);
   // At value 0 the pointer runs from the centre to the lower left.
   EXPECT_LT (line.area.getX (), body.area.getCentreX () - 11);
   EXPECT_GT (line.area.getBottom (), body.area.getCentreY () + 11);
   EXPECT_LE (line.area.getRight (), body.area.getCentreX () + 12);
   EXPECT_GE (line.area.getY (), body.area.getCentreY () - 12);
}

// The line program draws the pointer from -P[12] / 2 to -P[13] / 2 in
// units of the target height divided by the knob's zoom times 1.45; its
// box must hold the far end at every size a user can give the window.
TEST_F (Frame, PointerLineBoxHoldsTheWholeLineAtEverySize)
{
   struct Case
   {
      int width, height;
      float value;
   };
   // The first three rows have nearly the same proportions and differ in size: the pointer reaches
   // about 13 pixels at height 174 and about 65 at 870. A box of fixed pixel size would pass the
   // first and cut the line in the others. The last two rows turn the pointer to the lower right
   // and straight up.
   const Case cases [] = { { 774, 174, 0.f }, { 1456, 326, 0.f }, { 3873, 870, 0.f }, { 3873, 870, 1.f },
                           { 3873, 870, 0.5f } };
   FFX_Element &e = add (FFX_TYPE_KNOB);
   e.FFX_X = 0.02f;
   e.FFX_Y = 0.49f;
   e.FFX_W = 0.075f;
   e.FFX_H = 0.29f;
   e.FFX_PARAM [12] = 0.3f;
   e.FFX_PARAM [13] = 1.f;
   e.FFX_PARAM [14] = 0.4f;
   for (const Case &c : cases)
   {
      e.FFX_POS_CURRENT_IN = c.value;
      Surface_Frame_Snapshot s = snapshot ();
      s.clip = { 0, 0, c.width, c.height };
      s.aspect = float (c.width) / float (c.height);
      ASSERT_TRUE (planner.plan (s, plan));
      // Repeats the scale of the line program so that the far end can be computed independently of
      // the planner. A larger zoom means a smaller knob, so lengths are divided by it and then
      // multiplied by the target height to get pixels.
      const float zoom = 1.51f * 1.02f / (e.FFX_W * s.aspect) * 1.45f;
      const float angle = 0.75f * PI - 1.5f * PI * c.value;
      const float reach = 0.5f * e.FFX_PARAM [13] / zoom * float (c.height);
      const float half_width = (e.FFX_PARAM [14] + 0.3f) * 0.05f / zoom * float (c.height);
      const float end_x = (e.FFX_X + e.FFX_W / 2.f) * float (c.width) - std::sin (angle) * reach;
      const float end_y = (e.FFX_Y + e.FFX_H / 2.f) * float (c.height) - std::cos (angle) * reach;
      const Surface_Pass &line = *passes_of (Surface_Program::Knob_Line).at (0);
      // Half the line's width is added on each side of the end point, so the box has to hold the
      // thick line and not just its axis.
      EXPECT_LE (float (line.area.getX ()), end_x - half_width) << c.height << " " << c.value;
      EXPECT_GE (float (line.area.getRight ()), end_x + half_width) << c.height << " " << c.value;
      EXPECT_LE (float (line.area.getY ()), end_y - half_width) << c.height << " " << c.value;
      EXPECT_GE (float (line.area.getBottom ()), end_y + half_width) << c.height << " " << c.value;
   }
}

TEST_F (Frame, TickAndParticleCounts)
{
   struct Case
   {
      float steps, ticks, expected;
   };
   // At 1 the tick count follows the knob's steps, so five steps give four gaps. Below 1 the
   // parameter itself decides, 0.5 giving 50 even on a stepped knob, and values above 1 without
   // steps are held at 100.
   const Case cases [] = { { 0.05f, 1.f, 4.f }, { 0.f, 0.5f, 50.f }, { 0.f, 7.f, 100.f }, { 0.05f, 0.5f, 50.f } };
   FFX_Element &e = knob (add (FFX_TYPE_KNOB), 0.5f);
   set_colour (e, 9, 255.f, 255.f, 255.f, 255.f);
   for (const Case &c : cases)
   {
      e.FFX_PARAM [48] = c.steps;
      e.FFX_PARAM [32] = c.ticks;
      ASSERT_TRUE (run ());
      const auto ticks = passes_of (Surface_Program::Knob_Ticks);
      ASSERT_EQ (ticks.size (), 1u);
      EXPECT_EQ (value (ticks [0]->uniforms, "ndiv"), c.expected) << c.steps << " " << c.ticks;
   }
   // Zero switches the ticks off entirely instead of planning a pass with no divisions. Record
   // slot 14 carries the particle count, 152 for this P[16].
   e.FFX_PARAM [32] = 0.f;
   e.FFX_PARAM [16] = 5.f;
   ASSERT_TRUE (run ());
   EXPECT_TRUE (passes_of (Surface_Program::Knob_Ticks).empty ());
   EXPECT_EQ (knobs [0]->value [14], 152.f);
}

TEST_F (Frame, ButtonBodyAndGlowFollowTheValue)
{
   struct Case
   {
      float v;
      size_t bodies, glows;
   };
   // Body and glow fade into each other: the body has alpha 1 - v and the glow v. At either end
   // the one that would be invisible is left out, so only the middle value gives both passes.
   const Case cases [] = { { 0.5f, 1, 1 }, { 0.f, 1, 0 }, { 1.f, 0, 1 } };
   FFX_Element &e = button (add (FFX_TYPE_BUTTON), 0.f);
   for (const Case &c : cases)
   {
      e.FFX_POS_CURRENT_IN = c.v;
      ASSERT_TRUE (run ());
      const auto bodies = passes_of (Surface_Program::Button);
      const auto glows = passes_of (Surface_Program::Button_Glow);
      ASSERT_EQ (bodies.size (), c.bodies) << c.v;
      ASSERT_EQ (glows.size (), c.glows) << c.v;
      if (c.bodies == 1)
      {
         EXPECT_NEAR (value (bodies [0]->uniforms, "mainalpha"), 1.f - c.v, TOLERANCE);
      }
      if (c.glows == 1)
      {
         EXPECT_NEAR (value (glows [0]->uniforms, "mainalpha"), c.v, TOLERANCE);
      }
   }
   // The glows come after every element.
   knob (add (FFX_TYPE_KNOB), 0.f);
   // The knob stands behind the button in the list, yet the glow must still be the final pass.
   // That shows the glows are collected and added after the list has been walked.
   e.FFX_POS_CURRENT_IN = 1.f;
   ASSERT_TRUE (run ());
   EXPECT_EQ (programs ().back (), Surface_Program::Button_Glow);
}

TEST_F (Frame, GridLightsOnlyTheSelectedCell)
{
   // Four cells divide the value range into thirds, at 0, 1/3, 2/3 and 1, so 1/3 selects the cell
   // at index 1. The lit cell gets only its glow, which leaves three bodies.
   FFX_Element &e = button (add (FFX_TYPE_BUTTON), 1.f / 3.f);
   e.FFX_PARAM [16] = 0.12f;   // two columns
   e.FFX_PARAM [17] = 0.12f;   // two rows
   ASSERT_TRUE (run ());
   EXPECT_EQ (passes_of (Surface_Program::Button).size (), 3u);
   const auto glows = passes_of (Surface_Program::Button_Glow);
   ASSERT_EQ (glows.size (), 1u);

   // The same cell layout is requested again as a reference for the glow's centre. Its x is
   // multiplied by the cell's ratio because the record stores horizontal positions in units of
   // height.
   std::vector <FFX_Element *> *cells = TAVO_OPENGL_FINAL_FX::get_Button_Sub_Element (&e, 2, 2, 0, 0.f, 0.f);
   ASSERT_NE (cells, nullptr);
   const FFX_Element &lit = *(*cells) [1];
   EXPECT_NEAR (buttons [0]->value [1], lit.FFX_Y + lit.FFX_H / 2.f, TOLERANCE);
   EXPECT_NEAR (buttons [0]->value [0], (lit.FFX_X + lit.FFX_W / 2.f) * lit.FFX_RATIO, TOLERANCE);
   // The cell list was allocated for the caller, so it goes back through its matching delete
   // function.
   TAVO_OPENGL_FINAL_FX::delete_Button_Sub_Element (cells);
}

TEST_F (Frame, CurveSegmentsSkipTinyStepsAndEmptySlots)
{
   curve_view (add (FFX_TYPE_CURVE), FFX_TYPE_CURVE).FFX_PARAM [6] = 1.f;
   // An empty curve slot must not stop the view: the grid is still planned, but segments and
   // vertical lines are left out.
   ASSERT_TRUE (run ());   // no curve in the slot
   EXPECT_EQ (passes_of (Surface_Program::Grid).size (), 1u);
   EXPECT_TRUE (passes_of (Surface_Program::Curve_Segment_Playhead).empty ());
   EXPECT_TRUE (passes_of (Surface_Program::Line_Vertical).empty ());

   auto *curve = new TAVO_SHAPE_Short;
   curves [0] = curve;
   // Within one pixel column and less than 1.5 pixels of height.
   curve->segments.push_back (segment (0.5f, 0.5f, 0.5001f, 0.5f + 1.f / (0.8f * H)));
   // The segment is about 0.07 pixels wide and one pixel high in this view, below both limits, so
   // it gives no pass. The longer one added next spans 262 pixels and is the only one planned.
   ASSERT_TRUE (run ());
   EXPECT_TRUE (passes_of (Surface_Program::Curve_Segment_Playhead).empty ());

   curve->segments.push_back (segment (0.5f, 0.5f, 0.9f, 0.2f));
   ASSERT_TRUE (run ());
   EXPECT_EQ (passes_of (Surface_Program::Curve_Segment_Playhead).size (), 1u);
   delete curve;
   // The fixture's slot outlives the curve, so it is cleared together with the deletion and no
   // later frame can reach freed memory.
   curves [0] = nullptr;
}

// A band's wave view gets no follow value or transport flag of its own;
// its level bar shows the band's level (the third band value) while audio
// runs, standing on the view's bottom edge at the right.
TEST_F (Frame, BandViewShowsTheBandLevelAsItsBar)
{
   struct Case
   {
      const char *name;
      float level;
      bool audio;
      bool bar;
   };
   // The rows vary one condition at a time: lower case in the tag still matches, a level of 0.005
   // is too small to show, silent audio hides the bar, and a name without a band tag has no bar at
   // all.
   const Case cases [] = { { "SUB:BAND3:Variz", 0.5f, true, true }, { "SUB:band3:Variz", 0.25f, true, true },
                           { "SUB:BAND3:Variz", 0.005f, true, false }, { "SUB:BAND3:Variz", 0.5f, false, false },
                           { "SUB:Variz", 0.5f, true, false } };
   FFX_Element &e = curve_view (add (FFX_TYPE_CURVE), FFX_TYPE_CURVE);
   e.FFX_PARAM [12] = 0.6f;
   e.FFX_PARAM [14] = 0.04f;
   e.FFX_PARAM [15] = 0.8f;
   for (const Case &c : cases)
   {
      std::snprintf (e.FFX_NAME, sizeof (e.FFX_NAME), "%s", c.name);
      Surface_Frame_Snapshot s = snapshot ();
      s.audio_alive = c.audio;
      s.WTSAL_values [3] [2] = c.level;
      ASSERT_TRUE (planner.plan (s, plan));
      const auto boxes = passes_of (Surface_Program::Rounded_Box);
      ASSERT_EQ (boxes.size (), c.bar ? 1u : 0u) << c.name << " " << c.level;
      if (! c.bar)
         continue;
      // Bar height level x 0.8 H, width 0.04 x 0.5 W, left at 0.92 of the
      // view; the fill covers it grown by 2 pixels.
      const juce::Rectangle <int> area = boxes [0]->area;
      EXPECT_NEAR (float (area.getBottom ()), 0.9f * H + 2.f, 1.5f) << c.name;
      // For level 0.5 the bar is 0.5 x 0.8 x 201 = 80.4 pixels high, plus 2 on each side, so about
      // 84.4. Pixel rounding at both ends is why 1.5 pixels are allowed.
      EXPECT_NEAR (float (area.getHeight ()), c.level * 0.8f * H + 4.f, 1.5f) << c.name;
      EXPECT_NEAR (float (area.getX ()), (0.1f + 0.92f * 0.5f) * W - 2.f, 1.5f) << c.name;
   }
}

TEST_F (Frame, CurveStartAndInputLines)
{
   FFX_Element &e = curve_view (add (FFX_TYPE_CURVE), FFX_TYPE_CURVE);
   TAVO_SHAPE_Short curve;
   curves [0] = &curve;
   const float left = 0.1f * W;
   const float width = 0.5f * W;

   // A negative start wraps round the view: -0.25 is shown at 0.75, which is pixel 131 + 0.75 x
   // 655 = 622.25. A start of exactly 0, used further down, gives no line.
   curve.ST = -0.25f;
   e.FFX_POS_CURRENT_IN = 0.5f;
   ASSERT_TRUE (run ());
   auto lines = passes_of (Surface_Program::Line_Vertical);
   ASSERT_EQ (lines.size (), 2u);   // input line, start line
   EXPECT_NEAR (centre_x (*lines [1]), left + 0.75f * width, 1.f);

   curve.ST = 0.f;
   // At the top of its range the input line must sit on the view's right edge, pixel 786, and not
   // wrap back to the left.
   e.FFX_POS_CURRENT_IN = 1.f;
   ASSERT_TRUE (run ());
   lines = passes_of (Surface_Program::Line_Vertical);
   ASSERT_EQ (lines.size (), 1u);
   EXPECT_NEAR (centre_x (*lines [0]), left + width, 1.f);
   // The curve is a local object and the slot belongs to the fixture, so the pointer is removed
   // before the curve goes out of scope.
   curves [0] = nullptr;
}

TEST_F (Frame, MorphViewAtRestHasNoGlowLevelOrSparkles)
{
   FFX_Element &e = curve_view (add (FFX_TYPE_CURVE_MORPH), FFX_TYPE_CURVE_MORPH);
   e.FFX_PARAM [12] = 1.f;
   e.FFX_PARAM [14] = 0.2f;
   e.FFX_POS_FOLLOW_OUT = 0.5f;
   e.FFX_POS_CURRENT_IN = 0.3f;
   e.FFX_RUN_D = -5;   // any index is taken into the ring
   for (int k = 0; k < 8; ++k)
   {
      e.FFX_RUN_A [k] = 0.1f * float (k);
      e.FFX_RUN_B [k] = 0.5f;
      // Every second entry of the ring has zero strength and must give no sparkle, so eight
      // entries produce four passes.
      e.FFX_RUN_C [k] = k % 2 == 0 ? 0.5f : 0.f;
   }
   TAVO_SHAPE_Short curve;
   // Starts 0.1 behind the play position: glow 0.8 x (1 - 4 x 0.1002).
   curve.segments.push_back (segment (0.2f, 0.1f, 0.3f, 0.9f));
   curves [0] = &curve;

   e.FFX_HOST_PLAYING = true;
   ASSERT_TRUE (run ());
   EXPECT_EQ (passes_of (Surface_Program::Sparkle).size (), 4u);
   EXPECT_EQ (passes_of (Surface_Program::Rounded_Box).size (), 1u);
   auto segments = passes_of (Surface_Program::Curve_Segment);
   ASSERT_EQ (segments.size (), 1u);
   // The play position is 0.3 and the segment starts at 0.2. The glow is 0.8 x 0.5992 = 0.479,
   // added to the resting size of 0.25, giving about 0.729.
   EXPECT_NEAR (value (segments [0]->uniforms, "psize"), 0.25f + 0.8f * (1.f - 4.f * 0.1002f), 1e-4f);

   // Only the transport flag changes; positions, level and ring entries stay as they were.
   // Stopping must therefore be enough on its own to remove the sparkles and the level box and to
   // bring the segment back to its resting size.
   e.FFX_HOST_PLAYING = false;
   ASSERT_TRUE (run ());
   EXPECT_TRUE (passes_of (Surface_Program::Sparkle).empty ());
   EXPECT_TRUE (passes_of (Surface_Program::Rounded_Box).empty ());
   segments = passes_of (Surface_Program::Curve_Segment);
   ASSERT_EQ (segments.size (), 1u);
   EXPECT_NEAR (value (segments [0]->uniforms, "psize"), 0.25f, TOLERANCE);
   curves [0] = nullptr;
}

// While an update is open the curve data may be changing, so reaching a curve view ends the
// planning of that frame. The knob placed behind it shows this: neither its body nor its pointer
// line appears.
TEST_F (Frame, CurveViewAbandonsTheFrameDuringAnUpdate)
{
   curve_view (add (FFX_TYPE_CURVE), FFX_TYPE_CURVE);
   knob (add (FFX_TYPE_KNOB), 0.5f);
   Surface_Hand_Over hand_over;
   Surface_Frame_Snapshot s = snapshot ();
   s.hand_over = &hand_over;
   hand_over.begin_update ();
   // An abandoned frame still reports success, so a caller cannot tell it from a complete one by
   // the return value.
   ASSERT_TRUE (planner.plan (s, plan));
   EXPECT_TRUE (passes_of (Surface_Program::Knob_Body).empty ());
   EXPECT_TRUE (passes_of (Surface_Program::Knob_Line).empty ());
   hand_over.end_update ();
   // Nothing of the abandoned frame may linger: once the update is closed, the next frame is
   // complete again, with exactly one pointer line for the single knob.
   ASSERT_TRUE (planner.plan (s, plan));
   EXPECT_EQ (passes_of (Surface_Program::Knob_Line).size (), 1u);
}
