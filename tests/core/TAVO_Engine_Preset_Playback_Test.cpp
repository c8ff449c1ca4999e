// Preset saves and loads asked for by the editor while audio plays: the
// files are written and read elsewhere, the audio thread only takes a copy
// of the state or swaps a parsed preset in, without allocating, freeing or
// waiting on the exchange.

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/files/VELQ_PATHS.h"

#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"
#include "support/engine/Processor_Stand_In.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

using velq_test::Processor_Stand_In;
using velq_test::editor_record;

namespace
{

uint32_t clock_ms ()
{
   return Processor_Stand_In::clock_ms.load ();
}

// The host's audio thread: blocks of 128 samples, back to back, counting
// what it allocates and frees once the engine has settled. While the editor
// ticks in step with it, it waits after each block until a tick has run,
// so that no tick ever holds the exchange when a block begins: a block can
// then only find it held by the save's or the load's own work.
class Audio_Thread
{
public:
   explicit Audio_Thread (Processor_Stand_In &p)
   :  _p (p),
      _thread ([this] { run (); })
   {
      while (! _counting.load ())
         std::this_thread::yield ();
   }

   ~Audio_Thread () { stop (); }

   void stop ()
   {
      _stop.store (true);
      if (_thread.joinable ())
         _thread.join ();
   }

   // The editor's side of the step: waits for the gap after a block, runs
   // the tick and lets the next block come.
   template <class Tick>
   void in_gap (Tick tick)
   {
      in_step.store (true);
      while (! gap.load () && ! _stop.load ())
         std::this_thread::yield ();
      tick ();
      gap.store (false);
   }

   std::atomic <size_t> allocations { 0 };
   std::atomic <size_t> frees { 0 };
   std::atomic <long> blocks { 0 };
   std::atomic <bool> in_step { false };
   std::atomic <bool> gap { false };

private:
   void run ()
   {
      juce::AudioBuffer <float> buffer (2, 128);
      const auto block = [&]
      {
         for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
               buffer.setSample (ch, i, 0.25f * std::sin (0.05f * float (i + ch)));
         Processor_Stand_In::clock_ms += 3;
         _p.run (buffer);
         blocks.fetch_add (1);
      };
      for (int i = 0; i < 50; ++i)
         block ();
      const velq_test::AllocationCounter counter;
      _counting.store (true);
      while (! _stop.load ())
      {
         block ();
         allocations.store (counter.count ());
         frees.store (counter.frees ());
         if (in_step.load ())
         {
            gap.store (true);
            while (gap.load () && ! _stop.load ())
               std::this_thread::yield ();
         }
         std::this_thread::yield ();
      }
   }

   Processor_Stand_In &_p;
   std::atomic <bool> _stop { false };
   std::atomic <bool> _counting { false };
   std::thread _thread;
};

// The editor's 1 ms tick, as far as the engine sees it, in step with the
// audio thread.
struct Editor_Ticks
{
   Editor_Ticks (Processor_Stand_In &processor, Audio_Thread &audio_thread) : p (processor), audio (audio_thread) {}
   ~Editor_Ticks () { COMMAND_POST_delete_list (incoming); }

   void send (COMMAND_POST *r) { fresh.push_back (r); }

   void tick ()
   {
      audio.in_gap ([this] { p.COMMAND_Exchange_with_GUI (incoming, fresh, &clock_ms); });
      for (COMMAND_POST *r : incoming)
      {
         if (r->code == CMD_GUI_PRESET_SAVED)
         {
            saved.push_back (r->text != nullptr ? juce::String::fromUTF8 (r->text) : juce::String ("(none)"));
         }
         r->pending = false;
      }
      COMMAND_POST_delete_list (incoming);
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
   }

   Processor_Stand_In &p;
   Audio_Thread &audio;
   std::vector <COMMAND_POST *> incoming;
   std::vector <COMMAND_POST *> fresh;
   std::vector <juce::String> saved;
};

// Enough ticks for a file to be written on a machine slowed by parallel
// tests; the loops end as soon as the result is there.
constexpr int MANY_TICKS = 20000;

TEST (TAVO_Engine_Preset_Playback, SaveAndLoadWhilePlayingNeitherAllocateNorWaitOnTheAudioThread)
{
   const velq_test::TempUserFolder user;
   Processor_Stand_In p;
   p.editor.store (true);
   p.TAVO_prepareToPlay (48000.0);
   juce::String presets;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets);
   const juce::File file = juce::File (presets).getChildFile ("Playing.txt");

   juce::AudioProcessorParameter *first = nullptr;
   for (const TAVO_HOST_PARAM *record : *p.host_params)
   {
      if (record->param_float != nullptr)
      {
         first = record->param_float;
         break;
      }
   }
   ASSERT_NE (first, nullptr);

   Audio_Thread audio (p);
   Editor_Ticks editor (p, audio);
   p.audio_claim_sleeps_max.store (0);
   p.claim_hold_us_max.store (0);
   const uint32_t outside_claims = p.outside_claims.load ();
   // One save and one load.
   const auto save_and_load = [&] (const juce::String &name)
   {
      first->setValueNotifyingHost (0.37f);
      // The block takes the new value over before the save copies the state.
      for (const long seen = audio.blocks.load (); audio.blocks.load () < seen + 3;)
         editor.tick ();

      editor.saved.clear ();
      editor.send (editor_record (CMD_ENGINE_SAVE_PRESET, file.getFullPathName ()));
      editor.send (editor_record (CMD_ENGINE_SET_PRESET_NAME, name));
      for (int i = 0; i < MANY_TICKS && editor.saved.empty (); ++i)
         editor.tick ();
      EXPECT_EQ (editor.saved, (std::vector <juce::String> { name }));
      EXPECT_TRUE (file.existsAsFile ());

      first->setValueNotifyingHost (0.8f);
      for (const long seen = audio.blocks.load (); audio.blocks.load () < seen + 3;)
         editor.tick ();
      editor.send (editor_record (CMD_ENGINE_LOAD_PRESET, file.getFullPathName ()));
      for (int i = 0; i < MANY_TICKS && std::abs (first->getValue () - 0.37f) > 1e-4f; ++i)
         editor.tick ();
      EXPECT_NEAR (first->getValue (), 0.37f, 1e-4f);
      for (const long seen = audio.blocks.load (); audio.blocks.load () < seen + 3;)
         editor.tick ();
   };

   save_and_load ("Playing");
   save_and_load ("Playing");
   audio.stop ();

   EXPECT_EQ (p.root_node->preset_name, "Playing");
   EXPECT_EQ (audio.allocations.load (), 0u);
   EXPECT_EQ (audio.frees.load (), 0u);
   // Nothing but the ticks claims the exchange, for their moves; files are
   // read and written elsewhere.
   EXPECT_EQ (p.audio_claim_sleeps_max.load (), 0u);
   EXPECT_EQ (p.outside_claims.load (), outside_claims);
   std::printf ("the longest tick held the exchange %u us\n", p.claim_hold_us_max.load ());
}

} // namespace
