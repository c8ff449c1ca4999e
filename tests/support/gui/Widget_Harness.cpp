#include "support/gui/Widget_Harness.h"

#include "support/gui/Message_Pump.h"

namespace velq_test
{

namespace
{

// Posted by the parent to itself behind the children's ids: the framework
// delivers in posting order, so once it is back everything before it is.
constexpr int FLUSH_MARK = -0x7f7f;

} // namespace

void Recording_Parent::handleCommandMessage (int id)
{
   if (id == FLUSH_MARK)
      _flushed = true;
   else
      _ids.push_back (id);
}

std::vector <int> Recording_Parent::take_ids ()
{
   _flushed = false;
   postCommandMessage (FLUSH_MARK);
   pump_messages_until ([this] { return _flushed; }, 5000);
   std::vector <int> ids;
   ids.swap (_ids);
   return ids;
}

juce::MouseEvent mouse_event (juce::Component &component, float x, float y, juce::ModifierKeys mods)
{
   const juce::Time now = juce::Time::getCurrentTime ();
   return juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), { x, y }, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, { x, y }, now, 1, false);
}

std::unique_ptr <Recording_Graphics> record_paint (juce::Component &component, juce::Rectangle <int> target)
{
   auto context = std::make_unique <Recording_Graphics> (target.isEmpty () ? component.getLocalBounds () : target);
   juce::Graphics g (*context);
   component.paint (g);
   return context;
}

} // namespace velq_test
