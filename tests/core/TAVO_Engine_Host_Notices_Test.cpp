// What the host hears of the changes the plug-in makes itself (a trigger
// press, a preset load, randomise, the parameter refresh): the notices come
// from the engine's notice thread, which the message thread's timer wakes,
// a thread that holds nothing of the plug-in's; never from the message
// thread itself, the audio thread nor whoever runs the commands.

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
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using velq_test::Processor_Stand_In;
using velq_test::editor_record;
using velq_test::within_seconds;

namespace
{

// Waits end on what they wait for; the limit is only a watchdog, which no
// loaded machine needs, and outlasts a probe that finds the claim held.
constexpr int WATCHDOG_SECONDS = 3 * Processor_Stand_In::CLAIM_PROBE_SECONDS;

constexpr int PARAM_NOISE_GATE = 18;
constexpr int NBR_BANDS = 8;
constexpr double RATE = 48000.0;
constexpr int BLOCK = 256;

uint32_t clock_ms ()
{
   return Processor_Stand_In::clock_ms.load ();
}

using Call = velq_test::Host_Call_Log::Call;

// What the host heard of the parameters at these places.
std::vector <Call> heard (Processor_Stand_In &p, const std::vector <int> &indexes)
{
   std::vector <Call> of;
   for (const Call &c : p.host_calls.taken ())
   {
      for (int i : indexes)
      {
         if (c.parameter == &p.param (i))
            of.push_back (c);
      }
   }
   return of;
}

size_t values_heard (Processor_Stand_In &p, const std::vector <int> &indexes)
{
   size_t n = 0;
   for (const Call &c : heard (p, indexes))
      n += (c.kind == Host_Notice_Queue::VALUE) ? 1 : 0;
   return n;
}

std::vector <int> all_parameters (Processor_Stand_In &p)
{
   std::vector <int> all;
   for (size_t i = 0; i < p.parameters.size (); ++i)
      all.push_back (int (i));
   return all;
}

// All on one thread of the engine's own: neither the message thread nor the
// test's, which runs the commands or plays the host.
void expect_from_notice_thread (const std::vector <Call> &calls, juce::Thread::ThreadID message)
{
   ASSERT_FALSE (calls.empty ());
   for (const Call &c : calls)
   {
      SCOPED_TRACE (c.parameter->getName (64).toStdString ());
      EXPECT_EQ (c.thread, calls.front ().thread);
      EXPECT_NE (c.thread, message);
      EXPECT_NE (c.thread, juce::Thread::getCurrentThreadId ());
      EXPECT_TRUE (c.claim_free);
   }
}

} // namespace

// NOISE GATE pressed while audio plays: the block writes the eight band
// thresholds, and the host hears of each from the notice thread.
TEST (Host_Notices, ATriggerPressReachesTheHostFromTheNoticeThread)
{
   const velq_test::TempUserFolder user;
   const velq_test::Message_Thread message;
   velq_test::Stand_In_Processor host;
   host.engine.editor.store (true);
   host.prepareToPlay (RATE, BLOCK);
   host.engine.probe_claim.store (true);
   host.start_message_timer ();
   std::vector <int> thresholds;
   for (int b = 0; b < NBR_BANDS; ++b)
      thresholds.push_back (2 * b);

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
   ASSERT_TRUE (within_seconds (WATCHDOG_SECONDS, [&] { return samples.load () > long (3.0 * RATE); }));
   host.engine.set_param (PARAM_NOISE_GATE, 1.f);
   const bool told = within_seconds (WATCHDOG_SECONDS, [&] {
      return values_heard (host.engine, thresholds) >= size_t (NBR_BANDS);
   });
   stop.store (true);
   audio.join ();
   ASSERT_TRUE (told);

   const std::vector <Call> notices = heard (host.engine, thresholds);
   expect_from_notice_thread (notices, message.id ());
   for (const Call &n : notices)
   {
      EXPECT_NE (n.thread, audio_id);
      EXPECT_EQ (n.kind, Host_Notice_Queue::VALUE);
   }
   // Each threshold once, with the value the block set (the parameter
   // keeps it to its step of 0.01 %).
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      int told_b = 0;
      for (const Call &n : notices)
      {
         if (n.parameter != &host.engine.param (2 * b))
            continue;
         ++ told_b;
         EXPECT_NEAR (n.value, host.engine.param (2 * b).getValue (), 1e-4f) << b;
      }
      EXPECT_EQ (told_b, 1) << b;
   }
}

// The host released the plug-in, the editor stays open: what the user asks
// for is run without a block, and the host hears of the changes from the
// notice thread, whatever the host holds meanwhile.
TEST (Host_Notices, CommandsRunWithoutABlockTellTheHostFromTheNoticeThread)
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
      host.engine.probe_claim.store (true);
      host.start_message_timer ();
      // Every value away from what the command sets.
      for (size_t i = 0; i < host.engine.parameters.size (); ++i)
         host.engine.set_param (int (i), 0.f);
      const std::vector <int> all = all_parameters (host.engine);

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

      ASSERT_TRUE (within_seconds (WATCHDOG_SECONDS, [&] {
         return juce::File (presets + "After.txt").existsAsFile () && values_heard (host.engine, all) > 0;
      }));
      // The notices of one command come together.
      std::this_thread::sleep_for (std::chrono::milliseconds (100));
      expect_from_notice_thread (heard (host.engine, all), message.id ());
   }
}

namespace
{

void play_block (Processor_Stand_In &p)
{
   juce::AudioBuffer <float> buffer (2, BLOCK);
   buffer.clear ();
   p.run (buffer);
   Processor_Stand_In::clock_ms += 5;
}

// The user asks for randomise; the next block runs it and queues what the
// host is to hear.
void randomise (Processor_Stand_In &p)
{
   auto *command = new COMMAND_POST;
   command->sender = true;
   command->code = CMD_ENGINE_RANDOMISE;
   std::vector <COMMAND_POST *> records { command };
   std::vector <COMMAND_POST *> incoming;
   p.COMMAND_Exchange_with_GUI (incoming, records, &clock_ms);
   COMMAND_POST_delete_list (incoming);
   play_block (p);
}

size_t told_on (const Processor_Stand_In &p, juce::Thread::ThreadID thread)
{
   size_t n = 0;
   for (const Call &c : p.host_calls.taken ())
      n += (c.thread == thread) ? 1 : 0;
   return n;
}

} // namespace

// The host set these itself: a state it restores holding its values, or a
// value it writes, is never told back to it, whoever tells the host next.
TEST (Host_Notices, WhatTheHostSetItselfIsNeverToldBack)
{
   struct Case
   {
      const char *name;
      void (*set) (Processor_Stand_In &p, juce::MemoryBlock &state);
   };
   const Case cases [] = {
      { "the state it holds restored", [] (Processor_Stand_In &p, juce::MemoryBlock &)
         {
            juce::MemoryBlock held;
            p.State_Save (held);
            p.State_Restore (held.getData (), int (held.getSize ()));
         } },
      { "every parameter written", [] (Processor_Stand_In &p, juce::MemoryBlock &)
         {
            for (size_t i = 0; i < p.parameters.size (); ++i)
               p.set_param (int (i), 0.1f);
         } },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      const velq_test::TempUserFolder user;
      Processor_Stand_In p;
      p.TAVO_prepareToPlay (RATE);
      play_block (p);
      juce::MemoryBlock state;
      p.State_Save (state);
      // Away from the first state; no trigger is pressed.
      for (size_t i = 0; i < p.parameters.size (); ++i)
         p.set_param (int (i), 0.25f);
      play_block (p);
      p.Host_Notices_Send ();
      p.host_calls.clear ();

      c.set (p, state);
      play_block (p);
      p.Host_Notices_Send ();
      EXPECT_EQ (p.host_calls.taken ().size (), 0u);
   }
}

namespace
{

// The triggers, stored released.
constexpr int TRIGGERS [] = { 18, 19, 20 };
const char *const TRIGGER_NAMES [] = { "NOISE GATE", "CLEANING GATE", "TRANSIENT GATE" };

std::vector <float> values_of (Processor_Stand_In &p)
{
   std::vector <float> v;
   for (size_t i = 0; i < p.parameters.size (); ++i)
      v.push_back (p.param (int (i)).getValue ());
   return v;
}

} // namespace

// A host's own state: what the host holds of a parameter is what it wrote
// or was told last. The restore tells it each parameter whose value it
// changed from that, once, with the value it now holds; nothing else.
TEST (Host_Notices, AHostStateTellsTheHostEachValueItChangedAndNothingElse)
{
   struct Case
   {
      const char *name;
      // The host's writes before the state is taken, and on the instance
      // that restores it before the restore.
      bool press;
      bool new_instance;
      bool away_from_state;
   };
   const Case cases [] = {
      { "triggers pressed, restored in the same instance", true, false, false },
      { "triggers pressed, restored in a new instance holding the host's saved values", true, true, false },
      { "values written away from the state, restored in the same instance", false, false, true },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      const velq_test::TempUserFolder user;
      juce::MemoryBlock state;
      std::vector <float> saved;
      auto first = std::make_unique <Processor_Stand_In> ();
      first->TAVO_prepareToPlay (RATE);
      play_block (*first);
      for (size_t t = 0; t < std::size (TRIGGERS); ++t)
         ASSERT_EQ (first->param (TRIGGERS [t]).getName (64), TRIGGER_NAMES [t]);
      if (c.press)
      {
         for (int t : TRIGGERS)
            first->set_param (t, 1.f);
         play_block (*first);
      }
      first->State_Save (state);
      saved = values_of (*first);

      std::unique_ptr <Processor_Stand_In> made;
      Processor_Stand_In *p = first.get ();
      if (c.new_instance)
      {
         first.reset ();
         made = std::make_unique <Processor_Stand_In> ();
         p = made.get ();
         p->TAVO_prepareToPlay (RATE);
         // The host's controls start from its saved values.
         for (size_t i = 0; i < saved.size (); ++i)
            p->set_param (int (i), saved [i]);
      }
      if (c.away_from_state)
      {
         for (size_t i = 0; i < p->parameters.size (); ++i)
            p->set_param (int (i), 0.25f);
      }
      play_block (*p);
      p->Host_Notices_Send ();
      p->host_calls.clear ();
      // What the host holds: what it wrote last.
      const std::vector <float> host_holds = values_of (*p);

      p->State_Restore (state.getData (), int (state.getSize ()));
      play_block (*p);
      p->Host_Notices_Send ();

      const std::vector <float> now = values_of (*p);
      size_t changed = 0;
      for (size_t i = 0; i < now.size (); ++i)
      {
         SCOPED_TRACE (p->param (int (i)).getName (64).toStdString ());
         const std::vector <float> told = p->host_calls.values (p->param (int (i)));
         if (now [i] == host_holds [i])
         {
            EXPECT_TRUE (told.empty ());
            continue;
         }
         ++ changed;
         ASSERT_EQ (told.size (), 1u);
         EXPECT_EQ (told [0], now [i]);
      }
      EXPECT_EQ (p->host_calls.taken ().size (), changed);
      if (c.press)
      {
         // Exactly the three triggers, released.
         EXPECT_EQ (changed, std::size (TRIGGERS));
         for (int t : TRIGGERS)
            EXPECT_EQ (p->host_calls.values (p->param (t)), std::vector <float> { 0.f });
      }
      else
         EXPECT_GT (changed, 0u);
   }
}

// The host's thread hears what its own restore changed from inside that
// call, once the restore is complete and with the engine free: when the
// call returns, nothing of it is left for the notice thread. A restore on
// the audio thread, between two of its blocks, leaves its notices to the
// queue for the notice thread.
TEST (Host_Notices, AHostStateIsToldInsideTheRestoreUnlessOnTheAudioThread)
{
   for (const bool on_audio_thread : { false, true })
   {
      SCOPED_TRACE (on_audio_thread ? "on the audio thread" : "on the host's own thread");
      const velq_test::TempUserFolder user;
      Processor_Stand_In p;
      p.TAVO_prepareToPlay (RATE);
      // This thread runs the blocks.
      play_block (p);
      juce::MemoryBlock state;
      p.State_Save (state);
      for (size_t i = 0; i < p.parameters.size (); ++i)
         p.set_param (int (i), 0.25f);
      play_block (p);
      p.Host_Notices_Send ();
      p.host_calls.clear ();
      p.probe_claim.store (true);

      juce::Thread::ThreadID restorer = nullptr;
      size_t told_inside = 0;
      const auto restore = [&]
      {
         restorer = juce::Thread::getCurrentThreadId ();
         p.State_Restore (state.getData (), int (state.getSize ()));
         told_inside = p.host_calls.taken ().size ();
      };
      if (on_audio_thread)
         restore ();
      else
      {
         std::thread host (restore);
         host.join ();
      }
      // The notice thread's next step.
      p.Host_Notices_Send ();

      const std::vector <Call> calls = p.host_calls.taken ();
      ASSERT_GT (calls.size (), 0u);
      EXPECT_EQ (told_inside, on_audio_thread ? 0u : calls.size ());
      for (const Call &c : calls)
      {
         SCOPED_TRACE (c.parameter->getName (64).toStdString ());
         EXPECT_EQ (c.kind, Host_Notice_Queue::VALUE);
         EXPECT_EQ (c.value, c.parameter->getValue ());
         EXPECT_EQ (c.thread, restorer);
         EXPECT_TRUE (c.claim_free);
      }
   }
}

namespace
{

// Once armed, its next notice waits, inside the host's call, until the
// test lets it go.
class Held_Teller : public Processor_Stand_In
{
public:
   bool Host_Tell_Now (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind,
                       std::optional <float> carried) override
   {
      {
         std::unique_lock <std::mutex> hold (_lock);
         if (_armed && ! _entered)
         {
            _entered = true;
            _changed.notify_all ();
            _changed.wait (hold, [this] { return _released; });
         }
      }
      return Processor_Stand_In::Host_Tell_Now (parameter, kind, carried);
   }

   void arm ()
   {
      const std::lock_guard <std::mutex> hold (_lock);
      _armed = true;
   }

   void wait_entered ()
   {
      std::unique_lock <std::mutex> hold (_lock);
      _changed.wait (hold, [this] { return _entered; });
   }

   void release ()
   {
      const std::lock_guard <std::mutex> hold (_lock);
      _released = true;
      _changed.notify_all ();
   }

private:
   std::mutex _lock;
   std::condition_variable _changed;
   bool _armed = false;
   bool _entered = false;
   bool _released = false;
};

} // namespace

// The host releases the plug-in: what was queued for it is told from the
// host's own thread inside that call, so that nothing of it is left for the
// notice thread while the host goes on to close. While another thread is
// telling, the release leaves the notices to it and returns at once.
TEST (Host_Notices, AReleaseTellsWhatWaitedFromTheHostsThreadUnlessAnotherThreadTellsIt)
{
   const velq_test::TempUserFolder user;
   Held_Teller p;
   p.TAVO_prepareToPlay (RATE);
   play_block (p);
   const juce::Thread::ThreadID host_thread = juce::Thread::getCurrentThreadId ();

   randomise (p);
   p.TAVO_releaseResources ();
   const size_t told = p.host_calls.taken ().size ();
   EXPECT_GT (told, 0u);
   EXPECT_EQ (told_on (p, host_thread), told);
   // Nothing is left for the notice thread.
   p.Host_Notices_Send ();
   EXPECT_EQ (p.host_calls.taken ().size (), told);

   p.TAVO_prepareToPlay (RATE);
   play_block (p);
   p.host_calls.clear ();
   randomise (p);
   p.arm ();
   juce::Thread::ThreadID notice_thread = nullptr;
   std::thread notices ([&]
   {
      notice_thread = juce::Thread::getCurrentThreadId ();
      p.Host_Notices_Send ();
   });
   p.wait_entered ();
   p.TAVO_releaseResources ();
   p.release ();
   notices.join ();
   EXPECT_EQ (told_on (p, host_thread), 0u);
   EXPECT_EQ (told_on (p, notice_thread), told);
}
