/*
 * Shows help text that fades in, out and across to the next text, and a switch for help. Requests
 * only set state; timerCallback moves pulse, change_level and visibility by the time passed and
 * asks for the repaint, and paint turns these levels into opacities. While the timer is stopped,
 * no level moves. The switch does not touch the strip: it posts commands to its parent.
 */
#include "gui/widgets/TAVO_HELP.h"

#include "gui/widgets/Parent_Command.h"

#include <algorithm>
#include <cmath>

namespace
{

// Rates are in level per second: 4.9 completes a cross-fade in about 0.2 s, 0.65 the icon
// animation in about 1.5 s, and 2 a fade in or out in 0.5 s.
constexpr float CHANGE_RATE = 4.9f;
constexpr float PULSE_RATE = 0.65f;
constexpr float VISIBILITY_RATE = 2.f;
constexpr float RING_THICKNESS = 0.1732143f;

const juce::Colour ICON_GREY (0xff949494u);

// The framework's default serif typeface, in the regular style.
juce::Font serif_font (float height)
{
   juce::Font f (juce::Font::getDefaultSerifFontName (), height, juce::Font::plain);
   f.setTypefaceStyle ("Regular");
   return f;
}

float clamp01 (float x)
{
   return juce::jlimit (0.f, 1.f, x);
}

} // namespace

TAVO_HELP::TAVO_HELP (const Editor_Platform &platform_)
:  platform (platform_)
{
   startTimer (TIMER_MS);
}

TAVO_HELP::~TAVO_HELP ()
{
   stopTimer ();
}

void TAVO_HELP::Set_Help_Enabled (bool on)
{
   enabled = on;
   pulse = 0.f;
   // Without this new time base, the first tick after a pause would count the whole pause as one
   // step.
   last_tick_ms = platform.clock.millisecond_counter ();
   if (on)
      startTimer (TIMER_MS);
   else
      stopTimer ();
}

void TAVO_HELP::Show_Help_Text (int k, const juce::String &t)
{
   // After a request for none, the same control counts as new: the calls 3, -1, 3 show its text
   // again, where otherwise shown would stay false. Repeating the current k changes nothing, even
   // with another t.
   if (k != -1 && requested_index == -1)
      shown_index = -1;
   // The text stays in place, so it can still be drawn while visibility falls.
   if (k == -1)
      shown = false;
   else if (shown_index != k)
   {
      shown_index = k;
      previous_text = text;
      text = t;
      change_level = 1.f;
      shown = true;
   }
   requested_index = k;
}

void TAVO_HELP::mouseDown (const juce::MouseEvent &)
{
   if (text_only)
      hints_on = ! hints_on;
}

void TAVO_HELP::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   // The unsigned difference stays right when the counter wraps round to 0.
   const float dt = float (uint32_t (now - last_tick_ms)) / 1000.f;
   last_tick_ms = now;

   bool changed = false;
   if (change_level > 0.f)
   {
      change_level = clamp01 (change_level - CHANGE_RATE * dt);
      changed = true;
   }
   if (pulse < 1.f)
   {
      pulse = std::min (1.f, pulse + PULSE_RATE * dt);
      changed = true;
   }
   if (shown && hints_on)
   {
      if (visibility < 1.f)
      {
         visibility = clamp01 (visibility + VISIBILITY_RATE * dt);
         changed = true;
      }
   }
   else if (visibility > 0.f)
   {
      visibility = clamp01 (visibility - VISIBILITY_RATE * dt);
      changed = true;
   }
   if (changed)
      repaint ();
}

void TAVO_HELP::paint_icon (juce::Graphics &g, float h)
{
   const float p = pulse;
   // The icon is white up to this pulse, which at 0.65 per second takes about 0.23 s for 0.15 and
   // 0.05 s for 0.035. After that it fades out.
   const float threshold = enabled ? 0.15f : 0.035f;
   const float c = float (int (0.1f * h));
   const float box = float (int (h));

   g.setColour (p <= threshold ? juce::Colours::white : ICON_GREY.withMultipliedBrightness (p).withAlpha (1.f - p));
   g.setFont (serif_font (h));
   g.drawText ("?", juce::Rectangle <int> (int (0.12f * h), 0, int (h), int (h)), juce::Justification::centred, false);

   g.setColour (p <= threshold ? juce::Colours::white : ICON_GREY.withAlpha (1.f - std::sqrt (p)));
   const float r1 = (0.3f * p + 0.5f) * h * 0.26f;
   g.drawEllipse (c - r1, -r1, box + 2.f * r1, box + 2.f * r1, RING_THICKNESS * h);

   // The second ring brightens until v reaches 1 at p = 0.58, then drops fast: v = 2 gives 0.5 to
   // the 8th, about 0.004, and p = 1 gives 0.
   float v = 3.f * p * p;
   if (v > 1.f)
      v = std::pow (clamp01 (1.5f - 0.5f * v), 8.f);
   g.setColour (ICON_GREY.withAlpha (0.5f * v));
   const float r2 = (1.6f * p + 0.1f) * h * 0.25f;
   g.drawEllipse (c - r2, -r2, box + 2.f * r2, box + 2.f * r2, RING_THICKNESS * h * (1.f - 0.99f * p));

   g.setColour (juce::Colours::darkgrey);
   g.fillRect (0.f, 0.f, 1.f, h);
}

void TAVO_HELP::paint (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0)
      return;
   g.fillAll (juce::Colours::black);

   float text_height = 0.31f * float (h);
   if (! text_only)
   {
      paint_icon (g, float (h));
      text_height = 0.34f * float (h);
   }
   g.setFont (platform.fonts.font ("Arial", text_height, "Regular"));

   // A minimum scale of 0 leaves the squeeze to the framework's default.
   const auto draw = [&] (const juce::String &t, float opacity) {
      g.setColour (juce::Colours::white.withAlpha (clamp01 (opacity)));
      g.drawFittedText (t, 0, 0, w, h, juce::Justification::centred, 2, 0.f);
   };
   // The two opacities add up to visibility: at full visibility, change_level 0.25 gives the new
   // text 0.75 and the old one 0.25.
   if (change_level > 0.f)
   {
      draw (text, (1.f - change_level) * visibility);
      draw (previous_text, change_level * visibility);
   }
   else
      draw (text, visibility);
}

TAVO_HELP_SHOW::TAVO_HELP_SHOW ()
{
   setOpaque (true);
}

void TAVO_HELP_SHOW::mouseEnter (const juce::MouseEvent &)
{
   hover = true;
   repaint ();
}

void TAVO_HELP_SHOW::mouseExit (const juce::MouseEvent &)
{
   hover = false;
   repaint ();
}

void TAVO_HELP_SHOW::mouseDown (const juce::MouseEvent &)
{
   post_command_to_parent (*this, help_on ? CMD_HELP_OFF : CMD_HELP_ON);
   help_on = ! help_on;
   hover = false;
   repaint ();
}

void TAVO_HELP_SHOW::paint (juce::Graphics &g)
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   g.fillAll (juce::Colours::black);
   g.setColour (juce::Colour (0xff303030u));
   // Starting at -1 puts the left and top edges outside the component, so only the right and
   // bottom lines show.
   g.drawRect (juce::Rectangle <float> (-1.f, -1.f, w + 1.f, h + 1.f), 1.f);

   juce::Colour colour;
   if (help_on)
      colour = hover ? juce::Colour (0xfff8f8f8u) : juce::Colours::lightgrey;
   else
      colour = hover ? juce::Colours::grey : juce::Colours::darkgrey;
   g.setColour (colour);
   g.setFont (serif_font (0.5482143f * w));
   g.drawText ("?", juce::Rectangle <int> (0, 0, int (w), int (h)), juce::Justification::centred, false);
   g.drawEllipse (0.1607143f * w, 0.1607143f * w, 0.6607143f * w, 0.6607143f * w, 0.08392857f * w);
}
