/*
 * Draws element lists into the probe's framebuffer with the surface's real shader programs and
 * checks uniform names, pixel colours, GL errors and trimming. A list becomes a snapshot, the
 * planner turns that into a plan of passes, and the plan runs inside the probe's paint callback,
 * which yields an image to sample. Probe and programs are shared by the suite, while planner,
 * curve slots and control records belong to one test. One test runs a live surface instead, whose
 * render thread must take turns with list updates.
 */
#include "gui/surface/Surface_Frame_Plan.h"
#include "gui/surface/Surface_Shader_Programs.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "modulation/TAVO_SHAPE_Short.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Shader_Probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using velq_test::Probe_Image;
using velq_test::Probe_Pixel;
using velq_test::Shader_Probe;

// Just under four steps of an 8-bit channel (0.015 x 255 = 3.8), so rounding in the framebuffer
// passes: an expected 0.5 may come back as 127 / 255 = 0.498 or 128 / 255 = 0.502.
constexpr float TOLERANCE = 0.015f;

void set_colour (FFX_Element &e, int i, float r, float g, float b, float a)
{
   e.FFX_COLOR [i] [0] = r;
   e.FFX_COLOR [i] [1] = g;
   e.FFX_COLOR [i] [2] = b;
   e.FFX_COLOR [i] [3] = a;
}

// A failed ASSERT ends this helper but not the calling test. Alpha is left out of the comparison.
void expect_rgb (const Probe_Image &image, int x, int y, float r, float g, float b)
{
   ASSERT_LT (x, image.width);
   ASSERT_LT (y, image.height);
   const Probe_Pixel p = image.at (x, y);
   EXPECT_NEAR (p.r, r, TOLERANCE) << "red at " << x << ", " << y;
   EXPECT_NEAR (p.g, g, TOLERANCE) << "green at " << x << ", " << y;
   EXPECT_NEAR (p.b, b, TOLERANCE) << "blue at " << x << ", " << y;
}

// Owns its elements through plain pointers, so it must not be copied: both copies would delete the
// same elements. References from add stay valid while the vector grows, as just the pointers move.
struct Element_List
{
   ~Element_List ()
   {
      for (FFX_Element *e : elements)
         delete e;
   }

   FFX_Element &add (int type)
   {
      elements.push_back (new FFX_Element ());
      elements.back ()->FFX_TYPE = type;
      return *elements.back ();
   }

   std::vector <FFX_Element *> elements;
};

// The surface's programs on the probe's context, and frames planned and
// executed into its framebuffer.
class Frame_Render : public ::testing::Test
{
protected:
   ~Frame_Render () override
   {
      for (int i = 0; i < 64; ++i)
      {
         delete knobs [i];
         delete buttons [i];
      }
   }

   // Runs once before the suite's first test. The probe comes first, since the programs are
   // initialised inside its run call, where a GL context is passed in.
   static void SetUpTestSuite ()
   {
      probe = std::make_unique <Shader_Probe> ();
      programs = std::make_unique <Surface_Shader_Programs> ();
      probe->run ([] (juce::OpenGLContext &) { programs->initialise (); });
   }

   // Undoes the set-up in reverse: the programs shut down through the probe's context while both
   // still exist, and the probe goes last.
   static void TearDownTestSuite ()
   {
      probe->run ([] (juce::OpenGLContext &) { programs->shutdown (); });
      programs.reset ();
      probe.reset ();
   }

   // Borrows what it is given: the element vector and the fixture's arrays must outlive the
   // planning that reads the snapshot. The clip covers the whole target, and the aspect is width
   // over height, 4 for 320 x 80.
   Surface_Frame_Snapshot snapshot (const std::vector <FFX_Element *> &elements, int w, int h)
   {
      Surface_Frame_Snapshot s;
      s.elements = &elements;
      s.curves = curves;
      s.clip = { 0, 0, w, h };
      s.aspect = float (w) / float (h);
      s.knob_records = knobs;
      s.button_records = buttons;
      return s;
   }

   // Plans with the fixture's planner, so state the planner keeps carries over from one render to
   // the next within a test. The target starts transparent, so alpha found in the image was drawn
   // by the plan.
   Probe_Image render (const std::vector <FFX_Element *> &elements, int w, int h)
   {
      Surface_Frame_Plan plan;
      EXPECT_TRUE (planner.plan (snapshot (elements, w, h), plan));
      return probe->paint (w, h, juce::Colours::transparentBlack, [&] (juce::LowLevelGraphicsContext &graphics) {
         Surface_Frame_Execute (plan, graphics, *programs);
      });
   }

   static std::unique_ptr <Shader_Probe> probe;
   static std::unique_ptr <Surface_Shader_Programs> programs;

   // Slot i belongs to the element at index i of the list, so tests fill slot size () - 1 right
   // after adding a view. The shapes are borrowed and not freed by the destructor.
   TAVO_SHAPE_Short *curves [64] = {};
   FFX_Knob_Record *knobs [64] = {};
   FFX_Button_Record *buttons [64] = {};
   Surface_Frame_Planner planner;
};

std::unique_ptr <Shader_Probe> Frame_Render::probe;
std::unique_ptr <Surface_Shader_Programs> Frame_Render::programs;

std::set <std::string> names (const Shader_Uniforms &uniforms)
{
   std::set <std::string> out;
   for (const Shader_Uniform &u : uniforms)
      out.insert (u.name);
   return out;
}

} // namespace

// Every uniform a program reads is set by its callback, and every name a
// callback sets is one its program reads: a misspelt name would leave a
// value stale without a sound.
TEST_F (Frame_Render, CallbacksSetWhatTheirProgramsRead)
{
   // The values in these objects do not matter, because the comparison looks at uniform names
   // alone.
   FFX_Element e;
   FFX_Knob_Record knob;
   FFX_Button_Record button;
   const Surface_Frame_Values f { 64.f, 64.f, 1.f, 1.f, 0.f };
   const Plate_Values p (e);
   const juce::Rectangle <int> r (1, 2, 30, 40);
   using S = Surface_Program;
   struct Case
   {
      const char *layer;
      S program;
      Shader_Uniforms uniforms;
   };
   // A program that serves several layers needs a row for each callback: Screw appears for corner
   // and border screws, Rounded_Box for the slot and the curve frame.
   const Case cases [] = {
      { "background", S::Noise_Background, Surface_Uniforms::Background (e, f) },
      { "star", S::Star, Surface_Uniforms::Star (e, f, 0) },
      { "screw plate", S::Fill, Surface_Uniforms::Screw_Plate_Body (e) },
      { "left cap", S::Disc, Surface_Uniforms::Screw_Plate_Left_Cap (e, f, r) },
      { "corner screw", S::Screw, Surface_Uniforms::Corner_Screw (e, f, 0.5f, 0.5f, 0.1f, 0.f) },
      { "first plate frame", S::Outline_Plate, Surface_Uniforms::Plate_Frame (p, f, false) },
      { "border screw", S::Screw, Surface_Uniforms::Border_Screw (p, f, 1.f, 1.f, 0.f) },
      { "slot across", S::Rounded_Box, Surface_Uniforms::Slot (p, r.toFloat (), false) },
      { "shape with gradient", S::Superform_Gradient, Surface_Uniforms::Shape_Gradient (e, f) },
      { "shape", S::Superform, Surface_Uniforms::Shape (e, f) },
      { "front noise", S::Noise, Surface_Uniforms::Front_Noise (e, f) },
      { "curve frame", S::Rounded_Box, Surface_Uniforms::Curve_Frame (e, f) },
      { "curve grid", S::Grid, Surface_Uniforms::Curve_Grid (e, r, 1.f) },
      { "input line", S::Line_Vertical, Surface_Uniforms::Curve_Input_Line (e, f, 0.5f) },
      { "output line", S::Line_Horizontal, Surface_Uniforms::Curve_Output_Line (e, f, 0.5f) },
      { "segment with play head", S::Curve_Segment_Playhead, Surface_Uniforms::Curve_Segment_Playhead (e, f, {}, {}, {}, 0.f, 1.f) },
      { "segment", S::Curve_Segment, Surface_Uniforms::Curve_Segment (e, f, {}, {}, {}, 0.f, 1.f) },
      { "vignette", S::Vignette, Surface_Uniforms::Curve_Vignette (e, f, r) },
      { "scan lines", S::Scanlines, Surface_Uniforms::Curve_Scanlines (e, f) },
      { "knob ticks", S::Knob_Ticks, Surface_Uniforms::Knob_Ticks (e, f, 0.5f, 0.5f, 1.f, 4.f) },
      { "knob shadow", S::Knob_Shadow, Surface_Uniforms::Knob_Shadow (e, f, 0.5f, 0.5f, 1.f) },
      { "knob body", S::Knob_Body, Surface_Uniforms::Knob_Body (e, f, 0.5f, 0.5f, 1.f, 0.f) },
      { "knob cap", S::Knob_Cap, Surface_Uniforms::Knob_Cap (e, f, 0.5f, 0.5f, 1.f, 0.f) },
      { "knob orb", S::Knob_Orb, Surface_Uniforms::Knob_Orb (knob, f, 0.f, 0.f) },
      { "knob pointer", S::Knob_Line, Surface_Uniforms::Knob_Line (knob, f) },
      { "button body", S::Button, Surface_Uniforms::Button_Body (e, f, 1.f, 0.f) },
      { "button glow", S::Button_Glow, Surface_Uniforms::Button_Glow (button, f) },
      { "sparkle", S::Sparkle, Surface_Uniforms::Sparkle (f, 0.5f, 0.5f, 0.f, 10.f) },
   };
   for (const Case &c : cases)
   {
      const juce::StringArray active = probe->active_uniforms (*programs->get (c.program));
      std::set <std::string> read;
      for (const juce::String &name : active)
         read.insert (name.toStdString ());
      // Equality of the sets catches both directions: a name set but not read, and one read but
      // not set. The layer text tells apart rows that share a program.
      EXPECT_EQ (names (c.uniforms), read) << c.layer;
   }
}

// Background, plate and front layer: a flat background, an opaque plate
// inside its outline, and half of the front colour over both.
TEST_F (Frame_Render, SceneColoursAtProbePoints)
{
   constexpr int w = 320;
   constexpr int h = 80;
   Element_List list;
   FFX_Element &back = list.add (FFX_TYPE_BACKGROUND);
   set_colour (back, 0, 40.f, 80.f, 160.f, 255.f);
   back.FFX_PARAM [0] = 1.f;

   FFX_Element &plate = list.add (FFX_TYPE_PLATE_1);
   // The first four values are the plate's x, y, width and height as fractions of the target: 80,
   // 20, 160 and 40 pixels. The centre (160, 40) lies inside it, both corner probes outside.
   float *P = plate.FFX_PARAM;
   P [0] = 0.25f;
   P [1] = 0.25f;
   P [2] = 0.5f;
   P [3] = 0.5f;
   P [5] = 1.f;
   set_colour (plate, 0, 255.f, 255.f, 255.f, 255.f);
   set_colour (plate, 1, 200.f, 0.f, 0.f, 255.f);

   Probe_Image image = render (list.elements, w, h);
   ASSERT_EQ (image.width, w);
   expect_rgb (image, 4, 4, 40.f / 255.f, 80.f / 255.f, 160.f / 255.f);
   expect_rgb (image, w - 5, h - 5, 40.f / 255.f, 80.f / 255.f, 160.f / 255.f);
   expect_rgb (image, w / 2, h / 2, 200.f / 255.f, 0.f, 0.f);
   // The outline runs along the plate's edge, in its own colour.
   float brightest = 0.f;
   // Searches rows 17 to 23 around the edge at y = 20, so the outline's exact row does not matter.
   // Green tells it apart: the body has none and the background 80 / 255 = 0.31, while the outline
   // is white.
   for (int y = h / 4 - 3; y <= h / 4 + 3; ++y)
      brightest = std::max (brightest, image.at (w / 2, y).g);
   EXPECT_GT (brightest, 0.8f);

   FFX_Element &front = list.add (FFX_TYPE_FRONT);
   set_colour (front, 0, 0.f, 255.f, 0.f, 0.f);
   front.FFX_PARAM [0] = 1.f;
   front.FFX_PARAM [2] = 0.5f;
   front.FFX_PARAM [3] = 1.f;
   image = render (list.elements, w, h);
   // Half of what lay beneath plus half of pure green: the background's 40, 80, 160 become 20, 40,
   // 80 and green gains 0.5. At the centre the plate's 200 becomes 100.
   expect_rgb (image, 4, 4, 20.f / 255.f, 0.5f + 40.f / 255.f, 80.f / 255.f);
   expect_rgb (image, w / 2, h / 2, 100.f / 255.f, 0.5f, 0.f);

   // A plate whose frame lies outside the target still shows its own
   // colour inside, not the previous plate's.
   FFX_Element &second = list.add (FFX_TYPE_PLATE_1);
   // In pixels the frame runs from (-160, -40) to (480, 120) and encloses the 320 x 80 target.
   // This plate follows the front layer in the list, so it covers that layer too: the blue
   // expected at the centre has no green mixed in.
   float *Q = second.FFX_PARAM;
   Q [0] = -0.5f;
   Q [1] = -0.5f;
   Q [2] = 2.f;
   Q [3] = 2.f;
   Q [5] = 0.5f;
   set_colour (second, 1, 0.f, 0.f, 255.f, 255.f);
   image = render (list.elements, w, h);
   expect_rgb (image, w / 2, h / 2, 0.f, 0.f, 1.f);
}

// The surface draws on its own context: frames advance the animation
// clock while the veil is down and stop under it, and the message
// thread's updates of the list never meet a frame.
TEST (Surface_Render, DrawsOnItsContextBetweenUpdates)
{
   velq_test::Fake_Platform fake;
   auto surface = std::make_unique <TAVO_OPENGL_FINAL_FX> (fake.platform ());
   surface->setSize (655, 100);
   surface->addToDesktop (0);
   surface->setVisible (true);
   auto make_list = [] (float alpha) {
      auto *list = new std::vector <FFX_Element *> ();
      for (int type : { int (FFX_TYPE_BACKGROUND), int (FFX_TYPE_PLATE_1), int (FFX_TYPE_FRONT) })
      {
         auto *e = new FFX_Element ();
         e->FFX_TYPE = type;
         e->FFX_PARAM [0] = alpha;
         e->FFX_PARAM [2] = 0.5f;
         e->FFX_PARAM [3] = 0.5f;
         e->FFX_PARAM [5] = 0.5f;
         list->push_back (e);
      }
      return list;
   };
   // Freeing the old list and storing the new pointer must both lie inside the update phase, since
   // a frame in between would read freed elements.
   surface->hand_over.begin_update ();
   surface->clear_and_delete_FFX_ALL_ELEMENTS ();
   surface->FFX_ALL_ELEMENTS = make_list (0.5f);
   surface->hand_over.end_update ();
   surface->fade_veil = 0.f;

   ASSERT_TRUE (velq_test::pump_messages_until ([&] { return surface->frame_planner.anim_time > 0.3f; }));

   for (int round = 0; round < 50; ++round)
   {
      surface->hand_over.begin_update ();
      surface->clear_and_delete_FFX_ALL_ELEMENTS ();
      surface->FFX_ALL_ELEMENTS = make_list (0.01f * float (round));
      surface->hand_over.end_update ();
      velq_test::pump_messages (2);
   }

   // A job on the render thread runs between two frames: once it ran, no
   // frame begun before the veil came down is still planning.
   surface->fade_veil = 1.f;
   // Shared with the job because the call does not block: if the wait below fails and the test
   // returns, the job may still run and needs a living flag.
   auto between_frames = std::make_shared <std::atomic <bool>> (false);
   surface->openGLContext.executeOnGLThread ([between_frames] (juce::OpenGLContext &) { between_frames->store (true); },
                                             false);
   ASSERT_TRUE (velq_test::pump_messages_until ([&] { return between_frames->load (); }));
   // Read after the job has run. A frame begun earlier could still have moved the clock, and the
   // exact comparison after the pumping would then fail.
   const float held = surface->frame_planner.anim_time;
   velq_test::pump_messages (100);
   EXPECT_EQ (float (surface->frame_planner.anim_time), held);
   EXPECT_FALSE (surface->hand_over.is_rendering () && surface->hand_over.is_updating ());
   surface.reset ();
   velq_test::pump_messages (20);
}

// A frame with every kind of control draws without a GL error, and the
// knob and the lit button show on the target.
TEST_F (Frame_Render, EveryControlDrawsWithoutErrors)
{
   constexpr int w = 640;
   constexpr int h = 100;
   Element_List list;
   FFX_Element &knob = list.add (FFX_TYPE_KNOB);
   knob.FFX_X = 0.05f;
   knob.FFX_Y = 0.1f;
   knob.FFX_W = 0.1f;
   knob.FFX_H = 0.8f;
   knob.FFX_POS_CURRENT_IN = 0.4f;
   for (int k : { 0, 10, 32, 38, 48 })
      knob.FFX_PARAM [k] = 0.5f;
   for (int i = 0; i < 13; ++i)
      set_colour (knob, i, 200.f, 150.f, 100.f, 255.f);

   FFX_Element &lit = list.add (FFX_TYPE_BUTTON);
   lit.FFX_X = 0.2f;
   lit.FFX_Y = 0.2f;
   lit.FFX_W = 0.1f;
   lit.FFX_H = 0.6f;
   lit.FFX_POS_CURRENT_IN = 1.f;
   set_colour (lit, 1, 255.f, 255.f, 255.f, 255.f);
   set_colour (lit, 5, 255.f, 200.f, 0.f, 255.f);
   FFX_Element &grid = list.add (FFX_TYPE_BUTTON);
   grid.FFX_X = 0.35f;
   grid.FFX_Y = 0.1f;
   grid.FFX_W = 0.15f;
   grid.FFX_H = 0.8f;
   grid.FFX_PARAM [16] = 0.3f;
   grid.FFX_PARAM [17] = 0.2f;
   grid.FFX_POS_CURRENT_IN = 0.5f;
   set_colour (grid, 0, 100.f, 100.f, 100.f, 255.f);

   TAVO_SHAPE_Short shape;
   auto *s = new TAVO_SHAPE_SEGMENT_Short;
   s->X2 = 1.f;
   s->Y2 = 1.f;
   s->CX = 0.5f;
   s->CY = 0.5f;
   shape.segments.push_back (s);
   shape.ST = 0.25f;
   for (int type : { int (FFX_TYPE_CURVE), int (FFX_TYPE_CURVE_MORPH) })
   {
      FFX_Element &view = list.add (type);
      view.FFX_X = type == FFX_TYPE_CURVE ? 0.55f : 0.78f;
      view.FFX_Y = 0.1f;
      view.FFX_W = 0.2f;
      view.FFX_H = 0.8f;
      view.FFX_HOST_PLAYING = true;
      view.FFX_POS_FOLLOW_OUT = 0.5f;
      for (int k : { 0, 6, 12, 14, 20, 25, 27, 34 })
         view.FFX_PARAM [k] = 0.5f;
      for (int i = 0; i < 13; ++i)
         set_colour (view, i, 90.f, 180.f, 60.f, 255.f);
      view.FFX_RUN_C [0] = 1.5f;
      // Knob and buttons took indices 0 to 2, so the views use slots 3 and 4, both pointing at the
      // one shape.
      curves [list.elements.size () - 1] = &shape;
   }

   Surface_Frame_Plan plan;
   ASSERT_TRUE (planner.plan (snapshot (list.elements, w, h), plan));
   std::set <Surface_Program> kinds;
   for (const Surface_Pass &pass : plan.passes)
      kinds.insert (pass.program);
   for (Surface_Program program : { Surface_Program::Knob_Ticks, Surface_Program::Knob_Shadow, Surface_Program::Knob_Body,
                                    Surface_Program::Knob_Cap, Surface_Program::Knob_Orb, Surface_Program::Knob_Line,
                                    Surface_Program::Button, Surface_Program::Button_Glow, Surface_Program::Grid,
                                    Surface_Program::Curve_Segment, Surface_Program::Curve_Segment_Playhead,
                                    Surface_Program::Line_Vertical, Surface_Program::Line_Horizontal,
                                    Surface_Program::Rounded_Box, Surface_Program::Vignette,
                                    Surface_Program::Scanlines, Surface_Program::Sparkle })
      EXPECT_EQ (kinds.count (program), 1u) << int (program);

   // Every pass's values reach its linked program without a GL error.
   unsigned int first_error = 1;
   probe->paint (w, h, juce::Colours::transparentBlack, [&] (juce::LowLevelGraphicsContext &g) {
      // The variable stays at 1 if the paint callback never runs, so a silent skip fails the final
      // check; entering the callback clears it.
      first_error = 0;
      for (const Surface_Pass &pass : plan.passes)
      {
         juce::OpenGLShaderProgram *linked = programs->get (pass.program)->getProgram (g);
         if (linked == nullptr)
         {
            first_error = ~0u;
            return;
         }
         linked->use ();
         // glGetError hands out one recorded error per call and clears it, so older errors are
         // drained first; what is read after the apply then belongs to this pass.
         while (juce::gl::glGetError () != juce::gl::GL_NO_ERROR)
         {
         }
         Shader_Fill::apply (*linked, pass.uniforms);
         const unsigned int e = juce::gl::glGetError ();
         if (first_error == 0)
            first_error = e;
      }
   });
   EXPECT_EQ (first_error, 0u);

   const Probe_Image image = render (list.elements, w, h);
   ASSERT_EQ (image.width, w);
   // Samples the centres of the knob at (64, 50) and of the lit button at (160, 50), where alpha
   // means that something was drawn.
   EXPECT_GT (image.at (int (0.1f * w), h / 2).a, 0.5f);
   EXPECT_GT (image.at (int (0.25f * w), h / 2).a, 0.1f);
   // The shape is a local and dies before the fixture does, so no slot may keep pointing at it.
   for (TAVO_SHAPE_Short *&c : curves)
      c = nullptr;
}

// Trimming leaves out only what cannot show: a scene of every trimmed kind
// (a background under an opaque plate, band views with and without a fill
// under their curves, knobs with ticks and dark orbs) draws the same pixels
// trimmed and untrimmed.
TEST_F (Frame_Render, TrimmedFramesDrawTheSamePixels)
{
   constexpr int w = 600;
   constexpr int h = 150;
   Element_List list;
   FFX_Element &back = list.add (FFX_TYPE_BACKGROUND);
   back.FFX_PARAM [0] = 0.6f;
   back.FFX_PARAM [1] = 0.5f;
   back.FFX_PARAM [2] = 0.5f;
   back.FFX_PARAM [3] = 0.3f;
   set_colour (back, 0, 40.f, 60.f, 80.f, 255.f);

   FFX_Element &plate = list.add (FFX_TYPE_PLATE_1);
   // In pixels: x 18, y 7.5, width 564, height 135. With its opaque body colour the plate hides
   // most of the background, which trimming can then leave out.
   const float rect [4] = { 0.03f, 0.05f, 0.94f, 0.9f };
   for (int k = 0; k < 4; ++k)
      plate.FFX_PARAM [k] = rect [k];
   plate.FFX_PARAM [4] = 0.5f;
   plate.FFX_PARAM [5] = 0.3f;
   plate.FFX_PARAM [6] = 0.5f;
   set_colour (plate, 0, 70.f, 75.f, 80.f, 255.f);
   set_colour (plate, 1, 13.f, 14.f, 16.f, 255.f);

   std::vector <std::unique_ptr <TAVO_SHAPE_Short>> shapes;
   for (int v = 0; v < 3; ++v)
   {
      FFX_Element &view = list.add (v == 2 ? FFX_TYPE_CURVE_MORPH : FFX_TYPE_CURVE);
      view.FFX_X = 0.05f + 0.2f * float (v);
      view.FFX_Y = 0.1f;
      view.FFX_W = 0.18f;
      view.FFX_H = 0.8f;
      view.FFX_POS_CURRENT_IN = 0.4f;
      view.FFX_PARAM [6] = 1.f;
      view.FFX_PARAM [23] = 0.3f;
      view.FFX_PARAM [26] = 0.3f;
      // The middle view fills under its curve.
      view.FFX_PARAM [18] = v == 1 ? 0.8f : 0.f;
      view.FFX_PARAM [19] = v == 1 ? 0.3f : 0.f;
      view.FFX_GRID_X = 8;
      view.FFX_GRID_Y = 4;
      set_colour (view, 1, 27.f, 30.f, 34.f, 255.f);
      set_colour (view, 2, 45.f, 48.f, 53.f, 255.f);
      set_colour (view, 3, 42.f, 127.f, 191.f, 160.f);
      set_colour (view, 4, 127.f, 212.f, 255.f, 255.f);
      auto shape = std::make_unique <TAVO_SHAPE_Short> ();
      for (int k = 0; k < 6; ++k)
      {
         auto *s = new TAVO_SHAPE_SEGMENT_Short;
         // The pieces join, as the end of one and the start of the next take the same sine
         // argument. For v = 0 the first rises from 0.5 to 0.5 + 0.2 x sin (1.7) = 0.698; adding v
         // shifts the wave so the views differ.
         s->X1 = float (k) / 6.f;
         s->X2 = float (k + 1) / 6.f;
         s->Y1 = 0.5f + 0.2f * std::sin (1.7f * float (k + v));
         s->Y2 = 0.5f + 0.2f * std::sin (1.7f * float (k + 1 + v));
         s->CX = 0.3f;
         s->CY = 0.6f;
         shape->segments.push_back (s);
      }
      // Background and plate hold indices 0 and 1, so the views use slots 2 to 4. Moving the
      // unique_ptr into the vector leaves the shape where it is, so the raw pointer stays valid.
      curves [list.elements.size () - 1] = shape.get ();
      shapes.push_back (std::move (shape));
   }

   for (int k = 0; k < 2; ++k)
   {
      FFX_Element &knob = list.add (FFX_TYPE_KNOB);
      knob.FFX_X = 0.66f + 0.15f * float (k);
      knob.FFX_Y = 0.2f;
      knob.FFX_W = 0.12f;
      knob.FFX_H = 0.6f;
      knob.FFX_POS_CURRENT_IN = 0.3f;
      // Both lights are dark: the first at 0, the second without a radius.
      // (A lit light's noise comes from the planner's own generator, so two
      // planners never draw it alike.)
      knob.FFX_POS_FOLLOW_OUT = k == 0 ? 0.f : 0.6f;
      knob.FFX_PARAM [17] = k == 0 ? 0.5f : 0.f;
      knob.FFX_PARAM [19] = 0.5f;
      for (const auto &v : { std::pair <int, float> { 32, 0.1f }, { 33, 0.15f }, { 34, 0.15f }, { 35, 0.17f },
                             { 36, 0.6f }, { 13, 0.8f }, { 12, 0.3f } })
         knob.FFX_PARAM [v.first] = v.second;
      for (int i : { 0, 1, 4, 6, 9 })
         set_colour (knob, i, 90.f + 20.f * float (i), 150.f, 200.f, 255.f);
   }

   planner.trim_fills = false;
   Surface_Frame_Plan whole;
   ASSERT_TRUE (planner.plan (snapshot (list.elements, w, h), whole));
   // This is the planner's second plan, while the trimmed image comes from the first plan of a
   // fresh planner left at its default setting. Exact equality therefore needs a scene that does
   // not change from frame to frame.
   const Probe_Image untrimmed = render (list.elements, w, h);
   Surface_Frame_Planner trimmed_planner;
   Surface_Frame_Plan trimmed;
   ASSERT_TRUE (trimmed_planner.plan (snapshot (list.elements, w, h), trimmed));
   const Probe_Image image = probe->paint (w, h, juce::Colours::transparentBlack,
                                           [&] (juce::LowLevelGraphicsContext &graphics) {
                                              Surface_Frame_Execute (trimmed, graphics, *programs);
                                           });
   for (TAVO_SHAPE_Short *&c : curves)
      c = nullptr;

   // The trimmed frame covers less.
   auto covered = [] (const Surface_Frame_Plan &plan) {
      // Overlapping passes count several times: this measures pixels filled, not pixels visible.
      // The cast comes first so that the product is 64-bit.
      int64_t sum = 0;
      for (const Surface_Pass &pass : plan.passes)
         sum += int64_t (pass.area.getWidth ()) * pass.area.getHeight ();
      return sum;
   };
   // More than a quarter must be saved: of 1000 pixels, 749 is the most that passes. Without this
   // check, trimming that does nothing would pass the pixel comparison.
   EXPECT_LT (covered (trimmed), covered (whole) * 3 / 4);

   ASSERT_EQ (image.width, untrimmed.width);
   ASSERT_EQ (image.height, untrimmed.height);
   int differing = 0;
   for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
      {
         const Probe_Pixel a = image.at (x, y);
         const Probe_Pixel b = untrimmed.at (x, y);
         if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a)
         {
            // The count rises for every differing pixel, but just the first five are reported,
            // which keeps the log short.
            if (differing++ < 5)
               ADD_FAILURE () << "pixel " << x << ", " << y << " differs";
         }
      }
   EXPECT_EQ (differing, 0);
}
