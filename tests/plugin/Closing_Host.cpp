#include "plugin/Closing_Host.h"

#include "plugin/Linked_Plugin.h"
#include "plugin/Vst2_Entry.h"
#include "plugin/raw_vst.h"

#include "core/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace closing_host
{

namespace
{

constexpr float RATE = 48000.f;
constexpr int BLOCK = 64;
constexpr int NBR_BANDS = 8;
// Blocks before the host closes from a block's time call.
constexpr long long BLOCKS_BEFORE_CLOSE = 32;
// The gate's statistics count after this many blocks, one slice each: a
// trigger press learns from then on.
constexpr long long GATE_STATISTICS_SLICES = 2048;
// How long the host waits at most for the callback it closes from: long
// enough for a loaded machine, so that only a callback that never comes
// fails.
constexpr int MS_TO_CLOSE = 20000;

using Clock = std::chrono::steady_clock;

double ms_since (Clock::time_point start)
{
   return std::chrono::duration <double, std::milli> (Clock::now () - start).count ();
}

// Process-wide, as the host's callback sees it. Set before armed is; read
// once closed is.
std::atomic <bool> armed { false };
int32_t close_opcode = HOST_AUTOMATE;
std::thread::id close_thread;
// Whether the callback closes on close_thread, or on any other.
bool on_close_thread = true;
std::atomic <bool> closed { false };
std::atomic <int> callbacks_under_way { 0 };
std::atomic <int> late_calls { 0 };
vst2_entry::Close_Counts before {};
vst2_entry::Close_Counts at_return {};
double close_ms = 0.0;
// The audio thread's.
Time_Info time_info {};
std::atomic <long long> blocks { 0 };
// An audio thread of the host's own, which the host stops before it closes.
std::thread audio;
std::atomic <bool> quit_audio { false };

void close_now (AEffect *e)
{
   if (audio.joinable ())
   {
      quit_audio.store (true);
      audio.join ();
   }
   before = vst2_entry::close_counts ();
   const Clock::time_point start = Clock::now ();
   e->dispatcher (e, EFF_CLOSE, 0, 0, nullptr, 0.f);
   close_ms = ms_since (start);
   at_return = vst2_entry::close_counts ();
   closed.store (true);
}

intptr_t answer_call (AEffect *e, int32_t opcode)
{
   if (armed.load () && opcode == close_opcode
       && (std::this_thread::get_id () == close_thread) == on_close_thread && armed.exchange (false))
   {
      close_now (e);
      return 0;
   }
   if (opcode == HOST_GET_TIME)
   {
      plugin_test::playing_time (time_info, RATE, blocks.load () * BLOCK);
      return reinterpret_cast <intptr_t> (&time_info);
   }
   return opcode == HOST_IO_CHANGED ? 1 : 0;
}

intptr_t callback (AEffect *e, int32_t opcode, int32_t, intptr_t, void *, float)
{
   if (opcode == HOST_VERSION)
      return 2400;
   if (e == nullptr)
      return 0;
   callbacks_under_way.fetch_add (1);
   if (closed.load ())
      late_calls.fetch_add (1);
   const intptr_t answer = answer_call (e, opcode);
   callbacks_under_way.fetch_sub (1);
   return answer;
}

void arm (int32_t opcode, std::thread::id thread, bool on_thread)
{
   close_opcode = opcode;
   close_thread = thread;
   on_close_thread = on_thread;
   armed.store (true);
}

// Blocks of hiss and tone bursts on this thread, for as long as go_on says
// so before each; each a step where progress is given.
void play (AEffect *e, std::atomic <uint64_t> *progress, const std::function <bool ()> &go_on)
{
   std::vector <float> in_l (BLOCK), in_r (BLOCK), out_l (BLOCK), out_r (BLOCK);
   float *ins [2] = { in_l.data (), in_r.data () };
   float *outs [2] = { out_l.data (), out_r.data () };
   uint32_t noise = 1u;
   long long sample = 0;
   while (go_on ())
   {
      plugin_test::hiss_and_bursts (in_l.data (), in_r.data (), BLOCK, sample, noise);
      e->process_replacing (e, ins, outs, BLOCK);
      blocks.fetch_add (1);
      if (progress != nullptr)
         progress->fetch_add (1);
   }
}

int find_parameter (AEffect *e, const char *name)
{
   for (int i = 0; i < e->num_params; ++i)
   {
      char text [64] = {};
      e->dispatcher (e, EFF_GET_PARAM_NAME, i, 0, text, 0.f);
      if (std::strcmp (text, name) == 0)
         return i;
   }
   return -1;
}

void write_thresholds (AEffect *e, float value)
{
   for (int band = 0; band < NBR_BANDS; ++band)
      e->set_parameter (e, 2 * band, value);
}

std::vector <char> get_chunk (AEffect *e)
{
   void *data = nullptr;
   const intptr_t size = e->dispatcher (e, EFF_GET_CHUNK, 0, 0, &data, 0.f);
   if (data == nullptr || size <= 0)
      return {};
   return std::vector <char> (static_cast <const char *> (data), static_cast <const char *> (data) + size);
}

// Waits until the callback's effClose returned and the callback with it;
// whether it did.
bool await_close (std::atomic <uint64_t> &progress)
{
   const Clock::time_point start = Clock::now ();
   while ((! closed.load () || callbacks_under_way.load () > 0) && ms_since (start) < MS_TO_CLOSE)
   {
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
      progress.fetch_add (1);
   }
   return closed.load () && callbacks_under_way.load () == 0;
}

const char *from_name (From from)
{
   switch (from)
   {
   case From::notice: return "effClose from the automate call of an editor gesture, on the notice thread";
   case From::learned:
      return "effClose from the automate call of a threshold learned after the host's press, on the notice thread";
   case From::restore: return "effClose from the automate call of a restored threshold, inside effSetChunk";
   case From::block: return "effClose from the time call of a block, inside processReplacing";
   }
   return "";
}

} // namespace

int close_from_callback (From from, std::atomic <uint64_t> &progress)
{
   const char *const what = from_name (from);
   const plugin_test::Linked_Plugin plugin = plugin_test::open_linked_plugin (&callback, nullptr, RATE, BLOCK);
   AEffect *const e = plugin.effect;
   if (e == nullptr)
      return 1;
   const std::thread::id control = std::this_thread::get_id ();
   // What the entry counted once the call the close was made from returned.
   vst2_entry::Close_Counts after {};
   // Whether the host's own call into the plug-in stands below the callback.
   bool inside_a_call = true;
   switch (from)
   {
   case From::notice:
      inside_a_call = false;
      arm (HOST_AUTOMATE, control, false);
      plugin_test::post_band_gestures (plugin.processor);
      await_close (progress);
      after = vst2_entry::close_counts ();
      break;
   case From::learned:
   {
      inside_a_call = false;
      const int gate = find_parameter (e, "NOISE GATE");
      if (gate < 0)
      {
         std::fprintf (stderr, "FAIL: %s: no parameter NOISE GATE\n", what);
         return 1;
      }
      e->dispatcher (e, EFF_MAINS_CHANGED, 0, 1, nullptr, 0.f);
      // The audio thread counts no steps: a count it shares with the host's
      // thread would order that thread's press before the close, as no
      // host's threads need be.
      audio = std::thread ([e] { play (e, nullptr, [] { return ! quit_audio.load (); }); });
      while (blocks.load () < GATE_STATISTICS_SLICES)
      {
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
         progress.fetch_add (1);
      }
      arm (HOST_AUTOMATE, control, false);
      e->set_parameter (e, gate, 1.f);
      await_close (progress);
      after = vst2_entry::close_counts ();
      break;
   }
   case From::restore:
   {
      write_thresholds (e, 0.3f);
      std::vector <char> state = get_chunk (e);
      write_thresholds (e, 0.6f);
      arm (HOST_AUTOMATE, control, true);
      e->dispatcher (e, EFF_SET_CHUNK, 0, intptr_t (state.size ()), state.data (), 0.f);
      after = vst2_entry::close_counts ();
      break;
   }
   case From::block:
      e->dispatcher (e, EFF_MAINS_CHANGED, 0, 1, nullptr, 0.f);
      std::thread ([&]
      {
         const Clock::time_point start = Clock::now ();
         play (e, &progress, [&start]
         {
            if (blocks.load () == BLOCKS_BEFORE_CLOSE)
               arm (HOST_GET_TIME, std::this_thread::get_id (), true);
            return ! closed.load () && ms_since (start) < MS_TO_CLOSE;
         });
         after = vst2_entry::close_counts ();
      }).join ();
      break;
   }
   if (! closed.load ())
   {
      std::fprintf (stderr, "FAIL: %s: the callback never came, or its effClose never returned\n", what);
      if (audio.joinable ())
      {
         quit_audio.store (true);
         audio.join ();
      }
      return 1;
   }
   // Anything more would come within these.
   std::this_thread::sleep_for (std::chrono::milliseconds (200));
   progress.fetch_add (1);
   const bool closed_at_once = at_return.done == before.done + 1;
   std::printf ("%s: effClose returned after %.1f ms (for information), its wait entered %llu times; the plug-in "
                "closed %s; calls after effClose returned: %d\n", what, close_ms,
                static_cast <unsigned long long> (at_return.waited - before.waited),
                closed_at_once ? "inside effClose" : after.done == before.done + 1 ? "once the call below returned" : "never",
                late_calls.load ());
   int failures = 0;
   if (at_return.waited != before.waited)
   {
      std::fprintf (stderr, "FAIL: %s: the close waited for the call it was made from\n", what);
      ++ failures;
   }
   if (after.done != before.done + 1)
   {
      std::fprintf (stderr, "FAIL: %s: the plug-in did not close\n", what);
      ++ failures;
   }
   if (inside_a_call && closed_at_once)
   {
      std::fprintf (stderr, "FAIL: %s: the plug-in closed inside the host's call into it\n", what);
      ++ failures;
   }
   if (late_calls.load () > 0)
   {
      std::fprintf (stderr, "FAIL: %s: %d calls reached the host after effClose returned\n", what, late_calls.load ());
      ++ failures;
   }
   return failures;
}

namespace
{

// One of two instances, as the host keeps it: the user field of its effect
// record leads here.
struct Side
{
   AEffect *effect = nullptr;
   // The instance its notice thread's first automate call closes, if any.
   Side *target = nullptr;
   std::atomic <bool> arrived { false };
   // Its effClose returned, after close_ms (written before).
   std::atomic <bool> closed { false };
   double close_ms = 0.0;
   std::atomic <int> late_calls { 0 };
};

Side sides [2];
// The message thread has posted every gesture, and touches neither
// processor for them any more.
std::atomic <bool> gestures_posted { false };

void close_side (Side &side)
{
   const Clock::time_point start = Clock::now ();
   side.effect->dispatcher (side.effect, EFF_CLOSE, 0, 0, nullptr, 0.f);
   side.close_ms = ms_since (start);
   side.closed.store (true);
}

// Whether done came true within MS_TO_CLOSE.
bool await (const std::function <bool ()> &done, std::atomic <uint64_t> *progress)
{
   const Clock::time_point start = Clock::now ();
   while (! done ())
   {
      if (ms_since (start) > MS_TO_CLOSE)
         return false;
      std::this_thread::sleep_for (std::chrono::microseconds (200));
      if (progress != nullptr)
         progress->fetch_add (1);
   }
   return true;
}

// Each instance's first automate call waits until the other's came too,
// then closes its target: both notice threads are in the host at once.
intptr_t side_callback (AEffect *e, int32_t opcode, int32_t, intptr_t, void *, float)
{
   if (opcode == HOST_VERSION)
      return 2400;
   if (e == nullptr || e->user == nullptr)
      return 0;
   Side &side = *static_cast <Side *> (e->user);
   callbacks_under_way.fetch_add (1);
   if (side.closed.load ())
      side.late_calls.fetch_add (1);
   if (opcode == HOST_AUTOMATE && ! side.arrived.exchange (true))
   {
      const Side &other = (&side == &sides [0]) ? sides [1] : sides [0];
      await ([&other] { return other.arrived.load () && gestures_posted.load (); }, nullptr);
      if (side.target != nullptr)
         close_side (*side.target);
   }
   callbacks_under_way.fetch_sub (1);
   return 0;
}

} // namespace

int close_across (Across across, std::atomic <uint64_t> &progress)
{
   const bool crossed = across == Across::crossed;
   const char *const what = crossed ? "A's automate call closes B while B's closes A"
                                    : "A's automate call closes B while B's call is under way";
   plugin_test::Linked_Plugin plugins [2];
   for (int s = 0; s < 2; ++s)
   {
      plugins [s] = plugin_test::open_linked_plugin (&side_callback, &sides [s], RATE, BLOCK);
      if (plugins [s].effect == nullptr)
         return 1;
      sides [s].effect = plugins [s].effect;
   }
   sides [0].target = &sides [1];
   sides [1].target = crossed ? &sides [0] : nullptr;
   const vst2_entry::Close_Counts before = vst2_entry::close_counts ();
   for (const plugin_test::Linked_Plugin &plugin : plugins)
      plugin_test::post_band_gestures (plugin.processor);
   juce::MessageManager::callAsync ([] { gestures_posted.store (true); });
   const bool returned = await ([crossed]
   {
      return sides [1].closed.load () && (! crossed || sides [0].closed.load ()) && callbacks_under_way.load () == 0;
   }, &progress);
   if (! returned)
   {
      std::fprintf (stderr, "FAIL: %s: the callbacks never came, or an effClose never returned\n", what);
      return 1;
   }
   // A goes on telling its gestures; the host closes it itself.
   if (! crossed)
   {
      std::this_thread::sleep_for (std::chrono::milliseconds (200));
      close_side (sides [0]);
   }
   // Anything more would come within these.
   std::this_thread::sleep_for (std::chrono::milliseconds (200));
   progress.fetch_add (1);
   const vst2_entry::Close_Counts after = vst2_entry::close_counts ();
   std::printf ("%s: B's effClose returned after %.1f ms, A's after %.1f ms%s (for information); waits entered "
                "%llu, run out %llu; calls after effClose returned: %d to A, %d to B\n", what, sides [1].close_ms,
                sides [0].close_ms, crossed ? "" : " (from the host's thread, once A's gestures were told)",
                static_cast <unsigned long long> (after.waited - before.waited),
                static_cast <unsigned long long> (after.waited_out - before.waited_out), sides [0].late_calls.load (),
                sides [1].late_calls.load ());
   int failures = 0;
   // Waiting for a call that is closing too, a close would wait the whole
   // second given to a late call.
   if (after.waited_out != before.waited_out)
   {
      std::fprintf (stderr, "FAIL: %s: a close waited the whole second for the other's call\n", what);
      ++ failures;
   }
   if (after.done != before.done + 2)
   {
      std::fprintf (stderr, "FAIL: %s: %llu of the two plug-ins closed\n", what,
                    static_cast <unsigned long long> (after.done - before.done));
      ++ failures;
   }
   if (sides [0].late_calls.load () + sides [1].late_calls.load () > 0)
   {
      std::fprintf (stderr, "FAIL: %s: calls reached the host after its effClose returned\n", what);
      ++ failures;
   }
   return failures;
}

} // namespace closing_host
