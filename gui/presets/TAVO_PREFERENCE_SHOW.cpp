#include "gui/presets/TAVO_PREFERENCE_SHOW.h"

#include "gui/presets/Preset_GUI_Commands.h"

#include <cmath>

void TAVO_draw_gear (juce::Graphics &g, juce::Point <float> centre, float r, float phi, juce::Colour colour)
{
   const float pi = juce::MathConstants <float>::pi;
   g.setColour (colour);
   g.fillEllipse (juce::Rectangle <float> (2.f * r, 2.f * r).withCentre (centre));
   g.setColour (juce::Colours::black);
   g.fillEllipse (juce::Rectangle <float> (1.36f * r, 1.36f * r).withCentre (centre));

   // A tooth's narrow edge points outward once turned by theta + pi / 2.
   juce::Path tooth;
   tooth.startNewSubPath (-12.f, -10.f);
   tooth.lineTo (12.f, -10.f);
   tooth.lineTo (20.f, 10.f);
   tooth.lineTo (-20.f, 10.f);
   tooth.closeSubPath ();
   g.setColour (colour);
   for (int k = 0; k < 10; ++k)
   {
      const float theta = phi + float (k) * pi / 5.f;
      const juce::AffineTransform place = juce::AffineTransform::scale (0.01171f * r)
                                             .rotated (theta + pi / 2.f)
                                             .translated (centre.x + 1.1f * r * std::cos (theta),
                                                          centre.y + 1.1f * r * std::sin (theta));
      g.fillPath (tooth, place);
   }
}

TAVO_PREFERENCE_SHOW::TAVO_PREFERENCE_SHOW (const Editor_Platform &platform_)
:  lastTickMs (platform_.clock.millisecond_counter ()), platform (platform_)
{
   setOpaque (true);
}

TAVO_PREFERENCE_SHOW::~TAVO_PREFERENCE_SHOW ()
{
   stopTimer ();
}

void TAVO_PREFERENCE_SHOW::mouseEnter (const juce::MouseEvent &)
{
   hovered = true;
   repaint ();
   startTimer (TIMER_MS);
}

void TAVO_PREFERENCE_SHOW::mouseExit (const juce::MouseEvent &)
{
   hovered = false;
   repaint ();
   stopTimer ();
}

void TAVO_PREFERENCE_SHOW::mouseDown (const juce::MouseEvent &)
{
   if (juce::Component *parent = getParentComponent ())
      parent->postCommandMessage (open ? GUI_CMD_SETTINGS_CLOSE : GUI_CMD_SETTINGS_OPEN);
   open = ! open;
   // Shown as if the pointer had left, while the gear keeps turning.
   hovered = false;
   repaint ();
}

void TAVO_PREFERENCE_SHOW::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   rotation += 2.5f * float (now - lastTickMs) * 0.001f;
   lastTickMs = now;
   repaint ();
}

juce::Colour TAVO_PREFERENCE_SHOW::gear_colour () const
{
   if (open)
      return hovered ? juce::Colour (0xfff8f8f8) : juce::Colours::lightgrey;
   return hovered ? juce::Colours::grey : juce::Colours::darkgrey;
}

void TAVO_PREFERENCE_SHOW::paint (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w < 1 || h < 1)
      return;
   g.fillAll (juce::Colours::black);
   g.setColour (juce::Colour (0xff303030));
   g.drawRect (-1, -1, w + 1, h + 1, 1);
   TAVO_draw_gear (g, { 0.5f * float (w), 0.5f * float (h) }, 0.3f * float (w),
                   rotation * juce::MathConstants <float>::pi / 10.f, gear_colour ());
}
