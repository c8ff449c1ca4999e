/*
 * Exercises the modulation tree of an effect chain: generators and slot parameters name each other
 * by level and index numbers, and the tests check how those numbers are matched, repaired,
 * renumbered and turned into processor nodes. Most tests build a small root, write links straight
 * into the records through param and set_parent, run a repair or rebuild, then read the same
 * records back. Links are plain integers until then, so child lists and renumbered identities can
 * be checked only after that call. Later tests cover display kinds, master copies, knob messages,
 * deletion along control links and the lending of pool nodes.
 */
#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

using velq_test::add_child;
using velq_test::add_generator;
using velq_test::make_root;
using velq_test::Root_Ptr;

namespace
{

// "Volume": six parameters and no engine memory worth the name.
constexpr int SLOT_TYPE = 6;
constexpr int SLOT_PARAMS = 6;
// No effect type: a slot without parameters.
constexpr int TYPE_WITHOUT_PARAMS = 99;

// Returns the live parameter record of a slot, so a write through it changes the tree under test.
// Neither index is checked: child must be a position in FX_CHAIN and index must stay below the
// slot's parameter count.
SG *param (Engine_FX_Chain &root, int child, int index)
{
   return root.FX_CHAIN [size_t (child)]->FX->get_SG_List () [size_t (index)];
}

// Both halves are written together because a parent is named by level and index; the pair -1, -1
// stands for no parent.
void set_parent (SG *g, int lv, int sg)
{
   g->data->CONNECTED_TO_PARENT_LV = lv;
   g->data->CONNECTED_TO_PARENT_SG = sg;
}

// A root with one "Volume" slot.
Root_Ptr tree ()
{
   Root_Ptr root = make_root ();
   add_child (*root, SLOT_TYPE);
   return root;
}

// Keeps the order of SG_CHAIN, so a comparison with the result checks the sorting as well as the
// numbers.
std::vector <std::pair <int, int>> identities (const Engine_FX_Chain &root)
{
   std::vector <std::pair <int, int>> out;
   for (const SG *g : root.SG_CHAIN)
   {
      out.emplace_back (g->data->ID_LV, g->data->ID_SG);
   }
   return out;
}

std::vector <int> codes (const Engine_FX_Chain &node)
{
   std::vector <int> out;
   for (const COMMAND_POST *r : node.POST_list)
   {
      out.push_back (r->code);
   }
   return out;
}

// The relation is a number: 1 for a parent link, 2 for a control link, 0 for none. The control
// output holds the input that carries the link, and -1 unless the result is 2.
TEST (Engine_FX_Chain_Topology, ParentAndChildRelations)
{
   struct Case
   {
      const char *what;
      int a_lv, a_sg;
      int b_lv, b_parent_lv, b_parent_sg;
      int b_control, b_control_names;
      int expected, expected_control;
   };
   // The second row has both kinds of link at once and must report 1 with no control. The third
   // and fourth rows differ only in b's level, which shows that a control link holds an index
   // alone and reaches only its own level.
   const Case cases [] =
   {
      { "plain child",                         0, 3,  1, 0, 3,  -1, 0,  1, -1 },
      { "parent link wins over a control link", 0, 3,  0, 0, 3,   5, 3,  1, -1 },
      { "control link on the same level",      0, 3,  0, -1, -1,  7, 3,  2,  7 },
      { "control link on another level",       0, 3,  1, -1, -1,  7, 3,  0, -1 },
      { "no link",                             0, 3,  0, 1, 3,   -1, 0,  0, -1 },
      { "an index of -1 is named by no link",  0, -1, 0, -1, -1, -1, 0,  0, -1 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      SG a;
      SG b;
      a.data->ID_LV = c.a_lv;
      a.data->ID_SG = c.a_sg;
      b.data->ID_LV = c.b_lv;
      // An index that no row gives to a, so the two records never share an identity.
      b.data->ID_SG = 9;
      set_parent (&b, c.b_parent_lv, c.b_parent_sg);
      if (c.b_control >= 0)
      {
         b.data->SGC_P [c.b_control] = c.b_control_names;
      }
      // A start value that no row expects: it proves the call writes the output even when it finds
      // no relation.
      int control = 42;
      EXPECT_EQ (Engine_FX_Chain::are_they_parent_and_child (&a, &b, &control), c.expected);
      EXPECT_EQ (control, c.expected_control);
      // The output pointer is optional, and leaving it out must not change the relation.
      EXPECT_EQ (Engine_FX_Chain::are_they_parent_and_child (&a, &b, nullptr), c.expected);
   }
}

TEST (Engine_FX_Chain_Topology, RenumbersEachLevelWithoutGaps)
{
   // The indices 5, 0, 2 are added out of order. Sorted and closed up they become 0, 1, 2, so g1
   // keeps 0, g2 goes from 2 to 1 and g0 from 5 to 2.
   Root_Ptr root = tree ();
   SG *g0 = add_generator (*root, 0, 5, SG_MODE_FLW);
   SG *g1 = add_generator (*root, 0, 0, SG_MODE_FLW);
   SG *g2 = add_generator (*root, 0, 2, SG_MODE_FLW);
   // An index this large is expected to keep its value instead of becoming 3, and the link to it
   // must stay as well.
   SG *huge = add_generator (*root, 0, 10000000, SG_MODE_FLW);
   // Each generator gets a parameter to drive; one that drives nothing would be removed by the
   // repair before its number could be checked.
   set_parent (param (*root, 0, 0), 0, 0);
   set_parent (param (*root, 0, 1), 0, 2);
   set_parent (param (*root, 0, 2), 0, 5);
   set_parent (param (*root, 0, 3), 0, 10000000);
   // The GUI-follow link is a separate reference to a generator, so it has to be renumbered too: 5
   // becomes 2.
   param (*root, 0, 4)->data->CONNECTED_TO_CHILD_GUI_FOLLOW_LV = 0;
   param (*root, 0, 4)->data->CONNECTED_TO_CHILD_GUI_FOLLOW_SG = 5;
   // A control link stores only an index on its own level. It names g2, so it must change from 2
   // to 1 along with g2.
   g1->data->SGC_P [3] = 2;

   root->Check_and_Correct_Missing_Connection_In_SG_PARENT ();

   const std::vector <std::pair <int, int>> expected { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 10000000 } };
   EXPECT_EQ (identities (*root), expected);
   EXPECT_EQ (root->SG_CHAIN [0], g1);
   EXPECT_EQ (root->SG_CHAIN [1], g2);
   EXPECT_EQ (root->SG_CHAIN [2], g0);
   EXPECT_EQ (root->SG_CHAIN [3], huge);
   EXPECT_EQ (g1->data->SGC_P [3], 1);
   EXPECT_EQ (param (*root, 0, 0)->data->CONNECTED_TO_PARENT_SG, 0);
   EXPECT_EQ (param (*root, 0, 1)->data->CONNECTED_TO_PARENT_SG, 1);
   EXPECT_EQ (param (*root, 0, 2)->data->CONNECTED_TO_PARENT_SG, 2);
   EXPECT_EQ (param (*root, 0, 3)->data->CONNECTED_TO_PARENT_SG, 10000000);
   EXPECT_EQ (param (*root, 0, 4)->data->CONNECTED_TO_CHILD_GUI_FOLLOW_SG, 2);
}

TEST (Engine_FX_Chain_Topology, DropsBranchesThatDriveNothing)
{
   Root_Ptr root = tree ();
   // x (0, 1) -> y (1, 0) -> z (2, 0): nothing at the end, all three go.
   SG *keep = add_generator (*root, 0, 0, SG_MODE_FLW);
   // Only z drives nothing at the start. Once it is gone y drives nothing, and then x, so the
   // removal has to travel up the parent links.
   add_generator (*root, 0, 1, SG_MODE_FLW);
   set_parent (add_generator (*root, 1, 0, SG_MODE_FLW), 0, 1);
   set_parent (add_generator (*root, 2, 0, SG_MODE_FLW), 1, 0);
   // w (0, 2) drives a dead branch q (1, 1) and a slot parameter: w stays.
   SG *w = add_generator (*root, 0, 2, SG_MODE_FLW);
   // Losing q must not take w along, because w still has the parameter linked below.
   set_parent (add_generator (*root, 1, 1, SG_MODE_FLW), 0, 2);
   set_parent (param (*root, 0, 0), 0, 0);
   set_parent (param (*root, 0, 1), 0, 2);

   root->Check_and_Correct_Missing_Connection_In_SG_PARENT ();

   ASSERT_EQ (root->SG_CHAIN.size (), 2u);
   EXPECT_EQ (root->SG_CHAIN [0], keep);
   EXPECT_EQ (root->SG_CHAIN [1], w);
   // The removal of x leaves a gap at index 1, so w moves down from 2 and the parameter's link has
   // to move with it.
   EXPECT_EQ (w->data->ID_SG, 1);
   EXPECT_EQ (param (*root, 0, 1)->data->CONNECTED_TO_PARENT_SG, 1);
   ASSERT_EQ (w->SG_CHILDS.size (), 1u);
   // The child list was filled by the repair. Its one entry has level -1, the level of slot
   // parameters, so q is no longer listed.
   EXPECT_EQ (w->SG_CHILDS [0]->level, -1);
}

// The removal by counting gives what repeated passes over the list give.
TEST (Engine_FX_Chain_Topology, DropsTheSameGeneratorsAsRepeatedPasses)
{
   // A fixed seed lets a failing trial be run again, and the trace gives its number.
   std::mt19937 rng (17);
   for (int trial = 0; trial < 300; ++trial)
   {
      SCOPED_TRACE (trial);
      Root_Ptr root = tree ();
      // Between 2 and 13 generators share three levels and few indices, so duplicate identities
      // are common.
      const int n = 2 + int (rng () % 12);
      const auto pick = [&] (int m) { return int (rng () % unsigned (m)); };
      for (int i = 0; i < n; ++i)
      {
         // The index is normally 0 to 4. About one time in eight 2 is subtracted, which gives -2
         // to 2 and so brings in negative indices.
         SG *g = add_generator (*root, pick (3), pick (5) - (pick (8) == 0 ? 2 : 0), SG_MODE_FLW);
         // The name records the insertion number. Identities change during the repair and may be
         // duplicated, so only the name can match a survivor with its copy.
         std::snprintf (g->data->SG_NAME, sizeof (g->data->SG_NAME), "%d", i);
         if (pick (2) == 0)
         {
            set_parent (g, pick (3), pick (5));
         }
         for (int k = pick (3); k > 0; --k)
         {
            g->data->SGC_P [pick (SGC_COUNT)] = pick (5);
         }
      }
      for (int p = 0; p < SLOT_PARAMS; ++p)
      {
         if (pick (3) == 0)
         {
            set_parent (param (*root, 0, p), pick (3), pick (5));
         }
      }

      // The passes on copies of the records.
      std::vector <SG *> copies;
      for (const SG *g : root->SG_CHAIN)
      {
         // The repair must later see the tree as it was built, so the marking happens on copies.
         // They can stand in for the originals because links are numbers, not pointers.
         copies.push_back (new SG (g));
      }
      // Runs until a full pass marks nothing, since marking one generator can leave the one that
      // drove it without a purpose.
      for (bool again = true; again; )
      {
         again = false;
         for (SG *g : copies)
         {
            // Skips generators already marked, and those that came with a negative index, which
            // are never marked here.
            if (g->data->ID_SG < 0)
            {
               continue;
            }
            bool drives = false;
            for (const SG *h : copies)
            {
               // A link from a generator to itself does not count as driving something, hence the
               // test for h != g.
               drives = drives || (h != g && Engine_FX_Chain::are_they_parent_and_child (g, h, nullptr) > 0);
            }
            for (int p = 0; p < SLOT_PARAMS; ++p)
            {
               // The parameters are read from the tree itself, whose links are still unrepaired at
               // this point.
               drives = drives || Engine_FX_Chain::are_they_parent_and_child (g, param (*root, 0, p), nullptr) > 0;
            }
            if (! drives)
            {
               g->data->ID_SG = -1;
               g->data->ID_LV = -1;
               // Clearing the parent link stops this generator from keeping its parent alive. Its
               // control links lose their effect through level -1, as they match only on the same
               // level.
               set_parent (g, -1, -1);
               again = true;
            }
         }
      }
      // Generators that came with index -1 go only when something else went.
      const bool any_marked = std::any_of (copies.begin (), copies.end (), [] (const SG *g)
      {
         return g->data->ID_LV == -1;
      });
      std::set <std::string> expected;
      for (SG *g : copies)
      {
         // With something marked, every copy at index -1 is left out, including those built that
         // way; an index of -2 stays in the expected set.
         if (! any_marked || g->data->ID_SG != -1)
         {
            expected.insert (g->data->SG_NAME);
         }
         delete g;
      }

      // Called last because it rewrites the links of the parameters that the passes above have
      // read.
      root->Check_and_Correct_Missing_Connection_In_SG_PARENT ();

      std::set <std::string> kept;
      for (const SG *g : root->SG_CHAIN)
      {
         kept.insert (g->data->SG_NAME);
      }
      EXPECT_EQ (kept, expected);
   }
}

TEST (Engine_FX_Chain_Topology, ClosesEmptyLevels)
{
   Root_Ptr root = tree ();
   SG *top = add_generator (*root, 0, 0, SG_MODE_FLW);
   // Level 1 stays empty, so this generator has to move from level 2 to 1, and the parameter that
   // names it must follow.
   SG *low = add_generator (*root, 2, 0, SG_MODE_FLW);
   set_parent (low, 0, 0);
   set_parent (param (*root, 0, 0), 2, 0);
   // Every level gets values of its own, so a shift of the per-level view data by one place can be
   // seen in each array.
   for (int lv = 0; lv < Engine_FX_Chain::NBR_LEVELS; ++lv)
   {
      root->WH_P [lv] = float (1000 + lv);
      root->WH_C [lv] = 2000 + lv;
      root->WH_S [lv] = (lv % 3 == 0);
      std::snprintf (root->WH_N [lv], sizeof (root->WH_N [lv]), "L%d", lv);
   }

   root->Rebuild_FX_and_send_to_GUI (false);

   EXPECT_EQ (top->data->ID_LV, 0);
   EXPECT_EQ (low->data->ID_LV, 1);
   EXPECT_EQ (low->data->CONNECTED_TO_PARENT_LV, 0);
   EXPECT_EQ (param (*root, 0, 0)->data->CONNECTED_TO_PARENT_LV, 1);
   // Samples both ends of the shifted range and the entries just outside it.
   for (int lv : { 0, 1, 2, 300, 509, 510, 511 })
   {
      SCOPED_TRACE (lv);
      // Entries 1 to 509 take the data of the next level: entry 300 ends with 1301 in WH_P.
      // Entries 0, 510 and 511 keep theirs, so 509 and 510 both end with the data of 510.
      const int from = (lv >= 1 && lv <= 509) ? lv + 1 : lv;
      EXPECT_EQ (root->WH_P [lv], float (1000 + from));
      EXPECT_EQ (root->WH_C [lv], 2000 + from);
      EXPECT_EQ (root->WH_S [lv], from % 3 == 0);
      EXPECT_EQ (std::string (root->WH_N [lv]), "L" + std::to_string (from));
   }
}

TEST (Engine_FX_Chain_Topology, RebuildMakesProcessorsAndTellsTheEditor)
{
   Root_Ptr root = tree ();
   add_child (*root, TYPE_WITHOUT_PARAMS);
   add_child (*root, SLOT_TYPE);
   set_parent (param (*root, 2, 3), 0, 0);
   add_generator (*root, 0, 0, SG_MODE_LFO);

   root->Rebuild_FX_and_send_to_GUI (false);

   ASSERT_NE (root->SG_Proc_FX, nullptr);
   // The middle slot has no parameters and adds no nodes, so two slots of six give twelve.
   EXPECT_EQ (root->SG_Proc_FX->size (), size_t (2 * SLOT_PARAMS));
   // Nodes follow slot order, so parameter 3 of the last slot is at 6 + 3 = 9, although that slot
   // is at position 2 in FX_CHAIN.
   EXPECT_EQ ((*root->SG_Proc_FX) [size_t (SLOT_PARAMS + 3)]->sg, param (*root, 2, 3));
   EXPECT_EQ ((*root->SG_Proc_FX) [size_t (SLOT_PARAMS + 3)]->parent->sg, root->SG_CHAIN [0]);
   EXPECT_TRUE (root->modulation_reset);
   // View mode 0: the window lock, without scene data.
   ASSERT_EQ (codes (*root), (std::vector <int> { CMD_GUI_WINDOW_LOCK, CMD_GUI_TREE_REBUILT }));
   const COMMAND_POST &r = *root->POST_list [1];
   EXPECT_EQ (r.a, 0);
   EXPECT_EQ (r.d, 0);
   EXPECT_EQ (r.payload, nullptr);
   EXPECT_STREQ (r.text, root->TEMP_DEV_NAME_FOR_PRESET);

   // A second rebuild replaces every node.
   root->Rebuild_FX_and_send_to_GUI (true);
   EXPECT_EQ (root->SG_Proc_FX->size (), size_t (2 * SLOT_PARAMS));
   // Two messages per rebuild, and nothing empties the list between the two calls.
   EXPECT_EQ (root->POST_list.size (), 4u);
}

TEST (Engine_FX_Chain_Topology, BottomLists)
{
   Root_Ptr root = tree ();
   // h (0, 0) drives parameter 0; g (0, 1) modulates h's Morph; k (0, 2)
   // modulates h's Rate and j's REC, and j (0, 3) modulates h's Sync, so
   // k reaches parameter 0 along two paths.
   SG *h = add_generator (*root, 0, 0, SG_MODE_FLW);
   SG *g = add_generator (*root, 0, 1, SG_MODE_FLW);
   SG *k = add_generator (*root, 0, 2, SG_MODE_FLW);
   SG *j = add_generator (*root, 0, 3, SG_MODE_FLW);
   set_parent (param (*root, 0, 0), 0, 0);
   // The record that is driven holds the link: the entry for an input contains the index of the
   // generator that modulates it.
   h->data->SGC_P [SGC_MORPH] = 1;
   h->data->SGC_P [SGC_RATE] = 2;
   h->data->SGC_P [SGC_SYNC] = 3;
   j->data->SGC_P [SGC_REC] = 2;

   // All four generators reach parameter 0 and their indices have no gaps, so the repair removes
   // and renumbers none of them. It also fills the child lists read further down.
   root->Check_and_Correct_Missing_Connection_In_SG_PARENT ();

   SG *p = param (*root, 0, 0);
   EXPECT_EQ (*root->find_most_bottom_child_list (h), std::vector <SG *> { p });
   EXPECT_EQ (*root->find_most_bottom_child_list_STOP_AT_SGC (h), std::vector <SG *> { p });
   EXPECT_EQ (*root->find_most_bottom_child_list (g), std::vector <SG *> { p });
   // The only way from g to the parameter is a control link, and this variant does not cross
   // those. It returns an empty list, not a null pointer.
   EXPECT_TRUE (root->find_most_bottom_child_list_STOP_AT_SGC (g)->empty ());
   // The paths are k to h by Rate, and k to j to h by REC and then Sync. Each adds the parameter
   // once; duplicates are kept.
   EXPECT_EQ (*root->find_most_bottom_child_list (k), (std::vector <SG *> { p, p }));
   ASSERT_EQ (g->SG_CHILDS.size (), 1u);
   EXPECT_EQ (g->SG_CHILDS [0]->control, SGC_MORPH);
   EXPECT_EQ (root->find_most_bottom_child_list (nullptr), nullptr);
}

// Graphs that the design documents never hold must still end, unchanged
// where a lookup finds nothing.
TEST (Engine_FX_Chain_Topology, HostileGraphsEnd)
{
   struct Case
   {
      const char *what;
      // A plain function pointer is enough because the builders capture nothing.
      void (*build) (Engine_FX_Chain &root);
   };
   const Case cases [] =
   {
      { "parent ring", [] (Engine_FX_Chain &root)
         {
            set_parent (add_generator (root, 0, 0, SG_MODE_FLW), 0, 1);
            set_parent (add_generator (root, 0, 1, SG_MODE_FLW), 0, 0);
            set_parent (param (root, 0, 0), 0, 0);
         } },
      { "a generator its own parent", [] (Engine_FX_Chain &root)
         {
            set_parent (add_generator (root, 0, 0, SG_MODE_LFO), 0, 0);
         } },
      { "control-link ring", [] (Engine_FX_Chain &root)
         {
            add_generator (root, 0, 0, SG_MODE_FLW)->data->SGC_P [SGC_IN] = 1;
            add_generator (root, 0, 1, SG_MODE_FLW)->data->SGC_P [SGC_MORPH] = 2;
            add_generator (root, 0, 2, SG_MODE_FLW)->data->SGC_P [SGC_RATE] = 0;
            set_parent (param (root, 0, 1), 0, 2);
         } },
      { "parameter naming slot 99", [] (Engine_FX_Chain &root)
         {
            add_generator (root, 0, 0, SG_MODE_FLW);
            set_parent (param (root, 0, 0), 0, 0);
            // The parent link stays valid while the parameter's own slot number points past the
            // slots of the tree.
            param (root, 0, 0)->data->ID_FX = 99;
         } },
      { "slot without parameters", [] (Engine_FX_Chain &root)
         {
            add_child (root, TYPE_WITHOUT_PARAMS);
            add_generator (root, 0, 0, SG_MODE_FLW);
            set_parent (param (root, 0, 0), 0, 0);
         } },
      { "levels 600 and -1", [] (Engine_FX_Chain &root)
         {
            add_generator (root, 600, 0, SG_MODE_FLW);
            add_generator (root, -1, 0, SG_MODE_FLW);
            set_parent (param (root, 0, 0), 600, 0);
            set_parent (param (root, 0, 1), -1, 0);
         } },
      { "duplicate identities", [] (Engine_FX_Chain &root)
         {
            for (int i = 0; i < 4; ++i)
            {
               // All four share one identity and name it as their parent, so each is at once its
               // own parent and that of the others.
               set_parent (add_generator (root, 0, 0, SG_MODE_FLW), 0, 0);
            }
            set_parent (param (root, 0, 0), 0, 0);
         } },
      { "control chain deeper than the walk", [] (Engine_FX_Chain &root)
         {
            for (int i = 0; i < 600; ++i)
            {
               add_generator (root, 0, i, SG_MODE_FLW)->data->SGC_P [SGC_IN] = i + 1;
            }
            // The loop makes generator i modulated by i + 1, so the last one would name index 600,
            // which does not exist. Clearing it gives the chain a proper end.
            root.SG_CHAIN.back ()->data->SGC_P [SGC_IN] = -1;
            set_parent (param (root, 0, 0), 0, 0);
         } },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      Root_Ptr root = tree ();
      c.build (*root);
      root->Rebuild_FX_and_send_to_GUI (false);
      for (SG *g : root->SG_CHAIN)
      {
         // Levels index fixed-size per-level arrays, so whatever the builder put in, the survivors
         // must lie inside them.
         EXPECT_GE (g->data->ID_LV, 0);
         EXPECT_LT (g->data->ID_LV, Engine_FX_Chain::NBR_LEVELS);
         // The mark must be down again after the rebuild, even where the graph has a ring.
         EXPECT_FALSE (g->data->SG_LINK_CHECKED);
      }
      root->prepareToPlay (44100.0, 0);
      float left [64] = {};
      float right [64] = {};
      int scratch [SG_Processor::NBR_TRIG_WORDS] = {};
      std::vector <WTS_Structure *> requests;
      juce::AudioPlayHead::CurrentPositionInfo position;
      position.bpm = 120.0;
      root->SG_Process_execute_node (&position, left, right, scratch, 64, &requests);
      EXPECT_TRUE (requests.empty ());

      // The four calls name a slot that does not exist, a level below -1, a parameter index far
      // too high and a level without generators. They have only to return.
      root->FX_SG_KNOB_SetValue (0, -1, 99, 0, 0.3f, 0, true, false);
      root->FX_SG_KNOB_SetValue (0, -2, 0, 0, 0.3f, 0, true, false);
      root->FX_SG_KNOB_SetValue (0, -1, int (root->FX_CHAIN.size ()) - 1, 1000, 0.3f, 0, true, false);
      root->FX_SG_KNOB_SetValue (0, 7, 0, 3, 0.3f, 0, true, false);
   }
}

// The repair removes a long chain that ends in nothing in one go; passes
// would take one per generator.
TEST (Engine_FX_Chain_Topology, LongDeadChain)
{
   Root_Ptr root = tree ();
   add_generator (*root, 0, 0, SG_MODE_FLW);
   set_parent (param (*root, 0, 0), 0, 0);
   for (int i = 1; i < 4000; ++i)
   {
      // Generator 1 is the end that drives nothing. Each higher one drives the one below it, so
      // the removal must climb from 1 to 3999, whose own parent index 4000 does not exist.
      set_parent (add_generator (*root, 0, i, SG_MODE_FLW), 0, i + 1);
   }
   root->Check_and_Correct_Missing_Connection_In_SG_PARENT ();
   EXPECT_EQ (identities (*root), (std::vector <std::pair <int, int>> { { 0, 0 } }));
}

TEST (Engine_FX_Chain_Topology, DisplayKindsAndWidths)
{
   enum Shape { ALONE, WITH_PARENT, WITH_CONTROL_LINK, ONLY_A_CONTROL_CHILD };
   struct Case
   {
      const char *what;
      int mode;
      Shape shape;
      float x, w;
      int forced;
      float proc;
      int param_shows_is;
      int kind;
      float expected_x, expected_w;
      float expected_default;
   };
   // Narrowing divides the width by 1.7 and keeps the right edge: 0.1 becomes about 0.0588 and x
   // moves to about 0.5412, which still ends at 0.6. Widening is the reverse: 0.05 becomes 0.085
   // and x moves to 0.465, still ending at 0.55.
   constexpr float narrowed_w = 0.1f / 1.7f;
   constexpr float narrowed_x = 0.5f + 0.7f * narrowed_w;
   // Proc is stored as a fraction, so step 12 is 12 / 47, about 0.255.
   constexpr float proc_12 = 12.f / 47.f;
   const Case cases [] =
   {
      { "LFO at ratio 1.3 keeps its width",   SG_MODE_LFO, ALONE, 0.5f, 0.1f, -1, 0.f, 0,   5, 0.5f, 0.1f, 0.2f },
      { "LFO at ratio 0.65 is widened",       SG_MODE_LFO, ALONE, 0.5f, 0.05f, -1, 0.f, 0,  5, 0.465f, 0.085f, 0.2f },
      { "top FLW driving kind 0",             SG_MODE_FLW, ALONE, 0.5f, 0.1f, -1, 0.f, 0,   0, narrowed_x, narrowed_w, 0.2f },
      { "top FLW driving kind 2",             SG_MODE_FLW, ALONE, 0.5f, 0.1f, -1, 0.f, 2,   2, narrowed_x, narrowed_w, 0.2f },
      { "top FLW driving kind 7",             SG_MODE_FLW, ALONE, 0.5f, 0.05f, -1, 0.f, 7,  3, 0.5f, 0.05f, 0.2f },
      { "top FLW driving kind 15",            SG_MODE_FLW, ALONE, 0.5f, 0.05f, -1, 0.f, 15, 3, 0.5f, 0.05f, 0.2f },
      { "top FLW with Proc 12",               SG_MODE_FLW, ALONE, 0.5f, 0.05f, -1, proc_12, 0, 4, 0.5f, 0.05f, 0.2f },
      { "Proc 12, forced to 0",               SG_MODE_FLW, ALONE, 0.5f, 0.05f, 0, proc_12, 0, 0, 0.5f, 0.05f, 0.2f },
      { "forced to 1 resets the default",     SG_MODE_FLW, ALONE, 0.5f, 0.05f, 1, 0.f, 2,   1, 0.5f, 0.05f, 0.5f },
      { "FLW with a parent only is narrowed", SG_MODE_FLW, WITH_PARENT, 0.5f, 0.1f, -1, 0.f, 0, 5, narrowed_x, narrowed_w, 0.2f },
      { "FLW with a control link is widened", SG_MODE_FLW, WITH_CONTROL_LINK, 0.5f, 0.05f, -1, 0.f, 0, 5, 0.465f, 0.085f, 0.2f },
      { "top FLW reaching only a Retrig",     SG_MODE_FLW, ONLY_A_CONTROL_CHILD, 0.5f, 0.05f, -1, 0.f, 0, 2, 0.5f, 0.05f, 0.2f },
      { "SEQ stays as it is",                 SG_MODE_SEQ, ALONE, 0.5f, 0.05f, -1, 0.f, 0,  9, 0.5f, 0.05f, 0.2f },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      Root_Ptr root = tree ();
      SG *g = add_generator (*root, 0, 0, c.mode);
      SG_DATA &d = *g->data;
      d.SG_GUI_X = c.x;
      d.SG_GUI_W = c.w;
      // At height 1 the widths 0.1 and 0.05 give the ratios 1.3 and 0.65 named in the table.
      d.SG_GUI_H = 1.f;
      // A start value that the SEQ row expects to find unchanged.
      d.SG_GUI_SHOWS_AS = 9;
      // -1 leaves the choice to the repair. 0 is a real forced kind, and in its row it wins over
      // the kind 4 that Proc 12 would give.
      d.SG_GUI_SHOWS_AS_FORCED = c.forced;
      d.SG_GUI_POS_DEFAULT = 0.2f;
      d.SGC_GUI_FOLLOW_OUT [SGC_PROC] = c.proc;
      set_parent (param (*root, 0, 0), 0, 0);
      param (*root, 0, 0)->data->SG_GUI_SHOWS_IS = c.param_shows_is;
      SG *other = nullptr;
      switch (c.shape)
      {
      case ALONE:
         break;
      case WITH_PARENT:
         // The extra generator drives g, so it survives the repair and makes g a generator that
         // has a parent.
         other = add_generator (*root, 0, 1, SG_MODE_SEQ);
         set_parent (g, 0, 1);
         break;
      case WITH_CONTROL_LINK:
         other = add_generator (*root, 0, 1, SG_MODE_SEQ);
         d.SGC_P [SGC_UP] = 1;
         break;
      case ONLY_A_CONTROL_CHILD:
         other = add_generator (*root, 0, 1, SG_MODE_SEQ);
         // Takes the parameter away from g. Now g survives only by modulating the other
         // generator's Retrig, which in turn drives the parameter.
         set_parent (param (*root, 0, 0), 0, 1);
         other->data->SGC_P [SGC_RETRIG] = 0;
         break;
      }

      root->Check_and_Correct_Missing_Connection_In_SG_PARENT ();

      ASSERT_EQ (root->SG_CHAIN.size (), other != nullptr ? 2u : 1u);
      EXPECT_EQ (d.SG_GUI_SHOWS_AS, c.kind);
      EXPECT_FLOAT_EQ (d.SG_GUI_X, c.expected_x);
      EXPECT_FLOAT_EQ (d.SG_GUI_W, c.expected_w);
      EXPECT_FLOAT_EQ (d.SG_GUI_POS_DEFAULT, c.expected_default);
   }
}

TEST (Engine_FX_Chain_Topology, MasterCopiesInWalkOrder)
{
   Root_Ptr root = make_root ();
   // Kind of each generator by list position; all master-connected.
   const int kinds [] = { 11, 0, 2, 9, 5, 1, 7, 3, 6, 4, 8, 10, 12, 0, 1, 0, 2, 2, 2, 2, 2, 2, 0, 2 };
   for (int i = 0; i < int (std::size (kinds)); ++i)
   {
      SG *g = add_generator (*root, 0, i, SG_MODE_FLW);
      g->data->SG_GUI_SHOWS_AS = kinds [i];
      // Generator 19 has a kind that is copied, so its absence from the result is due to this flag
      // alone.
      g->data->SG_IS_CONNECTED_TO_MASTER = (i != 19);
      std::snprintf (g->data->SG_NAME, sizeof (g->data->SG_NAME), "g%d", i);
      g->data->SG_MASTER_GUI_X = 0.25f;
      g->data->SG_MASTER_GUI_Y = 0.125f;
      g->data->SG_MASTER_GUI_W = 0.0625f;
      g->data->SG_MASTER_GUI_H = 0.75f;
   }
   // A negative x marks a generator without a place on the master page; these two get a grid cell
   // instead.
   root->SG_CHAIN [15]->data->SG_MASTER_GUI_X = -1.f;
   root->SG_CHAIN [22]->data->SG_MASTER_GUI_X = -0.5f;
   // The host order is set against the copy order: g4 is copied before g1 but must get host index
   // 1, while g1 gets 0.
   root->SG_CHAIN [4]->data->SG_VPG [TAVO_VPG_VST] = 1;
   root->SG_CHAIN [1]->data->SG_VPG [TAVO_VPG_VST] = 0;

   root->MASTER_SG_CHAIN_Rebuild ();

   // After the six decorations come g4 and g9, then kind 0, kind 1 and kind 6, each in list order.
   // Kinds 2 and 3 follow in one shared run, which is why g7 stands between g2 and g16. FRONT
   // comes next and kind 11 last. Kinds 7, 8, 9, 10 and 12 get no copy.
   const std::vector <std::string> expected
   {
      "BACK", "PLAQUE 1", "PLAQUE 2", "SUPERFORM 1", "SUPERFORM 2", "SUPERFORM 3",
      "g4", "g9", "g1", "g13", "g15", "g22", "g5", "g14", "g8",
      "g2", "g7", "g16", "g17", "g18", "g20", "g21", "g23", "FRONT", "g0"
   };
   std::vector <std::string> names;
   for (const SG *copy : root->MASTER_SG_CHAIN)
   {
      names.push_back (copy->data->SG_NAME);
   }
   EXPECT_EQ (names, expected);

   // Names and copies run in parallel, so a position in one serves for the other. The name must
   // exist, as there is no check for a failed search. The reference is of use only until the next
   // rebuild replaces the copies.
   const auto copy_named = [&] (const char *name) -> SG_DATA &
   {
      const auto it = std::find (names.begin (), names.end (), name);
      return *root->MASTER_SG_CHAIN [size_t (it - names.begin ())]->data;
   };
   for (const char *special : { "BACK", "FRONT", "PLAQUE 2" })
   {
      EXPECT_TRUE (copy_named (special).SG_IS_SPECIAL);
   }
   const SG_DATA &placed = copy_named ("g4");
   EXPECT_TRUE (placed.SG_IS_MASTER);
   EXPECT_FALSE (placed.SG_IS_CONNECTED_TO_MASTER);
   EXPECT_FALSE (placed.SG_IS_SPECIAL);
   EXPECT_EQ (placed.SG_GUI_X, 0.25f);
   EXPECT_EQ (placed.SG_GUI_Y, 0.125f);
   EXPECT_EQ (placed.SG_GUI_W, 0.0625f);
   EXPECT_EQ (placed.SG_GUI_H, 0.75f);
   struct Grid { const char *name; float x, y; };
   // The cells fit a grid of ten columns and two rows addressed by generator index: 15 gives
   // column 5 in the second row, and 22 gives column 2 and wraps round to the first row.
   for (const Grid &grid : { Grid { "g22", 0.2f, 0.f }, Grid { "g15", 0.5f, 0.5f } })
   {
      SCOPED_TRACE (grid.name);
      const SG_DATA &d = copy_named (grid.name);
      EXPECT_FLOAT_EQ (d.SG_GUI_X, grid.x);
      EXPECT_FLOAT_EQ (d.SG_GUI_Y, grid.y);
      EXPECT_FLOAT_EQ (d.SG_GUI_W, 0.1f);
      EXPECT_FLOAT_EQ (d.SG_GUI_H, 0.5f);
   }
   // The copies' host-parameter indices follow the host order.
   EXPECT_EQ (copy_named ("g1").SG_HOST_PARAM_INDEX, 0);
   EXPECT_EQ (copy_named ("g4").SG_HOST_PARAM_INDEX, 1);
   EXPECT_EQ (copy_named ("g9").SG_HOST_PARAM_INDEX, -1);
   // The sources are left alone.
   EXPECT_TRUE (root->SG_CHAIN [4]->data->SG_IS_CONNECTED_TO_MASTER);
   EXPECT_FALSE (root->SG_CHAIN [4]->data->SG_IS_MASTER);

   // A second rebuild makes the copies anew, the host list stays.
   const auto *host_params = root->HOST_PARAM;
   root->MASTER_SG_CHAIN_Rebuild ();
   EXPECT_EQ (root->MASTER_SG_CHAIN.size (), expected.size ());
   EXPECT_EQ (root->HOST_PARAM, host_params);
}

// A tree with one master-connected generator at level 0, index 3. The repair is never run on it,
// so the unlinked generator stays and keeps its index.
struct Knob
{
   Root_Ptr root = tree ();
   SG *g = nullptr;

   Knob ()
   {
      g = add_generator (*root, 0, 3, SG_MODE_FLW);
      g->data->SG_IS_CONNECTED_TO_MASTER = true;
      g->data->SG_UNIT = 7;
      g->data->SG_GUI_POS_CURRENT_IN = 0.25f;
      // Makes the master copy whose position the label message reports. It leaves POST_list empty,
      // so the tests can count messages from zero.
      root->MASTER_SG_CHAIN_Rebuild ();
   }
};

TEST (Engine_FX_Chain_Topology, KnobSetValue)
{
   struct Case
   {
      const char *what;
      float value;
      int mode;
      bool label_flag;
      bool send;
      float expected_value;
      bool posts;
      const char *text;
      int i2;
   };
   // Mode 0 posts when the value changes or the label flag is set; mode 5 posts even for an equal
   // value but without text. Mode 3 does not even store the value. In these rows i2 is 1 only when
   // mode 0 posts with the send argument true.
   const Case cases [] =
   {
      { "mode 0, same value, flag clear", 0.25f, 0, false, true,  0.25f, false, nullptr,   0 },
      { "mode 0, same value, flag set",   0.25f, 0, true,  true,  0.25f, true,  "25.0 %", 1 },
      { "mode 0, new value",              0.5f,  0, false, false, 0.5f,  true,  "50.0 %", 0 },
      { "mode 5 sends no text",           0.5f,  5, false, true,  0.5f,  true,  nullptr,   0 },
      { "mode 5, same value",             0.25f, 5, false, true,  0.25f, true,  nullptr,   0 },
      { "another mode does nothing",      0.5f,  3, true,  true,  0.25f, false, nullptr,   0 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      Knob k;
      k.g->data->SG_LABEL_FLAG = c.label_flag;
      k.root->FX_SG_KNOB_SetValue (0, 0, 0, 3, c.value, c.mode, c.send, false);
      EXPECT_EQ (k.g->data->SG_GUI_POS_CURRENT_IN, c.expected_value);
      ASSERT_EQ (k.root->POST_list.size (), c.posts ? 1u : 0u);
      if (! c.posts)
      {
         continue;
      }
      const COMMAND_POST &r = *k.root->POST_list [0];
      EXPECT_EQ (r.code, CMD_GUI_VALUE_LABEL);
      EXPECT_EQ (r.d, 3);
      EXPECT_EQ (r.i1, 6);   // after the six decoration copies
      EXPECT_EQ (r.i2, c.i2);
      if (c.text == nullptr)
      {
         EXPECT_EQ (r.text, nullptr);
      }
      else
      {
         ASSERT_NE (r.text, nullptr);
         EXPECT_STREQ (r.text, c.text);
      }
   }
}

TEST (Engine_FX_Chain_Topology, KnobSetValueOnSlotParameters)
{
   Knob k;
   SG *p = param (*k.root, 0, 2);
   p->data->SG_IS_CONNECTED_TO_MASTER = true;
   k.root->FX_SG_KNOB_SetValue (0, -1, 0, 2, 0.75f, 0, true, false);
   EXPECT_EQ (p->data->SG_GUI_POS_CURRENT_IN, 0.75f);
   // A slot node has no master control copies, so no label goes out.
   EXPECT_TRUE (k.root->POST_list.empty ());
   EXPECT_TRUE (k.root->FX_CHAIN [0]->POST_list.empty ());

   // Identities that name nothing change nothing.
   k.root->FX_SG_KNOB_SetValue (0, 0, 0, 4, 0.9f, 0, true, false);
   // The first index past the end and then -1, the two nearest wrong values on either side of the
   // valid range.
   k.root->FX_SG_KNOB_SetValue (0, -1, 0, SLOT_PARAMS, 0.9f, 0, true, false);
   k.root->FX_SG_KNOB_SetValue (0, -1, 0, -1, 0.9f, 0, true, false);
   EXPECT_EQ (k.g->data->SG_GUI_POS_CURRENT_IN, 0.25f);
   for (int i = 0; i < SLOT_PARAMS; ++i)
   {
      EXPECT_NE (param (*k.root, 0, i)->data->SG_GUI_POS_CURRENT_IN, 0.9f);
   }
   EXPECT_TRUE (k.root->POST_list.empty ());
}

TEST (Engine_FX_Chain_Topology, DeleteOnSameFollowsControlLinks)
{
   Root_Ptr root = make_root ();
   SG *g = add_generator (*root, 0, 0, SG_MODE_FLW);
   SG *a = add_generator (*root, 0, 1, SG_MODE_FLW);
   SG *b = add_generator (*root, 0, 2, SG_MODE_FLW);
   // Has the same index as a but on level 1, so a deletion that ignored the level would mark it by
   // mistake.
   SG *other_level = add_generator (*root, 1, 1, SG_MODE_FLW);
   SG *untouched = add_generator (*root, 0, 3, SG_MODE_FLW);
   g->data->SGC_P [SGC_MORPH] = 1;
   g->data->SGC_P [SGC_RATE] = 7;   // names nobody
   a->data->SGC_P [SGC_IN] = 2;
   b->data->SGC_P [SGC_IN] = 0;     // back to g: a ring

   // The walk goes from a generator to those that modulate it: g names a, a names b, and b names g
   // again. It must stop there although the links form a ring.
   root->LV_delete_on_same (g, false);

   // Marked generators are not freed by the call, so their records can still be read here.
   for (SG *marked : { g, a, b })
   {
      EXPECT_EQ (marked->data->ID_SG, -1);
      EXPECT_TRUE (marked->delete_mark);
   }
   for (SG *kept : { other_level, untouched })
   {
      EXPECT_NE (kept->data->ID_SG, -1);
      EXPECT_FALSE (kept->delete_mark);
   }
}

// The shape editor's generator lends its fake nodes to the processor's
// pool; the pool gets its own nodes back before the fakes are freed.
TEST (Engine_FX_Chain_Topology, PoolNodesComeBack)
{
   std::vector <SG_Processor *> pool;
   for (int i = 0; i < Engine_FX_Chain::NBR_POOL; ++i)
   {
      pool.push_back (new SG_Processor ());
   }
   // Keeps the original pointers for comparison, because the tree overwrites the entries of pool
   // in place.
   const std::vector <SG_Processor *> own = pool;
   {
      // The tree gets the address of the pool and must be destroyed first, hence the inner scope.
      Root_Ptr root (new Engine_FX_Chain (0, 0, -1, velq_test::core_bezier (), &pool, nullptr));
      add_child (*root, SLOT_TYPE);
      add_generator (*root, 0, 0, SG_MODE_FLW);
      set_parent (param (*root, 0, 0), 0, 0);
      // These three numbers select the generator that is open in the shape editor; setting the
      // last one to -1 further down closes it.
      root->editor_ID_RK = 0;
      root->editor_ID_LV = 0;
      root->editor_ID_SG = 0;

      root->Rebuild_FX_and_send_to_GUI (false);
      for (int i = 0; i < Engine_FX_Chain::NBR_POOL; ++i)
      {
         const auto &chain = root->SG_Proc_CHAIN;
         // While the editor is open, each pool entry points to a node owned by the tree's
         // processor chain.
         EXPECT_NE (std::find (chain.begin (), chain.end (), pool [size_t (i)]), chain.end ()) << i;
         EXPECT_EQ (pool [size_t (i)]->consumer->sg, root->SG_CHAIN [0]) << i;
      }

      // Rebuilt while the editor is open, then after it closed.
      root->Rebuild_FX_and_send_to_GUI (false);
      EXPECT_NE (pool, own);
      root->editor_ID_SG = -1;
      root->Rebuild_FX_and_send_to_GUI (false);
      EXPECT_EQ (pool, own);

      // Opens the editor once more so that the tree is destroyed while its nodes are still lent
      // out, which leaves the return to the destructor.
      root->editor_ID_SG = 0;
      root->Rebuild_FX_and_send_to_GUI (false);
      EXPECT_NE (pool, own);
   }
   EXPECT_EQ (pool, own);
   // The test owns the original nodes. It can delete them here only because the pool holds them
   // again; lent nodes would already have gone with the tree.
   for (SG_Processor *node : pool)
   {
      delete node;
   }
}

} // namespace
