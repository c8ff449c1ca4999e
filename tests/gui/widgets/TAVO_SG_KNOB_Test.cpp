/*
 * Tests a rotary knob together with the slot that holds it, driving them with made-up mouse
 * events. The fixture puts the slot in a recording parent over a fake platform, which logs the
 * pointer calls. Gestures go to the knob, the knob informs the slot, and the slot posts its own
 * ids to the parent, where they are seen once messages are delivered. Other tests feed values from
 * the engine side or record painting and compare colours, text and bounds.
 */
#include "gui/widgets/TAVO_KNOB_SHOW.h"
#include "gui/widgets/TAVO_SG_KNOB.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using Ids = std::vector <int>;

constexpr int MORPH = 4;
constexpr int MIXER = 17;

// A slot in a recording parent, the slot 200 x 200 at (10, 20).
class Knob_Slot : public ::testing::Test
{
protected:
   explicit Knob_Slot (int control = MORPH)
   :  slot (fake.platform (), control)
   {
      parent.setBounds (0, 0, 400, 400);
      parent.addAndMakeVisible (slot);
      slot.setBounds (10, 20, 200, 200);
   }

   TAVO_SG_KNOB &knob () { return *slot.knob; }
   float value () { return knob ().data->value; }

   // The press point (50, 60) is the origin for drag and release, and the place where the pointer
   // must reappear.
   void press () { knob ().mouseDown (velq_test::mouse_event (knob (), { 50.f, 60.f })); }
   // A drag dy pixels below the press point (negative: above).
   void drag (float dy) { knob ().mouseDrag (velq_test::mouse_event (knob (), { 50.f, 60.f + dy }, {}, { 50.f, 60.f })); }
   void release (float dy) { knob ().mouseUp (velq_test::mouse_event (knob (), { 50.f, 60.f + dy }, {}, { 50.f, 60.f })); }

   // Declared before slot because slot's constructor takes fake.platform (). Members are destroyed
   // in reverse order, so slot goes while parent and fake still exist.
   velq_test::Fake_Platform fake;
   velq_test::Recording_Parent parent;
   TAVO_KNOB_SHOW slot;
};

// Compares the whole colour including alpha, so two colours with the same RGB but different
// opacity count as different.
bool has_colour (const velq_test::Recording_Graphics &r, juce::Colour c)
{
   for (const auto &s : r.shapes)
   {
      if (s.colour == c)
         return true;
   }
   return false;
}

} // namespace

TEST_F (Knob_Slot, DragTurnsByFourThousandthsPerPixelAndTurnsBackAtOnceFromALimit)
{
   press ();
   EXPECT_TRUE (knob ().pressed);
   // The value starts at 0, and 250 pixels up at 0.004 each reach exactly 1. Each dy is measured
   // from the press point, but the value moves by the difference from the previous drag.
   drag (-250.f);
   EXPECT_EQ (value (), 1.f);
   drag (-400.f);
   EXPECT_EQ (value (), 1.f);
   // Back down by 10 from the overshoot: lower at once.
   drag (-390.f);
   EXPECT_NEAR (value (), 0.96f, 1e-6f);
   // From -390 to 100 is 490 pixels down, a change of 1.96 that stops at the lower limit.
   drag (100.f);
   EXPECT_EQ (value (), 0.f);
   drag (90.f);
   EXPECT_NEAR (value (), 0.04f, 1e-6f);
   release (90.f);

   knob ().data->value = 0.5f;
   press ();
   drag (10.f);
   EXPECT_NEAR (value (), 0.46f, 1e-6f);
   // Fractions of a pixel round to the nearest pixel.
   drag (-10.4f);
   // -10.4 counts as -10, which is 20 pixels above the last drag at 10: 0.46 + 0.08 = 0.54.
   EXPECT_NEAR (value (), 0.54f, 1e-6f);
}

TEST_F (Knob_Slot, PressHidesAndFreesThePointerReleasePutsItBack)
{
   knob ().data->value = 0.3f;
   press ();
   EXPECT_EQ (knob ().startValue, 0.3f);
   EXPECT_EQ (value (), 0.3f);
   EXPECT_EQ (fake.keys.unbounded, std::vector <bool> { true });
   EXPECT_EQ (fake.keys.cursor_of (knob ()), juce::MouseCursor::NoCursor);
   drag (3000.f);
   release (3000.f);
   EXPECT_FALSE (knob ().pressed);
   EXPECT_EQ (fake.keys.unbounded, (std::vector <bool> { true, false }));
   ASSERT_EQ (fake.keys.warps.size (), 1u);
   // The pointer returns to the press point in screen coordinates, although the drag ended 3000
   // pixels below it.
   EXPECT_EQ (fake.keys.warps [0], knob ().localPointToGlobal (juce::Point <int> (50, 60)));
   EXPECT_EQ (fake.keys.cursor_of (knob ()), juce::MouseCursor::ParentCursor);
   // A release without a press does nothing.
   release (0.f);
   EXPECT_EQ (fake.keys.warps.size (), 1u);
}

// The knob tells the slot 1, 0 and 2; the slot passes on 0 as its value id
// with the value read when it handles it, and 2 as its release id.
TEST_F (Knob_Slot, SlotPassesValueAndReleaseAsItsOwnIds)
{
   Ids seen;
   float in_at_post = -1.f;
   // Runs when the parent handles a command, and captures inValue at the moment 5128 arrives.
   parent.on_command = [&] (int id)
   {
      seen.push_back (id);
      if (id == 5128)
         in_at_post = slot.inValue;
   };
   press ();
   drag (-25.f);
   // Changed again before the message is handled: the slot reads this.
   knob ().data->value = 0.75f;
   release (-25.f);
   velq_test::Recording_Parent::deliver ();
   // For control 4 the ids are 5124 + 4 and 5162 + 4. The press adds no id of its own. The drag
   // alone gave 0.1, so 0.75 shows that the value is read on handling and not on posting.
   EXPECT_EQ (seen, (Ids { 5128, 5166 }));
   EXPECT_EQ (in_at_post, 0.75f);
   EXPECT_EQ (slot.inValue, 0.75f);
}

TEST_F (Knob_Slot, DoubleClickRestoresTheDefaultAndSendsTheValue)
{
   knob ().data->value = 0.7f;
   // Set away from the default, so that the 0 expected below must come from the double click.
   slot.inValue = 0.7f;
   knob ().mouseDoubleClick (velq_test::mouse_event (knob (), { 50.f, 60.f }));
   EXPECT_EQ (value (), 0.f);
   EXPECT_EQ (parent.take_ids (), Ids { 5128 });
   EXPECT_EQ (slot.inValue, 0.f);

   // A second control with another default, 0.5, shows that the reset takes the knob's own default
   // and not plain 0.
   TAVO_KNOB_SHOW mixer (fake.platform (), MIXER);
   mixer.knob->data->value = 0.9f;
   mixer.knob->mouseDoubleClick (velq_test::mouse_event (*mixer.knob, { 50.f, 60.f }));
   EXPECT_EQ (mixer.knob->data->value, 0.5f);
}

TEST_F (Knob_Slot, HitCircleIs150Of512OfTheHeight)
{
   knob ().setSize (512, 512);
   EXPECT_TRUE (knob ().hitTest (256, 256));
   EXPECT_TRUE (knob ().hitTest (256 + 149, 256));
   // The edge itself is outside: at height 512 the radius is 150, so 149 hits and 150 misses.
   EXPECT_FALSE (knob ().hitTest (256 + 150, 256));
   // 0.3 h from the centre misses.
   const int d = int (std::lround (0.3 * 512 / std::sqrt (2.0)));
   // d is 109, less than 150 on each axis, yet the distance is about 154. A square test area would
   // wrongly hit here.
   EXPECT_FALSE (knob ().hitTest (256 + d, 256 - d));
   knob ().setSize (100, 200);
   // The radius is 200 * 150 / 512 = 58.6, taken from the height; the width of 100 would give
   // 29.3.
   EXPECT_TRUE (knob ().hitTest (50, 100 + 58));
   EXPECT_FALSE (knob ().hitTest (50, 100 + 59));
}

TEST_F (Knob_Slot, EngineFeedLeavesAHeldKnobsValueAlone)
{
   slot.Update_Values_from_engine (0.25f, 0.6f);
   EXPECT_EQ (slot.inValue, 0.25f);
   EXPECT_EQ (value (), 0.25f);
   EXPECT_EQ (slot.outValue, 0.6f);
   EXPECT_EQ (knob ().data->shownValue, 0.6f);

   // While the knob is held, the input value is kept and the output value still gets through. The
   // same feed is repeated after the release to show that the input is accepted again.
   press ();
   slot.Update_Values_from_engine (0.9f, 0.1f);
   EXPECT_EQ (slot.inValue, 0.25f);
   EXPECT_EQ (value (), 0.25f);
   EXPECT_EQ (knob ().data->shownValue, 0.1f);
   release (0.f);
   slot.Update_Values_from_engine (0.9f, 0.1f);
   EXPECT_EQ (value (), 0.9f);
}

TEST_F (Knob_Slot, CaptionsIdsAndKnobSettings)
{
   struct Case
   {
      int control;
      const char *caption;
      bool centre;
      int style;
      float fallback;
   };
   const Case cases [] = {
      { 0, "In", false, 0, 0.f },      { 4, "Morph", false, 0, 0.f },  { 7, "REC", false, 0, 0.f },
      { 14, "Trig", false, 0, 0.f },   { 15, "Other", true, 0, 0.f },  { 16, "Proc", true, 0, 0.f },
      { 17, "Mixer", true, 1, 0.5f },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.control);
      TAVO_KNOB_SHOW s (fake.platform (), c.control);
      EXPECT_EQ (s.getWidth (), 200);
      EXPECT_EQ (s.getHeight (), 200);
      EXPECT_EQ (s.valueId, 5124 + c.control);
      EXPECT_EQ (s.releaseId, 5162 + c.control);
      EXPECT_EQ (TAVO_KNOB_SHOW::caption (c.control), c.caption);
      EXPECT_EQ (s.knob->centreMark, c.centre);
      EXPECT_EQ (s.knob->data->style, c.style);
      EXPECT_EQ (s.knob->data->defaultValue, c.fallback);
      // The value starts at 0 even for control 17, whose default is 0.5; the default is not
      // applied on construction.
      EXPECT_EQ (s.knob->data->value, 0.f);
      EXPECT_EQ (s.knob->data->shownValue, 0.f);
      EXPECT_TRUE (s.knob->isVisible ());

      const auto r = velq_test::record_paint (s);
      const auto *t = r->find_text (c.caption);
      ASSERT_NE (t, nullptr);
      EXPECT_EQ (t->family, "Tahoma");
      EXPECT_EQ (t->height, 60.f);
      // The uint8 cast selects the overload with alpha from 0 to 255 instead of the float one.
      EXPECT_EQ (t->colour, juce::Colours::white.withAlpha (juce::uint8 (0x66)));
      EXPECT_LT (t->box.getBottom (), 61.f);
   }
}

TEST_F (Knob_Slot, EnteringPosts5026AndLayoutPlacesTheKnob)
{
   slot.mouseEnter (velq_test::mouse_event (slot, { 5.f, 5.f }));
   EXPECT_TRUE (slot.hovered);
   slot.mouseExit (velq_test::mouse_event (slot, { 5.f, 5.f }));
   EXPECT_FALSE (slot.hovered);
   slot.mouseDown (velq_test::mouse_event (slot, { 5.f, 5.f }));
   // Leaving and pressing the slot itself post nothing, so the id from entering stands alone.
   EXPECT_EQ (parent.take_ids (), Ids { 5026 });

   // Side round(0.82 h), centred, then down by round(0.19 h).
   EXPECT_EQ (knob ().getBounds (), juce::Rectangle <int> (18, 56, 164, 164));
   // At 200 x 200 the side is 164, the left edge (200 - 164) / 2 = 18 and the top 18 + 38 = 56. An
   // empty slot must leave these bounds as they were.
   slot.setSize (0, 0);
   EXPECT_EQ (knob ().getBounds (), juce::Rectangle <int> (18, 56, 164, 164));
   EXPECT_TRUE (velq_test::record_paint (slot, { 0, 0, 10, 10 })->shapes.empty ());
   knob ().setSize (0, 30);
   EXPECT_TRUE (velq_test::record_paint (knob (), { 0, 0, 10, 10 })->shapes.empty ());
}

// The arc follows the output, the pointer the set value; a bipolar knob
// in the middle shows a small grey mark and no glow.
TEST_F (Knob_Slot, ArcColoursByStyle)
{
   TAVO_KNOB_SHOW mixer (fake.platform (), MIXER);
   TAVO_SG_KNOB &k = *mixer.knob;
   k.setSize (100, 100);
   const juce::Colour arc (0xFF52A8F1u);
   // Same RGB as the arc with alpha 0x08, so the two are told apart by opacity alone.
   const juce::Colour glow (0x0852A8F1u);
   const juce::Colour mark = juce::Colours::grey.brighter (1.4f);

   // The set value stays 0 throughout and shownValue alone changes, so a change of the arc must
   // come from the output. 0.5 is the middle, and 0.7 below lies off it.
   k.data->shownValue = 0.5f;
   auto r = velq_test::record_paint (k);
   EXPECT_TRUE (has_colour (*r, mark));
   EXPECT_FALSE (has_colour (*r, arc));
   EXPECT_FALSE (has_colour (*r, glow));
   EXPECT_TRUE (has_colour (*r, juce::Colours::royalblue.withAlpha (juce::uint8 (0x36))));

   k.data->shownValue = 0.7f;
   r = velq_test::record_paint (k);
   EXPECT_FALSE (has_colour (*r, mark));
   EXPECT_TRUE (has_colour (*r, arc));
   EXPECT_TRUE (has_colour (*r, glow));
   EXPECT_TRUE (has_colour (*r, juce::Colours::white.darker (0.1f)));

   // Unipolar at 0: no arc at all.
   knob ().setSize (100, 100);
   r = velq_test::record_paint (knob ());
   EXPECT_FALSE (has_colour (*r, arc));
   EXPECT_TRUE (has_colour (*r, juce::Colours::black.brighter (0.15f)));
}
