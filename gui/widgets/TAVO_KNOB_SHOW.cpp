/*
 * Wraps a knob in a captioned frame and stands between it, the engine and the parent. Engine
 * values go into the record that the knob shares with this component; the knob's own messages come
 * back through handleCommandMessage, which copies the new value to inValue and passes on an id
 * that carries the control's index.
 */
#include "gui/widgets/TAVO_KNOB_SHOW.h"

#include "gui/widgets/Parent_Command.h"
#include "gui/widgets/TAVO_SG_KNOB.h"

namespace
{

const char *const CAPTIONS [TAVO_KNOB_SHOW::NBR_CONTROLS] = {
   "In", "Up", "Down", "Inertia", "Morph", "Rate", "Sync", "REC", "Retrig",
   "Resync", "A", "D", "S", "R", "Trig", "Other", "Proc", "Mixer"
};

// "Other" and "Proc" carry a centre mark; "Mixer" also turns both ways
// from the middle.
constexpr int CONTROL_OTHER = 15;
constexpr int CONTROL_MIXER = 17;

} // namespace

TAVO_KNOB_SHOW::TAVO_KNOB_SHOW (const Editor_Platform &platform_, int control_)
:  valueId (CMD_VALUE_BASE + control_)
,  releaseId (CMD_RELEASE_BASE + control_)
,  control (control_)
,  knob (new TAVO_SG_KNOB (platform_))
,  platform (platform_)
{
   knob->data = new TAVO_KNOB_DATA ();
   if (control >= CONTROL_OTHER)
      knob->centreMark = true;
   if (control == CONTROL_MIXER)
   {
      knob->data->style = 1;
      knob->data->defaultValue = 0.5f;
   }
   addAndMakeVisible (knob);
   // Comes last because it calls resized, which already needs the knob.
   setSize (200, 200);
}

TAVO_KNOB_SHOW::~TAVO_KNOB_SHOW ()
{
   // The pointer is cleared before the knob goes, so that the knob's destruction cannot meet a
   // freed record.
   delete knob->data;
   knob->data = nullptr;
   delete knob;
}

juce::String TAVO_KNOB_SHOW::caption (int control)
{
   if (control < 0 || control >= NBR_CONTROLS)
      return {};
   return juce::translate (CAPTIONS [control]);
}

void TAVO_KNOB_SHOW::Update_Values_from_engine (float set_value, float output_value)
{
   bool changed = false;
   // While the knob is held, the user's value wins and inValue stays as it is. The first feed
   // after the release that differs from inValue is taken over. The output value is followed in
   // both cases.
   if (! knob->pressed && set_value != inValue)
   {
      inValue = set_value;
      knob->data->value = set_value;
      changed = true;
   }
   if (output_value != outValue)
   {
      outValue = output_value;
      knob->data->shownValue = output_value;
      changed = true;
   }
   if (changed)
   {
      knob->repaint ();
      repaint ();
   }
}

void TAVO_KNOB_SHOW::mouseEnter (const juce::MouseEvent &)
{
   hovered = true;
   post_command_to_parent (*this, CMD_ENTER);
}

void TAVO_KNOB_SHOW::mouseExit (const juce::MouseEvent &)
{
   hovered = false;
}

// The knob's value is read now, not when it was posted.
void TAVO_KNOB_SHOW::handleCommandMessage (int id)
{
   if (id == TAVO_SG_KNOB::MSG_CHANGED)
   {
      inValue = knob->data->value;
      post_command_to_parent (*this, valueId);
   }
   else if (id == TAVO_SG_KNOB::MSG_RELEASED)
      post_command_to_parent (*this, releaseId);
}

void TAVO_KNOB_SHOW::resized ()
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w < 1 || h < 1)
      return;
   // At 200 x 200 the knob is 164 wide and its centre sits 38 below the middle, so it starts at y
   // = 56, about where the 60 high caption strip ends.
   const int side = juce::roundToInt (0.82f * float (h));
   knob->setBounds (juce::Rectangle <int> (side, side)
                       .withCentre (getLocalBounds ().getCentre ())
                       .translated (0, juce::roundToInt (0.19f * float (h))));
}

void TAVO_KNOB_SHOW::paint (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w < 1 || h < 1)
      return;
   g.setColour (juce::Colours::grey.withAlpha (juce::uint8 (0x26)));
   g.drawRect (juce::Rectangle <int> (0, 0, w, juce::roundToInt (0.3f * float (h))), 1);
   g.setColour (juce::Colours::white.withAlpha (juce::uint8 (0x66)));
   g.setFont (platform.fonts.font ("Tahoma", float (juce::roundToInt (0.3f * float (w))), "Regular"));
   g.drawText (caption (control), juce::Rectangle <float> (0.f, 0.f, float (w), 0.3f * float (h)),
               juce::Justification::centred, true);
}
