// What the host hears of the changes the plug-in makes itself (a trigger
// press, a preset load, randomise, the parameter refresh): the notices come
// from the message thread's timer, from a thread that holds nothing of the
// plug-in's, never from the audio thread nor from whoever runs the commands.

#include "core/COMMAND_POST.h"
#include "core/files/VELQ_PATHS.h"

#include "support/Message_Thread.h"
#include "support/TempUserFolder.h"
#include "support/Within_Seconds.h"
#include "support/engine/Processor_Stand_In.h"
#include "support/engine/Stand_In_Processor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using velq_test::Processor_Stand_In;
using velq_test::editor_record;
using velq_test::within_seconds;

namespace
{

constexpr int PARAM_NOISE_GATE = 18;
constexpr int NBR_BANDS = 8;
constexpr double RATE = 48000.0;
constexpr int BLOCK = 256;

uint32_t clock_ms ()
{
   return Processor_Stand_In::clock_ms.load ();
}

// What a host's callback sees of each notice: the thread it came on, and
// whether that thread let others claim the exchange meanwhile. A thread
// that holds the claim itself keeps it for as long as the host holds it.
struct Host_Log
{
   struct Notice
   {
      int index;
      int kind;   // -1 begin, 0 value, 1 end
      float value;
      juce::Thread::ThreadID thread;
      bool claim_free;
   };

   struct Listener : juce::AudioProcessorParameter::Listener
   {
      Host_Log *log = nullptr;
      int index = 0;
      void parameterValueChanged (int, float v) override { log->note (index, 0, v); }
      void parameterGestureChanged (int, bool starting) override { log->note (index, starting ? -1 : 1, 0.f); }
   };

   Host_Log (Processor_Stand_In &processor, const std::vector <int> &indexes)
   :  p (processor),
      listeners (indexes.size ())
   {
      for (size_t i = 0; i < indexes.size (); ++i)
      {
         listeners [i].log = this;
         listeners [i].index = indexes [i];
         p.param (indexes [i]).addListener (&listeners [i]);
      }
   }

   ~Host_Log ()
   {
      for (Listener &l : listeners)
         p.param (l.index).removeListener (&l);
   }

   void note (int index, int kind, float value)
   {
      bool free = false;
      for (int ms = 0; ms < 200 && ! free; ++ms)
      {
         free = p.Exchange_Try_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
         if (free)
            p.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
         else
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
      const std::lock_guard <std::mutex> hold (lock);
      notices.push_back ({ index, kind, value, juce::Thread::getCurrentThreadId (), free });
   }

   std::vector <Notice> taken ()
   {
      const std::lock_guard <std::mutex> hold (lock);
      return notices;
   }

   size_t values ()
   {
      size_t n = 0;
      for (const Notice &notice : taken ())
         n += (notice.kind == 0) ? 1 : 0;
      return n;
   }

   Processor_Stand_In &p;
   std::vector <Listener> listeners;
   std::mutex lock;
   std::vector <Notice> notices;
};

std::vector <int> all_parameters (Processor_Stand_In &p)
{
   std::vector <int> all;
   for (size_t i = 0; i < p.parameters.size (); ++i)
      all.push_back (int (i));
   return all;
}

void expect_from_message_thread (const std::vector <Host_Log::Notice> &notices, juce::Thread::ThreadID message)
{
   for (const Host_Log::Notice &n : notices)
   {
      SCOPED_TRACE (n.index);
      EXPECT_EQ (n.thread, message);
      EXPECT_TRUE (n.claim_free);
   }
}

} // namespace

// NOISE GATE pressed while audio plays: the block writes the eight band
// thresholds, and the host hears of each from the message thread.
TEST (Host_Notices, ATriggerPressReachesTheHostFromTheMessageThread)
{
   const velq_test::TempUserFolder user;
   const velq_test::Message_Thread message;
   velq_test::Stand_In_Processor host;
   host.engine.editor.store (true);
   host.prepareToPlay (RATE, BLOCK);
   host.start_message_timer ();
   std::vector <int> thresholds;
   for (int b = 0; b < NBR_BANDS; ++b)
      thresholds.push_back (2 * b);
   Host_Log log (host.engine, thresholds);

   juce::AudioBuffer <float> signal = velq_test::bursts_over_hiss (4.0, RATE);
   std::atomic <bool> stop { false };
   std::atomic <long> samples { 0 };
   juce::Thread::ThreadID audio_id = nullptr;
   std::thread audio ([&]
   {
      audio_id = juce::Thread::getCurrentThreadId ();
      juce::MidiBuffer midi;
      for (int pos = 0; ! stop.load (); pos = (pos + BLOCK) % (signal.getNumSamples () - BLOCK))
      {
         juce::AudioBuffer <float> view (2, BLOCK);
         for (int ch = 0; ch < 2; ++ch)
            view.copyFrom (ch, 0, signal, ch, pos, BLOCK);
         host.processBlock (view, midi);
         Processor_Stand_In::clock_ms += 5;
         samples += BLOCK;
         // Some room between blocks, as a host's period gives.
         std::this_thread::sleep_for (std::chrono::microseconds (200));
      }
   });
   // The statistics count after 2048 slices.
   ASSERT_TRUE (within_seconds (60, [&] { return samples.load () > long (3.0 * RATE); }));
   host.engine.set_param (PARAM_NOISE_GATE, 1.f);
   const bool told = within_seconds (30, [&] { return log.values () >= size_t (NBR_BANDS); });
   stop.store (true);
   audio.join ();
   ASSERT_TRUE (told);

   const std::vector <Host_Log::Notice> notices = log.taken ();
   expect_from_message_thread (notices, message.id ());
   for (const Host_Log::Notice &n : notices)
   {
      EXPECT_NE (n.thread, audio_id);
      EXPECT_EQ (n.kind, 0);
   }
   // Each threshold once, with the value the block set (the parameter
   // keeps it to its step of 0.01 %).
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      int told_b = 0;
      for (const Host_Log::Notice &n : notices)
      {
         if (n.index != 2 * b)
            continue;
         ++ told_b;
         EXPECT_NEAR (n.value, host.engine.param (2 * b).getValue (), 1e-4f) << b;
      }
      EXPECT_EQ (told_b, 1) << b;
   }
}

// The host released the plug-in, the editor stays open: what the user asks
// for is run without a block, and the host hears of the changes from the
// message thread, whatever the host holds meanwhile.
TEST (Host_Notices, CommandsRunWithoutABlockTellTheHostFromTheMessageThread)
{
   struct Case
   {
      const char *name;
      int code;
      bool preset;
   };
   const Case cases [] = {
      { "a preset load", CMD_ENGINE_LOAD_PRESET, true },
      { "randomise", CMD_ENGINE_RANDOMISE, false },
      { "the host parameters read again", CMD_ENGINE_READ_HOST_PARAMS, false },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      const velq_test::TempUserFolder user;
      const velq_test::Message_Thread message;
      velq_test::Stand_In_Processor host;
      host.engine.editor.store (true);
      host.prepareToPlay (RATE, BLOCK);
      juce::AudioBuffer <float> buffer (2, BLOCK);
      juce::MidiBuffer midi;
      for (int i = 0; i < 4; ++i)
      {
         buffer.clear ();
         host.processBlock (buffer, midi);
         Processor_Stand_In::clock_ms += 5;
      }
      host.releaseResources ();
      host.start_message_timer ();
      // Every value away from what the command sets.
      for (size_t i = 0; i < host.engine.parameters.size (); ++i)
         host.engine.set_param (int (i), 0.f);
      Host_Log log (host.engine, all_parameters (host.engine));

      juce::String presets;
      _get_path_VELQ_CURRENT_PLUGIN_Presets (presets);
      COMMAND_POST *command = c.preset ? editor_record (c.code, presets + "INIT.txt") : new COMMAND_POST;
      command->sender = true;
      command->code = c.code;
      // The user saves right after, as in the case that froze the host.
      std::vector <COMMAND_POST *> records { command, editor_record (CMD_ENGINE_SAVE_PRESET, presets + "After.txt") };
      std::vector <COMMAND_POST *> incoming;
      host.engine.COMMAND_Exchange_with_GUI (incoming, records, &clock_ms);
      COMMAND_POST_delete_list (incoming);

      ASSERT_TRUE (within_seconds (30, [&] { return juce::File (presets + "After.txt").existsAsFile () && log.values () > 0; }));
      // The notices of one command come together.
      std::this_thread::sleep_for (std::chrono::milliseconds (100));
      expect_from_message_thread (log.taken (), message.id ());
   }
}
