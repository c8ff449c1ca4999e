/*
 * Turns the plug-in's listener callbacks into Events, which add stamps with the thread and cause,
 * counts and queues under one lock. print empties that queue into text, while the totals behind
 * print_summary and the gesture depths run on across prints. Callers bracket each user action with
 * user_action (true) and user_action (false), and the times kept at its end are what later notices
 * are judged against.
 */
#include "HostParameterReport.h"

#include "HostAudioWatch.h"

#include <algorithm>

namespace
{
// Room for the notices between two prints; past it they are counted as dropped instead of making
// the vector grow.
constexpr size_t MAX_EVENTS = 1 << 16;

enum Change_Bits { LATENCY = 1, PARAMETER_INFO = 2, PROGRAM = 4, STATE = 8 };
}

Host_Parameter_Report::Host_Parameter_Report (juce::AudioPluginInstance &p, const Host_Audio_Watch &w)
:  plugin (p), watch (w)
{
   // Room and depths are ready before the first addListener, since a notice may come as soon as
   // the plug-in knows the listener.
   events.reserve (MAX_EVENTS);
   gesture_depth.assign (size_t (plugin.getParameters ().size ()), 0);
   for (auto *param : plugin.getParameters ())
      param->addListener (this);
   plugin.addListener (this);
   startTimer (TICK_MS);
}

Host_Parameter_Report::~Host_Parameter_Report ()
{
   stopTimer ();
   plugin.removeListener (this);
   for (auto *param : plugin.getParameters ())
      param->removeListener (this);
}

void Host_Parameter_Report::parameterValueChanged (int index, float value)
{
   // The thread and cause given here are placeholders that add overwrites.
   add ({ index, 0, value, 0, AUDIO, false });
}

void Host_Parameter_Report::parameterGestureChanged (int index, bool starting)
{
   add ({ index, starting ? 1 : -1, 0.f, 0, AUDIO, false });
}

void Host_Parameter_Report::audioProcessorChanged (juce::AudioProcessor *, const ChangeDetails &details)
{
   const int changes = (details.latencyChanged ? LATENCY : 0) | (details.parameterInfoChanged ? PARAMETER_INFO : 0)
                     | (details.programChanged ? PROGRAM : 0) | (details.nonParameterStateChanged ? STATE : 0);
   add ({ -1, 2, 0.f, changes, AUDIO, false });
}

void Host_Parameter_Report::user_action (bool begins)
{
   if (begins)
   {
      actions_playing.fetch_add (1);
      return;
   }
   // The end is stored on all three clocks before the count falls: the other way round, a notice
   // between the two would see no action playing and only the old end.
   action_ended_ms.store (juce::Time::getMillisecondCounterHiRes ());
   action_ended_tick.store (ticks.load ());
   action_ended_block.store (watch.blocks_ever.load ());
   actions_playing.fetch_sub (1);
}

void Host_Parameter_Report::timerCallback ()
{
   ticks.fetch_add (1);
}

bool Host_Parameter_Report::within_cause () const
{
   if (actions_playing.load () > 0)
      return true;
   // One clock still inside the window is enough. With blocks of 480 at 48000 Hz a block is 10 ms,
   // so 100 blocks reach CAUSE_MS, as 100 ticks do. Before any action the far negative starting
   // values put all three outside it.
   const double block_ms = 1000.0 * std::max (plugin.getBlockSize (), 1) / std::max (plugin.getSampleRate (), 1.0);
   return juce::Time::getMillisecondCounterHiRes () - action_ended_ms.load () <= CAUSE_MS
       || double (ticks.load () - action_ended_tick.load ()) * TICK_MS <= CAUSE_MS
       || double (watch.blocks_ever.load () - action_ended_block.load ()) * block_ms <= CAUSE_MS;
}

void Host_Parameter_Report::add (Event e)
{
   e.where = Host_Audio_Watch::on_audio_thread () ? AUDIO
           : juce::MessageManager::existsAndIsCurrentThread () ? MESSAGE : OTHER;
   e.caused = within_cause ();
   std::lock_guard<std::mutex> hold (lock);
   // Depths, counts and uncaused are kept even for an event that finds the queue full, so a
   // dropped end still closes its gesture.
   if ((e.gesture == 1 || e.gesture == -1) && e.index >= 0 && size_t (e.index) < gesture_depth.size ())
      gesture_depth [size_t (e.index)] += e.gesture;
   ++ counts [e.where];
   uncaused += e.caused ? 0 : 1;
   if (events.size () < MAX_EVENTS)
      events.push_back (e);
   else
      ++dropped;
}

int Host_Parameter_Report::open_gestures ()
{
   std::lock_guard<std::mutex> hold (lock);
   return int (std::count_if (gesture_depth.begin (), gesture_depth.end (), [] (int depth) { return depth > 0; }));
}

void Host_Parameter_Report::print (std::ostream &out)
{
   std::vector<Event> taken;
   // Reserved before the lock is taken, so the swap hands events an empty vector with its full
   // room, and the text is written with the lock free.
   taken.reserve (MAX_EVENTS);
   long long lost = 0;
   {
      std::lock_guard<std::mutex> hold (lock);
      taken.swap (events);
      events.reserve (MAX_EVENTS);
      lost = dropped;
      dropped = 0;
   }
   for (const auto &e : taken)
   {
      juce::String line;
      if (e.gesture == 2)
      {
         line = "host_change:";
         line << ((e.changes & LATENCY) != 0 ? " latency" : "") << ((e.changes & PARAMETER_INFO) != 0 ? " parameter info" : "")
              << ((e.changes & PROGRAM) != 0 ? " program" : "") << ((e.changes & STATE) != 0 ? " state" : "");
      }
      else if (e.gesture != 0)
         line << "param_gesture: " << e.index << (e.gesture > 0 ? " begin" : " end");
      else
         line << "param_value: " << e.index << " " << juce::String (e.value, 6);
      out << line << "\n";
      // A flagged notice is printed twice, plain and then with its reasons: "param_gesture: 3
      // begin" is followed by "host_call_flagged: param_gesture: 3 begin on the audio thread,
      // without a user action".
      if (e.where == AUDIO || ! e.caused)
      {
         out << "host_call_flagged: " << line << (e.where == AUDIO ? " on the audio thread" : "")
             << (e.where == AUDIO && ! e.caused ? "," : "") << (e.caused ? "" : " without a user action") << "\n";
      }
   }
   if (lost > 0)
      out << "param_events_dropped: " << lost << "\n";
}

void Host_Parameter_Report::print_summary (std::ostream &out)
{
   std::lock_guard<std::mutex> hold (lock);
   out << "host_calls: " << (counts [AUDIO] + counts [MESSAGE] + counts [OTHER]) << ", audio thread " << counts [AUDIO]
       << ", message thread " << counts [MESSAGE] << ", other threads " << counts [OTHER] << ", without a user action "
       << uncaused << "\n";
}
