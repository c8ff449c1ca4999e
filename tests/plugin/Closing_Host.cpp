#include "plugin/Closing_Host.h"

#include "plugin/Linked_Plugin.h"
#include "plugin/Vst2_Entry.h"
#include "plugin/raw_vst.h"

#include "core/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdio>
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
long long blocks = 0;

void close_now (AEffect *e)
{
   before = vst2_entry::close_counts ();
   const Clock::time_point start = Clock::now ();
   e->dispatcher (e, EFF_CLOSE, 0, 0, nullptr, 0.f);
   close_ms = ms_since (start);
   at_return = vst2_entry::close_counts ();
   closed.store (true);
}

intptr_t answer_call (AEffect *e, int32_t opcode)
{
   if (opcode == close_opcode && armed.load ()
       && (std::this_thread::get_id () == close_thread) == on_close_thread && armed.exchange (false))
   {
      close_now (e);
      return 0;
   }
   if (opcode == HOST_GET_TIME)
   {
      plugin_test::playing_time (time_info, RATE, blocks * BLOCK);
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
         std::vector <float> in_l (BLOCK), in_r (BLOCK), out_l (BLOCK), out_r (BLOCK);
         float *ins [2] = { in_l.data (), in_r.data () };
         float *outs [2] = { out_l.data (), out_r.data () };
         uint32_t noise = 1u;
         long long sample = 0;
         const Clock::time_point start = Clock::now ();
         while (! closed.load () && ms_since (start) < MS_TO_CLOSE)
         {
            if (blocks == BLOCKS_BEFORE_CLOSE)
               arm (HOST_GET_TIME, std::this_thread::get_id (), true);
            plugin_test::hiss_and_bursts (in_l.data (), in_r.data (), BLOCK, sample, noise);
            e->process_replacing (e, ins, outs, BLOCK);
            ++ blocks;
            progress.fetch_add (1);
         }
         after = vst2_entry::close_counts ();
      }).join ();
      break;
   }
   if (! closed.load ())
   {
      std::fprintf (stderr, "FAIL: %s: the callback never came, or its effClose never returned\n", what);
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

} // namespace closing_host
