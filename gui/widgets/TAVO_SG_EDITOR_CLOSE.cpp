/*
 * Draws a cross and reports to the parent. Entering and pressing each post a command; leaving only
 * restores the grey colour. Closing itself is left to the parent, since a press changes nothing
 * here.
 */
#include "gui/widgets/TAVO_SG_EDITOR_CLOSE.h"

#include "gui/widgets/Parent_Command.h"

#include <algorithm>

namespace
{

constexpr int ID_CLOSE = 5000;
constexpr int ID_ENTER = 5029;

} // namespace

TAVO_SG_EDITOR_CLOSE::TAVO_SG_EDITOR_CLOSE ()
{
   // paint draws only the two strokes, so what lies behind must be painted too.
   setOpaque (false);
   setSize (100, 100);
}

void TAVO_SG_EDITOR_CLOSE::mouseEnter (const juce::MouseEvent &)
{
   hovered = true;
   post_command_to_parent (*this, ID_ENTER);
   repaint ();
}

void TAVO_SG_EDITOR_CLOSE::mouseExit (const juce::MouseEvent &)
{
   hovered = false;
   repaint ();
}

void TAVO_SG_EDITOR_CLOSE::mouseDown (const juce::MouseEvent &)
{
   post_command_to_parent (*this, ID_CLOSE);
}

void TAVO_SG_EDITOR_CLOSE::paint (juce::Graphics &g)
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   if (w < 1.f || h < 1.f)
      return;
   // At 40 x 40 the strokes run from 2 to 38 and are 4.5 thick.
   const float m = 0.05f * h;
   const float iw = std::max (w - 2.f * m, 0.f);
   const float ih = std::max (h - 2.f * m, 0.f);
   const float thickness = ih * 0.125f;
   g.setColour (hovered ? juce::Colours::white : juce::Colours::grey);
   g.drawLine (m, m, m + iw, m + ih, thickness);
   g.drawLine (m + iw, m, m, m + ih, thickness);
}
