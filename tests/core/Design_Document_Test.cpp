/*
 * Follows the built-in design document from its encoded text to a working noise gate. The tests
 * take the stages in order: the joined chunks and their wrapper, the refusal of bad text, the tree
 * as loaded, the tree after a rebuild with its host parameters, and noise run through the result.
 * Each test that needs a tree loads its own, so changes made in one do not reach another. The
 * level functions and structure_names describe the same 60-level layout and must be changed
 * together.
 */
#include "Core_Test_Tree.h"

#include "core/Design_Document.h"
#include "core/Engine_FX_Chain.h"
#include "core/TAVO_HOST_PARAM.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "support/TestSignals.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using velq_test::load_built_in;
using velq_test::Root_Ptr;

namespace
{

// Indexed by band number, in the order in which the rebuilt host parameters list the bands.
const char *const BANDS [8] = { "SUB", "LOW", "LOW MID", "MID LOW", "MID", "MID HIGH", "HIGH", "HIGHER" };
// The ending that stored generator names carry after their own part.
const std::string TYPE = ":Variz Vostane";

// Band b's master levels.
int threshold_level (int b) { return 59 - 3 * b; }
// A band takes three neighbouring levels, with band 0 at the top: 59, 58 and 57 for band 0, 50, 49
// and 48 for band 3, down to 38, 37 and 36 for band 7.
int display_level (int b) { return 58 - 3 * b; }
int solo_level (int b) { return 57 - 3 * b; }

// The structure's names in level order.
std::vector <std::string> structure_names ()
{
   // A name's position in this list is its level, so the order of the pushes matters: Dry/Wet is
   // level 0 and the list ends at 59.
   std::vector <std::string> n { "Dry/Wet" };
   // Counting down puts META m on level 9 - m: META 8 on level 1, META 1 on level 8.
   for (int m = 8; m >= 1; --m)
      n.push_back ("META " + std::to_string (m));
   // Levels 9 to 13, the structure side of the gate's general controls.
   for (const char *s : { "GENERAL", "VOSTANE", "CLEAN", "GATE", "LR Link" })
      n.push_back (s);
   // Band b's solo link is on level 21 - b, and its threshold link from the next loop on 29 - b,
   // so the two loops fill levels 14 to 29.
   for (int b = 7; b >= 0; --b)
      n.push_back (std::to_string (b) + " SOLO");
   for (int b = 7; b >= 0; --b)
      n.push_back (std::to_string (b) + " SUB");
   // Levels 30 to 35. The first three repeat the names of levels 10 to 12, so a name alone does
   // not identify a level.
   for (const char *s : { "VOSTANE", "CLEAN", "GATE", "On", "On", "Gain" })
      n.push_back (s);
   // Starts at level 36 with band 7. Within a band the order is solo, display, threshold, the
   // reverse of the three level functions, because levels rise here.
   for (int b = 7; b >= 0; --b)
   {
      n.push_back (std::to_string (b) + " SOLO");
      n.push_back (std::to_string (b) + " SUB");
      n.push_back (std::to_string (b) + " SUB");
   }
   return n;
}

// Searches by ID_LV, so callers do not depend on the order of the chain. The result is null when
// no generator has that level; callers that dereference it at once rely on the level being
// present.
const SG *structure_at (const Engine_FX_Chain &root, int level)
{
   for (const SG *sg : root.SG_CHAIN)
   {
      if (sg->data->ID_LV == level)
         return sg;
   }
   return nullptr;
}

TEST (Design_Document, ChunksJoinToTheWrappedShortFormDocument)
{
   // With at least two chunks, the full-length rule below is tested at least once.
   ASSERT_GE (HEXFILETOLOAD_HASH_SIZE, 2);
   const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
   for (int i = 0; i < HEXFILETOLOAD_HASH_SIZE; ++i)
   {
      const std::string chunk = HEXFILETOLOAD_HASH [i];
      // Only the last chunk may be short: a text of 1100 characters would be cut into 512, 512 and
      // 76.
      if (i + 1 < HEXFILETOLOAD_HASH_SIZE)
         EXPECT_EQ (chunk.size (), 512u) << i;
      else
         EXPECT_TRUE (chunk.size () >= 1 && chunk.size () <= 512) << chunk.size ();
      EXPECT_EQ (chunk.find_first_not_of (alphabet), std::string::npos) << i;
   }

   juce::MemoryOutputStream bytes;
   ASSERT_TRUE (juce::Base64::convertFromBase64 (bytes, _get_Design_Document_Built_In ()));
   const auto *data = static_cast <const unsigned char *> (bytes.getData ());
   const size_t size = bytes.getDataSize ();
   // The wrapper takes nine bytes: four for the mark, four for the length and one closing zero.
   // Checking this first keeps the header reads in range and stops size - 9 from wrapping round.
   ASSERT_GT (size, 9u);
   EXPECT_EQ (std::memcmp (data, "VC2!", 4), 0);
   // The length is stored low byte first and counts neither the header nor the closing zero. Bytes
   // 44, 1, 0, 0 give 44 + 256 = 300, for a total size of 309.
   const uint32_t length = uint32_t (data [4]) | uint32_t (data [5]) << 8 | uint32_t (data [6]) << 16 | uint32_t (data [7]) << 24;
   EXPECT_EQ (length, size - 9);
   EXPECT_EQ (data [size - 1], 0);
   EXPECT_EQ (std::string (reinterpret_cast <const char *> (data) + 8, 5), "<?xml");

   const auto root = juce::parseXML (juce::String::fromUTF8 (reinterpret_cast <const char *> (data) + 8, int (length)));
   ASSERT_NE (root, nullptr);
   EXPECT_EQ (root->getTagName (), "DFX");
   // This first child is the element that load_built_in passes on to the tree's loader.
   const juce::XmlElement *body = root->getFirstChildElement ();
   ASSERT_NE (body, nullptr);
   EXPECT_EQ (body->getTagName (), "ALL_FX");
   const juce::XmlElement *pgui = body->getChildByName ("PGUI");
   ASSERT_NE (pgui, nullptr);
   EXPECT_EQ (pgui->getStringAttribute ("SHO"), "1");
}

TEST (Design_Document, DecodingRefusesWhatIsNotADocument)
{
   // Refusal means a null result, which load_built_in relies on when it tests the document before
   // reading its first child.
   for (const char *text : { "", "VkMy", "VkMyIQ=", "not base64!", "AAAA" })
      EXPECT_EQ (_get_Design_Document_XML (text), nullptr) << text;
}

TEST (Design_Document, LoadsTheNoiseGateSlot)
{
   const Root_Ptr root = load_built_in ();
   ASSERT_EQ (root->FX_CHAIN.size (), 1u);
   const Engine_FX_Chain &child = *root->FX_CHAIN [0];
   EXPECT_EQ (child.ID_RK, 0);
   EXPECT_EQ (child.ID_LV, -1);
   EXPECT_EQ (child.ID_FX, 0);
   ASSERT_NE (child.FX, nullptr);
   EXPECT_EQ (child.FX->get_Effect_Type (), 12);
   const std::vector <SG *> &params = child.FX->get_SG_List ();
   ASSERT_EQ (params.size (), 34u);

   // What one slot parameter should hold. The kind is compared with both SHOWS fields, and a
   // parent_level of -1 means that the parameter follows no structure level.
   struct Param
   {
      std::string name;
      int kind;
      int unit;
      int parent_level;
      int mode;
   };
   std::vector <Param> expected;
   // The list is in ID_SG order. Band b takes parameters 2b and 2b + 1, so band 3 has 6 and 7, fed
   // by structure levels 26 and 18, which carry the same names in structure_names.
   for (int b = 0; b < 8; ++b)
   {
      expected.push_back ({ std::to_string (b) + " SUB", 0, 14, 29 - b, 0 });
      expected.push_back ({ std::to_string (b) + " SOLO", 3, 11, 21 - b, 0 });
   }
   expected.push_back ({ "LR Link", 3, 11, 13, 0 });
   expected.push_back ({ "GATE", 2, 11, 12, 0 });
   expected.push_back ({ "CLEAN", 2, 11, 11, 0 });
   expected.push_back ({ "VOSTANE", 2, 11, 10, 0 });
   expected.push_back ({ "GENERAL", 0, 7, 9, 0 });
   // Parameters 21 to 23 have no parent level.
   for (int f = 1; f <= 3; ++f)
      expected.push_back ({ "FUTUR" + std::to_string (f), 0, 7, -1, 0 });
   // Parameters 24 to 31. Here META runs upwards while its parent level 9 - m runs downwards.
   for (int m = 1; m <= 8; ++m)
      expected.push_back ({ "META " + std::to_string (m), 11, 11, 9 - m, 6 });
   expected.push_back ({ "Dry/Wet", 0, 12, 0, 0 });
   expected.push_back ({ "On", 3, 11, -1, 0 });

   for (int p = 0; p < 34; ++p)
   {
      SCOPED_TRACE (p);
      const SG_DATA &d = *params [size_t (p)]->data;
      const Param &e = expected [size_t (p)];
      EXPECT_EQ (d.ID_RK, 0);
      EXPECT_EQ (d.ID_LV, -1);
      EXPECT_EQ (d.ID_FX, 0);
      EXPECT_EQ (d.ID_SG, p);
      EXPECT_EQ (std::string (d.SG_NAME), e.name + TYPE);
      EXPECT_EQ (d.SG_GUI_SHOWS_AS, e.kind);
      EXPECT_EQ (d.SG_GUI_SHOWS_IS, e.kind);
      EXPECT_EQ (d.SG_UNIT, e.unit);
      EXPECT_EQ (d.SG_MODE, e.mode);
      EXPECT_EQ (d.CONNECTED_TO_PARENT_LV, e.parent_level);
      // A linked parameter points at SG 0 of its parent level; without a link both parts of the
      // address are -1.
      EXPECT_EQ (d.CONNECTED_TO_PARENT_SG, e.parent_level < 0 ? -1 : 0);
      EXPECT_FLOAT_EQ (d.SG_GUI_W, 0.04587f);
      EXPECT_FLOAT_EQ (d.SG_GUI_H, 0.5f);
      // The first 32 parameters form 16 columns of two rows. The integer division gives both
      // parameters of a pair the same column: 6 and 7 are in column 3, at x = 0.12994 + 3 *
      // 0.03628 = 0.23878, with y 0 and 0.5.
      if (p < 32)
      {
         EXPECT_FLOAT_EQ (d.SG_GUI_X, float (0.12994 + 0.03628 * (p / 2)));
         EXPECT_FLOAT_EQ (d.SG_GUI_Y, (p % 2 == 0) ? 0.f : 0.5f);
      }
   }
   // One column step to the left of the grid: 0.12994 - 0.03628 = 0.09366.
   EXPECT_FLOAT_EQ (params [33]->data->SG_GUI_X, 0.09366f);
   EXPECT_FLOAT_EQ (params [32]->data->SG_GUI_X, 0.87366f);
   // GENERAL, Dry/Wet and On, by their place in the list above, start fully up.
   for (int p : { 20, 32, 33 })
   {
      EXPECT_EQ (params [size_t (p)]->data->SG_GUI_POS_CURRENT_IN, 1.0f) << p;
      EXPECT_EQ (params [size_t (p)]->data->SG_GUI_POS_DEFAULT, 1.0f) << p;
   }
   EXPECT_EQ (params [6]->data->SG_GUI_POS_DEFAULT, 1.0f);
}

TEST (Design_Document, LoadsTheStructureLevelsAndDisplayValues)
{
   const Root_Ptr root = load_built_in ();
   const Engine_FX_Chain &r = *root;
   EXPECT_STREQ (r.TEMP_DEV_NAME_FOR_PRESET, "VELQ Variz Vostane");
   EXPECT_FLOAT_EQ (r.VELQ_Lock_WH_Proportion, 4.46097f);
   EXPECT_TRUE (r.VELQ_Lock_WH);
   EXPECT_EQ (r.VELQ_openGL_currently_edited, 25);
   EXPECT_EQ (r.Global_SCREEN_DIV, 0.75f);
   EXPECT_EQ (r.MASTER_show_VELQ, 2);

   const std::vector <std::string> names = structure_names ();
   // Checks the helper's own list as well, so that names can be indexed by level in the loop.
   ASSERT_EQ (names.size (), 60u);
   ASSERT_EQ (r.SG_CHAIN.size (), 60u);
   for (int lv = 0; lv < 60; ++lv)
   {
      SCOPED_TRACE (lv);
      const SG_DATA &d = *r.SG_CHAIN [size_t (lv)]->data;
      EXPECT_EQ (d.ID_LV, lv);
      EXPECT_EQ (d.ID_RK, 0);
      EXPECT_EQ (d.ID_FX, 0);
      EXPECT_EQ (d.ID_SG, 0);
      EXPECT_EQ (std::string (d.SG_NAME), names [size_t (lv)] + TYPE);

      // 21 is the colour of a level without one of its own. Band b uses 2b for its threshold and
      // display and 2b + 1 for its solo: for band 3, levels 50 and 49 get 6 and level 48 gets 7.
      int colour = 21;
      for (int b = 0; b < 8; ++b)
      {
         if (lv == threshold_level (b) || lv == display_level (b))
            colour = 2 * b;
         else if (lv == solo_level (b))
            colour = 2 * b + 1;
      }
      // Four single levels have colours of their own. They lie below 36, outside the band levels,
      // so this cannot override a band's colour.
      colour = (lv == 34) ? 17 : (lv == 35) ? 16 : (lv == 8) ? 18 : (lv == 7) ? 19 : colour;
      EXPECT_EQ (r.WH_P [lv], 13.0f);
      EXPECT_TRUE (r.WH_S [lv]);
      EXPECT_EQ (r.WH_C [lv], colour);
      EXPECT_EQ (std::string (r.WH_N [lv]), names [size_t (lv)] + TYPE);

      EXPECT_EQ (d.SG_SYNC, 0);
      EXPECT_EQ (d.SG_SYNC_BAR_IN_SECOND, 2.0);
      EXPECT_TRUE (d.SG_STICK_SECOND_LFO_TO_HOST);
      // Level 54 is the solo of band 1 and the only one with a coarser grid; level 39 in the next
      // check is the solo of band 6 and the only one that snaps.
      EXPECT_EQ (d.SG_GRID_X, lv == 54 ? 8 : 16);
      EXPECT_EQ (d.SG_GRID_SNAP, lv == 39 ? 1 : 0);
      // The forced kind is what these two levels show after a rebuild, where the next test expects
      // kind 3 for both.
      EXPECT_EQ (d.SG_GUI_SHOWS_AS_FORCED, (lv == 34 || lv == 35) ? 3 : -1);
      EXPECT_FLOAT_EQ (d.SGC_GUI_CURRENT_IN [5], 0.81f);
      EXPECT_FLOAT_EQ (d.SGC_GUI_FOLLOW_OUT [13], 0.2f);
      ASSERT_EQ (r.SG_CHAIN [size_t (lv)]->SG_LFO_SHAPE.size (), 1u);
      const TAVO_SHAPE_Store &shape = *r.SG_CHAIN [size_t (lv)]->SG_LFO_SHAPE [0];
      ASSERT_EQ (shape.segments.size (), 1u);
      // The usual shape is a line rising from 0 to 1. Level 33 falls from 1 to 0 and so inverts
      // what it follows, while level 9 stays flat at 1.
      const float y1 = (lv == 33 || lv == 9) ? 1.f : 0.f;
      const float y2 = (lv == 33) ? 0.f : 1.f;
      EXPECT_EQ (shape.segments [0]->X1, 0.f);
      EXPECT_EQ (shape.segments [0]->Y1, y1);
      EXPECT_EQ (shape.segments [0]->X2, 1.f);
      EXPECT_EQ (shape.segments [0]->Y2, y2);
   }
   // Levels past the 60 in use have the neutral colour and an empty name.
   for (int lv = 60; lv < Engine_FX_Chain::NBR_LEVELS; ++lv)
   {
      EXPECT_EQ (r.WH_C [lv], 21);
      EXPECT_STREQ (r.WH_N [lv], "");
   }

   // The master surface's rectangles, band 3 as a sample.
   const SG_DATA &threshold = *structure_at (r, threshold_level (3))->data;
   EXPECT_FLOAT_EQ (threshold.SG_MASTER_GUI_X, 0.38f);
   EXPECT_FLOAT_EQ (threshold.SG_MASTER_GUI_Y, 0.49254f);
   EXPECT_FLOAT_EQ (threshold.SG_MASTER_GUI_W, 0.075f);
   EXPECT_FLOAT_EQ (threshold.SG_MASTER_GUI_H, 0.29104f);
   EXPECT_FLOAT_EQ (structure_at (r, solo_level (3))->data->SG_MASTER_GUI_X, 0.45f);
   // The wave view leaves room for the band's name above it and the value
   // below it.
   EXPECT_FLOAT_EQ (structure_at (r, display_level (3))->data->SG_MASTER_GUI_Y, 0.1f);
   EXPECT_FLOAT_EQ (structure_at (r, display_level (3))->data->SG_MASTER_GUI_H, 0.33f);
   EXPECT_FLOAT_EQ (structure_at (r, 31)->data->SG_MASTER_GUI_X, 0.525f);
   EXPECT_FLOAT_EQ (structure_at (r, 34)->data->SG_MASTER_GUI_X, 0.885f);

   // META m on level 9 - m: preset slot 29 - m, meta value 1 but for META 7.
   for (int m = 1; m <= 8; ++m)
   {
      const SG_DATA &d = *structure_at (r, 9 - m)->data;
      EXPECT_EQ (d.SG_MODE, 6) << m;
      // META takes slots 28 down to 21, directly after the 0 to 20 that the 21 host parameters get
      // in a rebuild. The -1 below means that META has no host parameter.
      EXPECT_EQ (d.SG_VPG [TAVO_VPG_PRESET], 29 - m) << m;
      EXPECT_EQ (d.SG_VPG [TAVO_VPG_VST], -1) << m;
      EXPECT_EQ (d.METAFLOAT [0], m == 7 ? 0.f : 1.f) << m;
   }
   EXPECT_STREQ (structure_at (r, 8)->data->SG_FINAL_LABEL, "NOISE VOSTANE:META 1:Variz Vostane");
   EXPECT_STREQ (structure_at (r, 7)->data->SG_FINAL_LABEL,
                 "Multiband Noisegate Matrix - Fast Percussive & Precise Cleaner:META 2:Variz Vostane");
   EXPECT_STREQ (structure_at (r, 6)->data->SG_FINAL_LABEL, "META 3:Variz Vostane");

   // One kind per special generator, in array order. The run has no 11, which is the kind of the
   // META controls.
   const int special_kinds [Engine_FX_Chain::SG_SPECIAL_COUNT] = { 7, 8, 9, 10, 12, 13, 14 };
   for (int i = 0; i < Engine_FX_Chain::SG_SPECIAL_COUNT; ++i)
   {
      const SG_DATA &d = *r.SG_SPECIAL [i]->data;
      EXPECT_EQ (d.SG_GUI_SHOWS_AS, special_kinds [i]) << i;
      EXPECT_EQ (d.SG_MODE, 1) << i;
      EXPECT_EQ (d.SG_SYNC_BAR_IN_SECOND, 4.0) << i;
      EXPECT_STREQ (d.SG_NAME, d.SG_FINAL_LABEL) << i;
      EXPECT_TRUE (d.SG_IS_SPECIAL) << i;
   }
}

TEST (Design_Document, RebuildsIntoTheProductsControlsAndHostParameters)
{
   const Root_Ptr root = load_built_in ();
   // The previous tests look at the tree as loaded. The master chain and the host parameters read
   // below come from this call.
   root->Rebuild_FX_and_send_to_GUI (false);
   const Engine_FX_Chain &r = *root;
   ASSERT_EQ (r.SG_CHAIN.size (), 60u);

   // Kind, mode, master link and parent of each group after the repair.
   struct Group
   {
      int level;
      int kind;
      int mode;
      // A master link does not exclude a parent: a display level has both.
      bool to_master;
      int parent_level;
   };
   std::vector <Group> groups;
   // In band 3, threshold 50 and solo 48 stand alone, display 49 follows 50, link 26 follows 49
   // and link 18 follows 48. Moving the threshold therefore reaches the slot by way of the display
   // level.
   for (int b = 0; b < 8; ++b)
   {
      groups.push_back ({ threshold_level (b), 0, 0, true, -1 });
      groups.push_back ({ display_level (b), 5, 4, true, threshold_level (b) });
      groups.push_back ({ solo_level (b), 3, 0, true, -1 });
      groups.push_back ({ 29 - b, 5, 0, false, display_level (b) });
      groups.push_back ({ 21 - b, 5, 0, false, solo_level (b) });
   }
   // The three gate modes: levels 30, 31 and 32 feed 10, 11 and 12.
   for (int t = 0; t < 3; ++t)
   {
      groups.push_back ({ 30 + t, 2, 0, true, -1 });
      groups.push_back ({ 10 + t, 5, 0, false, 30 + t });
   }
   groups.push_back ({ 35, 3, 0, true, -1 });
   groups.push_back ({ 13, 5, 0, false, 35 });
   // The chain behind BYPASS: 34 feeds 33, whose falling line in turn feeds Dry/Wet on level 0 and
   // GENERAL on level 9.
   groups.push_back ({ 34, 3, 0, true, -1 });
   groups.push_back ({ 33, 5, 0, false, 34 });
   groups.push_back ({ 0, 5, 0, false, 33 });
   groups.push_back ({ 9, 5, 0, false, 33 });
   for (int lv = 1; lv <= 8; ++lv)
      groups.push_back ({ lv, 11, 6, true, -1 });
   // Five groups for each of eight bands, six for the gate modes, six single ones and eight META
   // make 60, one for each level.
   ASSERT_EQ (groups.size (), 60u);
   for (const Group &g : groups)
   {
      SCOPED_TRACE (g.level);
      const SG *sg = structure_at (r, g.level);
      ASSERT_NE (sg, nullptr);
      EXPECT_EQ (sg->data->SG_GUI_SHOWS_AS, g.kind);
      EXPECT_EQ (sg->data->SG_MODE, g.mode);
      EXPECT_EQ (sg->data->SG_IS_CONNECTED_TO_MASTER, g.to_master);
      EXPECT_EQ (sg->data->CONNECTED_TO_PARENT_LV, g.parent_level);
   }
   // Level 35 is shown as kind 3 through its forced kind, but its own kind stays 1.
   EXPECT_EQ (structure_at (r, 35)->data->SG_GUI_SHOWS_IS, 1);

   // The host's view.
   struct Host
   {
      std::string name;
      std::string label;
      int lock;
   };
   std::vector <Host> hosts;
   // Threshold and solo alternate, so band b has host parameters 2b and 2b + 1, and the first 16
   // belong to the bands.
   for (int b = 0; b < 8; ++b)
   {
      const std::string band = BANDS [b];
      // The texts of bands 6 and 7 have one more blank after the double colon. The two literal
      // checks after the list pin both forms, so that a slip in this expression cannot go
      // unnoticed.
      hosts.push_back ({ band + " Thr", "*" + band + " Thr:WTSAL" + std::to_string (b) + "::" + (b >= 6 ? " " : "") + band + " Gate Threshold", 0 });
      hosts.push_back ({ "SOLO", "SOLO::" + band + " Solo", 1 });
   }
   hosts.push_back ({ "GATE INVERT", "GATE INVERT::Dual Left / Right Channels separate process", 3 });
   hosts.push_back ({ "BYPASS", "BYPASS::Bypass", 3 });
   hosts.push_back ({ "NOISE GATE", "NOISE GATE::Automatically sets thresholds just above minimum dynamics.", 3 });
   // An empty label means that only the start of the text is compared further down.
   hosts.push_back ({ "CLEANING GATE", "", 3 });
   hosts.push_back ({ "TRANSIENT GATE", "TRANSIENT GATE::Automatically sets thresholds to extract transients.", 3 });
   EXPECT_EQ (hosts [0].label, "*SUB Thr:WTSAL0::SUB Gate Threshold");
   EXPECT_EQ (hosts [14].label, "*HIGHER Thr:WTSAL7:: HIGHER Gate Threshold");

   ASSERT_NE (r.HOST_PARAM, nullptr);
   ASSERT_EQ (r.HOST_PARAM->size (), 21u);
   for (int i = 0; i < 21; ++i)
   {
      SCOPED_TRACE (i);
      const TAVO_HOST_PARAM &p = *(*r.HOST_PARAM) [size_t (i)];
      const Host &e = hosts [size_t (i)];
      EXPECT_EQ (p.host_order, i);
      EXPECT_EQ (std::string (p.name), e.name);
      // The even ones among the first 16 are thresholds and appear as a float from 0 to 100 %; the
      // solos and the last five are two-way choices.
      const bool threshold = (i < 16 && i % 2 == 0);
      EXPECT_EQ (p.is_choice, ! threshold);
      if (threshold)
      {
         ASSERT_NE (p.param_float, nullptr);
         EXPECT_EQ (p.param_float->label, "%");
         EXPECT_EQ (p.param_float->range.start, 0.f);
         EXPECT_EQ (p.param_float->range.end, 100.f);
      }
      else
      {
         ASSERT_NE (p.param_choice, nullptr);
         EXPECT_EQ (p.choice_count, 2);
      }
      // Checked before use as an index. The link must hold both ways: parameter i names a master
      // copy, and that copy names i again.
      ASSERT_GE (p.master_index, 0);
      ASSERT_LT (p.master_index, int (r.MASTER_SG_CHAIN.size ()));
      const SG_DATA &copy = *r.MASTER_SG_CHAIN [size_t (p.master_index)]->data;
      EXPECT_EQ (copy.SG_VPG [TAVO_VPG_VST], i);
      EXPECT_EQ (copy.SG_VPG [TAVO_VPG_PRESET], i);
      EXPECT_EQ (copy.SG_VPG [TAVO_VPG_LOCK], e.lock);
      EXPECT_EQ (copy.SG_HOST_PARAM_INDEX, i);
      if (! e.label.empty ())
         EXPECT_EQ (std::string (copy.SG_FINAL_LABEL), e.label);
      else
         EXPECT_EQ (std::string (copy.SG_FINAL_LABEL).rfind ("CLEANING GATE::", 0), 0u);
   }

   // 21 host parameters and eight META values, each in its own preset slot.
   std::set <int> slots;
   int with_slot = 0;
   for (const SG *copy : r.MASTER_SG_CHAIN)
   {
      if (copy->data->SG_VPG [TAVO_VPG_PRESET] >= 0)
      {
         slots.insert (copy->data->SG_VPG [TAVO_VPG_PRESET]);
         ++with_slot;
      }
   }
   // The count and the set together rule out a shared slot, since a duplicate would leave the set
   // smaller than 29. With 0 as the lowest and 28 as the highest, 29 different slots leave no gap.
   EXPECT_EQ (with_slot, 29);
   ASSERT_EQ (slots.size (), 29u);
   EXPECT_EQ (*slots.begin (), 0);
   EXPECT_EQ (*slots.rbegin (), 28);
}

// Runs noise through the built-in tree in 64-sample slices; the output
// level in dB relative to the input, over the last half.
double gate_gain_db (Engine_FX_Chain &root, int slices, size_t *allocations)
{
   // Kept untouched as the reference, because the tree writes its output over left and right.
   const std::vector <float> noise = velq_test::make_noise (slices * 64, 7, 0.01f);
   std::vector <float> left = noise;
   std::vector <float> right = noise;
   *allocations = velq_test::process_slices ({ &root }, left.data (), right.data (), slices, nullptr);
   // Half of the slices * 64 samples. With 750 slices that is 24000 of 48000, so at 48 kHz the
   // first half second, in which the gate settles, is not measured. Only the left channel is
   // compared.
   const int half = slices * 32;
   return velq_test::to_db (velq_test::rms (left.data () + half, half) / velq_test::rms (noise.data () + half, half));
}

TEST (Design_Document, MasterControlsReachTheGate)
{
   const Root_Ptr root = load_built_in ();
   root->Rebuild_FX_and_send_to_GUI (false);
   // load_built_in prepared the tree at 44100 Hz; from here on it runs at 48000 Hz.
   root->prepareToPlay (48000.0, 0);

   // The first slice after a rebuild fills the generators' shape caches.
   size_t allocations = 0;
   // The gain of this single slice is ignored, and its allocation count is overwritten by the next
   // call.
   gate_gain_db (*root, 1, &allocations);
   const double open = gate_gain_db (*root, 750, &allocations);
   // With the thresholds as loaded, the quiet noise passes almost unchanged.
   EXPECT_NEAR (open, 0.0, 1.0);
   EXPECT_EQ (allocations, 0u);

   for (int b = 0; b < 8; ++b)
      const_cast <SG *> (structure_at (*root, threshold_level (b)))->data->SG_GUI_POS_CURRENT_IN = 1.f;
   const double closed = gate_gain_db (*root, 750, &allocations);
   // Below -20 dB the output is under a tenth of the input's level.
   EXPECT_LT (closed, -20.0);
   EXPECT_EQ (allocations, 0u);

   // BYPASS drives the slot's On through a falling line.
   const_cast <SG *> (structure_at (*root, 34))->data->SG_GUI_POS_CURRENT_IN = 1.f;
   const double bypassed = gate_gain_db (*root, 750, &allocations);
   // The thresholds are still at 1, which closed the gate a moment ago, so a gain near 0 dB can
   // only come from the bypass.
   EXPECT_NEAR (bypassed, 0.0, 1.0);
}

} // namespace
