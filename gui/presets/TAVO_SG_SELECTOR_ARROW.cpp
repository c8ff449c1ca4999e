/*
 * Draws a small button and turns a press on it into a command for the parent component. Mouse
 * handlers only set flags and request a repaint; painting picks its colours from those flags. The
 * arrow shapes are rebuilt on each resize to a non-empty size, so painting just fills a stored
 * path, while the die is computed as it is drawn.
 */
#include "gui/presets/TAVO_SG_SELECTOR_ARROW.h"

#include "gui/presets/Preset_GUI_Commands.h"

#include <algorithm>

TAVO_SG_SELECTOR_ARROW::TAVO_SG_SELECTOR_ARROW (bool is_next_, int kind_)
:  is_next (is_next_), kind (kind_)
{
   setOpaque (false);
   // Already runs resized, so both triangles exist before the parent lays the button out.
   setSize (100, 100);
}

TAVO_SG_SELECTOR_ARROW::~TAVO_SG_SELECTOR_ARROW () = default;

int TAVO_SG_SELECTOR_ARROW::command () const
{
   if (kind == KIND_RANDOM)
      return GUI_CMD_PRESET_RANDOM;
   return is_next ? GUI_CMD_PRESET_NEXT : GUI_CMD_PRESET_PREVIOUS;
}

void TAVO_SG_SELECTOR_ARROW::mouseEnter (const juce::MouseEvent &)
{
   mouse_over = true;
   repaint ();
}

void TAVO_SG_SELECTOR_ARROW::mouseExit (const juce::MouseEvent &)
{
   mouse_over = false;
   repaint ();
}

void TAVO_SG_SELECTOR_ARROW::mouseDown (const juce::MouseEvent &)
{
   // The post is asynchronous: the parent handles the command after this handler has returned, and
   // a button without a parent only changes its look.
   if (juce::Component *parent = getParentComponent ())
      parent->postCommandMessage (command ());
   pressed = true;
   repaint ();
}

void TAVO_SG_SELECTOR_ARROW::mouseUp (const juce::MouseEvent &)
{
   pressed = false;
   repaint ();
}

void TAVO_SG_SELECTOR_ARROW::resized ()
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0)
      return;
   const auto px = [w] (float f) { return float (juce::roundToInt (f * float (w))); };
   const auto py = [h] (float f) { return float (juce::roundToInt (f * float (h))); };
   // Adding a triangle appends to a path, so the old one must go first. At 20 x 20 this one gets
   // the corners (16, 4), (16, 16) and (4, 10).
   path_previous.clear ();
   path_previous.addTriangle (px (0.8f), py (0.2f), px (0.8f), py (0.8f), px (0.2f), py (0.5f));
   path_next.clear ();
   path_next.addTriangle (px (0.2f), py (0.2f), px (0.2f), py (0.8f), px (0.8f), py (0.5f));
}

void TAVO_SG_SELECTOR_ARROW::paint (juce::Graphics &g)
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   if (kind == KIND_ARROW)
   {
      juce::Colour fill = juce::Colours::darkgrey;
      // Hover is tested before the press here; the die below does the reverse.
      if (mouse_over)
         fill = juce::Colours::lightgrey;
      else if (pressed)
         fill = juce::Colours::white;
      const juce::Path &path = is_next ? path_next : path_previous;
      g.setColour (fill);
      g.fillPath (path);
      g.setColour ((mouse_over && ! pressed) ? juce::Colours::white.withAlpha (juce::uint8 (0x80)) : juce::Colours::grey);
      g.strokePath (path, juce::PathStrokeType (1.f));
      return;
   }

   // The die: a rounded square showing one pip.
   const float m = 0.15f * h;
   // At 20 x 20 the margin is 3 and the face 14 x 14; the clamp keeps a very narrow button from
   // giving a negative width.
   const juce::Rectangle <float> face (m, m, std::max (0.f, w - 2.f * m), std::max (0.f, h - 2.f * m));
   juce::Colour colour = juce::Colours::darkgrey;
   if (pressed)
      colour = juce::Colours::lightgrey;
   else if (mouse_over)
      colour = juce::Colours::grey;
   g.setColour (colour);
   g.fillRoundedRectangle (face, m);
   const float pip = 0.15f * h;
   g.setColour (juce::Colours::black.withAlpha (juce::uint8 (0xB2)));
   g.fillEllipse (juce::Rectangle <float> (pip, pip).withCentre (face.getCentre ()));
}
