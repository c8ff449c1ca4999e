// The curve view's heaviest function presses: RANDOM CURVE (up to 24 SMOOTH
// passes), SMOOTH of a long curve and a REPEAT preparation on a narrow block.

#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "modulation/TAVO_SHAPE.h"
#include "modulation/fast_Bezier.h"
#include "support/gui/Fake_Platform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{

// Holds a curve view that can be driven without its timer. Members are built in declaration order
// and destroyed in reverse, so the view goes first, before the table its bezier member points to
// and the platform it was given.
struct Bench_View
{
   Bench_View ()
   {
      // A fixed seed, so that the random functions start from the same state in every run.
      view = std::make_unique <TAVO_SG_EDITOR_CURVE_GL> (fake.platform (), juce::Random (99));
      view->stopTimer ();
      view->bezier = table.get ();
   }

   // A wave of n straight segments.
   void fill (TAVO_SHAPE *shape, int n) const
   {
      shape->clear_segments ();
      for (int k = 0; k < n; ++k)
      {
         // Each segment ends where the next begins: with n = 16, segment 3 spans 0.1875 to 0.25.
         // Heights stay between 0.1 and 0.9.
         const float x1 = float (k) / float (n);
         const float x2 = float (k + 1) / float (n);
         shape->segments.push_back (new TAVO_SHAPE_SEGMENT (x1, 0.5f + 0.4f * std::sin (9.f * x1), 0.5f, 0.5f, x2,
                                                            0.5f + 0.4f * std::sin (9.f * x2)));
      }
   }

   juce::ScopedJuceInitialiser_GUI juce_gui;
   velq_test::Fake_Platform fake;
   std::unique_ptr <fast_Bezier> table = std::make_unique <fast_Bezier> ();
   std::unique_ptr <TAVO_SG_EDITOR_CURVE_GL> view;
};

void BM_Random_Curve (benchmark::State &state)
{
   Bench_View b;
   for (auto _ : state)
   {
      // Rebuilt each time, so that no pass starts from the previous random result; the refill is
      // part of the measured time.
      b.fill (b.view->edited_shape, 16);
      b.view->Randomize (b.view->edited_shape, 1);
      benchmark::DoNotOptimize (b.view->edited_shape->segments.size ());
   }
}
BENCHMARK (BM_Random_Curve)->Unit (benchmark::kMillisecond);

void BM_Smooth_128 (benchmark::State &state)
{
   Bench_View b;
   b.view->repeat_count = 0;
   for (auto _ : state)
   {
      // Smoothing has to start from the same 128 segments in every iteration, not from an already
      // smoothed curve.
      b.fill (b.view->edited_shape, 128);
      b.view->Global_Functions_ONLY_01 (b.view->edited_shape, 1);
      benchmark::DoNotOptimize (b.view->edited_shape->segments.size ());
   }
}
BENCHMARK (BM_Smooth_128)->Unit (benchmark::kMillisecond);

void BM_Repeat_Preparation_Narrow_Block (benchmark::State &state)
{
   Bench_View b;
   b.fill (b.view->edited_shape, 16);
   TAVO_SG_EDITOR_CURVE_GL &v = *b.view;
   v.block_mode = true;
   v.tool_mode = TAVO_SG_EDITOR_CURVE_GL::TOOL_BLOCK;
   for (auto _ : state)
   {
      // The block is set again before each press, so every iteration prepares the same strip, 0.01
      // wide.
      v.block_l = 0.4f;
      v.block_r = 0.41f;
      v.block_zone = TAVO_SG_EDITOR_CURVE_GL::OP_REPEAT_RIGHT;
      // Above the curve, so that the press hits no point.
      v.GL_mouseDown (0.44f * v.scale_x, 0.02f * v.scale_y);
      // Without this check, a press that started something else would be timed as a preparation.
      if (v.block_op != TAVO_SG_EDITOR_CURVE_GL::OP_REPEAT_RIGHT)
         state.SkipWithError ("no REPEAT started");
      // Ends the operation by hand, as no mouse release is sent, so that the next press starts
      // with none active.
      v.block_op = TAVO_SG_EDITOR_CURVE_GL::OP_NONE;
      v.selecting = false;
   }
}
BENCHMARK (BM_Repeat_Preparation_Narrow_Block)->Unit (benchmark::kMillisecond);

} // namespace
