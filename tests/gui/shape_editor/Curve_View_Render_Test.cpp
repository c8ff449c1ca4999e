/*
 * Draws planned passes with the real shader programs and checks the pixels, then runs whole views
 * with their own OpenGL context. In Curve_Render the programs are made and released inside the
 * probe's context; frame () plans a snapshot and paints it through Curve_View_Execute, and the
 * tests sample the returned image. One planner serves all frames of a test, so its state carries
 * over between them. The Curve_View_Context tests put a view on the desktop and pump messages
 * until its render thread or timer has done the work they wait for.
 */
#include "gui/shape_editor/Curve_View_Frame_Plan.h"
#include "gui/shape_editor/Curve_View_Shader_Sources.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "modulation/ShapeTestHelpers.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "support/gui/Curve_View_Test_Snapshot.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Shader_Probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>

namespace
{

using P = Curve_View_Program;

// The uniforms of each program, in creation order.
const char *const uniform_table [NBR_CURVE_VIEW_PROGRAMS] = {
   "iResolution ustart backcolor gridcolor gridXY hreduce",
   "iResolution color centerUV lengthUV justvertical thick",
   "iResolution arrow_color pos c_dist notchSize skew reduce aa angle",
   "iResolution P1 PC P2 time01 pencilsizetime tailsize colorUnder LineColor linealpha gradient1 gradient2 "
   "gradientmult gradientadd cage",
   "iResolution P1 PC P2 time01 pencilsizetime tailsize colorUnder LineColor linealpha gradient1 gradient2 "
   "gradientmult gradientadd cage",
   "iResolution location size rectAlpha radius color",
   "iResolution rectAlpha gradientcolor",
   "fillcolor",
   "iResolution location sel alpha",
   "iResolution location selalpha time sel",
   "iResolution location sel alpha",
   "iResolution location color rad linealpha linewidth",
   "iResolution location color linealpha linewidth",
   "iResolution location glow alpha is_negative_blue",
};

class Curve_Render : public ::testing::Test
{
protected:
   // The ASSERT ends the test here if the probe can't run, before a body touches the empty program
   // slots. Slot i holds the program with enum value i, the index that uniform_errors () uses.
   void SetUp () override
   {
      ASSERT_TRUE (probe.run ([this] (juce::OpenGLContext &) {
         for (int i = 0; i < NBR_CURVE_VIEW_PROGRAMS; ++i)
            programs [i] = std::make_unique <juce::OpenGLGraphicsContextCustomShader> (
               curve_view_shader_source (Curve_View_Program (i)));
      }));
   }

   // OpenGL objects have to be released while their context is current. Left to the member
   // destructors, the programs would go outside the probe's run.
   void TearDown () override
   {
      probe.run ([this] (juce::OpenGLContext &) {
         for (auto &p : programs)
            p.reset ();
      });
   }

   // The GL errors that setting each pass's uniforms raises (a name of the
   // wrong type or size). The framework's own quad set-up raises
   // GL_INVALID_VALUE for the colour attribute that these programs do not
   // read, so the check is made around the uniforms only.
   unsigned int uniform_errors (const std::vector <Curve_View_Pass> &passes, juce::LowLevelGraphicsContext &g)
   {
      unsigned int first = 0;
      for (const Curve_View_Pass &pass : passes)
      {
         juce::OpenGLShaderProgram *linked = programs [int (pass.program)]->getProgram (g);
         // A program that doesn't link has no uniforms to set. All bits set stands for this case,
         // so the caller's check for 0 fails.
         if (linked == nullptr)
            return ~0u;
         linked->use ();
         // glGetError hands out recorded errors one at a time. Draining them first makes sure that
         // the error read below comes from this pass's uniforms.
         while (juce::gl::glGetError () != juce::gl::GL_NO_ERROR)
         {
         }
         Shader_Fill::apply (*linked, pass.uniforms);
         const unsigned int e = juce::gl::glGetError ();
         // Keep the first error but go on, so that each pass starts from drained errors as well.
         if (first == 0)
            first = e;
      }
      return first;
   }

   // Plans the snapshot and draws it over a transparent target; errors gets
   // the first error of the uniforms.
   velq_test::Probe_Image frame (Curve_View_Snapshot &s, unsigned int *errors = nullptr)
   {
      std::vector <Curve_View_Pass> passes;
      // plan () may change s as well as the planner, so two frames from one snapshot need not
      // start from equal state.
      planner.plan (s, passes);
      return probe.paint (s.clip.getWidth (), s.clip.getHeight (), juce::Colours::transparentBlack,
                          [&] (juce::LowLevelGraphicsContext &g) {
                             // The check sets the uniforms once on its own, before the real
                             // drawing sets them again.
                             if (errors != nullptr)
                                *errors = uniform_errors (passes, g);
                             Curve_View_Execute (passes, g, programs);
                             g.getClipBounds ();
                          });
   }

   velq_test::Shader_Probe probe;
   Curve_View_Programs programs;
   Curve_View_Planner planner;
};

// A real curve: a rise, a bend and a fall, through the shape's own copy.
void add_shape (Curve_View_Snapshot &s, int width)
{
   // Four points make three segments. The control values moved below bend the middle one; the
   // outer two stay as make_polyline built them.
   std::unique_ptr <TAVO_SHAPE> shape =
      shape_test::make_polyline ({ { 0.f, 0.1f }, { 0.3f, 0.9f }, { 0.6f, 0.5f }, { 1.f, 0.1f } });
   shape->segments [1]->CX = 0.8f;
   shape->segments [1]->CY = 0.2f;
   TAVO_SHAPE_Short copy;
   copy.update (shape.get ());
   // Set on the copy, after update (), since the flag is wanted in what copy_segments () hands on.
   for (TAVO_SHAPE_SEGMENT_Short *seg : copy.segments)
      seg->has_handle = true;
   // width has to be the target's width in pixels, as the segment ends are snapped to that raster.
   Curve_View_Planner::copy_segments (copy, width, s.segments);
}

} // namespace

TEST_F (Curve_Render, EveryProgramCompilesAndReadsOnlyItsUniforms)
{
   for (int i = 0; i < NBR_CURVE_VIEW_PROGRAMS; ++i)
   {
      SCOPED_TRACE (i);
      // Each program has to build in both of the probe's ways, and both results carry the
      // compiler's message into the failure text.
      const juce::Result linked = probe.compile (*programs [i]);
      EXPECT_TRUE (linked.wasOk ()) << linked.getErrorMessage ();
      const juce::Result legacy = probe.compile_legacy (*programs [i]);
      EXPECT_TRUE (legacy.wasOk ()) << legacy.getErrorMessage ();
      const juce::StringArray table = juce::StringArray::fromTokens (uniform_table [i], " ", "");
      const juce::StringArray active = probe.active_uniforms (*programs [i]);
      // A driver reports only the uniforms that the linked program really uses, so the active ones
      // may be fewer than the table lists, but not others. The check for an empty list keeps the
      // loop below from passing without comparing anything.
      EXPECT_FALSE (active.isEmpty ());
      for (const juce::String &name : active)
         EXPECT_TRUE (table.contains (name)) << name;
   }
}

TEST_F (Curve_Render, GridLinesAtFiveHundredPixelsAreHalfBackground)
{
   Curve_View_Snapshot s = velq_test::curve_view_snapshot ();
   // Mode 5 plans the grid alone, so no curve or frame covers the sampled pixels.
   s.sg_mode = 5;
   s.zoom_y = 500.f / 600.f;
   s.colors [0] = 0xff000000u;
   s.colors [1] = 0xffccccccu;
   s.grid_x = 4;
   s.grid_y = 4;
   const velq_test::Probe_Image image = frame (s);
   ASSERT_EQ (image.width, 1000);
   // G = (27, 50, 946, 500); the brightest column near the first inner
   // vertical line (cell 236.25) is half grid, half background.
   float brightest = 0.f;
   for (int x = 27 + 230; x < 27 + 242; ++x)
      brightest = std::max (brightest, image.at (x, 200).r);
   // 0xcc is 0.8 of full, and half of it over black is 0.4.
   EXPECT_NEAR (brightest, 0.4f, 0.01f);
   // 100 columns into a cell of about 236 is plain background: black, but opaque.
   EXPECT_NEAR (image.at (27 + 100, 200).r, 0.f, 0.01f);
   EXPECT_NEAR (image.at (27 + 100, 200).a, 1.f, 0.01f);
   // Outside G nothing is drawn.
   EXPECT_NEAR (image.at (5, 5).a, 0.f, 0.01f);
}

TEST_F (Curve_Render, ARealShapeDrawsFillLineAndPointsWithoutErrors)
{
   Curve_View_Snapshot s = velq_test::curve_view_snapshot ();
   add_shape (s, 1000);
   // The flash and the negative ST add the flicker and start marker programs to the frame, so
   // their uniforms are checked too.
   s.segments [0].display_start = 1.f;
   s.ST = -0.25f;
   // Starts as a failure, so that a frame which never ran the check can't pass for one without
   // errors.
   unsigned int error = 1;
   const velq_test::Probe_Image image = frame (s, &error);
   ASSERT_EQ (image.width, 1000);
   EXPECT_EQ (error, 0u);
   // Column of curve x 0.15 (halfway up the rise, value 0.5): the fill below, the
   // background above.
   const float sx = s.zoom_x - 1.f / s.scale_x;
   const float ox = (1.f - sx) / 2.f + 1.f / s.scale_x;
   const float sy = s.zoom_y - 0.5f / s.scale_y;
   const float oy = (1.f - sy) / 2.f - 0.5f / s.scale_y;
   // With a 946 x 546 grid in the 1000 x 600 target this is column 170, and the line's row below
   // is 300.
   const int x = int ((0.15f * sx + ox) * 1000.f);
   const int line_y = int ((1.f - (0.5f * sy + oy)) * 600.f);
   const velq_test::Probe_Pixel above = image.at (x, line_y - 60);
   const velq_test::Probe_Pixel below = image.at (x, line_y + 60);
   // 60 rows away from the line is well clear of its soft edge. The fill is told by its blue tint,
   // the background by being dark.
   EXPECT_GT (below.b, below.r + 0.1f);
   EXPECT_LT (above.b, 0.3f);
   // Rounding and anti-aliasing can shift the line by a row or so, so the brightest of nine rows
   // counts.
   float line = 0.f;
   for (int y = line_y - 4; y <= line_y + 4; ++y)
      line = std::max (line, image.at (x, y).g);
   EXPECT_GT (line, 0.7f);
}

TEST_F (Curve_Render, TheLevelBoxShowsTheOutputBesideTheGrid)
{
   // Output at half height, the pointer outside the view.
   Curve_View_Snapshot s = velq_test::curve_view_snapshot ();
   s.sg_mode = 1;
   s.out_value = 0.5f;
   s.outside_fade = 1.f;
   s.colors [7] = 0x80ffc000u;
   // The two frames differ only in playing, so what changes between them is what playing draws.
   const velq_test::Probe_Image still = frame (s);
   s.playing = true;
   const velq_test::Probe_Image playing = frame (s);
   ASSERT_EQ (playing.width, 1000);
   // G = (27, 27, 946, 546): the bar runs from x 976.8 to 996 and from the
   // level, y 27 + 0.5025 x 546, down to the grid's bottom.
   // Playing also draws the play line at the left (play position 0).
   juce::Rectangle <int> changed;
   // Starting at x = 100 keeps the play line at the left out of the comparison.
   for (int y = 0; y < 600; ++y)
      for (int x = 100; x < 1000; ++x)
      {
         const velq_test::Probe_Pixel a = still.at (x, y);
         const velq_test::Probe_Pixel b = playing.at (x, y);
         // Grow one rectangle around the pixels whose four channels differ by more than 0.01 in
         // sum.
         if (std::abs (a.r - b.r) + std::abs (a.g - b.g) + std::abs (a.b - b.b) + std::abs (a.a - b.a) > 0.01f)
            changed = changed.isEmpty () ? juce::Rectangle <int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });
      }
   // Two bounds hold the changed area: it may not spill beyond the outer rectangle, and it has to
   // cover the inner one. The slack of a few pixels is for the soft rim. The level itself is at
   // 0.5025 x 546 + 27 = 301.4.
   EXPECT_TRUE (juce::Rectangle <int>::leftTopRightBottom (975, 300, 998, 575).contains (changed)) << changed.toString ();
   EXPECT_TRUE (changed.contains (juce::Rectangle <int>::leftTopRightBottom (978, 303, 995, 571))) << changed.toString ();
   // Inside: colour 7 at alpha 0.18 + 0.2 over what was there.
   const velq_test::Probe_Pixel before = still.at (986, 450);
   const velq_test::Probe_Pixel inside = playing.at (986, 450);
   const float alpha = 0.38f;
   EXPECT_NEAR (inside.r, before.r * (1.f - alpha) + 1.f * alpha, 0.02f);
   EXPECT_NEAR (inside.g, before.g * (1.f - alpha) + (192.f / 255.f) * alpha, 0.02f);
   // Colour 7 has no blue, so the box only dims what was there.
   EXPECT_NEAR (inside.b, before.b * (1.f - alpha), 0.02f);
}

TEST_F (Curve_Render, SegmentsFillNothingAboveTheirHigherEnd)
{
   // The same frame with every segment's fill reaching up to the grid's
   // top: not one pixel differs, in the point editor and with the cage.
   Curve_View_Snapshot s = velq_test::curve_view_snapshot ();
   s.block_fade_2 = 0.f;
   add_shape (s, 1000);
   std::vector <Curve_View_Pass> passes;
   planner.plan (s, passes);
   // A copy of the same plan, rather than a second plan (), so that nothing but the areas can
   // differ.
   std::vector <Curve_View_Pass> full = passes;
   const int gy = 27;
   int cut = 0;
   for (Curve_View_Pass &pass : full)
      if (pass.program == P::Segment && pass.area.getY () > gy)
      {
         // withTop moves the upper edge and keeps the bottom, so the fill gains the rows that the
         // planner left out.
         pass.area = pass.area.withTop (gy);
         ++cut;
      }
   // Without a single shortened area both images would be the same plan, and the comparison would
   // prove nothing.
   ASSERT_GT (cut, 0);
   const auto draw = [this] (std::vector <Curve_View_Pass> fills) {
      return probe.paint (1000, 600, juce::Colours::transparentBlack, [&] (juce::LowLevelGraphicsContext &g) {
         Curve_View_Execute (fills, g, programs);
         g.getClipBounds ();
      });
   };
   const velq_test::Probe_Image planned = draw (passes);
   const velq_test::Probe_Image whole = draw (full);
   // The loop below indexes both images with one counter, so a size mismatch has to stop the test
   // first.
   ASSERT_EQ (planned.pixels.size (), whole.pixels.size ());
   int differing = 0;
   for (size_t i = 0; i < planned.pixels.size (); ++i)
   {
      const velq_test::Probe_Pixel a = planned.pixels [i];
      const velq_test::Probe_Pixel b = whole.pixels [i];
      // Exact comparison is meant: the rows left out have to be fully transparent, not merely
      // faint.
      differing += (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) ? 1 : 0;
   }
   EXPECT_EQ (differing, 0);
}

TEST_F (Curve_Render, FrameTimeWithManySegmentsAndFlashes)
{
   Curve_View_Snapshot s = velq_test::curve_view_snapshot ();
   std::unique_ptr <TAVO_SHAPE> shape (new TAVO_SHAPE ());
   // 64 joined segments along a sine between 0.1 and 0.9; each one ends at the height where the
   // next begins.
   for (int i = 0; i < 64; ++i)
   {
      const auto at = [] (int k) { return 0.5f + 0.4f * std::sin (float (k) * 0.7f); };
      shape->segments.push_back (
         new TAVO_SHAPE_SEGMENT (float (i) / 64.f, at (i), 0.5f, 0.5f, float (i + 1) / 64.f, at (i + 1)));
   }
   TAVO_SHAPE_Short copy;
   copy.update (shape.get ());
   // The first 40 segments get a flash at 0.8, the others none.
   for (size_t i = 0; i < copy.segments.size (); ++i)
      copy.segments [i]->display_start = (i < 40) ? 0.8f : 0.f;
   std::vector <Curve_View_Pass> passes;
   double total_ms = 0.;
   const int frames = 5;
   for (int k = 0; k < frames; ++k)
   {
      // Fresh segments for each frame, so that no change plan () made to the last ones carries
      // over.
      Curve_View_Planner::copy_segments (copy, 1000, s.segments);
      planner.plan (s, passes);
      probe.paint (1000, 600, juce::Colours::transparentBlack, [&] (juce::LowLevelGraphicsContext &g) {
         // OpenGL only queues commands. Finishing before the clock starts keeps earlier work out,
         // and finishing before it is read makes the time include the drawing and not just its
         // submission.
         juce::gl::glFinish ();
         const auto start = std::chrono::steady_clock::now ();
         Curve_View_Execute (passes, g, programs);
         g.getClipBounds ();
         juce::gl::glFinish ();
         total_ms += std::chrono::duration <double, std::milli> (std::chrono::steady_clock::now () - start).count ();
      });
   }
   // The mean is printed and not checked, as it depends on the machine. It includes the first
   // frame with its one-time set-up.
   std::cout << "curve view frame, 1000 x 600, 64 segments, 40 flashes: " << total_ms / frames << " ms\n";
}

TEST (Curve_View_Context, ProgramsFollowTheContextAndFramesRun)
{
   velq_test::Fake_Platform fake;
   auto view = std::make_unique <TAVO_SG_EDITOR_CURVE_GL> (fake.platform (), juce::Random (3));
   // The view gets a real window here, because its context comes up only with one; timer and
   // render thread run for themselves.
   view->bezier = &shape_test::table ();
   view->setSize (500, 300);
   view->addToDesktop (0);
   view->setVisible (true);

   // Whether the render thread ran a job after the context came up, and the
   // programs then.
   auto all_set_on_render_thread = [&view] {
      // -1 means that the job has not run, 0 that a program is null, 1 that all are set. The
      // shared pointer keeps the value alive for a job that runs only after the wait below has
      // given up.
      auto answer = std::make_shared <std::atomic <int>> (-1);
      TAVO_SG_EDITOR_CURVE_GL *v = view.get ();
      view->openGLContext.executeOnGLThread ([answer, v] (juce::OpenGLContext &) {
         bool all = true;
         for (const auto &p : v->shaders)
            all = all && p != nullptr;
         // The false makes the call return at once. The message thread has to stay free to pump,
         // or the context might never come up.
         answer->store (all ? 1 : 0);
      }, false);
      velq_test::pump_messages_until ([answer] { return answer->load () >= 0; });
      // If the wait runs out the answer is still -1, which counts as a failure.
      return answer->load () == 1;
   };

   EXPECT_TRUE (all_set_on_render_thread ());
   // Drawn frames: the play position reaches play_x.
   view->cover = 0.5f;
   view->play_pos = 1.f;
   velq_test::pump_messages_until ([&view] { return float (view->play_x) > 0.5f; });
   EXPECT_GT (float (view->play_x), 0.5f);

   // Detaching ends the rendering, so the programs can be read from this thread. They have to be
   // null by now, since they belong to the context that is gone.
   view->openGLContext.detach ();
   for (const auto &p : view->shaders)
      EXPECT_EQ (p, nullptr);
   // A new context needs programs of its own; the same view has to build them a second time.
   view->openGLContext.attachTo (*view);
   EXPECT_TRUE (all_set_on_render_thread ());
   view.reset ();
   // Lets messages still queued for the closed window run before the fake platform goes.
   velq_test::pump_messages (20);
}

TEST (Curve_View_Context, TheRealTimerRepaintsTheOverlayUntilItsFadesSettle)
{
   // With the context attached the overlay is painted only when asked; the
   // view remembers the fades its last paint showed.
   struct Painted_View : public TAVO_SG_EDITOR_CURVE_GL
   {
      using TAVO_SG_EDITOR_CURVE_GL::TAVO_SG_EDITOR_CURVE_GL;
      void paint (juce::Graphics &g) override
      {
         // Taken just before painting, so these are the values that this paint shows and not those
         // of a later tick.
         shown_block_fade = block_fade;
         shown_slot_fade = hover_slot_fade;
         TAVO_SG_EDITOR_CURVE_GL::paint (g);
      }
      // -1 is no fade value, so a 0 read from here proves that a paint has taken place.
      std::atomic <float> shown_block_fade { -1.f };
      std::atomic <float> shown_slot_fade { -1.f };
   };
   velq_test::Fake_Platform fake;
   System_Clock clock;
   // The timer runs in real time, and the fake clock moves only when a test advances it, so the
   // real clock takes its place while the rest stays fake.
   const Editor_Platform platform { fake.dialogs, clock, fake.display, fake.keys, fake.fonts };
   auto view = std::make_unique <Painted_View> (platform, juce::Random (5));
   view->bezier = &shape_test::table ();
   view->setSize (500, 300);
   view->addToDesktop (0);
   view->setVisible (true);
   // Wait for a first paint with the block fade at rest, so that the cases start from a known
   // state.
   ASSERT_TRUE (velq_test::pump_messages_until ([&view] { return view->shown_block_fade.load () == 0.f; }));

   struct Case
   {
      const char *what;
      std::function <void ()> change;
      const std::atomic <float> Painted_View::*shown;
      float settled;
   };
   Painted_View &v = *view;
   // The order matters, as each case starts where the one before settled: on, then off. Leaving
   // the tool clears only hover_slot; hover_slot_last stays at 23, so the slot is still known
   // while the fade runs out.
   const Case cases [] = {
      { "block editor on", [&v] { v.block_mode = true; }, &Painted_View::shown_block_fade, 1.f },
      { "block editor off", [&v] { v.block_mode = false; }, &Painted_View::shown_block_fade, 0.f },
      { "tool hovered", [&v] { v.hover_slot = v.hover_slot_last = 23; }, &Painted_View::shown_slot_fade, 1.f },
      { "tool left", [&v] { v.hover_slot = -1; }, &Painted_View::shown_slot_fade, 0.f },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      c.change ();
      // The shown value has to reach its end exactly. If repainting stopped one step early, the
      // last paint would keep a value in between and the wait would run out.
      EXPECT_TRUE (velq_test::pump_messages_until ([&] { return (v.*c.shown).load () == c.settled; }));
   }
   view.reset ();
   velq_test::pump_messages (20);
}
