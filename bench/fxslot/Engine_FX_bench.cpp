#include "fxslot/Engine_FX.h"
#include "modulation/SG_Processor.h"
#include "modulation/fast_Bezier.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

// One slot of the given type in 64-sample slices on stereo noise; the
// range argument is the plug-in latency.
void slot_slices (benchmark::State &state, int type)
{
   auto bezier = std::make_unique <fast_Bezier> ();
   juce::XmlElement e ("FX");
   e.setAttribute ("ID_SG", type);
   const int latency = static_cast <int> (state.range (0));
   Engine_FX slot (&e, 44100.0, latency, false, bezier.get ());
   slot.compute_Waveforms = true;
   std::vector <SG_Processor *> nodes;
   slot.SG_Process_Construct_LEVEL_FX (&nodes, bezier.get ());
   slot.prepareToPlay (44100.0, 64, latency, bezier.get ());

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
      pos = (pos + 64) % left.size ();
   }
   state.counters ["ns_per_frame"] = benchmark::Counter (
      static_cast <double> (state.iterations ()) * 64, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
   for (SG_Processor *node : nodes)
   {
      delete node;
   }
}

void main_noise_slot (benchmark::State &state)
{
   slot_slices (state, 12);
}

} // namespace

BENCHMARK (main_noise_slot)->Arg (0)->Arg (837);
