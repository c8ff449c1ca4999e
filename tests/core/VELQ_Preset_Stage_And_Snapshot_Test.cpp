#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/VELQ_Preset_File.h"
#include "core/VELQ_Preset_Snapshot.h"
#include "core/VELQ_Preset_Stage.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <memory>

using velq_test::load_built_in;

namespace
{

velq_test::Root_Ptr built_in ()
{
   auto root = load_built_in ();
   root->Rebuild_FX_and_send_to_GUI (false);
   return root;
}

// A shape of n segments stepping through the levels.
TAVO_SHAPE_Store *stairs (int n, float lift)
{
   auto *s = new TAVO_SHAPE_Store ();
   s->clear_segments ();
   for (int i = 0; i < n; ++i)
   {
      const float x1 = float (i) / float (n);
      const float x2 = float (i + 1) / float (n);
      s->add_segment (x1, lift * float (i % 7) / 7.f, 0.3f, 0.7f, x2, lift * float ((i + 3) % 7) / 7.f);
   }
   s->ST = 0.25f;
   s->SP = 0.5f;
   s->LI = (n % 2) == 1;
   return s;
}

// Calls visit (master control copy, live generator) for every generator
// that a preset holds, in the order of the master list.
template <class Visit>
void for_each_preset_generator (const Engine_FX_Chain &root, Visit visit)
{
   for (SG *copy : root.MASTER_SG_CHAIN)
   {
      if (copy == nullptr || copy->data->SG_IS_SPECIAL || copy->data->SG_VPG [TAVO_VPG_PRESET] == -1)
         continue;
      const SG_DATA &m = *copy->data;
      if (SG *live = root.find_SG_or_FX_Param (m.ID_RK, m.ID_LV, m.ID_FX, m.ID_SG))
         visit (*copy, *live);
   }
}

// The live generators behind the master control copies that a preset
// holds, given shapes of their own (half of them written as shapes): a few, one far longer than any room
// made beforehand, and values off their defaults.
void vary (Engine_FX_Chain &root)
{
   int k = 0;
   for_each_preset_generator (root, [&k] (SG &copy, SG &live)
   {
      ++k;
      // The design's masters carry no shapes; some here do.
      if (k % 2 == 1)
         copy.data->SG_MODE = SG_MODE_LFO;
      live.data->SG_GUI_POS_CURRENT_IN = float (k % 10) / 10.f;
      live.data->SG_GRID_X = 4 + k;
      live.clear_SG_LFO_SHAPE ();
      for (int i = 0; i <= k % 4; ++i)
         live.SG_LFO_SHAPE.push_back (stairs ((k == 3 && i == 1) ? 700 : 2 + 5 * i + k, 0.9f));
      live.Update_Morph ();
   });
   ASSERT_GT (k, 3);
}

// What the live generators write of themselves, each under its master
// control copy's preset slot: the document a save must give.
juce::XmlElement live_document (const Engine_FX_Chain &root)
{
   juce::XmlElement preset ("PRESET");
   juce::XmlElement *data = preset.createNewChildElement ("Preset_Data");
   data->setAttribute ("SHO", "1");
   for_each_preset_generator (root, [data] (const SG &copy, const SG &live) { live.fill_XML_this_PRESET (data, &copy); });
   return preset;
}

juce::String document_of (const juce::XmlElement &preset)
{
   return preset.toString (juce::XmlElement::TextFormat ().singleLine ());
}

// The document a save writes from the copy is the one the live tree gives,
// so that preset files stay as they were.
TEST (VELQ_Preset_Snapshot, CopyGivesTheLiveTreesDocument)
{
   auto root = built_in ();
   vary (*root);
   const juce::XmlElement live = live_document (*root);

   VELQ_Preset_Snapshot snapshot;
   // No room yet: the copy reports what it needs.
   EXPECT_FALSE (snapshot.take (*root));
   EXPECT_GE (snapshot.needed_segments, 700u);
   snapshot.grow_to_needed ();
   {
      const velq_test::AllocationCounter counter;
      ASSERT_TRUE (snapshot.take (*root));
      EXPECT_EQ (counter.count (), 0u);
      EXPECT_EQ (counter.frees (), 0u);
   }
   juce::XmlElement copied ("PRESET");
   snapshot.fill (copied);
   EXPECT_EQ (document_of (copied), document_of (live));
   EXPECT_TRUE (document_of (live).contains ("all_shapes"));

   // The copy stays as taken while the tree moves on.
   for (SG *g : root->SG_CHAIN)
      g->data->SG_GUI_POS_CURRENT_IN = 0.f;
   juce::XmlElement later ("PRESET");
   snapshot.fill (later);
   EXPECT_EQ (document_of (later), document_of (live));
}

TEST (VELQ_Preset_Snapshot, ATreeWithoutMastersGivesAnEmptyDocument)
{
   auto root = velq_test::make_root ();
   VELQ_Preset_Snapshot snapshot;
   ASSERT_TRUE (snapshot.take (*root));
   juce::XmlElement copied ("PRESET");
   snapshot.fill (copied);
   EXPECT_EQ (copied.getNumChildElements (), 0);
}

// A preset read beforehand and taken over leaves the tree as reading the
// document into it does, whatever the elements carry.
TEST (VELQ_Preset_Stage, TakingAReadPresetOverEqualsReadingItIn)
{
   const velq_test::TempUserFolder user;
   auto source = built_in ();
   vary (*source);
   const std::unique_ptr <juce::XmlElement> document = velq_test::preset_document (*source);
   juce::XmlElement &preset = *document;
   juce::XmlElement *data = preset.getFirstChildElement ();
   ASSERT_NE (data, nullptr);
   // Elements a reader must skip or take in part.
   data->createNewChildElement ("pr3")->setAttribute ("PA", "50000");
   data->createNewChildElement ("PR0")->setAttribute ("PA", "50000");
   juce::XmlElement *no_shapes = data->createNewChildElement ("PR2");
   no_shapes->setAttribute ("HS", "0");
   no_shapes->setAttribute ("PA", "12000");
   juce::XmlElement *grid_only = data->createNewChildElement ("PR4");
   grid_only->setAttribute ("PJ", "9");

   const juce::File file = juce::File (user.path ()).getChildFile ("Mixed.txt");
   const juce::String header = source->VELQ_Preset_Header (nullptr);
   ASSERT_TRUE (_write_VELQ_Preset_File (preset, header, file.getFullPathName ()));

   auto read_in = built_in ();
   read_in->Load_XML_TAVO_PRESET (preset.getFirstChildElement (), true);
   read_in->HOST_PARAM_update_all_values_after_preset_Load ();

   auto taken = built_in ();
   const std::unique_ptr <VELQ_Preset_Stage> stage = VELQ_Preset_Stage::read (file.getFullPathName (), header);
   ASSERT_EQ (stage->code, 0);
   {
      const velq_test::AllocationCounter counter;
      EXPECT_TRUE (taken->Load_VELQ_Preset_Stage (*stage));
      EXPECT_EQ (counter.count (), 0u);
      EXPECT_EQ (counter.frees (), 0u);
   }

   EXPECT_EQ (document_of (*velq_test::preset_document (*taken)), document_of (*velq_test::preset_document (*read_in)));
   ASSERT_EQ (taken->SG_CHAIN.size (), read_in->SG_CHAIN.size ());
   for (size_t i = 0; i < taken->SG_CHAIN.size (); ++i)
   {
      const SG &a = *taken->SG_CHAIN [i];
      const SG &b = *read_in->SG_CHAIN [i];
      EXPECT_EQ (a.SG_LFO_MORPH_START.size (), b.SG_LFO_MORPH_START.size ()) << i;
      EXPECT_EQ (a.SG_LFO_MORPH_END.size (), b.SG_LFO_MORPH_END.size ()) << i;
   }
}

TEST (VELQ_Preset_Stage, ADamagedFileIsReadAsItsCodeAndChangesNothing)
{
   const velq_test::TempUserFolder user;
   auto root = built_in ();
   const juce::String header = root->VELQ_Preset_Header (nullptr);
   const juce::File file = juce::File (user.path ()).getChildFile ("Broken.txt");
   struct Case
   {
      const char *text;
      int code;
   };
   const Case cases [] = {
      { "short", CMD_GUI_PRESET_TOO_SHORT },
      { "VELQ Variz Vostane_PRESET:QUJD", CMD_GUI_PRESET_NO_END },
      { "Another_PRESET:QUJD:ENDBroken", CMD_GUI_PRESET_HEADER },
   };
   const juce::String before = document_of (*velq_test::preset_document (*root));
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.text);
      ASSERT_TRUE (file.replaceWithText (c.text));
      const std::unique_ptr <VELQ_Preset_Stage> stage = VELQ_Preset_Stage::read (file.getFullPathName (), header);
      EXPECT_EQ (stage->code, c.code);
      EXPECT_FALSE (root->Load_VELQ_Preset_Stage (*stage));
      EXPECT_EQ (document_of (*velq_test::preset_document (*root)), before);
   }
}

} // namespace
