#include "gui/presets/TAVO_SG_SELECTOR.h"

#include "gui/presets/Preset_GUI_Commands.h"
#include "gui/widgets/Parent_Command.h"

#include <algorithm>

namespace
{

const char *const SELECTOR_TYPEFACE = "Arial Unicode MS";
// Characters a preset's file name cannot hold.
const char *const FORBIDDEN_IN_NAME = "\\/:*?|<>\"";

// Unicode's white space. The framework's trim asks the C library, whose
// answer beyond ASCII follows the host's locale.
bool is_white_space (juce::juce_wchar c)
{
   return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
       || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Blanks around a name are not seen in the list: "Gate " would stand there
// as a second "Gate".
juce::String trim_white_space (const juce::String &text)
{
   juce::String::CharPointerType start = text.getCharPointer ();
   while (is_white_space (*start))
      ++start;
   juce::String::CharPointerType end = start;
   for (juce::String::CharPointerType p = start; ! p.isEmpty ();)
   {
      if (! is_white_space (p.getAndAdvance ()))
         end = p;
   }
   return juce::String (start, end);
}

// Mode 3 shows names up to this many characters at full size.
constexpr int FULL_SIZE_CHARACTERS = 22;
// The smallest name height in pixels that still reads well.
constexpr float MIN_NAME_HEIGHT = 9.f;
// The typed name is 15 pixels high in the 31 pixels of the browser at the
// editor's first size on a 1600 x 1000 screen, and scales with the browser
// as the shown name does.
constexpr float TYPED_NAME_HEIGHT = 15.f;
constexpr float TYPED_NAME_BROWSER_HEIGHT = 31.f;
// The room between the field's text and the hint's first word beside it, as
// a share of the text's height.
constexpr float HINT_GAP = 0.3f;

} // namespace

mylabel::mylabel () = default;

mylabel::~mylabel ()
{
   juce::Desktop::getInstance ().removeGlobalMouseListener (&press_elsewhere);
}

void mylabel::begin_edit ()
{
   showEditor ();
   if (! isBeingEdited ())
      return;
   exitModalState (0);
   juce::Desktop::getInstance ().addGlobalMouseListener (&press_elsewhere);
}

void mylabel::resized ()
{
   juce::Label::resized ();
   fit_editor ();
}

void mylabel::editorShown (juce::TextEditor *editor)
{
   fit_editor ();
   juce::Label::editorShown (editor);
}

void mylabel::fit_editor ()
{
   juce::TextEditor *editor = getCurrentTextEditor ();
   if (editor == nullptr)
      return;
   // No frame or top margin of the text editor's own: the field is the label.
   editor->setBorder ({});
   editor->setIndents (editor->getLeftIndent (), 0);
   editor->setJustification (juce::Justification::centred);
   const float height = std::min (getFont ().getHeight (), float (std::max (1, getHeight ())));
   editor->applyFontToAllText (getFont ().withHeight (height));
}

void mylabel::textEditorTextChanged (juce::TextEditor &editor)
{
   juce::Label::textEditorTextChanged (editor);
   // The hint drawn over the field gives way to the text as it grows and
   // comes back where it shrinks.
   if (juce::Component *parent = getParentComponent ())
      parent->repaint (getBounds ());
}

void mylabel::editorAboutToBeHidden (juce::TextEditor *editor)
{
   juce::Desktop::getInstance ().removeGlobalMouseListener (&press_elsewhere);
   juce::Label::editorAboutToBeHidden (editor);
}

void mylabel::Press_Elsewhere::mouseDown (const juce::MouseEvent &e)
{
   if (e.eventComponent == &label || label.isParentOf (e.eventComponent))
      return;
   if (juce::TextEditor *editor = label.getCurrentTextEditor ())
      label.textEditorEscapeKeyPressed (*editor);
}

void mylabel::textEditorReturnKeyPressed (juce::TextEditor &editor)
{
   // The selector decides what a Return does; the label stays open until then.
   return_text = editor.getText ();
   if (juce::Component *parent = getParentComponent ())
      parent->postCommandMessage (GUI_CMD_NAME_RETURN);
}

TAVO_SG_SELECTOR::TAVO_SG_SELECTOR (const Editor_Platform &platform_, int command_id_, int mode_)
:  folder_title (juce::translate ("All Presets")), command_id (command_id_), mode (mode_), platform (platform_)
{
   setOpaque (false);

   // Every selector sets these for the whole editor, pop-up menus included.
   juce::LookAndFeel &laf = juce::LookAndFeel::getDefaultLookAndFeel ();
   laf.setDefaultSansSerifTypefaceName (platform.fonts.installed_family (SELECTOR_TYPEFACE));
   laf.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFF0C0C0C));
   laf.setColour (juce::PopupMenu::textColourId, juce::Colour (0xFFE7E7E7));
   laf.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::darkgrey);
   laf.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);

   arrow_previous = std::make_unique <TAVO_SG_SELECTOR_ARROW> (false, TAVO_SG_SELECTOR_ARROW::KIND_ARROW);
   arrow_next = std::make_unique <TAVO_SG_SELECTOR_ARROW> (true, TAVO_SG_SELECTOR_ARROW::KIND_ARROW);
   addAndMakeVisible (*arrow_previous);
   addAndMakeVisible (*arrow_next);
   if (mode == MODE_BROWSER)
   {
      arrow_random = std::make_unique <TAVO_SG_SELECTOR_ARROW> (false, TAVO_SG_SELECTOR_ARROW::KIND_RANDOM);
      addAndMakeVisible (*arrow_random);
   }

   name_label = std::make_unique <mylabel> ();
   name_label->setFont (platform.fonts.font (SELECTOR_TYPEFACE, 15.f, "Regular"));
   name_label->setJustificationType (juce::Justification::centred);
   name_label->setEditable (false, true, true);
   name_label->setWantsKeyboardFocus (true);
   // Typed text in light grey on black, so that the user sees it; the
   // entry hint is drawn beside it in a fainter white.
   name_label->setColour (juce::Label::backgroundColourId, juce::Colours::black);
   name_label->setColour (juce::Label::textColourId, juce::Colours::black);
   name_label->setColour (juce::Label::outlineColourId, juce::Colours::black);
   name_label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
   name_label->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xFFE7E7E7));
   name_label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::black);
   name_label->setColour (juce::TextEditor::highlightColourId, juce::Colours::blue);
   name_label->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
   name_label->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
   name_label->addListener (this);
   addChildComponent (*name_label);

   startTimer (TIMER_MS);
   setSize (700, 100);
}

TAVO_SG_SELECTOR::~TAVO_SG_SELECTOR ()
{
   stopTimer ();
   name_label->removeListener (this);
}

void TAVO_SG_SELECTOR::add_selection (const juce::String &first, const juce::String &second)
{
   selections.add (first + second);
}

juce::String TAVO_SG_SELECTOR::get_Current_Selected_char () const
{
   if (current_selection < 0 || current_selection >= selections.size ())
      return {};
   const juce::String &item = selections [current_selection];
   if (mode == MODE_BROWSER && current_selection < FIRST_NON_PRESET)
      return item.upToLastOccurrenceOf ("(", false, true);
   return item;
}

void TAVO_SG_SELECTOR::Set_Edit_Name_For_Save ()
{
   juce::String name = get_Current_Selected_char ();
   if (name.containsIgnoreCase ("/"))
      name = name.fromLastOccurrenceOf ("/", false, true);
   name_label->setAlwaysOnTop (true);
   name_label->setVisible (true);
   name_label->setText (name, juce::dontSendNotification);
   name_label->begin_edit ();
   repaint ();
}

void TAVO_SG_SELECTOR::User_entered_Text (const juce::String &text)
{
   entered_name = trim_white_space (text.removeCharacters (FORBIDDEN_IN_NAME));
   // Discarding keeps the label's own text; the name lives in entered_name.
   name_label->hideEditor (true);
   name_label->setVisible (false);
   repaint ();
   // A file whose name starts with a dot is hidden: the list would never
   // show the preset saved under it.
   if (entered_name.startsWithChar ('.'))
   {
      platform.dialogs.message_box (juce::translate ("Preset Name starts with a Dot"),
                                    juce::translate ("A preset name cannot start with a dot: the preset would be "
                                                     "hidden and never shown in the list. Please enter a name that "
                                                     "starts with another character"),
                                    nullptr);
      repaint ();
      return;
   }
   if (entered_name.length () >= 1)
   {
      post_command_to_parent (*this, GUI_CMD_PRESET_NAME_ENTERED);
      return;
   }
   platform.dialogs.message_box (juce::translate ("Preset Name too Short"),
                                 juce::translate ("Preset Name is too Short, please enter at least 1 character"),
                                 nullptr);
   repaint ();
}

void TAVO_SG_SELECTOR::labelTextChanged (juce::Label *label)
{
   if (label == name_label.get ())
      User_entered_Text (label->getText ());
}

void TAVO_SG_SELECTOR::timerCallback ()
{
   // Escape or a lost focus closed the editor: the label goes too.
   if (name_label->isVisible () && ! name_label->isBeingEdited ())
   {
      name_label->setVisible (false);
      repaint ();
   }
}

void TAVO_SG_SELECTOR::handleCommandMessage (int id)
{
   if (mode != MODE_BROWSER)
      return;
   switch (id)
   {
   case GUI_CMD_NAME_RETURN:
      name_entered = true;
      User_entered_Text (name_label->return_text);
      break;
   case GUI_CMD_PRESET_PREVIOUS:
   case GUI_CMD_PRESET_NEXT:
      step_preset (id == GUI_CMD_PRESET_NEXT);
      break;
   case GUI_CMD_PRESET_RANDOM:
      post_command_to_parent (*this, GUI_CMD_PRESET_DIE);
      break;
   default:
      break;
   }
}

void TAVO_SG_SELECTOR::mouseEnter (const juce::MouseEvent &)
{
   mouse_over = true;
   if (help_index >= 0)
      post_command_to_parent (*this, GUI_CMD_PREFERENCE_ENTERED + help_index);
   else
      repaint ();
}

void TAVO_SG_SELECTOR::mouseExit (const juce::MouseEvent &)
{
   mouse_over = false;
   if (help_index >= 0)
      post_command_to_parent (*this, GUI_CMD_PREFERENCE_LEFT);
   repaint ();
}

void TAVO_SG_SELECTOR::mouseDown (const juce::MouseEvent &)
{
   if (mode == MODE_SWITCH)
   {
      state_on = ! state_on;
      repaint ();
      post_command_to_parent (*this, command_id);
   }
   else if (mode == MODE_BROWSER && ! selections.isEmpty ())
   {
      juce::Component::SafePointer <TAVO_SG_SELECTOR> self (this);
      platform.dialogs.popup_menu (build_preset_menu ().to_popup_menu (), [self] (int id) {
         if (self != nullptr)
            self->preset_menu_chosen (id);
      }, this);
   }
}

void TAVO_SG_SELECTOR::resized ()
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0)
      return;
   const int m = h / 5;
   const int s = std::max (0, h - 2 * m);
   const int x = (mode == MODE_BROWSER) ? 2 * h / 3 : w - h;
   arrow_previous->setBounds (m, m, s, s);
   arrow_next->setBounds (x + m, m, s, s);
   const bool arrows_shown = (mode != MODE_SWITCH);
   arrow_previous->setVisible (arrows_shown);
   arrow_next->setVisible (arrows_shown);
   if (arrow_random != nullptr)
      arrow_random->setBounds (2 * h / 3 + w - 3 * h / 2, m, s, s);
   const float typed = std::max (TYPED_NAME_HEIGHT * float (h) / TYPED_NAME_BROWSER_HEIGHT,
                                 std::min (MIN_NAME_HEIGHT, float (std::max (1, h - 4))));
   name_label->setFont (platform.fonts.font (SELECTOR_TYPEFACE, typed, "Regular"));
   name_label->setBounds (2, 2, w - 4, h - 4);
}

void TAVO_SG_SELECTOR::paint (juce::Graphics &g)
{
   const int w = getWidth ();
   const int h = getHeight ();
   if (w <= 0 || h <= 0)
      return;
   if (mode == MODE_SWITCH)
      paint_switch (g, w, h);
   else if (mode == MODE_BROWSER)
      paint_browser (g, w, h);
}

void TAVO_SG_SELECTOR::paint_switch (juce::Graphics &g, int w, int h)
{
   if (selections.isEmpty ())
      return;
   const juce::Colour box_colour = juce::Colours::white.withAlpha (juce::uint8 (0x80));
   const juce::Rectangle <float> box (0.f, float (juce::roundToInt (0.3f * float (h))),
                                      float (juce::roundToInt (0.4f * float (h))),
                                      float (juce::roundToInt (0.4f * float (h))));
   g.setColour (box_colour);
   if (state_on)
      g.fillRect (box);
   g.drawRect (box, 1.f);

   g.setColour (juce::Colours::white.withAlpha (juce::uint8 (0xCC)));
   g.setFont (platform.fonts.font ("Verdana", 0.6f * float (h), "Regular"));
   g.drawText (selections [0], juce::Rectangle <int> (h, 0, std::max (0, w - h), h),
               juce::Justification::centredLeft, true);
}

void TAVO_SG_SELECTOR::paint_browser (juce::Graphics &g, int w, int h)
{
   const juce::Rectangle <float> area (0.f, 0.f, float (w), float (h));
   g.fillAll (juce::Colour (0xFF0A0C0E));
   g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (juce::uint8 (0xF0)), 0.f, 0.f,
                                            juce::Colours::transparentBlack, 0.f, float (h / 2), false));
   g.fillRect (area);

   if (! selections.isEmpty ())
   {
      juce::String name = juce::translate ("INIT");
      if (current_selection != -1)
      {
         // Clamped for the display only: the preset bar reads the index.
         const int shown = juce::jlimit (0, selections.size () - 1, current_selection);
         name = selections [shown].upToLastOccurrenceOf ("(", false, true);
         if (name.containsIgnoreCase ("/"))
            name = name.fromLastOccurrenceOf ("/", false, true);
      }
      const juce::String text = modified ? "* " + name + " *" : name;
      const float full = 0.68f * float (h);
      float height = full;
      const int n = text.length ();
      if (n > FULL_SIZE_CHARACTERS)
         height *= 21.f / float (n);
      // A long name shrinks only down to a legible size; past that it is
      // shortened with an ellipsis.
      height = std::max (height, std::min (full, std::max (0.5f * float (h), MIN_NAME_HEIGHT)));
      // The name stays between the arrows, centred on the selector.
      const int side = std::min (w / 2, 2 * h / 3 + h / 5 + std::max (0, h - 2 * (h / 5)) + 2);
      g.setColour (juce::Colour (0xFFCCCCCC));
      g.setFont (platform.fonts.font (SELECTOR_TYPEFACE, height, "Regular"));
      g.drawText (text, juce::Rectangle <int> (side, 0, std::max (0, w - 2 * side), h), juce::Justification::centred,
                  true);
   }

   g.setColour (juce::Colours::white.withAlpha (juce::uint8 (0x0F)));
   g.drawRect (area, 2.f);
}

void TAVO_SG_SELECTOR::paintOverChildren (juce::Graphics &g)
{
   if (! name_label->isBeingEdited () || name_entered)
      return;
   const juce::Rectangle <int> label = name_label->getBounds ();
   const juce::Rectangle <float> area (float (label.getX () + 4), float (label.getY ()),
                                       float (std::max (0, label.getWidth () - 8)), float (label.getHeight ()));
   if (area.isEmpty ())
      return;
   juce::GlyphArrangement hint;
   hint.addFittedText (platform.fonts.font ("Impact", 0.61f * float (label.getHeight ()), "Regular"),
                       juce::translate ("ENTER PRESET NAME"), area.getX (), area.getY (), area.getWidth (),
                       area.getHeight (), juce::Justification::centredRight, 4);
   // The text in the field (the old name as it opens, then the typed one)
   // stands alone: of the hint, only the words wholly right of it show.
   if (const juce::TextEditor *editor = name_label->getCurrentTextEditor ())
   {
      const juce::Rectangle <int> text = editor->getTextBounds ({ 0, editor->getTotalNumChars () }).getBounds ();
      if (! text.isEmpty ())
      {
         const float gap = HINT_GAP * editor->getFont ().getHeight ();
         const float clear_from = float (getLocalArea (editor, text).getRight ()) + gap;
         for (int end = hint.getNumGlyphs (); end > 0;)
         {
            int start = end;
            while (start > 0 && ! hint.getGlyph (start - 1).isWhitespace ())
               --start;
            bool clear = true;
            for (int i = start; i < end; ++i)
               clear = clear && hint.getGlyph (i).getLeft () >= clear_from;
            if (! clear)
               hint.removeRangeOfGlyphs (start, end - start);
            end = start;
            while (end > 0 && hint.getGlyph (end - 1).isWhitespace ())
               --end;
         }
      }
   }
   g.setColour (juce::Colours::white.withAlpha (juce::uint8 (0x66)));
   hint.draw (g);
}
