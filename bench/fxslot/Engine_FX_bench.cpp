/*
 * Measures what one effect slot costs per stereo frame when it processes 64-sample slices of
 * noise. A shared routine builds the slot from an XML element, collects its parameter nodes,
 * prepares it and, if asked, overwrites the node outputs by hand before the timed loop starts. The
 * benchmarks choose the slot type, sample rate, latency and parameter mode. The nodes are raw
 * pointers that the routine itself deletes at the end.
 */
#include "fxslot/Engine_FX.h"
#include "modulation/SG_Processor.h"
#include "modulation/fast_Bezier.h"
#include "tests/fxslot/Fake_Module.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

enum class Params
{
   defaults,     // as the slot builds them
   constant,     // On, Dry/Wet 1, every other parameter changed once
   per_sample    // On, Dry/Wet 1, every other parameter one value per sample
};

// One slot of the given type in 64-sample slices on stereo noise.
void slot_slices (benchmark::State &state, int type, double rate, int latency, Params params)
{
   auto bezier = std::make_unique <fast_Bezier> ();
   juce::XmlElement e ("FX");
   e.setAttribute ("ID_SG", type);
   Engine_FX slot (&e, rate, latency, false, bezier.get ());
   slot.compute_Waveforms = true;
   std::vector <SG_Processor *> nodes;
   slot.SG_Process_Construct_LEVEL_FX (&nodes, bezier.get ());
   slot.prepareToPlay (rate, 64, latency, bezier.get ());

   if (params != Params::defaults)
   {
      const size_t count = nodes.size ();
      // Stops before the last two nodes, which hold On and Dry/Wet and get 1 below. With 10 nodes,
      // i runs from 0 to 7.
      for (size_t i = 0; i + 2 < count; ++i)
      {
         SG_Processor &node = *nodes [i];
         // 65 points, so that the ramp includes its end value: out [0] is 0.25, out [32] is 0.5
         // and out [64] is 0.75.
         for (int k = 0; k <= 64; ++k)
         {
            node.out [k] = 0.25f + 0.5f * static_cast <float> (k) / 64.0f;
         }
         // Both modes write the same ramp; with stride 0 the parameter stays at the first point,
         // 0.25.
         node.stride = (params == Params::per_sample) ? 1 : 0;
      }
      nodes [count - 2]->out [0] = 1.0f;
      nodes [count - 1]->out [0] = 1.0f;
   }

   // The fixed seed gives every run the same noise.
   std::minstd_rand gen (1);
   std::uniform_real_distribution <float> dist (-0.5f, 0.5f);
   std::vector <float> left (64 * 64);
   std::vector <float> right (64 * 64);
   for (size_t k = 0; k < left.size (); ++k)
   {
      left [k] = dist (gen);
      right [k] = dist (gen);
   }
   std::vector <float> l (64);
   std::vector <float> r (64);
   int trig [67] = {};
   bool sync = false;
   juce::MidiBuffer midi;
   size_t pos = 0;
   for (auto _ : state)
   {
      std::copy (left.begin () + pos, left.begin () + pos + 64, l.begin ());
      std::copy (right.begin () + pos, right.begin () + pos + 64, r.begin ());
      slot.process_Stereo (l.data (), r.data (), nullptr, nullptr, l.data (), r.data (), trig, &sync, nullptr, midi, 0, 0, 64);
      benchmark::DoNotOptimize (l.data ());
      // The noise holds 4096 samples, a multiple of 64, so the last copy starts at 4032 and pos
      // then returns to 0.
      pos = (pos + 64) % left.size ();
   }
   // The rate is frames per second and the inversion makes it seconds per frame: 1000 iterations
   // are 64000 frames, so 6.4 ms shows as 100 ns.
   state.counters ["ns_per_frame"] = benchmark::Counter (
      static_cast <double> (state.iterations ()) * 64, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
   for (SG_Processor *node : nodes)
   {
      delete node;
   }
}

// The range argument is the plug-in latency.
void main_noise_slot (benchmark::State &state)
{
   slot_slices (state, 12, 44100.0, static_cast <int> (state.range (0)), Params::defaults);
}

// The module frame around a module that passes its input through.
void identity_module_type_75 (benchmark::State &state, Params params)
{
   // Has to outlive the slot, which is gone once slot_slices returns.
   velq_test::Scoped_Module fake (75);
   slot_slices (state, 75, 48000.0, 0, params);
}

void noise_module_type_77 (benchmark::State &state)
{
   slot_slices (state, 77, 48000.0, 0, Params::constant);
}

} // namespace

BENCHMARK (main_noise_slot)->Arg (0)->Arg (837);
BENCHMARK_CAPTURE (identity_module_type_75, constant, Params::constant);
BENCHMARK_CAPTURE (identity_module_type_75, per_sample, Params::per_sample);
BENCHMARK (noise_module_type_77);
