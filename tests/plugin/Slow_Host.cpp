#include "plugin/Slow_Host.h"

#include "plugin/Linked_Plugin.h"
#include "plugin/raw_vst.h"

#include "core/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

namespace slow_host
{

namespace
{

constexpr float RATE = 48000.f;
constexpr int BLOCK = 64;
constexpr int NBR_BANDS = 8;
constexpr int PARAMETERS_KEPT = 64;
// How long a host waits at most for what the plug-in tells it, which comes
// within a few of the message thread's 10 ms steps: long enough for a
// loaded machine, so that only a host left out of step fails.
constexpr int MS_TO_AGREE = 20000;

using Clock = std::chrono::steady_clock;

double ms_since (Clock::time_point start)
{
   return std::chrono::duration <double, std::milli> (Clock::now () - start).count ();
}

// The host's own record of one plug-in, found through the plug-in's effect
// record.
struct Record
{
   int work_ms = 0;
   // Per parameter, the value last told, the values told over one half,
   // and the gestures begun less those ended.
   std::array <std::atomic <float>, PARAMETERS_KEPT> told {};
   std::array <std::atomic <int>, PARAMETERS_KEPT> told_high {};
   std::array <std::atomic <int>, PARAMETERS_KEPT> touch {};
   std::atomic <int> begins { 0 };
   std::atomic <int> ends { 0 };
   // The audio thread's.
   Time_Info time {};
   long long blocks = 0;
};

// Process-wide, as the host's callback sees it: the field it reads, the
// notices in its hands now and those it has been handed since the plug-in
// was opened, whether the plug-in it hosts was closed, and the calls that
// came after.
std::atomic <Record_Field> field { Record_Field::reserved1 };
std::atomic <int> notices_under_way { 0 };
std::atomic <int> notices_begun { 0 };
std::atomic <bool> closed { false };
std::atomic <int> late_calls { 0 };

Record *record_of (AEffect *e)
{
   return reinterpret_cast <Record *> (field.load () == Record_Field::reserved1 ? e->reserved1 : e->reserved2);
}

intptr_t callback (AEffect *e, int32_t opcode, int32_t index, intptr_t, void *, float opt)
{
   if (opcode == HOST_VERSION)
      return 2400;
   if (e == nullptr)
      return 0;
   if (closed.load ())
      late_calls.fetch_add (1);
   Record *const r = record_of (e);
   if (r == nullptr)
      return 0;
   if (opcode == HOST_GET_TIME)
   {
      plugin_test::playing_time (r->time, RATE, r->blocks * BLOCK);
      return reinterpret_cast <intptr_t> (&r->time);
   }
   if (opcode != HOST_AUTOMATE && opcode != HOST_BEGIN_EDIT && opcode != HOST_END_EDIT)
      return opcode == HOST_IO_CHANGED ? 1 : 0;
   notices_under_way.fetch_add (1);
   notices_begun.fetch_add (1);
   std::this_thread::sleep_for (std::chrono::milliseconds (r->work_ms));
   if (index >= 0 && index < PARAMETERS_KEPT)
   {
      const size_t i = size_t (index);
      if (opcode == HOST_AUTOMATE)
      {
         r->told [i].store (opt);
         if (opt > 0.5f)
            r->told_high [i].fetch_add (1);
      }
      else
      {
         r->touch [i].fetch_add (opcode == HOST_BEGIN_EDIT ? 1 : -1);
         (opcode == HOST_BEGIN_EDIT ? r->begins : r->ends).fetch_add (1);
      }
   }
   notices_under_way.fetch_sub (1);
   return 0;
}

class Host
{
public:
   ~Host ()
   {
      if (audio.joinable ())
         stop_audio ();
      delete record;
   }

   // Opened and resumed, the way to its record in the field.
   bool open (Record_Field where, int work_ms)
   {
      field.store (where);
      closed.store (false);
      notices_begun.store (0);
      record = new Record;
      record->work_ms = work_ms;
      for (size_t i = 0; i < record->told.size (); ++i)
         record->told [i].store (-1.f);
      const plugin_test::Linked_Plugin plugin = plugin_test::open_linked_plugin (&callback, nullptr, RATE, BLOCK);
      effect = plugin.effect;
      processor = plugin.processor;
      if (effect == nullptr)
         return false;
      (where == Record_Field::reserved1 ? effect->reserved1 : effect->reserved2) = reinterpret_cast <intptr_t> (record);
      dispatch (EFF_MAINS_CHANGED, 0, 1, nullptr, 0.f);
      return true;
   }

   intptr_t dispatch (int32_t opcode, int32_t index, intptr_t value, void *ptr, float opt)
   {
      return effect->dispatcher (effect, opcode, index, value, ptr, opt);
   }

   // Its audio stopped, suspended or not, closed, its record freed at once.
   // The notices in the host's hands when effClose returned.
   int close (bool suspend)
   {
      if (audio.joinable ())
         stop_audio ();
      if (suspend)
         dispatch (EFF_MAINS_CHANGED, 0, 0, nullptr, 0.f);
      dispatch (EFF_CLOSE, 0, 0, nullptr, 0.f);
      const int under_way = notices_under_way.load ();
      closed.store (true);
      delete record;
      record = nullptr;
      effect = nullptr;
      return under_way;
   }

   void start_audio ()
   {
      quit_audio.store (false);
      audio = std::thread ([this] { audio_loop (); });
   }

   void stop_audio ()
   {
      quit_audio.store (true);
      audio.join ();
   }

   // effSetChunk from the audio thread between two blocks, where the
   // plug-in leaves telling the host to its notice thread.
   void restore_on_audio_thread (std::vector <char> &state)
   {
      audio_restore.store (&state);
      while (audio_restore.load () != nullptr)
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
   }

   std::vector <char> get_chunk ()
   {
      void *data = nullptr;
      const intptr_t size = dispatch (EFF_GET_CHUNK, 0, 0, &data, 0.f);
      if (data == nullptr || size <= 0)
         return {};
      return std::vector <char> (static_cast <const char *> (data), static_cast <const char *> (data) + size);
   }

   void write_thresholds (float value)
   {
      for (int band = 0; band < NBR_BANDS; ++band)
         effect->set_parameter (effect, 2 * band, value);
   }

   AEffect *effect = nullptr;
   TavoAudioProcessor *processor = nullptr;
   Record *record = nullptr;

private:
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
         ++ record->blocks;
         if (std::vector <char> *state = audio_restore.load ())
         {
            void *data = state->data ();
            dispatch (EFF_SET_CHUNK, 0, intptr_t (state->size ()), data, 0.f);
            audio_restore.store (nullptr);
         }
         std::this_thread::sleep_for (std::chrono::microseconds (500));
      }
   }

   std::thread audio;
   std::atomic <bool> quit_audio { false };
   std::atomic <std::vector <char> *> audio_restore { nullptr };
};

// Waits until the host has been handed a notice, for at most that long;
// whether it was. A waiter descheduled for longer than the notices take
// may find none in the host's hands any more: the count still says.
bool await_notice (int ms, std::atomic <uint64_t> &progress)
{
   const Clock::time_point start = Clock::now ();
   while (notices_begun.load () == 0 && ms_since (start) < ms)
   {
      std::this_thread::sleep_for (std::chrono::microseconds (200));
      progress.fetch_add (1);
   }
   return notices_begun.load () > 0;
}

} // namespace

int close_while_told (Record_Field where, Told told, int work_ms, int rounds, std::atomic <uint64_t> &progress)
{
   char what [160];
   std::snprintf (what, sizeof (what), "a host that frees its record (its way in %s) at the close, %d ms a call, told %s",
                  where == Record_Field::reserved1 ? "resvd1" : "resvd2", work_ms,
                  told == Told::restore ? "what a restore changed" : "the editor's gestures");
   int met = 0;
   int in_hands = 0;
   int held_across = 0;
   int late = 0;
   double longest_close_ms = 0.0;
   int failures = 0;
   for (int round = 0; round < rounds; ++round)
   {
      Host host;
      if (! host.open (where, work_ms))
         return failures + 1;
      host.start_audio ();
      if (told == Told::restore)
      {
         host.write_thresholds (0.3f);
         std::vector <char> state = host.get_chunk ();
         host.write_thresholds (0.6f);
         host.restore_on_audio_thread (state);
      }
      else
         plugin_test::post_band_gestures (host.processor);
      met += await_notice (MS_TO_AGREE, progress) ? 1 : 0;
      in_hands += notices_under_way.load () > 0 ? 1 : 0;
      const Clock::time_point start = Clock::now ();
      held_across += host.close (round % 2 == 0) > 0 ? 1 : 0;
      const double close_ms = ms_since (start);
      longest_close_ms = std::max (longest_close_ms, close_ms);
      // A late call would come within these.
      std::this_thread::sleep_for (std::chrono::milliseconds (3 * work_ms + 100));
      late += late_calls.exchange (0);
      // The next instance starts with nothing of this one in the host's hands.
      while (notices_under_way.load () > 0)
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      progress.fetch_add (1);
   }
   std::printf ("%s: %d rounds, told before the close in %d, a notice in the host's hands as it began in %d; still "
                "there when effClose returned in %d; calls after it %d; the longest close %.1f ms\n", what, rounds, met,
                in_hands, held_across, late, longest_close_ms);
   if (met < rounds)
   {
      std::fprintf (stderr, "FAIL: %s: the host was told nothing before %d of its closes\n", what, rounds - met);
      ++ failures;
   }
   if (held_across > 0 || late > 0)
   {
      std::fprintf (stderr, "FAIL: %s: a call outlived effClose in %d rounds, %d calls came after it\n", what,
                    held_across, late);
      ++ failures;
   }
   return failures;
}

// Waits until the host agrees, for at most MS_TO_AGREE, and then as long
// as anything more would take to come.
template <typename Agreed>
void await_agreement (Agreed agreed, std::atomic <uint64_t> &progress)
{
   const Clock::time_point start = Clock::now ();
   while (! agreed () && ms_since (start) < MS_TO_AGREE)
   {
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
      progress.fetch_add (1);
   }
   std::this_thread::sleep_for (std::chrono::milliseconds (300));
}

int drag_while_slow (std::atomic <uint64_t> &progress)
{
   constexpr int DRAGGED = 2;
   constexpr int STEPS = 5000;
   constexpr float LAST = 0.777f;
   Host host;
   if (! host.open (Record_Field::reserved2, 1))
      return 1;
   TavoAudioProcessor *const processor = host.processor;
   juce::MessageManager::callAsync ([processor]
   {
      juce::AudioProcessorParameter &param = *processor->getParameters () [DRAGGED];
      processor->Host_Tell (param, Host_Notice_Queue::BEGIN, param.getValue ());
      for (int step = 1; step <= STEPS; ++step)
      {
         const float v = (step == STEPS) ? LAST : float (step % 1000) / 1000.f;
         param.setValue (v);
         processor->Host_Tell (param, Host_Notice_Queue::VALUE, v);
      }
      processor->Host_Tell (param, Host_Notice_Queue::END, LAST);
   });
   Record &r = *host.record;
   const auto settled = [&]
   {
      return r.begins.load () > 0 && r.touch [DRAGGED].load () == 0
          && r.told [DRAGGED].load () == host.effect->get_parameter (host.effect, DRAGGED);
   };
   const Clock::time_point start = Clock::now ();
   await_agreement (settled, progress);
   const float held = host.effect->get_parameter (host.effect, DRAGGED);
   std::printf ("a drag of %d steps, the host 1 ms a call: after %.0f ms the host holds %g, the plug-in %g; begins %d, "
                "ends %d, still touching: %s\n", STEPS, ms_since (start), double (r.told [DRAGGED].load ()),
                double (held), r.begins.load (), r.ends.load (), r.touch [DRAGGED].load () != 0 ? "yes" : "no");
   int failures = 0;
   if (r.begins.load () == 0 || r.begins.load () != r.ends.load () || r.touch [DRAGGED].load () != 0)
   {
      std::fprintf (stderr, "FAIL: the drag left the host in touch mode: %d begins, %d ends\n", r.begins.load (),
                    r.ends.load ());
      ++ failures;
   }
   // The value as the parameter's range keeps it.
   if (r.told [DRAGGED].load () != held || std::fabs (held - LAST) > 0.002f)
   {
      std::fprintf (stderr, "FAIL: the host holds %g after the drag, the plug-in %g\n", double (r.told [DRAGGED].load ()),
                    double (held));
      ++ failures;
   }
   host.close (true);
   return failures;
}

int press_undone_while_slow (std::atomic <uint64_t> &progress)
{
   constexpr int PRESSED = 2;
   Host host;
   if (! host.open (Record_Field::reserved2, 5))
      return 1;
   TavoAudioProcessor *const processor = host.processor;
   juce::MessageManager::callAsync ([processor]
   {
      juce::AudioProcessorParameter &param = *processor->getParameters () [PRESSED];
      param.setValue (0.f);
      processor->Host_Tell (param, Host_Notice_Queue::BEGIN, 0.f);
      param.setValue (1.f);
      processor->Host_Tell (param, Host_Notice_Queue::VALUE, 1.f);
      processor->Host_Tell (param, Host_Notice_Queue::END, 1.f);
      // Undone at once, before the host, busy with the begin, hears the rest.
      param.setValue (0.f);
   });
   Record &r = *host.record;
   await_agreement ([&r] { return r.ends.load () > 0 && r.touch [PRESSED].load () == 0; }, progress);
   const float held = host.effect->get_parameter (host.effect, PRESSED);
   std::printf ("a press undone at once, the host 5 ms a call: told on %d times, the host holds %g, the plug-in %g\n",
                r.told_high [PRESSED].load (), double (r.told [PRESSED].load ()), double (held));
   int failures = 0;
   if (r.told_high [PRESSED].load () == 0)
   {
      std::fprintf (stderr, "FAIL: the host never heard the press\n");
      ++ failures;
   }
   if (r.told [PRESSED].load () != held || held != 0.f)
   {
      std::fprintf (stderr, "FAIL: the host holds %g after the press, the plug-in %g\n", double (r.told [PRESSED].load ()),
                    double (held));
      ++ failures;
   }
   host.close (true);
   return failures;
}

} // namespace slow_host
