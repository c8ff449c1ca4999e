/*
 * Checks how the root of the effect tree turns master control copies into host parameter records,
 * and how values then travel between records and live generators. The first tests fill one copy by
 * hand, ask the root for its record and compare name, range, choices and default. The later ones
 * put generators into a tree and call MASTER_SG_CHAIN_Rebuild, which fills both MASTER_SG_CHAIN
 * and HOST_PARAM. A record finds its copy through master_index, and the identity in that copy
 * leads to the generator. So the generators need their master flag and host order before the
 * rebuild.
 */
#include "Core_Test_Tree.h"

#include "core/Engine_FX_Chain.h"
#include "core/Host_Notice_Queue.h"
#include "core/TAVO_HOST_PARAM.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using velq_test::add_child;
using velq_test::add_generator;
using velq_test::make_root;
using velq_test::Root_Ptr;

namespace
{

struct Record_Delete
{
   // HOST_PARAM_delete_vector takes a list, so a single record is wrapped in a vector of one. A
   // unique_ptr does not call its deleter for null, so a copy that makes no record never gets
   // here.
   void operator () (TAVO_HOST_PARAM *record) const
   {
      HOST_PARAM_delete_vector (new std::vector <TAVO_HOST_PARAM *> { record }, false);
   }
};
using Record_Ptr = std::unique_ptr <TAVO_HOST_PARAM, Record_Delete>;

// A master control copy with a host order.
struct Copy
{
   SG sg;

   Copy (const char *label, int unit, int kind, float def)
   {
      SG_DATA &d = *sg.data;
      // strncpy writes no terminator when the text fills the space, so the last byte of the label
      // is left out of the copy.
      std::strncpy (d.SG_FINAL_LABEL, label, sizeof (d.SG_FINAL_LABEL) - 1);
      d.SG_UNIT = unit;
      d.SG_GUI_SHOWS_AS = kind;
      d.SG_GUI_POS_DEFAULT = def;
      // This order comes back in the tests below as host_order 7 and as the parameter ID "7".
      d.SG_VPG [TAVO_VPG_VST] = 7;
   }
};

Record_Ptr make_record (Engine_FX_Chain &root, Copy &copy, int master_index = 3)
{
   // The copy is not part of the root's own chain. The index is only handed on, which is why the
   // default 3 can be checked later as master_index.
   return Record_Ptr (root.HOST_PARAM_get_HOST_PARAM_from_MASTER_SG (&copy.sg, master_index));
}

std::vector <std::string> choice_names (const TAVO_HOST_PARAM &r)
{
   std::vector <std::string> out;
   for (const juce::String &s : r.param_choice->choices)
   {
      out.push_back (s.toStdString ());
   }
   return out;
}

TEST (Engine_FX_Chain_Host_Param, FloatParameters)
{
   struct Case
   {
      const char *label;
      int unit;
      int kind;
      // The default as a knob position. It may lie outside 0 to 1 or be no number at all, and the
      // record must still get a usable default.
      float def;
      const char *name;
      // Only the lower end differs between the rows: kind 0 starts at 0 and kind 1 at -100, while
      // the upper end is 100 throughout.
      float start;
      const char *unit_label;
      // In units of the range, not as a position. 0.25 on 0 to 100 gives 25, 0.5 on -100 to 100
      // gives 0, 2 is limited to 1 and gives 100, and a NaN gives the lower end, 0.
      float default_value;
      bool has_follow;
   };
   // The labels show how a name is cleaned. A leading run of one repeated mark goes, but a
   // different mark behind it stays: "**LOW" becomes "LOW" and "*+A" becomes "+A". Semicolons and
   // the blanks around them shrink to one blank, and the text from the first colon on is dropped.
   const Case cases [] =
   {
      { "++SUB;Gate:WTSAL0::HasFol:", 0,  0, 0.25f, "SUB Gate",   0.f,    "%",      25.f,  true },
      { "**LOW;;Thr",                 14, 0, 0.f,   "LOW Thr",    0.f,    "%",      0.f,   false },
      { "*+A: B",                     7,  0, 1.f,   "+A",         0.f,    "%",      100.f, false },
      { "+*Wide ;  Band",             58, 0, 0.5f,  "*Wide Band", 0.f,    "dB",     50.f,  false },
      { "Pan:HASFOL",                 13, 1, 0.5f,  "Pan",        -100.f, "semit.", 0.f,   false },
      { "Depth",                      49, 1, 2.f,   "Depth",      -100.f, "semit.", 100.f, false },
      { "Bad default",                60, 0, std::numeric_limits <float>::quiet_NaN (), "Bad default", 0.f, "%", 0.f, false },
   };
   Root_Ptr root = make_root ();
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.label);
      Copy copy (c.label, c.unit, c.kind, c.def);
      Record_Ptr r = make_record (*root, copy);
      ASSERT_NE (r, nullptr);
      EXPECT_FALSE (r->is_choice);
      EXPECT_EQ (r->param_choice, nullptr);
      ASSERT_NE (r->param_float, nullptr);
      EXPECT_STREQ (r->name, c.name);
      EXPECT_EQ (r->param_float->getName (128), juce::String (c.name));
      // The ID is the host order as text. Order 7 and master index 3 differ, so mixing them up
      // would fail here.
      EXPECT_EQ (r->param_float->getParameterID (), "7");
      EXPECT_EQ (r->host_order, 7);
      EXPECT_EQ (r->master_index, 3);
      EXPECT_EQ (r->choice_count, 0);
      EXPECT_EQ (r->last_value, 0.f);
      EXPECT_FALSE (r->editor_gesture.load ());
      EXPECT_EQ (r->has_follow, c.has_follow);
      EXPECT_EQ (r->param_float->range.start, c.start);
      EXPECT_EQ (r->param_float->range.end, 100.f);
      EXPECT_EQ (r->param_float->getLabel (), c.unit_label);
      EXPECT_FLOAT_EQ (r->param_float->get (), c.default_value);
   }
}

TEST (Engine_FX_Chain_Host_Param, FloatTextHasTwoDecimals)
{
   Root_Ptr root = make_root ();
   Copy copy ("Level", 7, 0, 0.f);
   Record_Ptr r = make_record (*root, copy);
   // As the host reads it.
   const juce::AudioProcessorParameter &p = *r->param_float;
   // The text shows the scaled value: 0.5 reads as 50.00, and 0.12345 becomes 12.345 and is
   // rounded to 12.35. The call goes through the base class because JUCE's AudioParameterFloat
   // keeps its own getText private.
   EXPECT_EQ (p.getText (0.5f, 100), "50.00");
   EXPECT_EQ (p.getText (0.12345f, 100), "12.35");
}

TEST (Engine_FX_Chain_Host_Param, ChoiceParameters)
{
   struct Case
   {
      const char *what;
      int unit;
      int kind;
      float def;
      float ffx [4];   // FFX_PARAM 15, 16, 17 and 20
      // Negative when no real list can be made: -2 when unit 51 gives no usable count, -1 for a
      // unit kind that is not known. The record is a choice parameter even then and holds two "--"
      // entries, as JUCE expects more than one choice.
      int count;
      // Counted from 0. With two choices 0.49 stays on the first and 0.5 picks the second, and
      // with ten 0.5 picks index 5. A default of 7 is limited to the last choice, and a NaN falls
      // back to the first.
      int default_index;
      std::vector <std::string> names;
   };
   const float nan = std::numeric_limits <float>::quiet_NaN ();
   const Case cases [] =
   {
      { "two choices, default 0.49", 11, 0, 0.49f, {}, 2, 0, { "Off", "On" } },
      { "two choices, default 0.5",  11, 0, 0.5f,  {}, 2, 1, { "Off", "On" } },
      { "three choices",             24, 3, 0.5f,  {}, 3, 1, { "Call", "GD", "G&A" } },
      { "default above 1",           24, 3, 7.f,   {}, 3, 2, { "Call", "GD", "G&A" } },
      { "default not a number",      24, 3, nan,   {}, 3, 0, { "Call", "GD", "G&A" } },
      { "counted on a switch",       51, 2, 0.f, { 0.25f, 0.5f, 0.f, 0.f }, 7, 0, { "1", "2", "3", "4", "5", "6", "7" } },
      { "counted, scaled by ten",    51, 3, 0.5f, { 0.1f, 0.f, 0.f, 1.f }, 10, 5, { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10" } },
      { "counted on a knob",         51, 0, 0.f, { 0.25f, 0.5f, 0.f, 0.f }, -2, 0, { "--", "--" } },
      { "counted to one",            51, 2, 0.f, { 0.f, 0.f, 0.f, 0.f }, -2, 0, { "--", "--" } },
      { "counted from no number",    51, 2, 0.f, { nan, 0.5f, 0.f, 0.f }, -2, 0, { "--", "--" } },
      { "counted beyond the values", 51, 2, 0.f, { 1e9f, 0.5f, 0.f, 0.f }, -2, 0, { "--", "--" } },
      { "unit kind 99",              99, 0, 0.5f, {}, -1, 0, { "--", "--" } },
      { "unit kind -3",              -3, 0, 0.5f, {}, -1, 0, { "--", "--" } },
   };
   Root_Ptr root = make_root ();
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      Copy copy ("+Gate;Mode:WTSAL1::HASFOL:", c.unit, c.kind, c.def);
      // Rows that give {} write zeros here, because missing array members are initialised to zero.
      copy.sg.data->FFX_PARAM [15] = c.ffx [0];
      copy.sg.data->FFX_PARAM [16] = c.ffx [1];
      copy.sg.data->FFX_PARAM [17] = c.ffx [2];
      copy.sg.data->FFX_PARAM [20] = c.ffx [3];
      Record_Ptr r = make_record (*root, copy);
      ASSERT_NE (r, nullptr);
      EXPECT_TRUE (r->is_choice);
      EXPECT_EQ (r->param_float, nullptr);
      ASSERT_NE (r->param_choice, nullptr);
      EXPECT_STREQ (r->name, "Gate Mode");
      // The label carries HASFOL, yet these choice records must not report a follow value.
      EXPECT_FALSE (r->has_follow);
      EXPECT_EQ (r->choice_count, c.count);
      EXPECT_EQ (choice_names (*r), c.names);
      EXPECT_EQ (r->param_choice->getIndex (), c.default_index);
      EXPECT_EQ (r->param_choice->getParameterID (), "7");
   }
}

TEST (Engine_FX_Chain_Host_Param, CopyWithoutHostOrderMakesNoRecord)
{
   Root_Ptr root = make_root ();
   Copy copy ("Level", 7, 0, 0.f);
   // -1 means no host order, whereas 0 is a valid one, as the next test shows with P3.
   copy.sg.data->SG_VPG [TAVO_VPG_VST] = -1;
   EXPECT_EQ (make_record (*root, copy), nullptr);
}

TEST (Engine_FX_Chain_Host_Param, ListInHostOrderMadeOnce)
{
   Root_Ptr root = make_root ();
   // Sorted, these give 0, 2 and 5, so the list must read P3, P1, P0. P2 has -1 and gets no
   // record.
   const int orders [] = { 5, 2, -1, 0 };
   for (int i = 0; i < 4; ++i)
   {
      SG *g = add_generator (*root, 0, i, SG_MODE_FLW);
      g->data->SG_IS_CONNECTED_TO_MASTER = true;
      g->data->SG_VPG [TAVO_VPG_VST] = orders [i];
      std::snprintf (g->data->SG_FINAL_LABEL, sizeof (g->data->SG_FINAL_LABEL), "P%d", i);
   }

   root->MASTER_SG_CHAIN_Rebuild ();

   ASSERT_NE (root->HOST_PARAM, nullptr);
   const std::vector <TAVO_HOST_PARAM *> &list = *root->HOST_PARAM;
   // An assertion and not an expectation, because the loop below uses the list's size to index
   // arrays of three.
   ASSERT_EQ (list.size (), 3u);
   const char *names [] = { "P3", "P1", "P0" };
   const int orders_sorted [] = { 0, 2, 5 };
   for (size_t j = 0; j < list.size (); ++j)
   {
      SCOPED_TRACE (j);
      EXPECT_STREQ (list [j]->name, names [j]);
      EXPECT_EQ (list [j]->host_order, orders_sorted [j]);
      // The link goes both ways: the record holds the copy's place in the master chain, and the
      // copy holds the record's place in the host list.
      const SG_DATA &copy = *root->MASTER_SG_CHAIN [size_t (list [j]->master_index)]->data;
      EXPECT_STREQ (copy.SG_FINAL_LABEL, names [j]);
      EXPECT_EQ (copy.SG_HOST_PARAM_INDEX, int (j));
   }

   // Made once: a later generator gets a copy but no parameter.
   add_generator (*root, 0, 4, SG_MODE_FLW)->data->SG_IS_CONNECTED_TO_MASTER = true;
   // add_generator appends to the chain, so back () is the generator just added. Its order 1 would
   // fall between P3 and P1 if the list were made again.
   root->SG_CHAIN.back ()->data->SG_VPG [TAVO_VPG_VST] = 1;
   root->HOST_PARAM_create_vector ();
   root->MASTER_SG_CHAIN_Rebuild ();
   EXPECT_EQ (root->HOST_PARAM->size (), 3u);
}

TEST (Engine_FX_Chain_Host_Param, ValuesAfterPresetLoad)
{
   Root_Ptr root = make_root ();
   add_child (*root, 6);
   struct Source
   {
      int unit;
      float in;
   };
   // A three-choice parameter, a float, one whose copy names a slot
   // parameter, one whose copy names nothing and one naming slot 99.
   const Source sources [] = { { 24, 0.5f }, { 0, 0.3f }, { 0, 0.f }, { 0, 0.9f }, { 0, 0.9f } };
   for (int i = 0; i < 5; ++i)
   {
      SG *g = add_generator (*root, 0, i, SG_MODE_FLW);
      g->data->SG_IS_CONNECTED_TO_MASTER = true;
      g->data->SG_VPG [TAVO_VPG_VST] = i;
      g->data->SG_UNIT = sources [i].unit;
      g->data->SG_GUI_POS_CURRENT_IN = sources [i].in;
   }
   root->MASTER_SG_CHAIN_Rebuild ();
   ASSERT_EQ (root->HOST_PARAM->size (), 5u);
   const auto copy_of = [&] (int j) -> SG_DATA &
   {
      return *root->MASTER_SG_CHAIN [size_t ((*root->HOST_PARAM) [size_t (j)]->master_index)]->data;
   };
   // With level -1 the identity points into a slot's own parameters instead of the tree's
   // generators. Together with ID_SG 4 it names entry 4 of the effect in FX_CHAIN [0], whose
   // position is set next.
   copy_of (2).ID_LV = -1;
   copy_of (2).ID_SG = 4;
   root->FX_CHAIN [0]->FX->get_SG_List () [4]->data->SG_GUI_POS_CURRENT_IN = 0.75f;
   copy_of (3).ID_SG = 77;
   copy_of (4).ID_LV = -1;
   copy_of (4).ID_FX = 99;
   // The generator moved after the copies were made.
   root->SG_CHAIN [1]->data->SG_GUI_POS_CURRENT_IN = 0.35f;

   std::vector <juce::AudioProcessorParameter *> params;
   for (int j = 0; j < 5; ++j)
   {
      TAVO_HOST_PARAM &r = *(*root->HOST_PARAM) [size_t (j)];
      // Neither 0.125 here nor the 1 set below is among the expected values, so a record that the
      // update skipped would show.
      r.last_value = 0.125f;
      params.push_back (r.get_parameter ());
      params.back ()->setValue (1.f);
   }
   Host_Notice_Queue notices;
   root->host_notices = &notices;

   root->HOST_PARAM_update_all_values_after_preset_Load ();

   EXPECT_EQ ((*root->HOST_PARAM) [0]->param_choice->getIndex (), 1);
   // 0.5 is the middle of three choices. 0.35 comes from the moved generator and not from the 0.3
   // in its copy, and 0.75 from the slot parameter. The last two copies name nothing, so their
   // parameters go to 0.
   const float expected [] = { 0.5f, 0.35f, 0.75f, 0.f, 0.f };
   for (int j = 0; j < 5; ++j)
   {
      SCOPED_TRACE (j);
      EXPECT_FLOAT_EQ (params [size_t (j)]->getValue (), expected [j]);
      // The host hears of each value, once, as a plain change.
      Host_Notice_Queue::Notice n {};
      ASSERT_TRUE (notices.pop (n));
      EXPECT_EQ (n.index, j);
      EXPECT_EQ (n.kind, Host_Notice_Queue::VALUE);
      // The poll's next comparison starts from the value applied.
      EXPECT_EQ ((*root->HOST_PARAM) [size_t (j)]->last_value, expected [j]);
   }
   Host_Notice_Queue::Notice more {};
   EXPECT_FALSE (notices.pop (more));
   // Where the identity was found, the copy takes the live value too. The copy that names nothing
   // keeps its 0.9 although its parameter went to 0.
   EXPECT_EQ (copy_of (1).SG_GUI_POS_CURRENT_IN, 0.35f);
   EXPECT_EQ (copy_of (2).SG_GUI_POS_CURRENT_IN, 0.75f);
   EXPECT_EQ (copy_of (3).SG_GUI_POS_CURRENT_IN, 0.9f);
   for (const SG *g : root->SG_CHAIN)
   {
      // This holds for generators 2 to 4 as well, whose copies no longer name them.
      EXPECT_TRUE (g->data->SG_VALUE_WRITTEN);
      EXPECT_TRUE (g->data->SG_SHAPE_CHANGED);
   }
}

} // namespace

// A host value goes to the first generator with its copy's identity, also
// after that generator's identity moved or the generators were rebuilt.
TEST (Engine_FX_Chain_Host_Param, HostValueReachesTheGeneratorNamedNow)
{
   Root_Ptr root = make_root ();
   // It stands first in the chain but has another identity for now, which matters in the last
   // step.
   SG *other = add_generator (*root, 0, 7, SG_MODE_FLW);
   SG *first = add_generator (*root, 0, 0, SG_MODE_FLW);
   first->data->SG_IS_CONNECTED_TO_MASTER = true;
   first->data->SG_VPG [TAVO_VPG_VST] = 0;
   root->MASTER_SG_CHAIN_Rebuild ();
   ASSERT_EQ (root->HOST_PARAM->size (), 1u);
   TAVO_HOST_PARAM &record = *root->HOST_PARAM->front ();

   // The value goes into two places of the generator, and both are checked.
   root->HOST_PARAM_apply_value (record, 0.25f);
   EXPECT_EQ (first->data->SG_GUI_POS_CURRENT_IN, 0.25f);
   EXPECT_EQ (first->data->SGC_GUI_CURRENT_IN [SGC_IN], 0.25f);

   // The generator gave up the identity; a new one took it.
   first->data->ID_SG = 5;
   SG *second = add_generator (*root, 0, 0, SG_MODE_FLW);
   // There was no rebuild in between, so the lookup has to use the identities as they are now and
   // not a generator remembered from before.
   root->HOST_PARAM_apply_value (record, 0.5f);
   EXPECT_EQ (first->data->SG_GUI_POS_CURRENT_IN, 0.25f);
   EXPECT_EQ (second->data->SG_GUI_POS_CURRENT_IN, 0.5f);

   // After a rebuild an earlier generator holds it too: that one is first.
   first->data->SG_IS_CONNECTED_TO_MASTER = false;
   second->data->SG_IS_CONNECTED_TO_MASTER = true;
   second->data->SG_VPG [TAVO_VPG_VST] = 0;
   // other now shares the identity with second and stands before it in the chain, so it gets the
   // value although second is the one connected to the master.
   other->data->ID_SG = 0;
   root->MASTER_SG_CHAIN_Rebuild ();
   // The list is made only once, so the record reference taken before the rebuild is still valid.
   root->HOST_PARAM_apply_value (record, 0.75f);
   EXPECT_EQ (other->data->SG_GUI_POS_CURRENT_IN, 0.75f);
   EXPECT_EQ (second->data->SG_GUI_POS_CURRENT_IN, 0.5f);
}
