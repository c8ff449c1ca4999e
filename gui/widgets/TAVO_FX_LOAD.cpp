#include "gui/widgets/TAVO_FX_LOAD.h"

#include "gui/widgets/Parent_Command.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int ID_PRESSED = 5181;
constexpr int ID_ENTER = 5027;

constexpr float APPEAR_PER_SECOND = 1.15f;
constexpr float HOVER_RISE_PER_SECOND = 9.4f;
constexpr float HOVER_FALL_PER_SECOND = 1.4f;
constexpr float BOUNCES_PER_SECOND = 0.9f;

} // namespace

TAVO_FX_LOAD::TAVO_FX_LOAD (const Editor_Platform &platform_)
:  platform (platform_)
{
   setOpaque (false);
   lastTickMs = platform.clock.millisecond_counter ();

   static constexpr float PLUS [12] [2] = {
      { 3, -21 }, { 3, -4 }, { 20, -4 }, { 20, 2 }, { 3, 2 }, { 3, 19 },
      { -3, 19 }, { -3, 2 }, { -20, 2 }, { -20, -4 }, { -3, -4 }, { -3, -21 }
   };
   icon.startNewSubPath (PLUS [0] [0], PLUS [0] [1]);
   for (int i = 1; i < 12; ++i)
      icon.lineTo (PLUS [i] [0], PLUS [i] [1]);
   icon.closeSubPath ();

   startTimer (TIMER_MS);
   setSize (600, 400);
}

void TAVO_FX_LOAD::mouseEnter (const juce::MouseEvent &)
{
   hovered = true;
   phase = 0.f;
   wobble = 0.f;
   lastTickMs = platform.clock.millisecond_counter ();
   startTimer (TIMER_MS);
   post_command_to_parent (*this, ID_ENTER);
}

// The timer may have stopped while the pointer was over the button (the
// appearance completed); the highlight still has to fade out.
void TAVO_FX_LOAD::mouseExit (const juce::MouseEvent &)
{
   hovered = false;
   if (hoverLevel > 0.f)
   {
      lastTickMs = platform.clock.millisecond_counter ();
      startTimer (TIMER_MS);
   }
}

void TAVO_FX_LOAD::mouseDown (const juce::MouseEvent &)
{
   post_command_to_parent (*this, ID_PRESSED);
}

// The hit circle follows the height and does not bounce; the drawn circle
// follows the width.
bool TAVO_FX_LOAD::hitTest (int x, int y)
{
   const float dx = float (x) - 0.73f * float (getWidth ());
   const float dy = float (y) - 0.5f * float (getHeight ());
   return std::hypot (dx, dy) < 0.375f * float (getHeight ());
}

void TAVO_FX_LOAD::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   // Hidden or disabled: the appearance waits until the owner shows it.
   if (! isEnabled () || ! isVisible ())
   {
      lastTickMs = now;
      return;
   }
   const float dt = float (now - lastTickMs) * 0.001f;
   lastTickMs = now;

   if (appear < 1.f)
   {
      appear += APPEAR_PER_SECOND * dt;
      if (appear >= 1.f)
      {
         appear = 1.f;
         // A fade-out still under way stops the timer itself.
         if (hovered || hoverLevel <= 0.f)
            stopTimer ();
      }
      repaint ();
   }

   if (hovered)
   {
      if (hoverLevel < 1.f)
         hoverLevel = std::min (1.f, hoverLevel + HOVER_RISE_PER_SECOND * dt);
   }
   else
   {
      if (hoverLevel <= 0.f)
      {
         // Settled: nothing left to animate once the button has appeared.
         if (appear >= 1.f)
            stopTimer ();
         return;
      }
      hoverLevel -= HOVER_FALL_PER_SECOND * dt;
      if (hoverLevel <= 0.f)
      {
         hoverLevel = 0.f;
         // While the button is still appearing, the appearance stops the timer.
         if (appear >= 1.f)
            stopTimer ();
      }
   }

   phase += BOUNCES_PER_SECOND * dt;
   if (phase >= 1.f)
      phase -= 1.f;
   wobble = juce::MathConstants <float>::twoPi * std::pow (phase, 0.88f);
   repaint ();
}

void TAVO_FX_LOAD::paint (juce::Graphics &g)
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   if (w < 1.f || h < 1.f || appear <= 0.f)
      return;

   const float u = w / 3.f;
   const float d = 0.8f * u;
   const float r = 0.5f * d;
   const float x = 0.73f * w;
   const float y = 0.5f * h + (hovered ? std::sin (wobble) * u * 0.04f : 0.f);
   const float t = 0.45f + 0.55f * hoverLevel;
   const juce::Rectangle <float> circle (x - r, y - r, d, d);

   g.setColour (juce::Colours::darkgrey.interpolatedWith (juce::Colours::lightgrey, t));
   g.fillEllipse (circle);
   const float alpha = std::nearbyint (255.f * std::clamp (t, 0.f, 1.f));
   g.setColour (juce::Colours::lightgrey.withAlpha (juce::uint8 (alpha)));
   g.drawEllipse (circle, 0.3f);

   juce::Path placed (icon);
   placed.applyTransform (juce::AffineTransform::scale (d / 60.f).translated (x, y));
   const juce::Colour ink = juce::Colours::black.withAlpha (juce::uint8 (0x80));
   g.setColour (ink);
   g.fillPath (placed);
   g.strokePath (placed, juce::PathStrokeType (0.5f));
}
