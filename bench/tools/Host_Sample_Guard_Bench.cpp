// The file mode's count of the samples that are no number or beyond any
// recording's, on a read's worth of stereo frames of a clean recording (the
// common case: the count alone, nothing to find): time per stereo frame,
// against the plug-in's own processing of some microseconds a frame.

#include "HostSampleGuard.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{

void sample_guard_count (benchmark::State &state)
{
   constexpr int FRAMES = 32768;
   std::mt19937 rng (7u);
   std::uniform_real_distribution<float> hiss (-0.5f, 0.5f);
   std::vector<float> left (FRAMES);
   std::vector<float> right (FRAMES);
   for (int i = 0; i < FRAMES; ++i)
   {
      left [size_t (i)] = hiss (rng);
      right [size_t (i)] = hiss (rng);
   }
   const float *const audio [2] = { left.data (), right.data () };
   Host_Sample_Guard guard;
   for (auto _ : state)
   {
      guard.count (audio, 2, FRAMES);
      benchmark::DoNotOptimize (guard.taken ());
   }
   state.SetItemsProcessed (state.iterations () * FRAMES);
}

} // namespace

BENCHMARK (sample_guard_count);
