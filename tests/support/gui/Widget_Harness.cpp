/*
 * Paints one component into a recorder that the caller then owns.
 */
#include "support/gui/Widget_Harness.h"

namespace velq_test
{

std::unique_ptr <Recording_Graphics> record_paint (juce::Component &component, juce::Rectangle <int> target)
{
   auto context = std::make_unique <Recording_Graphics> (target.isEmpty () ? component.getLocalBounds () : target);
   juce::Graphics g (*context);
   // Called directly, so child components are not drawn.
   component.paint (g);
   return context;
}

} // namespace velq_test
