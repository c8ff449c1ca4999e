// Preset saves and loads through the real preset writer thread and the
// engine as the plug-in runs it, where the host leaves the happy path: no
// block after a save, the plug-in gone right after one, a load right after
// a save of its file, a disk without room.

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/VELQ_Preset_File.h"
#include "core/VELQ_Preset_Stage.h"
#include "core/files/VELQ_PATHS.h"

#include "support/FolderSnapshot.h"
#include "support/FullDisk.h"
#include "support/Message_Thread.h"
#include "support/TempUserFolder.h"
#include "support/Within_Seconds.h"
#include "support/engine/Processor_Stand_In.h"
#include "support/engine/Stand_In_Processor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using velq_test::Processor_Stand_In;
using velq_test::editor_record;
using velq_test::within_seconds;

namespace
{

// What the writer does is awaited; the limit is only a watchdog, which no
// loaded machine needs.
constexpr int WATCHDOG_SECONDS = 60;

uint32_t clock_ms ()
{
   return Processor_Stand_In::clock_ms.load ();
}

juce::File preset_file (const juce::String &name)
{
   juce::String presets;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets);
   return juce::File (presets).getChildFile (name + ".txt");
}

// The engine as the host and the editor drive it: blocks, the editor's
// exchange, and the records the engine posts for the editor.
struct Engine
{
   explicit Engine (Processor_Stand_In &processor) : p (processor)
   {
      p.editor.store (true);
      p.TAVO_prepareToPlay (48000.0);
      // The first blocks register what the slots ask for.
      for (int i = 0; i < 4; ++i)
         block ();
   }

   ~Engine () { COMMAND_POST_delete_list (answers); }

   void block ()
   {
      Processor_Stand_In::clock_ms += 2;
      juce::AudioBuffer <float> buffer (2, 64);
      buffer.clear ();
      p.run (buffer);
   }

   // One exchange that hands these records to the engine.
   void hand (std::vector <COMMAND_POST *> records)
   {
      std::vector <COMMAND_POST *> incoming;
      p.COMMAND_Exchange_with_GUI (incoming, records, &clock_ms);
      keep (incoming);
   }

   // What the engine posted since, also while no exchange may run.
   void harvest ()
   {
      std::vector <COMMAND_POST *> incoming;
      p.Exchange_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
      p.COMMAND_get_ENGINE_POST_to_GUI (&incoming);
      p.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
      keep (incoming);
   }

   void keep (std::vector <COMMAND_POST *> &incoming)
   {
      for (COMMAND_POST *r : incoming)
      {
         if (r->code == CMD_GUI_PRESET_SAVED || (r->code >= CMD_GUI_PRESET_HEADER && r->code <= CMD_GUI_PRESET_TOO_SHORT))
            answers.push_back (r);
         else
            COMMAND_POST_release (r);
      }
      incoming.clear ();
   }

   bool commands_waiting () const { return p.commands_waiting (); }

   Processor_Stand_In &p;
   std::vector <COMMAND_POST *> answers;
};

bool holds_preset (const juce::File &file)
{
   return VELQ_Preset_Stage::read (file.getFullPathName (), "VELQ Variz Vostane_PRESET")->code == 0;
}

} // namespace

// Audio stopped, the host released or suspended the plug-in: the message
// thread runs the commands, so the save is still written and confirmed,
// with the value the user set meanwhile.
TEST (VELQ_Preset_Writer, ASaveWithNoBlockAfterItIsWrittenAndConfirmed)
{
   struct Case
   {
      const char *name;
      std::function <void (velq_test::Stand_In_Processor &)> before;
      std::function <void (velq_test::Stand_In_Processor &)> after;
   };
   const Case cases [] = {
      { "no block for more than a second", nullptr,
        [] (velq_test::Stand_In_Processor &) { Processor_Stand_In::clock_ms += 1500; } },
      { "resources released", [] (velq_test::Stand_In_Processor &host) { host.releaseResources (); }, nullptr },
      { "processing suspended", nullptr, [] (velq_test::Stand_In_Processor &host) { host.engine.suspended = true; } },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      const velq_test::TempUserFolder user;
      const velq_test::Message_Thread message;
      velq_test::Stand_In_Processor host;
      host.start_message_timer ();
      Engine e (host.engine);
      if (c.before)
         c.before (host);
      // The user moves SUB Thr and saves; the value reaches no block.
      host.engine.set_param (0, 0.3f);
      const juce::File file = preset_file ("Lead");
      e.hand ({ editor_record (CMD_ENGINE_SAVE_PRESET, file.getFullPathName ()),
                editor_record (CMD_ENGINE_SET_PRESET_NAME, "Lead") });
      if (c.after)
         c.after (host);

      EXPECT_TRUE (within_seconds (WATCHDOG_SECONDS, [&] { return ! e.commands_waiting (); }));
      EXPECT_TRUE (holds_preset (file));
      e.harvest ();
      ASSERT_EQ (e.answers.size (), 1u);
      EXPECT_EQ (e.answers [0]->code, CMD_GUI_PRESET_SAVED);
      EXPECT_EQ (e.answers [0]->i1, VELQ_PRESET_WRITTEN);
      EXPECT_STREQ (e.answers [0]->text, "Lead");
      EXPECT_EQ (host.engine.root_node->preset_name, "Lead");

      // Loaded again with audio running, the file gives the value back.
      host.engine.suspended = false;
      host.prepareToPlay (48000.0, 64);
      host.engine.set_param (0, 0.8f);
      e.block ();
      e.hand ({ editor_record (CMD_ENGINE_LOAD_PRESET, file.getFullPathName ()) });
      EXPECT_TRUE (within_seconds (WATCHDOG_SECONDS, [&] {
         e.block ();
         return ! e.commands_waiting ();
      }));
      EXPECT_NEAR (host.engine.param (0).getValue (), 0.3f, 1e-4f);
   }
}

// The plug-in goes within a block of the save, as when the user saves and
// closes the project at once: every file is written, whole.
TEST (VELQ_Preset_Writer, EverySaveIsWrittenWhenThePluginGoesRightAfterItsBlock)
{
   const velq_test::TempUserFolder user;
   constexpr int SAVES = 40;
   int written = 0;
   for (int i = 0; i < SAVES; ++i)
   {
      auto p = std::make_unique <Processor_Stand_In> ();
      {
         Engine e (*p);
         e.hand ({ editor_record (CMD_ENGINE_SAVE_PRESET, preset_file ("Quick " + juce::String (i)).getFullPathName ()) });
         e.block ();
      }
      p.reset ();
      written += holds_preset (preset_file ("Quick " + juce::String (i))) ? 1 : 0;
   }
   EXPECT_EQ (written, SAVES);

   // Several saves waiting at once, loads between them: each file is
   // written as it stood at its turn.
   auto p = std::make_unique <Processor_Stand_In> ();
   {
      Engine e (*p);
      std::vector <COMMAND_POST *> records;
      for (int i = 0; i < 5; ++i)
      {
         records.push_back (editor_record (CMD_ENGINE_SAVE_PRESET, preset_file ("Queued " + juce::String (i)).getFullPathName ()));
         records.push_back (editor_record (CMD_ENGINE_LOAD_PRESET, preset_file ("Quick 0").getFullPathName ()));
      }
      e.hand (records);
      e.block ();
   }
   p.reset ();
   for (int i = 0; i < 5; ++i)
      EXPECT_TRUE (holds_preset (preset_file ("Queued " + juce::String (i)))) << i;
}

// Saved with SUB Thr at 0.2, moved to 0.7, saved over and loaded in one
// exchange: the load reads what the second save wrote, whatever the value
// is by the time the load runs.
TEST (VELQ_Preset_Writer, ALoadRightAfterASaveOfItsFileReadsWhatThatSaveWrote)
{
   const velq_test::TempUserFolder user;
   Processor_Stand_In p;
   Engine e (p);
   const juce::File file = preset_file ("Over");
   const auto until_done = [&]
   {
      EXPECT_TRUE (within_seconds (WATCHDOG_SECONDS, [&] {
         e.block ();
         return ! e.commands_waiting ();
      }));
   };

   p.set_param (0, 0.2f);
   e.block ();
   e.hand ({ editor_record (CMD_ENGINE_SAVE_PRESET, file.getFullPathName ()) });
   until_done ();
   ASSERT_TRUE (holds_preset (file));

   p.set_param (0, 0.7f);
   e.block ();
   e.hand ({ editor_record (CMD_ENGINE_SAVE_PRESET, file.getFullPathName ()),
             editor_record (CMD_ENGINE_LOAD_PRESET, file.getFullPathName ()) });
   // The first block copies the state; the value moves on after it.
   e.block ();
   p.set_param (0, 0.9f);
   until_done ();

   EXPECT_NEAR (p.param (0).getValue (), 0.7f, 1e-4f);
   e.harvest ();
   ASSERT_EQ (e.answers.size (), 2u);
   EXPECT_EQ (e.answers [0]->code, CMD_GUI_PRESET_SAVED);
   EXPECT_EQ (e.answers [1]->code, CMD_GUI_PRESET_SAVED);
}

// No room left on the disk: the old file stays whole, no temporary file is
// left behind, and the answer names the preset and why: the full disk, or
// a write that failed on a disk with room.
class VELQ_Preset_Writer_Full_Disk : public ::testing::TestWithParam <velq_test::FullDisk::Way>
{
};

INSTANTIATE_TEST_SUITE_P (Ways, VELQ_Preset_Writer_Full_Disk, velq_test::full_disk_ways (),
                          velq_test::full_disk_way_name);

TEST_P (VELQ_Preset_Writer_Full_Disk, KeepsTheOldFileAndSaysWhy)
{
   velq_test::FullDisk disk (GetParam (), 32);
   if (! disk.ready ())
      GTEST_SKIP () << "no right to mount a file system";
   const velq_test::TempUserFolder user;
   Processor_Stand_In p;
   Engine e (p);
   const juce::File file = juce::File (disk.path ()).getChildFile ("Lead.txt");
   e.hand ({ editor_record (CMD_ENGINE_SAVE_PRESET, file.getFullPathName ()) });
   EXPECT_TRUE (within_seconds (WATCHDOG_SECONDS, [&] {
      e.block ();
      return ! e.commands_waiting ();
   }));
   ASSERT_TRUE (holds_preset (file));
   const auto before = velq_test::snapshot_folder (disk.path ());

   disk.fill ();
   const auto full = velq_test::snapshot_folder (disk.path ());
   p.set_param (0, 0.55f);
   e.block ();
   e.hand ({ editor_record (CMD_ENGINE_SAVE_PRESET, file.getFullPathName ()) });
   EXPECT_TRUE (within_seconds (WATCHDOG_SECONDS, [&] {
      e.block ();
      return ! e.commands_waiting ();
   }));
   const auto after = velq_test::snapshot_folder (disk.path ());
   disk.make_room ();

   EXPECT_EQ (after, full);
   EXPECT_EQ (full.at ("Lead.txt"), before.at ("Lead.txt"));
   e.harvest ();
   ASSERT_EQ (e.answers.size (), 2u);
   EXPECT_EQ (e.answers [1]->code, CMD_GUI_PRESET_SAVED);
   EXPECT_EQ (e.answers [1]->i1, disk.out_of_room () ? VELQ_PRESET_DISK_FULL : VELQ_PRESET_NOT_WRITTEN);
   EXPECT_STREQ (e.answers [1]->text, "Lead");
}

// A pool run dry drops what the engine posts, but never the answers the
// user waits for: their records were taken when the save and the load were
// handed over.
TEST (VELQ_Preset_Writer, TheAnswersTheUserWaitsForComeThoughThePoolIsDry)
{
   const velq_test::TempUserFolder user;
   Processor_Stand_In p;
   Engine e (p);
   const juce::File broken = preset_file ("Broken");
   ASSERT_TRUE (broken.replaceWithText ("Another header:QUJD:ENDBroken"));
   e.hand ({ editor_record (CMD_ENGINE_SAVE_PRESET, preset_file ("Dry").getFullPathName ()),
             editor_record (CMD_ENGINE_LOAD_PRESET, broken.getFullPathName ()) });
   std::vector <COMMAND_POST *> held;
   for (COMMAND_POST *r = p.record_pool.take (); r != nullptr; r = p.record_pool.take ())
      held.push_back (r);
   const size_t dropped = p.record_pool.dropped ();
   EXPECT_TRUE (within_seconds (WATCHDOG_SECONDS, [&] {
      e.block ();
      return ! e.commands_waiting ();
   }));
   // More than 100 ms of audio: the meters found the pool dry too.
   for (int i = 0; i < 100; ++i)
      e.block ();
   EXPECT_GT (p.record_pool.dropped (), dropped);

   e.harvest ();
   ASSERT_EQ (e.answers.size (), 2u);
   EXPECT_EQ (e.answers [0]->code, CMD_GUI_PRESET_SAVED);
   EXPECT_STREQ (e.answers [0]->text, "Dry");
   EXPECT_EQ (e.answers [1]->code, CMD_GUI_PRESET_HEADER);
   COMMAND_POST_delete_list (held);
}
