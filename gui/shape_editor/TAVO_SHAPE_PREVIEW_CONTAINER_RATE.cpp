/*
 * Holds one speed and keeps a label, two arrows and the painted word RATE in step with it. Typed
 * text passes through labelTextChanged and parse_Speed, the step commands through
 * handleCommandMessage, and both end in set_CURRENT_SHAPE_SPEED, which limits the value, notifies
 * the parent if asked and rewrites the label. A slow timer watches for the start and end of an
 * edit and swaps the label's colours. The two paint methods add what the label does not draw
 * itself: RATE at speed 1 and an x before small whole speeds.
 */
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER_RATE.h"

#include "fstb/txt/LocaleC.h"
#include "gui/presets/TAVO_SG_SELECTOR_ARROW.h"
#include "gui/widgets/Parent_Command.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{

// The label's colours, in the order the speed and the edit set them.
const int LABEL_COLOUR_IDS [] = {
   juce::Label::backgroundColourId, juce::Label::textColourId, juce::Label::outlineColourId,
   juce::Label::textWhenEditingColourId, juce::Label::backgroundWhenEditingColourId,
   juce::TextEditor::highlightColourId
};

// Tests the ASCII range directly, so neither the locale nor a negative char from UTF-8 text
// matters.
bool is_digit (char c)
{
   return c >= '0' && c <= '9';
}

// Where a run of digits starting at i ends.
size_t skip_digits (const std::string &s, size_t i)
{
   while (i < s.size () && is_digit (s [i]))
      ++i;
   return i;
}

} // namespace

TAVO_SHAPE_PREVIEW_CONTAINER_RATE::TAVO_SHAPE_PREVIEW_CONTAINER_RATE (const Editor_Platform &platform_, float speed_)
:  label (new juce::Label ("Shape_Speed_Label", "1"))
,  leftArrow (new TAVO_SG_SELECTOR_ARROW (false, TAVO_SG_SELECTOR_ARROW::KIND_ARROW))
,  rightArrow (new TAVO_SG_SELECTOR_ARROW (true, TAVO_SG_SELECTOR_ARROW::KIND_ARROW))
,  platform (platform_)
{
   setOpaque (false);
   label->setJustificationType (juce::Justification::centred);
   // A double-click opens the editor, a single click does not, and losing the focus keeps the
   // typed text.
   label->setEditable (false, true, false);
   label->setFont (platform.fonts.font ("Tahoma", 15.f, "Bold"));
   label->addListener (this);
   addAndMakeVisible (label);
   addAndMakeVisible (leftArrow);
   addAndMakeVisible (rightArrow);
   // Needs the label, whose text it sets; there is no parent yet to notify.
   set_CURRENT_SHAPE_SPEED (speed_, false);
   // setSize calls resized, which places the label and both arrows, so all three must exist by
   // now.
   setSize (200, 50);
   startTimer (TIMER_MS);
}

TAVO_SHAPE_PREVIEW_CONTAINER_RATE::~TAVO_SHAPE_PREVIEW_CONTAINER_RATE ()
{
   stopTimer ();
   label->removeListener (this);
   delete label;
   delete leftArrow;
   delete rightArrow;
}

juce::String TAVO_SHAPE_PREVIEW_CONTAINER_RATE::format_Speed (float value)
{
   char buf [64];
   // Six significant digits: 3 gives "3", 2.5 gives "2.5" and 12.345678 gives "12.3457". to_chars
   // writes no terminating zero, so the length comes from res.ptr.
   const std::to_chars_result res = std::to_chars (buf, buf + sizeof (buf), double (value), std::chars_format::general, 6);
   return juce::String (buf, size_t (res.ptr - buf));
}

// The framework's own reading takes "nan" and "inf" for numbers, which
// would pass both range tests.
double TAVO_SHAPE_PREVIEW_CONTAINER_RATE::parse_Speed (const juce::String &text)
{
   const std::string s = text.toStdString ();
   size_t i = 0;
   while (i < s.size () && (s [i] == ' ' || s [i] == '\t' || s [i] == '\n' || s [i] == '\r' || s [i] == '\f' || s [i] == '\v'))
      ++i;
   const size_t start = i;
   if (i < s.size () && (s [i] == '+' || s [i] == '-'))
      ++i;
   const size_t int_end = skip_digits (s, i);
   size_t end = int_end;
   bool has_digits = int_end > i;
   if (end < s.size () && s [end] == '.')
   {
      const size_t frac_end = skip_digits (s, end + 1);
      // Digits on one side of the point are enough: "5." and ".5" are numbers, a lone "." is not.
      has_digits = has_digits || frac_end > end + 1;
      end = frac_end;
   }
   // The setter raises this 0 to 1, so typing a word or clearing the field resets the speed to 1.
   if (! has_digits)
      return 0.0;
   if (end < s.size () && (s [end] == 'e' || s [end] == 'E'))
   {
      // The exponent counts only when digits follow it. In "2e+" end stays before the e and the
      // text reads as 2, while "2e1" reads as 20.
      size_t e = end + 1;
      if (e < s.size () && (s [e] == '+' || s [e] == '-'))
         ++e;
      const size_t exp_end = skip_digits (s, e);
      if (exp_end > e)
         end = exp_end;
   }
   // strtod sees only the span checked above: "3abc" is cut to "3", and "0x10" to "0" instead of
   // being read as hexadecimal.
   const std::string number = s.substr (start, end - start);
   return fstb::txt::LocaleC::strtod (number.c_str (), nullptr);
}

void TAVO_SHAPE_PREVIEW_CONTAINER_RATE::set_CURRENT_SHAPE_SPEED (float value, bool notify)
{
   // NaN fails both comparisons and would reach the last branch, so it is tested by name.
   if (std::isnan (value) || value < SPEED_MIN)
      speed = SPEED_MIN;
   else if (value > SPEED_MAX)
      speed = SPEED_MAX;
   else
      speed = value;
   repaint ();
   // speed already holds its limited value here, so a parent that reads it on this command gets
   // the final one.
   if (notify)
      post_command_to_parent (*this, CMD_CHANGED);
   // Without dontSendNotification this would call labelTextChanged and enter the setter again. The
   // text is rewritten even after typing, so "5000" turns into "1000".
   label->setText (format_Speed (speed), juce::dontSendNotification);
   apply_speed_colours ();
}

bool TAVO_SHAPE_PREVIEW_CONTAINER_RATE::is_Editing () const
{
   return label->isBeingEdited ();
}

void TAVO_SHAPE_PREVIEW_CONTAINER_RATE::apply_speed_colours ()
{
   if (speed > SPEED_MIN)
   {
      // The loop pairs these with LABEL_COLOUR_IDS by position, so both lists must keep the same
      // order and length.
      const juce::Colour colours [] = {
         juce::Colours::yellow.withAlpha (juce::uint8 (0xbf)), juce::Colours::black, juce::Colours::black,
         juce::Colours::black, juce::Colours::black, juce::Colours::blue
      };
      for (size_t k = 0; k < std::size (LABEL_COLOUR_IDS); ++k)
         label->setColour (LABEL_COLOUR_IDS [k], colours [k]);
      return;
   }
   // Speed 1: the label stays but draws nothing; "RATE" shows instead.
   for (const int id : LABEL_COLOUR_IDS)
      label->setColour (id, juce::Colours::transparentBlack);
}

void TAVO_SHAPE_PREVIEW_CONTAINER_RATE::apply_editing_colours ()
{
   label->setColour (juce::Label::backgroundColourId, juce::Colours::black);
   label->setColour (juce::Label::textColourId, juce::Colours::black);
   label->setColour (juce::Label::outlineColourId, juce::Colours::black);
   label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
   label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
   label->setColour (juce::TextEditor::highlightColourId, juce::Colours::white);
   // The open editor took its colours when it opened.
   if (juce::TextEditor *editor = label->getCurrentTextEditor ())
   {
      editor->setColour (juce::TextEditor::textColourId, juce::Colours::white);
      editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
      editor->setColour (juce::TextEditor::highlightColourId, juce::Colours::white);
      editor->applyColourToAllText (juce::Colours::white);
   }
}

void TAVO_SHAPE_PREVIEW_CONTAINER_RATE::timerCallback ()
{
   if (label->isBeingEdited ())
   {
      // The flag limits the switch to one per edit; it comes up to about 300 ms after the editor
      // opens.
      if (! editingColoursSet)
      {
         editingColoursSet = true;
         apply_editing_colours ();
         repaint ();
      }
      return;
   }
   // An edit left without a change keeps the speed's own colours.
   if (editingColoursSet)
   {
      editingColoursSet = false;
      apply_speed_colours ();
      repaint ();
   }
}

void TAVO_SHAPE_PREVIEW_CONTAINER_RATE::labelTextChanged (juce::Label *changed)
{
   if (changed != label)
      return;
   set_CURRENT_SHAPE_SPEED (float (parse_Speed (label->getText ())), true);
}

void TAVO_SHAPE_PREVIEW_CONTAINER_RATE::handleCommandMessage (int id)
{
   // Steps pass through the same limits: left at 1 asks for 0 and stays at 1, and the parent is
   // still notified.
   if (id == CMD_LEFT)
      set_CURRENT_SHAPE_SPEED (speed - 1.f, true);
   else if (id == CMD_RIGHT)
      set_CURRENT_SHAPE_SPEED (speed + 1.f, true);
}

void TAVO_SHAPE_PREVIEW_CONTAINER_RATE::resized ()
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   // At width 200 the left arrow covers 0 to 37, the label 37 to 156 and the right arrow 163 to
   // 200.
   label->setBounds (juce::roundToInt (0.1867f * w), 0, juce::roundToInt (0.5967f * w), getHeight ());
   leftArrow->setBounds (0, 0, juce::roundToInt (0.1867f * w), getHeight ());
   rightArrow->setBounds (juce::roundToInt (0.8133f * w), 0, juce::roundToInt (0.1867f * w), getHeight ());
   label->setFont (platform.fonts.font ("Tahoma", float (juce::roundToInt (0.93f * h)), "Regular"));
}

void TAVO_SHAPE_PREVIEW_CONTAINER_RATE::paint (juce::Graphics &g)
{
   // This is painted beneath the label, which is transparent at speed 1, so the word shows through
   // it.
   if (speed > SPEED_MIN || label->isBeingEdited ())
      return;
   const int w = getWidth ();
   const int h = getHeight ();
   g.setFont (platform.fonts.font ("Tahoma", 0.9f * float (h), "Regular"));
   // A black rim around a light-grey word.
   const int offsets [4] [2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
   g.setColour (juce::Colours::black);
   for (const auto &o : offsets)
      g.drawText ("RATE", o [0], o [1], w, h, juce::Justification::centredTop, false);
   g.setColour (juce::Colours::lightgrey);
   g.drawText ("RATE", 0, 0, w, h, juce::Justification::centredTop, false);
}

void TAVO_SHAPE_PREVIEW_CONTAINER_RATE::paintOverChildren (juce::Graphics &g)
{
   if (label->isBeingEdited ())
      return;
   // Whole speeds from 2 to 99 get the x; 2.5 or 150 shows the bare number.
   if (! (speed > 1.f && speed < 100.f) || speed != std::floor (speed))
      return;
   const juce::Rectangle <int> box = label->getBounds ();
   const int lh = box.getHeight ();
   // Two centred digits start further left than one, so the x moves in less: in a label 50 high it
   // shifts by 16 pixels for 5 and by 13 for 25.
   const int shift = lh * ((speed < 10.f) ? 33 : 26) / 100;
   g.setColour (juce::Colours::black);
   g.setFont (platform.fonts.font ("Tahoma", 0.9f * float (lh), "Regular"));
   g.drawText ("x", box.translated (shift, 0), juce::Justification::centredLeft, false);
}
