/*
 * Builds one switch per preference and lays them out on a black page with a gear that turns while
 * the page opens. The preference index ties the parts together: it picks the row in both tables,
 * the switch, its help text and the command id. A command with such an id sends that switch's
 * state to the engine, while a second range of ids is passed on to the parent. Restart_Opening
 * resets the progress that timerCallback advances and paint turns into the gear's angle.
 */
#include "gui/presets/TAVO_SETTINGS.h"

#include "core/COMMAND_POST.h"
#include "gui/presets/Preset_GUI_Commands.h"
#include "gui/presets/TAVO_PREFERENCE_SHOW.h"

#include <cmath>

namespace
{

struct Switch_Place
{
   const char *label;
   // Fractions of the page's width and height.
   float x;
   float y;
   float w;
   float h;
   bool shown;
};

// By preference index. Hidden switches share places with shown ones. The
// columns leave each label its own width, so no text runs into the next
// switch's box.
const Switch_Place SWITCH_PLACES [VELQ_PREFERENCE_COUNT] = {
   { "ESC Exits Editor",   0.1f,  0.01f, 0.19f, 0.4f, false },
   { "Fast OpenGL",        0.1f,  0.01f, 0.19f, 0.4f, true },
   { "MIDI to Note",       0.51f, 0.01f, 0.18f, 0.4f, false },
   { "OBS MouseClick",     0.28f, 0.5f,  0.17f, 0.4f, false },
   { "MIDI Thru",          0.55f, 0.3f,  0.17f, 0.4f, false },
   { "OpenGL Knob",        0.1f,  0.3f,  0.19f, 0.4f, true },
   { "OpenGL Anim",        0.3f,  0.01f, 0.2f,  0.4f, false },
   { "MouseWheel",         0.51f, 0.01f, 0.18f, 0.4f, true },
   { "Latency Compensate", 0.7f,  0.01f, 0.27f, 0.4f, true },
   { "Waveform Graphic",   0.3f,  0.3f,  0.2f,  0.4f, true },
   { "Mouse Hide",         0.51f, 0.3f,  0.18f, 0.4f, true }
};

// By preference index.
const char *const HELP_TEXTS [VELQ_PREFERENCE_COUNT] = {
   "Enable this option to use\nESCAPE Key to exit Editor.",
   "Enable this option to have openGL animation faster",
   "Enable this option to use MIDI Note\ninput from your host routing.",
   "Enable this option to make appear circle when mouse click\nin editor for screen recording purposes (ie. OBS screen capture)",
   "Enable this option to let MIDI go thru (usefull in some host)",
   "Enable this option to enable/disable extra animation\n\n(On some PC with Intel Graphic Chipsets, extra animation can cause memory problem.)",
   "Enable this option to enable/disable Influx Animation\n\n(On some PC with Intel Graphic Chipsets, extra animation can cause memory problem.)",
   "Enables MouseWheel control for knobs.",
   "Enable/Disable Latency compensation for Matrix Gate best detection. Changing will need a restart of the plugin.",
   "Enable/Disable Waveform graphic update.",
   "Hide Mouse Cursor while knob move.\n\n(CAUTION : can cause problems on some Windows 10 versions.)"
};

} // namespace

// The range test comes first and guards the table read, so an index out of range counts as hidden.
bool TAVO_SETTINGS::is_shown (int index)
{
   return _is_VELQ_Preference_index (index) && SWITCH_PLACES [index].shown;
}

juce::String TAVO_SETTINGS::help_text (int index)
{
   return _is_VELQ_Preference_index (index) ? juce::String (HELP_TEXTS [index]) : juce::String ();
}

TAVO_SETTINGS::TAVO_SETTINGS (const Editor_Platform &platform_)
:  platform (platform_)
{
   for (int i = 0; i < VELQ_PREFERENCE_COUNT; ++i)
   {
      switches [i] = std::make_unique <TAVO_SG_SELECTOR> (platform, i, TAVO_SG_SELECTOR::MODE_SWITCH);
      TAVO_SG_SELECTOR &s = *switches [i];
      s.add_selection (juce::translate (SWITCH_PLACES [i].label), juce::String ());
      s.help_index = i;
      s.setEnabled (SWITCH_PLACES [i].shown);
      // Hidden switches are still built and owned, so every preference index has a switch for
      // layout and commands.
      if (SWITCH_PLACES [i].shown)
         addAndMakeVisible (s);
      else
         addChildComponent (s);
   }
}

TAVO_SETTINGS::~TAVO_SETTINGS ()
{
   stopTimer ();
}

void TAVO_SETTINGS::resized ()
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   if (w < 1.f || h < 1.f)
      return;
   for (int i = 0; i < VELQ_PREFERENCE_COUNT; ++i)
   {
      const Switch_Place &p = SWITCH_PLACES [i];
      switches [i]->setBounds (juce::roundToInt (p.x * w), juce::roundToInt (p.y * h), juce::roundToInt (p.w * w),
                               juce::roundToInt (p.h * h));
   }
}

void TAVO_SETTINGS::paint (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w < 1 || h < 1)
      return;
   g.fillAll (juce::Colours::black);
   const float fh = float (h);
   // The square root turns the gear quickly at first: at opening 0.25 it already has half of its
   // final 126 degrees.
   TAVO_draw_gear (g, { 0.21f * fh, 0.95f * fh }, 0.69f * fh,
                   std::sqrt (opening) * 0.7f * juce::MathConstants <float>::pi,
                   juce::Colour (0xffc0c0c0).withMultipliedBrightness (0.9f));
   g.setColour (juce::Colour (0xff303030));
   // Starting at -1 puts the top and left lines outside the page, so only the right and bottom
   // edges show: at width 600 the right line is at x = 599.
   g.drawRect (-1, -1, w + 1, h + 1, 1);
}

void TAVO_SETTINGS::handleCommandMessage (int id)
{
   if (_is_VELQ_Preference_index (id))
   {
      if (switches [id] != nullptr)
      {
         // The command carries only the index; the state is read here, so a delayed command sends
         // what the switch holds by then.
         ___POST (true, CMD_ENGINE_SET_PREFERENCE, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, id,
                  switches [id]->state_on ? 1 : 0, 0, nullptr, nullptr);
      }
      return;
   }
   if (id >= GUI_CMD_PREFERENCE_LEFT && id <= GUI_CMD_PREFERENCE_LAST)
   {
      if (juce::Component *parent = getParentComponent ())
         parent->postCommandMessage (id);
   }
}

void TAVO_SETTINGS::Restart_Opening ()
{
   opening = 0.f;
   // Taken afresh, or the first tick would count all the time since the last one and jump ahead.
   lastTickMs = platform.clock.millisecond_counter ();
   startTimer (TIMER_MS);
}

void TAVO_SETTINGS::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   // Unsigned subtraction keeps the interval right when the millisecond counter wraps to 0.
   const uint32_t dt = now - lastTickMs;
   lastTickMs = now;
   if (opening >= 1.f)
      return;
   // The gain per second is 0.5 - 0.48 * opening: a 20 ms tick adds 0.01 at 0 but only 0.0004 near
   // 1. The curve heads for 5 / 4.8, about 1.04, so it does reach 1, after roughly 6.7 s, and the
   // timer can stop.
   opening += (5.f - 4.8f * opening) * float (dt) * 0.001f * 0.1f;
   if (opening >= 1.f)
   {
      opening = 1.f;
      stopTimer ();
   }
   repaint ();
}
