/*
 * Drives a rate field inside a recording parent and checks its speed, label text, colours, drawing
 * and the command ids it posts. A test changes the speed by typed text, the setter, an arrow or a
 * command, then reads field.speed, the label and the ids the parent collected. take_ids empties
 * that collection, so a check sees just the ids posted since the previous take. Painting is
 * recorded as a list of texts, so "RATE" can be counted and the "x" located without comparing
 * pixels.
 */
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER_RATE.h"

#include "gui/presets/TAVO_SG_SELECTOR_ARROW.h"

#include "support/CommaLocale.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using Ids = std::vector <int>;

class Rate_Field : public ::testing::Test
{
protected:
   // Expected numbers in the tests hang on the 200 by 50 size: the arrow and label bounds, and the
   // label height of 50 that scales the shift of the "x".
   Rate_Field ()
   {
      parent.setBounds (0, 0, 300, 100);
      parent.addAndMakeVisible (field);
      field.setBounds (0, 0, 200, 50);
   }

   // What the user typed, as the label reports it.
   void type (const char *text) { field.label->setText (text, juce::sendNotification); }

   int count_texts (const velq_test::Recording_Graphics &r, const juce::String &text)
   {
      int n = 0;
      for (const auto &t : r.texts)
         n += (t.text == text) ? 1 : 0;
      return n;
   }

   // Where the "x" beside the label starts, -1 when it is not drawn.
   float x_position ()
   {
      velq_test::Recording_Graphics r (field.getLocalBounds ());
      juce::Graphics g (r);
      field.paintOverChildren (g);
      const auto *t = r.find_text ("x");
      return (t != nullptr) ? t->box.getX () : -1.f;
   }

   // Order matters: field is built from fake, so fake comes first, and destruction in reverse
   // removes field before its parent and platform.
   velq_test::Fake_Platform fake;
   velq_test::Recording_Parent parent;
   TAVO_SHAPE_PREVIEW_CONTAINER_RATE field { fake.platform (), 1.f };
};

struct Typed
{
   const char *text;
   float speed;
   const char *shown;
   // Shift of the "x" in hundredths of the label height; 0: none.
   int x_shift;
};

// Reading stops at the first character that cannot continue a decimal number: "12abc" gives 12,
// "2,5" gives 2, and "0x10" gives 0, which is raised to 1. The words "nan" and "inf" do not count
// as numbers and end at 1, while the overflowing "1e999" ends at the upper limit 1000. Above speed
// 1 the "x" needs a text of one or two characters, so "2.5" and "150" have shift 0.
const Typed TYPED [] = {
   { "0", 1.f, "1", 0 },           { "-5", 1.f, "1", 0 },         { "abc", 1.f, "1", 0 },
   { "nan", 1.f, "1", 0 },         { "inf", 1.f, "1", 0 },        { "-inf", 1.f, "1", 0 },
   { "1500", 1000.f, "1000", 0 },  { "2.5", 2.5f, "2.5", 0 },     { "7", 7.f, "7", 33 },
   { "42", 42.f, "42", 26 },       { "150", 150.f, "150", 0 },    { "  +3e1", 30.f, "30", 26 },
   { "12abc", 12.f, "12", 26 },    { "1e999", 1000.f, "1000", 0 }, { "0x10", 1.f, "1", 0 },
   { ".5e1", 5.f, "5", 33 },       { "2,5", 2.f, "2", 33 },
};

} // namespace

TEST_F (Rate_Field, StartsAtOneShowingRate)
{
   EXPECT_EQ (field.speed, 1.f);
   EXPECT_EQ (field.label->getName (), "Shape_Speed_Label");
   EXPECT_EQ (field.label->getText (), "1");
   EXPECT_TRUE (field.isTimerRunning ());
   EXPECT_EQ (field.getTimerInterval (), 300);
   EXPECT_EQ (field.label->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
   EXPECT_EQ (field.label->getBounds (), juce::Rectangle <int> (37, 0, 119, 50));
   EXPECT_EQ (field.leftArrow->getBounds (), juce::Rectangle <int> (0, 0, 37, 50));
   EXPECT_EQ (field.rightArrow->getBounds (), juce::Rectangle <int> (163, 0, 37, 50));

   // Four black copies around one light-grey "RATE".
   const auto r = velq_test::record_paint (field);
   EXPECT_EQ (count_texts (*r, "RATE"), 5);
   EXPECT_EQ (r->texts.back ().colour, juce::Colours::lightgrey);
   EXPECT_EQ (r->texts.back ().family, "Tahoma");
}

TEST_F (Rate_Field, TypedTextIsReadByItsOwnGrammar)
{
   const float label_x = float (field.label->getX ());
   // Speed 5 shows one digit, whose shift is 50 * 33 / 100 = 16 in integer arithmetic; taking it
   // off leaves the base position. Two digits must then land at base + 13.
   const float unshifted = [this]
   {
      field.set_CURRENT_SHAPE_SPEED (5.f, false);
      return x_position () - float (50 * 33 / 100);
   } ();

   for (const Typed &c : TYPED)
   {
      SCOPED_TRACE (c.text);
      // No row types "3", so each typed text is a real change; a JUCE label does not notify when
      // its text stays the same.
      field.set_CURRENT_SHAPE_SPEED (3.f, false);
      type (c.text);
      EXPECT_EQ (field.speed, c.speed);
      EXPECT_EQ (field.label->getText (), c.shown);
      EXPECT_EQ (parent.take_ids (), Ids { 5199 });
      if (c.x_shift == 0)
         EXPECT_EQ (x_position (), -1.f);
      else
         EXPECT_FLOAT_EQ (x_position () - unshifted, float (50 * c.x_shift / 100));
      EXPECT_EQ (count_texts (*velq_test::record_paint (field), "RATE"), c.speed > 1.f ? 0 : 5);
   }
   EXPECT_GE (unshifted, label_x);
}

TEST_F (Rate_Field, CommaLocaleReadsAndWritesTheSame)
{
   velq_test::CommaLocale comma;
   ASSERT_TRUE (comma.is_active ()) << comma.get_message ();
   for (const Typed &c : TYPED)
   {
      SCOPED_TRACE (c.text);
      type (c.text);
      EXPECT_EQ (field.speed, c.speed);
      EXPECT_EQ (field.label->getText (), c.shown);
   }
   parent.take_ids ();
}

TEST_F (Rate_Field, SetLimitsAndNotifiesOnlyWhenAsked)
{
   struct Case
   {
      float value;
      float speed;
   };
   // Unlike the typed word "inf", an infinite value is clamped to the nearer limit; NaN has none
   // and becomes 1. 999.5 shows that a fraction within the limits is kept.
   const Case cases [] = { { std::nanf (""), 1.f }, { INFINITY, 1000.f }, { -INFINITY, 1.f }, { 0.5f, 1.f }, { 999.5f, 999.5f } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.value);
      field.set_CURRENT_SHAPE_SPEED (c.value, false);
      EXPECT_EQ (field.speed, c.speed);
   }
   EXPECT_TRUE (parent.take_ids ().empty ());
   field.set_CURRENT_SHAPE_SPEED (4.f, true);
   EXPECT_EQ (parent.take_ids (), Ids { 5199 });
   EXPECT_EQ (field.label->getText (), "4");
   EXPECT_EQ (field.label->findColour (juce::Label::backgroundColourId), juce::Colours::yellow.withAlpha (juce::uint8 (0xbf)));
   EXPECT_EQ (field.label->findColour (juce::Label::textColourId), juce::Colours::black);
   EXPECT_EQ (field.label->findColour (juce::TextEditor::highlightColourId), juce::Colours::blue);
}

// The left arrow at 1 stays at 1 and still notifies.
TEST_F (Rate_Field, ArrowsStepByOne)
{
   field.leftArrow->mouseDown (velq_test::mouse_event (*field.leftArrow, { 5.f, 5.f }));
   EXPECT_EQ (parent.take_ids (), Ids { 5199 });
   EXPECT_EQ (field.speed, 1.f);
   field.rightArrow->mouseDown (velq_test::mouse_event (*field.rightArrow, { 5.f, 5.f }));
   field.rightArrow->mouseDown (velq_test::mouse_event (*field.rightArrow, { 5.f, 5.f }));
   EXPECT_EQ (parent.take_ids (), (Ids { 5199, 5199 }));
   EXPECT_EQ (field.speed, 3.f);
   field.set_CURRENT_SHAPE_SPEED (1000.f, false);
   // Command 5094 steps up, so at the upper limit the speed has to stay.
   field.handleCommandMessage (5094);
   EXPECT_EQ (field.speed, 1000.f);
   parent.take_ids ();
}

TEST_F (Rate_Field, EditingColoursOncePerEditThenTheSpeedsOwn)
{
   field.set_CURRENT_SHAPE_SPEED (7.f, false);
   field.label->showEditor ();
   ASSERT_TRUE (field.is_Editing ());
   field.timerCallback ();
   EXPECT_TRUE (field.editingColoursSet);
   EXPECT_EQ (field.label->findColour (juce::Label::backgroundColourId), juce::Colours::black);
   EXPECT_EQ (field.label->findColour (juce::Label::textWhenEditingColourId), juce::Colours::white);
   EXPECT_EQ (field.label->findColour (juce::TextEditor::highlightColourId), juce::Colours::white);
   EXPECT_EQ (x_position (), -1.f);

   // Left without a change.
   field.label->hideEditor (true);
   // hideEditor (true) discards the edit, so no text change can be relied on to restore the
   // colours; after this tick the speed's own yellow must be back.
   field.timerCallback ();
   EXPECT_FALSE (field.editingColoursSet);
   EXPECT_EQ (field.label->findColour (juce::Label::backgroundColourId), juce::Colours::yellow.withAlpha (juce::uint8 (0xbf)));
   EXPECT_NE (x_position (), -1.f);

   // No "RATE" under the typing either.
   field.set_CURRENT_SHAPE_SPEED (1.f, false);
   field.label->showEditor ();
   // No tick lies between opening the editor and painting, so hiding "RATE" has to follow the
   // editor itself and not editingColoursSet.
   EXPECT_EQ (count_texts (*velq_test::record_paint (field), "RATE"), 0);
   field.label->hideEditor (true);
   EXPECT_EQ (count_texts (*velq_test::record_paint (field), "RATE"), 5);
   EXPECT_TRUE (parent.take_ids ().empty ());
}
