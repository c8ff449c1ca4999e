#include "plugin/Notice_Host.h"

#include "plugin/Linked_Plugin.h"
#include "plugin/raw_vst.h"

#include "core/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace notice_host
{

namespace
{

constexpr float RATE = 48000.f;
// One slice of the gate per block.
constexpr int BLOCK = 64;
constexpr int NBR_BANDS = 8;
// The gate's statistics count after this many slices.
constexpr int GATE_STATISTICS_SLICES = 2048;
// How long a host waits at most for what the plug-in tells it, which comes
// within a few of the message thread's 10 ms steps: long enough for a
// loaded machine, so that only a host left disagreeing fails.
constexpr int MS_TO_AGREE = 20000;
const char *const TRIGGERS [] = { "NOISE GATE", "CLEANING GATE", "TRANSIENT GATE" };

using Clock = std::chrono::steady_clock;

// The host's one lock, process-wide: a callback takes it before it reads
// anything of the record it is handed, as a host that looks its plug-in up
// under its lock does.
std::recursive_mutex host_lock;
using Hold = std::lock_guard <std::recursive_mutex>;
// Callbacks under way, counted before anything else: a notice that waited
// for the lock through the close reaches a host that must still stand.
std::atomic <int> callbacks_under_way { 0 };

// The host's own window, which an editor opens into.
class Host_Window
{
public:
   Host_Window ()
   {
      XSetErrorHandler ([] (Display *, XErrorEvent *) { return 0; });
      _display = XOpenDisplay (nullptr);
      if (_display == nullptr)
         return;
      _window = XCreateSimpleWindow (_display, DefaultRootWindow (_display), 0, 0, 1200, 800, 0, 0, 0);
      XMapWindow (_display, _window);
      XFlush (_display);
   }

   ~Host_Window ()
   {
      if (_display == nullptr)
         return;
      XDestroyWindow (_display, _window);
      XCloseDisplay (_display);
   }

   Host_Window (const Host_Window &) = delete;
   Host_Window &operator = (const Host_Window &) = delete;

   bool open () const { return _display != nullptr; }
   void *handle () const { return reinterpret_cast <void *> (_window); }

private:
   Display *_display = nullptr;
   Window _window = 0;
};

class Host
{
public:
   Host () = default;

   ~Host ()
   {
      if (audio.joinable ())
         stop_audio ();
      while (callbacks_under_way.load () > 0)
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
   }

   Host (const Host &) = delete;
   Host &operator = (const Host &) = delete;

   // Opened, rate and block size set, resumed, under the lock; the host's
   // controls hold what it reads of the new instance.
   bool open ()
   {
      control = std::this_thread::get_id ();
      const Hold hold (host_lock);
      const plugin_test::Linked_Plugin plugin = plugin_test::open_linked_plugin (&Host::callback, this, RATE, BLOCK);
      effect = plugin.effect;
      if (effect == nullptr)
         return false;
      dispatch (EFF_MAINS_CHANGED, 0, 1, nullptr, 0.f);
      mains_on = true;
      const std::lock_guard <std::mutex> l (controls_lock);
      for (int i = 0; i < effect->num_params; ++i)
         controls.push_back (effect->get_parameter (effect, i));
      told.assign (controls.size (), {});
      return true;
   }

   intptr_t dispatch (int32_t opcode, int32_t index, intptr_t value, void *ptr, float opt)
   {
      const Hold hold (host_lock);
      return effect->dispatcher (effect, opcode, index, value, ptr, opt);
   }

   // The audio stopped first; the lock may be held.
   void suspend_and_close ()
   {
      const Hold hold (host_lock);
      if (audio.joinable ())
         stop_audio ();
      dispatch (EFF_MAINS_CHANGED, 0, 0, nullptr, 0.f);
      mains_on = false;
      dispatch (EFF_CLOSE, 0, 0, nullptr, 0.f);
      effect = nullptr;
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

   // The host's control first, then the plug-in, under the lock.
   void write (int index, float value)
   {
      const Hold hold (host_lock);
      set_control (index, value);
      effect->set_parameter (effect, index, value);
   }

   // A write as text: the control then shows what the plug-in made of it;
   // a refused text leaves it.
   void write_text (int index, const char *text)
   {
      const Hold hold (host_lock);
      std::string t = text;
      if (dispatch (EFF_STRING_TO_PARAMETER, index, 0, t.data (), 0.f) == 1)
         set_control (index, effect->get_parameter (effect, index));
   }

   std::vector <char> get_chunk ()
   {
      const Hold hold (host_lock);
      void *data = nullptr;
      const intptr_t size = dispatch (EFF_GET_CHUNK, 0, 0, &data, 0.f);
      if (data == nullptr || size <= 0)
         return {};
      return std::vector <char> (static_cast <const char *> (data), static_cast <const char *> (data) + size);
   }

   // The host's own state: its controls stay as they are.
   void set_chunk (std::vector <char> &state)
   {
      dispatch (EFF_SET_CHUNK, 0, intptr_t (state.size ()), state.data (), 0.f);
   }

   // effEditGetRect, effEditOpen into the window, idles, effEditClose.
   void editor_open_and_close (const Host_Window &window, int idles)
   {
      const Hold hold (host_lock);
      void *rect = nullptr;
      dispatch (EFF_EDIT_GET_RECT, 0, 0, &rect, 0.f);
      dispatch (EFF_EDIT_OPEN, 0, 0, window.handle (), 0.f);
      for (int i = 0; i < idles; ++i)
         dispatch (EFF_EDIT_IDLE, 0, 0, nullptr, 0.f);
      dispatch (EFF_EDIT_CLOSE, 0, 0, nullptr, 0.f);
   }

   // What the plug-in holds.
   std::vector <float> parameters ()
   {
      std::vector <float> v;
      for (int i = 0; i < effect->num_params; ++i)
         v.push_back (effect->get_parameter (effect, i));
      return v;
   }

   std::vector <float> controls_now ()
   {
      const std::lock_guard <std::mutex> l (controls_lock);
      return controls;
   }

   // The values told of one parameter since the host opened, from the
   // first'th on.
   std::vector <float> told_of (int index, size_t first = 0)
   {
      const std::lock_guard <std::mutex> l (controls_lock);
      const std::vector <float> &all = told [size_t (index)];
      return std::vector <float> (all.begin () + long (std::min (first, all.size ())), all.end ());
   }

   // Blocks on the audio thread from now until stop_audio, back to back or
   // about a block's time apart.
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

   // Waits until the audio thread ran n more blocks, each block a step.
   void wait_blocks (long long n, std::atomic <uint64_t> &progress)
   {
      const long long target = blocks.load () + n;
      for (long long seen = blocks.load (); seen < target; seen = blocks.load ())
      {
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
         if (blocks.load () != seen)
            progress.fetch_add (1);
      }
   }

   // Waits until a call from another thread than the host's waits for the
   // host's lock, for at most that long; the parameter it names, or -1.
   int await_waiting_call (std::atomic <uint64_t> &progress, int ms = 30000)
   {
      const Clock::time_point end = Clock::now () + std::chrono::milliseconds (ms);
      while (Clock::now () < end)
      {
         const int index = waiting_index.load ();
         if (waiting.load () > 0 && index >= 0)
            return index;
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
         progress.fetch_add (1);
      }
      return -1;
   }

   // Waits until the host's controls hold what the plug-in holds, for at
   // most MS_TO_AGREE; whether they do.
   bool await_agreement (std::atomic <uint64_t> &progress)
   {
      const Clock::time_point end = Clock::now () + std::chrono::milliseconds (MS_TO_AGREE);
      while (Clock::now () < end)
      {
         if (agrees ())
            return true;
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
         progress.fetch_add (1);
      }
      return agrees ();
   }

   // The parameters the host and the plug-in disagree on, as text.
   std::string disagreements ()
   {
      const std::vector <float> held = parameters ();
      const std::vector <float> mine = controls_now ();
      std::string text;
      for (size_t i = 0; i < held.size (); ++i)
      {
         if (held [i] == mine [i])
            continue;
         char one [96];
         std::snprintf (one, sizeof (one), "%s%zu (host %g, plug-in %g)", text.empty () ? "" : ", ", i,
                        double (mine [i]), double (held [i]));
         text += one;
      }
      return text;
   }

   AEffect *effect = nullptr;
   bool mains_on = false;
   std::thread::id control;
   std::atomic <long long> blocks { 0 };
   // Calls from other threads than the host's now waiting for its lock,
   // and the parameter the last of them named.
   std::atomic <int> waiting { 0 };
   std::atomic <int> waiting_index { -1 };
   // Automate, begin and end edit calls that came on the framework's
   // message thread.
   std::atomic <int> told_on_message_thread { 0 };
   // The automate call of a threshold, on another thread than the host's,
   // writes back, on its own thread and under the lock, the value it is
   // told in steps of a tenth, as a host that keeps its values in steps of
   // its own does.
   bool answers_with_write = false;
   // How a notice that reaches the host after its effClose returned is
   // answered, through the record it hands over; what those calls gave.
   Late_Answer late_answer = Late_Answer::read;
   std::atomic <bool> closed { false };
   std::atomic <int> late_calls { 0 };
   Closed_Answers closed_answers;

private:
   static intptr_t callback (AEffect *e, int32_t opcode, int32_t index, intptr_t, void *, float opt)
   {
      if (opcode == HOST_VERSION)
         return 2400;
      callbacks_under_way.fetch_add (1);
      const intptr_t answer = answer_call (e, opcode, index, opt);
      callbacks_under_way.fetch_sub (1);
      return answer;
   }

   static intptr_t answer_call (AEffect *e, int32_t opcode, int32_t index, float opt)
   {
      if (e == nullptr)
         return 0;
      // The audio thread asks for the time outside the lock.
      if (opcode == HOST_GET_TIME)
         return static_cast <Host *> (e->user)->answer_time ();
      const bool notice = opcode == HOST_AUTOMATE || opcode == HOST_BEGIN_EDIT || opcode == HOST_END_EDIT;
      // The record leads to the host only once the lock is taken.
      Host *const early = static_cast <Host *> (e->user);
      const bool other = early == nullptr || std::this_thread::get_id () != early->control;
      if (notice && other && early != nullptr)
      {
         early->waiting_index.store (index);
         early->waiting.fetch_add (1);
      }
      const Hold hold (host_lock);
      Host *host = static_cast <Host *> (e->user);
      if (notice && other && early != nullptr)
         early->waiting.fetch_sub (1);
      if (host == nullptr || ! notice)
         return opcode == HOST_IO_CHANGED ? 1 : 0;
      if (host->closed.load ())
      {
         host->late_calls.fetch_add (1);
         host->answer_late (e, index, opt);
         return 0;
      }
      if (const juce::MessageManager *mm = juce::MessageManager::getInstanceWithoutCreating ();
          mm != nullptr && mm->isThisTheMessageThread () && std::this_thread::get_id () != host->control)
         host->told_on_message_thread.fetch_add (1);
      if (opcode == HOST_AUTOMATE)
         host->follow (index, opt);
      if (opcode == HOST_AUTOMATE && other && host->answers_with_write && host->effect != nullptr && index < 16
          && index % 2 == 0)
      {
         const float stepped = std::round (opt * 10.f) / 10.f;
         host->set_control (index, stepped);
         host->effect->set_parameter (host->effect, index, stepped);
      }
      return 0;
   }

   // As a host that answers each notice: the value read back or written,
   // then the record's other calls, each of which must answer neutrally.
   void answer_late (AEffect *e, int32_t index, float value)
   {
      Closed_Answers &a = closed_answers;
      if (late_answer == Late_Answer::write)
         e->set_parameter (e, index, value);
      a.parameter = e->get_parameter (e, index);
      char name [64] = "unset";
      a.dispatched = e->dispatcher (e, EFF_GET_PARAM_NAME, index, 0, name, 0.f);
      a.name_kept = std::strcmp (name, "unset") == 0;
      std::vector <float> l (BLOCK, 1.f), r (BLOCK, 1.f);
      float *outs [2] = { l.data (), r.data () };
      e->process_replacing (e, outs, outs, BLOCK);
      std::vector <double> dl (BLOCK, 1.0), dr (BLOCK, 1.0);
      double *double_outs [2] = { dl.data (), dr.data () };
      e->process_double_replacing (e, double_outs, double_outs, BLOCK);
      const auto zero = [] (const auto &x) { return std::all_of (x.begin (), x.end (), [] (auto v) { return v == 0; }); };
      a.silent = zero (l) && zero (r) && zero (dl) && zero (dr);
      a.answered = true;
   }

   void set_control (int index, float value)
   {
      const std::lock_guard <std::mutex> l (controls_lock);
      if (index >= 0 && size_t (index) < controls.size ())
         controls [size_t (index)] = value;
   }

   void follow (int index, float value)
   {
      const std::lock_guard <std::mutex> l (controls_lock);
      if (index < 0 || size_t (index) >= controls.size ())
         return;
      controls [size_t (index)] = value;
      told [size_t (index)].push_back (value);
   }

   bool agrees ()
   {
      return controls_now () == parameters ();
   }

   intptr_t answer_time ()
   {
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
         blocks.fetch_add (1);
         if (paced)
            std::this_thread::sleep_for (std::chrono::microseconds (1300));
      }
   }

   Time_Info time_info {};
   std::mutex controls_lock;
   std::vector <float> controls;
   std::vector <std::vector <float>> told;
   bool paced = false;
   std::atomic <bool> quit_audio { false };
   std::thread audio;
};

// The band thresholds: parameters 0, 2, ... 14.
bool is_threshold (int index)
{
   return index >= 0 && index < 2 * NBR_BANDS && index % 2 == 0;
}

// Opened with its blocks running back to back past the gate's statistics,
// so that a trigger press learns thresholds.
bool open_learning (Host &host, std::atomic <uint64_t> &progress)
{
   if (! host.open ())
      return false;
   host.start_audio (false);
   host.wait_blocks (GATE_STATISTICS_SLICES, progress);
   return true;
}

const char *late_answer_name (Late_Answer answer)
{
   return answer == Late_Answer::read ? "reading the value back" : "writing the value";
}

const char *held_call_name (Held_Call call)
{
   switch (call)
   {
   case Held_Call::editor_idle: return "effEditIdle with no editor";
   case Held_Call::editor_open: return "effEditOpen, effEditIdle and effEditClose";
   case Held_Call::close: return "effMainsChanged 0 and effClose";
   }
   return "";
}

} // namespace

int call_while_notices_wait (Held_Call call, std::atomic <uint64_t> &progress)
{
   const char *const what = held_call_name (call);
   std::unique_ptr <Host_Window> window;
   if (call == Held_Call::editor_open)
   {
      window = std::make_unique <Host_Window> ();
      if (! window->open ())
      {
         std::fprintf (stderr, "FAIL: %s: no display\n", what);
         return 1;
      }
   }
   Host host;
   if (! open_learning (host, progress))
      return 1;
   const int gate = host.find_parameter (TRIGGERS [0]);
   int failures = 0;
   {
      std::unique_lock <std::recursive_mutex> hold (host_lock);
      host.write (gate, 1.f);
      // The block learns the thresholds; their notices wait for the lock.
      const int waiting = host.await_waiting_call (progress);
      if (waiting < 0)
      {
         std::fprintf (stderr, "FAIL: %s: no notice of the press ever waited for the host's lock\n", what);
         ++ failures;
      }
      std::printf ("%s: a notice of parameter %d waits for the host's lock\n", what, waiting);
      const Clock::time_point start = Clock::now ();
      switch (call)
      {
      case Held_Call::editor_idle:
         host.dispatch (EFF_EDIT_IDLE, 0, 0, nullptr, 0.f);
         break;
      case Held_Call::editor_open:
         host.editor_open_and_close (*window, 3);
         break;
      case Held_Call::close:
         host.suspend_and_close ();
         break;
      }
      progress.fetch_add (1);
      std::printf ("%s under the lock returned after %.1f ms, the notice still waiting: %s\n", what,
                   std::chrono::duration <double, std::milli> (Clock::now () - start).count (),
                   host.waiting.load () > 0 ? "yes" : "no");
   }
   if (call != Held_Call::close)
   {
      host.write (gate, 0.f);
      if (! host.await_agreement (progress))
      {
         std::fprintf (stderr, "FAIL: %s: the host's controls disagree with the plug-in: %s\n", what,
                       host.disagreements ().c_str ());
         ++ failures;
      }
      host.suspend_and_close ();
   }
   if (host.told_on_message_thread.load () > 0)
   {
      std::fprintf (stderr, "FAIL: %s: %d notices came from the framework's message thread\n", what,
                    host.told_on_message_thread.load ());
      ++ failures;
   }
   return failures;
}

int close_while_notice_waits (Late_Answer answer, std::atomic <uint64_t> &progress)
{
   const char *const what = late_answer_name (answer);
   Host host;
   if (! open_learning (host, progress))
      return 1;
   host.late_answer = answer;
   const int gate = host.find_parameter (TRIGGERS [0]);
   int failures = 0;
   {
      const Hold hold (host_lock);
      host.write (gate, 1.f);
      if (host.await_waiting_call (progress) < 0)
      {
         std::fprintf (stderr, "FAIL: %s: no notice of the press ever waited for the host's lock\n", what);
         ++ failures;
      }
      const Clock::time_point start = Clock::now ();
      host.suspend_and_close ();
      host.closed.store (true);
      std::printf ("%s: effClose under the lock returned after %.1f ms\n", what,
                   std::chrono::duration <double, std::milli> (Clock::now () - start).count ());
   }
   // The notice that waited goes on once the host lets go of its lock.
   const Clock::time_point end = Clock::now () + std::chrono::milliseconds (MS_TO_AGREE);
   while ((host.late_calls.load () == 0 || callbacks_under_way.load () > 0) && Clock::now () < end)
   {
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
      progress.fetch_add (1);
   }
   // Anything more would come within these.
   std::this_thread::sleep_for (std::chrono::milliseconds (200));
   const Closed_Answers &a = host.closed_answers;
   std::printf ("%s: %d notices after effClose returned; the closed record answered getParameter %g, "
                "effGetParamName %ld (its text %s), processReplacing and processDoubleReplacing %s\n", what,
                host.late_calls.load (), double (a.parameter), long (a.dispatched), a.name_kept ? "untouched" : "written",
                a.silent ? "with silence" : "with sound");
   if (host.late_calls.load () != 1)
   {
      std::fprintf (stderr, "FAIL: %s: %d notices reached the host after its effClose, not the one that waited\n", what,
                    host.late_calls.load ());
      ++ failures;
   }
   if (! a.answered || a.parameter != 0.f || a.dispatched != 0 || ! a.name_kept || ! a.silent)
   {
      std::fprintf (stderr, "FAIL: %s: the closed record did not answer every call neutrally\n", what);
      ++ failures;
   }
   return failures;
}

int write_while_notice_waits (bool by_text, int rounds, std::atomic <uint64_t> &progress)
{
   constexpr float WRITTEN = 0.78f;
   const char *const WRITTEN_TEXT = "78";
   const char *const what = by_text ? "a host's text write while the notice of it waits"
                                    : "a host's write while the notice of it waits";
   int agreed = 0;
   int failures = 0;
   for (int round = 0; round < rounds; ++round)
   {
      Host host;
      if (! open_learning (host, progress))
         return failures + 1;
      const int gate = host.find_parameter (TRIGGERS [0]);
      int written = -1;
      float learned = 0.f;
      {
         const Hold hold (host_lock);
         host.write (gate, 1.f);
         // A threshold's notice waits, its value read.
         const int waiting = host.await_waiting_call (progress);
         if (is_threshold (waiting))
         {
            written = waiting;
            learned = host.parameters () [size_t (written)];
            if (by_text)
               host.write_text (written, WRITTEN_TEXT);
            else
               host.write (written, WRITTEN);
         }
      }
      host.write (gate, 0.f);
      if (written < 0)
      {
         std::fprintf (stderr, "FAIL: %s, round %d: no threshold's notice ever waited for the host's lock\n", what,
                       round);
         ++ failures;
         host.suspend_and_close ();
         continue;
      }
      const bool same = host.await_agreement (progress);
      const float control = host.controls_now () [size_t (written)];
      const float held = host.parameters () [size_t (written)];
      std::string told;
      for (const float v : host.told_of (written))
         told += (told.empty () ? "" : ", ") + std::to_string (v);
      std::printf ("%s, round %d: parameter %d learned %g, written %s; the host holds %g, the plug-in %g; told %s\n",
                   what, round, written, double (learned), by_text ? WRITTEN_TEXT : "0.78", double (control),
                   double (held), told.empty () ? "nothing" : told.c_str ());
      if (same && std::fabs (held - WRITTEN) < 1e-6f)
         ++ agreed;
      else
      {
         std::fprintf (stderr, "FAIL: %s, round %d: the host holds %g, the plug-in %g (%s)\n", what, round,
                       double (control), double (held), host.disagreements ().c_str ());
         ++ failures;
      }
      host.suspend_and_close ();
      progress.fetch_add (1);
   }
   std::printf ("%s: the host held the plug-in's value in %d of %d rounds\n", what, agreed, rounds);
   return failures;
}

namespace
{

// A parameter and a value the host writes: a threshold, a SOLO switch or
// BYPASS, never a trigger.
struct Write
{
   int index;
   float value;
   std::string text;
};

Write pick_write (std::mt19937 &random)
{
   Write w {};
   const uint32_t kind = random () % 4u;
   if (kind < 2)
   {
      w.index = 2 * int (random () % uint32_t (NBR_BANDS));
      const int percent = int (random () % 101u);
      w.value = float (percent) / 100.f;
      w.text = std::to_string (percent);
      return w;
   }
   // Band SOLOs are 1, 3, ... 15; BYPASS is 17.
   w.index = (kind == 2) ? 1 + 2 * int (random () % uint32_t (NBR_BANDS)) : 17;
   w.value = float (random () % 2u);
   const char *const words [2][3] = { { "off", "OFF", "0" }, { "on", "On", "1" } };
   w.text = words [int (w.value)][random () % 3u];
   return w;
}

// Writes it, by value or, now and then, by text.
void do_write (Host &host, std::mt19937 &random)
{
   const Write w = pick_write (random);
   if (random () % 3u == 0u)
      host.write_text (w.index, w.text.c_str ());
   else
      host.write (w.index, w.value);
}

} // namespace

int answer_with_write (std::atomic <uint64_t> &progress)
{
   Host host;
   if (! open_learning (host, progress))
      return 1;
   host.answers_with_write = true;
   const int gate = host.find_parameter (TRIGGERS [0]);
   const std::vector <float> before = host.parameters ();
   host.write (gate, 1.f);
   const auto learned = [&]
   {
      const std::vector <float> now = host.parameters ();
      for (int band = 0; band < NBR_BANDS; ++band)
      {
         if (now [size_t (2 * band)] != before [size_t (2 * band)])
            return true;
      }
      return false;
   };
   while (! learned ())
      host.wait_blocks (1, progress);
   host.wait_blocks (64, progress);
   host.write (gate, 0.f);
   const bool agreed = host.await_agreement (progress);
   // Anything told again would come within these.
   host.wait_blocks (2000, progress);
   int failures = 0;
   int told_more = 0;
   for (int band = 0; band < NBR_BANDS; ++band)
   {
      const std::vector <float> told = host.told_of (2 * band);
      std::string text;
      for (const float v : told)
         text += (text.empty () ? "" : ", ") + std::to_string (v);
      std::printf ("threshold %d: told %s; the host holds %g, the plug-in %g\n", 2 * band,
                   text.empty () ? "nothing" : text.c_str (), double (host.controls_now () [size_t (2 * band)]),
                   double (host.parameters () [size_t (2 * band)]));
      told_more += (told.size () > 1) ? 1 : 0;
   }
   if (! agreed || ! host.disagreements ().empty ())
   {
      std::fprintf (stderr, "FAIL: the host's controls disagree with the plug-in: %s\n", host.disagreements ().c_str ());
      ++ failures;
   }
   if (told_more > 0)
   {
      std::fprintf (stderr, "FAIL: %d thresholds were told again after the host wrote them back inside the call\n",
                    told_more);
      ++ failures;
   }
   host.suspend_and_close ();
   return failures;
}

int mixed_rounds (uint32_t seed, int rounds, std::atomic <uint64_t> &progress)
{
   constexpr int ACTIONS_PER_ROUND = 12;
   std::unique_ptr <Host_Window> window;
   if (std::getenv ("DISPLAY") != nullptr)
   {
      window = std::make_unique <Host_Window> ();
      if (! window->open ())
         window.reset ();
   }
   Host host;
   if (! open_learning (host, progress))
      return 1;
   std::vector <int> triggers;
   for (const char *name : TRIGGERS)
      triggers.push_back (host.find_parameter (name));
   // States to restore: the thresholds at three levels.
   std::vector <std::vector <char>> states;
   for (const float level : { 0.1f, 0.35f, 0.7f })
   {
      const Hold hold (host_lock);
      for (int band = 0; band < NBR_BANDS; ++band)
         host.write (2 * band, level);
      states.push_back (host.get_chunk ());
   }

   // A second host thread writes now and then, under the lock, while the
   // rounds run; it rests while a round's outcome is read.
   std::atomic <bool> writer_quit { false };
   std::atomic <bool> writer_rest { false };
   std::atomic <bool> writer_resting { false };
   std::thread writer ([&]
   {
      std::mt19937 random (seed * 7919u + 1u);
      while (! writer_quit.load ())
      {
         if (writer_rest.load ())
         {
            writer_resting.store (true);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
            continue;
         }
         writer_resting.store (false);
         do_write (host, random);
         std::this_thread::sleep_for (std::chrono::microseconds (200 + random () % 3000u));
      }
   });

   std::mt19937 random (seed);
   int disagreed = 0;
   int held_calls = 0;
   for (int round = 0; round < rounds; ++round)
   {
      writer_rest.store (false);
      for (int a = 0; a < ACTIONS_PER_ROUND; ++a)
      {
         // Now and then the host holds its lock on over some of its calls,
         // so that the plug-in's notices wait for it meanwhile.
         std::unique_lock <std::recursive_mutex> hold (host_lock, std::defer_lock);
         if (random () % 3u == 0u)
         {
            hold.lock ();
            ++ held_calls;
         }
         switch (random () % 7u)
         {
         case 0:
         case 1:
            do_write (host, random);
            break;
         case 2:
         {
            const int t = triggers [random () % triggers.size ()];
            host.write (t, 1.f);
            host.wait_blocks (4 + random () % 24u, progress);
            host.write (t, 0.f);
            break;
         }
         case 3:
            host.set_chunk (states [random () % states.size ()]);
            break;
         case 4:
            host.dispatch (EFF_EDIT_IDLE, 0, 0, nullptr, 0.f);
            break;
         case 5:
            if (window != nullptr)
               host.editor_open_and_close (*window, int (random () % 3u));
            else
               host.dispatch (EFF_EDIT_IDLE, 0, 0, nullptr, 0.f);
            break;
         case 6:
         {
            // A press whose notice the host's next write meets.
            const Hold press (host_lock);
            const int t = triggers [random () % triggers.size ()];
            host.write (t, 1.f);
            const int waiting = host.await_waiting_call (progress, 200);
            Write w = pick_write (random);
            if (is_threshold (waiting))
               w.index = waiting;
            if (random () % 2u == 0u)
               host.write_text (w.index, w.text.c_str ());
            else
               host.write (w.index, w.value);
            // The framework stops its message thread in here, the notice
            // still waiting.
            if (random () % 2u == 0u)
               host.dispatch (EFF_EDIT_IDLE, 0, 0, nullptr, 0.f);
            host.write (t, 0.f);
            break;
         }
         }
         hold = {};
         std::this_thread::sleep_for (std::chrono::microseconds (random () % 4000u));
         progress.fetch_add (1);
      }
      writer_rest.store (true);
      while (! writer_resting.load ())
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      if (! host.await_agreement (progress))
      {
         ++ disagreed;
         std::fprintf (stderr, "FAIL: round %d: the host's controls disagree with the plug-in: %s\n", round,
                       host.disagreements ().c_str ());
         // The next round starts from agreement.
         const std::vector <float> held = host.parameters ();
         for (size_t i = 0; i < held.size (); ++i)
            host.write (int (i), held [i]);
      }
   }
   writer_quit.store (true);
   writer.join ();
   host.suspend_and_close ();
   std::printf ("mixed rounds, seed %u: %d rounds of %d actions (%d under a lock held on), an editor %s; the host's "
                "controls disagreed with the plug-in after %d; notices from the message thread: %d\n", seed, rounds,
                ACTIONS_PER_ROUND, held_calls, window != nullptr ? "opened and closed" : "idled only", disagreed,
                host.told_on_message_thread.load ());
   return disagreed + (host.told_on_message_thread.load () > 0 ? 1 : 0);
}

} // namespace notice_host
