#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_Element.h"
#include "core/TAVO_Engine_Commands.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/VELQ_Preset_File.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include "support/FileSizeLimit.h"
#include "support/FolderSnapshot.h"
#include "support/TempUserFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using velq_test::add_generator;
using velq_test::Commands_Stand_In;
using velq_test::flat_shape;
using velq_test::load_built_in;
using velq_test::make_root;

namespace
{

using Codes = std::vector <int>;

// A processor over a root with one generator g (0, 0, 0, 0) in FLW mode
// holding three shapes, the middle one current.
struct Small
{
   std::unique_ptr <Commands_Stand_In> p;
   // Points into the tree behind p and is not deleted here, so it must not be used once p is gone.
   SG *g = nullptr;

   Small ()
   :  p (std::make_unique <Commands_Stand_In> (make_root ()))
   {
      g = add_generator (p->root (), 0, 0, SG_MODE_FLW);
      // Cleared first, so that the generator holds exactly the three shapes added below, whatever
      // it was created with.
      g->clear_SG_LFO_SHAPE ();
      for (const float y : { 0.1f, 0.2f, 0.3f })
      {
         g->SG_LFO_SHAPE.push_back (flat_shape (y));
      }
      // Of three shapes the second has index 1 of 0 to 2, and 1 / 2 gives the Morph position 0.5.
      g->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 0.5f;
   }
};

// The built-in design, rebuilt, as the processor's constructor leaves it.
std::unique_ptr <Commands_Stand_In> built_in ()
{
   auto root = load_built_in ();
   root->Rebuild_FX_and_send_to_GUI (false);
   auto p = std::make_unique <Commands_Stand_In> (std::move (root));
   // Whatever the rebuild has queued is dropped, so that a test can compare the complete list of
   // answers to its own commands.
   p->drop_posts ();
   return p;
}

// Returns a copy made with new [], for a record to own; a caller that keeps it must free it with
// delete []. The extra byte holds the terminating zero, so "kept" takes five bytes.
char *text (const std::string &s)
{
   char *t = new char [s.size () + 1];
   std::memcpy (t, s.c_str (), s.size () + 1);
   return t;
}

// One walk meets every kind of entry: a record already handled, a null, codes just outside both
// ends of the engine's range, an unknown code inside it and a normal command.
TEST (TAVO_Engine_Commands, WalkRunsOnlyPendingRecordsOfItsCodes)
{
   Small t;
   Commands_Stand_In &p = *t.p;
   // The list holds pointers, so this reference and those below stay valid while further records
   // are added.
   COMMAND_POST &handled = p.inbound (CMD_ENGINE_EDITOR_HEIGHT);
   handled.i1 = 100;
   handled.pending = false;
   // The walk has to step over a null entry. It still counts in the list's size: five records and
   // this one make the six expected at the end.
   p.inbound_list.push_back (nullptr);
   COMMAND_POST &below = p.inbound (CMD_ENGINE_FIRST - 1);
   COMMAND_POST &above = p.inbound (CMD_ENGINE_LAST + 1);
   above.text = text ("kept");
   // The code lies inside the engine's range, so the walk marks the record as handled although no
   // command changes anything for it.
   COMMAND_POST &unknown = p.inbound (1008);
   unknown.text = text ("freed with its record");
   COMMAND_POST &height = p.inbound (CMD_ENGINE_EDITOR_HEIGHT);
   height.i1 = 200;

   p.COMMAND_Process_Messages ();

   EXPECT_EQ (p.editor_height, 200);
   EXPECT_TRUE (below.pending);
   EXPECT_TRUE (above.pending);
   EXPECT_STREQ (above.text, "kept");
   EXPECT_FALSE (unknown.pending);
   // The audio thread frees nothing: the text goes with its record.
   EXPECT_STREQ (unknown.text, "freed with its record");
   EXPECT_FALSE (height.pending);
   // Nothing leaves the list before the next exchange.
   EXPECT_EQ (p.inbound_list.size (), 6u);
}

// Both opening commands select the generator, mark its values for sending and post a copy of it.
// They differ in the pencil mode they set, and only the second also posts that mode.
TEST (TAVO_Engine_Commands, OpeningTheShapeEditor)
{
   struct Case
   {
      int code;
      int pencil;
      Codes own;
   };
   const Case cases [] =
   {
      { CMD_ENGINE_OPEN_EDITOR, 0, { CMD_GUI_EDITOR_GENERATOR, CMD_GUI_MORPH_POSITION } },
      { CMD_ENGINE_OPEN_EDITOR_BLOCKS, 4, { CMD_GUI_EDITOR_GENERATOR, CMD_GUI_MORPH_POSITION, CMD_GUI_PENCIL_MODE_4 } },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.code);
      // Built anew for each case, so that neither answers nor an open editor carry over from the
      // first command to the second.
      Small t;
      Commands_Stand_In &p = *t.p;
      // Differs from both expected modes, 0 and 4, so a command that left the mode alone would
      // fail in either case.
      t.g->data->SG_PENCIL_MODE = 2;
      p.root ().Global_SCREEN_DIV = 0.5f;
      p.run (c.code, 0, 0, 0, 0);

      EXPECT_EQ (t.g->data->SG_PENCIL_MODE, c.pencil);
      EXPECT_TRUE (p.shape_editor_open);
      EXPECT_EQ (p.edited_ID_LV, 0);
      EXPECT_EQ (p.edited_ID_SG, 0);
      EXPECT_TRUE (p.root ().editor_active);
      EXPECT_TRUE (t.g->data->SG_VALUE_WRITTEN);

      // An ASSERT, because the lines below index POST_list and would read past its end if an
      // answer were absent.
      ASSERT_EQ (p.own_codes (), c.own);
      const COMMAND_POST &copy = *p.POST_list [0];
      EXPECT_EQ (copy.f1, 0.5f);
      EXPECT_EQ (copy.d, 0);
      ASSERT_NE (copy.payload, nullptr);
      // The payload has to be a separate object with all three shapes: it goes with its record,
      // while the engine goes on using its own generator.
      EXPECT_NE (copy.payload, t.g);
      EXPECT_EQ (static_cast <const SG *> (copy.payload)->SG_LFO_SHAPE.size (), 3u);
      // The current shape stays selected.
      EXPECT_EQ (p.POST_list [1]->f1, 0.5f);
      EXPECT_EQ (p.root_codes (), (Codes { CMD_GUI_EDITOR_CONTROLS }));
   }
}

// The target has the last identity number 5, which no generator here carries. The flag is set all
// the same while the edited identity stays at -1, so an open shape editor does not imply that
// there is a generator to edit.
TEST (TAVO_Engine_Commands, OpeningWithoutTargetOnlySetsTheFlag)
{
   Small t;
   Commands_Stand_In &p = *t.p;
   p.run (CMD_ENGINE_OPEN_EDITOR_BLOCKS, 0, 0, 0, 5);
   EXPECT_TRUE (p.shape_editor_open);
   EXPECT_EQ (p.edited_ID_SG, -1);
   EXPECT_FALSE (p.root ().editor_active);
   EXPECT_TRUE (p.own_codes ().empty ());
   EXPECT_TRUE (p.root_codes ().empty ());
}

// Reopening names no generator and relies on the one remembered from the first opening. Mode and
// Morph position are changed in between to show that, unlike a first opening, it resets neither
// and posts only the generator and its controls.
TEST (TAVO_Engine_Commands, ReopeningSendsTheStoredGenerator)
{
   Small t;
   Commands_Stand_In &p = *t.p;
   p.run (CMD_ENGINE_OPEN_EDITOR_BLOCKS, 0, 0, 0, 0);
   p.drop_posts ();
   t.g->data->SG_PENCIL_MODE = 1;
   t.g->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = 1.f;
   p.run (CMD_ENGINE_REOPEN_EDITOR);
   EXPECT_EQ (p.own_codes (), (Codes { CMD_GUI_EDITOR_GENERATOR }));
   EXPECT_EQ (p.root_codes (), (Codes { CMD_GUI_EDITOR_CONTROLS }));
   EXPECT_EQ (t.g->data->SG_PENCIL_MODE, 1);
   EXPECT_EQ (t.g->data->SGC_GUI_CURRENT_IN [SGC_MORPH], 1.f);
}

TEST (TAVO_Engine_Commands, GeneratorCopyOnRequest)
{
   Small t;
   Commands_Stand_In &p = *t.p;
   p.run (CMD_ENGINE_GENERATOR_COPY, 0, 0, 0, 0, 0, 0, 0.7f);
   // Nobody has this identity, so the request is handled without an answer; the list below holds
   // only the copy from the first request.
   p.run (CMD_ENGINE_GENERATOR_COPY, 0, 0, 0, 1);
   ASSERT_EQ (p.own_codes (), (Codes { CMD_GUI_GENERATOR_COPY }));
   const COMMAND_POST &r = *p.POST_list [0];
   // The 0.7 sent with the request is not passed on: the answer carries 0 here.
   EXPECT_EQ (r.f1, 0.f);
   // One start lies between each pair of neighbouring shapes, so three shapes have two.
   EXPECT_EQ (static_cast <const SG *> (r.payload)->SG_LFO_MORPH_START.size (), 2u);
}

TEST (TAVO_Engine_Commands, ClosingTheShapeEditor)
{
   // Nothing open: still told.
   {
      Small t;
      t.p->run (CMD_ENGINE_CLOSE_EDITOR);
      EXPECT_EQ (t.p->own_codes (), (Codes { CMD_GUI_EDITOR_CLOSED }));
      EXPECT_EQ (t.p->edited_ID_SG, -1);
   }
   // Without host parameters the Morph position becomes 0.5; the controls
   // the editor showed stay.
   {
      Small t;
      Commands_Stand_In &p = *t.p;
      p.run (CMD_ENGINE_OPEN_EDITOR, 0, 0, 0, 0);
      p.run (CMD_ENGINE_CONTROL_MOVED, 0, 0, 0, 0, SGC_UP, 0, 0.7f);
      // A block makes this update while the shape editor is open; it is called by hand here so
      // that the control's new value has gone through it before the editor closes.
      p.root ().SG_EDITOR_SGC_Global_Update_to_GUI (0, 0, 0);
      p.drop_posts ();
      // Cleared so that the flag, when found set below, can only come from the closing command.
      t.g->data->SG_SHAPE_CHANGED = false;
      p.run (CMD_ENGINE_CLOSE_EDITOR);

      const SG_DATA &d = *t.g->data;
      EXPECT_EQ (d.SGC_GUI_CURRENT_IN [SGC_MORPH], 0.5f);
      EXPECT_EQ (d.SGC_GUI_CURRENT_IN [SGC_UP], 0.7f);
      EXPECT_EQ (d.SGC_GUI_FOLLOW_OUT [SGC_UP], 0.7f);
      EXPECT_TRUE (d.SG_SHAPE_CHANGED);
      EXPECT_FALSE (p.shape_editor_open);
      EXPECT_EQ (p.edited_ID_LV, -1);
      EXPECT_FALSE (p.root ().editor_active);
      EXPECT_EQ (p.root ().editor_ID_SG, -1);
      EXPECT_EQ (p.own_codes (), (Codes { CMD_GUI_EDITOR_CLOSED }));
   }
   // No tree: only the processor's side closes.
   {
      // With no tree the command must not reach for the root. It still resets the processor's flag
      // and identity, but posts no answer, unlike the first case above.
      Commands_Stand_In p (nullptr);
      p.shape_editor_open = true;
      p.edited_ID_SG = 3;
      p.run (CMD_ENGINE_CLOSE_EDITOR);
      EXPECT_FALSE (p.shape_editor_open);
      EXPECT_EQ (p.edited_ID_SG, -1);
      EXPECT_TRUE (p.own_codes ().empty ());
   }
}

// With host parameters present, the edited generator's Morph position comes from the first of
// them, and that parameter is applied again to its copy in the master chain and to the generator
// the copy stands for. The value 0.3, set on the parameter alone, must therefore turn up in five
// places.
TEST (TAVO_Engine_Commands, ClosingAppliesTheFirstHostParameterAgain)
{
   auto p = built_in ();
   Engine_FX_Chain &root = p->root ();
   TAVO_HOST_PARAM &first = *root.HOST_PARAM->front ();
   ASSERT_NE (first.param_float, nullptr);
   // master_index is the parameter's place in the master chain. The copy found there has the same
   // four identity numbers as its generator in the tree, which is how source is looked up.
   SG_DATA &copy = *root.MASTER_SG_CHAIN [size_t (first.master_index)]->data;
   SG *source = root.find_SG (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG);
   ASSERT_NE (source, nullptr);
   // The edited generator must not be source, or the Morph value written to one and the position
   // written to the other could not be told apart. If the chain's first entry is source, the last
   // one is taken; a chain of one fails the assertion below.
   SG *edited = (root.SG_CHAIN.front () != source) ? root.SG_CHAIN.front () : root.SG_CHAIN.back ();
   ASSERT_NE (edited, source);
   const SG_DATA &e = *edited->data;
   p->run (CMD_ENGINE_OPEN_EDITOR, e.ID_RK, e.ID_LV, e.ID_FX, e.ID_SG);

   first.get_parameter ()->setValue (0.3f);
   p->run (CMD_ENGINE_CLOSE_EDITOR);

   EXPECT_FLOAT_EQ (e.SGC_GUI_CURRENT_IN [SGC_MORPH], 0.3f);
   EXPECT_FLOAT_EQ (first.last_value, 0.3f);
   EXPECT_FLOAT_EQ (copy.SG_GUI_POS_CURRENT_IN, 0.3f);
   EXPECT_FLOAT_EQ (source->data->SG_GUI_POS_CURRENT_IN, 0.3f);
   EXPECT_FLOAT_EQ (source->data->SGC_GUI_CURRENT_IN [SGC_IN], 0.3f);
}

TEST (TAVO_Engine_Commands, RememberedEditorState)
{
   Small t;
   Commands_Stand_In &p = *t.p;
   Engine_FX_Chain &root = p.root ();
   p.run (CMD_ENGINE_SET_PRESET_NAME, -1, -1, -1, -1, 0, 0, 0.f, nullptr, text ("Dark Room"));
   // Without a text the command leaves the name alone, so "Dark Room" is still expected below.
   p.run (CMD_ENGINE_SET_PRESET_NAME);
   p.run (CMD_ENGINE_HELP_STATE, -1, -1, -1, -1, 1);
   // Only 1 switches such a state on: the 1 above sets help_overlay, while this 2 leaves
   // settings_page false.
   p.run (CMD_ENGINE_SETTINGS_STATE, -1, -1, -1, -1, 2);
   p.run (CMD_ENGINE_METER_DISPLAY, -1, -1, -1, -1, 2);
   p.run (CMD_ENGINE_PRESET_MODIFIED, -1, -1, -1, -1, 1);
   p.run (CMD_ENGINE_LOAD_MODE, -1, -1, -1, -1, 1);
   // The 9 is not stored as sent; editor_value reads 0 afterwards.
   p.run (CMD_ENGINE_EDITOR_VALUE, -1, -1, -1, -1, 9);
   p.run (CMD_ENGINE_EDITOR_HEIGHT, -1, -1, -1, -1, 640);

   EXPECT_EQ (root.preset_name, "Dark Room");
   EXPECT_TRUE (root.help_overlay);
   EXPECT_FALSE (root.settings_page);
   EXPECT_EQ (root.meter_display, 2);
   EXPECT_TRUE (root.preset_modified);
   EXPECT_EQ (root.load_mode, 1);
   EXPECT_EQ (root.editor_value, 0);
   EXPECT_EQ (p.editor_height, 640);
   // These commands only store what they carry; none of them is answered.
   EXPECT_TRUE (p.own_codes ().empty ());
}

// The editor's height and the preferences belong to the processor and work without a root. The
// other commands must pass over the null tree without effect.
TEST (TAVO_Engine_Commands, WithoutTreeOnlyHeightAndPreferencesAct)
{
   const velq_test::TempUserFolder user;
   Commands_Stand_In p (nullptr);
   p.run (CMD_ENGINE_EDITOR_HEIGHT, -1, -1, -1, -1, 480);
   p.run (CMD_ENGINE_SET_PREFERENCE, -1, -1, -1, -1, 3, 1);
   p.run (CMD_ENGINE_SET_PRESET_NAME, -1, -1, -1, -1, 0, 0, 0.f, nullptr, text ("x"));
   p.run (CMD_ENGINE_LOAD_PRESET, -1, -1, -1, -1, 0, 0, 0.f, text ("header"), text ("/nowhere.txt"));
   p.run (CMD_ENGINE_APPEND_SHAPE, 0, 0, 0, 0, 0, 0, 0.f, flat_shape (0.5f));
   p.run (CMD_ENGINE_RANDOMISE);
   EXPECT_EQ (p.editor_height, 480);
   EXPECT_TRUE (p.get_VELQ_Preference (3));
   EXPECT_EQ (p.own_codes (), (Codes { CMD_GUI_PREFERENCE }));
   // A command that cannot act still counts as handled; left pending, it would stay in the list as
   // if it were waiting for something.
   for (const COMMAND_POST *r : p.inbound_list)
   {
      EXPECT_FALSE (r->pending);
   }
}

TEST (TAVO_Engine_Commands, PreferenceRecord)
{
   const velq_test::TempUserFolder user;
   Small t;
   Commands_Stand_In &p = *t.p;
   p.run (CMD_ENGINE_SET_PREFERENCE, -1, -1, -1, -1, 3, 1);
   EXPECT_TRUE (p.get_VELQ_Preference (3));
   // Only 1 means on.
   p.run (CMD_ENGINE_SET_PREFERENCE, -1, -1, -1, -1, 3, 2);
   EXPECT_FALSE (p.get_VELQ_Preference (3));
   ASSERT_EQ (p.own_codes (), (Codes { CMD_GUI_PREFERENCE, CMD_GUI_PREFERENCE }));
   // The answer reports the state that was stored, not the number that was sent: 2 came in and 0
   // goes back.
   EXPECT_EQ (p.POST_list [1]->i2, 0);
}

// Band solo switches and thresholds by host-parameter name.
std::map <std::string, float> band_values (Commands_Stand_In &p)
{
   std::map <std::string, float> out;
   int i = 0;
   for (const TAVO_HOST_PARAM *r : *p.root ().HOST_PARAM)
   {
      // The running number keeps the keys apart when two parameters share a name. It stands in
      // front, so that a test can still look at how the name ends.
      out [std::to_string (i ++) + " " + r->name] = r->get_parameter ()->getValue ();
   }
   return out;
}

TEST (TAVO_Engine_Commands, RandomiseFollowsTheLoadMode)
{
   struct Case
   {
      int mode;
      bool solos;
      bool thresholds;
   };
   // Mode -1 changes both groups, 0 only the solo switches, 1 only the thresholds and 2 neither.
   const Case cases [] = { { -1, true, true }, { 0, true, false }, { 1, false, true }, { 2, false, false } };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.mode);
      auto p = built_in ();
      p->root ().load_mode = c.mode;
      for (TAVO_HOST_PARAM *r : *p->root ().HOST_PARAM)
      {
         // Out of reach of the randomised thresholds.
         r->get_parameter ()->setValue (r->is_choice ? 0.f : 0.9f);
      }
      const auto before = band_values (*p);
      // Ends the loop below once a solo has changed. In modes that leave the solos alone it stays
      // false, so all 20 attempts run and show that none of them moves.
      bool solo_changed = false;
      // A solo may draw its old value; eight of them at once rarely all do.
      for (int attempt = 0; attempt < 20 && ! solo_changed; ++attempt)
      {
         p->run (CMD_ENGINE_RANDOMISE);
         int solos = 0;
         int thresholds = 0;
         for (const auto &[name, value] : band_values (*p))
         {
            const bool solo = name.find (" SOLO") != std::string::npos;
            // The length is checked first because size () - 4 would wrap around for a shorter
            // name.
            const bool threshold = name.size () > 4 && name.compare (name.size () - 4, 4, " Thr") == 0;
            solos += solo;
            thresholds += threshold;
            if (solo && value != before.at (name))
            {
               solo_changed = true;
            }
            if (threshold && c.thresholds)
            {
               EXPECT_LE (value, 0.61f) << name;
            }
            else if (! solo)
            {
               // Reached by every parameter that is neither a solo nor a threshold, and by the
               // thresholds too in modes that must leave them alone.
               EXPECT_EQ (value, before.at (name)) << name;
            }
            if (solo)
            {
               EXPECT_TRUE (value == 0.f || value == 1.f) << name;
            }
         }
         // Without these counts, names that no longer match the two patterns would let the checks
         // above pass with nothing tested.
         EXPECT_EQ (solos, 8);
         EXPECT_EQ (thresholds, 8);
      }
      EXPECT_EQ (solo_changed, c.solos);
   }
}

// Saves a position, moves it away and loads it back, checking on the way the file's beginning and
// end, the answer to the editor and the master copy.
TEST (TAVO_Engine_Commands, SavedPresetFileAndItsName)
{
   const velq_test::TempUserFolder user;
   auto p = built_in ();
   Engine_FX_Chain &root = p->root ();
   const TAVO_HOST_PARAM &first = *root.HOST_PARAM->front ();
   const SG_DATA &copy = *root.MASTER_SG_CHAIN [size_t (first.master_index)]->data;
   SG *live = root.find_SG_or_FX_Param (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG);
   ASSERT_NE (live, nullptr);

   // A folder whose own name ends in ".txt" holds the preset.
   const juce::File folder = juce::File (user.path ()).getChildFile ("x.txt");
   ASSERT_TRUE (folder.createDirectory ());
   const juce::File file = folder.getChildFile ("Warm Night.txt");
   live->data->SG_GUI_POS_CURRENT_IN = 0.37f;
   // Only the live generator holds 0.37 at this point, so the save itself has to carry the
   // position over to the master copy.
   p->run (CMD_ENGINE_SAVE_PRESET, 0, 0, 0, 0, 1, 0, 0.f, nullptr, text (file.getFullPathName ().toStdString ()));

   const auto files = velq_test::snapshot_folder (folder.getFullPathName ().toStdString ());
   // Exactly one file: the save may leave nothing else beside the preset.
   ASSERT_EQ (files.size (), 1u);
   const std::string content = files.begin ()->second;
   EXPECT_EQ (files.begin ()->first, "Warm Night.txt");
   const std::string header = std::string (root.TEMP_DEV_NAME_FOR_PRESET) + "_PRESET:";
   EXPECT_EQ (content.compare (0, header.size (), header), 0);
   // The file closes with the preset's name, which is the file's name without ".txt"; the folder's
   // own ".txt" must not confuse that cut.
   const std::string end = ":ENDWarm Night";
   ASSERT_GE (content.size (), end.size ());
   EXPECT_EQ (content.compare (content.size () - end.size (), end.size (), end), 0);
   // The master control copy took its generator's position.
   EXPECT_FLOAT_EQ (copy.SG_GUI_POS_CURRENT_IN, 0.37f);

   ASSERT_EQ (p->own_codes (), (Codes { CMD_GUI_PRESET_SAVED }));
   const COMMAND_POST &saved = *p->POST_list [0];
   EXPECT_STREQ (saved.text, "Warm Night");
   EXPECT_EQ (saved.i1, VELQ_PRESET_WRITTEN);
   EXPECT_EQ (saved.a, 0);
   EXPECT_EQ (saved.d, 0);

   // Loading it brings the position back.
   live->data->SG_GUI_POS_CURRENT_IN = 0.9f;
   // The load has to reach both the generator and the host parameter. An empty root list
   // afterwards means that no CMD_GUI_PRESET_MISSING was posted.
   p->run (CMD_ENGINE_LOAD_PRESET, -1, -1, -1, -1, 0, 0, 0.f, nullptr, text (file.getFullPathName ().toStdString ()));
   EXPECT_FLOAT_EQ (live->data->SG_GUI_POS_CURRENT_IN, 0.37f);
   EXPECT_FLOAT_EQ (first.get_parameter ()->getValue (), 0.37f);
   EXPECT_TRUE (p->root_codes ().empty ());
}

// A save runs once its file is written elsewhere; the records after it
// wait for it, so that they take effect in the order the editor sent them.
TEST (TAVO_Engine_Commands, RecordsAfterASaveWaitForItsFile)
{
   const velq_test::TempUserFolder user;
   auto p = built_in ();
   const juce::File file = juce::File (user.path ()).getChildFile ("Order.txt");
   // Both records are only queued here, so that a single walk meets the save first and the height
   // right behind it.
   p->inbound (CMD_ENGINE_SAVE_PRESET).text = text (file.getFullPathName ().toStdString ());
   p->inbound (CMD_ENGINE_EDITOR_HEIGHT).i1 = 300;
   for (COMMAND_POST *r : p->inbound_list)
   {
      p->COMMAND_Prepare (*r);
   }

   // The walk stops at the save and returns false. The height needs no file, yet it stays pending
   // too, because running it now would let it overtake the save.
   EXPECT_FALSE (p->COMMAND_Process_Messages ());
   EXPECT_TRUE (p->Preset_File_Waiting ());
   EXPECT_TRUE (p->inbound_list [0]->pending);
   EXPECT_TRUE (p->inbound_list [1]->pending);
   EXPECT_NE (p->editor_height, 300);

   // One call is enough to get the file written and then run both records, the save first and the
   // height after it.
   p->process ();
   EXPECT_TRUE (file.existsAsFile ());
   EXPECT_EQ (p->editor_height, 300);
   EXPECT_FALSE (p->inbound_list [0]->pending);
   EXPECT_FALSE (p->inbound_list [1]->pending);
   EXPECT_EQ (p->own_codes (), (Codes { CMD_GUI_PRESET_SAVED }));
}

// A save that could not be written answers with the preset's name and why,
// for the editor to tell the user; the old file stays.
TEST (TAVO_Engine_Commands, FailedSaveNamesThePresetAndWhy)
{
   const velq_test::TempUserFolder user;
   auto p = built_in ();
   const juce::File folder (user.path ());
   const juce::File kept = folder.getChildFile ("Kept.txt");
   ASSERT_TRUE (kept.replaceWithText ("old"));
   ASSERT_TRUE (folder.getChildFile ("Folder.txt").createDirectory ());
   {
      // The limit holds only within this block. It makes the write itself fail, and it has to be
      // gone before the next saves, so that each of those fails for its own reason.
      const velq_test::FileSizeLimit limit (1);
      p->run (CMD_ENGINE_SAVE_PRESET, 0, 0, 0, 0, 1, 0, 0.f, nullptr,
              text (kept.getFullPathName ().toStdString ()));
   }
   // The save must not create the folder it lacks; this is checked below along with the answer.
   p->run (CMD_ENGINE_SAVE_PRESET, 0, 0, 0, 0, 1, 0, 0.f, nullptr,
           text (folder.getChildFile ("missing/New.txt").getFullPathName ().toStdString ()));
   // A path that is not absolute is answered like one whose folder is absent, and the preset's
   // name is still taken from it.
   p->run (CMD_ENGINE_SAVE_PRESET, 0, 0, 0, 0, 1, 0, 0.f, nullptr, text ("relative.txt"));
   p->run (CMD_ENGINE_SAVE_PRESET, 0, 0, 0, 0, 1, 0, 0.f, nullptr,
           text (folder.getChildFile ("Folder.txt").getFullPathName ().toStdString ()));
   // Without a text nothing happens.
   p->run (CMD_ENGINE_SAVE_PRESET);

   EXPECT_EQ (kept.loadFileAsString (), "old");
   EXPECT_FALSE (folder.getChildFile ("missing").exists ());
   const std::vector <std::pair <std::string, int>> answers = {
      { "Kept", VELQ_PRESET_NOT_WRITTEN }, { "New", VELQ_PRESET_NO_FOLDER }, { "relative", VELQ_PRESET_NO_FOLDER },
      { "Folder", VELQ_PRESET_IS_FOLDER }
   };
   // Five saves give four answers, since the one without a text stays silent. The parentheses
   // matter: Codes (4, x) is four times x, while braces would make a list of the two numbers 4 and
   // x.
   ASSERT_EQ (p->own_codes (), Codes (answers.size (), CMD_GUI_PRESET_SAVED));
   for (size_t i = 0; i < answers.size (); ++i)
   {
      const COMMAND_POST &r = *p->POST_list [i];
      ASSERT_NE (r.text, nullptr);
      EXPECT_EQ (std::string (r.text), answers [i].first);
      EXPECT_EQ (r.i1, answers [i].second) << answers [i].first;
   }
}

TEST (TAVO_Engine_Commands, FailedLoadIsReported)
{
   const velq_test::TempUserFolder user;
   auto p = built_in ();
   const std::string path = juce::File (user.path ()).getChildFile ("None.txt").getFullPathName ().toStdString ();
   p->run (CMD_ENGINE_LOAD_PRESET, -1, -1, -1, -1, 0, 0, 0.f, text ("HEADER"), text (path));
   // A failed load is reported through the root's list, whereas a failed save answers through the
   // processor's own.
   EXPECT_EQ (p->root_codes (), (Codes { CMD_GUI_PRESET_MISSING }));
}

TEST (TAVO_Engine_Commands, SavedNameIsCutAtACharacterBoundary)
{
   struct Case
   {
      std::string name;
      size_t kept;
   };
   // "é" is two bytes; 255 of them are 510 bytes, one more would pass 511.
   std::string accents;
   for (int i = 0; i < 256; ++i)
   {
      accents += "\xC3\xA9";
   }
   const Case cases [] = { { std::string (600, 'a'), 511 }, { accents, 510 }, { "short", 5 }, { "", 0 } };
   for (const Case &c : cases)
   {
      // The 512 includes the terminating zero, which leaves 511 bytes for text. The 600 letters
      // are cut to 511; in the accented name the 511th byte is the first half of a character, so
      // the cut falls back to 510. The result comes from new [] and belongs to the caller.
      const std::unique_ptr <char []> t (COMMAND_new_Text (c.name.c_str (), 512));
      EXPECT_EQ (std::strlen (t.get ()), c.kept);
      // What is kept must be the unchanged beginning of the name.
      EXPECT_EQ (std::string (t.get ()), c.name.substr (0, c.kept));
   }
}

TEST (TAVO_Engine_Commands, EditorCreationSendsTheOpenShapeEditor)
{
   Small t;
   Commands_Stand_In &p = *t.p;
   Engine_FX_Chain &root = p.root ();
   // Creating the editor uses up these remembered values: the height 720 becomes the processor's
   // editor_height, and load_mode goes back from 2 to -1.
   root.editor_restore = true;
   root.editor_restore_height = 720;
   root.load_mode = 2;
   p.run (CMD_ENGINE_OPEN_EDITOR_BLOCKS, 0, 0, 0, 0);
   // Opening posts the same three codes to the processor's list that are expected below, so they
   // are dropped here to leave only those from the editor's creation.
   p.drop_posts ();
   for (SG *g : root.SG_CHAIN)
   {
      // Each flag is set to the opposite of what is expected after the creation, so a generator
      // that was passed over would show.
      g->data->SG_VALUE_WRITTEN = false;
      g->data->SG_SHAPE_CHANGED = false;
      g->data->SG_EDITOR_COPY_REQUEST = true;
   }

   p.Editor_Create_Engine_Part ();

   // Every generator's values go to the new editor again; no second 523 is asked for.
   for (const SG *g : root.SG_CHAIN)
   {
      EXPECT_TRUE (g->data->SG_VALUE_WRITTEN);
      EXPECT_TRUE (g->data->SG_SHAPE_CHANGED);
      EXPECT_FALSE (g->data->SG_EDITOR_COPY_REQUEST);
   }
   EXPECT_EQ (p.editor_height, 720);
   EXPECT_EQ (root.load_mode, -1);
   EXPECT_EQ (p.own_codes (), (Codes { CMD_GUI_EDITOR_GENERATOR, CMD_GUI_MORPH_POSITION, CMD_GUI_PENCIL_MODE_4 }));
   EXPECT_EQ (p.root_codes (), (Codes { CMD_GUI_WINDOW_LOCK, CMD_GUI_WINDOW_LOCK, CMD_GUI_EDITOR_CONTROLS }));
   // No claim on the exchange may outlive the call, or the next side to want it would find it
   // still taken.
   EXPECT_EQ (p.Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);
}

TEST (TAVO_Engine_Commands, EditorCreationWithTheBuiltInDesign)
{
   auto p = built_in ();
   p->Editor_Create_Engine_Part ();
   // No shape editor is open, so no generator, Morph position or pencil mode is sent.
   EXPECT_TRUE (p->own_codes ().empty ());
   const Codes codes = p->root_codes ();
   ASSERT_GE (codes.size (), 4u);
   // The built-in design shows the main surface: each resend brings the scene.
   EXPECT_EQ (codes [0], CMD_GUI_WINDOW_LOCK);
   EXPECT_EQ (codes [1], CMD_GUI_SCENE);
   EXPECT_EQ (std::count (codes.begin (), codes.end (), CMD_GUI_SCENE), 2);
   EXPECT_EQ (std::count (codes.begin (), codes.end (), CMD_GUI_EDITOR_CONTROLS), 0);

   // The controls are built outside the exchange's claim, from copies not
   // in place yet: each still knows its host parameter, which the surface
   // sets.
   Engine_FX_Chain &root = p->root ();
   std::vector <COMMAND_POST *> posted;
   // The posts taken here are this test's to free, which the last line does once their payloads
   // are no longer read.
   p->COMMAND_get_ENGINE_POST_to_GUI (&posted);
   for (const COMMAND_POST *r : posted)
   {
      if (r->code != CMD_GUI_SCENE)
         continue;
      const auto &elements = *static_cast <const std::vector <FFX_Element *> *> (r->payload);
      // There is one element for each entry of the master chain, in the same order, which is why
      // master_index can pick the element below.
      ASSERT_EQ (elements.size (), root.MASTER_SG_CHAIN.size ());
      for (size_t j = 0; j < root.HOST_PARAM->size (); ++j)
      {
         const int k = (*root.HOST_PARAM) [j]->master_index;
         // The element has to hold the parameter's index in HOST_PARAM, j, and not its place k in
         // the master chain.
         EXPECT_EQ (elements [size_t (k)]->FFX_HOST_PARAM, int32_t (j)) << (*root.HOST_PARAM) [j]->name;
      }
   }
   COMMAND_POST_delete_list (posted);
}

} // namespace

// An editor sends a load together with the new name and a cleared modified flag. When the load
// fails, the two records that follow it must be ignored, or the old sound would carry the name of
// a preset that never arrived.
TEST (TAVO_Engine_Commands, AFailedLoadKeepsTheNameAndTheModifiedFlag)
{
   const velq_test::TempUserFolder user;
   Small t;
   Commands_Stand_In &p = *t.p;
   Engine_FX_Chain &root = p.root ();
   root.preset_name = "Old";
   root.preset_modified = true;
   p.inbound (CMD_ENGINE_LOAD_PRESET).text = text ("/nowhere/Missing.txt");
   p.inbound (CMD_ENGINE_SET_PRESET_NAME).text = text ("Missing");
   // Adds the third record and processes all three together, so that the failed load and what
   // depends on it share one exchange.
   p.run (CMD_ENGINE_PRESET_MODIFIED, -1, -1, -1, -1, 0);
   EXPECT_EQ (root.preset_name, "Old");
   EXPECT_TRUE (root.preset_modified);

   // Alone in its exchange, a name is taken.
   p.run (CMD_ENGINE_SET_PRESET_NAME, -1, -1, -1, -1, 0, 0, 0.f, nullptr, text ("New"));
   EXPECT_EQ (root.preset_name, "New");
}
