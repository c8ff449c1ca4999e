#include "../support/Bench_Processor.h"
#include "support/TempUserFolder.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <memory>

namespace
{

constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;

// Bytes the heap hands out, small blocks and mapped ones alike.
double heap_in_use ()
{
   const struct mallinfo2 m = mallinfo2 ();
   return double (m.uordblks) + double (m.hblkhd);
}

// What a further instance costs the host's memory, editor closed: made,
// prepared at 48 kHz and run for a second in blocks of 512, while a first
// instance already exists (what all instances share is made by then).
void processor_instance_memory (benchmark::State &state)
{
   const velq_test::TempUserFolder user;
   velq_bench::Bench_Processor first;
   first.TAVO_prepareToPlay (RATE);
   juce::AudioBuffer <float> buffer (2, BLOCK);
   juce::MidiBuffer midi;
   auto run_second = [&] (velq_bench::Bench_Processor &p)
   {
      for (int done = 0; done < int (RATE); done += BLOCK)
      {
         for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < BLOCK; ++i)
               buffer.setSample (ch, i, float (0.3 * std::sin (0.03 * (done + i))));
         p.TAVO_processBlock (buffer, midi, 2);
      }
   };
   run_second (first);

   double grown = 0.0;
   for (auto _ : state)
   {
      const double before = heap_in_use ();
      auto second = std::make_unique <velq_bench::Bench_Processor> ();
      second->TAVO_prepareToPlay (RATE);
      run_second (*second);
      grown = heap_in_use () - before;
      state.PauseTiming ();
      second.reset ();
      state.ResumeTiming ();
   }
   state.counters ["MB_per_instance"] = grown / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK (processor_instance_memory)->Iterations (3)->Unit (benchmark::kMillisecond);
