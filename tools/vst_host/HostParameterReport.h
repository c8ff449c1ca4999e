#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <vector>

struct Host_Audio_Watch;

// What the plug-in tells the host about its parameters (automation values
// and the begin and end of each gesture) and about itself (latency and
// display changes), kept in order from whatever thread it comes and printed
// later from the message thread as
//   param_gesture: I begin|end
//   param_value: I V
//   host_change: latency|parameter info|program|state ...
// Each notice is told with the thread it came on, and whether a user action
// (a script step of pointer or key input, a state load, the editor's close)
// caused it: it came while one played or before CAUSE_MS passed after it,
// on the clock and as the threads between an action and its notice saw it
// (the host's audio blocks, and ticks of a timer on the message thread), so
// that a busy machine that slows them does not make a late notice look
// uncaused. One from the audio thread, or without a user action, gets a line
// of its own:
//   host_call_flagged: <the notice> on the audio thread, without a user action
// (a display change reaches the host's framework on that thread and is
// handed on later, so its thread is the message thread's).
class Host_Parameter_Report : private juce::AudioProcessorParameter::Listener, private juce::AudioProcessorListener,
                              private juce::Timer
{
public:
   static constexpr double CAUSE_MS = 1000.0;
   static constexpr int TICK_MS = 10;

   // On the message thread; watch counts the host's audio blocks.
   Host_Parameter_Report (juce::AudioPluginInstance &plugin, const Host_Audio_Watch &watch);
   ~Host_Parameter_Report () override;

   // Prints and forgets what came since the last call.
   void print (std::ostream &out);
   // Every notice so far by thread, and those without a user action:
   //   host_calls: N, audio thread A, message thread M, other threads O, without a user action U
   void print_summary (std::ostream &out);
   // How many parameters are in a gesture that began and has not ended.
   int open_gestures ();
   // A user action begins or ends playing.
   void user_action (bool begins);

private:
   enum Where { AUDIO, MESSAGE, OTHER, WHERE_COUNT };

   struct Event
   {
      int index;
      int gesture;   // 1 begin, -1 end, 0 a value, 2 a change of the processor
      float value;
      int changes;   // for 2: which, as bits
      Where where;
      bool caused;
   };

   void parameterValueChanged (int index, float value) override;
   void parameterGestureChanged (int index, bool starting) override;
   void audioProcessorParameterChanged (juce::AudioProcessor *, int, float) override {}
   void audioProcessorChanged (juce::AudioProcessor *, const ChangeDetails &details) override;
   void timerCallback () override;
   void add (Event e);
   // Whether a notice now still falls within the last action's window.
   bool within_cause () const;

   juce::AudioPluginInstance &plugin;
   const Host_Audio_Watch &watch;
   std::mutex lock;
   // Sized once: the plug-in may report from its audio thread.
   std::vector<Event> events;
   long long dropped = 0;
   // Per parameter: gestures begun less gestures ended.
   std::vector<int> gesture_depth;
   long long counts [WHERE_COUNT] = {};
   long long uncaused = 0;
   // User actions playing, and when the last one ended: hi-res ms, the
   // message thread's ticks and the audio blocks then.
   std::atomic<int> actions_playing { 0 };
   std::atomic<double> action_ended_ms { -1.0e12 };
   std::atomic<long long> ticks { 0 };
   std::atomic<long long> action_ended_tick { -1000000000 };
   std::atomic<long long> action_ended_block { -1000000000 };
};
