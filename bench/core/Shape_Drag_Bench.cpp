#include "../support/Bench_Processor.h"
#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/SG_Shape_Index.h"
#include "core/TAVO_Engine_Exchange.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{

constexpr double RATE = 48000.0;

uint32_t wall_clock () { return juce::Time::getMillisecondCounter (); }

// A curve of n segments through a sine period, with bent segments.
void fill_curve (TAVO_SHAPE_Store &curve, int n)
{
   curve.clear_segments ();
   const auto y = [n] (int k) { return float (0.5 + 0.4 * std::sin (2.0 * juce::MathConstants <double>::pi * k / n)); };
   for (int k = 0; k < n; ++k)
      curve.add_segment (float (k) / float (n), y (k), 0.3f, 0.7f, float (k + 1) / float (n), y (k + 1));
}

// Audio blocks of the built-in design with the shape editor open on its
// first generator. Before each block the editor's exchange hands over the
// given number of 1024 records, each with a copy of the curve being dragged
// (one break point moves), and takes the engine's records. Only the block
// is timed; allocations and frees are those of the block's thread while
// the block runs.
void curve_drag_blocks (benchmark::State &state)
{
   const int block = int (state.range (0));
   const int records = int (state.range (1));
   const int segments = int (state.range (2));
   const velq_test::TempUserFolder user;
   velq_bench::Bench_Processor p;
   p.editor = true;
   p.TAVO_prepareToPlay (RATE);

   const SG &generator = *p.root_node->SG_CHAIN.front ();
   const SG_DATA &edited = *generator.data;
   std::vector <COMMAND_POST *> incoming;
   std::vector <COMMAND_POST *> sending;
   const auto post = [&] (int code, int i1, TAVO_SHAPE_Store *payload)
   {
      auto *r = new COMMAND_POST;
      r->code = code;
      r->sender = true;
      r->a = edited.ID_RK;
      r->b = edited.ID_LV;
      r->c = edited.ID_FX;
      r->d = edited.ID_SG;
      r->i1 = i1;
      r->payload = payload;
      sending.push_back (r);
   };
   const auto exchange = [&]
   {
      p.COMMAND_Exchange_with_GUI (incoming, sending, &wall_clock);
      for (COMMAND_POST *r : incoming)
         r->pending = false;
      TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
   };

   juce::AudioBuffer <float> buffer (2, block);
   juce::MidiBuffer midi;
   juce::Random random (1);
   TAVO_SHAPE_Store curve;
   if (segments > 0)
      fill_curve (curve, segments);
   TAVO_SHAPE_SEGMENT_Store *dragged = (segments > 1) ? curve.segments [size_t (segments / 2 - 1)] : nullptr;
   int64_t tick = 0;
   double worst = 0.;
   size_t allocs = 0;
   size_t frees = 0;
   const auto run = [&] (bool measured)
   {
      for (int r = 0; r < records; ++r)
      {
         if (dragged != nullptr)
         {
            dragged->Y2 = curve.segments [size_t (segments / 2)]->Y1 = float (0.5 + 0.45 * std::sin (0.01 * double (++tick)));
         }
         const int n = int (generator.SG_LFO_SHAPE.size ());
         post (CMD_ENGINE_OVERWRITE_SHAPE_2, SG_get_Shape_Index (edited.SGC_GUI_CURRENT_IN [SGC_MORPH], n),
               new TAVO_SHAPE_Store (&curve));
      }
      exchange ();
      for (int ch = 0; ch < 2; ++ch)
         for (int i = 0; i < block; ++i)
            buffer.setSample (ch, i, 0.005f * (2.f * random.nextFloat () - 1.f));

      const auto t0 = std::chrono::steady_clock::now ();
      {
         const velq_test::AllocationCounter counter;
         p.TAVO_processBlock (buffer, midi, 2);
         if (measured)
         {
            allocs += counter.count ();
            frees += counter.frees ();
         }
      }
      const double seconds = std::chrono::duration <double> (std::chrono::steady_clock::now () - t0).count ();
      benchmark::DoNotOptimize (buffer.getReadPointer (0));
      return seconds;
   };

   // The editor opens on the generator; a second of audio follows.
   post (CMD_ENGINE_OPEN_EDITOR, 0, nullptr);
   for (int done = 0; done < int (RATE); done += block)
      run (false);

   for (auto _ : state)
   {
      const double seconds = run (true);
      state.SetIterationTime (seconds);
      worst = std::max (worst, seconds);
   }
   exchange ();
   COMMAND_POST_delete_list (incoming);

   const double blocks = double (state.iterations ());
   state.counters ["worst_us"] = 1e6 * worst;
   state.counters ["allocs_per_block"] = double (allocs) / blocks;
   state.counters ["frees_per_block"] = double (frees) / blocks;
}

} // namespace

// Arguments: block size, 1024 records per block (0: no drag), curve segments.
// At 512 samples a block spans about 11 editor ticks of 1 ms.
BENCHMARK (curve_drag_blocks)
   ->Args ({ 512, 0, 0 })->Args ({ 512, 1, 8 })->Args ({ 512, 1, 32 })->Args ({ 512, 11, 16 })
   ->Args ({ 64, 0, 0 })->Args ({ 64, 1, 8 })->Args ({ 64, 1, 32 })
   ->UseManualTime ()->Unit (benchmark::kMicrosecond);
