#include "Core_Test_Tree.h"

#include "core/Engine_FX_Chain.h"
#include "core/TAVO_Engine_State.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/files/BinaryXml.h"
#include "modulation/SG.h"
#include "support/LogCatcher.h"
#include "support/engine/Processor_Stand_In.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using velq_test::load_built_in;
using velq_test::Root_Ptr;

namespace
{

// The processor's state side with the framework's suspension played by a
// flag and its calls counted.
class State_Stand_In : public TAVO_Engine_State
{
public:
   // root_node is a bare pointer into the tree that _tree owns.
   explicit State_Stand_In (Root_Ptr tree) : _tree (std::move (tree)) { root_node = _tree.get (); }
   // _tree is destroyed before the base class destructor runs, so the pointer is cleared first and
   // the base never sees a dead tree.
   ~State_Stand_In () override { root_node = nullptr; }

   Engine_FX_Chain &root () { return *_tree; }

   // Atomic because one test reads it while another thread is restoring. suspend_calls has no such
   // protection: read it only when no restore is running.
   std::atomic <bool> suspended { false };
   std::vector <bool> suspend_calls;

protected:
   bool Exchange_Editor_Exists () override { return true; }
   bool Exchange_Is_Suspended () const override { return suspended.load (); }
   void State_Suspend_Processing (bool suspend) override
   {
      suspend_calls.push_back (suspend);
      suspended.store (suspend);
   }

private:
   Root_Ptr _tree;
};

std::unique_ptr <State_Stand_In> built_in_processor ()
{
   Root_Ptr root = load_built_in ();
   root->Rebuild_FX_and_send_to_GUI (false);
   return std::make_unique <State_Stand_In> (std::move (root));
}

// Everything a host state may change: the preset document without the
// editor values, and the host parameters' values.
std::string observed (State_Stand_In &p)
{
   // std::to_string writes six decimals, so parameter values that differ by less than about
   // 0.000001 can compare equal.
   std::string out = velq_test::preset_document (p.root ())->toString ().toStdString ();
   for (const TAVO_HOST_PARAM *r : *p.root ().HOST_PARAM)
   {
      out += " " + std::to_string (r->get_parameter ()->getValue ());
   }
   return out;
}

// Moves every host-parameter generator and META value away from the design.
void move_everything (State_Stand_In &p, float v)
{
   // Only the generators are written here. A test that compares parameter values afterwards must
   // first call HOST_PARAM_update_all_values_after_preset_Load to bring them up to date.
   Engine_FX_Chain &root = p.root ();
   for (const TAVO_HOST_PARAM *r : *root.HOST_PARAM)
   {
      // The entry at master_index serves only for its four IDs; the value has to go to the
      // generator found through them.
      const SG_DATA &copy = *root.MASTER_SG_CHAIN [size_t (r->master_index)]->data;
      root.find_SG_or_FX_Param (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG)->data->SG_GUI_POS_CURRENT_IN = v;
   }
   for (SG *g : root.SG_CHAIN)
   {
      if (g->data->SG_MODE == SG_MODE_META)
      {
         // METAINT [1] becomes 4 whatever v is, so two calls with different v differ in the
         // positions and METAFLOAT [0] alone.
         g->data->METAFLOAT [0] = v;
         g->data->METAINT [1] = 4;
      }
   }
}

juce::MemoryBlock chunk_of (const std::string &xml)
{
   // The parse result is used unchecked, so the text must be well-formed XML.
   juce::MemoryBlock block;
   _copyXmlToBinary (*juce::parseXML (xml), block);
   return block;
}

} // namespace

TEST (TAVO_Engine_State, HostStateRoundTripsIntoAnotherInstance)
{
   auto first = built_in_processor ();
   move_everything (*first, 0.625f);
   first->editor_height = 640;
   first->root ().preset_name = "Quiet Room";
   juce::MemoryBlock chunk;
   // Old content that the save must replace: if it only appended, the chunk would no longer begin
   // with a document.
   chunk.append ("stale", 5);
   first->State_Save (chunk);

   const auto doc = _getXmlFromBinary (chunk.getData (), int (chunk.getSize ()));
   ASSERT_NE (doc, nullptr);
   EXPECT_EQ (doc->getTagName (), "PRESET");
   const juce::XmlElement *data = doc->getFirstChildElement ();
   ASSERT_NE (data, nullptr);
   EXPECT_EQ (data->getTagName (), "Preset_Data");
   EXPECT_EQ (data->getStringAttribute ("SHO"), "1");
   EXPECT_EQ (data->getStringAttribute ("GUIH"), "640");
   EXPECT_EQ (data->getStringAttribute ("LP"), "Quiet Room");
   // 29 children with PR29 among them fits a numbering from 1, which the written chunks below use
   // too.
   EXPECT_EQ (data->getNumChildElements (), 29);
   EXPECT_NE (data->getChildByName ("PR29"), nullptr);

   auto second = built_in_processor ();
   second->root ().load_mode = 0;   // a host state applies everything
   const std::string before = observed (*second);
   second->State_Restore (chunk.getData (), int (chunk.getSize ()));

   // The triggers go in released.
   for (const TAVO_HOST_PARAM *r : *first->root ().HOST_PARAM)
   {
      // The chunk holds triggers as 0 while the first instance still has them at 0.625, so they
      // are released there too before the two are compared.
      if (velq_test::is_trigger (first->root (), *r))
      {
         Engine_FX_Chain &root = first->root ();
         const SG_DATA &copy = *root.MASTER_SG_CHAIN [size_t (r->master_index)]->data;
         root.find_SG_or_FX_Param (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG)->data->SG_GUI_POS_CURRENT_IN = 0.f;
      }
   }
   // observed () includes the parameter values, and these still lag behind the positions written
   // above.
   first->root ().HOST_PARAM_update_all_values_after_preset_Load ();
   // Guards the next check, which could also hold if move_everything had changed nothing.
   EXPECT_NE (observed (*second), before);
   EXPECT_EQ (observed (*second), observed (*first));
   EXPECT_TRUE (second->root ().editor_restore);
   EXPECT_EQ (second->root ().editor_restore_height, 640);
   EXPECT_EQ (second->root ().editor_restore_label, "Quiet Room");
   EXPECT_EQ (second->suspend_calls, (std::vector <bool> { true, false }));
   EXPECT_EQ (second->Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);

   // No editor height: no GUIH.
   first->editor_height = 0;
   // The block still holds the document with GUIH 640, so this save must replace it as well.
   first->State_Save (chunk);
   EXPECT_FALSE (_getXmlFromBinary (chunk.getData (), int (chunk.getSize ()))->getFirstChildElement ()->hasAttribute ("GUIH"));
}

TEST (TAVO_Engine_State, EditorRestoreValuesAndRootCase)
{
   struct Case
   {
      const char *xml;
      bool restore;
   };
   // The editor values count only with a height other than zero and a label of at least three
   // characters: with 700, "ab" is refused and "abc" taken. The case of the root's name and the
   // name of its child make no difference.
   const Case cases [] =
   {
      { "<PRESET><Preset_Data SHO=\"1\" GUIH=\"700\" LP=\"ab\"/></PRESET>", false },
      { "<PRESET><Preset_Data SHO=\"1\" GUIH=\"0\" LP=\"Long name\"/></PRESET>", false },
      { "<PRESET><Preset_Data SHO=\"1\" LP=\"Long name\"/></PRESET>", false },
      { "<PRESET><Preset_Data SHO=\"1\" GUIH=\"700\" LP=\"abc\"/></PRESET>", true },
      { "<preset><Preset_Data SHO=\"1\" GUIH=\"700\" LP=\"abc\"/></preset>", true },
      { "<PRESET><Anything SHO=\"1\" GUIH=\"700\" LP=\"abc\"/></PRESET>", true },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.xml);
      auto p = built_in_processor ();
      const juce::MemoryBlock chunk = chunk_of (c.xml);
      p->State_Restore (chunk.getData (), int (chunk.getSize ()));
      EXPECT_EQ (p->root ().editor_restore, c.restore);
      // The first case asks for 700 with too short a label, and the height must stay 0: both
      // values are taken or neither.
      EXPECT_EQ (p->root ().editor_restore_height, c.restore ? 700 : 0);
   }

   // A lower-case root is applied.
   auto p = built_in_processor ();
   // PA is the value times 100000, so 50000 must arrive as 0.5. The cases above have no slots and
   // can't show that a lower-case root is applied.
   const juce::MemoryBlock chunk = chunk_of ("<preset><Preset_Data SHO=\"1\"><PR1 PA=\"50000\"/></Preset_Data></preset>");
   p->State_Restore (chunk.getData (), int (chunk.getSize ()));
   EXPECT_FLOAT_EQ ((*p->root ().HOST_PARAM) [0]->get_parameter ()->getValue (), 0.5f);
}

TEST (TAVO_Engine_State, DamagedChunksChangeNothing)
{
   auto source = built_in_processor ();
   move_everything (*source, 0.875f);
   juce::MemoryBlock real;
   source->State_Save (real);
   const auto *real_bytes = static_cast <const unsigned char *> (real.getData ());

   auto p = built_in_processor ();
   // The source stands at 0.875 and this instance at 0.25, so any part of a cut chunk that got
   // applied would show in observed ().
   move_everything (*p, 0.25f);
   p->root ().HOST_PARAM_update_all_values_after_preset_Load ();
   const std::string before = observed (*p);
   const velq_test::LogCatcher log;

   std::vector <std::vector <unsigned char>> chunks;
   chunks.push_back ({});
   // Cut at every length short of the whole document.
   for (size_t n = 1; n + 1 < real.getSize (); ++n)
      chunks.emplace_back (real_bytes, real_bytes + n);
   // The fixed seed gives the same bytes on every run, so a failure can be repeated.
   std::mt19937 random (19);
   for (int i = 0; i < 1000; ++i)
   {
      std::vector <unsigned char> bytes (random () % 600);
      for (unsigned char &b : bytes)
         b = (unsigned char) random ();
      if (i % 2 == 0 && bytes.size () >= 8)
      {
         // The right magic and a length within the data.
         const unsigned char head [] = { 0x56, 0x43, 0x32, 0x21, (unsigned char) (bytes.size () - 9), 0, 0, 0 };
         // Only the low byte of size - 9 is kept: 300 bytes give 291, stored as 35.
         std::copy (std::begin (head), std::end (head), bytes.begin ());
      }
      chunks.push_back (bytes);
   }
   // Well-formed documents with a usable PR1, wrong only in the root's name; applied, they would
   // move a value from 0.25 to 0.5.
   for (const char *xml : { "<PRESETS><Preset_Data SHO=\"1\"><PR1 PA=\"50000\"/></Preset_Data></PRESETS>",
                            "<Preset_Data SHO=\"1\"><PR1 PA=\"50000\"/></Preset_Data>" })
   {
      const juce::MemoryBlock block = chunk_of (xml);
      chunks.emplace_back (static_cast <const unsigned char *> (block.getData ()),
                           static_cast <const unsigned char *> (block.getData ()) + block.getSize ());
   }

   for (const auto &bytes : chunks)
   {
      // data () of an empty vector need not be null, so the empty chunk is passed as null with
      // length 0 explicitly.
      p->State_Restore (bytes.empty () ? nullptr : bytes.data (), int (bytes.size ()));
      ASSERT_EQ (observed (*p), before) << bytes.size () << " bytes";
      ASSERT_FALSE (p->suspended.load ());
      ASSERT_EQ (p->Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);
   }
   // A chunk must be refused before processing is suspended, so that a bad one never interrupts
   // the sound.
   EXPECT_TRUE (p->suspend_calls.empty ());
   // A thousand damaged chunks and more: one line for the instance.
   ASSERT_EQ (log.lines.size (), 1);
   EXPECT_TRUE (log.lines [0].contains ("no PRESET"));

   // A PRESET that names no slot refreshes and moves nothing.
   for (const char *xml : { "<PRESET><Preset_Data SHO=\"1\"><PR99999999999 PA=\"50000\"/><pr1 PA=\"50000\"/></Preset_Data></PRESET>",
                            "<PRESET/>" })
   {
      // 99999999999 doesn't fit in 32 bits and must not wrap round to a real slot. Unlike the
      // root's name, the slot names do depend on case, so pr1 is ignored.
      const juce::MemoryBlock block = chunk_of (xml);
      p->State_Restore (block.getData (), int (block.getSize ()));
      EXPECT_EQ (observed (*p), before) << xml;
   }
   EXPECT_FALSE (p->root ().editor_restore);
}

TEST (TAVO_Engine_State, RestoreWaitsForTheRunningBlock)
{
   auto p = built_in_processor ();
   const juce::MemoryBlock chunk = chunk_of ("<PRESET><Preset_Data SHO=\"1\"><PR1 PA=\"50000\"/></Preset_Data></PRESET>");
   const SG_DATA &copy = *p->root ().MASTER_SG_CHAIN [size_t ((*p->root ().HOST_PARAM) [0]->master_index)]->data;
   const SG *live = p->root ().find_SG (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG);
   ASSERT_NE (live, nullptr);
   const float design_value = live->data->SG_GUI_POS_CURRENT_IN;
   // The chunk sets 0.5; a design value equal to it would let both later comparisons pass without
   // telling waiting from restoring.
   ASSERT_NE (design_value, 0.5f);

   // A block holds the exchange; the restore must wait until it ends.
   p->Exchange_Claim (TAVO_Engine_Exchange::EXCHANGE_AUDIO);
   std::atomic <bool> done { false };
   std::thread host ([&] {
      p->State_Restore (chunk.getData (), int (chunk.getSize ()));
      done = true;
   });
   // The time the other thread has to reach its wait. It must suspend before it waits for the
   // exchange, so the flag is already set while the value is still the old one.
   std::this_thread::sleep_for (std::chrono::milliseconds (50));
   EXPECT_FALSE (done.load ());
   EXPECT_TRUE (p->suspended.load ());
   EXPECT_EQ (live->data->SG_GUI_POS_CURRENT_IN, design_value);
   // Has to come before the join, which would otherwise wait for a restore that is itself waiting
   // for this release.
   p->Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_AUDIO);
   host.join ();
   EXPECT_TRUE (done.load ());
   EXPECT_FALSE (p->suspended.load ());
   EXPECT_FLOAT_EQ (live->data->SG_GUI_POS_CURRENT_IN, 0.5f);
}

TEST (TAVO_Engine_State, WithoutATreeNothingHappens)
{
   State_Stand_In p (Root_Ptr (nullptr));
   juce::MemoryBlock chunk;
   chunk.append ("kept", 4);
   p.State_Save (chunk);
   // With no tree there is nothing to save, and the caller's block keeps its content instead of
   // being emptied.
   EXPECT_EQ (chunk.toString (), "kept");
   p.State_Restore (chunk.getData (), int (chunk.getSize ()));
   // root () would dereference null here, so the list of suspend calls is what shows that the
   // restore did nothing.
   EXPECT_TRUE (p.suspend_calls.empty ());
}
