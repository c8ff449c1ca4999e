/*
 * Feeds small hand-written XML bodies to the loader of a root chain node and compares the node
 * before and after. Each table case starts from a fresh populated root, takes a Node_State
 * snapshot and calls load_XML_TAVO_FX with the root's own pool; then either a check function looks
 * at what changed, or the snapshot must still match. The refusal tests also ask the static
 * check_XML_TAVO_FX, which needs no node and must agree with the loader. Attributes come in a
 * short and a long spelling, and SHO="1" on the PGUI element selects the short one for the whole
 * body.
 */
#include "Core_Test_Tree.h"

#include "core/Engine_FX_Chain.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using velq_test::add_child;
using velq_test::add_generator;
using velq_test::make_root;
using velq_test::Root_Ptr;

namespace
{

// Text that is not well formed gives a null pointer. The table tests assert against that first,
// because the loader refuses a null element too and a typo in a case would otherwise pass as a
// refusal.
std::unique_ptr <juce::XmlElement> xml (const std::string &text)
{
   return juce::parseXML (juce::String::fromUTF8 (text.c_str ()));
}

// A root as the processor has it before loading, with something in every
// part that a load may replace: one Volume slot, a generator on level 2, a
// name, display values and level entries of its own.
Root_Ptr populated_root ()
{
   Root_Ptr root = make_root ();
   // Slots built by a later load must take over this rate: the fx0 and FX1 case expects 44100 from
   // a slot the loader made.
   root->prepareToPlay (44100.0, 0);
   add_child (*root, 6);
   add_generator (*root, 2, 0, 0);
   std::strcpy (root->TEMP_DEV_NAME_FOR_PRESET, "KEEP");
   // These values differ from the defaults 6.5 and 0.75, so a load that resets them can be told
   // from one that leaves them alone.
   root->VELQ_Lock_WH_Proportion = 1.5f;
   root->VELQ_openGL_currently_edited = 3;
   root->Global_SCREEN_DIV = 0.3f;
   // Level 0 starts away from the default of 13, 21 and an empty name. A later
   // expect_default_level on level 0 therefore shows that the load really overwrote it.
   root->WH_P [0] = 3.0f;
   root->WH_C [0] = 5;
   std::strcpy (root->WH_N [0], "zero");
   return root;
}

// What a load can change, to show that a refused one changes nothing.
struct Node_State
{
   // Compared by address, so rebuilding equal slots counts as a change. After a load that replaces
   // the slots these pointers are stale: compare them, but do not follow them.
   std::vector <Engine_FX_Chain *> children;
   std::vector <SG *> generators;
   std::string name;
   float lock_proportion;
   bool lock;
   int edited;
   int view;
   float screen_div;
   std::vector <float> proportions;
   std::vector <int> colours;
   std::vector <std::string> level_names;
   std::vector <int> special_kinds;

   explicit Node_State (const Engine_FX_Chain &n)
   :  children (n.FX_CHAIN)
   ,  generators (n.SG_CHAIN)
   ,  name (n.TEMP_DEV_NAME_FOR_PRESET)
   ,  lock_proportion (n.VELQ_Lock_WH_Proportion)
   ,  lock (n.VELQ_Lock_WH)
   ,  edited (n.VELQ_openGL_currently_edited)
   ,  view (n.MASTER_show_VELQ)
   ,  screen_div (n.Global_SCREEN_DIV)
   ,  proportions (n.WH_P, n.WH_P + Engine_FX_Chain::NBR_LEVELS)
   ,  colours (n.WH_C, n.WH_C + Engine_FX_Chain::NBR_LEVELS)
   {
      // Copied as strings, because a load writes into the node's own character arrays and a stored
      // pointer would compare an array with itself.
      for (const char *level_name : n.WH_N)
         level_names.emplace_back (level_name);
      // The special generators are filled in place, so their addresses would not show a change;
      // the kind is kept by value instead, in the order of SG_SPECIAL.
      for (const SG *sg : n.SG_SPECIAL)
         special_kinds.push_back (sg->data->SG_GUI_SHOWS_AS);
   }

   // Exact float comparison is right here: both sides are copies of stored values, so an untouched
   // node gives equal numbers.
   bool operator == (const Node_State &o) const
   {
      return children == o.children && generators == o.generators && name == o.name
          && lock_proportion == o.lock_proportion && lock == o.lock && edited == o.edited && view == o.view
          && screen_div == o.screen_div && proportions == o.proportions && colours == o.colours
          && level_names == o.level_names && special_kinds == o.special_kinds;
   }
};

// A level without an entry of its own must end up like this. The level is added to each message
// because one caller loops over all levels.
void expect_default_level (const Engine_FX_Chain &n, int lv)
{
   EXPECT_EQ (n.WH_P [lv], 13.0f) << lv;
   EXPECT_EQ (n.WH_C [lv], 21) << lv;
   EXPECT_TRUE (n.WH_S [lv]) << lv;
   EXPECT_STREQ (n.WH_N [lv], "") << lv;
}

// Node identity first, then the effect's own, then the effect type. The two identities are listed
// apart because they can differ: a missing slot element leaves the node on level -1 but its effect
// on level 0.
std::vector <int> slot_identity (const Engine_FX_Chain &child)
{
   const Engine_FX &fx = *child.FX;
   return { child.ID_RK, child.ID_LV, child.ID_FX, fx.ID_RK, fx.ID_LV, fx.ID_FX, fx.get_Effect_Type () };
}

TEST (Design_Loader, ReadsTheDocumentsEdgeCases)
{
   struct Case
   {
      const char *what;
      std::string document;
      // Gets the node after the load and the snapshot from before it, so a case can tell kept
      // slots and generators from new ones.
      std::function <void (const Engine_FX_Chain &, const Node_State &)> check;
   };
   const std::string two_hundred (200, 'n');
   const Case cases [] =
   {
      { "a body with only PGUI sets the display values and the levels up to the highest",
        R"(<B><PGUI SHO="1" A="200000" B="1" D="7" G="50000" H="Mine" EP2="250000" EC2="4" ES2="0" EN2="Two"/></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &before)
        {
           // Neither FXC nor SGC is in the body, so the very same slot and generator objects must
           // remain.
           EXPECT_EQ (n.FX_CHAIN, before.children);
           EXPECT_EQ (n.SG_CHAIN, before.generators);
           // Short numbers are whole hundred-thousandths: A="200000" reads as 2.0, G="50000" as
           // 0.5 and EP2="250000" as 2.5.
           EXPECT_EQ (n.VELQ_Lock_WH_Proportion, 2.0f);
           EXPECT_TRUE (n.VELQ_Lock_WH);
           EXPECT_EQ (n.VELQ_openGL_currently_edited, 7);
           EXPECT_EQ (n.MASTER_show_VELQ, 2);
           EXPECT_EQ (n.Global_SCREEN_DIV, 0.5f);
           EXPECT_STREQ (n.TEMP_DEV_NAME_FOR_PRESET, "Mine");
           EXPECT_EQ (n.WH_P [2], 2.5f);
           EXPECT_EQ (n.WH_C [2], 4);
           EXPECT_FALSE (n.WH_S [2]);
           EXPECT_STREQ (n.WH_N [2], "Two");
           // The kept generator sits on level 2, so entries are read for levels 0 to 2. Level 0
           // has none in the body and loses its 3.0, 5 and "zero"; level 3 lies past the range.
           expect_default_level (n, 0);
           expect_default_level (n, 3);
        } },
      { "short -1 stands for the default",
        R"(<B><PGUI SHO="1" A="-1" G="-1" EP2="-1" EP1="150000"/></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &)
        {
           // Scaled like other short numbers, -1 would be -0.00001; it selects the default
           // instead. EP1="150000" beside it still reads as 1.5, so the exception belongs to the
           // value and not to the whole element.
           EXPECT_EQ (n.VELQ_Lock_WH_Proportion, 6.5f);
           EXPECT_EQ (n.Global_SCREEN_DIV, 0.75f);
           EXPECT_EQ (n.WH_P [2], 13.0f);
           EXPECT_EQ (n.WH_P [1], 1.5f);
           EXPECT_STREQ (n.TEMP_DEV_NAME_FOR_PRESET, "KEEP");
        } },
      { "sho is not the form flag: long names are read",
        R"(<B><PGUI sho="1" A="300000" VELQ_Lock_WH_Proportion="3.5" G="10000" Global_SCREEN_DIV="0.625"/></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &)
        {
           // The flag is case-sensitive, so A and G are ignored here and the long names are read
           // as plain decimals, without the division by 100000.
           EXPECT_EQ (n.VELQ_Lock_WH_Proportion, 3.5f);
           EXPECT_EQ (n.Global_SCREEN_DIV, 0.625f);
        } },
      { "slot elements fx0 and FX1 build two slots",
        R"(<B><PGUI/><FXC><FXCHAIN FXCHAIN_size="2"><fx0 ID_LV="-1" ID_SG="2"/><FX1 ID_LV="-1" ID_FX="1" ID_SG="6"/></FXCHAIN></FXC></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &)
        {
           // A failed ASSERT leaves only this lambda, before the indexing below it; the loop then
           // goes on with the next case.
           ASSERT_EQ (n.FX_CHAIN.size (), 2u);
           // ID_SG on a slot element is the effect type, the last number of the list: 2 here and 6
           // for the second slot. The tag is matched in either case.
           EXPECT_EQ (slot_identity (*n.FX_CHAIN [0]), (std::vector <int> { 0, -1, 0, 0, -1, 0, 2 }));
           EXPECT_EQ (slot_identity (*n.FX_CHAIN [1]), (std::vector <int> { 0, -1, 1, 0, -1, 1, 6 }));
           EXPECT_EQ (n.FX_CHAIN [1]->FX->get_Sample_Rate (), 44100.0);
        } },
      { "a missing slot element gives a Delay slot of identity 0, 0, 0, 0",
        R"(<B><PGUI/><FXC><FXCHAIN FXCHAIN_size="2"><FX1 ID_LV="-1" ID_FX="1" ID_SG="2"/></FXCHAIN></FXC></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &)
        {
           ASSERT_EQ (n.FX_CHAIN.size (), 2u);
           // The size announces two slots but only FX1 has an element. Slot 0 is still built, with
           // effect type 0, so that FX1 keeps its index.
           EXPECT_EQ (slot_identity (*n.FX_CHAIN [0]), (std::vector <int> { 0, -1, 0, 0, 0, 0, 0 }));
           EXPECT_EQ (n.FX_CHAIN [0]->FX->get_Param_Count (), 6);
        } },
      { "SG0 and SG2 of three give two generators; levels are read up to the larger level",
        R"(<B><PGUI EP3="2" WH_P3="3" WH_P4="4" WH_P5="5"/><SGC><SGCHAIN><Structure structure_size="3">)"
        R"(<SG0 ID_LV="4" SG_NAME="a"/><SG2 ID_LV="1" ID_SG="1" SG_NAME="c"/></Structure></SGCHAIN></SGC></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &)
        {
           // Unlike slots, a missing generator element builds nothing: SG1 leaves no gap and SG2
           // moves up to index 1.
           ASSERT_EQ (n.SG_CHAIN.size (), 2u);
           EXPECT_STREQ (n.SG_CHAIN [0]->data->SG_NAME, "a");
           EXPECT_STREQ (n.SG_CHAIN [1]->data->SG_NAME, "c");
           // The levels are 4 and 1, so entries 0 to 4 are read and WH_P5 is not. EP3 is the short
           // spelling and has no effect in a long-form body.
           EXPECT_EQ (n.WH_P [3], 3.0f);
           EXPECT_EQ (n.WH_P [4], 4.0f);
           expect_default_level (n, 5);
           EXPECT_EQ (n.FX_CHAIN.size (), 1u);
        } },
      { "generators all on level -1 read no level entry",
        R"(<B><PGUI WH_P0="2" WH_N0="x"/><SGC><SGCHAIN><Structure structure_size="1"><SG0 ID_LV="-1"/></Structure></SGCHAIN></SGC></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &)
        {
           // With -1 as the highest level the range to read is empty. WH_P0 and WH_N0 are ignored,
           // and level 0 loses what populated_root gave it.
           ASSERT_EQ (n.SG_CHAIN.size (), 1u);
           for (int lv = 0; lv < Engine_FX_Chain::NBR_LEVELS; ++lv)
              expect_default_level (n, lv);
        } },
      { "a name of 200 bytes is cut to 127",
        R"(<B><PGUI TEMP_DEV_NAME_FOR_PRESET=")" + two_hundred + R"("/></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &)
        {
           // The string on the left ends at the first zero byte, so this also depends on a
           // terminator right after byte 127.
           EXPECT_EQ (std::string (n.TEMP_DEV_NAME_FOR_PRESET), std::string (127, 'n'));
        } },
      { "an empty name keeps the node's",
        R"(<B><PGUI TEMP_DEV_NAME_FOR_PRESET=""/></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &)
        {
           EXPECT_STREQ (n.TEMP_DEV_NAME_FOR_PRESET, "KEEP");
        } },
      { "no FXC, no Structure: the old children and generators stay",
        R"(<B><PGUI/><FXC/><SGC><SGCHAIN/></SGC></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &before)
        {
           // FXC without FXCHAIN and SGCHAIN without Structure count as absent parts, not as empty
           // ones.
           EXPECT_EQ (n.FX_CHAIN, before.children);
           EXPECT_EQ (n.SG_CHAIN, before.generators);
        } },
      { "a chain without size destroys the children; a structure of size 0 keeps the generators",
        R"(<B><PGUI/><FXC><FXCHAIN/></FXC><SGC><SGCHAIN><Structure structure_size="0"><SG0/></Structure></SGCHAIN></SGC></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &before)
        {
           // Slots and generators differ here. A FXCHAIN element replaces the slots even with no
           // size, which counts as 0, while a structure of size 0 is passed over together with the
           // SG0 inside it.
           EXPECT_TRUE (n.FX_CHAIN.empty ());
           EXPECT_EQ (n.SG_CHAIN, before.generators);
        } },
      { "special elements fill their generators in place, which stay special",
        R"(<B><PGUI/><sg_plaque2 SG_NAME="plate" SG_GUI_SHOWS_AS="10"/><SG_FRONT SG_NAME="front"/></B>)",
        [] (const Engine_FX_Chain &n, const Node_State &before)
        {
           const SG_DATA &plaque2 = *n.SG_SPECIAL [Engine_FX_Chain::SG_SPECIAL_PLAQUE2]->data;
           EXPECT_STREQ (plaque2.SG_NAME, "plate");
           EXPECT_EQ (plaque2.SG_GUI_SHOWS_AS, 10);
           // The element says nothing about this flag, so filling the data must not clear it.
           EXPECT_TRUE (plaque2.SG_IS_SPECIAL);
           EXPECT_STREQ (n.SG_SPECIAL [Engine_FX_Chain::SG_SPECIAL_FRONT]->data->SG_NAME, "front");
           EXPECT_TRUE (n.SG_SPECIAL [Engine_FX_Chain::SG_SPECIAL_FRONT]->data->SG_IS_SPECIAL);
           // There is no element for BACK, so its name and kind stay; special_kinds [0] is its
           // kind from before the load.
           EXPECT_STREQ (n.SG_SPECIAL [Engine_FX_Chain::SG_SPECIAL_BACK]->data->SG_NAME, "BACK");
           EXPECT_EQ (n.SG_SPECIAL [Engine_FX_Chain::SG_SPECIAL_BACK]->data->SG_GUI_SHOWS_AS, before.special_kinds [0]);
        } },
   };

   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      Root_Ptr root = populated_root ();
      // Must be taken before the load, since the checks compare against the old addresses.
      const Node_State before (*root);
      const auto document = xml (c.document);
      ASSERT_NE (document, nullptr);
      EXPECT_TRUE (root->load_XML_TAVO_FX (document.get (), root->pool));
      c.check (*root, before);
   }
}

// A refusal is all or nothing: the load returns false, the node stays as it was, and no storage is
// made for the announced count.
TEST (Design_Loader, RefusesWhatWouldOverrunItsTables)
{
   struct Case
   {
      const char *what;
      std::string document;
   };
   // Ends inside the opening tag, so each case adds the size attribute in the spelling it needs
   // and closes the tag itself.
   const std::string structure_open = R"(<SGC><SGCHAIN><Structure )";
   // The largest accepted values are 256 slots, 4096 generators and level 511, so 257, 4097 and
   // 512 are the first ones beyond. The longer numbers must be caught while they are read, before
   // they are cut to a smaller integer type.
   const Case cases [] =
   {
      { "a billion slots", R"(<B><PGUI/><FXC><FXCHAIN FXCHAIN_size="1000000000"/></FXC></B>)" },
      { "257 slots, short form", R"(<B><PGUI SHO="1"/><FXC><FXCHAIN A="257"/></FXC></B>)" },
      { "a slot count beyond 64 bits", R"(<B><PGUI/><FXC><FXCHAIN FXCHAIN_size="99999999999999999999999"/></FXC></B>)" },
      { "a billion structure generators", R"(<B><PGUI SHO="1"/>)" + structure_open + R"(As="1000000000"/></SGCHAIN></SGC></B>)" },
      // Cut to 32 bits, as atoi does, this would read 1.
      { "2^32 + 1 structure generators", R"(<B><PGUI/>)" + structure_open + R"(structure_size="4294967297"><SG0/></Structure></SGCHAIN></SGC></B>)" },
      { "4097 structure generators", R"(<B><PGUI/>)" + structure_open + R"(structure_size="4097"/></SGCHAIN></SGC></B>)" },
      { "a generator on level 512", R"(<B><PGUI SHO="1"/>)" + structure_open + R"(As="2"><SG0 B="0"/><SG1 B="512"/></Structure></SGCHAIN></SGC></B>)" },
      { "a level beyond 32 bits", R"(<B><PGUI/>)" + structure_open + R"(structure_size="1"><SG0 ID_LV="4294967296"/></Structure></SGCHAIN></SGC></B>)" },
      // Cut to 32 bits this would read 2147483647.
      { "a slot count below -2^31", R"(<B><PGUI SHO="1"/><FXC><FXCHAIN A="-2147483649"/></FXC></B>)" },
      { "-1 slots", R"(<B><PGUI/><FXC><FXCHAIN FXCHAIN_size="-1"/></FXC></B>)" },
      { "a negative structure size", R"(<B><PGUI SHO="1"/>)" + structure_open + R"(As="-2147483649"/></SGCHAIN></SGC></B>)" },
      { "a body without PGUI", R"(<B><pgu/><FXC><FXCHAIN FXCHAIN_size="1"/></FXC></B>)" },
      { "a body without children", R"(<B PGUI="1"/>)" },
   };

   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      Root_Ptr root = populated_root ();
      const Node_State before (*root);
      const auto document = xml (c.document);
      ASSERT_NE (document, nullptr);
      bool loaded = true;
      size_t allocations = 0;
      {
         // The counter lives in a scope of its own around the load, so neither the snapshot nor
         // the parsing is counted. Its result goes to a variable outside, which outlasts it.
         const velq_test::AllocationCounter counter;
         loaded = root->load_XML_TAVO_FX (document.get (), root->pool);
         allocations = counter.count ();
      }
      EXPECT_FALSE (loaded);
      // What an installer asks gives the same answer.
      EXPECT_FALSE (Engine_FX_Chain::check_XML_TAVO_FX (document.get ()));
      // The second snapshot must equal the first, down to the addresses of slots and generators.
      EXPECT_TRUE (Node_State (*root) == before);
      // Refused before anything is built for the count.
      EXPECT_LT (allocations, 100u);
   }

   // A null element cannot be written as a document text, so it is tried apart from the table.
   Root_Ptr root = populated_root ();
   EXPECT_FALSE (root->load_XML_TAVO_FX (nullptr, root->pool));
   EXPECT_EQ (root->FX_CHAIN.size (), 1u);
}

TEST (Design_Loader, RefusesADesignThatWouldHoldTooMuch)
{
   // Writes an element for each slot, because one without an element would become a Delay whatever
   // type was wanted. slots_of (2, 12) gives FX0 and FX1, both with D="12".
   const auto slots_of = [] (int count, int type) {
      std::string text = R"(<B><PGUI SHO="1"/><FXC><FXCHAIN A=")" + std::to_string (count) + R"(">)";
      for (int i = 0; i < count; ++i)
         text += "<FX" + std::to_string (i) + R"( D=")" + std::to_string (type) + R"("/>)";
      return text + "</FXCHAIN></FXC></B>";
   };
   struct Case
   {
      const char *what;
      std::string document;
   };
   // Within every count, but gigabytes once prepared at the highest rate
   // (47 MB a Delay slot, 1.5 MB one of the main effect).
   const Case cases [] =
   {
      // Every slot without an element is a Delay.
      { "256 slots without elements", R"(<B><PGUI SHO="1"/><FXC><FXCHAIN A="256"/></FXC></B>)" },
      { "32 Delay slots", R"(<B><PGUI/><FXC><FXCHAIN FXCHAIN_size="32"><FX31 ID_SG="0"/></FXCHAIN></FXC></B>)" },
      { "256 slots of the main effect", slots_of (256, 12) },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      Root_Ptr root = populated_root ();
      const Node_State before (*root);
      const auto document = xml (c.document);
      ASSERT_NE (document, nullptr);
      // Shows that size is the ground for refusing; the two calls after it would also return false
      // for a malformed body.
      EXPECT_GT (Engine_FX_Chain::estimate_XML_TAVO_FX_bytes (document.get ()), Engine_FX_Chain::MAX_DESIGN_BYTES);
      EXPECT_FALSE (Engine_FX_Chain::check_XML_TAVO_FX (document.get ()));
      EXPECT_FALSE (root->load_XML_TAVO_FX (document.get (), root->pool));
      EXPECT_TRUE (Node_State (*root) == before);
   }
}

TEST (Design_Loader, AcceptsTheLimitsThemselves)
{
   // The largest counts and level pass; level -1 passes too, for the repair
   // to drop.
   const auto document = xml (R"(<B><PGUI SHO="1" EP511="200000"/><SGC><SGCHAIN><Structure As="4096">)"
                              R"(<SG0 B="-1"/><SG4095 B="511"/></Structure></SGCHAIN></SGC></B>)");
   EXPECT_TRUE (Engine_FX_Chain::check_XML_TAVO_FX (document.get ()));
   Root_Ptr root = populated_root ();
   ASSERT_TRUE (root->load_XML_TAVO_FX (document.get (), root->pool));
   // The structure announces 4096 generators but holds two elements, and only those two are built.
   ASSERT_EQ (root->SG_CHAIN.size (), 2u);
   EXPECT_EQ (root->SG_CHAIN [0]->data->ID_LV, -1);
   EXPECT_EQ (root->SG_CHAIN [1]->data->ID_LV, 511);
   // Level 511 is in use, so entries are read up to the last one: 200000 / 100000 = 2.0.
   EXPECT_EQ (root->WH_P [511], 2.0f);

   // The largest slot count, of slots that hold little.
   std::string slots = R"(<B><PGUI SHO="1"/><FXC><FXCHAIN A="256">)";
   // Each index needs its own element, since a missing one would be a Delay and take the design
   // over the memory limit.
   for (int i = 0; i < 256; ++i)
      slots += "<FX" + std::to_string (i) + R"( D="13"/>)";
   const auto many = xml (slots + "</FXCHAIN></FXC></B>");
   EXPECT_TRUE (Engine_FX_Chain::check_XML_TAVO_FX (many.get ()));
   ASSERT_TRUE (root->load_XML_TAVO_FX (many.get (), root->pool));
   EXPECT_EQ (root->FX_CHAIN.size (), 256u);
}

TEST (Design_Loader, PresetNameIsSafeInFileNames)
{
   struct Case
   {
      std::string text;
      std::string name;
   };
   std::string accents;
   for (int i = 0; i < 100; ++i)
      accents += "\xC3\xA9";
   // Separators, the colon and control characters each become one underscore, while dots and
   // spaces stay. A name of only "." or ".." is treated like an empty one. The DEL literal is
   // split in two because the hex escape would otherwise take in the e of "end".
   const Case cases [] =
   {
      { "../x", ".._x" },
      { "a/b\\c:d", "a_b_c_d" },
      { "tab\there", "tab_here" },
      { "del\x7F" "end", "del_end" },
      { "VELQ Variz Vostane", "VELQ Variz Vostane" },
      { ".", "KEEP" },
      { "..", "KEEP" },
      { "", "KEEP" },
      // 200 bytes of two-byte characters: 63 whole characters fit in 127.
      { accents, accents.substr (0, 126) },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.text);
      // Built as an element instead of parsed from text, so the raw tab and DEL characters reach
      // the loader without passing through an XML parser.
      juce::XmlElement body ("B");
      body.createNewChildElement ("PGUI")->setAttribute ("TEMP_DEV_NAME_FOR_PRESET", juce::String::fromUTF8 (c.text.c_str ()));
      Root_Ptr root = populated_root ();
      ASSERT_TRUE (root->load_XML_TAVO_FX (&body, root->pool));
      EXPECT_EQ (std::string (root->TEMP_DEV_NAME_FOR_PRESET), c.name);
   }
}

} // namespace
