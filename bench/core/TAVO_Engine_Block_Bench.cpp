#include "../support/Bench_Processor.h"
#include "support/TempUserFolder.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double RATE = 48000.0;

// The built-in design at 48 kHz with its defaults (look-ahead on) and every
// band threshold at 30 %, on tone bursts over hiss, in host blocks of the
// given size.
void processor_blocks (benchmark::State &state)
{
   const int block = int (state.range (0));
   // Defaults only: the user's own preferences stay out of the figures.
   const velq_test::TempUserFolder user;
   velq_bench::Bench_Processor p;
   p.TAVO_prepareToPlay (RATE);
   for (int band = 0; band < 8; ++band)
      p.parameters [size_t (2 * band)]->setValueNotifyingHost (0.3f);

   const int len = 48000;
   juce::AudioBuffer <float> input (2, len);
   juce::Random random (1);
   for (int i = 0; i < len; ++i)
   {
      const double t = double (i) / RATE;
      const float tone = (i < len / 2) ? float (0.3 * std::sin (2.0 * juce::MathConstants <double>::pi * 220.0 * t)) : 0.f;
      for (int ch = 0; ch < 2; ++ch)
         input.setSample (ch, i, tone + 0.005f * (2.f * random.nextFloat () - 1.f));
   }

   juce::AudioBuffer <float> buffer (2, block);
   juce::MidiBuffer midi;
   int pos = 0;
   auto run = [&] ()
   {
      if (pos + block > len)
         pos = 0;
      for (int ch = 0; ch < 2; ++ch)
         buffer.copyFrom (ch, 0, input, ch, pos, block);
      p.TAVO_processBlock (buffer, midi, 2);
      pos += block;
   };
   // A second of audio first: buffers and the editor's records exist.
   for (int done = 0; done < len; done += block)
      run ();

   for (auto _ : state)
   {
      run ();
      benchmark::DoNotOptimize (buffer.getReadPointer (0));
   }
   state.counters ["ns_per_frame"] = benchmark::Counter (
      static_cast <double> (state.iterations ()) * block, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK (processor_blocks)->Arg (256)->Arg (16)->Arg (1);
