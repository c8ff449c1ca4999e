/*
 * Tests the preset browser: the menu built from all presets and the packs, the selection made from
 * a chosen menu id, and the previous, next and random commands. Two values are followed:
 * selection_code, the chosen menu id less 1, and current_selection, an index into the items. The
 * entries of all presets have ids from 1 up; a pack's entry has (10 + pack) x stride + entry + 1,
 * with packs and names counted from 0 in sorted order. The parent learns of a new selection
 * through command 5108, so a test fills items and packs, acts, then collects the posted ids.
 */
#include "gui/presets/TAVO_SG_SELECTOR.h"

#include "gui/presets/Preset_GUI_Commands.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Recording_Parent.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Browser_Fixture : public ::testing::Test
{
   Browser_Fixture ()
   {
      parent.addChildComponent (selector);
   }

   // Packs are appended in call order, unsorted, and the selector takes ownership of them.
   void pack (const juce::String &name, const juce::StringArray &names)
   {
      auto p = std::make_unique <PRESET_PACK> ();
      for (const juce::String &n : names)
         p->blind_add_preset (name, "/p/" + name + "/", n);
      selector.preset_packs.push_back (std::move (p));
   }

   // Hands out the ids and forgets them, so each check sees only what was posted since the last
   // one.
   std::vector <int> posted ()
   {
      velq_test::Recording_Parent::deliver ();
      std::vector <int> ids = parent.ids;
      parent.ids.clear ();
      return ids;
   }

   velq_test::Fake_Platform fakes;
   velq_test::Recording_Parent parent;
   TAVO_SG_SELECTOR selector { fakes.platform (), 5108, 3 };
};

} // namespace

// In these cases folder 0 admits everything, a first digit of 1 admits to folder 1, a second digit
// of 1 to folder 2, and the letter to one more: A to 3, B to 4, C to 5, G to 9. So (C11) is in 0,
// 1, 2 and 5, while the incomplete (A1) is in 0 only.
TEST (TAVO_SG_SELECTOR_Tags, FoldersAdmitByTag)
{
   struct Case
   {
      const char *item;
      const char *name;
      bool admitted [10];
   };
   const Case cases [] =
   {
      { "Pads/Warm Pad (A01)", "Warm Pad ", { true, false, true, true, false, false, false, false, false, false } },
      { "Bass (B10)", "Bass ", { true, true, false, false, true, false, false, false, false, false } },
      { "Lead (C11)", "Lead ", { true, true, true, false, false, true, false, false, false, false } },
      { "Variz", "Variz", { true, false, false, false, false, false, false, false, false, false } },
      { "Bad (A1)", "Bad ", { true, false, false, false, false, false, false, false, false, false } },
      { "Odd (G00)", "Odd ", { true, false, false, false, false, false, false, false, false, true } },
   };
   for (const Case &c : cases)
      for (int folder = 0; folder <= 9; ++folder)
      {
         // Needs a fresh copy for each folder because the call rewrites name: path and tag go, the
         // blank before the tag stays, even when the item is not admitted.
         juce::String name = c.item;
         EXPECT_EQ (TAVO_SG_SELECTOR::check_if_tagged (name, folder, false), c.admitted [folder]) << c.item << folder;
         EXPECT_EQ (name, c.name);
      }
}

TEST_F (Browser_Fixture, TheMenuListsAllPresetsAndSortedPacks)
{
   for (int i = 0; i < 12; ++i)
      selector.add_selection ("P" + juce::String (i), i == 0 ? "(A01)" : "");
   // beta is added first but sorts behind Alpha, so its pack index is 1. With 12 presets the
   // stride is 1000, and its third entry gets (10 + 1) x 1000 + 2 + 1 = 11003.
   pack ("beta", { "One", "Two", "Three", "Four" });
   pack ("Alpha", { "A" });
   const Preset_Browser_Menu menu = selector.build_preset_menu ();
   ASSERT_EQ (menu.submenus.size (), 3u);
   EXPECT_EQ (menu.submenus [0].title, "All Presets (12)");
   EXPECT_TRUE (menu.submenus [0].ticked);
   EXPECT_EQ (menu.submenus [0].entries [0].text, "P0");
   EXPECT_EQ (menu.submenus [1].title, "Alpha");
   EXPECT_EQ (menu.submenus [2].title, "beta");
   EXPECT_TRUE (menu.submenus [2].pack_icon);
   EXPECT_EQ (menu.submenus [2].entries [2].id, 11003);
   EXPECT_EQ (preset_pack_icon ().getWidth (), 64);

   // Shown through the dialogs; the fifth entry chosen.
   fakes.dialogs.answers.push_back (5);
   selector.mouseDown (juce::MouseEvent (juce::Desktop::getInstance ().getMainMouseSource (), {}, {}, 0.f, 0.f, 0.f, 0.f, 0.f,
                                         &selector, &selector, juce::Time (), {}, juce::Time (), 1, false));
   ASSERT_EQ (fakes.dialogs.calls.size (), 1u);
   EXPECT_TRUE (fakes.dialogs.calls [0].items.contains ("All Presets (12)"));
   // Attached to the selector, at least as wide as it.
   EXPECT_EQ (fakes.dialogs.calls [0].target, &selector);
   fakes.dialogs.answer_all ();
   EXPECT_EQ (selector.selection_code, 4);
   EXPECT_EQ (selector.current_selection, 4);
   EXPECT_TRUE (selector.choice_made);
   EXPECT_EQ (posted (), std::vector <int> { 5108 });
}

TEST_F (Browser_Fixture, PackEntriesAndStepsFindTheirPacksItems)
{
   // Three items end in "Three", so a match must include the pack: choosing it in beta has to find
   // index 3, not 0 or 2.
   selector.add_selection ("Three", "");
   selector.add_selection ("beta/One", "");
   selector.add_selection ("Alpha/Three", "(A01)");
   selector.add_selection ("beta/Three", "(B10)");
   selector.add_selection ("beta/Four", "");
   pack ("beta", { "One", "Three", "Four", "Two" });
   pack ("Alpha", { "Three" });
   selector.build_preset_menu ();

   // "beta" sorted: Four, One, Three, Two; its third name is "Three".
   selector.preset_menu_chosen (11003);
   EXPECT_EQ (selector.selection_code, 11002);
   EXPECT_EQ (selector.current_selection, 3);
   EXPECT_EQ (posted (), std::vector <int> { 5108 });

   selector.handleCommandMessage (GUI_CMD_PRESET_NEXT);
   EXPECT_EQ (selector.selection_code, 11003);
   EXPECT_EQ (posted (), std::vector <int> { 5108 });
   // "Two" has no item: the current one stays.
   EXPECT_EQ (selector.current_selection, 3);
   selector.handleCommandMessage (GUI_CMD_PRESET_NEXT);
   EXPECT_EQ (selector.selection_code, 11003);
   EXPECT_TRUE (posted ().empty ());
   // Code 11000 is beta's first name. A step back from it must not run into Alpha's entries, and a
   // step forward reaches "One", item 1.
   selector.selection_code = 11000;
   selector.handleCommandMessage (GUI_CMD_PRESET_PREVIOUS);
   EXPECT_TRUE (posted ().empty ());
   selector.handleCommandMessage (GUI_CMD_PRESET_NEXT);
   EXPECT_EQ (selector.current_selection, 1);

   // A pack name without an item designates none.
   selector.preset_menu_chosen (11004);
   // Unlike a step, which kept the old index, a direct choice stores the code itself. 11003 lies
   // far beyond the five items, so the current text is empty.
   EXPECT_EQ (selector.current_selection, 11003);
   EXPECT_EQ (selector.get_Current_Selected_char (), "");
}

TEST_F (Browser_Fixture, StepsInAllPresetsStopAtTheEnds)
{
   for (const char *name : { "A", "B", "C" })
      selector.add_selection (name, "");
   // Only current_selection is set up here; after the step back both values must agree on 1.
   selector.current_selection = 2;
   selector.handleCommandMessage (GUI_CMD_PRESET_NEXT);
   EXPECT_TRUE (posted ().empty ());
   selector.handleCommandMessage (GUI_CMD_PRESET_PREVIOUS);
   EXPECT_EQ (selector.current_selection, 1);
   EXPECT_EQ (selector.selection_code, 1);
   EXPECT_EQ (posted (), std::vector <int> { 5108 });

   // The die asks the bar and changes nothing.
   selector.handleCommandMessage (GUI_CMD_PRESET_RANDOM);
   EXPECT_EQ (posted (), std::vector <int> { 5109 });
   EXPECT_EQ (selector.current_selection, 1);
   EXPECT_EQ (selector.selection_code, 1);
}

TEST_F (Browser_Fixture, LongListsWidenTheStride)
{
   for (int i = 0; i < 1000; ++i)
      selector.add_selection ("P" + juce::String (i), "");
   pack ("Pads", { "Warm" });
   // A pack's entry numbers must stay below the stride, or they would run into the next pack's
   // ids. At 1000 presets it is 10000, so the first pack starts at 10 x 10000 + 1.
   EXPECT_EQ (selector.code_stride (), 10000);
   const Preset_Browser_Menu menu = selector.build_preset_menu ();
   EXPECT_EQ (menu.submenus [0].entries.back ().id, 1000);
   EXPECT_EQ (menu.submenus [1].entries [0].id, 100001);
   selector.preset_menu_chosen (1000);
   EXPECT_EQ (selector.current_selection, 999);
}

TEST_F (Browser_Fixture, ThousandsOfPacksKeepEveryMenuIdInRange)
{
   // 100,000 presets in 2,200 packs: (10 + p) x 1,000,000 would pass the
   // largest id a menu can hold.
   for (int i = 0; i < 100000; ++i)
      selector.add_selection ("P" + juce::String (i), "");
   // Padding to four digits makes the sorted order equal the order of creation, so the last pack
   // added is also the last submenu.
   for (int p = 0; p < 2200; ++p)
      pack ("Pack " + juce::String (p).paddedLeft ('0', 4), { "A", "B" });
   const int stride = selector.code_stride ();
   EXPECT_EQ (stride, 100000);
   const Preset_Browser_Menu menu = selector.build_preset_menu ();
   ASSERT_EQ (menu.submenus.size (), 2201u);
   EXPECT_EQ (menu.submenus [0].entries.size (), 100000u);
   EXPECT_EQ (menu.submenus [0].entries.back ().id, 100000);
   // The last pack's last entry: (10 + 2199) x 100,000 + 1 + 1.
   EXPECT_EQ (menu.submenus.back ().entries.back ().id, 220900002);
   // Strictly rising ids across all submenus prove that no two entries share one.
   int previous = 0;
   for (const auto &sub : menu.submenus)
      for (const auto &e : sub.entries)
      {
         ASSERT_GT (e.id, previous);
         previous = e.id;
      }
   // Choosing the last pack's second name and stepping back finds it.
   selector.preset_menu_chosen (220900002);
   EXPECT_EQ (selector.selection_code, 220900001);
   selector.handleCommandMessage (GUI_CMD_PRESET_PREVIOUS);
   EXPECT_EQ (selector.selection_code, 220900000);
}
