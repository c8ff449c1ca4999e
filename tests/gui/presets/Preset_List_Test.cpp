/*
 * Runs the preset bar against real files in a temporary user folder: listing, order, packs, the
 * favourite star, loading and saving. A test writes preset files, calls refresh and reads the
 * browser's items, which match the bar's preset_paths index by index. The star rewrites the tag at
 * the end of the file and of its item. Loading and saving start from command numbers and only
 * queue entries in POST_list, which the tests read directly; a save over an existing preset first
 * waits for an answer from the fake dialogs.
 */
#include "gui/presets/TAVO_GUI_PRESET.h"

#include "core/COMMAND_POST.h"
#include "core/VELQ_Preset_File.h"
#include "core/files/VELQ_PATHS.h"

#include "gui/presets/Preset_Order.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "support/FileSizeLimit.h"
#include "support/TempUserFolder.h"
#include "support/gui/Fake_Platform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{

// Holds the colon that ends the header in the file. The preset reader and writer take the header
// without it, as in ListsTheFilesWhoseLineThePresetReaderTakes.
const juce::String HEADER = "VELQ Variz Vostane_PRESET:";
// Filler that is never handed to the preset reader here. It contains "warm" in two spellings, so a
// search for a preset's name that ran over the whole file would also hit the body.
const juce::String BODY = "UEsDBBQAAAAIAwarmWARMbase64+/=";

struct List_Fixture : public ::testing::Test
{
   List_Fixture ()
   {
      // The bar lists only files with the header of this name, so it must be set before the first
      // refresh.
      std::strcpy (bar.header_name, "VELQ Variz Vostane");
      juce::String path;
      // Members are built before this body runs, so the temporary user folder is already in force
      // and the path lies inside it.
      _get_path_VELQ_CURRENT_PLUGIN_Presets (path);
      presets = juce::File (path);
   }

   // Writes one well-formed preset, making its folders as needed; stored is the text behind the
   // end mark, a name with or without a tag. A failed ASSERT leaves only this helper, and the
   // calling test runs on.
   void preset (const juce::String &relative, const juce::String &stored)
   {
      const juce::File f = presets.getChildFile (relative);
      ASSERT_TRUE (f.getParentDirectory ().createDirectory ());
      ASSERT_TRUE (f.replaceWithText (HEADER + BODY + ":END" + stored));
   }

   void refresh (const char *name = nullptr)
   {
      // Stays a null pointer when no name is given, which asks the bar to keep its current file. A
      // given name is copied into writable memory with one more byte for the terminator.
      juce::HeapBlock <char> copy;
      if (name != nullptr)
      {
         copy.calloc (std::strlen (name) + 1);
         std::strcpy (copy, name);
      }
      bar.refresh_preset_list (copy);
   }

   // Refers to the browser's live list, which changes with a refresh or a star; copy what must be
   // compared later.
   const juce::StringArray &items () const { return bar.browser->selections; }

   // The order of these members matters: the user folder and the fakes must exist before the bar
   // that uses them, and they are destroyed after it.
   velq_test::TempUserFolder user;
   velq_test::Fake_Platform fakes;
   TAVO_GUI_PRESET bar { fakes.platform () };
   juce::File presets;
};

} // namespace


TEST (Preset_Order, SortsByNameNumbersAsText)
{
   juce::StringArray names { "/p/Bass 2.txt", "/p/bass 10.txt", "/p/Bass.txt", "/p/Alpha-0.txt" };
   sort_in_preset_order (names);
   // "Bass" sorts as "Bass 0", so it comes before "bass 10", and that before "Bass 2" because the
   // digits compare as text, 1 before 2. Case is ignored, or "bass 10" would land behind both.
   EXPECT_EQ (names, juce::StringArray ({ "/p/Alpha-0.txt", "/p/Bass.txt", "/p/bass 10.txt", "/p/Bass 2.txt" }));
   EXPECT_EQ (preset_order_key ("Bass"), "Bass 0");
   // The folder and the extension are cut off whatever the extension's case. A number of zero
   // still gets the added " 0", as a missing one does.
   EXPECT_EQ (preset_order_key ("x/Bass 00.TXT"), "Bass 00 0");
   // Twenty nines do not fit in 64 bits; the key must keep the digits as they are.
   EXPECT_EQ (preset_order_key ("Bass 99999999999999999999"), "Bass 99999999999999999999");
}

TEST_F (List_Fixture, ListsHeadedPresetsInitFirstWithTheirTags)
{
   preset ("Bass.txt", "Bass");
   preset ("bass 10.txt", "bass 10");
   preset ("Bass 2.txt", "Bass 2");
   preset ("INIT.txt", "INIT");
   preset ("Lead.txt", "Lead(C11)");
   // An ordinary text file without the header, which must not be listed.
   ASSERT_TRUE (presets.getChildFile ("ReadMe.txt").replaceWithText ("Read me (please)"));
   ASSERT_TRUE (presets.getChildFile ("Deep/Er/Hidden.txt").create ());
   // Well-formed, but two folders down: the list looks into the preset folder and its direct
   // subfolders only.
   preset ("Deep/Er/Deeper.txt", "Deeper");
   preset (".Hidden.txt", "Hidden");
   refresh ();
   // INIT leads although it would sort behind the Bass presets; the others follow in preset order.
   // The tag is part of the item.
   EXPECT_EQ (items (), juce::StringArray ({ "INIT", "Bass", "bass 10", "Bass 2", "Lead(C11)" }));
   EXPECT_EQ (bar.preset_paths [4], presets.getChildFile ("Lead.txt").getFullPathName ());
   // Deep holds no preset directly, so it makes no pack.
   EXPECT_TRUE (bar.browser->preset_packs.empty ());
}

TEST_F (List_Fixture, PresetsInFoldersFormPacks)
{
   preset ("Pads/Warm.txt", "Warm(A01)");
   preset ("Pads/Soft.txt", "Soft");
   preset ("Warm.txt", "Warm");
   refresh ();
   // The second refresh must replace the items and packs of the first, not add to them.
   refresh ();
   // "Warm" twice: equal keys, either order.
   juce::StringArray sorted = items ();
   sorted.sort (false);
   EXPECT_EQ (sorted, juce::StringArray ({ "Pads/Soft", "Pads/Warm(A01)", "Warm" }));
   // Sorted by file name without the folder: Soft comes before both Warm presets, although "Pads"
   // is the only folder.
   EXPECT_EQ (items () [0], "Pads/Soft");
   ASSERT_EQ (bar.browser->preset_packs.size (), 1u);
   const PRESET_PACK &pack = *bar.browser->preset_packs [0];
   EXPECT_EQ (pack.name, "Pads");
   EXPECT_EQ (pack.path, presets.getFullPathName () + "/Pads/");
   // A pack holds bare names, with neither folder nor tag.
   EXPECT_EQ (pack.presets, juce::StringArray ({ "Soft", "Warm" }));

   // A name selects its folder's file only: "Warm" is the top one.
   refresh ("Warm");
   EXPECT_EQ (bar.preset_paths [bar.browser->current_selection], presets.getChildFile ("Warm.txt").getFullPathName ());
   refresh ("Pads/Warm");
   EXPECT_EQ (items () [bar.browser->current_selection], "Pads/Warm(A01)");
   // Without a name the same file stays current, also when the list moves.
   preset ("Aaa.txt", "Aaa");
   // "Aaa" goes to the top and moves the others down by one, so the selection has to follow the
   // file and not the index.
   refresh ();
   EXPECT_EQ (items () [bar.browser->current_selection], "Pads/Warm(A01)");
   ASSERT_TRUE (presets.getChildFile ("Pads/Warm.txt").deleteFile ());
   refresh ();
   // With the current file gone nothing is selected, instead of whichever item moved into its
   // place.
   EXPECT_EQ (bar.browser->current_selection, -1);
}

TEST_F (List_Fixture, DevicesAndPipesAreNotListed)
{
   preset ("Bass.txt", "Bass");
   // Reading this link would never come to an end, and opening the pipe below would block without
   // a writer. A list that opened either would hang here instead of failing.
   ASSERT_EQ (::symlink ("/dev/zero", presets.getChildFile ("Zero.txt").getFullPathName ().toRawUTF8 ()), 0);
   ASSERT_EQ (::mkfifo (presets.getChildFile ("Pipe.txt").getFullPathName ().toRawUTF8 (), 0600), 0);
   // A link back to the preset folder itself. It is followed like any subfolder but only one level
   // deep, so Loop/Bass appears and Loop/Loop/Bass does not.
   ASSERT_EQ (::symlink (presets.getFullPathName ().toRawUTF8 (),
                         presets.getChildFile ("Loop").getFullPathName ().toRawUTF8 ()), 0);
   refresh ();
   EXPECT_EQ (items (), juce::StringArray ({ "Bass", "Loop/Bass" }));
}

TEST_F (List_Fixture, TheStarTagsItemAndStoredName)
{
   // Contains "Warm" itself, so the test fails if the star changes the first match in the file and
   // not the name behind the end mark.
   const juce::String body = "UEsDBBQAAAAIAWarmwarmWARM+/=";
   ASSERT_TRUE (presets.getChildFile ("Warm.txt").replaceWithText (HEADER + body + ":END" + "Warm"));
   preset ("Lead.txt", "Lead(C11)");
   preset ("Live (take 2).txt", "Live (take 2)(x)");
   refresh ("Warm");
   ASSERT_EQ (items () [bar.browser->current_selection], "Warm");

   bar.toggle_favourite ();
   EXPECT_TRUE (bar.favourite);
   EXPECT_EQ (items () [bar.browser->current_selection], "Warm(A01)");
   EXPECT_EQ (presets.getChildFile ("Warm.txt").loadFileAsString (), HEADER + body + ":END" + "Warm(A01)");
   bar.toggle_favourite ();
   // Switching off keeps the tag and clears its last digit; the file does not go back to a bare
   // "Warm".
   EXPECT_EQ (presets.getChildFile ("Warm.txt").loadFileAsString (), HEADER + body + ":END" + "Warm(A00)");

   refresh ("Lead");
   // The toggle starts from this flag, which loading sets from the tag. Nothing is loaded here, so
   // it is set by hand to match C11; the letter and the middle digit must survive the change to
   // C10.
   bar.favourite = true;
   bar.toggle_favourite ();
   EXPECT_EQ (items () [bar.browser->current_selection], "Lead(C10)");
   EXPECT_EQ (presets.getChildFile ("Lead.txt").loadFileAsString (), HEADER + BODY + ":END" + "Lead(C10)");

   refresh ("Live (take 2)");
   const juce::String before = presets.getChildFile ("Live (take 2).txt").loadFileAsString ();
   const juce::String item = items () [bar.browser->current_selection];
   // "(x)" does not have the form of a tag, so the star leaves both the item and the file alone.
   bar.toggle_favourite ();
   EXPECT_EQ (items () [bar.browser->current_selection], item);
   EXPECT_EQ (presets.getChildFile ("Live (take 2).txt").loadFileAsString (), before);
}

TEST_F (List_Fixture, TheStarWorksOnThePacksItemNotItsFolder)
{
   // The folder's name has brackets of its own; the tag has to go to the end of the item, not to
   // the first bracket.
   preset ("Pads (New)/Warm.txt", "Warm");
   preset ("Pads (New)/Soft.txt", "Soft(B10)");
   refresh ("Pads (New)/Warm");
   ASSERT_EQ (items () [bar.browser->current_selection], "Pads (New)/Warm");
   bar.toggle_favourite ();
   EXPECT_EQ (items () [bar.browser->current_selection], "Pads (New)/Warm(A01)");
   EXPECT_EQ (presets.getChildFile ("Pads (New)/Warm.txt").loadFileAsString (), HEADER + BODY + ":END" + "Warm(A01)");

   refresh ("Pads (New)/Soft");
   // The toggle above left the flag on; it is cleared to match the B10 of this preset.
   bar.favourite = false;
   bar.toggle_favourite ();
   EXPECT_EQ (items () [bar.browser->current_selection], "Pads (New)/Soft(B11)");
   EXPECT_EQ (presets.getChildFile ("Pads (New)/Soft.txt").loadFileAsString (), HEADER + BODY + ":END" + "Soft(B11)");
}

TEST_F (List_Fixture, NamesThatAreNoTextAreNotListed)
{
   preset ("Bass.txt", "Bass");
   preset ("Pads/Warm.txt", "Warm");
   // Made without framework strings; each holds a well-formed preset.
   const std::string text = (HEADER + BODY + ":END" + "x").toStdString ();
   // Paths are put together from raw bytes, because a framework string could not carry these names
   // unchanged.
   const std::string root = presets.getFullPathName ().toStdString () + "/";
   // None of these is well-formed UTF-8: lead bytes without their continuation bytes, an overlong
   // zero, a byte that never occurs, and a folder whose own name is broken.
   for (const std::string &name : { std::string ("\xE0 la carte.txt"), std::string ("a\xC0\x80.txt"), std::string ("\xFF.txt"),
                                    std::string ("Pads/\xE0\x41.txt"), std::string ("\xF0\x41/x.txt") })
   {
      // The result of mkdir is not checked because Pads already exists; a folder that is really
      // missing shows up when fopen fails.
      const size_t slash = name.find ('/');
      if (slash != std::string::npos)
         ::mkdir ((root + name.substr (0, slash)).c_str (), 0700);
      std::FILE *f = std::fopen ((root + name).c_str (), "wb");
      ASSERT_NE (f, nullptr) << name;
      std::fputs (text.c_str (), f);
      std::fclose (f);
   }
   refresh ();
   // The broken name inside Pads must not cost the folder its good preset.
   EXPECT_EQ (items (), juce::StringArray ({ "Bass", "Pads/Warm" }));
}

// The list decides by a file's line, split as the preset reader splits it
// (a byte-order mark, the header, the end mark), whatever its stored name
// holds: each file whose line the reader takes is listed, and no other. The
// body is not read: a file with a good line and a damaged body is listed,
// and refused at load, where the user is told why
// (Bar_Engine.AListedPresetWithADamagedBodyTellsTheUserWhyItDoesNotLoad).
TEST_F (List_Fixture, ListsTheFilesWhoseLineThePresetReaderTakes)
{
   juce::XmlElement doc ("PRESET");
   doc.createNewChildElement ("Preset_Data")->setAttribute ("SHO", "1");
   const juce::String header = "VELQ Variz Vostane_PRESET";
   const juce::File made = juce::File (user.path ()).getChildFile ("Made.txt");
   // A real file from the preset writer supplies a body that the reader can decode, which BODY
   // could not.
   ASSERT_TRUE (_write_VELQ_Preset_File (doc, header, made.getFullPathName ()));
   juce::MemoryBlock bytes;
   ASSERT_TRUE (made.loadFileAsData (bytes));
   const std::string text (static_cast <const char *> (bytes.getData ()), bytes.getSize ());
   const std::string head = header.toStdString ();
   const size_t end = text.rfind (":END");
   // The body lies between the colon after the header and the last end mark: it starts one past
   // the header's length, and that colon is taken off the length too.
   const std::string body = text.substr (head.size () + 1, end - head.size () - 1);
   const std::string line = head + ":" + body + ":END";
   const std::string mark = "\xEF\xBB\xBF";

   struct Case
   {
      const char *file;
      std::string text;
      // The item is the file's name plus the tag at the end of the stored text, not the stored
      // name: "a:b:END(C11)" in Colons.txt gives "Colons(C11)". A tag spoilt by a stray byte is
      // left out.
      const char *item;   // null: not listed
      int code;           // the reader's answer
   };
   // "Body cut" keeps about half the body, rounded down to a multiple of 4: 100 characters would
   // give 100 / 8 * 4 = 48. Base64 works in groups of four, so the cut body still decodes and
   // fails only as an archive.
   const Case cases [] =
   {
      { "Plain", line + "Plain", "Plain", 0 },
      { "Marked", mark + line + "Marked(A01)", "Marked(A01)", 0 },
      { "Colons", line + "a:b:END(C11)", "Colons(C11)", 0 },
      { "Nul", line + "Nul" + std::string (1, '\0') + "(C10)", "Nul(C10)", 0 },
      { "Latin", line + "\xE9t\xE9(A10)", "Latin(A10)", 0 },
      { "Broken tag", line + "Broken(A0\xFF)", "Broken tag", 0 },
      // A good line with a damaged body: listed, refused at load.
      { "Not Base64", head + ":@@@@:ENDx", "Not Base64", CMD_GUI_PRESET_BASE64 },
      { "Not an archive", head + ":QUJDRA==:ENDx", "Not an archive", CMD_GUI_PRESET_ARCHIVE },
      { "Body cut", head + ":" + body.substr (0, body.size () / 8 * 4) + ":ENDx", "Body cut", CMD_GUI_PRESET_ARCHIVE },
      { "No body", head + "::ENDx", "No body", CMD_GUI_PRESET_ARCHIVE },
      { "Mark twice", mark + mark + line + "x", nullptr, CMD_GUI_PRESET_HEADER },
      { "Mark doubled", head + "PRESET:" + body + ":ENDx", nullptr, CMD_GUI_PRESET_HEADER },
      { "Line break", head + "\r\n:" + body + ":ENDx", nullptr, CMD_GUI_PRESET_HEADER },
      { "New line", head + "\n:" + body + ":ENDx", nullptr, CMD_GUI_PRESET_HEADER },
      { "Line separator", head + "\xE2\x80\xA8:" + body + ":ENDx", nullptr, CMD_GUI_PRESET_HEADER },
      { "Blank", head + " :" + body + ":ENDx", nullptr, CMD_GUI_PRESET_HEADER },
      { "Lower case", "VELQ Variz Vostane_preset:" + body + ":ENDx", nullptr, CMD_GUI_PRESET_HEADER },
      { "No end", head + ":" + body, nullptr, CMD_GUI_PRESET_NO_END },
      { "End cut", head + ":" + body + ":EN", nullptr, CMD_GUI_PRESET_NO_END },
      { "Header only", head, nullptr, CMD_GUI_PRESET_NO_END },
      { "Header and colon", head + ":", nullptr, CMD_GUI_PRESET_NO_END },
   };
   for (const Case &c : cases)
      ASSERT_TRUE (presets.getChildFile (juce::String (c.file) + ".txt").replaceWithData (c.text.data (), c.text.size ()));
   refresh ();

   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.file);
      const juce::String path = presets.getChildFile (juce::String (c.file) + ".txt").getFullPathName ();
      std::unique_ptr <juce::XmlElement> read;
      // The same file goes through the real reader, so a change to how either side splits the line
      // breaks this test.
      EXPECT_EQ (_read_VELQ_Preset_File (path, header, read), c.code);
      const int listed = bar.preset_paths.indexOf (path);
      EXPECT_EQ (listed >= 0, c.item != nullptr);
      if (listed >= 0 && c.item != nullptr)
      {
         EXPECT_EQ (items () [listed], juce::String::fromUTF8 (c.item));
      }
   }
}

// A preset saved by a text editor that puts a byte-order mark first is
// listed, and the star tags it; the mark stays, as every byte before the
// stored name does.
TEST_F (List_Fixture, TheStarTagsAPresetBehindAByteOrderMark)
{
   const std::string mark = "\xEF\xBB\xBF";
   const std::string text = (HEADER + BODY + ":END").toStdString ();
   const juce::File file = presets.getChildFile ("Warm.txt");
   const std::string before = mark + text + "Warm";
   ASSERT_TRUE (file.replaceWithData (before.data (), before.size ()));
   refresh ("Warm");
   ASSERT_EQ (items (), juce::StringArray ({ "Warm" }));

   bar.toggle_favourite ();
   EXPECT_TRUE (bar.favourite);
   EXPECT_EQ (items () [0], "Warm(A01)");
   juce::MemoryBlock after;
   ASSERT_TRUE (file.loadFileAsData (after));
   // Compared as raw bytes, because loadFileAsString would drop the mark and hide its loss.
   EXPECT_EQ (std::string (static_cast <const char *> (after.getData ()), after.getSize ()), mark + text + "Warm(A01)");
   // Reads the file again, to show that the item changed by the star agrees with what is on the
   // disk.
   refresh ("Warm");
   EXPECT_EQ (items (), juce::StringArray ({ "Warm(A01)" }));
}

TEST_F (List_Fixture, AFailedStarChangesNothing)
{
   preset ("Warm.txt", "Warm");
   refresh ("Warm");
   const juce::File file = presets.getChildFile ("Warm.txt");
   const juce::String text = file.loadFileAsString ();
   {
      // Makes the rewrite fail part-way, as a full disk would. The limit ends with the scope, so
      // the writes further down work again.
      const velq_test::FileSizeLimit limit (8);
      bar.toggle_favourite ();
   }
   EXPECT_FALSE (bar.favourite);
   EXPECT_EQ (items () [0], "Warm");
   EXPECT_EQ (file.loadFileAsString (), text);

   // No end mark: not rewritten.
   ASSERT_TRUE (file.replaceWithText (HEADER + BODY + "Warm"));
   // Without an end mark there is no telling where the stored name begins, so the file has to stay
   // as it is.
   bar.toggle_favourite ();
   EXPECT_EQ (items () [0], "Warm");
   EXPECT_EQ (file.loadFileAsString (), HEADER + BODY + "Warm");

   // Gone, or no current item.
   ASSERT_TRUE (file.deleteFile ());
   bar.toggle_favourite ();
   // The star must not bring a deleted file back.
   EXPECT_FALSE (file.exists ());
   // Beyond the end of the list, which has one item.
   bar.browser->current_selection = 5;
   bar.toggle_favourite ();
   EXPECT_FALSE (bar.favourite);
}

TEST_F (List_Fixture, LoadingAnItemPostsItsFileNameAndTag)
{
   preset ("Pads/Warm.txt", "Warm(A01)");
   preset ("Bass.txt", "Bass");
   refresh ("Pads/Warm");
   ASSERT_EQ (items () [bar.browser->current_selection], "Pads/Warm(A01)");
   // These two are set so that the load has something to reset: the modified mark goes and the
   // badge is due for a reset.
   bar.browser->modified = true;
   bar.badge_count = 1;
   // The load command. It queues the file's full path, then the name with its folder but without
   // the tag, then a third entry.
   bar.handleCommandMessage (5108);
   EXPECT_TRUE (bar.badge_reset_pending);
   ASSERT_EQ (bar.POST_list.size (), 3u);
   EXPECT_EQ (bar.POST_list [0]->code, 1010);
   EXPECT_STREQ (bar.POST_list [0]->text, presets.getChildFile ("Pads/Warm.txt").getFullPathName ().toRawUTF8 ());
   EXPECT_EQ (bar.POST_list [1]->code, 1014);
   EXPECT_STREQ (bar.POST_list [1]->text, "Pads/Warm");
   EXPECT_EQ (bar.POST_list [2]->code, 1018);
   EXPECT_TRUE (bar.favourite);
   EXPECT_FALSE (bar.browser->modified);

   refresh ("Bass");
   bar.handleCommandMessage (5108);
   EXPECT_FALSE (bar.favourite);
   // Nothing empties the queue in this test, so the second load brings it from 3 to 6.
   EXPECT_EQ (bar.POST_list.size (), 6u);

   bar.browser->current_selection = -1;
   // Without a selection there is nothing to load, and the queue stays at 6.
   bar.handleCommandMessage (5108);
   EXPECT_EQ (bar.POST_list.size (), 6u);
}

TEST_F (List_Fixture, SavingOverAPresetAsksAndKeepsTheOldFile)
{
   preset ("Lead.txt", "Lead");
   const juce::String old_text = presets.getChildFile ("Lead.txt").loadFileAsString ();
   bar.browser->entered_name = "Lead";
   bar.browser->modified = true;
   bar.favourite = true;

   // 0 is Cancel for the question; the 1 further down is OK.
   fakes.dialogs.answers = { 0 };
   bar.handleCommandMessage (5182);
   ASSERT_EQ (fakes.dialogs.calls.size (), 1u);
   EXPECT_EQ (fakes.dialogs.calls [0].kind, velq_test::Fake_Dialogs::Kind::ok_cancel);
   EXPECT_EQ (fakes.dialogs.calls [0].title, "Replace Preset ?");
   EXPECT_EQ (fakes.dialogs.calls [0].text, "Lead already exists.\n\nDo you want to overwrite this preset ?");
   fakes.dialogs.answer_all ();
   EXPECT_TRUE (bar.POST_list.empty ());

   fakes.dialogs.answers = { 1 };
   bar.handleCommandMessage (5182);
   // The command has returned, but nothing may be queued until the question is answered.
   EXPECT_TRUE (bar.POST_list.empty ());
   fakes.dialogs.answer_all ();
   ASSERT_EQ (bar.POST_list.size (), 3u);
   EXPECT_EQ (bar.POST_list [0]->code, 1011);
   EXPECT_EQ (bar.POST_list [0]->i1, 1);
   EXPECT_STREQ (bar.POST_list [0]->text, presets.getChildFile ("Lead.txt").getFullPathName ().toRawUTF8 ());
   EXPECT_EQ (bar.POST_list [1]->code, 1014);
   EXPECT_STREQ (bar.POST_list [1]->text, "Lead");
   EXPECT_EQ (bar.POST_list [2]->code, 1018);
   EXPECT_FALSE (bar.browser->modified);
   // The favourite flag set above is cleared by the save, together with the modified mark.
   EXPECT_FALSE (bar.favourite);
   // The bar only queues the save; at this point the old preset must still be whole on the disk.
   EXPECT_EQ (presets.getChildFile ("Lead.txt").loadFileAsString (), old_text);
}

TEST_F (List_Fixture, ANameWithBlanksAroundItReplacesThePresetOfTheName)
{
   preset ("Gate.txt", "Gate");
   // Entered the way a user types it, with a blank at the end. The question must name "Gate", or
   // the save would make a second file beside Gate.txt that looks the same in the list.
   bar.browser->User_entered_Text ("Gate ");
   fakes.dialogs.answers = { 0 };
   bar.handleCommandMessage (5182);
   ASSERT_EQ (fakes.dialogs.calls.size (), 1u);
   EXPECT_EQ (fakes.dialogs.calls [0].title, "Replace Preset ?");
   EXPECT_EQ (fakes.dialogs.calls [0].text, "Gate already exists.\n\nDo you want to overwrite this preset ?");
   fakes.dialogs.answer_all ();
   EXPECT_TRUE (bar.POST_list.empty ());
   EXPECT_FALSE (presets.getChildFile ("Gate .txt").exists ());
}

TEST_F (List_Fixture, SavingANewNameAsksNothing)
{
   // The folder part is dropped: the preset is saved as Lead.txt in the top folder. No such file
   // exists, so there is no question and the entries are queued at once.
   bar.browser->entered_name = "Pads/Lead";
   bar.handleCommandMessage (5182);
   EXPECT_TRUE (fakes.dialogs.calls.empty ());
   ASSERT_EQ (bar.POST_list.size (), 3u);
   EXPECT_STREQ (bar.POST_list [0]->text, presets.getChildFile ("Lead.txt").getFullPathName ().toRawUTF8 ());
   EXPECT_STREQ (bar.POST_list [1]->text, "Lead");
}
