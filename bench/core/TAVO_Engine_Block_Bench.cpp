#include "../support/Bench_Processor.h"
#include "core/COMMAND_POST.h"
#include "core/TAVO_Engine_Exchange.h"
#include "support/TempUserFolder.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr double RATE = 48000.0;

enum Load
{
   STATIC,
   // The host moves four band thresholds before every block, by the audio's
   // time: the same movement at every block size.
   AUTOMATED,
   // An editor exists and takes the engine's records every few blocks, as
   // its timer would.
   EDITOR_OPEN
};

// The automation's movements: a hand on a fader, and an LFO that the
// largest block still draws with more than nine values a cycle.
constexpr double SLOW_HZ = 0.5;
constexpr double FAST_HZ = 20.0;

uint32_t wall_clock () { return juce::Time::getMillisecondCounter (); }

// The calling thread's processor time, the clock the benchmark library
// times the other loads with.
double thread_seconds ()
{
   timespec t {};
   clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
   return double (t.tv_sec) + 1e-9 * double (t.tv_nsec);
}

// The built-in design at 48 kHz with its defaults (look-ahead on) and every
// band threshold at 30 %, on tone bursts over hiss, in host blocks of the
// given size, under the given load; an automation moves at hz.
void processor_blocks (benchmark::State &state, Load load, double hz)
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
   p.editor = (load == EDITOR_OPEN);
   std::vector <COMMAND_POST *> incoming;
   std::vector <COMMAND_POST *> sending;
   // About every 20 ms of audio.
   const int blocks_per_tick = std::max (1024 / block, 1);
   int blocks = 0;
   int pos = 0;
   // The automation's phase at the block's start; whole cycles are dropped.
   double phase = 0.0;
   const double phase_per_block = 2.0 * juce::MathConstants <double>::pi * hz * double (block) / RATE;
   auto run = [&] ()
   {
      if (load == AUTOMATED)
      {
         for (int band = 0; band < 4; ++band)
            p.parameters [size_t (2 * band)]->setValue (float (0.3 + 0.1 * std::sin (phase + band)));
         phase = std::fmod (phase + phase_per_block, 2.0 * juce::MathConstants <double>::pi);
      }
      if (pos + block > len)
         pos = 0;
      for (int ch = 0; ch < 2; ++ch)
         buffer.copyFrom (ch, 0, input, ch, pos, block);
      p.TAVO_processBlock (buffer, midi, 2);
      pos += block;
      ++blocks;
   };
   // The editor's timer, outside the audio thread's time.
   auto exchange = [&] ()
   {
      p.COMMAND_Exchange_with_GUI (incoming, sending, &wall_clock);
      for (COMMAND_POST *r : incoming)
         r->pending = false;
      TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
   };
   auto tick = [&] ()
   {
      if (load == EDITOR_OPEN && blocks % blocks_per_tick == 0)
         exchange ();
   };
   // A second of audio first: buffers and the editor's records exist.
   for (int done = 0; done < len; done += block)
   {
      run ();
      tick ();
   }

   int64_t frames = 0;
   if (load == EDITOR_OPEN)
   {
      // A round is the blocks between two ticks, timed on the thread's
      // processor clock, which the library times the other loads with; the
      // tick stays out. The library's pause would read the wall clock too.
      for (auto _ : state)
      {
         const double start = thread_seconds ();
         for (int i = 0; i < blocks_per_tick; ++i)
            run ();
         benchmark::DoNotOptimize (buffer.getReadPointer (0));
         state.SetIterationTime (thread_seconds () - start);
         exchange ();
      }
      frames = int64_t (state.iterations ()) * blocks_per_tick * block;
   }
   else
   {
      for (auto _ : state)
      {
         run ();
         benchmark::DoNotOptimize (buffer.getReadPointer (0));
      }
      frames = int64_t (state.iterations ()) * block;
   }
   COMMAND_POST_delete_list (incoming);
   state.counters ["ns_per_frame"] = benchmark::Counter (
      static_cast <double> (frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK_CAPTURE (processor_blocks, static, STATIC, 0.0)->ArgName ("block")->Arg (256)->Arg (16)->Arg (1);
BENCHMARK_CAPTURE (processor_blocks, automated_0_5Hz, AUTOMATED, SLOW_HZ)->ArgName ("block")->Arg (256)->Arg (16)->Arg (1);
BENCHMARK_CAPTURE (processor_blocks, automated_20Hz, AUTOMATED, FAST_HZ)->ArgName ("block")->Arg (256)->Arg (16)->Arg (1);
BENCHMARK_CAPTURE (processor_blocks, editor_open, EDITOR_OPEN, 0.0)->ArgName ("block")->Arg (256)->Arg (16)->Arg (1)
   ->UseManualTime ();
