/*
 * Checks how the engine reads and writes its ON/OFF preference files and keeps its own copies in
 * step with them. The fixture sets up a temporary user folder and a root with two child slots, and
 * hands that root to the engine. A test either puts a file in place and reads its index, or writes
 * an index and then looks at the file, at the record added to POST_list and at the engine's
 * copies. copies () takes those copies as one snapshot, so each comparison also shows that no
 * other switch moved.
 */
#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/TAVO_Engine_Preferences.h"
#include "fxslot/Engine_FX.h"

#include "support/FileSizeLimit.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <memory>

using velq_test::add_child;
using velq_test::new_root;

namespace
{

// Fixes the two answers the engine asks of its surroundings, an editor present and processing
// running, so that they are the same in every test.
class Preferences_Stand_In : public TAVO_Engine_Preferences
{
protected:
   bool Exchange_Editor_Exists () override { return true; }
   bool Exchange_Is_Suspended () const override { return false; }
};

struct Preferences_Fixture : ::testing::Test
{
   Preferences_Fixture ()
   {
      engine.root_node = root.get ();
      // copies () reads FX_CHAIN [0] and [1], so both children must be in place before it is
      // called.
      add_child (*root, 0);
      add_child (*root, 12);
   }
   juce::File file (const char *name) const
   {
      // The path is spelled out here and not asked of the engine, so a change of folder fails the
      // tests. An empty name gives the folder itself.
      return juce::File (juce::String (user.path ())
                         + "/Application Support/VELQ/VELQ Variz Vostane/Preferences/" + name);
   }

   // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
   void put (const char *name, const char *content) const
   {
      ASSERT_TRUE (file (name).getParentDirectory ().createDirectory ());
      ASSERT_TRUE (file (name).replaceWithText (content));
   }

   // The engine's copies of the preferences: the three switches and the
   // display-data switch of each slot.
   struct Copies
   {
      bool fast, note, thru, slot_0, slot_1;
      bool operator == (const Copies &o) const
      {
         return fast == o.fast && note == o.note && thru == o.thru && slot_0 == o.slot_0 && slot_1 == o.slot_1;
      }
   };
   Copies copies () const
   {
      return { engine.fast_feed_switch.load (), engine.MIDI_note_switch.load (), engine.MIDI_thru_switch.load (),
               root->FX_CHAIN [0]->FX->compute_Waveforms, root->FX_CHAIN [1]->FX->compute_Waveforms };
   }

   // The order of these members matters: the engine goes first at the end, while the root it
   // points to and the user folder still exist.
   velq_test::TempUserFolder user;
   std::unique_ptr <Engine_FX_Chain> root { new_root () };
   Preferences_Stand_In engine;
};

// EXPECT_EQ prints a mismatch through this; without it gtest would show the struct as raw bytes.
std::ostream &operator << (std::ostream &os, const Preferences_Fixture::Copies &c)
{
   return os << "fast " << c.fast << " note " << c.note << " thru " << c.thru
             << " slots " << c.slot_0 << c.slot_1;
}

} // namespace

TEST_F (Preferences_Fixture, WithoutFilesEveryReadGivesItsDefault)
{
   EXPECT_EQ (copies (), (Copies { true, false, false, false, false }));
   // Index 2 defaults to on while the note switch starts off, so its read is the one that shows
   // below. The defaults of 1 and 4 equal what their switches already hold.
   const bool expected [11] = { true, true, true, false, false, true, true, false, true, true, false };
   for (int index = 0; index < 11; ++index)
      EXPECT_EQ (engine.get_VELQ_Preference (index), expected [index]) << index;
   // Reads of 1, 2 and 4 set the switches; reading 9 touches no slot.
   EXPECT_EQ (copies (), (Copies { true, true, false, false, false }));
   EXPECT_TRUE (engine.POST_list.empty ());
}

TEST_F (Preferences_Fixture, ReadsSetOnlyTheirOwnSwitch)
{
   // The slots start on, because with them off an OFF read of 9 that wrongly reached them would go
   // unseen.
   root->set_PREFERENCES_Compute_Waveforms (true);
   struct Case
   {
      int index;
      const char *file_name;
      const char *content;
      Copies after;
   };
   // Each file holds the opposite of the state before it.
   const Case cases [] = {
      { 1, "OpenGLFast.txt", "OFF", { false, false, false, true, true } },
      { 2, "use_MIDIINNOTE.txt", "ON", { false, true, false, true, true } },
      { 4, "use_MIDITHRU.txt", "ON", { false, true, true, true, true } },
      { 9, "Waveform.txt", "OFF", { false, true, true, true, true } },
      { 0, "Allow_ESC_Key.txt", "OFF", { false, true, true, true, true } },
      { 1, "OpenGLFast.txt", "ON", { true, true, true, true, true } },
   };
   // The state carries over from row to row, so the rows can't be reordered without changing their
   // expected copies.
   for (const Case &c : cases)
   {
      put (c.file_name, c.content);
      engine.get_VELQ_Preference (c.index);
      EXPECT_EQ (copies (), c.after) << c.index;
   }
}

TEST_F (Preferences_Fixture, AWriteLeavesExactlyTheWordAndPostsOneRecord)
{
   engine.set_VELQ_Preference (3, true);
   juce::MemoryBlock bytes;
   ASSERT_TRUE (file ("show_clicksforOBS.txt").loadFileAsData (bytes));
   // Compared as raw bytes, so even a line end after the word would fail.
   EXPECT_EQ (bytes, juce::MemoryBlock ("ON", 2));
   engine.set_VELQ_Preference (3, false);
   // loadFileAsData appends to a block that isn't empty: without the reset the second read would
   // give ONOFF.
   bytes.reset ();
   ASSERT_TRUE (file ("show_clicksforOBS.txt").loadFileAsData (bytes));
   EXPECT_EQ (bytes, juce::MemoryBlock ("OFF", 3));

   ASSERT_EQ (engine.POST_list.size (), 2u);
   for (int n = 0; n < 2; ++n)
   {
      const COMMAND_POST &r = *engine.POST_list [n];
      EXPECT_FALSE (r.sender);
      EXPECT_EQ (r.code, 542);
      EXPECT_TRUE (r.pending);
      EXPECT_EQ (r.a, 0); EXPECT_EQ (r.b, 0); EXPECT_EQ (r.c, 0); EXPECT_EQ (r.d, 0);
      EXPECT_EQ (r.f1, 0.f); EXPECT_EQ (r.f2, 0.f); EXPECT_EQ (r.f3, 0.f);
      EXPECT_EQ (r.i1, 3);
      EXPECT_EQ (r.i2, n == 0 ? 1 : 0);
      EXPECT_EQ (r.i3, 0);
      EXPECT_EQ (r.payload, nullptr);
      EXPECT_EQ (r.text, nullptr);
   }
}

TEST_F (Preferences_Fixture, WritesUpdateOnlyTheEnginesOwnCopy)
{
   root->set_PREFERENCES_Compute_Waveforms (true);
   struct Case
   {
      int index;
      bool value;
      Copies after;
   };
   // Each write gives its preference the opposite of the engine's state.
   const Case cases [] = {
      { 1, false, { false, false, false, true, true } },
      { 2, true, { false, true, false, true, true } },
      { 4, true, { false, true, true, true, true } },
      { 9, false, { false, true, true, false, false } },
      { 9, true, { false, true, true, true, true } },
      // The latency waits for the next prepareToPlay.
      { 8, false, { false, true, true, true, true } },
      { 0, false, { false, true, true, true, true } },
      { 10, true, { false, true, true, true, true } },
   };
   for (const Case &c : cases)
   {
      // Counted anew for each write, since one record is due even when no copy moves, as for 8, 0
      // and 10.
      const size_t posted = engine.POST_list.size ();
      engine.set_VELQ_Preference (c.index, c.value);
      EXPECT_EQ (copies (), c.after) << c.index;
      ASSERT_EQ (engine.POST_list.size (), posted + 1);
      EXPECT_EQ (engine.POST_list.back ()->i1, c.index);
      EXPECT_EQ (engine.POST_list.back ()->i2, c.value ? 1 : 0);
   }
}

TEST_F (Preferences_Fixture, IndexesOutsideTheTableTouchNothing)
{
   // 11 is one past the last index; -1 and the lowest int would pass a check of the upper bound
   // alone.
   for (int index : { 11, -1, int (0x80000000u) })
   {
      EXPECT_FALSE (engine.get_VELQ_Preference (index)) << index;
      engine.set_VELQ_Preference (index, true);
      engine.set_VELQ_Preference (index, false);
   }
   EXPECT_TRUE (engine.POST_list.empty ());
   EXPECT_EQ (copies (), (Copies { true, false, false, false, false }));
   // Not even the folder was made.
   EXPECT_FALSE (file ("").exists ());
}

TEST_F (Preferences_Fixture, AFailedWriteKeepsThePreviousFileWhileTheEngineTakesTheValue)
{
   engine.set_VELQ_Preference (1, false);
   {
      // The braces end the cap's life before the checks, so it covers just this write.
      velq_test::FileSizeLimit cap (0);
      engine.set_VELQ_Preference (1, true);
   }
   ASSERT_EQ (engine.POST_list.size (), 2u);
   EXPECT_EQ (engine.POST_list.back ()->i2, 1);
   EXPECT_TRUE (engine.fast_feed_switch.load ());

   // Next start: the previous value, not the default (on).
   EXPECT_EQ (file ("OpenGLFast.txt").loadFileAsString (), juce::String ("OFF"));
   // The read takes OFF from the file and so undoes the on that the failed write left in the
   // switch.
   EXPECT_FALSE (engine.get_VELQ_Preference (1));
   EXPECT_FALSE (engine.fast_feed_switch.load ());
}

TEST (TAVO_Engine_Preferences, AWriteBeforeTheTreeExistsStillActs)
{
   velq_test::TempUserFolder user;
   Preferences_Stand_In engine;
   engine.set_VELQ_Preference (9, false);
   // The default of 9 is on, so false shows that the file was written although there were no slots
   // to update.
   EXPECT_FALSE (engine.get_VELQ_Preference (9));
   EXPECT_EQ (engine.POST_list.size (), 1u);
}
