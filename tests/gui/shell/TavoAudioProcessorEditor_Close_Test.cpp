// The editor coming and going around the audio blocks in any order: what
// the user asked for still happens after the editor closed, and the audio
// thread allocates and frees nothing of the records in between.

#include "gui/shell/TavoAudioProcessorEditor.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "support/AllocationCounter.h"
#include "support/FolderSnapshot.h"
#include "support/FullDisk.h"
#include "support/TempUserFolder.h"
#include "support/Within_Seconds.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Stand_In_Engine_Side.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

namespace
{

// Blocks run until the preset writer's file is there; the limit is only
// a watchdog, which no loaded machine needs.
constexpr int WATCHDOG_SECONDS = 60;

struct Close_Fixture : public ::testing::Test
{
   Close_Fixture ()
   {
      side = std::make_unique <velq_test::Stand_In_Engine_Side> ();
      side->processor_shell.prepareToPlay (48000.0, 64);
      // The first blocks register what the slots ask for.
      for (int i = 0; i < 4; ++i)
         block ();
   }

   ~Close_Fixture () override { close (); }

   velq_test::Processor_Stand_In &engine () { return side->processor_shell.engine; }

   void open ()
   {
      editor = std::make_unique <TavoAudioProcessorEditor> (*side, fakes.platform ());
      editor->stopTimer ();
      engine ().editor = true;
   }

   void close ()
   {
      editor.reset ();
      engine ().editor = false;
   }

   void tick ()
   {
      if (editor != nullptr)
         editor->timerCallback ();
   }

   // One host block; counted blocks add what they allocated and freed.
   void block (bool counted = false)
   {
      velq_test::Processor_Stand_In::clock_ms += 2;
      juce::AudioBuffer <float> buffer (2, 64);
      buffer.clear ();
      juce::MidiBuffer midi;
      const juce::ScopedLock lock (side->callback_lock ());
      const velq_test::AllocationCounter counter;
      side->processor ().processBlock (buffer, midi);
      if (counted)
      {
         allocations += counter.count ();
         frees += counter.frees ();
      }
   }

   // A record as the preset bar posts it.
   void bar_posts (int code, int i1, const char *text)
   {
      char *copy = (text == nullptr) ? nullptr : COMMAND_new_Text (text, std::strlen (text) + 1);
      editor->gui_main->preset_bar->___POST (true, code, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, i1, 0, 0, nullptr, copy);
   }

   static juce::File preset_file (const juce::String &name)
   {
      juce::String presets;
      _get_path_VELQ_CURRENT_PLUGIN_Presets (presets);
      return juce::File (presets).getChildFile (name + ".txt");
   }

   velq_test::TempUserFolder user_folder;
   velq_test::Fake_Platform fakes;
   std::unique_ptr <velq_test::Stand_In_Engine_Side> side;
   std::unique_ptr <TavoAudioProcessorEditor> editor;
   size_t allocations = 0;
   size_t frees = 0;
};

// A save asked for just before the editor closes, with no block in
// between: the record may still be in the editor's hands or already with
// the engine when the editor goes.
TEST_F (Close_Fixture, ASaveAskedForJustBeforeTheEditorClosesIsWritten)
{
   struct Case
   {
      const char *name;
      int ticks_before_close;
   };
   const Case cases [] = { { "still in the editor's list", 1 }, { "already with the engine", 2 } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      const juce::String name = juce::String ("Idle ") + juce::String (c.ticks_before_close);
      const juce::File file = preset_file (name);
      open ();
      tick ();
      block ();
      bar_posts (CMD_ENGINE_SAVE_PRESET, 1, file.getFullPathName ().toRawUTF8 ());
      bar_posts (CMD_ENGINE_SET_PRESET_NAME, 0, name.toRawUTF8 ());
      for (int i = 0; i < c.ticks_before_close; ++i)
         tick ();
      close ();

      allocations = frees = 0;
      EXPECT_TRUE (velq_test::within_seconds (WATCHDOG_SECONDS, [&] {
         block (true);
         return engine ().root_node->preset_name == name;
      }));
      EXPECT_TRUE (file.existsAsFile ());
      EXPECT_TRUE (file.loadFileAsString ().startsWith ("VELQ Variz Vostane_PRESET:"));
      EXPECT_EQ (engine ().root_node->preset_name, name);
      EXPECT_EQ (allocations, 0u);
      EXPECT_EQ (frees, 0u);
      // The handled records go with the next step on the message thread.
      engine ().Exchange_Tidy ();
      EXPECT_TRUE (engine ().inbound_list.empty ());
   }
}

// Writes that find no room, on a full disk or over a size limit.
class Close_Fixture_Full_Disk : public Close_Fixture, public ::testing::WithParamInterface <velq_test::FullDisk::Way>
{
};

INSTANTIATE_TEST_SUITE_P (Ways, Close_Fixture_Full_Disk, velq_test::full_disk_ways (), velq_test::full_disk_way_name);

// The user overwrites "Lead" on a disk with no room left: the old file
// stays whole, a box names the preset and why (the full disk, or a write
// that failed on a disk with room), and the bar shows the preset the
// engine holds as changed, not as saved.
TEST_P (Close_Fixture_Full_Disk, APresetTheDiskHasNoRoomForKeepsTheOldFileAndTellsTheUser)
{
   velq_test::FullDisk disk (GetParam (), 32);
   if (! disk.ready ())
      GTEST_SKIP () << "no right to mount a file system";
   // The presets folder lies on the small disk.
   juce::String presets;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets);
   const juce::File folder = juce::File (presets);
   ASSERT_TRUE (folder.deleteRecursively ());
   ASSERT_EQ (::symlink (disk.path ().c_str (), folder.getFullPathName ().toRawUTF8 ()), 0);
   const juce::File lead = preset_file ("Lead");
   ASSERT_TRUE (lead.replaceWithText ("VELQ Variz Vostane_PRESET:QUJD:ENDLead"));

   open ();
   tick ();
   block ();
   disk.fill ();
   const auto before = velq_test::snapshot_folder (disk.path ());
   TAVO_GUI_PRESET &bar = *editor->gui_main->preset_bar;
   bar.browser->modified = true;
   bar.browser->entered_name = "Lead";
   fakes.dialogs.answers = { 1 };
   bar.handleCommandMessage (5182);
   fakes.dialogs.answer_all ();
   ASSERT_EQ (fakes.dialogs.calls.size (), 1u);
   const auto box_shown = [this] { return fakes.dialogs.calls.size () > 1; };
   velq_test::within_seconds (WATCHDOG_SECONDS, [&] {
      tick ();
      block ();
      return box_shown ();
   });
   const auto after = velq_test::snapshot_folder (disk.path ());
   disk.make_room ();

   ASSERT_TRUE (box_shown ());
   const auto &box = fakes.dialogs.calls [1];
   EXPECT_EQ (box.kind, velq_test::Fake_Dialogs::Kind::message_box);
   EXPECT_EQ (box.title, "Failed to Save...");
   EXPECT_EQ (box.text, juce::String ("Could not save Preset \"Lead\": ")
                           + (disk.out_of_room () ? "the disk is full." : "the file could not be written."));
   EXPECT_EQ (after, before);
   EXPECT_TRUE (bar.browser->modified);
   EXPECT_NE (engine ().root_node->preset_name, "Lead");
   close ();
   ASSERT_TRUE (folder.deleteFile ());
}

// The editor opens and closes, the host restores its state, suspends and
// resumes, in several orders around the blocks: no block allocates or
// frees anything, whatever records the editor left behind.
TEST_F (Close_Fixture, NoBlockAllocatesOrFreesInAnyOrderOfEditorStateAndBlocks)
{
   juce::MemoryBlock chunk;
   side->processor ().getStateInformation (chunk);
   // o open, t tick, p the preset bar posts, c close, r restore the state,
   // s suspend, u resume, b a counted block.
   const char *orders [] = {
      "otpcbb",
      "otptcbb",
      "otptcrbb",
      "otpcsbubb",
      "botbptbcbotbcb",
      "otprtbpcrb",
      "otpsctubb",
   };
   for (const char *order : orders)
   {
      SCOPED_TRACE (order);
      allocations = frees = 0;
      for (const char *step = order; *step != 0; ++step)
      {
         switch (*step)
         {
         case 'o': open (); break;
         case 't': tick (); break;
         case 'p':
            bar_posts (CMD_ENGINE_SET_PRESET_NAME, 0, "Elsewhere");
            bar_posts (CMD_ENGINE_PRESET_MODIFIED, 1, nullptr);
            bar_posts (CMD_ENGINE_HELP_STATE, 1, nullptr);
            bar_posts (CMD_ENGINE_METER_DISPLAY, 2, nullptr);
            break;
         case 'c': close (); break;
         case 'r': side->processor ().setStateInformation (chunk.getData (), int (chunk.getSize ())); break;
         case 's': engine ().suspended.store (true); break;
         case 'u': engine ().suspended.store (false); break;
         case 'b': block (true); break;
         default: FAIL () << *step;
         }
      }
      EXPECT_EQ (allocations, 0u);
      EXPECT_EQ (frees, 0u);
      close ();
      engine ().Exchange_Tidy ();
   }
}

} // namespace
