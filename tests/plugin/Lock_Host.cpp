#include "plugin/Lock_Host.h"

#include "plugin/Linked_Plugin.h"
#include "plugin/raw_vst.h"

#include "core/COMMAND_POST.h"
#include "core/PluginProcessor.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/platform/Engine_Side.h"
#include "support/engine/Processor_Stand_In.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace lock_host
{

namespace
{

constexpr float RATE = 48000.f;
constexpr int BLOCK = 256;
const char *const TRIGGERS [] = { "NOISE GATE", "CLEANING GATE", "TRANSIENT GATE" };

enum Thread_Kind { AUDIO, CONTROL, EDITOR, MESSAGE, OTHER, THREAD_KINDS };
const char *const THREAD_NAMES [THREAD_KINDS] = { "audio", "control", "editor", "message", "other" };
enum Call_Kind { AUTOMATE, BEGIN_EDIT, END_EDIT, IO_CHANGED, UPDATE_DISPLAY, CALL_KINDS };
const char *const CALL_NAMES [CALL_KINDS] = { "automate", "begin edit", "end edit", "IO changed", "update display" };

using Clock = std::chrono::steady_clock;

double ms_since (Clock::time_point start)
{
   return std::chrono::duration <double, std::milli> (Clock::now () - start).count ();
}

uint32_t exchange_clock ()
{
   return juce::Time::getMillisecondCounter ();
}

class Host
{
public:
   explicit Host (Kind k, uint32_t seed) : kind (k), random (seed), meet_random (seed) {}

   // The plug-in, opened and resumed, with its audio and editor threads.
   bool open ()
   {
      control = std::this_thread::get_id ();
      // The editor's records go to its engine as the editor's exchange hands them over.
      const plugin_test::Linked_Plugin plugin = plugin_test::open_linked_plugin (&Host::callback, this, RATE, BLOCK);
      effect = plugin.effect;
      processor = plugin.processor;
      if (effect == nullptr)
         return false;
      // What the host holds of a new instance: what it reads.
      {
         const std::lock_guard <std::mutex> l (held_lock);
         for (int i = 0; i < effect->num_params; ++i)
            held.push_back (effect->get_parameter (effect, i));
         held_own.assign (held.size (), false);
         under_way.assign (held.size (), 0);
      }
      for (const char *name : TRIGGERS)
      {
         for (int i = 0; i < effect->num_params; ++i)
         {
            char text [64] = {};
            dispatch (EFF_GET_PARAM_NAME, i, 0, text, 0.f);
            if (std::strcmp (text, name) == 0)
               triggers.push_back (i);
         }
      }
      call ([this] { resume (); });
      call ([this] { get_chunk (); });
      if (triggers.size () != std::size (TRIGGERS) || chunk.empty ())
      {
         std::fprintf (stderr, "FAIL: %zu of the triggers found, a state of %zu bytes\n", triggers.size (), chunk.size ());
         return false;
      }
      first_chunk = chunk;
      audio_thread = std::thread ([this] { audio_loop (); });
      editor_thread = std::thread ([this] { editor_loop (); });
      start_audio ();
      return true;
   }

   // Released, its threads stopped, closed.
   void close ()
   {
      {
         const std::lock_guard <std::mutex> l (meet_lock);
         armed = false;
      }
      stop_audio ();
      if (mains_on)
         call ([this] { suspend (); });
      quit.store (true);
      audio_thread.join ();
      editor_thread.join ();
      dispatch (EFF_CLOSE, 0, 0, nullptr, 0.f);
   }

   // The schedule: every action once per round, in a random order.
   void play_rounds (int seconds, std::atomic <uint64_t> &progress)
   {
      const Clock::time_point start = Clock::now ();
      std::vector <std::function <void ()>> actions = {
         [this] { press (); },
         [this] { click (); },
         [this] { presets (false); },
         [this] { presets (true); },
         [this] { chunks (); },
         [this] { release_and_resume (); },
      };
      while (ms_since (start) < 1000.0 * seconds)
      {
         std::shuffle (actions.begin (), actions.end (), random);
         for (const auto &action : actions)
         {
            action ();
            progress.fetch_add (1);
         }
         ++ rounds;
      }
   }

   // What came on which thread, and the checks on it.
   int report () const
   {
      int failures = 0;
      std::printf ("rounds: %d, meetings: %d (the parameter told written back in %d), calls from inside a callback: %d, "
                   "presets saved: %d (failed %d)\n", rounds, meetings.load (), written_back, nested.load (),
                   saves_answered.load (), saves_failed.load ());
      for (int c = 0; c < CALL_KINDS; ++c)
      {
         std::printf ("host calls, %s:", CALL_NAMES [c]);
         for (int t = 0; t < THREAD_KINDS; ++t)
            std::printf (" %s %d", THREAD_NAMES [t], calls [t][c].load ());
         std::printf ("\n");
         if (calls [AUDIO][c].load () > 0)
         {
            std::fprintf (stderr, "FAIL: %d %s calls came from the audio thread\n", calls [AUDIO][c].load (), CALL_NAMES [c]);
            ++ failures;
         }
      }
      // No automate call, from whatever thread, tells the host back a value
      // it wrote itself.
      std::printf ("automate calls that echoed the host's own writes: %d\n", echoes.load ());
      if (echoes.load () > 0)
      {
         std::fprintf (stderr, "FAIL: %d automate calls echoed the host's own writes\n", echoes.load ());
         ++ failures;
      }
      if (saves_failed.load () > 0)
      {
         std::fprintf (stderr, "FAIL: %d preset saves failed\n", saves_failed.load ());
         ++ failures;
      }
      // The schedule must have met the plug-in's notices, or it tried nothing.
      const int met = (kind == Kind::mutex) ? meetings.load () : nested.load ();
      if (met == 0)
      {
         std::fprintf (stderr, "FAIL: no automate, begin or end edit call came from another thread to meet\n");
         ++ failures;
      }
      if (kind == Kind::mutex && written_back == 0)
      {
         std::fprintf (stderr, "FAIL: no meeting wrote back the parameter it was told of\n");
         ++ failures;
      }
      return failures;
   }

   // effGetChunk on the audio thread between blocks, then released on this
   // thread: timed, and the plug-in's waits for a block counted.
   int time_chunks (std::atomic <uint64_t> &progress)
   {
      constexpr size_t TIMES = 15;
      audio_chunk_times.reserve (TIMES);
      audio_chunks_wanted.store (TIMES);
      wait_until ([&] {
         progress.store (audio_chunk_count.load ());
         return audio_chunk_count.load () >= TIMES;
      });
      stop_audio ();
      call ([this] { suspend (); });
      std::vector <double> released;
      uint32_t released_waits = 0;
      for (size_t i = 0; i < TIMES; ++i)
      {
         const uint32_t waits = processor->state_block_waits.load ();
         const Clock::time_point start = Clock::now ();
         call ([this] { get_chunk (); });
         released.push_back (ms_since (start));
         released_waits += processor->state_block_waits.load () - waits;
         progress.fetch_add (1);
      }
      call ([this] { resume (); });
      start_audio ();
      return judge_waits ("effGetChunk on the audio thread between two blocks", audio_chunk_times,
                          audio_chunk_waits.load ())
           + judge_waits ("effGetChunk with the plug-in released", released, released_waits);
   }

private:
   static intptr_t callback (AEffect *e, int32_t opcode, int32_t index, intptr_t value, void *ptr, float opt)
   {
      (void) value;
      (void) ptr;
      Host *host = (e != nullptr) ? static_cast <Host *> (e->user) : nullptr;
      switch (opcode)
      {
      case HOST_VERSION:
         return 2400;
      case HOST_AUTOMATE:
      case HOST_BEGIN_EDIT:
      case HOST_END_EDIT:
         if (host != nullptr)
         {
            host->note (opcode == HOST_AUTOMATE ? AUTOMATE : opcode == HOST_BEGIN_EDIT ? BEGIN_EDIT : END_EDIT);
            host->calls_about (index, 1);
            if (opcode == HOST_AUTOMATE)
               host->follow (index, opt);
            host->answer_edit (index);
            host->calls_about (index, -1);
         }
         return 0;
      case HOST_IO_CHANGED:
      case HOST_UPDATE_DISPLAY:
         if (host != nullptr)
            host->note (opcode == HOST_IO_CHANGED ? IO_CHANGED : UPDATE_DISPLAY);
         return 1;
      default:
         return 0;
      }
   }

   intptr_t dispatch (int32_t opcode, int32_t index, intptr_t value, void *ptr, float opt)
   {
      return effect->dispatcher (effect, opcode, index, value, ptr, opt);
   }

   Thread_Kind thread_kind () const
   {
      const std::thread::id me = std::this_thread::get_id ();
      if (me == audio_id.load ())
         return AUDIO;
      if (me == control)
         return CONTROL;
      if (me == editor_id.load ())
         return EDITOR;
      if (auto *mm = juce::MessageManager::getInstanceWithoutCreating (); mm != nullptr && mm->isThisTheMessageThread ())
         return MESSAGE;
      return OTHER;
   }

   void note (Call_Kind c)
   {
      calls [thread_kind ()][c].fetch_add (1);
   }

   // The host's control follows what it is told, from whatever thread. A
   // call that tells it the value it wrote itself, before anything else was
   // told of the parameter, is an echo. Its states are not counted: a notice
   // the plug-in decided on before a state may reach the host after it.
   void follow (int32_t index, float value)
   {
      const std::lock_guard <std::mutex> l (held_lock);
      if (index < 0 || size_t (index) >= held.size ())
         return;
      const size_t i = size_t (index);
      if (held_own [i] && value == held [i])
         echoes.fetch_add (1);
      held [i] = value;
      held_own [i] = false;
   }

   // The host's own write of a parameter: its control first, as a host
   // moves its control and then the plug-in, so that a call the write
   // overtakes finds the control moved. A value the plug-in holds already
   // does not count as the host's own here (the framework's wrapper drops
   // it): the plug-in's own change to that value may be on its way to the
   // host already, and is no echo. Nor does a value written while a call
   // about that parameter is in the host's hands: the plug-in cannot know
   // whether the host took the call before the write or after it, and
   // tells the value again.
   void write (int32_t index, float value)
   {
      const float before = effect->get_parameter (effect, index);
      {
         const std::lock_guard <std::mutex> l (held_lock);
         const size_t i = size_t (index);
         held [i] = value;
         held_own [i] = before != value && under_way [i] == 0;
      }
      effect->set_parameter (effect, index, value);
   }

   void calls_about (int32_t index, int step)
   {
      const std::lock_guard <std::mutex> l (held_lock);
      if (index >= 0 && size_t (index) < under_way.size ())
         under_way [size_t (index)] += step;
   }

   // The host's own state: its controls stay as they are.
   void set_state (std::vector <char> &state)
   {
      dispatch (EFF_SET_CHUNK, 0, intptr_t (state.size ()), state.data (), 0.f);
   }

   void answer_edit (int32_t index)
   {
      if (kind == Kind::mutex)
      {
         meet_then_lock (index);
         return;
      }
      bool mine = false;
      {
         const std::lock_guard <std::mutex> l (meet_lock);
         std::swap (mine, armed);
      }
      if (! mine)
         return;
      // Alternately asks for the state and hands one back, as hosts that
      // save or restore a project on a parameter change do.
      if (nested.fetch_add (1) % 2 == 0)
      {
         const std::lock_guard <std::recursive_mutex> l (chunk_lock);
         void *data = nullptr;
         dispatch (EFF_GET_CHUNK, 0, 0, &data, 0.f);
      }
      else
      {
         set_state (first_chunk);
      }
   }

   void meet_then_lock (int32_t index)
   {
      if (std::this_thread::get_id () != control)
      {
         std::unique_lock <std::mutex> l (meet_lock);
         if (armed && ! control_inside)
         {
            armed = false;
            asked = true;
            asked_about = index;
            entered = false;
            meet.notify_all ();
            // Bounded: a control thread that never answers is the host's
            // own fault, not the plug-in's.
            if (meet.wait_for (l, std::chrono::seconds (5), [this] { return entered; }))
               meetings.fetch_add (1);
            asked = false;
         }
      }
      const std::lock_guard <std::recursive_mutex> hold (host_lock);
   }

   // The control thread's own call into the plug-in, under the host's mutex.
   template <typename F>
   void call (F f)
   {
      const std::lock_guard <std::recursive_mutex> hold (host_lock);
      {
         const std::lock_guard <std::mutex> l (meet_lock);
         control_inside = true;
      }
      f ();
      const std::lock_guard <std::mutex> l (meet_lock);
      control_inside = false;
   }

   // A callback waits to meet: the control thread takes the mutex, lets the
   // callback go on to wait for it, and enters the plug-in. Every third
   // meeting or so (a sequence fixed by the seed, whatever the timing) it
   // writes the very parameter the callback tells it of, with a value of
   // its own, as a host playing automation back does.
   void serve ()
   {
      int32_t about = -1;
      {
         const std::lock_guard <std::mutex> l (meet_lock);
         if (! asked || entered)
            return;
         about = asked_about;
      }
      const std::lock_guard <std::recursive_mutex> hold (host_lock);
      {
         const std::lock_guard <std::mutex> l (meet_lock);
         entered = true;
         control_inside = true;
         meet.notify_all ();
      }
      const bool write_back = meet_random () % 3u == 0u;
      const int pick = int (random () % (mains_on ? 2u : 3u));
      if (write_back)
      {
         // A value the parameter does not hold, or the framework's wrapper
         // would not set it.
         const float v = effect->get_parameter (effect, about);
         write (about, v < 0.5f ? v + 0.25f : v - 0.25f);
         ++ written_back;
      }
      else if (pick == 0)
         get_chunk ();
      else if (pick == 1)
         set_chunk ();
      else
         resume ();
      const std::lock_guard <std::mutex> l (meet_lock);
      control_inside = false;
   }

   // Waits, answering meetings, until the condition holds.
   void wait_until (const std::function <bool ()> &done)
   {
      while (! done ())
      {
         serve ();
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
   }

   void wait_blocks (long long n)
   {
      const long long target = blocks.load () + n;
      wait_until ([&] { return blocks.load () >= target; });
   }

   void arm ()
   {
      const std::lock_guard <std::mutex> l (meet_lock);
      armed = true;
   }

   void resume ()
   {
      dispatch (EFF_MAINS_CHANGED, 0, 1, nullptr, 0.f);
      mains_on = true;
   }

   void suspend ()
   {
      dispatch (EFF_MAINS_CHANGED, 0, 0, nullptr, 0.f);
      mains_on = false;
   }

   void get_chunk ()
   {
      const std::lock_guard <std::recursive_mutex> l (chunk_lock);
      void *data = nullptr;
      const intptr_t size = dispatch (EFF_GET_CHUNK, 0, 0, &data, 0.f);
      if (data != nullptr && size > 0)
         chunk.assign (static_cast <const char *> (data), static_cast <const char *> (data) + size);
   }

   void set_chunk ()
   {
      set_state (chunk);
   }

   // A host stops its audio before it releases the plug-in.
   void stop_audio ()
   {
      audio_wanted.store (false);
      // The second pass after this one began without a block.
      const long long target = audio_passes.load () + 2;
      wait_until ([&] { return audio_passes.load () >= target; });
   }

   void start_audio ()
   {
      audio_wanted.store (true);
   }

   void press ()
   {
      const int p = triggers [random () % triggers.size ()];
      arm ();
      call ([&] { write (p, 1.f); });
      wait_blocks (24);
      call ([&] { write (p, 0.f); });
      wait_blocks (8);
   }

   // A user's click on a control that is no trigger, told as the editor's
   // surface tells it: on the message thread, through the processor, a
   // begin, the value set and told, an end.
   void click ()
   {
      int p = 0;
      do
         p = int (random () % unsigned (effect->num_params));
      while (std::find (triggers.begin (), triggers.end (), p) != triggers.end ());
      const float v = float (random () % 1001u) / 1000.f;
      const int before = clicks.load ();
      arm ();
      juce::MessageManager::callAsync ([this, p, v] {
         juce::AudioProcessorParameter &param = *processor->getParameters () [p];
         processor->Host_Tell (param, Host_Notice_Queue::BEGIN, v);
         param.setValue (v);
         processor->Host_Tell (param, Host_Notice_Queue::VALUE, v);
         processor->Host_Tell (param, Host_Notice_Queue::END, v);
         clicks.fetch_add (1);
      });
      wait_until ([&] { return clicks.load () > before; });
      wait_blocks (4);
   }

   // A preset load, randomise and the parameter refresh, then a save: its
   // answer comes after the others ran.
   void presets (bool released)
   {
      if (released)
      {
         stop_audio ();
         call ([this] { suspend (); });
      }
      juce::String folder;
      _get_path_VELQ_CURRENT_PLUGIN_Presets (folder);
      const juce::String load = (saves_posted == 0 || random () % 2 == 0)
                              ? juce::String ("INIT")
                              : "Lock " + juce::String (int (random () % unsigned (saves_posted)));
      const juce::String save = "Lock " + juce::String (saves_posted++);
      const int answers = saves_answered.load () + saves_failed.load ();
      arm ();
      {
         const std::lock_guard <std::mutex> l (records_lock);
         records.push_back (velq_test::editor_record (CMD_ENGINE_LOAD_PRESET, folder + load + ".txt"));
         for (const int code : { CMD_ENGINE_RANDOMISE, CMD_ENGINE_READ_HOST_PARAMS })
         {
            auto *r = new COMMAND_POST;
            r->sender = true;
            r->code = code;
            records.push_back (r);
         }
         records.push_back (velq_test::editor_record (CMD_ENGINE_SAVE_PRESET, folder + save + ".txt"));
      }
      wait_until ([&] { return saves_answered.load () + saves_failed.load () > answers; });
      if (released)
      {
         if (! mains_on)
            call ([this] { resume (); });
         start_audio ();
      }
   }

   void chunks ()
   {
      arm ();
      call ([this] { get_chunk (); });
      call ([this] { set_chunk (); });
      wait_blocks (4);
   }

   void release_and_resume ()
   {
      stop_audio ();
      call ([this] { suspend (); });
      const int ms = int (random () % 30u);
      const Clock::time_point start = Clock::now ();
      wait_until ([&] { return ms_since (start) >= ms; });
      call ([this] { resume (); });
      start_audio ();
      wait_blocks (4);
   }

   // Blocks of a hiss with tone bursts, paced near real time, until quit.
   void audio_loop ()
   {
      audio_id.store (std::this_thread::get_id ());
      std::vector <float> in_l (BLOCK), in_r (BLOCK), out_l (BLOCK), out_r (BLOCK);
      float *ins [2] = { in_l.data (), in_r.data () };
      float *outs [2] = { out_l.data (), out_r.data () };
      uint32_t noise = 1u;
      long long sample = 0;
      while (! quit.load ())
      {
         if (audio_wanted.load ())
         {
            plugin_test::hiss_and_bursts (in_l.data (), in_r.data (), BLOCK, sample, noise);
            effect->process_replacing (effect, ins, outs, BLOCK);
            const long long done = blocks.fetch_add (1) + 1;
            // Some hosts ask for the state between two blocks.
            if (audio_chunk_count.load () < audio_chunks_wanted.load () && done % 8 == 0)
            {
               const uint32_t waits = processor->state_block_waits.load ();
               const Clock::time_point start = Clock::now ();
               void *data = nullptr;
               dispatch (EFF_GET_CHUNK, 0, 0, &data, 0.f);
               audio_chunk_times.push_back (ms_since (start));
               audio_chunk_waits.fetch_add (processor->state_block_waits.load () - waits);
               audio_chunk_count.fetch_add (1);
            }
         }
         audio_passes.fetch_add (1);
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
   }

   // An editor open all along, as far as the engine sees one: counted, its
   // engine part made at its first tick, then its exchange every
   // millisecond, which hands over the records made since and takes what
   // the engine posted (the answers to saves among them).
   void editor_loop ()
   {
      editor_id.store (std::this_thread::get_id ());
      const Processor_Engine_Side side (*processor, *processor);
      processor->Editor_Create_Engine_Part ();
      std::vector <COMMAND_POST *> handing;
      std::vector <COMMAND_POST *> incoming;
      while (! quit.load ())
      {
         {
            const std::lock_guard <std::mutex> l (records_lock);
            handing.insert (handing.end (), records.begin (), records.end ());
            records.clear ();
         }
         // Left in place while the exchange does not run (a state restore).
         processor->COMMAND_Exchange_with_GUI (incoming, handing, &exchange_clock);
         for (COMMAND_POST *r : incoming)
         {
            if (r->code == CMD_GUI_PRESET_SAVED)
               (r->i1 == 0 ? saves_answered : saves_failed).fetch_add (1);
            COMMAND_POST_release (r);
         }
         incoming.clear ();
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
      COMMAND_POST_delete_list (handing);
      const std::lock_guard <std::mutex> l (records_lock);
      COMMAND_POST_delete_list (records);
   }

   // A state copy is taken at once when no block can come: the plug-in
   // never sleeps waiting for a block to take it, which would cost 50 ms at
   // every call. The times are figures only: a loaded machine stretches them.
   static int judge_waits (const char *what, std::vector <double> times, uint32_t waits)
   {
      std::sort (times.begin (), times.end ());
      std::printf ("%s: median %.2f ms, fastest %.2f ms, slowest %.2f ms over %zu calls (a block is %.2f ms); "
                   "%u sleeps waiting for a block\n", what, times [times.size () / 2], times.front (), times.back (),
                   times.size (), 1000.0 * BLOCK / RATE, waits);
      if (waits == 0)
         return 0;
      std::fprintf (stderr, "FAIL: %s slept %u times waiting for a block that cannot come\n", what, waits);
      return 1;
   }

   const Kind kind;
   std::mt19937 random;
   // Which meetings write back the parameter told: its own sequence.
   std::mt19937 meet_random;
   AEffect *effect = nullptr;
   TavoAudioProcessor *processor = nullptr;
   std::vector <int> triggers;
   std::vector <char> chunk;
   std::vector <char> first_chunk;
   bool mains_on = false;
   int saves_posted = 0;
   int rounds = 0;

   std::thread::id control;
   std::atomic <std::thread::id> audio_id {};
   std::atomic <std::thread::id> editor_id {};
   std::thread audio_thread;
   std::thread editor_thread;
   std::atomic <bool> quit { false };
   std::atomic <bool> audio_wanted { false };
   std::atomic <long long> audio_passes { 0 };
   std::atomic <long long> blocks { 0 };
   std::atomic <size_t> audio_chunks_wanted { 0 };
   std::atomic <size_t> audio_chunk_count { 0 };
   std::vector <double> audio_chunk_times;
   std::atomic <uint32_t> audio_chunk_waits { 0 };

   // The host's own lock, and a callback's meeting with the control thread.
   std::recursive_mutex host_lock;
   // The state's bytes are the plug-in's until its next effGetChunk, from
   // whatever thread: a host copies them before it asks again. Only the
   // host's own chunk gets wait for it, never a call into the plug-in.
   std::recursive_mutex chunk_lock;
   std::mutex meet_lock;
   std::condition_variable meet;
   bool armed = false;
   bool asked = false;
   bool entered = false;
   bool control_inside = false;
   int32_t asked_about = -1;
   int written_back = 0;
   std::atomic <int> meetings { 0 };
   std::atomic <int> nested { 0 };
   // What the host's controls hold, per parameter, and whether the host
   // wrote it itself, unseen writes aside.
   std::mutex held_lock;
   std::vector <float> held;
   std::vector <bool> held_own;
   // Calls about each parameter in the host's hands now, on any thread.
   std::vector <int> under_way;
   std::atomic <int> echoes { 0 };
   std::atomic <int> calls [THREAD_KINDS][CALL_KINDS] {};

   std::mutex records_lock;
   std::vector <COMMAND_POST *> records;
   std::atomic <int> clicks { 0 };
   std::atomic <int> saves_answered { 0 };
   std::atomic <int> saves_failed { 0 };
};

} // namespace

int play (Kind kind, uint32_t seed, int seconds, std::atomic <uint64_t> &progress)
{
   std::printf ("%s host, seed %u\n", kind == Kind::mutex ? "mutex" : "re-entrant", seed);
   Host host (kind, seed);
   if (! host.open ())
      return 1;
   host.play_rounds (seconds, progress);
   host.close ();
   return host.report ();
}

int chunk_times (std::atomic <uint64_t> &progress)
{
   Host host (Kind::mutex, 1u);
   if (! host.open ())
      return 1;
   const int failures = host.time_chunks (progress);
   host.close ();
   return failures;
}

} // namespace lock_host
