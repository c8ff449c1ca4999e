// The first block after the host switches the plug-in off and on again,
// against a block of a running stream and against a new instance's first
// block, in 64-frame host blocks. A resume that left its work to the audio
// thread shows here as a first block far dearer than a new instance's.

#include "../support/Bench_Processor.h"
#include "support/TempUserFolder.h"
#include "support/engine/Test_Designs.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <time.h>

#include <cmath>
#include <memory>

namespace
{

constexpr int BLOCK = 64;
// Preparing, or making, a design of every type at 192 kHz takes
// milliseconds outside the timed block: fixed counts keep the run short.
constexpr int RESUMES = 200;
constexpr int NEW_INSTANCES = 20;

enum Design
{
   BUILT_IN,
   EVERY_TYPE
};

enum Block_Kind
{
   FIRST_AFTER_RESUME,
   FIRST_OF_NEW_INSTANCE,
   STEADY
};

// The calling thread's processor time.
double thread_seconds ()
{
   timespec t {};
   clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
   return double (t.tv_sec) + 1e-9 * double (t.tv_nsec);
}

// A prepared instance with every band threshold at 30 %, so that the gates
// open and close on the bursts.
std::unique_ptr <velq_bench::Bench_Processor> new_instance (double rate)
{
   auto p = std::make_unique <velq_bench::Bench_Processor> ();
   p->TAVO_prepareToPlay (rate);
   for (int band = 0; band < 8; ++band)
      p->parameters [size_t (2 * band)]->setValueNotifyingHost (0.3f);
   return p;
}

// Tone bursts over hiss; one second is played before the timing starts.
void resume_blocks (benchmark::State &state, Design design, Block_Kind kind)
{
   const double rate = double (state.range (0));
   // Defaults only: the user's own preferences stay out of the figures.
   const velq_test::TempUserFolder user;
   std::unique_ptr <velq_test::Update_File> update;
   if (design == EVERY_TYPE)
   {
      update = std::make_unique <velq_test::Update_File> (velq_test::every_type_design ());
      if (! update->written ())
      {
         state.SkipWithError ("the update file could not be written");
         return;
      }
   }
   std::unique_ptr <velq_bench::Bench_Processor> p = new_instance (rate);

   const int len = int (rate);
   juce::AudioBuffer <float> input (2, len);
   juce::Random random (1);
   const int period = len / 10;
   for (int i = 0; i < len; ++i)
   {
      const double t = double (i) / rate;
      const float tone = (i / period) % 2 == 0 ? float (0.3 * std::sin (2.0 * juce::MathConstants <double>::pi * 220.0 * t))
                                               : 0.f;
      for (int ch = 0; ch < 2; ++ch)
         input.setSample (ch, i, tone + 0.005f * (2.f * random.nextFloat () - 1.f));
   }
   juce::AudioBuffer <float> buffer (2, BLOCK);
   juce::MidiBuffer midi;
   int pos = 0;
   // One block; its processor time.
   auto run = [&] ()
   {
      if (pos + BLOCK > len)
         pos = 0;
      for (int ch = 0; ch < 2; ++ch)
         buffer.copyFrom (ch, 0, input, ch, pos, BLOCK);
      const double start = thread_seconds ();
      p->TAVO_processBlock (buffer, midi, 2);
      const double seconds = thread_seconds () - start;
      benchmark::DoNotOptimize (buffer.getReadPointer (0));
      pos += BLOCK;
      return seconds;
   };
   for (int done = 0; done < len; done += BLOCK)
      run ();

   for (auto _ : state)
   {
      switch (kind)
      {
      case FIRST_AFTER_RESUME:
         p->TAVO_releaseResources ();
         p->TAVO_prepareToPlay (rate);
         state.SetIterationTime (run ());
         // A few blocks after it, as a host plays on.
         for (int i = 0; i < 4; ++i)
            run ();
         break;
      case FIRST_OF_NEW_INSTANCE:
         p.reset ();
         p = new_instance (rate);
         state.SetIterationTime (run ());
         break;
      case STEADY:
         state.SetIterationTime (run ());
         break;
      }
   }
   state.counters ["frames_per_block"] = BLOCK;
}

void rates (benchmark::internal::Benchmark *b)
{
   b->ArgName ("rate")->Arg (48000)->Arg (192000)->UseManualTime ()->Unit (benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_CAPTURE (resume_blocks, built_in_first_after_resume, BUILT_IN, FIRST_AFTER_RESUME)->Apply (rates)
   ->Iterations (RESUMES);
BENCHMARK_CAPTURE (resume_blocks, built_in_first_of_new_instance, BUILT_IN, FIRST_OF_NEW_INSTANCE)->Apply (rates)
   ->Iterations (NEW_INSTANCES);
BENCHMARK_CAPTURE (resume_blocks, built_in_steady, BUILT_IN, STEADY)->Apply (rates);
BENCHMARK_CAPTURE (resume_blocks, every_type_first_after_resume, EVERY_TYPE, FIRST_AFTER_RESUME)->Apply (rates)
   ->Iterations (RESUMES);
BENCHMARK_CAPTURE (resume_blocks, every_type_first_of_new_instance, EVERY_TYPE, FIRST_OF_NEW_INSTANCE)->Apply (rates)
   ->Iterations (NEW_INSTANCES);
BENCHMARK_CAPTURE (resume_blocks, every_type_steady, EVERY_TYPE, STEADY)->Apply (rates);
