#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <ostream>
#include <vector>

// What the plug-in tells the host about its parameters (automation values
// and the begin and end of each gesture), kept in order from whatever
// thread it comes and printed later from the message thread as
//   param_gesture: I begin|end
//   param_value: I V
class Host_Parameter_Report : private juce::AudioProcessorParameter::Listener
{
public:
   explicit Host_Parameter_Report (juce::AudioPluginInstance &plugin);
   ~Host_Parameter_Report () override;

   // Prints and forgets what came since the last call.
   void print (std::ostream &out);
   // How many parameters are in a gesture that began and has not ended.
   int open_gestures ();

private:
   struct Event
   {
      int index;
      int gesture;   // 1 begin, -1 end, 0 a value
      float value;
   };

   void parameterValueChanged (int index, float value) override;
   void parameterGestureChanged (int index, bool starting) override;
   void add (const Event &e);

   juce::AudioPluginInstance &plugin;
   std::mutex lock;
   // Sized once: the plug-in may report from its audio thread.
   std::vector<Event> events;
   long long dropped = 0;
   // Per parameter: gestures begun less gestures ended.
   std::vector<int> gesture_depth;
};
