// The main surface's frame at the editor's first size on this machine's
// display (1456 x 326 pixels of surface), with the built-in design: the
// frame planned and drawn into a framebuffer, timed to the end of the
// drawing (glFinish), in the rendering thread's processor time. Run it under a display with Mesa's software renderer
// on one rasteriser thread, as a slow machine would draw:
//    LP_NUM_THREADS=0 xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_gui --benchmark_filter=Surface_Frame
// Counters: the fills of a frame, the area they cover as a multiple of the
// surface, and how often the program changes from one fill to the next.

#include "core/COMMAND_POST.h"
#include "core/Design_Document.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_Element.h"
#include "core/TAVO_HOST_PARAM.h"
#include "gui/surface/Surface_Frame_Plan.h"
#include "gui/surface/Surface_Shader_Programs.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "modulation/SG_Processor.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"
#include "support/gui/Shader_Probe.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

// Last: X11's macros clash with other headers.
#include "gui/platform/X_Display_Session.h"

namespace
{

constexpr int SURFACE_W = 1456;
constexpr int SURFACE_H = 326;
constexpr int WARM_UP_FRAMES = 5;
constexpr int CURVE_PIECES = 10;

// The processor time of the calling thread: with one rasteriser thread Mesa
// draws on the thread that renders, and other work on a busy machine does
// not count.
double thread_seconds ()
{
   timespec t {};
   clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
   return double (t.tv_sec) + 1e-9 * double (t.tv_nsec);
}

// The built-in design's element list, as the engine sends it to the editor,
// with the curve copies the surface keeps.
class Design_Scene
{
public:
   Design_Scene ()
   {
      for (int i = 0; i < 18; ++i)
         pool.push_back (new SG_Processor ());
      root = std::make_unique <Engine_FX_Chain> (0, 0, -1, &bezier, &pool, nullptr);
      root->prepareToPlay (48000.0, 0);
      const auto document = _get_Design_Document_XML (_get_Design_Document_Built_In ());
      if (document != nullptr)
         root->load_XML_TAVO_FX (document->getFirstChildElement (), root->pool);
      root->OPENGL_Send_FFX_Data ();
      for (COMMAND_POST *r : root->POST_list)
         if (r->code == CMD_GUI_SCENE && r->payload != nullptr)
            elements = static_cast <std::vector <FFX_Element *> *> (r->take_payload ());
      if (elements == nullptr)
         elements = new std::vector <FFX_Element *> ();
      // The band views show the bands' level curves: a gently moving line
      // around the middle, in ten pieces, as the engine sends them.
      for (size_t i = 0; i < elements->size () && i < size_t (TAVO_OPENGL_FINAL_FX::MAX_ELEMENTS); ++i)
      {
         const FFX_Element *e = (*elements) [i];
         if (e != nullptr && e->FFX_CURVE != nullptr
             && (e->FFX_TYPE == FFX_TYPE_CURVE || e->FFX_TYPE == FFX_TYPE_CURVE_MORPH))
         {
            curves [i] = new TAVO_SHAPE_Short ();
            e->FFX_CURVE->copy_to_short (curves [i]);
            for (TAVO_SHAPE_SEGMENT_Short *old : curves [i]->segments)
               delete old;
            curves [i]->segments.clear ();
            auto level = [i] (int k) { return 0.45f + 0.1f * std::sin (1.3f * float (k) + float (i)); };
            for (int k = 0; k < CURVE_PIECES; ++k)
            {
               auto *piece = new TAVO_SHAPE_SEGMENT_Short ();
               piece->X1 = float (k) / float (CURVE_PIECES);
               piece->Y1 = level (k);
               piece->CX = 0.5f;
               piece->CY = 0.5f;
               piece->X2 = float (k + 1) / float (CURVE_PIECES);
               piece->Y2 = level (k + 1);
               curves [i]->segments.push_back (piece);
            }
         }
      }
   }

   ~Design_Scene ()
   {
      for (FFX_Element *e : *elements)
         delete e;
      delete elements;
      for (TAVO_SHAPE_Short *c : curves)
         delete c;
      for (int i = 0; i < 64; ++i)
      {
         delete knobs [i];
         delete buttons [i];
      }
      HOST_PARAM_delete_vector (root->HOST_PARAM, false);
      root.reset ();
      for (SG_Processor *p : pool)
         delete p;
   }

   // Audio running: the band levels move, the transport plays, the first
   // band's solo is lit.
   void set_audio (bool on)
   {
      for (int b = 0; b < FFX_Element::NBR_BANDS; ++b)
         for (int v = 0; v < 3; ++v)
            levels [b] [v] = on ? 0.2f + 0.08f * float (b) : 0.f;
      for (FFX_Element *e : *elements)
         if (e != nullptr)
            e->FFX_HOST_PLAYING = on;
      audio = on;
   }

   Surface_Frame_Snapshot snapshot () const
   {
      Surface_Frame_Snapshot s;
      s.elements = elements;
      s.curves = curves;
      s.clip = { 0, 0, SURFACE_W, SURFACE_H };
      s.aspect = float (SURFACE_W) / float (SURFACE_H);
      s.audio_alive = audio;
      for (int b = 0; b < FFX_Element::NBR_BANDS; ++b)
         for (int v = 0; v < 3; ++v)
            s.WTSAL_values [b] [v] = levels [b] [v];
      s.knob_records = const_cast <FFX_Knob_Record **> (knobs);
      s.button_records = const_cast <FFX_Button_Record **> (buttons);
      return s;
   }

   fast_Bezier bezier;
   std::vector <SG_Processor *> pool;
   std::unique_ptr <Engine_FX_Chain> root;
   std::vector <FFX_Element *> *elements = nullptr;
   TAVO_SHAPE_Short *curves [TAVO_OPENGL_FINAL_FX::MAX_ELEMENTS] = {};
   FFX_Knob_Record *knobs [64] = {};
   FFX_Button_Record *buttons [64] = {};
   float levels [FFX_Element::NBR_BANDS] [3] = {};
   bool audio = false;
};

void BM_Surface_Frame (benchmark::State &state)
{
   // One rasteriser thread unless the caller chose otherwise; Mesa reads it
   // when the first context is made.
   setenv ("LP_NUM_THREADS", "0", 0);
   x_display_session::begin ();
   {
      juce::ScopedJuceInitialiser_GUI gui;
      {
         velq_test::Shader_Probe probe;
         Surface_Shader_Programs programs;
         Design_Scene scene;
         scene.set_audio (state.range (0) != 0);
         Surface_Frame_Planner planner;
         planner.trim_fills = state.range (1) != 0;
         Surface_Frame_Plan plan;
         std::unique_ptr <juce::OpenGLFrameBuffer> target;
         probe.run ([&] (juce::OpenGLContext &context) {
            programs.initialise ();
            target = std::make_unique <juce::OpenGLFrameBuffer> ();
            target->initialise (context, SURFACE_W, SURFACE_H);
         });

         double passes = 0.0, covered = 0.0, switches = 0.0;
         auto frame = [&] {
            double seconds = 0.0;
            probe.run ([&] (juce::OpenGLContext &context) {
               using namespace juce::gl;
               const double start = thread_seconds ();
               {
                  target->makeCurrentRenderingTarget ();
                  glClearColor (0.f, 0.f, 0.f, 0.f);
                  glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                  target->releaseAsRenderingTarget ();
                  auto graphics = juce::createOpenGLGraphicsContext (context, *target);
                  if (planner.plan (scene.snapshot (), plan))
                  {
                     passes = double (plan.passes.size ());
                     covered = 0.0;
                     switches = 0.0;
                     for (size_t i = 0; i < plan.passes.size (); ++i)
                     {
                        covered += double (plan.passes [i].area.getWidth ()) * plan.passes [i].area.getHeight ();
                        if (i > 0 && plan.passes [i].program != plan.passes [i - 1].program)
                           ++switches;
                     }
                     glEnable (GL_BLEND);
                     Surface_Frame_Execute (plan, *graphics, programs);
                  }
               }
               glFinish ();
               seconds = thread_seconds () - start;
            });
            return seconds;
         };
         // The framework compiles each program at its first fill.
         for (int k = 0; k < WARM_UP_FRAMES; ++k)
            frame ();
         for (auto _ : state)
            state.SetIterationTime (frame ());
         state.counters ["fills"] = passes;
         state.counters ["covered_x_surface"] = covered / (double (SURFACE_W) * SURFACE_H);
         state.counters ["program_changes"] = switches;

         probe.run ([&] (juce::OpenGLContext &) {
            target.reset ();
            programs.shutdown ();
         });
      }
   }
   x_display_session::keep_gl_driver_loaded ();
}

} // namespace

// Untrimmed fills give the frame as it was drawn before they were trimmed.
BENCHMARK (BM_Surface_Frame)
   ->ArgsProduct ({ { 0, 1 }, { 0, 1 } })
   ->ArgNames ({ "audio", "trimmed" })
   ->UseManualTime ()
   ->Unit (benchmark::kMillisecond)
   ->Iterations (40);
