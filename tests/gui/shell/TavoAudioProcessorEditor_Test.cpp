#include "gui/shell/TavoAudioProcessorEditor.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_Element.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/VELQ_PREFERENCES.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/Preset_GUI_Commands.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/presets/TAVO_PREFERENCE_SHOW.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_ARRAY.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "support/ChildProcess.h"
#include "support/TempUserFolder.h"
#include "support/Within_Seconds.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Ink.h"
#include "support/gui/Stand_In_Engine_Side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Members go in reverse order: the engine side first, then the fakes, then the user folder, so the
// folder outlives whatever reads from it. An editor is a local of the test body, so even an ASSERT
// that leaves early destroys it before the side and the fakes it was given.
struct Editor_Fixture : public ::testing::Test
{
   // prepareToPlay has to come before the first block: it announces the sample rate and the
   // largest block, 64 frames, which is the size block () then sends.
   Editor_Fixture ()
   {
      side = std::make_unique <velq_test::Stand_In_Engine_Side> ();
      side->processor_shell.prepareToPlay (48000.0, 64);
   }

   // Looked up through side at each call, because a test may replace the side; a reference kept
   // across such a replacement would dangle.
   velq_test::Processor_Stand_In &engine () { return side->processor_shell.engine; }

   // The name is joined straight onto the folder string, so the path function has to deliver the
   // folder with its closing separator. write_preset goes through getChildFile and does not depend
   // on that.
   juce::File preferences_file (const juce::String &name)
   {
      juce::String folder;
      _get_path_VELQ_CURRENT_PLUGIN_Preferences (folder);
      return juce::File (folder + name);
   }

   // The editor as the framework makes it: the engine sees an editor from then on.
   std::unique_ptr <TavoAudioProcessorEditor> open_editor ()
   {
      auto editor = std::make_unique <TavoAudioProcessorEditor> (*side, fakes.platform ());
      // With the timer stopped, ticks happen just where a test calls timerCallback, which makes
      // the number of ticks between two checks exact.
      editor->stopTimer ();
      // Set after construction, as the constructor runs before the engine counts an editor as
      // present.
      engine ().editor = true;
      return editor;
   }

   // Takes the pointer by reference and leaves it empty, so the same variable can hold the next
   // opening. The editor is destroyed while the engine still counts it as present; the flag falls
   // afterwards, the mirror image of open_editor.
   void close_editor (std::unique_ptr <TavoAudioProcessorEditor> &editor)
   {
      editor.reset ();
      engine ().editor = false;
   }

   // One host block.
   void block ()
   {
      // The engine's clock is a static that moves only when a test moves it. Two milliseconds a
      // block keep the host looking alive; a test that wants a stopped host adds a large step
      // without running a block.
      velq_test::Processor_Stand_In::clock_ms += 2;
      juce::AudioBuffer <float> buffer (2, 64);
      buffer.clear ();
      juce::MidiBuffer midi;
      // Held for the whole of processBlock, as a plug-in wrapper does, so that work the message
      // thread does under the same lock cannot overlap the block.
      const juce::ScopedLock lock (side->callback_lock ());
      side->processor ().processBlock (buffer, midi);
   }

   // Records as the editor's components post them, run by the engine.
   void engine_runs (POST_COMMAND &posts)
   {
      // Lets a test run records with no editor open: the flag is raised for this one block and
      // then put back to what it was, so a later open_editor starts from the true state.
      const bool had_editor = engine ().editor;
      engine ().editor = true;
      // Made ready as the exchange makes them.
      for (COMMAND_POST *r : posts.POST_list)
         engine ().COMMAND_Prepare (*r);
      // The pointers move over to the engine's list and the sender's list is emptied at once, so
      // that a record is held by one list alone when the block handles it.
      engine ().inbound_list.insert (engine ().inbound_list.end (), posts.POST_list.begin (), posts.POST_list.end ());
      posts.POST_list.clear ();
      block ();
      engine ().editor = had_editor;
   }

   // A preset file in the presets folder, for the list to find.
   static void write_preset (const juce::String &name)
   {
      // An ASSERT needs a function returning void and leaves just this helper when it fails; the
      // calling test carries on and fails at its own checks.
      juce::String path;
      _get_path_VELQ_CURRENT_PLUGIN_Presets (path);
      ASSERT_TRUE (juce::File (path).getChildFile (name + ".txt").replaceWithText ("VELQ Variz Vostane_PRESET:QUJD:END" + name));
   }

   velq_test::TempUserFolder user_folder;
   velq_test::Fake_Platform fakes;
   std::unique_ptr <velq_test::Stand_In_Engine_Side> side;
};

} // namespace

// Heights from 30 to 1000 count as saved ones; 29, 1001, text, a negative or overflowing number,
// an empty file and a folder in the file's place all give the same 1310 x 246 as no file. An
// accepted height sets the width through the proportion of about 5.3235: 30 gives 159.7, cut to
// 159. With 301 the width would be 1602, over the 1600 available, so it falls to 300 and 1597.
TEST_F (Editor_Fixture, FirstSizeFromTheDisplaysAndTheSavedHeight)
{
   struct Case
   {
      const char *saved;   // null: no file; empty: an empty file
      bool folder;
      int w, h;
   };
   const Case cases [] = {
      // 1000 and 640 would be 5323 and 3407 wide: more than the narrowest
      // display's 1600, so the height is reduced to fit the proportion.
      { nullptr, false, 1310, 246 }, { "1000", false, 1597, 300 }, { "30", false, 159, 30 },
      { "640\n", false, 1597, 300 }, { "300", false, 1597, 300 }, { "301", false, 1597, 300 },
      { "1001", false, 1310, 246 }, { "29", false, 1310, 246 },
      { "abc", false, 1310, 246 },   { "-500", false, 1310, 246 }, { "99999999999999999999", false, 1310, 246 },
      { "", false, 1310, 246 },      { nullptr, true, 1310, 246 },
   };
   // Set before an editor is opened, because the constructor works out its proportion and first
   // size from it.
   engine ().root_node->VELQ_Lock_WH_Proportion = 6.5f;
   fakes.display.areas.clear ();
   using Area = juce::Rectangle <int>;
   // The third area has no width. It has to be passed over when the narrowest display is sought,
   // or the limit would be 0 instead of 1600.
   fakes.display.areas.add (Area (0, 0, 2560, 1440), Area (2560, 0, 1600, 900), Area (0, 0, 0, 500));
   const juce::File height_file = preferences_file ("last_resized_H.txt");
   for (const Case &c : cases)
   {
      // Removes a folder as well as a file, since the previous case may have left either under
      // this name.
      height_file.deleteRecursively ();
      if (c.folder)
         height_file.createDirectory ();
      else if (c.saved != nullptr && *c.saved == 0)
         ASSERT_TRUE (height_file.create ().wasOk () && height_file.getSize () == 0);
      else if (c.saved != nullptr)
         height_file.replaceWithText (c.saved);
      auto editor = open_editor ();
      EXPECT_EQ (editor->getWidth (), c.w) << (c.saved ? c.saved : "none");
      EXPECT_EQ (editor->getHeight (), c.h) << (c.saved ? c.saved : "none");
      close_editor (editor);
   }
   height_file.deleteRecursively ();
}

// The first opening writes its height; every later one comes back at the
// same size, whatever the displays (the first width is no whole multiple
// of the proportion).
TEST_F (Editor_Fixture, LaterOpeningsKeepTheFirstOpeningsSize)
{
   using Area = juce::Rectangle <int>;
   const juce::File height_file = preferences_file ("last_resized_H.txt");
   for (const Area display : { Area (0, 0, 1600, 1000), Area (0, 0, 1920, 1080), Area (0, 0, 2560, 1440),
                               Area (0, 0, 1024, 768) })
   {
      SCOPED_TRACE (display.toString ());
      height_file.deleteRecursively ();
      fakes.display.areas = { display };
      auto editor = open_editor ();
      const int width = editor->getWidth (), height = editor->getHeight ();
      // The tick before closing puts the height on file. The timer is stopped, so without this
      // call the check below would find no file and the later openings would have nothing to come
      // back to.
      editor->timerCallback ();
      close_editor (editor);
      // The file holds the bare number, with no line end or unit. The width is not in it, so the
      // reopenings below also show that the width comes back right without being read from here.
      ASSERT_EQ (height_file.loadFileAsString (), juce::String (height));
      for (int opening = 2; opening <= 3; ++opening)
      {
         editor = open_editor ();
         EXPECT_EQ (editor->getWidth (), width) << "opening " << opening;
         EXPECT_EQ (editor->getHeight (), height) << "opening " << opening;
         editor->timerCallback ();
         close_editor (editor);
      }
   }
   height_file.deleteRecursively ();
}

// A size the user dragged to opens again whole, however often, where a width
// taken back from the saved height would be a pixel or two off (1204 and
// 1007 here, at the built-in design's proportion); a height that another
// editor saved since wins. At the display's right edge (1600 pixels) the
// tallest window is 413 high, 1599 or 1600 wide: each opens again as it was
// (from the height alone it would be 1599 wide).
TEST_F (Editor_Fixture, AReopenedEditorHasTheSizeItWasClosedAt)
{
   fakes.display.areas = { juce::Rectangle <int> (0, 0, 1600, 1000) };
   const juce::File height_file = preferences_file (TavoAudioProcessorEditor::HEIGHT_FILE);
   // At this design's proportion of about 3.873, a width of 1206 gives 311.4, so the window is 311
   // high; going back, 311 gives 1204.5 and the width would come out as 1204. The last two rows
   // share the height 413 but differ in width, so a height alone cannot tell them apart.
   const struct
   {
      juce::Rectangle <int> proposed;   // what the corner's drag proposes
      int w, h;                         // what the window takes
   } cases [] = { { { 0, 0, 1206, 300 }, 1206, 311 }, { { 0, 0, 1006, 250 }, 1006, 260 },
                  { { 0, 0, 1599, 413 }, 1599, 413 }, { { 0, 0, 1700, 440 }, 1600, 413 } };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
      auto editor = open_editor ();
      // The four flags are top, left, bottom and right: with the last two set this is a drag of
      // the bottom right corner. Going through the constrainer applies the proportion and the
      // display limit, which a plain setSize would skip.
      editor->getConstrainer ()->setBoundsForComponent (editor.get (), c.proposed, false, false, true, true);
      ASSERT_EQ (editor->getWidth (), c.w);
      ASSERT_EQ (editor->getHeight (), c.h);
      editor->timerCallback ();
      close_editor (editor);
      for (int opening = 2; opening <= 3; ++opening)
      {
         editor = open_editor ();
         EXPECT_EQ (editor->getWidth (), c.w) << "opening " << opening;
         EXPECT_EQ (editor->getHeight (), c.h) << "opening " << opening;
         editor->timerCallback ();
         close_editor (editor);
      }
   }
   // Stands for another editor's save. The file no longer matches the height this window closed
   // at, so its remembered width is dropped and the width follows from the new height: 300 times
   // about 3.873 is 1162.
   ASSERT_TRUE (height_file.replaceWithText ("300"));
   auto editor = open_editor ();
   EXPECT_EQ (editor->getWidth (), 1162);
   EXPECT_EQ (editor->getHeight (), 300);
   close_editor (editor);
   height_file.deleteRecursively ();
}

// The name typed for a save at the editor's first, smallest and largest
// sizes: 15 pixels high at the first (1456 x 375), elsewhere in proportion to
// the editor as every text of the bar is, and 9 at the smallest, the legible
// floor. What shows: the typed name's ink over the shown name's keeps the
// first size's share, and the typed name lies whole inside the field.
TEST_F (Editor_Fixture, TheTypedNameScalesWithTheEditorAsTheShownNameDoes)
{
   fakes.display.areas = { juce::Rectangle <int> (0, 0, 4000, 1100) };
   System_Fonts fonts;
   // Real fonts with faked dialogs, clock, display and keys: ink can be measured only on text that
   // is really drawn. open_editor takes the fakes' own platform, so the steps it does, stopping
   // the timer and raising the flag, are repeated here.
   const Editor_Platform platform { fakes.dialogs, fakes.clock, fakes.display, fakes.keys, fonts };
   write_preset ("My Voice");
   auto editor = std::make_unique <TavoAudioProcessorEditor> (*side, platform);
   editor->stopTimer ();
   engine ().editor = true;
   TAVO_GUI_PRESET &bar = *editor->gui_main->preset_bar;
   TAVO_SG_SELECTOR &browser = *bar.browser;
   // The first tick gives the bar the design's name, which the list reads.
   editor->timerCallback ();
   char name [] = "My Voice";
   bar.refresh_preset_list (name);
   // Fixes what the browser draws before anything is measured. If the list showed another name,
   // the two ink heights compared below would come from different letters.
   ASSERT_EQ (browser.get_Current_Selected_char ().trimEnd (), "My Voice");

   // The expected height grows with the width from 15 at 1456: at 3873 it is 39.9. At 774 the same
   // rule would give 7.97, which lies under the floor, so 9 is expected there.
   const struct
   {
      int w, h;
      float font;
   } sizes [] = { { 1456, 375, 15.f }, { 774, 200, 9.f }, { 3873, 1000, 15.f * 3873.f / 1456.f } };
   float first_share = 0.f;
   for (const auto &size : sizes)
   {
      SCOPED_TRACE (juce::String (size.w) + " x " + juce::String (size.h));
      editor->setSize (size.w, size.h);
      // The name stands in the browser's middle half, clear of its arrows.
      const juce::Rectangle <int> middle = browser.getLocalBounds ().reduced (browser.getWidth () / 4, 0);
      // Measured before the save button opens the text field, while the browser still draws the
      // chosen preset's name.
      const float shown = velq_test::ink_height (browser.createComponentSnapshot (browser.getLocalBounds ()), middle);

      bar.handleCommandMessage (GUI_CMD_SAVE_BUTTON);
      juce::TextEditor *field = browser.name_label->getCurrentTextEditor ();
      ASSERT_NE (field, nullptr);
      field->selectAll ();
      field->insertTextAtCaret ("My Voice");
      // The caret would add its own line to the ink.
      field->setColour (juce::CaretComponent::caretColourId, juce::Colours::transparentBlack);
      EXPECT_NEAR (field->getFont ().getHeight (), size.font, 0.03f * size.font);
      const juce::Image image = browser.createComponentSnapshot (browser.getLocalBounds ());
      // Brighter than the hint's grey: the typed name alone.
      const juce::Rectangle <int> text = velq_test::ink_bounds (image, browser.getLocalBounds (), 0.6f);
      ASSERT_FALSE (text.isEmpty ());
      EXPECT_TRUE (browser.name_label->getBounds ().contains (text)) << text.toString ();
      const float typed = velq_test::ink_height (image, text.withY (0).withHeight (browser.getHeight ()));
      const float share = typed / shown;
      if (first_share == 0.f)
         first_share = share;
      // The first size runs first and sets the share the others are held to. The 15 percent leave
      // room for whole-pixel rounding of small glyphs and for the floor of 9, which lifts the
      // small text a little.
      EXPECT_NEAR (share, first_share, 0.15f * first_share) << "typed " << typed << ", shown " << shown;

      // Discarded, as Escape does; the next tick hides the field.
      browser.name_label->hideEditor (true);
      // Hiding is left to the browser's own tick, so it is run here by hand; otherwise the field
      // would still be showing when the next size measures the shown name.
      browser.timerCallback ();
      ASSERT_FALSE (browser.name_label->isVisible ());
   }
   close_editor (editor);
}

// Heights are the width divided by about 5.3235 and cut down: 1024 gives 192, 1280 gives 240 and
// 1572 gives 295. In the last case the drag fits the display and just the proportion acts: 338
// times 5.3235 is 1799.3, so 1800 becomes 1799.
TEST_F (Editor_Fixture, TheWindowIsNeverWiderThanTheNarrowestDisplay)
{
   engine ().root_node->VELQ_Lock_WH_Proportion = 6.5f;
   using Area = juce::Rectangle <int>;
   const juce::File height_file = preferences_file ("last_resized_H.txt");
   const struct
   {
      const char *what;
      juce::Array <Area> displays;
      const char *saved;
      int w, h;                // the size it opens at
      Area dragged;            // a corner drag proposes this
      int dragged_w;           // and gets this width
   } cases [] = {
      { "1024 x 768", { Area (0, 0, 1024, 768) }, nullptr, 1024, 192, Area (0, 0, 1967, 508), 1024 },
      // 640 is cut to the tallest that fits, the first opening's height: the
      // first opening's size.
      { "1024 x 768, remembered 640", { Area (0, 0, 1024, 768) }, "640", 1024, 192, Area (0, 0, 1200, 400), 1024 },
      { "a narrow second display", { Area (0, 0, 2560, 1440), Area (2560, 0, 1280, 1024) }, nullptr, 1280, 240,
        Area (0, 0, 2400, 451), 1280 },
      { "one wide display", { Area (0, 0, 1920, 1080) }, nullptr, 1572, 295, Area (0, 0, 1800, 338), 1799 },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.what);
      height_file.deleteRecursively ();
      if (c.saved != nullptr)
         height_file.replaceWithText (c.saved);
      // The displays are set before opening, since the opening size depends on them; the same
      // editor's drag limit is then tested without changing them.
      fakes.display.areas = c.displays;
      auto editor = open_editor ();
      EXPECT_EQ (editor->getWidth (), c.w);
      EXPECT_EQ (editor->getHeight (), c.h);
      juce::Rectangle <int> proposed = c.dragged;
      juce::ComponentBoundsConstrainer &rules = *editor->getConstrainer ();
      // checkBounds alters the proposed rectangle in place and leaves the window as it is. The
      // limits passed in are far larger than any proposal, so the width that comes out is the work
      // of the editor's own rules.
      rules.checkBounds (proposed, editor->getBounds (), Area (0, 0, 5000, 5000), false, false, true, true);
      EXPECT_EQ (proposed.getWidth (), c.dragged_w);
      // Whole pixels cannot hit the ratio exactly: 1024 by 192 is 5.333 against 5.3235, well
      // inside the tolerance.
      EXPECT_NEAR (double (proposed.getWidth ()) / double (proposed.getHeight ()), rules.getFixedAspectRatio (), 0.03);
      close_editor (editor);
   }
   height_file.deleteRecursively ();
}

// read_saved_height has to come back for whatever lies under the file's name, with 0 meaning no
// height. Opening a pipe that has no writer blocks, and reading the endless device finds no end,
// so a plain read of the whole file would hang the host as the editor opens. The last case shows
// that an ordinary file is still read.
TEST_F (Editor_Fixture, ASavedHeightThatNeverEndsIsNoHeight)
{
   const juce::File height_file = preferences_file ("last_resized_H.txt");
   const std::string path = height_file.getFullPathName ().toStdString ();
   struct Case
   {
      const char *what;
      std::function <void ()> make;
      int expected;
   };
   const Case cases [] =
   {
      { "a pipe", [&] { ASSERT_EQ (::mkfifo (path.c_str (), 0600), 0); }, 0 },
      { "a link to an endless device", [&] { ASSERT_EQ (::symlink ("/dev/zero", path.c_str ()), 0); }, 0 },
      { "a huge file", [&] {
           ASSERT_TRUE (height_file.replaceWithText ("640"));
           // Extending a file this way fills it with zero bytes, so it still begins with the
           // acceptable 640 and yet has to count as no height.
           ASSERT_EQ (::truncate (path.c_str (), 200 * 1024 * 1024), 0);
        }, 0 },
      { "a height", [&] { ASSERT_TRUE (height_file.replaceWithText ("640")); }, 640 },
   };
   for (const Case &c : cases)
   {
      // The unlink that follows works on the directory entry itself, without opening or following
      // it, so a pipe or a link from the previous case is gone before the next one is made.
      height_file.deleteRecursively ();
      ::unlink (path.c_str ());
      // An ASSERT that fails inside make leaves the lambda, not this test, so the loop goes on to
      // the read.
      c.make ();
      // The editor's constructor reads the file: a hang ends the child only.
      const velq_test::Child_Result result = velq_test::run_in_child ([&] {
         ::_exit (TavoAudioProcessorEditor::read_saved_height (height_file) == c.expected ? 0 : 1);
      }, 20, 256);
      // The child turns the comparison into its exit code, 0 for a match. A wrong height, a hang
      // and a crash therefore all show up here as something other than returned.
      EXPECT_EQ (result, velq_test::Child_Result::returned) << c.what;
   }
   ::unlink (path.c_str ());
}

// The smallest height is 200 and its width follows from the proportion: 200 times 5.3235 is
// 1064.7, cut to 1064. These limits hold for resizing; a saved height below them is still taken
// when the editor opens, as the 30 in the first size test shows.
TEST_F (Editor_Fixture, SizeRulesFollowTheSurfaceRatio)
{
   engine ().root_node->VELQ_Lock_WH_Proportion = 6.5f;
   auto editor = open_editor ();
   juce::ComponentBoundsConstrainer *rules = editor->getConstrainer ();
   ASSERT_EQ (rules, editor->aspect_constrainer);
   EXPECT_NEAR (rules->getFixedAspectRatio (), 5.3235, 5e-5);
   EXPECT_EQ (rules->getMinimumWidth (), 1064);
   EXPECT_EQ (rules->getMinimumHeight (), 200);
   EXPECT_TRUE (editor->isResizable ());
   EXPECT_EQ (editor->gui_main->getBounds (), editor->getLocalBounds ());
   EXPECT_FLOAT_EQ (editor->gui_main->surface_ratio, 6.5f);
   EXPECT_FALSE (editor->isOpaque ());
   close_editor (editor);
}

// Zero, a negative ratio and NaN fall back to 6.5, so they open at the size that a true 6.5 gives.
// NaN needs its own case because every ordered comparison with it is false, and a check such as
// "ratio <= 0" lets it through.
TEST_F (Editor_Fixture, WithoutDisplaysOrWithABadRatioTheEditorStaysOnScreenSized)
{
   fakes.display.areas.clear ();
   for (const float ratio : { 6.5f, 0.f, -1.f, std::numeric_limits <float>::quiet_NaN () })
   {
      engine ().root_node->VELQ_Lock_WH_Proportion = ratio;
      auto editor = open_editor ();
      EXPECT_EQ (editor->getWidth (), 1310) << ratio;
      EXPECT_EQ (editor->getHeight (), 246) << ratio;
      EXPECT_FLOAT_EQ (editor->gui_main->surface_ratio, 6.5f);
      close_editor (editor);
   }
}

TEST_F (Editor_Fixture, PreferencesReachTheSwitchesAndTheSurface)
{
   // "ON" switches on, any other text off, no file the default.
   preferences_file ("MouseWheel.txt").replaceWithText ("ON");
   // Lower case on purpose: the comparison is exact, so this file switches the animation off just
   // as OFF would. The surface check below expects show_animation to be false.
   preferences_file ("show_Animation.txt").replaceWithText ("on");
   preferences_file ("Allow_ESC_Key.txt").replaceWithText ("OFF");
   preferences_file ("show_clicksforOBS.txt").replaceWithText ("ON");
   auto editor = open_editor ();
   // In the order of the preference indices. Four entries are decided by the files above, the rest
   // are the defaults used when no file exists.
   const bool expected [VELQ_PREFERENCE_COUNT] = { false, true, true, true, false, false, true, true, true, true, false };
   TAVO_GUI_MAIN &root = *editor->gui_main;
   for (int i = 0; i < VELQ_PREFERENCE_COUNT; ++i)
      EXPECT_EQ (root.preset_bar->settings_page->switches [i]->state_on, expected [i]) << i;
   EXPECT_FALSE (root.shape_editor->props_panel->escape_closes);
   EXPECT_TRUE (root.shape_editor->curve_view->click_overlay);
   EXPECT_FALSE (root.final_fx->show_animation);
   EXPECT_TRUE (root.final_fx->show_flux);
   EXPECT_TRUE (root.final_fx->use_mouse_wheel);
   EXPECT_TRUE (root.final_fx->show_waveform);
   EXPECT_FALSE (root.final_fx->mouse_hide);
   close_editor (editor);
}

// The engine keeps the preset name, the open pages, the meter choice and the load mode while no
// editor exists. The records are run first, the editor is opened afterwards, and one single tick
// has to bring all of it back, with the help and settings pages fully open at once instead of
// sliding.
TEST_F (Editor_Fixture, TheFirstTickRestoresWhatTheEngineKept)
{
   POST_COMMAND gui;
   gui.___POST (true, CMD_ENGINE_SET_PRESET_NAME, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 0, 0, 0, nullptr,
                COMMAND_new_Text ("Quiet Room", 512));
   gui.___POST (true, CMD_ENGINE_HELP_STATE, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 1, 0, 0, nullptr, nullptr);
   gui.___POST (true, CMD_ENGINE_SETTINGS_STATE, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 1, 0, 0, nullptr, nullptr);
   gui.___POST (true, CMD_ENGINE_METER_DISPLAY, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 2, 0, 0, nullptr, nullptr);
   gui.___POST (true, CMD_ENGINE_PRESET_MODIFIED, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 1, 0, 0, nullptr, nullptr);
   gui.___POST (true, CMD_ENGINE_LOAD_MODE, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 1, 0, 0, nullptr, nullptr);
   engine_runs (gui);
   // The file has to exist before the tick below, which fills the browser's list from the folder;
   // the kept name can be selected only if the list contains it.
   write_preset ("Quiet Room");

   auto editor = open_editor ();
   TAVO_GUI_PRESET &bar = *editor->gui_main->preset_bar;
   // The constructor leaves the engine alone.
   EXPECT_FALSE (bar.browser->modified);
   // Still 1 after construction and -1 after the tick: the kept load mode is taken over once, by
   // the first tick, and a later editor does not get it again.
   EXPECT_EQ (engine ().root_node->load_mode, 1);

   editor->timerCallback ();
   EXPECT_TRUE (bar.browser->selections.contains ("Quiet Room"));
   EXPECT_EQ (bar.browser->get_Current_Selected_char (), "Quiet Room");
   EXPECT_TRUE (bar.browser->modified);
   EXPECT_TRUE (bar.help_open);
   EXPECT_FLOAT_EQ (bar.help_progress, 1.f);
   EXPECT_TRUE (bar.help_toggle->help_on);
   EXPECT_TRUE (bar.settings_open);
   EXPECT_FLOAT_EQ (bar.settings_progress, 1.f);
   EXPECT_TRUE (bar.settings_toggle->open);
   EXPECT_EQ (bar.meter_mode, 2);
   EXPECT_FALSE (bar.input_meter->selected);
   EXPECT_TRUE (bar.output_meter->selected);
   EXPECT_EQ (engine ().root_node->load_mode, -1);
   // The kept height (none) differs from the window's, which the same tick reports.
   EXPECT_EQ (editor->last_height, editor->getHeight ());
   // The tick has to give the exchange back when it is done; as long as the message thread held
   // it, the audio thread could not take its turn.
   EXPECT_EQ (engine ().Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);
   close_editor (editor);
}

TEST_F (Editor_Fixture, AHostStateWithHeightAndNameShowsThatNameModified)
{
   engine ().editor_height = 420;
   engine ().root_node->preset_name = "Kept Name";
   write_preset ("Kept Name");
   juce::MemoryBlock chunk;
   engine ().State_Save (chunk);

   // A fresh engine takes the old one's place, so whatever the editor shows below can have come
   // only through the saved chunk. engine () refers to the new one from here on.
   side = std::make_unique <velq_test::Stand_In_Engine_Side> ();
   side->processor ().setStateInformation (chunk.getData (), int (chunk.getSize ()));
   auto editor = open_editor ();
   editor->timerCallback ();
   TAVO_SG_SELECTOR &browser = *editor->gui_main->preset_bar->browser;
   EXPECT_EQ (browser.get_Current_Selected_char (), "Kept Name");
   EXPECT_TRUE (browser.modified);
   // The window has another height and reports it in this tick, but that report is still queued
   // and no block has run, so the engine keeps the height from the host's state.
   EXPECT_EQ (engine ().editor_height, 420);
   EXPECT_EQ (editor->last_height, editor->getHeight ());
   close_editor (editor);
}

TEST_F (Editor_Fixture, TheRootsRecordsReachTheEngine)
{
   auto editor = open_editor ();
   editor->timerCallback ();
   editor->gui_main->handleCommandMessage (TAVO_GUI_MAIN::CMD_CONTROL_CHANGED);
   editor->gui_main->handleCommandMessage (TAVO_GUI_MAIN::CMD_LOAD_MODE_THRESHOLDS);
   // Two ticks are needed: the first collects the root's records into the editor's list, the
   // second hands that list to the engine. With one tick the block below would find nothing to
   // run.
   editor->timerCallback ();
   editor->timerCallback ();
   block ();
   EXPECT_TRUE (engine ().root_node->preset_modified);
   EXPECT_EQ (engine ().root_node->load_mode, 1);
   // Handled records are gone at the next exchange.
   editor->timerCallback ();
   EXPECT_TRUE (engine ().inbound_list.empty ());
   close_editor (editor);
}

// The order kept is that of collecting, not of posting: the settings page posts first, yet the
// root's record arrives ahead of it because the root's list is gathered first. Records are
// compared by address, which works because no block runs after they are posted and they are still
// in the inbound list.
TEST_F (Editor_Fixture, EveryPanelsRecordsReachTheEngineInOrder)
{
   auto editor = open_editor ();
   editor->timerCallback ();
   block ();
   editor->timerCallback ();
   TAVO_GUI_PRESET &bar = *editor->gui_main->preset_bar;
   COMMAND_POST *from_settings = bar.settings_page->___POST (true, CMD_ENGINE_SET_PREFERENCE, false, -1, -1, -1, -1,
                                                        0.f, 0.f, 0.f, VELQ_PREFERENCE_show_Flux, 1, 0, nullptr, nullptr);
   COMMAND_POST *from_root = editor->gui_main->___POST (true, 1022, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 500, 0, 0,
                                                        nullptr, nullptr);
   editor->timerCallback ();
   EXPECT_TRUE (bar.settings_page->POST_list.empty ());
   editor->timerCallback ();
   const auto &inbound = engine ().inbound_list;
   const auto at = [&] (const COMMAND_POST *r) { return std::find (inbound.begin (), inbound.end (), r) - inbound.begin (); };
   // A record that is not found gives the list's size as its position. Without these two checks a
   // lost settings record would look like one that comes last, and the order check would pass.
   ASSERT_LT (size_t (at (from_settings)), inbound.size ());
   ASSERT_LT (size_t (at (from_root)), inbound.size ());
   EXPECT_LT (at (from_root), at (from_settings));
   close_editor (editor);
}

TEST_F (Editor_Fixture, TheSurfaceShowsTheEnginesControls)
{
   auto editor = open_editor ();
   // The surface's controls come from the engine, so a request has to travel there and the answer
   // back. Ticks and blocks alternate to carry both, and the last tick collects what the last
   // block answered.
   for (int i = 0; i < 4; ++i)
   {
      editor->timerCallback ();
      block ();
   }
   editor->timerCallback ();
   const TAVO_OPENGL_FINAL_FX &surface = *editor->gui_main->final_fx;
   ASSERT_NE (surface.FFX_ALL_ELEMENTS, nullptr);
   EXPECT_FALSE (surface.FFX_ALL_ELEMENTS->empty ());
   close_editor (editor);
}

// 1200 lies over the limit of 1000: the engine is told of it, but the file is left alone. It runs
// first, after the file from the opening tick was deleted, so the missing file proves that nothing
// was written.
TEST_F (Editor_Fixture, HeightsAreReportedAndOnlyThoseInRangeWritten)
{
   auto editor = open_editor ();
   editor->timerCallback ();
   const juce::File file = preferences_file (TavoAudioProcessorEditor::HEIGHT_FILE);
   file.deleteFile ();
   struct Case { int height; bool written; };
   for (const Case c : { Case { 1200, false }, Case { 1000, true } })
   {
      // setSize does not pass through the constrainer, which is how the window gets a height that
      // a drag might not reach.
      editor->setSize (editor->getWidth (), c.height);
      editor->timerCallback ();
      // Posted after the dispatch step: on the root's queue until the next tick.
      const auto &sent = editor->gui_main->POST_list;
      const bool posted = std::any_of (sent.begin (), sent.end (), [&] (const COMMAND_POST *r)
                                       { return r->code == CMD_ENGINE_EDITOR_HEIGHT && r->i1 == c.height; });
      EXPECT_TRUE (posted) << c.height;
      EXPECT_EQ (file.existsAsFile (), c.written) << c.height;
   }
   EXPECT_EQ (file.loadFileAsString (), "1000");
   close_editor (editor);
}

// After the monitor changes, the overlay stays paused at 150 ms and is back at 210 ms. The 300 ms
// before that let the pause of the opening run out, so the one seen here belongs to the move
// alone. The last tick, on the same monitor, has to start no second pause: the countdown rests at
// -1.
TEST_F (Editor_Fixture, AMoveToAnotherMonitorPausesTheOverlayOnce)
{
   auto editor = open_editor ();
   editor->timerCallback ();
   editor->timerCallback ();
   fakes.clock.advance (300);
   editor->timerCallback ();
   TAVO_OPENGL_FINAL_FX &surface = *editor->gui_main->final_fx;
   ASSERT_FALSE (surface.relayout_pending);
   fakes.display.monitor = juce::Rectangle <int> (1920, 0, 1920, 1080);
   editor->timerCallback ();
   EXPECT_TRUE (surface.relayout_pending);
   EXPECT_EQ (editor->position_hash, 1920u * 1920u);
   fakes.clock.advance (150);
   editor->timerCallback ();
   EXPECT_TRUE (surface.relayout_pending);
   fakes.clock.advance (60);
   editor->timerCallback ();
   EXPECT_FALSE (surface.relayout_pending);
   editor->timerCallback ();
   EXPECT_EQ (editor->relayout_countdown, -1);
   close_editor (editor);
}

// Slots run from 0 to NBR_THUMBNAILS - 1, so -1 and 10 must neither write beside the array nor
// stop the records after them. A refused record ends like an accepted one: no longer pending, with
// its payload pointer cleared because the shape was taken off it.
TEST_F (Editor_Fixture, ThumbnailRecordsFillAndEmptyTheToolPanelsSlots)
{
   auto editor = open_editor ();
   editor->timerCallback ();
   TAVO_SG_EDITOR_PROPS &panel = *editor->gui_main->shape_editor->props_panel;
   POST_COMMAND engine_side;
   for (int slot : { 0, -1, 10 })
      engine_side.___POST (false, CMD_GUI_SHAPE_PREVIEW, false, 1, 2, 3, 4, 0.f, 0.f, 0.f, slot, 0, 0,
                           new TAVO_SHAPE_Store (), nullptr);
   engine_side.___POST (false, CMD_GUI_SELECT_SHAPE_PREVIEW, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, 10, 0, 0, nullptr, nullptr);
   auto &incoming = *editor->incoming_list;
   incoming.insert (incoming.end (), engine_side.POST_list.begin (), engine_side.POST_list.end ());
   // The records now belong to the incoming list; leaving them here as well would have two lists
   // holding the same pointers.
   engine_side.POST_list.clear ();
   editor->COMMAND_send_and_get_All_POST ();
   EXPECT_NE (panel.thumbnails [0], nullptr);
   for (int i = 1; i < TAVO_SG_EDITOR_PROPS::NBR_THUMBNAILS; ++i)
      EXPECT_EQ (panel.thumbnails [i], nullptr) << i;
   for (const COMMAND_POST *r : incoming)
   {
      EXPECT_FALSE (r->pending);
      EXPECT_EQ (r->payload, nullptr);
   }
   engine_side.___POST (false, CMD_GUI_CLEAR_SHAPE_PREVIEWS, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
   incoming.insert (incoming.end (), engine_side.POST_list.begin (), engine_side.POST_list.end ());
   engine_side.POST_list.clear ();
   editor->COMMAND_send_and_get_All_POST ();
   EXPECT_FALSE (incoming.back ()->pending);
   EXPECT_EQ (panel.thumbnails [0], nullptr);
   close_editor (editor);
}

// The same records as for the tool panel go to the load browser as soon as browser_shown is set.
// The panel's slot pointer is noted beforehand and compared at the end, to show that the records
// went to one place and not to both.
TEST_F (Editor_Fixture, ThumbnailRecordsGoToTheBrowsersSlotsWhileItIsShown)
{
   auto editor = open_editor ();
   editor->timerCallback ();
   TAVO_SG_EDITOR_COMMON &shapes = *editor->gui_main->shape_editor;
   TAVO_SG_EDITOR_LOAD &browser = *shapes.load_panel;
   TAVO_SHAPE_PREVIEW_CONTAINER *const panel_slot = shapes.props_panel->thumbnails [0];
   shapes.browser_shown = true;
   auto &incoming = *editor->incoming_list;
   POST_COMMAND engine_side;
   const auto dispatch = [&]
   {
      incoming.insert (incoming.end (), engine_side.POST_list.begin (), engine_side.POST_list.end ());
      engine_side.POST_list.clear ();
      editor->COMMAND_send_and_get_All_POST ();
   };
   engine_side.___POST (false, CMD_GUI_CLEAR_SHAPE_PREVIEWS, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
   dispatch ();
   for (TAVO_SHAPE_PREVIEW_CONTAINER *slot : browser.morphSlots)
      EXPECT_EQ (slot, nullptr);
   ASSERT_NE (browser.morphRow, nullptr);
   EXPECT_TRUE (browser.morphRow->entries.empty ());

   // An empty slot is made, added to the column and filled; slots outside
   // 0 to 9 change nothing and their shapes are freed.
   for (int slot : { 0, -1, 10 })
   {
      auto *shape = new TAVO_SHAPE_Store ();
      shape->clear_segments ();
      shape->add_segment (0.f, 0.4f, 0.5f, 0.5f, 1.f, 0.4f);
      shape->SP = 3.f;
      engine_side.___POST (false, CMD_GUI_SHAPE_PREVIEW, false, 1, 2, 3, 4, 0.f, 0.f, 0.f, slot, 0, 0, shape, nullptr);
   }
   // These follow the shapes in the same batch, so slot 0 already exists when it is selected and
   // its flash starts at 1. Selecting slot 10 has to be ignored.
   for (int slot : { 0, 10 })
      engine_side.___POST (false, CMD_GUI_SELECT_SHAPE_PREVIEW, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, slot, 0, 0, nullptr, nullptr);
   dispatch ();
   TAVO_SHAPE_PREVIEW_CONTAINER *made = browser.morphSlots [0];
   ASSERT_NE (made, nullptr);
   ASSERT_EQ (browser.morphRow->entries.size (), 1u);
   EXPECT_EQ (browser.morphRow->entries [0]->comp, made);
   // One flat segment and an SP of 3 are what the test put into its shape, so the slot holds that
   // shape and not one it made for itself.
   ASSERT_EQ (made->shape->segments.size (), 1u);
   EXPECT_FLOAT_EQ (made->shape->SP, 3.f);
   EXPECT_FLOAT_EQ (made->flash, 1.f);
   for (int i = 1; i < TAVO_SG_EDITOR_LOAD::MORPH_SLOTS; ++i)
      EXPECT_EQ (browser.morphSlots [i], nullptr) << i;
   EXPECT_EQ (shapes.props_panel->thumbnails [0], panel_slot);
   for (const COMMAND_POST *r : incoming)
   {
      EXPECT_FALSE (r->pending);
      EXPECT_EQ (r->payload, nullptr);
   }
   close_editor (editor);
}

// Four shapes lie at morph 0, 1/3, 2/3 and 1. A morph of 0.5 is position 0.5 * 3 = 1.5, which
// rounds to index 2, the shape at height 0.3. The editor's copy of the morph then moves onto that
// shape, 2 / 3, so knob and view agree.
TEST_F (Editor_Fixture, ANewEditorShowsTheOpenShapeEditorAtTheShapeNearestTheMorph)
{
   Engine_FX_Chain &root = *engine ().root_node;
   SG *target = nullptr;
   for (SG *g : root.SG_CHAIN)
      if (g->data->ID_FX == 0)
      {
         target = g;
         break;
      }
   ASSERT_NE (target, nullptr);
   target->clear_SG_LFO_SHAPE ();
   for (float y : { 0.1f, 0.2f, 0.3f, 0.4f })
   {
      auto *shape = new TAVO_SHAPE_Store ();
      shape->clear_segments ();
      shape->add_segment (0.f, y, 0.5f, 0.5f, 1.f, y);
      target->SG_LFO_SHAPE.push_back (shape);
   }
   target->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 0.5f;
   // The engine remembers across editors that a shape editor was open and for which generator.
   // These four fields are that memory, set before the new editor asks for it.
   engine ().shape_editor_open = true;
   engine ().edited_ID_RK = target->data->ID_RK;
   engine ().edited_ID_LV = target->data->ID_LV;
   engine ().edited_ID_SG = target->data->ID_SG;

   auto editor = open_editor ();
   editor->timerCallback ();
   TAVO_GUI_MAIN &main = *editor->gui_main;
   ASSERT_NE (main.sg_current, nullptr);
   EXPECT_EQ (main.sg_current->data->ID_RK, target->data->ID_RK);
   EXPECT_EQ (main.sg_current->data->ID_LV, target->data->ID_LV);
   EXPECT_EQ (main.sg_current->data->ID_SG, target->data->ID_SG);
   EXPECT_TRUE (main.shape_editor->isVisible ());
   EXPECT_FALSE (main.final_fx->isVisible ());
   const TAVO_SG_EDITOR_CURVE_GL &view = *main.shape_editor->curve_view;
   EXPECT_EQ (view.shape_index, 2);
   EXPECT_EQ (main.shape_editor->shape_index, 2);
   ASSERT_FALSE (view.edited_shape->segments.empty ());
   EXPECT_FLOAT_EQ (view.edited_shape->segments [0]->Y1, 0.3f);
   EXPECT_EQ (view.note_offset, 0);
   EXPECT_FLOAT_EQ (main.sg_current->data->SGC_GUI_CURRENT_IN [SGC_MORPH], 2.f / 3.f);
   close_editor (editor);
}

// The tick notices the silence and raises audio_idle_flag; the next block lowers it again. The
// test follows that flag both ways, since the window and the engine each write it.
TEST_F (Editor_Fixture, AHostStoppedOverASecondSilencesTheBarAndTheNextBlockResynchronises)
{
   auto editor = open_editor ();
   // A block has to run before the first tick, so that the editor finds a recent one and starts
   // out with audio alive.
   block ();
   editor->timerCallback ();
   TAVO_GUI_PRESET &bar = *editor->gui_main->preset_bar;
   TAVO_OPENGL_FINAL_FX &surface = *editor->gui_main->final_fx;
   ASSERT_TRUE (editor->audio_alive);
   bar.input_meter->level_l = 0.5f;
   bar.output_meter->level_r = 0.5f;
   // Time passes with no block in it, which is all the editor can see of a stopped host. 1500 ms
   // is past the one second it waits.
   velq_test::Processor_Stand_In::clock_ms += 1500;
   editor->timerCallback ();
   EXPECT_FALSE (editor->audio_alive);
   EXPECT_TRUE (engine ().audio_idle_flag.load ());
   EXPECT_FLOAT_EQ (bar.input_meter->level_l, 0.f);
   EXPECT_FLOAT_EQ (bar.output_meter->level_r, 0.f);
   EXPECT_FALSE (bar.browser->audio_running);
   EXPECT_FALSE (bar.browser->arrow_previous->audio_running);
   EXPECT_FALSE (bar.browser->arrow_next->audio_running);
   EXPECT_FALSE (surface.audio_alive);

   block ();
   EXPECT_FALSE (engine ().audio_idle_flag.load ());
   editor->timerCallback ();
   EXPECT_TRUE (editor->audio_alive);
   EXPECT_TRUE (bar.browser->arrow_next->audio_running);
   EXPECT_TRUE (surface.audio_alive);
   close_editor (editor);
}

// The engine's records that the closing editor will never take are freed
// by the editor itself, on the message thread; the next block frees nothing.
TEST_F (Editor_Fixture, ClosingFreesTheEnginesRecordsOnTheMessageThread)
{
   auto editor = open_editor ();
   editor->timerCallback ();
   engine ().root_node->resend_MASTER_VELQ_LOCK_WH_INFO ();
   editor->gui_main->handleCommandMessage (TAVO_GUI_MAIN::CMD_SHAPE_EDITOR_CLOSED);
   ASSERT_FALSE (engine ().root_node->POST_list.empty ());
   // Destroyed directly instead of through close_editor, so the lists can be examined while the
   // engine still counts an editor as present and before any block could have emptied them.
   editor.reset ();
   EXPECT_TRUE (engine ().root_node->POST_list.empty ());
   EXPECT_TRUE (engine ().handover_list.empty ());
   EXPECT_EQ (engine ().Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);
   engine ().editor = false;
   block ();
   EXPECT_TRUE (engine ().handover_list.empty ());
}

// The editor opens and closes while blocks run on another thread, as a host
// does it; the first tick's engine part and state copy race the blocks.
TEST_F (Editor_Fixture, OpensAndClosesTwentyTimesDuringAudio)
{
   std::atomic <bool> stop { false };
   std::atomic <int> blocks { 0 };
   // The loop below uses EXPECT and not ASSERT: leaving the test early would destroy this thread
   // while it is still joinable, which ends the whole program.
   std::thread audio ([&] {
      while (! stop.load ())
      {
         block ();
         ++blocks;
         std::this_thread::sleep_for (std::chrono::microseconds (200));
      }
   });
   for (int i = 0; i < 20; ++i)
   {
      SCOPED_TRACE (i);
      // Read before the editor is made, so the wait further down can tell that at least one block
      // finished during this opening.
      const int before = blocks.load ();
      auto editor = std::make_unique <TavoAudioProcessorEditor> (*side, fakes.platform ());
      editor->stopTimer ();
      engine ().editor = true;
      for (int t = 0; t < 5; ++t)
      {
         editor->timerCallback ();
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
      // Blocks ran while it was open, however slow the machine.
      EXPECT_TRUE (velq_test::within_seconds (60, [&] {
         editor->timerCallback ();
         return blocks.load () > before;
      }));
      editor.reset ();
      engine ().editor = false;
   }
   stop.store (true);
   audio.join ();
   EXPECT_EQ (engine ().Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);
}

// A choice maps to index / (choices - 1): index 1 of 3 gives 0.5. With a single choice that would
// divide by zero, and 1 is expected instead. The float parameter, 7 in a range of 0 to 10, becomes
// 0.7, but not while the editor's own gesture holds the control, or the knob would jump under the
// user's hand.
TEST (Host_Value_Copy, ChoicesRoundToTheirStepsAndGesturesKeepTheControl)
{
   struct Case { int choices; int index; float expected; };
   const Case cases [] = { { 3, 1, 0.5f }, { 3, 2, 1.f }, { 3, 0, 0.f }, { 1, 0, 1.f } };
   std::vector <std::unique_ptr <juce::AudioParameterChoice>> owned;
   std::vector <std::unique_ptr <TAVO_HOST_PARAM>> records;
   std::vector <TAVO_HOST_PARAM *> params;
   std::vector <FFX_Element *> elements;
   for (const Case &c : cases)
   {
      juce::StringArray names;
      for (int i = 0; i < c.choices; ++i)
         names.add ("c" + juce::String (i));
      owned.push_back (std::make_unique <juce::AudioParameterChoice> ("p" + juce::String (owned.size ()), "p", names, c.index));
      auto r = std::make_unique <TAVO_HOST_PARAM> ();
      r->is_choice = true;
      r->param_choice = owned.back ().get ();
      r->choice_count = c.choices;
      // The record finds its control by this index, so it has to be read before the element is
      // appended to the list.
      r->master_index = int (elements.size ());
      elements.push_back (new FFX_Element ());
      // 0.25 is none of the expected values, so a control that was not written shows up at once.
      elements.back ()->FFX_POS_CURRENT_IN = 0.25f;
      params.push_back (r.get ());
      records.push_back (std::move (r));
   }
   juce::AudioParameterFloat level ("f", "f", 0.f, 10.f, 7.f);
   TAVO_HOST_PARAM float_record;
   float_record.param_float = &level;
   float_record.master_index = int (elements.size ());
   float_record.editor_gesture = true;
   elements.push_back (new FFX_Element ());
   elements.back ()->FFX_POS_CURRENT_IN = 0.25f;
   params.push_back (&float_record);

   velq_test::Fake_Platform fakes;
   TAVO_OPENGL_FINAL_FX surface (fakes.platform ());
   surface.FFX_ALL_ELEMENTS->swap (elements);
   TavoAudioProcessorEditor::copy_host_values (surface, params);
   for (size_t i = 0; i < std::size (cases); ++i)
   {
      const FFX_Element &e = *(*surface.FFX_ALL_ELEMENTS) [i];
      EXPECT_FLOAT_EQ (e.FFX_POS_CURRENT_IN, cases [i].expected) << i;
      EXPECT_FLOAT_EQ (e.FFX_POS_CURRENT_OUT, cases [i].expected) << i;
      EXPECT_FLOAT_EQ (e.FFX_POS_FOLLOW_OUT, cases [i].expected) << i;
   }
   EXPECT_FLOAT_EQ ((*surface.FFX_ALL_ELEMENTS) [std::size (cases)]->FFX_POS_CURRENT_IN, 0.25f);
   float_record.editor_gesture = false;
   TavoAudioProcessorEditor::copy_host_values (surface, params);
   EXPECT_FLOAT_EQ ((*surface.FFX_ALL_ELEMENTS) [std::size (cases)]->FFX_POS_CURRENT_IN, 0.7f);
}

// The notice belongs to the whole process, not to one engine: whichever editor ticks first takes
// it, and taking it clears it for the others. Both engines are made before the first editor, so
// both have met the refused update and the second still stays silent.
TEST (Editor_Update_Notice, ARefusedUpdateIsToldOnceByTheFirstEditor)
{
   const velq_test::TempUserFolder user;
   // What an earlier test of this program may have left untold.
   TAVO_Engine_Lifecycle::Engine_Take_Update_Notice ();
   // Written before any engine exists, since an engine looks for updates as it starts. The
   // temporary folder above has to be in place first.
   const juce::File update = velq_test::write_update ("150", "no design at all");

   // Opens an editor for one tick, closes it and gives back the boxes it asked for. Fresh fakes
   // are passed for each call, so the list holds that editor's boxes and no earlier ones.
   const auto first_box = [] (velq_test::Stand_In_Engine_Side &side, velq_test::Fake_Platform &fakes) {
      side.processor_shell.prepareToPlay (48000.0, 64);
      TavoAudioProcessorEditor editor (side, fakes.platform ());
      editor.stopTimer ();
      side.processor_shell.engine.editor = true;
      editor.timerCallback ();
      side.processor_shell.engine.editor = false;
      return fakes.dialogs.calls;
   };
   // Two instances, as a host starts them: the first editor tells it.
   velq_test::Stand_In_Engine_Side one;
   velq_test::Stand_In_Engine_Side two;
   EXPECT_EQ (two.processor_shell.engine.root_node->FX_CHAIN.size (), 1u);
   velq_test::Fake_Platform fakes_one;
   const auto told = first_box (one, fakes_one);
   ASSERT_EQ (told.size (), 1u);
   EXPECT_EQ (told [0].title, "Update ignored");
   EXPECT_TRUE (told [0].text.startsWith ("Update " + update.getFileName () + " ignored: ")) << told [0].text;
   EXPECT_TRUE (told [0].text.endsWith ("the built-in design is used")) << told [0].text;
   // Neither a later editor of that instance nor one of the other tells it again.
   velq_test::Fake_Platform fakes_again;
   EXPECT_TRUE (first_box (one, fakes_again).empty ());
   velq_test::Fake_Platform fakes_two;
   EXPECT_TRUE (first_box (two, fakes_two).empty ());
}

// The plug-in's own editor shows its boxes centred on itself, wherever the
// host placed its window, not at the screen's centre.
TEST_F (Editor_Fixture, BoxesOpenCentredOnTheEditor)
{
   // Built through create, which brings the plug-in's real platform, so a real alert window
   // appears; the fakes would only note the call.
   std::unique_ptr <TavoAudioProcessorEditor> editor (TavoAudioProcessorEditor::create (side->processor (), engine ()));
   editor->stopTimer ();
   engine ().editor = true;
   // As a host's window places it; not on the display, so that no OpenGL
   // context starts for this.
   editor->setTopLeftPosition (30, 600);
   editor->gui_main->queue_box ("Failed to Save...", "Could not save the preset.");
   editor->gui_main->show_pending_boxes ();

   // The box is a top-level window of its own and not a child of the editor, so it has to be
   // looked for on the desktop.
   juce::AlertWindow *box = nullptr;
   auto &desktop = juce::Desktop::getInstance ();
   for (int i = 0; i < desktop.getNumComponents (); ++i)
      if (auto *shown = dynamic_cast <juce::AlertWindow *> (desktop.getComponent (i));
          shown != nullptr && shown->isVisible ())
         box = shown;
   ASSERT_NE (box, nullptr);
   EXPECT_EQ (box->getName (), "Failed to Save...");
   const juce::Point <int> centre = editor->getScreenBounds ().getCentre ();
   // One pixel of tolerance, because the centre of an odd width or height falls between two
   // pixels.
   EXPECT_NEAR (box->getScreenBounds ().getCentreX (), centre.x, 1);
   EXPECT_NEAR (box->getScreenBounds ().getCentreY (), centre.y, 1);
   close_editor (editor);
}

// A band's threshold knob labels the band's view: its name above the view,
// its value between the view and the knob. At the smallest and the default
// size the texts,
// raised to the legible height on the small surface, stay whole and keep
// two pixels off the view, and the value keeps off the knob. The whole
// surface is drawn; the view's inside, where other texts stand, is not
// measured.
TEST_F (Editor_Fixture, BandLabelsKeepOffTheBandViews)
{
   fakes.display.areas = { juce::Rectangle <int> (0, 0, 1600, 1000) };
   // The installed fonts, as the plug-in maps the design's families to them.
   System_Fonts fonts;
   const Editor_Platform platform { fakes.dialogs, fakes.clock, fakes.display, fakes.keys, fonts };
   auto editor = std::make_unique <TavoAudioProcessorEditor> (*side, platform);
   editor->stopTimer ();
   engine ().editor = true;
   TAVO_OPENGL_FINAL_FX &surface = *editor->gui_main->final_fx;
   // The controls arrive from the engine after a few rounds of tick and block. The limit of 20
   // keeps a failure from looping for ever; the count of bands below then reports it.
   for (int tick = 0; tick < 20 && surface.FFX_ALL_ELEMENTS->empty (); ++tick)
   {
      editor->timerCallback ();
      block ();
   }
   // Each band's knob "*SUB Thr:WTSAL0..." and view "SUB:BAND0:...".
   std::vector <std::pair <FFX_Element *, FFX_Element *>> bands;
   for (FFX_Element *knob : *surface.FFX_ALL_ELEMENTS)
   {
      const juce::String name (knob != nullptr ? knob->FFX_NAME : "");
      if (! name.contains (" Thr:WTSAL"))
         continue;
      // For "*SUB Thr:WTSAL0..." the star is dropped, "SUB" is what stands before " Thr:" and "0"
      // is the character after "WTSAL", which gives "SUB:BAND0:". The closing colon keeps band 1
      // from matching a band 10.
      const juce::String view_name = name.substring (1).upToFirstOccurrenceOf (" Thr:", false, false) + ":BAND"
                                     + name.fromFirstOccurrenceOf ("WTSAL", false, false).substring (0, 1) + ":";
      for (FFX_Element *view : *surface.FFX_ALL_ELEMENTS)
         if (view != nullptr && juce::String (view->FFX_NAME).startsWith (view_name))
            bands.push_back ({ knob, view });
   }
   // Stops here if the names no longer pair up; with an empty list the loops below would check
   // nothing and still pass.
   ASSERT_EQ (bands.size (), 8u);

   // The veil is taken away and the audio marked as running, so that the labels are drawn at full
   // strength and the ink threshold finds them.
   surface.fade_veil = 0.f;
   surface.audio_alive = true;
   for (const auto &band : bands)
      std::strcpy (band.first->FFX_LABEL_TEXT, "-inf.");
   const double proportion = editor->getConstrainer ()->getFixedAspectRatio ();
   for (const int height : { 200, 375 })
   {
      editor->setSize (int (proportion * height), height);
      const float W = float (surface.getWidth ()), H = float (surface.getHeight ());
      // Positions and sizes of the controls are fractions of the surface; this turns them into
      // pixels at the current size.
      const auto pixels = [W, H] (const FFX_Element &e) {
         return juce::Rectangle <float> (e.FFX_X * W, e.FFX_Y * H, e.FFX_W * W, e.FFX_H * H);
      };
      for (const auto &[knob, view] : bands)
      {
         SCOPED_TRACE (juce::String (height) + " " + juce::String (knob->FFX_NAME));
         const juce::Image image = velq_test::paint_with_margin (surface, 0);
         // Above the view and a row into it; from a row inside its bottom to the knob.
         const juce::Rectangle <float> v = pixels (*view), k = pixels (*knob);
         const juce::Rectangle <int> columns = v.toNearestInt ();
         // Both strips are as wide as the view and reach a row or two past the edges they are
         // measured against. Ink that touches the view or the knob is therefore caught and fails
         // the distance checks, instead of being cut off at the strip's end.
         const juce::Rectangle <int> name_rows = columns.withTop (1).withBottom (int (v.getY ()) + 2);
         const juce::Rectangle <int> value_rows = columns.withTop (int (v.getBottom ()) - 1).withBottom (int (k.getY ()) + 2);
         const juce::Rectangle <int> name = velq_test::ink_bounds (image, name_rows, 0.2f);
         const juce::Rectangle <int> value = velq_test::ink_bounds (image, value_rows, 0.2f);
         ASSERT_FALSE (name.isEmpty ());
         ASSERT_FALSE (value.isEmpty ());
         EXPECT_LE (float (name.getBottom ()), v.getY () - 2.f);
         EXPECT_GE (float (value.getY ()), v.getBottom () + 2.f);
         EXPECT_LE (float (value.getBottom ()), k.getY ());
         // Still about as tall as a text of the legible height.
         const juce::String label = juce::String (knob->FFX_NAME).substring (1).upToFirstOccurrenceOf (":", false, false);
         // Guards against passing the distance checks by shrinking the text: the ink has to be as
         // tall as the same words drawn in the same font at 9 pixels, less half a pixel for
         // smoothing.
         EXPECT_GE (velq_test::ink_height (image, name_rows),
                    velq_test::text_ink_height (fonts.table_font (knob->FFX_LABEL_FONT, 9.f), label) - 0.5f);
         EXPECT_GE (velq_test::ink_height (image, value_rows),
                    velq_test::text_ink_height (fonts.table_font (knob->FFX_UNIT_FONT, 9.f), "-inf.") - 0.5f);
      }
   }
   close_editor (editor);
}
