#include "gui/widgets/TAVO_SG_KNOB.h"

#include "gui/widgets/Parent_Command.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float PI = juce::MathConstants <float>::pi;
// The travel, clockwise from straight up.
constexpr float TRAVEL_START = 1.3f * PI;
constexpr float TRAVEL_END = 2.7f * PI;
constexpr float TOP = 2.f * PI;
// A bipolar arc this close to the middle shows as a small centre mark.
constexpr float CENTRE_BAND = 0.002f;

const juce::Colour ARC_COLOUR (0xFF52A8F1u);
const juce::Colour GLOW_COLOUR (0x0852A8F1u);

// Values from outside may lie beyond the travel or be no number.
float limit01 (float v)
{
   return (v > 0.f) ? std::min (v, 1.f) : 0.f;
}

float angle_of (float v)
{
   return TRAVEL_START + 1.4f * PI * v;
}

juce::Path ring_segment (juce::Point <float> c, float radius, float inner, float from, float to)
{
   juce::Path p;
   p.addPieSegment (c.x - radius, c.y - radius, 2.f * radius, 2.f * radius, from, to, inner);
   return p;
}

juce::Point <float> at_radius (juce::Point <float> c, float r, float a)
{
   return { c.x + r * std::sin (a), c.y - r * std::cos (a) };
}

} // namespace

TAVO_SG_KNOB::TAVO_SG_KNOB (const Editor_Platform &platform_)
:  platform (platform_)
{
   setOpaque (false);
   setSize (512, 512);
}

void TAVO_SG_KNOB::mouseEnter (const juce::MouseEvent &)
{
   repaint ();
}

void TAVO_SG_KNOB::mouseExit (const juce::MouseEvent &)
{
   repaint ();
}

void TAVO_SG_KNOB::mouseDown (const juce::MouseEvent &e)
{
   if (data == nullptr)
      return;
   startValue = data->value;
   pressScreen = e.getMouseDownScreenPosition ();
   const juce::MouseInputSource *dragging = juce::Desktop::getInstance ().getDraggingMouseSource (0);
   platform.keys.set_unbounded_movement ((dragging != nullptr) ? *dragging : e.source, true);
   platform.keys.set_cursor (*this, juce::MouseCursor::NoCursor);
   pressed = true;
   post_command_to_parent (*this, MSG_PRESSED);
}

void TAVO_SG_KNOB::mouseDrag (const juce::MouseEvent &e)
{
   if (data == nullptr || ! pressed)
      return;
   const int d = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
   const float step = DRAG_STEP * float (d);
   const float v = limit01 (startValue - step);
   // At a limit the press value moves with the pointer, so that turning
   // back moves the knob at once.
   if (v == 1.f)
      startValue = step + 1.f;
   else if (v == 0.f)
      startValue = step;
   data->value = v;
   post_command_to_parent (*this, MSG_CHANGED);
   repaint ();
}

void TAVO_SG_KNOB::mouseUp (const juce::MouseEvent &e)
{
   if (! pressed)
      return;
   // Switching unbounded movement off moves the pointer into the knob
   // itself, so the pointer goes back after that.
   platform.keys.set_unbounded_movement (e.source, false);
   platform.keys.warp_pointer (pressScreen);
   platform.keys.set_cursor (*this, juce::MouseCursor::ParentCursor);
   pressed = false;
   post_command_to_parent (*this, MSG_RELEASED);
   repaint ();
}

void TAVO_SG_KNOB::mouseDoubleClick (const juce::MouseEvent &)
{
   if (data == nullptr)
      return;
   data->value = data->defaultValue;
   post_command_to_parent (*this, MSG_CHANGED);
   repaint ();
}

bool TAVO_SG_KNOB::hitTest (int x, int y)
{
   const float dx = float (x) - 0.5f * float (getWidth ());
   const float dy = float (y) - 0.5f * float (getHeight ());
   return std::hypot (dx, dy) < float (getHeight ()) * 150.f / 512.f;
}

void TAVO_SG_KNOB::paint (juce::Graphics &g)
{
   const int wi = getWidth ();
   const int hi = getHeight ();
   if (wi < 1 || hi < 1 || data == nullptr)
      return;
   const float w = float (wi);
   const float h = float (hi);
   const float m = float (std::min (wi / 2, hi / 2));
   const float R = (m - 2.f) * 0.82f * 0.94f;
   const juce::Point <float> C (0.5f * w, 0.5f * h);
   const juce::Rectangle <float> bounds (0.f, 0.f, w, h);

   const float shown = limit01 (data->shownValue);
   const bool centred = (data->style == 1) && std::abs (shown - 0.5f) < CENTRE_BAND;
   float arc_from = (data->style == 1) ? TOP : TRAVEL_START;
   float arc_to = angle_of (shown);
   if (centred)
   {
      arc_from = TOP - 0.08f;
      arc_to = TOP + 0.08f;
   }

   if (R > 0.f)
   {
      const juce::Path track = ring_segment (C, 1.08f * R, 0.6f, TRAVEL_START, TRAVEL_END);
      g.setColour (juce::Colours::black.brighter (0.15f));
      g.fillPath (track);
      if (arc_from != arc_to)
      {
         g.setColour (centred ? juce::Colours::grey.brighter (1.4f) : ARC_COLOUR);
         g.fillPath (ring_segment (C, 1.07f * R, 0.64f, arc_from, arc_to));
      }
      g.setColour (juce::Colours::black);
      g.strokePath (track, juce::PathStrokeType (h * 0.0061f * 3.18f));
   }

   g.setColour (juce::Colours::black);
   g.fillEllipse (bounds.reduced (0.2f * h));
   g.setColour (juce::Colours::darkgrey);
   g.drawEllipse (bounds.reduced (0.22f * h), 1.f);
   if (centreMark)
   {
      g.setColour (juce::Colours::royalblue.withAlpha (juce::uint8 (0x36)));
      g.fillEllipse (bounds.reduced (0.22f * w));
   }

   const float a = angle_of (limit01 (data->value));
   const juce::Point <float> inner = at_radius (C, 0.15f * (m - 2.f), a);
   const juce::Point <float> outer = at_radius (C, 0.46f * (m - 2.f), a);
   const float thickness = 0.05f * h;
   g.setColour (juce::Colours::white.darker (0.1f));
   g.drawLine ({ inner, outer }, thickness);
   g.fillEllipse (juce::Rectangle <float> (thickness, thickness).withCentre (inner));
   g.fillEllipse (juce::Rectangle <float> (thickness, thickness).withCentre (outer));

   if (R > 0.f && ! centred && arc_from != arc_to)
   {
      g.setColour (GLOW_COLOUR);
      g.fillPath (ring_segment (C, 1.07f * R, 0.64f, arc_from, arc_to));
   }
}
