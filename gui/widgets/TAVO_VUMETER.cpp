/*
 * Shows two levels as horizontal bars on black, animated by a timer. Each tick reads the public
 * level fields and moves the shown levels, clip glow, held peaks and hover fade by the time
 * elapsed, then asks for a repaint; paint only reads that state. The mouse handlers switch hover,
 * which fades the readouts and the scale in and out, and a click posts a command to the parent.
 */
#include "gui/widgets/TAVO_VUMETER.h"

#include "gui/widgets/Legible_Text.h"
#include "gui/widgets/Parent_Command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace
{

// All four rates are per second on values from 0 to 1: the hover fade takes about 0.56 s, and a
// full bar falls to nothing in about 1.5 s.
constexpr float HOVER_RATE = 1.8f;
constexpr float CLIP_RATE = 0.5f;
constexpr float FALL_RATE = 0.66f;
constexpr float HOLD_RATE = 0.8f;

float clamp01 (float x)
{
   return juce::jlimit (0.f, 1.f, x);
}

float font_height (float h)
{
   // JUCE fonts take heights from 0.1 to 10000, so a meter of any height yields a font within
   // range.
   return juce::jlimit (0.1f, 10000.f, h);
}

// The framework's default sans-serif typeface, italic.
juce::Font italic_font (float height)
{
   return juce::Font (juce::Font::getDefaultSansSerifFontName (), height, juce::Font::italic);
}

// Whole decibels below full scale at pixel column x of a w-wide meter.
int db_below_full (int x, int w)
{
   // x must be at least 1, as the logarithm of 0 is not finite and cannot become an int. Half the
   // width gives 6.02 and so 6; x = w gives 0 and x = w + 1 gives -1, which lets paint_scale close
   // its last step.
   return int (std::floor (-20.f * std::log10 (float (x) / float (w))));
}

} // namespace

TAVO_VUMETER::TAVO_VUMETER (const Editor_Platform &platform_, int meter_kind_)
:  meter_kind (meter_kind_)
,  platform (platform_)
{
   setSize (600, 400);
   // Set before the timer starts, so that the first tick measures from here and not from 0.
   last_tick_ms = platform.clock.millisecond_counter ();
   startTimer (TIMER_MS);
   // Holds only as long as paint covers the whole area, which its black fill does.
   setOpaque (true);
}

TAVO_VUMETER::~TAVO_VUMETER ()
{
   stopTimer ();
}

juce::String TAVO_VUMETER::peak_text (float db)
{
   if (db <= -60.f)
      return "-inf.";
   // Fixed notation ignores the process locale.
   char buf [32];
   // The meter passes no more than 0 dB, so its longest numbers, such as -59.9, fit the buffer
   // easily.
   const std::to_chars_result res = std::to_chars (buf, buf + sizeof (buf), db, std::chars_format::fixed, 1);
   return juce::String (buf, size_t (res.ptr - buf)) + " dB";
}

void TAVO_VUMETER::mouseEnter (const juce::MouseEvent &)
{
   hover = true;
}

void TAVO_VUMETER::mouseExit (const juce::MouseEvent &)
{
   hover = false;
}

void TAVO_VUMETER::mouseDown (const juce::MouseEvent &)
{
   // Any kind other than 0 counts as the output meter.
   post_command_to_parent (*this, (meter_kind == 0) ? CMD_SELECT_INPUT : CMD_SELECT_OUTPUT);
}

// Advances one channel by dt seconds. The references are that channel's own state, but peak_hold
// is the member both channels share: it drains twice per tick, so a full hold lasts about 0.63 s.
void TAVO_VUMETER::Timer_Channel (float level, float &display, float &clip, float &peak_db, float dt)
{
   // Fades before the test below, so that a tick above 0.99 still shows the full red.
   clip = clamp01 (clip - CLIP_RATE * dt);
   // A level above 1 is cut to 1, so the peak taken from it cannot exceed 0 dB.
   display = clamp01 (display < level ? level : display - FALL_RATE * dt);
   if (display > 0.99f)
      clip = 1.f;
   // -200 replaces the logarithm of 0 and lies below the -60 at which peak_text turns to "-inf.".
   const float db = (display > 0.f) ? 20.f * std::log10 (display) : -200.f;
   if (db > peak_db)
   {
      peak_db = db;
      peak_hold = 1.f;
   }
   peak_hold = clamp01 (peak_hold - HOLD_RATE * dt);
   // With the hold used up, the readout follows the falling bar.
   if (peak_hold == 0.f)
      peak_db = db;
}

void TAVO_VUMETER::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   // Unsigned subtraction survives the counter's wrap: from 4294967290 to 5 is 11 ms.
   const float dt = float (uint32_t (now - last_tick_ms)) / 1000.f;
   last_tick_ms = now;

   hover_fade = clamp01 (hover_fade + ((hover || selected) ? HOVER_RATE : -HOVER_RATE) * dt);
   Timer_Channel (level_l, display_l, clip_l, peak_db_l, dt);
   Timer_Channel (level_r, display_r, clip_r, peak_db_r, dt);
   repaint ();
}

void TAVO_VUMETER::paint (juce::Graphics &g)
{
   const int wi = getWidth ();
   const int hi = getHeight ();
   if (wi <= 0 || hi <= 0)
      return;
   const float w = float (wi);
   const float h = float (hi);
   g.fillAll (juce::Colours::black);

   const float bar_w = std::max (0.f, w - 1.4f);
   const juce::Colour bar = juce::Colour (0x26e0e0e0u).interpolatedWith (juce::Colour (0x73e0e0e0u), hover_fade);
   const auto bar_colour = [&] (float clip) {
      return (clip > 0.f) ? bar.interpolatedWith (juce::Colour (0xccff0000u), clip) : bar;
   };
   g.setColour (bar_colour (clip_l));
   // The length is linear in level, which matches the scale: -6 dB falls at about half the width.
   g.fillRect (0.7f, 0.7f, display_l * bar_w, std::max (0.f, h / 2.f - 1.4f));
   g.setColour (bar_colour (clip_r));
   g.fillRect (0.7f, h / 2.f + 0.7f, display_r * bar_w, std::max (0.f, h - h / 2.f - 1.4f));

   if (hover_fade > 0.f)
   {
      const float text_h = std::max (0.33f * h, legible_floor (h));
      const juce::Font font = italic_font (font_height (text_h));
      // The two readouts keep their 2-pixel margin only where it leaves
      // them room: on a low meter they touch the edges, not each other.
      const int margin = juce::jlimit (0, 2, int ((h - 2.f * text_h) / 2.f));
      g.setColour (juce::Colour (0x00e0e0e0u).interpolatedWith (juce::Colours::white, hover_fade));
      g.setFont (font);
      g.drawFittedText (peak_text (peak_db_l), 0, margin, wi - 6, hi - 2 * margin, juce::Justification::topRight, 1,
                        0.5f);
      g.drawFittedText (peak_text (peak_db_r), 0, margin, wi - 6, hi - 2 * margin, juce::Justification::bottomRight, 1,
                        0.5f);
      if (w / h >= 3.f)
         paint_scale (g, wi, h, font);
   }

   g.setColour (juce::Colour (0xff303030u));
   // The rectangle starts outside the component, so only its right and bottom edges show.
   g.drawRect (juce::Rectangle <float> (-2.f, -1.f, w + 2.f, h + 1.f), 1.f);

   if (no_audio)
   {
      g.setColour (juce::Colour (0xa3ffa500u));
      g.setFont (italic_font (font_height (0.5f * h)));
      g.drawFittedText ("BYPASS - NO PLAY", 2, 2, std::max (0, wi - 4), std::max (0, hi - 4),
                        juce::Justification::centred, 1, 0.5f);
   }
}

// Collects the columns first and draws afterwards, because the size of a label depends on where
// the next one stands.
void TAVO_VUMETER::paint_scale (juce::Graphics &g, int w, float h, const juce::Font &font)
{
   // The steps: each line's column, and the label right of it, if any.
   struct Step
   {
      int column;
      juce::String label;
   };
   std::vector <Step> steps;
   int previous = 0;
   for (int x = 1; x <= w; ++x)
   {
      const int d = db_below_full (x, w);
      // Keeps the last column of each multiple of 3 dB: on a meter 300 wide, 150 for 6 dB and 212
      // for 3 dB.
      if (d % 3 != 0 || db_below_full (x + 1, w) == d)
         continue;
      const bool labelled = ! steps.empty () && d <= 22 && d != 15 && d != 18;
      // The line goes to the column kept before this one, which belongs to d + 3: at d = 0 on the
      // meter 300 wide, column 212 gets "-3dB". The first step has no earlier column, so it stays
      // at 0 without a label.
      steps.push_back ({ previous, labelled ? "-" + juce::String (d + 3) + "dB" : juce::String () });
      previous = x;
   }

   // A label's box grows with its legible text, so that the text stays
   // whole within the meter.
   const float label_h = std::max (0.31f * h, legible_floor (h) / 0.75f);
   const juce::Font label_font = font.withHeight (font_height (0.75f * label_h));
   for (size_t i = 0; i < steps.size (); ++i)
   {
      const int c = steps [i].column;
      g.setColour (juce::Colours::white.withAlpha (0.9f * hover_fade));
      g.drawLine (float (c), 0.f, float (c), h, 0.3f);
      const juce::String &text = steps [i].label;
      if (text.isEmpty ())
         continue;
      // Where labels stand close, the legible text shrinks to the room
      // before the next label, down to the meter's own proportion.
      int next = w;
      // Steps without a label are passed over; the last label has the room up to w.
      for (size_t j = i + 1; j < steps.size () && next == w; ++j)
         if (steps [j].label.isNotEmpty ())
            next = steps [j].column;
      const float room = float (next - c - 3);
      const float fitting = label_font.getHeight () * room / std::max (1.f, label_font.getStringWidthFloat (text));
      // A label 12 high and 40 wide with 30 of room comes out 9 high, unless 0.2325 * h is more.
      const float text_h = std::max (0.75f * 0.31f * h, std::min (label_font.getHeight (), fitting));
      g.setColour (juce::Colours::white.withAlpha (0.7f * hover_fade));
      g.setFont (label_font.withHeight (font_height (text_h)));
      g.drawFittedText (text, c + 2, 0, int (4.f * label_h), int (label_h), juce::Justification::centredLeft, 1, 0.5f);
   }
}
