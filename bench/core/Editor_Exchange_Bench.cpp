#include "../support/Bench_Processor.h"
#include "core/COMMAND_POST.h"
#include "core/FFX_SG_STATE.h"
#include "core/TAVO_Engine_Exchange.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "support/TempUserFolder.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{

uint32_t wall_clock () { return juce::Time::getMillisecondCounter (); }

// The processor's side of the exchange with an editor and no slot tree.
class Bench_Exchange : public TAVO_Engine_Exchange
{
protected:
   bool Exchange_Editor_Exists () override { return true; }
   bool Exchange_Is_Suspended () const override { return false; }
};

// One editor exchange in the steady state with n records each way: the
// engine's n new control states (each with a curve and a runtime block) are
// harvested, the n editor records the engine handled are deleted and n new
// ones handed over, and the n engine records the components handled at the
// previous dispatch are deleted with their payloads.
void editor_exchange (benchmark::State &state)
{
   const int n = int (state.range (0));
   Bench_Exchange ex;
   std::vector <COMMAND_POST *> incoming;
   std::vector <COMMAND_POST *> sending;
   for (auto _ : state)
   {
      state.PauseTiming ();
      for (COMMAND_POST *r : incoming)
         r->pending = false;
      for (COMMAND_POST *r : ex.inbound_list)
         r->pending = false;
      for (int i = 0; i < n; ++i)
      {
         COMMAND_POST *r = ex.___POST (false, CMD_GUI_MASTER_VALUE, false, 0, 1, 0, i, 0.5f, 0.5f, 0.5f, i, 16, 16,
                                       new TAVO_SHAPE_Store (), nullptr);
         r->extra = new FFX_SG_STATE ();
         auto *g = new COMMAND_POST;
         g->code = CMD_ENGINE_EDITOR_HEIGHT;
         g->sender = true;
         g->i1 = i;
         sending.push_back (g);
      }
      // A block that has just ended: audio runs, nobody is busy.
      ex.last_block_time.store (wall_clock ());
      state.ResumeTiming ();

      ex.COMMAND_Exchange_with_GUI (incoming, sending, &wall_clock);
      TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
      benchmark::DoNotOptimize (incoming.data ());
   }
   COMMAND_POST_delete_list (incoming);
   state.SetItemsProcessed (int64_t (state.iterations ()) * 2 * n);
}

// How long the editor's exchange waits while a block loads a preset file.
// An audio thread runs 64-sample blocks of the built-in design at the pace
// of a 48 kHz host; the editor ticks every millisecond and, with load set,
// asks for a preset file at the first tick of each round. The reported time
// of a round is its longest tick; max_ms is the longest of all rounds.
void tick_wait_during_preset_load (benchmark::State &state)
{
   const bool load = state.range (0) != 0;
   const velq_test::TempUserFolder user;
   velq_bench::Bench_Processor p;
   p.TAVO_prepareToPlay (48000.0);
   p.editor = true;
   const juce::File preset = juce::File (user.path ()).getChildFile ("Bench.txt");

   std::atomic <bool> stop { false };
   std::thread audio ([&]
   {
      juce::AudioBuffer <float> buffer (2, 64);
      juce::MidiBuffer midi;
      while (! stop.load ())
      {
         buffer.clear ();
         p.TAVO_processBlock (buffer, midi, 2);
         std::this_thread::sleep_for (std::chrono::microseconds (1333));
      }
   });

   std::vector <COMMAND_POST *> incoming;
   std::vector <COMMAND_POST *> sending;
   const auto post = [&] (int code)
   {
      auto *r = new COMMAND_POST;
      r->code = code;
      r->sender = true;
      r->text = COMMAND_new_Text (preset.getFullPathName ().toRawUTF8 (), 4096);
      sending.push_back (r);
   };
   const auto tick = [&]
   {
      const auto t0 = std::chrono::steady_clock::now ();
      p.COMMAND_Exchange_with_GUI (incoming, sending, &wall_clock);
      const auto t1 = std::chrono::steady_clock::now ();
      for (COMMAND_POST *r : incoming)
         r->pending = false;
      TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
      return std::chrono::duration <double> (t1 - t0).count ();
   };
   // The preset the rounds load: the design as it stands, saved once.
   post (CMD_ENGINE_SAVE_PRESET);
   for (int i = 0; i < 50; ++i)
   {
      tick ();
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
   }

   double longest = 0.;
   for (auto _ : state)
   {
      if (load)
         post (CMD_ENGINE_LOAD_PRESET);
      double round = 0.;
      for (int t = 0; t < 40; ++t)
      {
         round = std::max (round, tick ());
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
      state.SetIterationTime (round);
      longest = std::max (longest, round);
   }
   stop.store (true);
   audio.join ();
   tick ();
   COMMAND_POST_delete_list (incoming);
   COMMAND_POST_delete_list (sending);
   state.counters ["max_ms"] = 1000. * longest;
   state.counters ["preset_bytes"] = double (preset.getSize ());
}

} // namespace

BENCHMARK (editor_exchange)->Arg (100)->Arg (1000)->Arg (3000)->Unit (benchmark::kMicrosecond);
BENCHMARK (tick_wait_during_preset_load)->Arg (0)->Arg (1)->Iterations (20)->UseManualTime ()->Unit (benchmark::kMillisecond);
