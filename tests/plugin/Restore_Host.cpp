#include "plugin/Restore_Host.h"

#include "plugin/Linked_Plugin.h"
#include "plugin/raw_vst.h"

#include "core/PluginProcessor.h"
#include "gui/platform/Engine_Side.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace restore_host
{

namespace
{

constexpr float RATE = 48000.f;
constexpr int BLOCK = 64;
constexpr int NBR_BANDS = 8;
// The gate's statistics count after this many slices of 64 samples.
constexpr int GATE_STATISTICS_SLICES = 2048;
// Blocks a host lets pass after a restore before its next call: the
// message thread's step comes every 10 ms, and a paced block lasts 1.33.
constexpr int BLOCKS_AFTER_RESTORE = 32;

// The host's own lock, plain or recursive. A plain one asked for again by
// the thread that holds it would hang the host: that is counted instead.
class Host_Lock
{
public:
   explicit Host_Lock (bool recursive) : _recursive (recursive) {}

   void lock ()
   {
      if (_recursive)
      {
         _recursive_lock.lock ();
         return;
      }
      _plain_lock.lock ();
      _holder.store (std::this_thread::get_id ());
   }

   void unlock ()
   {
      if (_recursive)
      {
         _recursive_lock.unlock ();
         return;
      }
      _holder.store (std::thread::id ());
      _plain_lock.unlock ();
   }

   bool would_hang () const { return ! _recursive && _holder.load () == std::this_thread::get_id (); }

private:
   const bool _recursive;
   std::mutex _plain_lock;
   std::recursive_mutex _recursive_lock;
   std::atomic <std::thread::id> _holder {};
};

using Hold = std::lock_guard <Host_Lock>;

class Host
{
public:
   explicit Host (bool recursive_lock) : host_lock (recursive_lock) {}

   ~Host ()
   {
      if (audio.joinable ())
         stop_audio ();
   }

   Host (const Host &) = delete;
   Host &operator = (const Host &) = delete;

   // Opened, rate and block size set, resumed.
   bool open ()
   {
      control = std::this_thread::get_id ();
      const plugin_test::Linked_Plugin plugin = plugin_test::open_linked_plugin (&Host::callback, this, RATE, BLOCK);
      effect = plugin.effect;
      processor = plugin.processor;
      if (effect == nullptr)
         return false;
      resume ();
      return true;
   }

   intptr_t dispatch (int32_t opcode, int32_t index, intptr_t value, void *ptr, float opt)
   {
      return effect->dispatcher (effect, opcode, index, value, ptr, opt);
   }

   void resume () { dispatch (EFF_MAINS_CHANGED, 0, 1, nullptr, 0.f); }
   void suspend () { dispatch (EFF_MAINS_CHANGED, 0, 0, nullptr, 0.f); }

   void close ()
   {
      dispatch (EFF_CLOSE, 0, 0, nullptr, 0.f);
      effect = nullptr;
   }

   std::vector <char> get_chunk ()
   {
      void *data = nullptr;
      const intptr_t size = dispatch (EFF_GET_CHUNK, 0, 0, &data, 0.f);
      if (data == nullptr || size <= 0)
         return {};
      return std::vector <char> (static_cast <const char *> (data), static_cast <const char *> (data) + size);
   }

   void set_chunk (std::vector <char> &state)
   {
      dispatch (EFF_SET_CHUNK, 0, intptr_t (state.size ()), state.data (), 0.f);
   }

   int find_parameter (const char *name)
   {
      for (int i = 0; i < effect->num_params; ++i)
      {
         char text [64] = {};
         dispatch (EFF_GET_PARAM_NAME, i, 0, text, 0.f);
         if (std::strcmp (text, name) == 0)
            return i;
      }
      return -1;
   }

   // Blocks on an audio thread of their own from now until stop_audio:
   // paced about a block's time apart, or back to back.
   void start_audio (bool paced_blocks)
   {
      paced = paced_blocks;
      quit_audio.store (false);
      audio = std::thread ([this] { audio_loop (); });
   }

   void stop_audio ()
   {
      quit_audio.store (true);
      audio.join ();
   }

   // Waits until the audio thread ran n more blocks, or until the host was
   // told something when asked to, each block a step of progress.
   void wait_blocks (long long n, std::atomic <uint64_t> &progress, bool until_told = false)
   {
      const long long target = blocks.load () + n;
      for (long long seen = blocks.load (); seen < target && ! (until_told && told () > 0); seen = blocks.load ())
      {
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
         if (blocks.load () != seen)
            progress.fetch_add (1);
      }
   }

   // Waits this long, each block meanwhile a step of progress.
   void wait_ms (int ms, std::atomic <uint64_t> &progress)
   {
      const auto end = std::chrono::steady_clock::now () + std::chrono::milliseconds (ms);
      for (long long seen = blocks.load (); std::chrono::steady_clock::now () < end; seen = blocks.load ())
      {
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
         if (blocks.load () != seen)
            progress.fetch_add (1);
      }
   }

   // effSetChunk from the audio thread, between two blocks; returns once
   // it returned there.
   void restore_on_audio_thread (std::vector <char> &state, std::atomic <uint64_t> &progress)
   {
      const int before = audio_restores.load ();
      audio_restore.store (&state);
      while (audio_restores.load () == before)
         wait_blocks (1, progress);
   }

   int told () const { return told_own.load () + told_other.load (); }

   // The host's controls from now on: these values, then each value the
   // host writes itself or is told by the automate call.
   void start_controls (const std::vector <float> &values)
   {
      const std::lock_guard <std::mutex> l (controls_lock);
      controls = values;
      told_values.assign (values.size (), {});
      told_from.assign (values.size (), {});
   }

   // What the plug-in holds.
   std::vector <float> parameters ()
   {
      std::vector <float> v;
      for (int i = 0; i < effect->num_params; ++i)
         v.push_back (effect->get_parameter (effect, i));
      return v;
   }

   void write (int index, float value)
   {
      effect->set_parameter (effect, index, value);
      const std::lock_guard <std::mutex> l (controls_lock);
      if (size_t (index) < controls.size ())
         controls [size_t (index)] = value;
   }

   // A write as text: the control then shows what the plug-in made of it.
   void write_text (int index, const char *text)
   {
      dispatch (EFF_STRING_TO_PARAMETER, index, 0, const_cast <char *> (text), 0.f);
      const float value = effect->get_parameter (effect, index);
      const std::lock_guard <std::mutex> l (controls_lock);
      if (size_t (index) < controls.size ())
         controls [size_t (index)] = value;
   }

   std::vector <float> controls_now ()
   {
      const std::lock_guard <std::mutex> l (controls_lock);
      return controls;
   }

   // Per parameter, the values told since start_controls.
   std::vector <std::vector <float>> told_now ()
   {
      const std::lock_guard <std::mutex> l (controls_lock);
      return told_values;
   }

   // The values told of one parameter since start_controls, from the
   // first'th on, in order, each with the thread it came on.
   std::string told_text (int index, size_t first = 0)
   {
      const std::lock_guard <std::mutex> l (controls_lock);
      std::string text;
      for (size_t n = first; n < told_values [size_t (index)].size (); ++n)
      {
         char one [64];
         std::snprintf (one, sizeof (one), "%s%g (%s)", n == first ? "" : ", ", double (told_values [size_t (index)][n]),
                        told_from [size_t (index)][n]);
         text += one;
      }
      return text.empty () ? "nothing" : text;
   }

   // What the host counted; unless told_expected, a failed check when it
   // was told anything, as only the host itself changed anything.
   int report (const char *what, bool told_expected = false) const
   {
      std::printf ("%s: blocks %lld (silent %lld, as their input %lld), host told %d times on its own thread and %d "
                   "on others\n", what, blocks.load (), silent_blocks.load (), raw_blocks.load (), told_own.load (),
                   told_other.load ());
      int failures = 0;
      if (! told_expected && told () > 0)
      {
         std::fprintf (stderr, "FAIL: %s: the host was told of what it set itself\n", what);
         ++ failures;
      }
      if (self_hangs.load () > 0)
      {
         std::fprintf (stderr, "FAIL: %s: %d calls came on the host's thread under its plain lock\n", what,
                       self_hangs.load ());
         ++ failures;
      }
      return failures;
   }

   AEffect *effect = nullptr;
   TavoAudioProcessor *processor = nullptr;
   Host_Lock host_lock;
   std::thread::id control;

   // The automate call moves the control under the host's lock, and the
   // begin and end edit calls take none; calls on other threads than the
   // host's that wait for that lock now.
   bool follow_under_lock = false;
   std::atomic <int> waiting_for_lock { 0 };

   // The time call takes the host's lock first, or takes this long.
   bool time_takes_lock = false;
   int time_takes_us = 0;
   // Time calls waiting for the lock now.
   std::atomic <int> time_waiting { 0 };

   std::atomic <long long> blocks { 0 };
   std::atomic <long long> silent_blocks { 0 };
   std::atomic <long long> raw_blocks { 0 };
   std::atomic <int> told_own { 0 };
   std::atomic <int> told_other { 0 };
   std::atomic <int> self_hangs { 0 };

private:
   static intptr_t callback (AEffect *e, int32_t opcode, int32_t index, intptr_t, void *, float opt)
   {
      Host *host = (e != nullptr) ? static_cast <Host *> (e->user) : nullptr;
      switch (opcode)
      {
      case HOST_VERSION:
         return 2400;
      case HOST_AUTOMATE:
         if (host != nullptr && host->follow_under_lock)
         {
            host->follow_locked (index, opt);
            return 0;
         }
         if (host != nullptr)
            host->follow (index, opt);
         [[fallthrough]];
      case HOST_BEGIN_EDIT:
      case HOST_END_EDIT:
         if (host != nullptr && host->follow_under_lock)
            host->count_told ();
         else if (host != nullptr)
            host->answer_edit ();
         return 0;
      case HOST_GET_TIME:
         return (host != nullptr) ? host->answer_time () : 0;
      default:
         return 0;
      }
   }

   void count_told ()
   {
      (std::this_thread::get_id () == control ? told_own : told_other).fetch_add (1);
   }

   // As a host whose automation takes the lock it holds around its calls.
   void answer_edit ()
   {
      count_told ();
      if (host_lock.would_hang ())
      {
         self_hangs.fetch_add (1);
         return;
      }
      const Hold hold (host_lock);
   }

   // The control moved under the host's lock, which a call from another
   // thread waits for meanwhile.
   void follow_locked (int32_t index, float value)
   {
      count_told ();
      if (host_lock.would_hang ())
      {
         self_hangs.fetch_add (1);
         return;
      }
      const bool other = std::this_thread::get_id () != control;
      if (other)
         waiting_for_lock.fetch_add (1);
      const Hold hold (host_lock);
      if (other)
         waiting_for_lock.fetch_sub (1);
      follow (index, value);
   }

   const char *thread_name () const
   {
      if (std::this_thread::get_id () == control)
         return "the host's thread";
      const juce::MessageManager *mm = juce::MessageManager::getInstanceWithoutCreating ();
      return (mm != nullptr && mm->isThisTheMessageThread ()) ? "the message thread" : "another thread";
   }

   void follow (int32_t index, float value)
   {
      const std::lock_guard <std::mutex> l (controls_lock);
      if (index < 0 || size_t (index) >= controls.size ())
         return;
      controls [size_t (index)] = value;
      told_values [size_t (index)].push_back (value);
      told_from [size_t (index)].push_back (thread_name ());
   }

   // Called on the audio thread, before each block.
   intptr_t answer_time ()
   {
      if (time_takes_lock)
      {
         time_waiting.fetch_add (1);
         const Hold hold (host_lock);
         time_waiting.fetch_sub (1);
      }
      if (time_takes_us > 0)
         std::this_thread::sleep_for (std::chrono::microseconds (time_takes_us));
      plugin_test::playing_time (time_info, RATE, blocks.load () * BLOCK);
      return reinterpret_cast <intptr_t> (&time_info);
   }

   void audio_loop ()
   {
      std::vector <float> in_l (BLOCK), in_r (BLOCK), out_l (BLOCK), out_r (BLOCK);
      float *ins [2] = { in_l.data (), in_r.data () };
      float *outs [2] = { out_l.data (), out_r.data () };
      uint32_t noise = 1u;
      long long sample = 0;
      while (! quit_audio.load ())
      {
         plugin_test::hiss_and_bursts (in_l.data (), in_r.data (), BLOCK, sample, noise);
         effect->process_replacing (effect, ins, outs, BLOCK);
         const auto silent = [] (const std::vector <float> &x)
         {
            return std::all_of (x.begin (), x.end (), [] (float v) { return v == 0.f; });
         };
         if (silent (out_l) && silent (out_r))
            silent_blocks.fetch_add (1);
         else if (out_l == in_l && out_r == in_r)
            raw_blocks.fetch_add (1);
         blocks.fetch_add (1);
         if (std::vector <char> *state = audio_restore.exchange (nullptr))
         {
            set_chunk (*state);
            audio_restores.fetch_add (1);
         }
         if (paced)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
   }

   Time_Info time_info {};
   std::mutex controls_lock;
   std::vector <float> controls;
   std::vector <std::vector <float>> told_values;
   std::vector <std::vector <const char *>> told_from;
   bool paced = false;
   std::atomic <bool> quit_audio { false };
   std::thread audio;
   // A state the audio thread restores after its next block.
   std::atomic <std::vector <char> *> audio_restore { nullptr };
   std::atomic <int> audio_restores { 0 };
};

// The message thread kept busy until released: what it would do meanwhile
// waits in its queue, in order.
class Message_Thread_Hold
{
public:
   Message_Thread_Hold ()
   {
      juce::MessageManager::callAsync ([state = _state]
      {
         std::unique_lock <std::mutex> hold (state->lock);
         state->held = true;
         state->changed.notify_all ();
         state->changed.wait (hold, [&state] { return state->released; });
      });
      std::unique_lock <std::mutex> hold (_state->lock);
      _state->changed.wait (hold, [this] { return _state->held; });
   }

   ~Message_Thread_Hold () { release (); }
   Message_Thread_Hold (const Message_Thread_Hold &) = delete;
   Message_Thread_Hold &operator = (const Message_Thread_Hold &) = delete;

   void release ()
   {
      const std::lock_guard <std::mutex> hold (_state->lock);
      _state->released = true;
      _state->changed.notify_all ();
   }

private:
   struct State
   {
      std::mutex lock;
      std::condition_variable changed;
      bool held = false;
      bool released = false;
   };
   const std::shared_ptr <State> _state = std::make_shared <State> ();
};

std::vector <char> state_of (Host &host)
{
   const Hold hold (host.host_lock);
   return host.get_chunk ();
}

} // namespace

namespace
{

// Restores the state under one hold of a plain mutex, lets some blocks
// pass, and does what follows still holding it; then closes the plug-in
// if that left it open.
int hold_from_restore (const char *what, bool editor_open, void (*held) (Host &), std::atomic <uint64_t> &progress)
{
   Host host (false);
   if (! host.open ())
      return 1;
   std::optional <Processor_Engine_Side> editor;
   if (editor_open)
   {
      editor.emplace (*host.processor, *host.processor);
      host.processor->Editor_Create_Engine_Part ();
   }
   host.start_audio (true);
   host.wait_blocks (16, progress);
   std::vector <char> state = state_of (host);
   {
      const Hold hold (host.host_lock);
      host.set_chunk (state);
      host.wait_blocks (BLOCKS_AFTER_RESTORE, progress, true);
      held (host);
      progress.fetch_add (1);
   }
   if (host.effect != nullptr)
   {
      host.stop_audio ();
      host.suspend ();
      editor.reset ();
      host.close ();
   }
   return host.report (what);
}

void suspend_and_close (Host &host)
{
   host.stop_audio ();
   host.suspend ();
   host.close ();
}

void edit_idle (Host &host)
{
   host.dispatch (EFF_EDIT_IDLE, 0, 0, nullptr, 0.f);
}

} // namespace

int close_after_restore (std::atomic <uint64_t> &progress)
{
   return hold_from_restore ("effSetChunk to effClose under one lock", false, &suspend_and_close, progress);
}

int idle_after_restore (std::atomic <uint64_t> &progress)
{
   return hold_from_restore ("effSetChunk to effEditIdle under one lock", true, &edit_idle, progress);
}

int close_soon_after_restore (uint32_t seed, int rounds, std::atomic <uint64_t> &progress)
{
   std::mt19937 random (seed);
   std::vector <char> state;
   {
      Host first (true);
      if (! first.open ())
         return 1;
      state = state_of (first);
      first.close ();
   }
   int failures = 0;
   int told = 0;
   for (int round = 0; round < rounds; ++round)
   {
      Host host (true);
      if (! host.open ())
         return failures + 1;
      {
         const Hold hold (host.host_lock);
         host.set_chunk (state);
      }
      std::this_thread::sleep_for (std::chrono::milliseconds (6 + int (random () % 6u)));
      {
         const Hold hold (host.host_lock);
         host.close ();
      }
      told += host.told ();
      failures += host.self_hangs.load ();
      progress.fetch_add (1);
   }
   std::printf ("%d rounds of effSetChunk and effClose: host told %d times\n", rounds, told);
   if (told > 0)
   {
      std::fprintf (stderr, "FAIL: the host was told of the states it restored itself\n");
      ++ failures;
   }
   return failures;
}

int restore_while_time_waits (int restores, std::atomic <uint64_t> &progress)
{
   Host host (false);
   host.time_takes_lock = true;
   if (! host.open ())
      return 1;
   host.start_audio (false);
   std::vector <char> state = state_of (host);
   for (int i = 0; i < restores; ++i)
   {
      {
         const Hold hold (host.host_lock);
         // The audio thread is in the framework's block, asking for the time.
         while (host.time_waiting.load () == 0)
            std::this_thread::yield ();
         host.set_chunk (state);
      }
      // That block goes on: the next restore meets another.
      host.wait_blocks (1, progress);
   }
   host.stop_audio ();
   host.suspend ();
   host.close ();
   return host.report ("restores while the time call waits for the host's lock");
}

int restores_against_blocks (bool paced, int restores, std::atomic <uint64_t> &progress)
{
   Host host (true);
   host.time_takes_us = paced ? 50 : 0;
   if (! host.open ())
      return 1;
   host.start_audio (paced);
   std::vector <char> state = state_of (host);
   // Past the silence a fresh instance begins with.
   host.wait_blocks (64, progress);
   const long long silent_before = host.silent_blocks.load ();
   for (int i = 0; i < restores; ++i)
   {
      host.set_chunk (state);
      std::this_thread::sleep_for (std::chrono::microseconds (500));
      progress.fetch_add (1);
   }
   host.stop_audio ();
   host.suspend ();
   host.close ();
   int failures = host.report (paced ? "restores against paced blocks" : "restores against blocks back to back");
   if (host.raw_blocks.load () > 0)
   {
      std::fprintf (stderr, "FAIL: %lld blocks came out as their input\n", host.raw_blocks.load ());
      ++ failures;
   }
   // A block that meets a restore gives silence: none did, nothing was tried.
   if (host.silent_blocks.load () == silent_before)
   {
      std::fprintf (stderr, "FAIL: no block met a restore\n");
      ++ failures;
   }
   return failures;
}

int notices_before_suspend (std::atomic <uint64_t> &progress)
{
   Host host (true);
   if (! host.open ())
      return 1;
   const int gate = host.find_parameter ("NOISE GATE");
   if (gate < 0)
   {
      std::fprintf (stderr, "FAIL: no NOISE GATE\n");
      return 1;
   }
   host.start_audio (false);
   host.wait_blocks (GATE_STATISTICS_SLICES, progress);
   const auto thresholds = [&host]
   {
      std::vector <float> v;
      for (int band = 0; band < NBR_BANDS; ++band)
         v.push_back (host.effect->get_parameter (host.effect, 2 * band));
      return v;
   };
   const std::vector <float> before = thresholds ();
   Message_Thread_Hold busy;
   {
      const Hold hold (host.host_lock);
      host.effect->set_parameter (host.effect, gate, 1.f);
   }
   // The block that wrote them queued their notices.
   while (thresholds () == before)
      host.wait_blocks (1, progress);
   host.wait_blocks (4, progress);
   int inside = 0;
   int left = 0;
   {
      const Hold hold (host.host_lock);
      host.effect->set_parameter (host.effect, gate, 0.f);
      host.stop_audio ();
      host.suspend ();
      inside = host.told_own.load ();
      // What the notice thread's next step would find.
      host.processor->Host_Notices_Send ();
      left = host.told_own.load () - inside;
      progress.fetch_add (1);
      busy.release ();
      host.close ();
   }
   // The plug-in changed the thresholds, not the host: they are told, on
   // the host's own thread, none left for the notice thread.
   int failures = host.report ("a suspend with notices queued", true);
   std::printf ("notices told inside the suspend: %d, left for the notice thread: %d\n", inside, left);
   if (inside == 0 || left > 0 || host.told_other.load () > 0)
   {
      std::fprintf (stderr, "FAIL: the notices queued before the suspend were not all told inside it\n");
      ++ failures;
   }
   return failures;
}

} // namespace restore_host

namespace restore_host
{

namespace
{

const char *const TRIGGERS [] = { "NOISE GATE", "CLEANING GATE", "TRANSIENT GATE" };
// Blocks a host waits at most for what the plug-in tells it: about half a
// second of paced blocks, fifty of the message thread's steps.
constexpr int BLOCKS_TO_AGREE = 400;

// Waits, a block at a time, until the host's controls hold what the
// plug-in holds, or the blocks run out; false then.
bool await_agreement (Host &host, std::atomic <uint64_t> &progress)
{
   for (int n = 0; n < BLOCKS_TO_AGREE; ++n)
   {
      if (host.controls_now () == host.parameters ())
         return true;
      host.wait_blocks (1, progress);
   }
   return host.controls_now () == host.parameters ();
}

} // namespace

int reopened_session (std::atomic <uint64_t> &progress)
{
   std::vector <char> state;
   std::vector <float> saved;
   std::vector <int> triggers;
   {
      Host first (true);
      if (! first.open ())
         return 1;
      first.start_controls (first.parameters ());
      for (const char *name : TRIGGERS)
         triggers.push_back (first.find_parameter (name));
      if (std::count (triggers.begin (), triggers.end (), -1) > 0)
      {
         std::fprintf (stderr, "FAIL: the triggers are not all there\n");
         return 1;
      }
      // Past the gate's statistics: the press sets the thresholds.
      first.start_audio (false);
      first.wait_blocks (GATE_STATISTICS_SLICES, progress);
      const std::vector <float> before = first.parameters ();
      {
         const Hold hold (first.host_lock);
         for (int t : triggers)
            first.write (t, 1.f);
      }
      const auto thresholds_moved = [&]
      {
         const std::vector <float> now = first.parameters ();
         for (int band = 0; band < NBR_BANDS; ++band)
         {
            if (now [size_t (2 * band)] != before [size_t (2 * band)])
               return true;
         }
         return false;
      };
      while (! thresholds_moved ())
         first.wait_blocks (1, progress);
      // The session is saved once the host heard all that the press changed.
      first.wait_blocks (BLOCKS_AFTER_RESTORE, progress);
      if (! await_agreement (first, progress))
      {
         std::fprintf (stderr, "FAIL: the first instance's host never held what the plug-in holds\n");
         return 1;
      }
      {
         const Hold hold (first.host_lock);
         state = first.get_chunk ();
         saved = first.controls_now ();
      }
      first.stop_audio ();
      {
         const Hold hold (first.host_lock);
         first.suspend ();
         first.close ();
      }
   }

   // The session reopened: a new instance, each control given its saved
   // value, then the state.
   Host host (true);
   if (! host.open ())
      return 1;
   const std::vector <float> defaults = host.parameters ();
   host.start_controls (saved);
   {
      const Hold hold (host.host_lock);
      for (size_t i = 0; i < saved.size (); ++i)
         host.write (int (i), saved [i]);
      host.set_chunk (state);
   }
   host.start_audio (true);
   const bool agreed = await_agreement (host, progress);
   // Anything told late would come within these.
   host.wait_blocks (BLOCKS_AFTER_RESTORE, progress);
   const std::vector <float> held = host.parameters ();
   const std::vector <float> controls = host.controls_now ();
   const std::vector <std::vector <float>> told = host.told_now ();
   host.stop_audio ();
   {
      const Hold hold (host.host_lock);
      host.suspend ();
      host.close ();
   }

   int differ = 0;
   int changed = 0;
   int failures = 0;
   for (size_t i = 0; i < held.size (); ++i)
   {
      differ += (controls [i] != held [i]) ? 1 : 0;
      // A value the restore left as the host saved it is not told; one it
      // changed is told once, as the plug-in now holds it.
      const bool moved = held [i] != saved [i];
      changed += moved ? 1 : 0;
      const bool right = moved ? (told [i].size () == 1 && told [i][0] == held [i]) : told [i].empty ();
      if (! right)
      {
         std::fprintf (stderr, "FAIL: parameter %zu, saved %g, held %g, told %zu times\n", i, double (saved [i]),
                       double (held [i]), told [i].size ());
         ++ failures;
      }
   }
   int learned = 0;
   for (size_t i = 0; i < saved.size (); ++i)
      learned += (saved [i] != defaults [i]) ? 1 : 0;
   std::printf ("reopened session: %d of %zu parameters differ between the host and the plug-in; the restore "
                "changed %d of the saved values; %d saved values differ from a new instance's\n", differ, held.size (),
                changed, learned);
   // Values a new instance does not hold by itself, which the host gave it.
   if (learned <= int (triggers.size ()))
   {
      std::fprintf (stderr, "FAIL: the press set no threshold to save\n");
      ++ failures;
   }
   if (! agreed || differ > 0)
   {
      std::fprintf (stderr, "FAIL: the host's controls disagree with the plug-in after its own restore\n");
      ++ failures;
   }
   for (int t : triggers)
   {
      if (saved [size_t (t)] != 1.f || held [size_t (t)] != 0.f)
      {
         std::fprintf (stderr, "FAIL: trigger %d saved %g, restored %g: pressed, stored released\n", t,
                       double (saved [size_t (t)]), double (held [size_t (t)]));
         ++ failures;
      }
   }
   return failures + host.report ("a reopened session", true);
}

} // namespace restore_host

namespace restore_host
{

namespace
{

// Each band's threshold, written by the host.
void write_thresholds (Host &host, float value)
{
   for (int band = 0; band < NBR_BANDS; ++band)
      host.write (2 * band, value);
}

// The host held these values before its restore, and the plug-in holds
// these after it: the host must have been told each value the restore
// changed, once, as the plug-in holds it, on its own thread, and nothing
// else. Returns the failed checks.
int judge_restore_told (Host &host, const char *what, const std::vector <float> &holds,
                        const std::vector <float> &restored)
{
   const std::vector <std::vector <float>> told = host.told_now ();
   int failures = 0;
   int moved = 0;
   for (size_t i = 0; i < restored.size (); ++i)
   {
      const bool changed = restored [i] != holds [i];
      moved += changed ? 1 : 0;
      const bool right = changed ? (told [i].size () == 1 && told [i][0] == restored [i]) : told [i].empty ();
      if (! right)
      {
         std::fprintf (stderr, "FAIL: %s: parameter %zu, held %g, restored %g, told %zu times%s\n", what, i,
                       double (holds [i]), double (restored [i]), told [i].size (),
                       told [i].empty () ? "" : (told [i].back () == restored [i] ? ", last as restored" : ", last otherwise"));
         ++ failures;
      }
   }
   if (moved == 0)
   {
      std::fprintf (stderr, "FAIL: %s: the state changed nothing the host held\n", what);
      ++ failures;
   }
   if (host.told_other.load () > 0)
   {
      std::fprintf (stderr, "FAIL: %s: the host was told %d times on other threads than its own\n", what,
                    host.told_other.load ());
      ++ failures;
   }
   return failures;
}

// The host sets the band thresholds to 0.6, restores a state that holds
// them at 0.3 under one hold of its recursive lock, lets 300 ms of blocks
// pass and does what follows still holding it; then closes the plug-in if
// that left it open.
int hold_from_changing_restore (const char *what, bool editor_open, void (*held) (Host &),
                                std::atomic <uint64_t> &progress)
{
   Host host (true);
   if (! host.open ())
      return 1;
   std::optional <Processor_Engine_Side> editor;
   if (editor_open)
   {
      editor.emplace (*host.processor, *host.processor);
      host.processor->Editor_Create_Engine_Part ();
   }
   host.start_controls (host.parameters ());
   host.start_audio (true);
   host.wait_blocks (16, progress);
   std::vector <char> state;
   {
      const Hold hold (host.host_lock);
      write_thresholds (host, 0.3f);
      state = host.get_chunk ();
      write_thresholds (host, 0.6f);
   }
   host.wait_blocks (4, progress);
   const std::vector <float> holds = host.controls_now ();
   std::vector <float> restored;
   {
      const Hold hold (host.host_lock);
      host.set_chunk (state);
      restored = host.parameters ();
      host.wait_ms (300, progress);
      held (host);
      progress.fetch_add (1);
   }
   if (host.effect != nullptr)
   {
      host.stop_audio ();
      host.suspend ();
      editor.reset ();
      host.close ();
   }
   return host.report (what, true) + judge_restore_told (host, what, holds, restored);
}

} // namespace

int close_after_changing_restore (std::atomic <uint64_t> &progress)
{
   return hold_from_changing_restore ("a changing effSetChunk to effClose under one lock", false, &suspend_and_close,
                                      progress);
}

int idle_after_changing_restore (std::atomic <uint64_t> &progress)
{
   return hold_from_changing_restore ("a changing effSetChunk to effEditIdle under one lock", true, &edit_idle, progress);
}

namespace
{

int soon_after_changing_restore (const char *what, bool idle, int longest_gap_ms, int rounds_per_gap,
                                 std::atomic <uint64_t> &progress)
{
   std::vector <char> state;
   {
      Host first (true);
      if (! first.open ())
         return 1;
      {
         const Hold hold (first.host_lock);
         write_thresholds (first, 0.3f);
         state = first.get_chunk ();
      }
      first.close ();
   }
   int failures = 0;
   for (int gap = 0; gap <= longest_gap_ms; ++gap)
   {
      int told_own = 0;
      int told_other = 0;
      for (int round = 0; round < rounds_per_gap; ++round)
      {
         Host host (true);
         if (! host.open ())
            return failures + 1;
         std::optional <Processor_Engine_Side> editor;
         if (idle)
         {
            editor.emplace (*host.processor, *host.processor);
            host.processor->Editor_Create_Engine_Part ();
         }
         host.start_controls (host.parameters ());
         const std::vector <float> holds = host.controls_now ();
         std::vector <float> restored;
         {
            const Hold hold (host.host_lock);
            host.set_chunk (state);
            restored = host.parameters ();
         }
         std::this_thread::sleep_for (std::chrono::milliseconds (gap));
         {
            const Hold hold (host.host_lock);
            if (idle)
               edit_idle (host);
            editor.reset ();
            host.close ();
         }
         told_own += host.told_own.load ();
         told_other += host.told_other.load ();
         failures += host.self_hangs.load () + judge_restore_told (host, what, holds, restored);
         progress.fetch_add (1);
      }
      std::printf ("%s %d ms after a changing effSetChunk, %d rounds: host told %d times on its own thread, %d "
                   "on others\n", idle ? "effEditIdle and effClose" : "effClose", gap, rounds_per_gap, told_own, told_other);
   }
   return failures;
}

} // namespace

int close_soon_after_changing_restore (int longest_gap_ms, int rounds_per_gap, std::atomic <uint64_t> &progress)
{
   return soon_after_changing_restore ("a changing effSetChunk, then effClose", false, longest_gap_ms, rounds_per_gap,
                                       progress);
}

int idle_soon_after_changing_restore (int longest_gap_ms, int rounds_per_gap, std::atomic <uint64_t> &progress)
{
   return soon_after_changing_restore ("a changing effSetChunk, then effEditIdle and effClose", true, longest_gap_ms,
                                       rounds_per_gap, progress);
}

int dropped_equal_write (bool by_text, std::atomic <uint64_t> &progress)
{
   // Band 1's threshold, 40 % at 0.4.
   constexpr int PARAMETER = 2;
   const char *const HELD_04_TEXT = "40";
   Host host (true);
   if (! host.open ())
      return 1;
   host.start_audio (true);
   host.wait_blocks (16, progress);
   std::vector <char> at_04;
   std::vector <char> at_06;
   float held_04 = 0.f;
   {
      const Hold hold (host.host_lock);
      host.write (PARAMETER, 0.4f);
      held_04 = host.effect->get_parameter (host.effect, PARAMETER);
      at_04 = host.get_chunk ();
      host.write (PARAMETER, 0.6f);
      at_06 = host.get_chunk ();
   }
   host.wait_blocks (4, progress);
   host.start_controls (host.parameters ());

   int failures = 0;
   {
      // What the plug-in queues for the host waits meanwhile.
      Message_Thread_Hold busy;
      {
         const Hold hold (host.host_lock);
         host.write (PARAMETER, held_04);
         host.write (PARAMETER, 0.6f);
      }
      // The plug-in moves to 0.4 where its host holds 0.6: its notice waits.
      host.restore_on_audio_thread (at_04, progress);
      {
         const Hold hold (host.host_lock);
         // The framework's wrapper drops this write: the plug-in holds it.
         if (host.effect->get_parameter (host.effect, PARAMETER) != held_04)
         {
            std::fprintf (stderr, "FAIL: the audio thread's restore did not set the value the host writes next\n");
            ++ failures;
         }
         if (by_text)
         {
            host.write_text (PARAMETER, HELD_04_TEXT);
            if (host.controls_now () [PARAMETER] != held_04)
            {
               std::fprintf (stderr, "FAIL: the text \"%s\" named %g, not the value the plug-in holds\n", HELD_04_TEXT,
                             double (host.controls_now () [PARAMETER]));
               ++ failures;
            }
         }
         else
            host.write (PARAMETER, held_04);
         host.set_chunk (at_06);
      }
      busy.release ();
   }
   bool agreed = await_agreement (host, progress);
   // The notice that waited comes within these.
   host.wait_blocks (BLOCKS_AFTER_RESTORE, progress);
   const std::vector <float> held = host.parameters ();
   const std::vector <float> controls = host.controls_now ();
   const std::vector <float> told = host.told_now () [PARAMETER];
   agreed = agreed && controls == held;
   host.stop_audio ();
   {
      const Hold hold (host.host_lock);
      host.suspend ();
      host.close ();
   }
   std::printf ("a host write %s the wrapper dropped, then a restore: the host holds %g, the plug-in %g; told %zu "
                "times, last %g\n", by_text ? "as text" : "of a value", double (controls [PARAMETER]),
                double (held [PARAMETER]), told.size (), told.empty () ? -1.0 : double (told.back ()));
   if (! agreed)
   {
      std::fprintf (stderr, "FAIL: the host's controls disagree with the plug-in after its restore\n");
      ++ failures;
   }
   return failures + host.report ("a host write the wrapper dropped", true);
}

} // namespace restore_host

namespace restore_host
{

namespace
{

// Band 1's threshold.
constexpr int TOLD_PARAMETER = 2;

// A host whose automate call moves its control under its lock, the
// plug-in open and its blocks running.
bool open_following_under_lock (Host &host, std::atomic <uint64_t> &progress)
{
   host.follow_under_lock = true;
   if (! host.open ())
      return false;
   host.start_audio (true);
   host.wait_blocks (16, progress);
   return true;
}

// The host's state with the threshold at each value, in order; the host
// then writes it to `then`, and its controls start from what the plug-in
// holds.
std::vector <std::vector <char>> threshold_states (Host &host, const std::vector <float> &values, float then,
                                                  std::atomic <uint64_t> &progress)
{
   std::vector <std::vector <char>> states;
   {
      const Hold hold (host.host_lock);
      for (const float v : values)
      {
         host.write (TOLD_PARAMETER, v);
         states.push_back (host.get_chunk ());
      }
      host.write (TOLD_PARAMETER, then);
   }
   host.wait_blocks (4, progress);
   host.start_controls (host.parameters ());
   return states;
}

// A user's gesture on the threshold, told as the editor's surface tells it:
// on the message thread, a begin, the value set and told, an end, each
// queued for the notice thread.
void post_gesture (TavoAudioProcessor *processor, float value)
{
   juce::MessageManager::callAsync ([processor, value]
   {
      juce::AudioProcessorParameter &param = *processor->getParameters () [TOLD_PARAMETER];
      processor->Host_Tell (param, Host_Notice_Queue::BEGIN, value);
      param.setValue (value);
      processor->Host_Tell (param, Host_Notice_Queue::VALUE, value);
      processor->Host_Tell (param, Host_Notice_Queue::END, value);
   });
}

} // namespace

int told_across_a_restore (Teller teller, std::atomic <uint64_t> &progress)
{
   constexpr float TOLD = 0.4f;
   const char *const what = (teller == Teller::notice) ? "a notice of the plug-in's own change across a restore"
                                                       : "an editor gesture across a restore";
   Host host (true);
   if (! open_following_under_lock (host, progress))
      return 1;
   std::vector <std::vector <char>> states = threshold_states (host, { TOLD, 0.8f }, 0.6f, progress);
   std::vector <char> &at_04 = states [0];
   std::vector <char> &at_08 = states [1];

   int failures = 0;
   {
      const Hold hold (host.host_lock);
      if (teller == Teller::notice)
      {
         // The plug-in's own change, queued for the notice thread.
         host.restore_on_audio_thread (at_04, progress);
      }
      else
         post_gesture (host.processor, TOLD);
      // The notice thread's call waits for the lock, its value read.
      const auto start = std::chrono::steady_clock::now ();
      while (host.waiting_for_lock.load () == 0 && std::chrono::steady_clock::now () - start < std::chrono::seconds (10))
         host.wait_ms (1, progress);
      if (host.waiting_for_lock.load () == 0)
      {
         std::fprintf (stderr, "FAIL: %s: the notice thread never told the host\n", what);
         ++ failures;
      }
      host.set_chunk (at_08);
   }
   const bool agreed = await_agreement (host, progress);
   // Anything told late would come within these.
   host.wait_blocks (BLOCKS_AFTER_RESTORE, progress);
   const float held = host.parameters () [TOLD_PARAMETER];
   const float control = host.controls_now () [TOLD_PARAMETER];
   const std::vector <float> told = host.told_now () [TOLD_PARAMETER];
   const std::string told_text = host.told_text (TOLD_PARAMETER);
   host.stop_audio ();
   {
      const Hold hold (host.host_lock);
      host.suspend ();
      host.close ();
   }
   std::printf ("%s: the host holds %g, the plug-in %g; told %zu times: %s\n", what, double (control), double (held),
                told.size (), told_text.c_str ());
   if (held != 0.8f)
   {
      std::fprintf (stderr, "FAIL: %s: the plug-in holds %g, not the restored 0.8\n", what, double (held));
      ++ failures;
   }
   if (! agreed || control != held || told.empty () || told.back () != held)
   {
      std::fprintf (stderr, "FAIL: %s: the host's last notice is not the value the plug-in holds\n", what);
      ++ failures;
   }
   return failures + host.report (what, true);
}

int told_across_restores_stress (uint32_t seed, int rounds, std::atomic <uint64_t> &progress)
{
   const std::vector <float> values = { 0.2f, 0.4f, 0.6f, 0.8f };
   Host host (true);
   if (! open_following_under_lock (host, progress))
      return 1;
   std::vector <std::vector <char>> states = threshold_states (host, values, 0.6f, progress);

   std::mt19937 random (seed);
   const auto pick = [&random] (size_t n) { return size_t (random () % uint32_t (n)); };
   TavoAudioProcessor *processor = host.processor;
   int disagreed = 0;
   for (int round = 0; round < rounds; ++round)
   {
      const bool gesture = pick (2) == 1;
      const float told = values [pick (values.size ())];
      const size_t told_state = pick (states.size ());
      const size_t restores = 1 + pick (2);
      const size_t restored [2] = { pick (states.size ()), pick (states.size ()) };
      const bool lock_first = pick (2) == 1;
      const auto before_restore = std::chrono::microseconds (pick (3000));
      const auto after_restore = std::chrono::microseconds (pick (2000));
      const size_t told_before = host.told_now () [TOLD_PARAMETER].size ();

      const auto tell = [&]
      {
         if (! gesture)
         {
            // The plug-in's own change, queued for the notice thread.
            host.restore_on_audio_thread (states [told_state], progress);
            return;
         }
         post_gesture (processor, told);
      };
      {
         std::unique_lock <Host_Lock> hold (host.host_lock, std::defer_lock);
         if (lock_first)
            hold.lock ();
         tell ();
         std::this_thread::sleep_for (before_restore);
         if (! lock_first)
            hold.lock ();
         for (size_t r = 0; r < restores; ++r)
            host.set_chunk (states [restored [r]]);
         std::this_thread::sleep_for (after_restore);
      }
      // What the notice thread has yet to tell comes within these.
      host.wait_blocks (BLOCKS_AFTER_RESTORE, progress);
      const bool agreed = await_agreement (host, progress);
      const float control = host.controls_now () [TOLD_PARAMETER];
      const float held = host.parameters () [TOLD_PARAMETER];
      if (! agreed)
      {
         ++ disagreed;
         std::fprintf (stderr, "FAIL: round %d (%s %g, %zu restores, the lock taken %s): the host holds %g, the "
                       "plug-in %g; told in the round %s\n", round, gesture ? "a gesture to" : "a notice of a state at",
                       double (gesture ? told : values [told_state]), restores, lock_first ? "first" : "after",
                       double (control), double (held), host.told_text (TOLD_PARAMETER, told_before).c_str ());
         // The next round starts from agreement.
         const Hold hold (host.host_lock);
         host.write (TOLD_PARAMETER, held);
      }
      progress.fetch_add (1);
   }
   host.stop_audio ();
   {
      const Hold hold (host.host_lock);
      host.suspend ();
      host.close ();
   }
   std::printf ("notices across restores, %d rounds: the host's last notice differed from the plug-in's value after "
                "%d\n", rounds, disagreed);
   return disagreed + host.report ("notices across restores", true);
}

} // namespace restore_host
