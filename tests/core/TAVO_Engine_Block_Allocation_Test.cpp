/*
 * Plays tone bursts over hiss through the whole processor block by block and counts the heap calls
 * made while a block runs. In each case the host's writes come first, then the block runs under a
 * counter, then the shared millisecond clock moves on by the block's length. With an editor, each
 * tick of that clock also drains the engine's records, so the record traffic between the two sides
 * is part of what is measured.
 */
#include "support/engine/Processor_Stand_In.h"

#include "core/COMMAND_POST.h"
#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"
#include "support/TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using velq_test::Processor_Stand_In;

namespace
{

constexpr int BLOCK = 256;
constexpr int PARAM_NOISE_GATE = 18;

enum class Scenario
{
   first_blocks,       // the first 20 blocks after prepareToPlay
   automation,         // 10 s, every host parameter moved at every block
   noise_gate,         // NOISE GATE switched on after 3 s, then 1 s more
   state_restore       // a state chunk restored between blocks
};

struct Case
{
   const char *name;
   Scenario scenario;
   double rate;
   bool editor;
};

// The editor's side as its 1 ms timer runs it: takes the engine's records,
// handles them (counting them by code) and gives them back.
void drain (Processor_Stand_In &p, std::vector <COMMAND_POST *> &incoming, std::map <int, int> &received)
{
   std::vector <COMMAND_POST *> none;
   p.COMMAND_Exchange_with_GUI (incoming, none, [] { return Processor_Stand_In::clock_ms.load (); });
   TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
   for (COMMAND_POST *r : incoming)
   {
      ++ received [r->code];
      // The list outlives this call, so a handled record is marked before the second prune; one
      // left in the list would be counted again at the next tick.
      r->pending = false;
   }
   TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
}

// Tone bursts over hiss, as the host plays it.
std::vector <float> program (int n, double rate)
{
   const std::vector <float> hiss = velq_test::make_noise (n, 5, 0.005f);
   const std::vector <float> tone = velq_test::make_sine (n, 220.0, rate, 0.3);
   std::vector <float> x (size_t (n), 0.f);
   // The tone fills the first half of each second, so the 20-block cases, 116 ms at most, hear no
   // pause.
   for (int i = 0; i < n; ++i)
      x [size_t (i)] = ((std::fmod (double (i) / rate, 1.0) < 0.5) ? tone [size_t (i)] : 0.f) + hiss [size_t (i)];
   return x;
}

} // namespace

TEST (TAVO_Engine_Block_Allocation, TheAudioThreadNeitherAllocatesNorFrees)
{
   const Case cases [] =
   {
      { "first 20 blocks at 44.1 kHz", Scenario::first_blocks, 44100.0, false },
      { "first 20 blocks at 96 kHz", Scenario::first_blocks, 96000.0, false },
      { "automation", Scenario::automation, 48000.0, false },
      { "NOISE GATE", Scenario::noise_gate, 48000.0, false },
      { "state restore", Scenario::state_restore, 48000.0, false },
      { "first 20 blocks at 44.1 kHz, editor", Scenario::first_blocks, 44100.0, true },
      { "first 20 blocks at 96 kHz, editor", Scenario::first_blocks, 96000.0, true },
      { "automation, editor", Scenario::automation, 48000.0, true },
      { "NOISE GATE, editor", Scenario::noise_gate, 48000.0, true },
      { "state restore, editor", Scenario::state_restore, 48000.0, true },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      // Declared before the processor, so the folder is still there when the processor is
      // destroyed.
      velq_test::TempUserFolder user;
      Processor_Stand_In p;
      p.editor.store (c.editor);
      std::vector <COMMAND_POST *> incoming;
      std::map <int, int> received;
      if (c.editor)
         drain (p, incoming, received);
      juce::MemoryBlock chunk;
      // Saved before the thresholds are set below, so a later restore brings back the earlier
      // values.
      p.State_Save (chunk);
      p.TAVO_prepareToPlay (c.rate);
      for (int band = 0; band < 8; ++band)
         p.set_param (2 * band, 0.3f);

      // Whole blocks only: 48000 / 256 gives 187, so NOISE GATE goes on at block 561 of 748, and
      // the state is restored at blocks 93 and 280 of 374.
      const int seconds_to_blocks = int (c.rate) / BLOCK;
      const int blocks = (c.scenario == Scenario::first_blocks) ? 20
                       : (c.scenario == Scenario::automation) ? 10 * seconds_to_blocks
                       : (c.scenario == Scenario::noise_gate) ? 4 * seconds_to_blocks
                       : 2 * seconds_to_blocks;
      const std::vector <float> x = program (blocks * BLOCK, c.rate);
      juce::AudioBuffer <float> buffer (2, BLOCK);
      juce::MidiBuffer midi;
      size_t allocations = 0;
      size_t frees = 0;
      double ms = 0.0;
      for (int k = 0; k < blocks; ++k)
      {
         // The host's and the editor's work between blocks.
         if (c.scenario == Scenario::automation)
         {
            // The values stay within 0.05 to 0.95, and the phase differs by parameter, so they
            // don't move in step.
            for (int i = 0; i < int (p.parameters.size ()); ++i)
               p.set_param (i, 0.5f + 0.45f * std::sin (0.01f * float (k) + float (i)));
         }
         if (c.scenario == Scenario::noise_gate && k == 3 * seconds_to_blocks)
            p.set_param (PARAM_NOISE_GATE, 1.f);
         if (c.scenario == Scenario::state_restore && k % seconds_to_blocks == seconds_to_blocks / 2)
            p.State_Restore (chunk.getData (), int (chunk.getSize ()));
         // The block is processed in place, so the input has to be copied in afresh each time.
         for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, x.data () + size_t (k) * BLOCK, BLOCK);
         midi.clear ();

         {
            // Lives only around the run: the host's writes and the editor's drains may allocate
            // freely.
            const velq_test::AllocationCounter counter;
            p.run (buffer, midi);
            allocations += counter.count ();
            frees += counter.frees ();
         }

         // The fraction is carried over: a block at 48 kHz lasts 5.33 ms, giving five ticks and,
         // about every third block, six.
         ms += BLOCK * 1000.0 / c.rate;
         while (ms >= 1.0)
         {
            ++ Processor_Stand_In::clock_ms;
            ms -= 1.0;
            if (c.editor)
               drain (p, incoming, received);
         }
      }
      EXPECT_EQ (allocations, 0u);
      EXPECT_EQ (frees, 0u);
      // Nothing was dropped for want of records, and the editor saw the
      // feed: meters, values, labels, band curves.
      EXPECT_EQ (p.record_pool.dropped (), 0u);
      if (c.editor && c.scenario != Scenario::first_blocks)
      {
         // A code that never arrived is inserted with a count of 0 and fails the check.
         for (const int code : { CMD_GUI_INPUT_METER, CMD_GUI_OUTPUT_METER, CMD_GUI_MASTER_VALUE, CMD_GUI_DISPLAY_DATA,
                                 CMD_GUI_VALUE_LABEL })
            EXPECT_GT (received [code], 0) << code;
      }
      COMMAND_POST_delete_list (incoming);
   }
}
