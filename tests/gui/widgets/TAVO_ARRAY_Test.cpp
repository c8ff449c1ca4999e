/*
 * Drives a reorderable list by hand, with synthetic mouse and drag-and-drop events and ticks on a
 * fake clock, and checks its layout, its reports and its painting. The list sends command ids to
 * its parent; these wait until Recording_Parent::deliver runs, and the fixture's handler then
 * stores each id with the target index and order read from the list at that moment. Reordering
 * follows one path: press, a long enough move or hold, slot choice by pointer, release, and an
 * order report once the movement has settled. A second group of tests drags thumbnails from
 * outside over the list.
 */
#include "gui/widgets/TAVO_ARRAY.h"

#include "gui/widgets/TAVO_ARRAY_DRAG_SOURCE.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Recording_Graphics.h"
#include "support/gui/Recording_Parent.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace
{

using velq_test::mouse_event;
using velq_test::Recording_Parent;

// A thumbnail of the shape browser as the list sees it.
class Thumbnail : public juce::Component, public TAVO_ARRAY_DRAG_SOURCE
{
public:
   // The two id getters use separate ranges, 20000 and 30000, so a reported id shows which of them
   // the list asked as well as which thumbnail it came from.
   Thumbnail (bool morph_set, int i) : _morph_set (morph_set), _i (i) {}

   bool holds_Morph_Set () const override { return _morph_set; }
   int get_Drop_ID () const override { return 20000 + _i; }
   int get_Double_Click_ID () const override { return 30000 + _i; }

private:
   bool _morph_set;
   int _i;
};

// A 90-pixel-wide list (entries 60 high) in a parent that records the
// reports with what it reads from the list when each arrives.
class Array_Test : public ::testing::Test
{
protected:
   // The values are copied when the report is delivered, not when it is sent. Two reports
   // delivered together therefore show the same, latest list state.
   struct Report
   {
      int id;
      int target_index;
      std::vector <int> order;
   };

   // Only appends to entries, so a test that builds a second list clears them first; otherwise
   // entries [0] would still be the old list's first entry.
   void make_list (int n)
   {
      parent.setSize (300, 3000);
      list = std::make_unique <TAVO_ARRAY> (fake.platform ());
      // Ticks then come only from the tests, in step with the fake clock.
      list->stopTimer ();
      parent.addAndMakeVisible (*list);
      list->setBounds (0, 0, 90, 400);
      for (int i = 0; i < n; ++i)
      {
         entries.push_back (std::make_unique <Recording_Parent> ());
         // Lets mouse events pass through the entries to the list, which works out the entry from
         // the position.
         entries.back ()->setInterceptsMouseClicks (false, false);
         // Ids start at 100 so that they cannot be mistaken for the places 0, 1, 2 used in order
         // reports.
         list->COMP_ADD (entries.back ().get (), 100 + i);
      }
      parent.on_command = [this] (int id) {
         const auto begin = list->last_order.begin ();
         reports.push_back ({ id, list->target_index, std::vector <int> (begin, begin + list->last_order_count) });
      };
   }

   void SetUp () override { make_list (3); }

   // Waiting reports are delivered while the list still exists, because the handler reads from it.
   // The list then goes before the entries it refers to.
   void TearDown () override
   {
      Recording_Parent::deliver ();
      list.reset ();
   }

   // Ticks of 5 ms for the given time.
   void run_ms (int ms)
   {
      for (int t = 0; t < ms; t += TAVO_ARRAY::TIMER_MS)
      {
         fake.clock.advance (TAVO_ARRAY::TIMER_MS);
         list->timerCallback ();
      }
   }

   // One single tick over the whole time, for tests that need an exact duration instead of steps
   // of 5 ms.
   void tick_ms (uint32_t ms)
   {
      fake.clock.advance (ms);
      list->timerCallback ();
   }

   void press (float x, float y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
   {
      // Kept because later drag and release events carry the press position, from which the
      // distance moved is measured.
      down = { x, y };
      list->mouseDown (mouse_event (*list, down, mods));
   }

   void drag (float x, float y)
   {
      list->mouseDrag (mouse_event (*list, { x, y }, juce::ModifierKeys::leftButtonModifier, down));
   }

   void release () { list->mouseUp (mouse_event (*list, down, juce::ModifierKeys (), down)); }

   // Delivers what is waiting and returns the ids of all reports since the test began; nothing is
   // cleared between calls.
   std::vector <int> ids ()
   {
      Recording_Parent::deliver ();
      std::vector <int> out;
      for (const Report &r : reports)
         out.push_back (r.id);
      return out;
   }

   // The order reports alone.
   std::vector <Report> orders ()
   {
      Recording_Parent::deliver ();
      std::vector <Report> out;
      for (const Report &r : reports)
      {
         if (r.id == TAVO_ARRAY::CMD_ORDER)
            out.push_back (r);
      }
      return out;
   }

   juce::DragAndDropTarget::SourceDetails over (Thumbnail &source, int x, int y)
   {
      return { juce::var (), &source, { x, y } };
   }

   velq_test::Fake_Platform fake;
   Recording_Parent parent;
   std::unique_ptr <TAVO_ARRAY> list;
   std::vector <std::unique_ptr <Recording_Parent>> entries;
   std::vector <Report> reports;
   juce::Point <float> down;
};

} // namespace

// An entry is as high as the list's width over 1.5: 90 gives 60 and 120 gives 80. The current size
// is the summed height, 3 * 60 = 180, and not the list's own 400.
TEST_F (Array_Test, EntriesStackTopDownAtTheWidthOverOnePointFive)
{
   EXPECT_EQ (list->get_Current_Size (), 180);
   for (int i = 0; i < 3; ++i)
   {
      EXPECT_EQ (entries [size_t (i)]->getBounds (), juce::Rectangle <int> (0, 60 * i, 90, 60));
      EXPECT_EQ (list->entries [size_t (i)]->id, 100 + i);
   }
   // A layout at another width snaps every entry to its new place.
   list->setBounds (0, 0, 120, 400);
   EXPECT_EQ (entries [2]->getBounds (), juce::Rectangle <int> (0, 160, 120, 80));
   EXPECT_EQ (list->get_Current_Size (), 240);
}

// Follows one whole reorder. The move of 13 starts the drag, and y 170 lies in slot 170 / 60 = 2.
// The order report waits until the dropped entry has come to rest.
TEST_F (Array_Test, DragToTheLastSlotReportsTheOrderOnceSettled)
{
   press (45, 30);
   drag (45, 43);
   ASSERT_EQ (list->drag_index, 0);
   drag (45, 170);
   EXPECT_EQ (list->insert_index, 2);
   run_ms (300);
   EXPECT_TRUE (list->shadow->isVisible ());
   // Lifted: 10 % larger, centred on its slot.
   EXPECT_EQ (entries [0]->getY (), 117);
   EXPECT_EQ (entries [0]->getWidth (), 99);
   EXPECT_EQ (entries [0]->getHeight (), 66);
   EXPECT_EQ (entries [1]->getY (), 0);
   release ();
   EXPECT_TRUE (orders ().empty ());

   run_ms (400);
   ASSERT_EQ (orders ().size (), 1u);
   // The order names, for each new place, the place the entry had before. It does not hold ids:
   // the entry now last has id 100 and appears as 0.
   EXPECT_EQ (orders () [0].order, (std::vector <int> { 1, 2, 0 }));
   EXPECT_EQ (list->last_order_count, 3);
   EXPECT_EQ (entries [0]->getBounds (), juce::Rectangle <int> (0, 120, 90, 60));
   EXPECT_EQ (list->entries [2]->id, 100);
   EXPECT_FALSE (list->shadow->isVisible ());
   // More ticks after settling must not repeat the report.
   run_ms (100);
   EXPECT_EQ (orders ().size (), 1u);
}

// A move of 15 starts a drag but stays within slot 0. The report is still sent, with the unchanged
// order 0, 1, 2.
TEST_F (Array_Test, DropAtItsOwnPlaceStillReports)
{
   press (45, 30);
   drag (45, 45);
   ASSERT_EQ (list->drag_index, 0);
   run_ms (50);
   release ();
   run_ms (200);
   ASSERT_EQ (orders ().size (), 1u);
   EXPECT_EQ (orders () [0].order, (std::vector <int> { 0, 1, 2 }));
}

// A fifth of 60 is 12, and both limits are exclusive: exactly 12 pixels or exactly 350 ms does not
// start a drag. Each case uses a new list, since a started drag would affect the next one.
TEST_F (Array_Test, ADragNeedsMoreThanAFifthOfTheEntryOrALongHold)
{
   struct Case
   {
      const char *what;
      float move;
      uint32_t hold_ms;
      bool drags;
   };
   const Case cases [] = {
      { "move of 12", 12.f, 0, false },
      { "move of 13", 13.f, 0, true },
      { "hold of 0.35 s", 0.f, 350, false },
      { "hold of 0.351 s", 0.f, 351, true },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      entries.clear ();
      make_list (3);
      press (45, 90);
      if (c.move > 0.f)
         drag (45, 90 + c.move);
      if (c.hold_ms > 0)
      {
         // No mouse event arrives during a hold, so the tick has to start the drag. The last
         // millisecond comes as a second tick, which shows that the hold is measured over several
         // ticks.
         tick_ms (350);
         if (c.hold_ms > 350)
            tick_ms (c.hold_ms - 350);
      }
      EXPECT_EQ (list->drag_index, c.drags ? 1 : -1);
   }
}

// The three entries end at 180, so a press at 300 hits none and reports target -1. Neither a long
// hold nor moving onto an entry afterwards turns it into a drag.
TEST_F (Array_Test, APressBelowTheEntriesReportsNoEntryAndNeverDrags)
{
   press (45, 300);
   tick_ms (1000);
   drag (45, 20);
   EXPECT_EQ (list->drag_index, -1);
   release ();
   run_ms (100);
   ASSERT_EQ (ids (), std::vector <int> { TAVO_ARRAY::CMD_PRESS });
   EXPECT_EQ (reports [0].target_index, -1);
}

TEST_F (Array_Test, PressesHoversAndDoubleClicksReport)
{
   press (45, 70, juce::ModifierKeys::rightButtonModifier);
   release ();
   // Delivered now, while the target is still 1. Left until after the next press, this report
   // would read target 2.
   Recording_Parent::deliver ();
   press (45, 130);
   release ();
   list->mouseDoubleClick (mouse_event (*list, { 45, 10 }));
   // Below the entries a double click reports nothing: the four ids expected have room for just
   // one of the two. Entering the list there is still reported.
   list->mouseDoubleClick (mouse_event (*list, { 45, 250 }));
   list->mouseEnter (mouse_event (*list, { 45, 250 }));
   ASSERT_EQ (ids (), (std::vector <int> { TAVO_ARRAY::CMD_PRESS_RIGHT, TAVO_ARRAY::CMD_PRESS,
                                           TAVO_ARRAY::CMD_DOUBLE_CLICK, TAVO_ARRAY::CMD_ENTER }));
   EXPECT_EQ (reports [0].target_index, 1);
   EXPECT_EQ (reports [1].target_index, 2);
   // Entering beside the entries tells them nothing.
   for (auto &e : entries)
      EXPECT_TRUE (e->ids.empty ());

   // Moving over entry 1 sends the hover to it and a leave to both others, straight to the entries
   // and not to the parent.
   list->mouseMove (mouse_event (*list, { 45, 70 }));
   Recording_Parent::deliver ();
   EXPECT_EQ (entries [1]->ids, std::vector <int> { TAVO_ARRAY::CMD_ENTRY_HOVER });
   EXPECT_EQ (entries [0]->ids, std::vector <int> { TAVO_ARRAY::CMD_ENTRY_LEAVE });
   EXPECT_EQ (entries [2]->ids, std::vector <int> { TAVO_ARRAY::CMD_ENTRY_LEAVE });

   // The exit adds a second message for entry 0 but none for entry 1, which lies under the exit
   // point.
   list->mouseExit (mouse_event (*list, { 45, 70 }));
   Recording_Parent::deliver ();
   EXPECT_EQ (entries [1]->ids.size (), 1u);
   EXPECT_EQ (entries [0]->ids.size (), 2u);
}

// With no entries there is no height to divide by and no target, so presses report -1. The tick
// still stores its time, so that a later one does not count the 700 ms again.
TEST_F (Array_Test, AnEmptyListOnlyStampsTheTimeAndReportsPresses)
{
   entries.clear ();
   make_list (0);
   tick_ms (700);
   EXPECT_EQ (list->last_tick_ms, fake.clock.ms);
   list->mouseEnter (mouse_event (*list, { 10, 10 }));
   press (10, 10);
   press (10, 10, juce::ModifierKeys::rightButtonModifier);
   ASSERT_EQ (ids (), (std::vector <int> { TAVO_ARRAY::CMD_ENTER, TAVO_ARRAY::CMD_PRESS, TAVO_ARRAY::CMD_PRESS_RIGHT }));
   EXPECT_EQ (reports [1].target_index, -1);
   EXPECT_EQ (reports [2].target_index, -1);
}

// The slot is y / 60 held between 0 and 2: 119 gives 1, 120 gives 2, and -50 or 900 give the
// nearest end. The last case jumps from slot 2 straight back to 0.
TEST_F (Array_Test, ThePointerChoosesTheSlotClampedToTheList)
{
   press (45, 90);
   drag (45, 120);
   ASSERT_EQ (list->drag_index, 1);
   const struct
   {
      float y;
      int slot;
   } cases [] = { { -50.f, 0 }, { 0.f, 0 }, { 119.f, 1 }, { 120.f, 2 }, { 179.f, 2 }, { 180.f, 2 }, { 900.f, 2 }, { 59.f, 0 } };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.y);
      drag (45, c.y);
      EXPECT_EQ (list->insert_index, c.slot);
   }
}

// A drag can start only when nothing from the last one is still moving or lifted; otherwise the
// press leaves drag_index at -1.
TEST_F (Array_Test, NoSecondDragBeforeTheFirstHasSettled)
{
   // Still moving: moves take 0.25 s.
   press (45, 30);
   drag (45, 170);
   // Only 120 ms of the 250 ms move have passed when the next press comes.
   run_ms (20);
   release ();
   run_ms (100);
   press (45, 30);
   drag (45, 100);
   EXPECT_EQ (list->drag_index, -1);
   release ();
   run_ms (300);
   press (45, 30);
   drag (45, 100);
   EXPECT_EQ (list->drag_index, 0);
   release ();
   run_ms (300);

   // Dropped in place: nothing moves, the lift runs down at 18 per second.
   press (45, 30);
   drag (45, 45);
   run_ms (100);
   release ();
   // A full lift of 1 needs 1 / 18 s, about 56 ms. After 50 ms 0.1 is left and the drag is
   // refused; 15 ms more end it.
   run_ms (50);
   press (45, 30);
   drag (45, 100);
   EXPECT_EQ (list->drag_index, -1);
   release ();
   run_ms (15);
   press (45, 30);
   drag (45, 100);
   EXPECT_EQ (list->drag_index, 0);
}

// The pointer at 5000 is held to the last slot, 39. The entries behind the dragged one each move
// up a place, so the order is 1 to 39 followed by 0.
TEST_F (Array_Test, FortyEntriesReorder)
{
   entries.clear ();
   make_list (40);
   list->setBounds (0, 0, 90, 2400);
   press (45, 10);
   drag (45, 5000);
   ASSERT_EQ (list->insert_index, 39);
   run_ms (100);
   release ();
   run_ms (500);
   ASSERT_EQ (orders ().size (), 1u);
   std::vector <int> expected (40);
   std::iota (expected.begin (), expected.end () - 1, 1);
   expected.back () = 0;
   EXPECT_EQ (orders () [0].order, expected);
   EXPECT_EQ (entries [0]->getY (), 39 * 60);
   EXPECT_EQ (entries [1]->getY (), 0);
}

// The list grows to four entries in the middle of a drag. The pointer goes below the new one and
// then back to slot 100 / 60 = 1; the drop swaps the first two, and the added entry keeps place 3
// at y 180.
TEST_F (Array_Test, AnEntryAddedDuringADragStaysBelow)
{
   press (45, 30);
   drag (45, 170);
   entries.push_back (std::make_unique <Recording_Parent> ());
   list->COMP_ADD (entries.back ().get (), 103);
   drag (45, 500);
   drag (45, 100);
   run_ms (100);
   release ();
   run_ms (400);
   ASSERT_EQ (orders ().size (), 1u);
   EXPECT_EQ (orders () [0].order, (std::vector <int> { 1, 0, 2, 3 }));
   EXPECT_EQ (entries [3]->getY (), 180);
}

// Passing from entry 1 to entry 2 gives a press report for each. A drop on an entry sends the drop
// id, and a drop below them sends the double-click id. The highlight shows only below the entries.
TEST_F (Array_Test, ASingleShapeReportsTheEntryUnderItAndDropsByPlace)
{
   Thumbnail single (false, 4);
   list->itemDragEnter (over (single, 45, 70));
   Recording_Parent::deliver ();
   list->itemDragMove (over (single, 45, 130));
   EXPECT_FALSE (list->drop_highlight);
   list->itemDropped (over (single, 45, 130));
   list->itemDragMove (over (single, 45, 300));
   EXPECT_TRUE (list->drop_highlight);
   list->itemDropped (over (single, 45, 300));
   EXPECT_FALSE (list->drop_highlight);
   ASSERT_EQ (ids (), (std::vector <int> { TAVO_ARRAY::CMD_PRESS, TAVO_ARRAY::CMD_PRESS, 20004, 30004 }));
   EXPECT_EQ (reports [0].target_index, 1);
   EXPECT_EQ (reports [1].target_index, 2);
   // Delivered after the drop at 300, yet still 2: moving below the entries leaves the last target
   // in place.
   EXPECT_EQ (reports [2].target_index, 2);
}

// A morph set hides the entries and lights the highlight even over an entry, and sends its drop id
// without press reports. The entries return when a single shape enters or when the morph set
// leaves.
TEST_F (Array_Test, AMorphSetHidesTheEntriesUntilASingleShapeOrAnExit)
{
   Thumbnail morph (true, 1);
   list->itemDragEnter (over (morph, 45, 70));
   list->itemDropped (over (morph, 45, 70));
   EXPECT_TRUE (list->drop_highlight);
   for (auto &e : entries)
      EXPECT_FALSE (e->isVisible ());
   // A layout keeps them hidden.
   list->setBounds (0, 0, 90, 390);
   EXPECT_FALSE (entries [0]->isVisible ());

   Thumbnail single (false, 2);
   list->itemDragEnter (over (single, 45, 70));
   for (auto &e : entries)
      EXPECT_TRUE (e->isVisible ());

   list->itemDragEnter (over (morph, 45, 300));
   list->itemDragExit (over (morph, 45, 300));
   EXPECT_FALSE (list->drop_highlight);
   EXPECT_TRUE (entries [1]->isVisible ());
   EXPECT_EQ (ids (), (std::vector <int> { 20001, TAVO_ARRAY::CMD_PRESS }));
}

// The drag details hold only a weak reference to the source component, which turns null when it is
// deleted. The list must check it before asking for ids.
TEST_F (Array_Test, ADragWhoseSourceIsGoneIsIgnored)
{
   auto single = std::make_unique <Thumbnail> (false, 3);
   const juce::DragAndDropTarget::SourceDetails details = over (*single, 45, 70);
   single.reset ();
   list->itemDragEnter (details);
   list->itemDropped (details);
   EXPECT_TRUE (ids ().empty ());
   EXPECT_FALSE (list->drop_highlight);
}

// The alpha changes by 5 per second: 190 ms gives about 0.95, and 20 ms more would pass 1. The
// exact comparisons show that it stops at 1 and at 0.
TEST_F (Array_Test, TheHintFadesInAndOutInAFifthOfASecond)
{
   list->drop_highlight = true;
   run_ms (190);
   EXPECT_GT (list->plus_alpha, 0.9f);
   EXPECT_LT (list->plus_alpha, 1.f);
   run_ms (20);
   EXPECT_EQ (list->plus_alpha, 1.f);
   list->drop_highlight = false;
   run_ms (190);
   EXPECT_GT (list->plus_alpha, 0.f);
   EXPECT_LT (list->plus_alpha, 0.1f);
   run_ms (20);
   EXPECT_EQ (list->plus_alpha, 0.f);
}

// An alpha of 0.5 turns the grey into 0x80808080. The square is as wide as the list, 90, so in a
// list 400 high it starts at y 310.
TEST_F (Array_Test, TheHintIsAGreyPlusInTheBottomSquare)
{
   list->plus_alpha = 0.5f;
   // Taller than the list: a stand-in font without descent puts the
   // baseline on the list's bottom edge.
   velq_test::Recording_Graphics context ({ 0, 0, 90, 500 });
   {
      juce::Graphics g (context);
      list->paint (g);
   }
   ASSERT_EQ (context.texts.size (), 1u);
   const auto &plus = context.texts [0];
   EXPECT_EQ (plus.text, "+");
   EXPECT_EQ (plus.family, "Tahoma");
   EXPECT_EQ (plus.style, "Regular");
   EXPECT_FLOAT_EQ (plus.height, 90.f);
   EXPECT_EQ (plus.colour, juce::Colour (0x80808080u));
   EXPECT_NEAR (plus.box.getCentreX (), 45.f, 8.f);
   EXPECT_GT (plus.box.getY (), 310.f - 1.f);

   // The shadow is a component of its own, and it fills its whole area with one nearly opaque
   // black shape.
   TAVO_ARRAY_SHADOW shadow;
   shadow.setSize (90, 10);
   velq_test::Recording_Graphics shadow_context ({ 0, 0, 90, 10 });
   {
      juce::Graphics g (shadow_context);
      shadow.paint (g);
   }
   ASSERT_EQ (shadow_context.shapes.size (), 1u);
   EXPECT_EQ (shadow_context.shapes [0].colour, juce::Colour (0xf0000000u));
   EXPECT_EQ (shadow_context.shapes [0].box, juce::Rectangle <float> (0, 0, 90, 10));
}
