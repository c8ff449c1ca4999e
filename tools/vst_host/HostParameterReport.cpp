#include "HostParameterReport.h"

#include <algorithm>

namespace
{
constexpr size_t MAX_EVENTS = 1 << 16;
}

Host_Parameter_Report::Host_Parameter_Report (juce::AudioPluginInstance &p)
:  plugin (p)
{
   events.reserve (MAX_EVENTS);
   gesture_depth.assign (size_t (plugin.getParameters ().size ()), 0);
   for (auto *param : plugin.getParameters ())
      param->addListener (this);
}

Host_Parameter_Report::~Host_Parameter_Report ()
{
   for (auto *param : plugin.getParameters ())
      param->removeListener (this);
}

void Host_Parameter_Report::parameterValueChanged (int index, float value)
{
   add ({ index, 0, value });
}

void Host_Parameter_Report::parameterGestureChanged (int index, bool starting)
{
   add ({ index, starting ? 1 : -1, 0.f });
}

void Host_Parameter_Report::add (const Event &e)
{
   std::lock_guard<std::mutex> hold (lock);
   if (e.gesture != 0 && e.index >= 0 && size_t (e.index) < gesture_depth.size ())
      gesture_depth [size_t (e.index)] += e.gesture;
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
      if (e.gesture != 0)
         out << "param_gesture: " << e.index << (e.gesture > 0 ? " begin" : " end") << "\n";
      else
         out << "param_value: " << e.index << " " << juce::String (e.value, 6) << "\n";
   }
   if (lost > 0)
      out << "param_events_dropped: " << lost << "\n";
}
