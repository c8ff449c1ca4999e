#include "gui/presets/TAVO_SG_SELECTOR.h"

#include "Presets_Test_Support.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Recording_Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

using velq_test::Recording_Graphics;

// Posted commands arrive later, on the message thread.
constexpr int SETTLE_MS = 30;

class Selector : public ::testing::Test
{
protected:
   TAVO_SG_SELECTOR &make (int mode, int w, int h, int command_id = 77)
   {
      selector = std::make_unique <TAVO_SG_SELECTOR> (fakes.platform (), command_id, mode);
      parent.addAndMakeVisible (*selector);
      selector->setBounds (0, 0, w, h);
      return *selector;
   }

   std::unique_ptr <Recording_Graphics> paint_selector ()
   {
      auto context = std::make_unique <Recording_Graphics> (selector->getLocalBounds ());
      juce::Graphics g (*context);
      selector->paintEntireComponent (g, false);
      return context;
   }

   // The commands the parent has received once the queue is through.
   const std::vector <int> &posted ()
   {
      velq_test::pump_messages (SETTLE_MS);
      return parent.ids;
   }

   velq_test::Presets_Platform fakes;
   velq_test::Fake_Platform &fake = fakes.fake;
   velq_test::Command_Recorder parent;
   std::unique_ptr <TAVO_SG_SELECTOR> selector;
};

TEST_F (Selector, BrowserShowsThePresetNameWithoutFolderAndTag)
{
   struct Case
   {
      juce::StringArray items;
      int current;
      bool modified;
      const char *shown;
   };
   const Case cases [] = {
      { { "Bass" }, -1, false, "INIT" },
      { { "Bass" }, -1, true, "* INIT *" },
      { { "Bass", "Pads/Warm Pad (A01)" }, 1, false, "Warm Pad" },
      { { "Pads/Warm(A01)" }, 0, true, "* Warm *" },
      { { "Lead (B00)", "Keys/Organ" }, 1, false, "Organ" },
      // Outside the list: the nearest item is shown.
      { { "Bass", "Lead" }, 5, false, "Lead" },
      { { "Bass", "Lead" }, -4, false, "Bass" },
   };
   for (const Case &c : cases)
   {
      TAVO_SG_SELECTOR &s = make (TAVO_SG_SELECTOR::MODE_BROWSER, 300, 30);
      s.selections = c.items;
      s.current_selection = c.current;
      s.modified = c.modified;
      const auto drawn = paint_selector ();
      ASSERT_EQ (drawn->texts.size (), 1u) << c.shown;
      EXPECT_EQ (drawn->texts [0].text, c.shown);
      EXPECT_EQ (drawn->texts [0].family, fakes.fonts.stand_in);
      EXPECT_EQ (drawn->texts [0].colour, juce::Colour (0xFFCCCCCC));
      EXPECT_NEAR (drawn->texts [0].height, 0.68f * 30.f, 1e-3f);
      // The preset bar's index is left alone.
      EXPECT_EQ (s.current_selection, c.current) << c.shown;
   }
}

TEST_F (Selector, BrowserShrinksLongNamesAndDrawsNoTextWithoutItems)
{
   TAVO_SG_SELECTOR &s = make (TAVO_SG_SELECTOR::MODE_BROWSER, 300, 30);
   EXPECT_TRUE (paint_selector ()->texts.empty ());

   s.selections.add (juce::String::repeatedString ("ab", 12));
   s.current_selection = 0;
   auto drawn = paint_selector ();
   ASSERT_FALSE (drawn->texts.empty ());
   EXPECT_NEAR (drawn->texts [0].height, 0.68f * 30.f * 21.f / 24.f, 1e-3f);

   // A name the rule would shrink below half the height keeps that size
   // and is shortened with an ellipsis, clear of the arrows and the die.
   const juce::String long_name = juce::String::repeatedString ("ab", 22);
   s.selections.set (0, long_name);
   drawn = paint_selector ();
   ASSERT_FALSE (drawn->texts.empty ());
   EXPECT_NEAR (drawn->texts [0].height, 15.f, 1e-3f);
   EXPECT_NE (drawn->texts [0].text, long_name);
   EXPECT_GT (drawn->texts [0].box.getX (), float (s.arrow_next->getRight ()));
   EXPECT_LT (drawn->texts [0].box.getRight (), float (s.arrow_random->getX ()));

   // 22 characters keep the full size.
   s.selections.set (0, juce::String::repeatedString ("ab", 11));
   EXPECT_NEAR (paint_selector ()->texts [0].height, 20.4f, 1e-3f);
}

TEST_F (Selector, BrowserLayout)
{
   TAVO_SG_SELECTOR &s = make (TAVO_SG_SELECTOR::MODE_BROWSER, 300, 30);
   EXPECT_EQ (s.arrow_previous->getBounds (), juce::Rectangle <int> (6, 6, 18, 18));
   EXPECT_EQ (s.arrow_next->getBounds (), juce::Rectangle <int> (26, 6, 18, 18));
   ASSERT_NE (s.arrow_random, nullptr);
   EXPECT_EQ (s.arrow_random->getBounds (), juce::Rectangle <int> (275, 6, 18, 18));
   EXPECT_EQ (s.name_label->getBounds (), juce::Rectangle <int> (2, 2, 296, 26));
   EXPECT_TRUE (s.arrow_previous->isVisible ());
   EXPECT_TRUE (s.arrow_next->isVisible ());
   EXPECT_TRUE (s.arrow_random->isVisible ());
   EXPECT_FALSE (s.name_label->isVisible ());

   // The arrows' triangles follow the button's size.
   EXPECT_EQ (s.arrow_previous->path_previous.getBounds (), juce::Rectangle <float> (4.f, 4.f, 10.f, 10.f));
}

TEST_F (Selector, SwitchHasNoArrowsOrDie)
{
   TAVO_SG_SELECTOR &s = make (TAVO_SG_SELECTOR::MODE_SWITCH, 170, 40);
   EXPECT_EQ (s.arrow_random, nullptr);
   EXPECT_FALSE (s.arrow_previous->isVisible ());
   EXPECT_FALSE (s.arrow_next->isVisible ());
   EXPECT_EQ (s.arrow_next->getBounds (), juce::Rectangle <int> (138, 8, 24, 24));
}

TEST_F (Selector, ArrowsAndDiePostToTheSelector)
{
   velq_test::Command_Recorder holder;
   TAVO_SG_SELECTOR_ARROW previous (false, TAVO_SG_SELECTOR_ARROW::KIND_ARROW);
   TAVO_SG_SELECTOR_ARROW next (true, TAVO_SG_SELECTOR_ARROW::KIND_ARROW);
   TAVO_SG_SELECTOR_ARROW die (false, TAVO_SG_SELECTOR_ARROW::KIND_RANDOM);
   for (TAVO_SG_SELECTOR_ARROW *a : { &previous, &next, &die })
   {
      holder.addAndMakeVisible (*a);
      a->mouseDown (velq_test::mouse_event (*a));
      EXPECT_TRUE (a->pressed);
      a->mouseUp (velq_test::mouse_event (*a));
      EXPECT_FALSE (a->pressed);
   }
   velq_test::pump_messages (SETTLE_MS);
   EXPECT_EQ (holder.ids, (std::vector <int> { 5093, 5094, 5097 }));
}

TEST_F (Selector, SwitchClicksToggleAndPostTheirCommand)
{
   TAVO_SG_SELECTOR &s = make (TAVO_SG_SELECTOR::MODE_SWITCH, 170, 40, 8);
   s.add_selection ("Latency ", "Compensate");
   s.mouseDown (velq_test::mouse_event (s));
   EXPECT_TRUE (s.state_on);
   s.mouseDown (velq_test::mouse_event (s));
   EXPECT_FALSE (s.state_on);
   EXPECT_EQ (posted (), (std::vector <int> { 8, 8 }));

   // A browser's click belongs to its menu, not to the switch behaviour.
   parent.ids.clear ();
   TAVO_SG_SELECTOR &b = make (TAVO_SG_SELECTOR::MODE_BROWSER, 300, 30, 5108);
   b.mouseDown (velq_test::mouse_event (b));
   EXPECT_FALSE (b.state_on);
   EXPECT_TRUE (posted ().empty ());
}

TEST_F (Selector, SwitchDrawsItsBoxAndText)
{
   TAVO_SG_SELECTOR &s = make (TAVO_SG_SELECTOR::MODE_SWITCH, 250, 40);
   EXPECT_TRUE (paint_selector ()->shapes.empty ());

   s.add_selection ("MouseWheel", "");
   auto drawn = paint_selector ();
   ASSERT_EQ (drawn->texts.size (), 1u);
   EXPECT_EQ (drawn->texts [0].text, "MouseWheel");
   EXPECT_EQ (drawn->texts [0].family, "Verdana");
   EXPECT_NEAR (drawn->texts [0].height, 24.f, 1e-3f);
   EXPECT_EQ (drawn->texts [0].colour, juce::Colours::white.withAlpha (juce::uint8 (0xCC)));
   EXPECT_GE (drawn->texts [0].box.getX (), 40.f);
   // Off: only the outline, four edges of the 16-pixel box at (0, 12).
   const juce::Colour box_colour = juce::Colours::white.withAlpha (juce::uint8 (0x80));
   juce::Rectangle <float> outline;
   for (const auto &shape : drawn->shapes)
   {
      EXPECT_EQ (shape.colour, box_colour);
      outline = outline.isEmpty () ? shape.box : outline.getUnion (shape.box);
   }
   EXPECT_EQ (outline, juce::Rectangle <float> (0.f, 12.f, 16.f, 16.f));
   const size_t off_shapes = drawn->shapes.size ();

   s.state_on = true;
   drawn = paint_selector ();
   EXPECT_EQ (drawn->shapes.size (), off_shapes + 1);
   EXPECT_EQ (drawn->shapes [0].box, juce::Rectangle <float> (0.f, 12.f, 16.f, 16.f));
}

TEST_F (Selector, HoverTellsTheParentWhichHelpToShow)
{
   TAVO_SG_SELECTOR &s = make (TAVO_SG_SELECTOR::MODE_SWITCH, 170, 40);
   s.help_index = 3;
   s.mouseEnter (velq_test::mouse_event (s));
   EXPECT_TRUE (s.mouse_over);
   s.mouseExit (velq_test::mouse_event (s));
   EXPECT_FALSE (s.mouse_over);
   EXPECT_EQ (posted (), (std::vector <int> { 5115, 5111 }));

   parent.ids.clear ();
   s.help_index = -1;
   s.mouseEnter (velq_test::mouse_event (s));
   s.mouseExit (velq_test::mouse_event (s));
   EXPECT_TRUE (posted ().empty ());
}

TEST_F (Selector, CurrentItemTextDropsTheTagInTheBrowserOnly)
{
   struct Case
   {
      int mode;
      int current;
      const char *expected;
   };
   const Case cases [] = {
      { TAVO_SG_SELECTOR::MODE_BROWSER, 0, "Pads/Warm Pad " },
      { TAVO_SG_SELECTOR::MODE_BROWSER, 1, "Bass" },
      { TAVO_SG_SELECTOR::MODE_BROWSER, 2, "a (b) " },
      { TAVO_SG_SELECTOR::MODE_BROWSER, -1, "" },
      { TAVO_SG_SELECTOR::MODE_BROWSER, 3, "" },
      { TAVO_SG_SELECTOR::MODE_SWITCH, 0, "Pads/Warm Pad (A01)" },
   };
   for (const Case &c : cases)
   {
      TAVO_SG_SELECTOR &s = make (c.mode, 300, 30);
      s.selections = { "Pads/Warm Pad (A01)", "Bass", "a (b) (C10)" };
      s.current_selection = c.current;
      EXPECT_EQ (s.get_Current_Selected_char (), c.expected) << c.mode << " " << c.current;
   }
}

class Name_Entry : public Selector
{
protected:
   void SetUp () override
   {
      TAVO_SG_SELECTOR &s = make (TAVO_SG_SELECTOR::MODE_BROWSER, 300, 30, 5108);
      s.selections = { "Bass", "Pads/Warm Pad (A01)" };
      s.current_selection = 1;
      // The test steps the timer itself.
      s.stopTimer ();
      s.Set_Edit_Name_For_Save ();
   }

   juce::TextEditor &editor ()
   {
      juce::TextEditor *e = selector->name_label->getCurrentTextEditor ();
      EXPECT_NE (e, nullptr);
      return *e;
   }

   void type_and_press (const juce::String &text, int key)
   {
      editor ().setText (text, false);
      editor ().keyPressed (juce::KeyPress (key));
   }

   // The hint's words as drawn (its family is the selector's only Impact).
   static juce::String hint_of (const Recording_Graphics &drawn)
   {
      juce::StringArray words;
      for (const Recording_Graphics::Text &t : drawn.texts)
         if (t.family == "Impact")
            words.add (t.text);
      return words.joinIntoString (" ");
   }

   bool hint_drawn ()
   {
      return hint_of (*paint_selector ()).isNotEmpty ();
   }
};

// The name field at the editor's smallest size (774 x 200), at its first size
// on a 1600 x 1000 screen (1456 x 375) and at its largest (3873 x 1000): the
// browser is 0.2 of the bar's width and 0.64 of its height, the field 2
// pixels in from each side, 13, 27 and 80 pixels high. The typed name is 15
// pixels high at the first size and grows with the browser as the shown
// name does (84 / 31 of that at the largest); at the smallest it stays at
// the legible 9 pixels. It is centred, and its whole line lies inside the
// field.
TEST_F (Selector, TheTypedNameIsCentredAndWholeAtEverySize)
{
   const struct
   {
      int w, h;
      float font;
   } cases [] = { { 155, 17, 9.f }, { 291, 31, 15.f }, { 775, 84, 15.f * 84.f / 31.f } };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.h);
      TAVO_SG_SELECTOR &s = make (TAVO_SG_SELECTOR::MODE_BROWSER, c.w, c.h);
      s.selections = { "My Voice" };
      s.current_selection = 0;
      s.Set_Edit_Name_For_Save ();
      const juce::TextEditor *e = s.name_label->getCurrentTextEditor ();
      ASSERT_NE (e, nullptr);
      EXPECT_EQ (e->getFont ().getTypefaceName (), fakes.fonts.stand_in);
      EXPECT_FLOAT_EQ (e->getFont ().getHeight (), c.font);
      const juce::Rectangle <int> line = e->getTextBounds ({ 0, e->getTotalNumChars () }).getBounds ();
      EXPECT_FALSE (line.isEmpty ());
      EXPECT_TRUE (e->getLocalBounds ().contains (line)) << line.toString () << " in " << e->getLocalBounds ().toString ();
      EXPECT_NEAR (line.getCentreX (), e->getWidth () / 2, 2) << line.toString ();
      EXPECT_NEAR (line.getCentreY (), e->getHeight () / 2, 1) << line.toString ();
   }
}

// The field opens on the old name with the hint's last words beside it;
// emptied, it shows the whole hint.
TEST_F (Name_Entry, OpensOnThePresetNameWithTheHint)
{
   EXPECT_TRUE (selector->name_label->isVisible ());
   EXPECT_EQ (editor ().getText (), "Warm Pad ");
   const juce::String beside = hint_of (*paint_selector ());
   EXPECT_TRUE (beside == "NAME" || beside == "PRESET NAME") << beside;

   editor ().setText ("", false);
   const auto drawn = paint_selector ();
   const Recording_Graphics::Text *hint = drawn->find_text ("ENTER PRESET NAME");
   ASSERT_NE (hint, nullptr);
   EXPECT_EQ (hint->family, "Impact");
   EXPECT_EQ (hint->colour, juce::Colours::white.withAlpha (juce::uint8 (0x66)));
   EXPECT_LE (hint->box.getRight (), 294.5f);
}

// What the field shows, as the user sees it: the old name selected as the
// field opens, a typed name, one as wide as the field, none. The field's
// text, its selection and caret are red here, so that the hint's grey
// (white at 0x66 over black) tells itself apart: no grey lies in the
// columns of the text or left of it, and right of a short name, or without
// one, the hint still shows.
TEST_F (Name_Entry, TheHintShowsOnlyBesideTheText)
{
   const struct
   {
      const char *what;
      const char *typed;   // null: as the field opened
      bool hint_beside;
   } cases [] = { { "opened on the old name", nullptr, true },
                  { "a name typed", "My Voice", true },
                  { "a name across the field", "A Preset Name That Fills The Whole Field", false },
                  { "nothing", "", true } };
   const juce::Rectangle <int> field = selector->name_label->getBounds ();
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.what);
      juce::TextEditor &e = editor ();
      if (c.typed != nullptr)
      {
         e.selectAll ();
         e.insertTextAtCaret (c.typed);
      }
      for (const int id : { int (juce::TextEditor::textColourId), int (juce::TextEditor::highlightedTextColourId),
                            int (juce::CaretComponent::caretColourId) })
         e.setColour (id, juce::Colours::red);
      e.applyColourToAllText (juce::Colours::red);
      juce::Image image (juce::Image::RGB, selector->getWidth (), selector->getHeight (), true);
      {
         juce::Graphics g (image);
         selector->paintEntireComponent (g, false);
      }
      const auto red = [] (juce::Colour p) { return p.getRed () > 0x80 && p.getGreen () < 0x30; };
      const auto grey = [] (juce::Colour p) { return p.getGreen () > 0x30; };
      int left = field.getRight (), right = field.getX () - 1;
      for (int y = field.getY (); y < field.getBottom (); ++y)
         for (int x = field.getX (); x < field.getRight (); ++x)
            if (red (image.getPixelAt (x, y)))
            {
               left = std::min (left, x);
               right = std::max (right, x);
            }
      EXPECT_EQ (left <= right, c.typed == nullptr || *c.typed != 0);
      int grey_in_text = 0, grey_beside = 0;
      for (int y = field.getY (); y < field.getBottom (); ++y)
         for (int x = field.getX (); x < field.getRight (); ++x)
            if (grey (image.getPixelAt (x, y)))
               ++((x <= right + 1) ? grey_in_text : grey_beside);
      EXPECT_EQ (grey_in_text, 0) << "text in columns " << left << " to " << right;
      if (c.hint_beside)
         EXPECT_GT (grey_beside, 20);
   }
}

TEST_F (Name_Entry, ReturnKeepsTheNameWithoutForbiddenCharacters)
{
   type_and_press ("a/b:c", juce::KeyPress::returnKey);
   EXPECT_EQ (posted (), (std::vector <int> { 5182 }));
   EXPECT_EQ (selector->entered_name, "abc");
   EXPECT_TRUE (selector->name_entered);
   EXPECT_FALSE (selector->name_label->isVisible ());
   EXPECT_FALSE (selector->name_label->isBeingEdited ());
   EXPECT_TRUE (fake.dialogs.calls.empty ());

   // A second entry before the preset bar clears the flag shows no hint.
   selector->Set_Edit_Name_For_Save ();
   EXPECT_FALSE (hint_drawn ());
}

TEST_F (Name_Entry, EveryForbiddenCharacterGoes)
{
   selector->User_entered_Text ("\\x/y:z*1?2|3<4>5\"6 ");
   EXPECT_EQ (selector->entered_name, "xyz123456");
   EXPECT_EQ (posted (), (std::vector <int> { 5182 }));
}

TEST_F (Name_Entry, WhiteSpaceAroundTheNameGoes)
{
   // A blank at either end would make a second preset that the list shows
   // as the first one.
   struct Case
   {
      const char *typed;
      const char *name;
   };
   const Case cases [] = {
      { "Gate ", "Gate" },
      { "  Gate", "Gate" },
      { "\tGate\r\n", "Gate" },
      { "Gate /", "Gate" },
      { "Warm Pad ", "Warm Pad" },
      { "My  Pad", "My  Pad" },
      // No-break, em and ideographic spaces
      { "Gate\xc2\xa0", "Gate" },
      { "\xe2\x80\x83Gate\xe3\x80\x80", "Gate" },
      { "\xc3\xa9t\xc3\xa9 ", "\xc3\xa9t\xc3\xa9" },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.typed);
      parent.ids.clear ();
      selector->Set_Edit_Name_For_Save ();
      type_and_press (juce::String::fromUTF8 (c.typed), juce::KeyPress::returnKey);
      EXPECT_EQ (posted (), (std::vector <int> { 5182 }));
      EXPECT_EQ (selector->entered_name, juce::String::fromUTF8 (c.name));
   }
   EXPECT_TRUE (fake.dialogs.calls.empty ());

   // Nothing but blanks is too short; a dot behind blanks still hides the file.
   for (const char *typed : { " \t ", " .Mine" })
   {
      SCOPED_TRACE (typed);
      fake.dialogs.calls.clear ();
      parent.ids.clear ();
      selector->Set_Edit_Name_For_Save ();
      type_and_press (typed, juce::KeyPress::returnKey);
      EXPECT_TRUE (posted ().empty ());
      EXPECT_EQ (fake.dialogs.calls.size (), 1u);
   }
}

TEST_F (Name_Entry, NothingLeftShowsTheAlertAndPostsNothing)
{
   type_and_press ("??", juce::KeyPress::returnKey);
   EXPECT_TRUE (posted ().empty ());
   EXPECT_EQ (selector->entered_name, "");
   ASSERT_EQ (fake.dialogs.calls.size (), 1u);
   EXPECT_EQ (fake.dialogs.calls [0].kind, velq_test::Fake_Dialogs::Kind::message_box);
   EXPECT_EQ (fake.dialogs.calls [0].title, "Preset Name too Short");
   EXPECT_EQ (fake.dialogs.calls [0].text, "Preset Name is too Short, please enter at least 1 character");
   EXPECT_FALSE (selector->name_label->isVisible ());
   EXPECT_EQ (fake.dialogs.answer_all (), 1);
   EXPECT_TRUE (posted ().empty ());
}

TEST_F (Name_Entry, ANameThatWouldHideItsFileIsRefused)
{
   // A leading dot hides the file, and the list skips hidden files.
   struct Case
   {
      const char *typed;
      bool saved;
   };
   const Case cases [] = { { ".Mine", false }, { "..", false }, { "/.Mine", false },
                           { "Mine.", true },  { "My.Pad", true } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.typed);
      fake.dialogs.calls.clear ();
      posted ();
      parent.ids.clear ();
      selector->Set_Edit_Name_For_Save ();
      type_and_press (c.typed, juce::KeyPress::returnKey);
      const std::vector <int> ids = posted ();
      EXPECT_FALSE (selector->name_label->isVisible ());
      if (c.saved)
      {
         EXPECT_EQ (ids, (std::vector <int> { 5182 }));
         EXPECT_TRUE (fake.dialogs.calls.empty ());
         continue;
      }
      EXPECT_TRUE (ids.empty ());
      ASSERT_EQ (fake.dialogs.calls.size (), 1u);
      EXPECT_EQ (fake.dialogs.calls [0].kind, velq_test::Fake_Dialogs::Kind::message_box);
      EXPECT_EQ (fake.dialogs.calls [0].title, "Preset Name starts with a Dot");
      EXPECT_TRUE (fake.dialogs.calls [0].text.contains ("cannot start with a dot"));
   }
}

TEST_F (Name_Entry, EscapeDiscardsAndTheNextTickHidesTheLabel)
{
   type_and_press ("Keep", juce::KeyPress::escapeKey);
   EXPECT_TRUE (posted ().empty ());
   EXPECT_FALSE (selector->name_label->isBeingEdited ());
   EXPECT_TRUE (selector->name_label->isVisible ());
   selector->timerCallback ();
   EXPECT_FALSE (selector->name_label->isVisible ());
   EXPECT_EQ (selector->entered_name, "");
   EXPECT_TRUE (posted ().empty ());
   EXPECT_FALSE (hint_drawn ());
}

TEST_F (Name_Entry, TimerLeavesAnOpenEditorAlone)
{
   selector->timerCallback ();
   EXPECT_TRUE (selector->name_label->isVisible ());
   EXPECT_TRUE (selector->name_label->isBeingEdited ());
}

// A host's wrapper that finds a modal component when it closes the editor
// keeps the editor alive past the close (and unloading then crashed).
TEST_F (Name_Entry, TypingLeavesNothingModalForTheHostToClose)
{
   ASSERT_TRUE (selector->name_label->isBeingEdited ());
   EXPECT_EQ (juce::Component::getCurrentlyModalComponent (), nullptr);
   selector.reset ();
   EXPECT_EQ (juce::Component::getCurrentlyModalComponent (), nullptr);
}

TEST (Selector_Look, EverySelectorSetsTheEditorsDefaults)
{
   velq_test::Presets_Platform fakes;
   juce::LookAndFeel &laf = juce::LookAndFeel::getDefaultLookAndFeel ();
   laf.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::red);
   TAVO_SG_SELECTOR selector (fakes.platform (), 1, TAVO_SG_SELECTOR::MODE_SWITCH);
   EXPECT_EQ (laf.getTypefaceForFont (juce::Font (12.f))->getName (), fakes.fonts.stand_in);
   EXPECT_EQ (laf.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xFF0C0C0C));
   EXPECT_EQ (laf.findColour (juce::PopupMenu::textColourId), juce::Colour (0xFFE7E7E7));
   EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colours::darkgrey);
   EXPECT_EQ (laf.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);
   EXPECT_EQ (selector.getWidth (), 700);
   EXPECT_EQ (selector.getHeight (), 100);
   EXPECT_EQ (selector.folder_title, "All Presets");
   EXPECT_FALSE (selector.isOpaque ());
   EXPECT_TRUE (selector.isTimerRunning ());
   EXPECT_EQ (selector.getTimerInterval (), 40);
}

} // namespace
