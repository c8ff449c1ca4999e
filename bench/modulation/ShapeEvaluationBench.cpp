// Cost of evaluating curves per sample, in 64-sample blocks as a modulation
// node does. Reported per sample (one value serves both channels of a frame).

#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

constexpr int BLOCK = 64;

fast_Bezier &shared_table ()
{
   static std::unique_ptr <fast_Bezier> t (new fast_Bezier);
   return *t;
}

// Evaluates one value per sample along a slow phase, block after block.
template <typename Eval>
void run_blocks (benchmark::State &state, Eval eval)
{
   float out [BLOCK];
   float phase = 0.f;
   for (auto _ : state)
   {
      for (int i = 0; i < BLOCK; ++i)
      {
         out [i] = eval (phase);
         phase += 1.f / 4096.f;
         if (phase >= 1.f)
            phase -= 1.f;
      }
      benchmark::DoNotOptimize (out);
      benchmark::ClobberMemory ();
   }
   state.SetItemsProcessed (state.iterations () * BLOCK);
   state.counters ["ns_per_sample"] = benchmark::Counter (
      double (state.iterations ()) * BLOCK, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void segment_block (benchmark::State &state, float CX, float CY)
{
   fast_Bezier &t = shared_table ();
   const float X1 = 0.1f;
   const float X2 = 0.9f;
   const float Y1 = 0.2f;
   const float Y2 = 0.8f;
   run_blocks (state, [&] (float phase)
   {
      const float x = X1 + (X2 - X1) * phase;
      return t.get_Y_01_from_X_01_DATA (x, X1, X2, Y1, Y2, CX, CY, X2 - X1, Y2 - Y1);
   });
}

void BM_SegmentCurved (benchmark::State &state)
{
   segment_block (state, 0.23f, 0.87f);
}

void BM_SegmentStraight (benchmark::State &state)
{
   segment_block (state, 0.5f, 0.5f);
}

// A whole stored shape of eight curved segments, searched for every sample.
void BM_ShapeEightSegments (benchmark::State &state)
{
   fast_Bezier &t = shared_table ();
   TAVO_SHAPE_Store shape;
   shape.clear_segments ();
   for (int k = 0; k < 8; ++k)
   {
      const float x1 = float (k) / 8.f;
      const float x2 = float (k + 1) / 8.f;
      shape.add_segment (x1, (k % 2) ? 1.f : 0.f, 0.15f + 0.08f * float (k), 0.8f, x2, (k % 2) ? 0.f : 1.f);
   }
   run_blocks (state, [&] (float phase) { return shape.get_value_at_X_Position (phase, &t); });
}

void BM_TableConstruction (benchmark::State &state)
{
   for (auto _ : state)
   {
      std::unique_ptr <fast_Bezier> t (new fast_Bezier);
      benchmark::DoNotOptimize (t->DATA [5] [5] [500]);
   }
}

} // namespace

BENCHMARK (BM_SegmentCurved);
BENCHMARK (BM_SegmentStraight);
BENCHMARK (BM_ShapeEightSegments);
BENCHMARK (BM_TableConstruction)->Unit (benchmark::kMillisecond);
