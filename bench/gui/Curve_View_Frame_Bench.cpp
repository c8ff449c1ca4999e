// One frame of the curve view on the OpenGL driver at hand (Mesa's software
// renderer under Xvfb): the plan and its fills at 1000 x 600, with a curve
// of 64 segments of which 40 flash. Needs a display: run it under xvfb-run.

#include "gui/shape_editor/Curve_View_Frame_Plan.h"
#include "gui/shape_editor/Curve_View_Shader_Sources.h"

#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "support/gui/Curve_View_Test_Snapshot.h"
#include "support/gui/Shader_Probe.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

// Last: X11's macros clash with other headers.
#include "gui/platform/X_Display_Session.h"

namespace
{

// Before the framework opens the display.
const bool x_ready = [] {
   x_display_session::begin ();
   return true;
} ();

// The frame: its fills, timed between two glFinish calls. Arguments: the
// number of flashing points, and whether the host plays (play line and
// level box).
void BM_Curve_View_Frame (benchmark::State &state)
{
   juce::ScopedJuceInitialiser_GUI juce_gui;
   {
      velq_test::Shader_Probe probe;
      Curve_View_Programs programs;
      probe.run ([&programs] (juce::OpenGLContext &) {
         for (int i = 0; i < NBR_CURVE_VIEW_PROGRAMS; ++i)
            programs [i] = std::make_unique <juce::OpenGLGraphicsContextCustomShader> (
               curve_view_shader_source (Curve_View_Program (i)));
      });

      std::unique_ptr <TAVO_SHAPE> shape (new TAVO_SHAPE ());
      for (int i = 0; i < 64; ++i)
      {
         const auto at = [] (int k) { return 0.5f + 0.4f * std::sin (float (k) * 0.7f); };
         shape->segments.push_back (
            new TAVO_SHAPE_SEGMENT (float (i) / 64.f, at (i), 0.5f, 0.5f, float (i + 1) / 64.f, at (i + 1)));
      }
      TAVO_SHAPE_Short copy;
      copy.update (shape.get ());
      for (size_t i = 0; i < copy.segments.size (); ++i)
         copy.segments [i]->display_start = (int (i) < state.range (0)) ? 0.8f : 0.f;

      Curve_View_Planner planner;
      Curve_View_Snapshot s = velq_test::curve_view_snapshot ();
      s.playing = state.range (1) != 0;
      s.play_pos = 0.3f;
      s.out_value = 0.6f;
      std::vector <Curve_View_Pass> passes;
      for (auto _ : state)
      {
         double seconds = 0.;
         probe.paint (1000, 600, juce::Colours::transparentBlack, [&] (juce::LowLevelGraphicsContext &g) {
            juce::gl::glFinish ();
            const auto start = std::chrono::steady_clock::now ();
            Curve_View_Planner::copy_segments (copy, 1000, s.segments);
            planner.plan (s, passes);
            Curve_View_Execute (passes, g, programs);
            g.getClipBounds ();
            juce::gl::glFinish ();
            seconds = std::chrono::duration <double> (std::chrono::steady_clock::now () - start).count ();
         });
         state.SetIterationTime (seconds);
      }
      probe.run ([&programs] (juce::OpenGLContext &) {
         for (auto &p : programs)
            p.reset ();
      });
   }
   x_display_session::keep_gl_driver_loaded ();
}
BENCHMARK (BM_Curve_View_Frame)->Args ({ 40, 0 })->Args ({ 40, 1 })->Args ({ 0, 0 })->UseManualTime ()->Unit (benchmark::kMillisecond)->MinTime (2.0);

} // namespace
