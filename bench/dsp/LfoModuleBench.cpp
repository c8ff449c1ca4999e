#include "mfx/dsp/ctrl/lfo/LfoModule.h"

#include <benchmark/benchmark.h>

// The LFO advanced in blocks of 64 samples at 48 kHz with sample-and-hold
// and smoothing on, read once per block; ns per sample.

namespace
{

using mfx::dsp::ctrl::lfo::LfoModule;

void BM_LfoModule (benchmark::State &state)
{
   constexpr int block = 64;
   LfoModule lfo;
   lfo.set_sample_freq (48000);
   lfo.set_period (0.25);
   lfo.set_type (LfoModule::Type (state.range (0)));
   lfo.set_variation (0, 0.5);
   lfo.set_variation (1, 0.5);
   lfo.set_chaos (0.3);
   lfo.set_snh (0.05);
   lfo.set_smooth (0.02);
   double sum = 0;
   for (auto _ : state)
   {
      lfo.tick (block);
      sum += lfo.get_val ();
   }
   benchmark::DoNotOptimize (sum);
   state.counters ["ns_per_spl"] = benchmark::Counter (
      double (state.iterations ()) * block,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert
   );
}

BENCHMARK (BM_LfoModule)
   ->ArgName ("type")
   ->Arg (LfoModule::Type_SINE)
   ->Arg (LfoModule::Type_N_PHASE)
   ->Arg (LfoModule::Type_NOISE_FLT2);

} // namespace
