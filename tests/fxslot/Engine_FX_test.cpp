/*
 * Checks a slot's life from its XML element to its destruction: reading type and identities,
 * building the parameters, linking them to modulation nodes, preparing and processing. The helpers
 * build an element and a slot from it, and Chain_Stand_In supplies the nodes and drives blocks
 * through the slot. Tests that must control the order themselves construct the nodes directly and
 * then have to delete them. Loops over the types cover the rules that hold whatever the effect: no
 * change before preparation, no allocation while processing, no leak.
 */
#include "Chain_Stand_In.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Engine_Registry.h"
#include "fxslot/FX_Type_Catalogue.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using velq_test::Chain_Stand_In;

namespace
{

// The slot built from this element must be given the same short_keys value, or it finds none of
// the four attributes and falls back to zeros. The defaults for lv and fx are not 0, so a value
// that was read can be told from a missing one.
std::unique_ptr <juce::XmlElement> slot_element (int type, int rk = 0, int lv = -1, int fx = 3, bool short_keys = false)
{
   auto e = std::make_unique <juce::XmlElement> ("FX");
   e->setAttribute (short_keys ? "A" : "ID_RK", rk);
   e->setAttribute (short_keys ? "B" : "ID_LV", lv);
   e->setAttribute (short_keys ? "C" : "ID_FX", fx);
   e->setAttribute (short_keys ? "D" : "ID_SG", type);
   return e;
}

std::unique_ptr <Engine_FX> make_slot (const juce::XmlElement *e, bool short_keys = false)
{
   return std::make_unique <Engine_FX> (e, 44100.0, 0, short_keys, Chain_Stand_In::bezier ());
}

// The index is not checked here: a negative i would become a huge one through the cast, so the
// slot must have more than i parameters.
const SG_DATA &param (Engine_FX &slot, int i)
{
   return *slot.get_SG_List () [static_cast <size_t> (i)]->data;
}

} // namespace

// With no element, type and identities are all 0, and type 0 is the six-parameter delay. Each
// parameter's ID_SG equals its place in the list.
TEST (Engine_FX, a_missing_element_gives_a_delay_slot_with_default_parameters)
{
   auto slot = make_slot (nullptr);
   EXPECT_EQ (slot->get_Effect_Type (), 0);
   EXPECT_EQ (slot->ID_RK, 0);
   EXPECT_EQ (slot->ID_LV, 0);
   EXPECT_EQ (slot->ID_FX, 0);
   ASSERT_EQ (slot->get_Param_Count (), 6);
   ASSERT_EQ (slot->get_SG_List ().size (), 6u);

   const char *names[] = { "Time:Delay", "Feedback:Delay", "Dry/Wet:Delay", "Send:Delay", "L/R:Delay", "On:Delay" };
   for (int i = 0; i < 6; ++i)
   {
      EXPECT_STREQ (param (*slot, i).SG_NAME, names [i]);
      EXPECT_EQ (param (*slot, i).ID_SG, i);
   }
   const SG_DATA &time = param (*slot, 0);
   EXPECT_EQ (time.SG_MODE, 0);
   EXPECT_EQ (time.SG_GUI_POS_CURRENT_IN, 0.1f);
   EXPECT_EQ (time.SG_GUI_POS_CURRENT_OUT, 0.1f);
   EXPECT_EQ (time.SG_GUI_POS_FOLLOW_OUT, 0.1f);
   EXPECT_EQ (time.SG_GUI_POS_DEFAULT, 0.1f);
   EXPECT_NEAR (time.SG_GUI_X, 0.2336f, 5e-6);
   EXPECT_TRUE (param (*slot, 5).SG_IS_ON_PARAM);
   EXPECT_TRUE (param (*slot, 2).SG_IS_DRYWET_PARAM);
   EXPECT_EQ (param (*slot, 4).SG_GUI_SHOWS_AS, 1);
   EXPECT_EQ (param (*slot, 4).SG_GUI_SHOWS_IS, 1);
   EXPECT_EQ (param (*slot, 4).SG_GUI_SHOWS_AS_FORCED, -1);
   EXPECT_EQ (param (*slot, 4).SG_UNIT, 10);
}

TEST (Engine_FX, reads_identities_and_type_by_long_or_short_keys)
{
   for (bool short_keys : { false, true })
   {
      auto e = slot_element (12, 0, -2, 7, short_keys);
      auto slot = make_slot (e.get (), short_keys);
      EXPECT_EQ (slot->get_Effect_Type (), 12);
      EXPECT_EQ (slot->ID_LV, -2);
      EXPECT_EQ (slot->ID_FX, 7);
      ASSERT_EQ (slot->get_Param_Count (), 34);
      // 33 is the last of the 34 parameters, so this shows the slot's identities being handed down
      // to its parameters, not just kept in the slot.
      EXPECT_EQ (param (*slot, 33).ID_FX, 7);
      EXPECT_EQ (param (*slot, 33).ID_LV, -2);
      EXPECT_EQ (param (*slot, 24).SG_MODE, 6);
      EXPECT_EQ (param (*slot, 24).SG_GUI_SHOWS_AS, 11);

      // The other form's keys are not read.
      auto other = make_slot (e.get (), ! short_keys);
      EXPECT_EQ (other->get_Effect_Type (), 0);
      EXPECT_EQ (other->ID_FX, 0);
   }
}

TEST (Engine_FX, attribute_text_reads_like_atoi_and_bad_types_give_no_parameters)
{
   struct Case
   {
      const char *text;
      int type;
      int params;
   };
   // Leading blanks are skipped and reading stops at the first non-digit, so " 7abc" gives 7. Text
   // without a number gives 0, which is a real type with 6 parameters. A number outside the int
   // range stops at the nearest limit. Types without a description, such as -1 and 88, are kept as
   // read but get an empty list.
   const Case cases[] = {
      { "5",              5,  4 },
      { " 7abc",          7,  11 },
      { "abc",            0,  6 },
      { "",               0,  6 },
      { "-1",             -1, 0 },
      { "88",             88, 0 },
      { "4294967308",     2147483647, 0 },   // 2^32 + 12: never wraps onto type 12
      { "-99999999999",   -2147483647 - 1, 0 },
   };
   for (const Case &c : cases)
   {
      juce::XmlElement e ("FX");
      e.setAttribute ("ID_SG", c.text);
      e.setAttribute ("id_fx", 9);   // names match case-sensitively
      auto slot = make_slot (&e);
      EXPECT_EQ (slot->get_Effect_Type (), c.type) << c.text;
      EXPECT_EQ (slot->get_Param_Count (), c.params) << c.text;
      EXPECT_EQ (slot->get_SG_List ().size (), static_cast <size_t> (c.params));
      EXPECT_EQ (slot->ID_FX, 0);
   }
}

TEST (Engine_FX, a_saved_child_replaces_the_description_whatever_the_case_of_its_tag)
{
   auto e = slot_element (0);
   // The lower-case tag still selects parameter 3. Its name and position come from the child, but
   // the SG_PENCIL_MODE of 4 does not come through: the parameter ends up with 0.
   juce::XmlElement *child = e->createNewChildElement ("sg3");
   child->setAttribute ("SG_NAME", "Saved");
   child->setAttribute ("ID_SG", 3);
   child->setAttribute ("SG_PENCIL_MODE", 4);
   child->setAttribute ("SG_GUI_POS_CURRENT_IN", 0.25);
   // The delay has parameters 0 to 5, so this child matches none and must not lengthen the list.
   e->createNewChildElement ("SG9")->setAttribute ("SG_NAME", "beyond the count");

   auto slot = make_slot (e.get ());
   const SG_DATA &loaded = param (*slot, 3);
   EXPECT_STREQ (loaded.SG_NAME, "Saved");
   EXPECT_EQ (loaded.SG_PENCIL_MODE, 0);
   EXPECT_EQ (loaded.SG_GUI_POS_CURRENT_IN, 0.25f);
   // Only the described parameters exist; the others keep their description.
   EXPECT_STREQ (param (*slot, 2).SG_NAME, "Dry/Wet:Delay");
   EXPECT_EQ (slot->get_SG_List ().size (), 6u);
   // The flags have no key and stay as described.
   EXPECT_TRUE (param (*slot, 5).SG_IS_ON_PARAM);
}

TEST (Engine_FX, a_placeholder_has_one_na_parameter_with_the_generator_defaults)
{
   auto e = slot_element (20);
   auto slot = make_slot (e.get ());
   ASSERT_EQ (slot->get_Param_Count (), 1);
   const SG_DATA &na = param (*slot, 0);
   EXPECT_STREQ (na.SG_NAME, "NA:--");
   EXPECT_EQ (na.SG_MODE, 1);
   EXPECT_EQ (na.SG_GUI_SHOWS_AS, 0);
   EXPECT_EQ (na.SG_UNIT, 0);
   EXPECT_EQ (na.SG_GUI_POS_DEFAULT, 0.0f);
   EXPECT_NEAR (na.SG_GUI_X, 0.2336f, 5e-6);
   EXPECT_EQ (slot->get_Engine (), nullptr);
}

TEST (Engine_FX, modulation_nodes_start_from_the_parameter_positions)
{
   auto e = slot_element (5);
   auto slot = make_slot (e.get ());
   Chain_Stand_In chain (*slot);
   ASSERT_EQ (chain.nodes.size (), 4u);
   const float defaults[] = { 0.7f, 0.5f, 0.3f, 1.0f };
   for (int i = 0; i < 4; ++i)
   {
      EXPECT_EQ (chain.nodes [i]->sg, slot->get_SG_List () [i]);
      EXPECT_EQ (chain.nodes [i]->out [0], defaults [i]);
      EXPECT_EQ (chain.nodes [i]->value_out, defaults [i]);
      EXPECT_EQ (chain.nodes [i]->stride, 0);
      // The slot looks at the node's own output array instead of a copy, so what a node writes is
      // what the slot reads. Stride 0 goes with a single value for the whole block.
      EXPECT_EQ (slot->get_Param (i).values, chain.nodes [i]->out);
   }
   // Stride 1 steps through the array frame by frame, so at (1) reads the second value, 0.75.
   chain.set_per_sample (1, { 0.25f, 0.75f });
   EXPECT_EQ (slot->get_Param (1).stride, 1);
   EXPECT_EQ (slot->get_Param (1).at (1), 0.75f);

   // A rebuild hands the slot new nodes.
   chain.rebuild ();
   // A pointer kept from before the rebuild would still refer to the old node's output.
   EXPECT_EQ (slot->get_Param (1).values, chain.nodes [1]->out);
   EXPECT_EQ (slot->get_Param (1).stride, 0);
}

TEST (Engine_FX, preparation_writes_rate_and_block_into_every_parameter)
{
   auto e = slot_element (60);
   auto slot = make_slot (e.get ());
   EXPECT_EQ (slot->get_Sample_Rate (), 44100.0);
   // Until the first preparation the rate is the constructor's and the block size is -1.
   EXPECT_EQ (slot->get_Block (), -1);

   slot->prepareToPlay (48000.0, 64, 912, Chain_Stand_In::bezier ());
   EXPECT_EQ (slot->get_Sample_Rate (), 48000.0);
   EXPECT_EQ (slot->get_Latency (), 912);
   EXPECT_EQ (slot->get_Block (), 64);
   for (SG *sg : slot->get_SG_List ())
   {
      EXPECT_EQ (sg->data->SG_SAMPLE_RATE, 48000.0);
      EXPECT_EQ (sg->data->SG_BLOCK_SIZE, 64);
   }

   // Below 2000 Hz the slot runs at 44100 Hz; the parameters get the rate given.
   slot->prepareToPlay (1000.0, 64, 0, Chain_Stand_In::bezier ());
   EXPECT_EQ (slot->get_Sample_Rate (), 44100.0);
   EXPECT_EQ (param (*slot, 0).SG_SAMPLE_RATE, 1000.0);
   // NaN compares false with every number, so a plain "below 2000" test would let it through; it
   // has to end at 44100 Hz as well.
   slot->prepareToPlay (std::nan (""), 64, 0, Chain_Stand_In::bezier ());
   EXPECT_EQ (slot->get_Sample_Rate (), 44100.0);
}

TEST (Engine_FX, slots_without_an_engine_pass_audio_bit_exact)
{
   const std::vector <float> noise = velq_test::make_noise (64, 7u);
   // The range includes one type below the first and one above the last, which have no engine
   // either. Types that do have one are skipped.
   for (int type = -1; type <= FX_TYPE_COUNT; ++type)
   {
      if (FX_get_Engine_Factory (type) != nullptr)
      {
         continue;
      }
      auto e = slot_element (type);
      auto slot = make_slot (e.get ());
      Chain_Stand_In chain (*slot);
      for (int n = 0; n <= 64; ++n)
      {
         // The whole 64-sample buffers are compared, so that nothing past n
         // is touched either.
         float l [64];
         float r [64];
         std::copy (noise.begin (), noise.end (), l);
         std::copy (noise.rbegin (), noise.rend (), r);
         // NaN and infinity would expose arithmetic that ordinary samples might survive unchanged.
         l [1] = std::nanf ("");
         r [2] = -INFINITY;
         float l0 [64];
         float r0 [64];
         std::memcpy (l0, l, sizeof (l));
         std::memcpy (r0, r, sizeof (r));
         chain.process (l, r, n);
         // Bytes are compared, not floats: NaN is unequal to itself, and 0.0 equals -0.0.
         ASSERT_EQ (std::memcmp (l, l0, sizeof (l)), 0) << type << "/" << n;
         ASSERT_EQ (std::memcmp (r, r0, sizeof (r)), 0) << type << "/" << n;
      }
   }
}

TEST (Engine_FX, processing_before_preparation_changes_nothing)
{
   for (int type = 0; type < FX_TYPE_COUNT; ++type)
   {
      auto e = slot_element (type);
      auto slot = make_slot (e.get ());
      std::vector <SG_Processor *> nodes;
      // The nodes are linked, but prepareToPlay is left out on purpose: that is the state under
      // test. The caller owns the nodes and deletes them below while the slot still exists, so the
      // slot must neither delete them nor use them in its destructor.
      slot->SG_Process_Construct_LEVEL_FX (&nodes, Chain_Stand_In::bezier ());
      float l [64];
      float r [64];
      std::fill (l, l + 64, 0.5f);
      std::fill (r, r + 64, -0.5f);
      juce::MidiBuffer midi;
      int trig [67] = {};
      bool sync = false;
      // Input and output are the same buffers, so an untouched buffer means the audio passed
      // through unchanged.
      slot->process_Stereo (l, r, nullptr, nullptr, l, r, trig, &sync, nullptr, midi, 0, 0, 64);
      for (int k = 0; k < 64; ++k)
      {
         ASSERT_EQ (l [k], 0.5f) << type;
         ASSERT_EQ (r [k], -0.5f) << type;
      }
      EXPECT_TRUE (midi.isEmpty ());
      for (SG_Processor *node : nodes)
      {
         delete node;
      }
   }
}

TEST (Engine_FX, processing_allocates_nothing)
{
   for (int type = 0; type < FX_TYPE_COUNT; ++type)
   {
      auto e = slot_element (type);
      auto slot = make_slot (e.get ());
      Chain_Stand_In chain (*slot);
      std::vector <float> l = velq_test::make_noise (64, 1u);
      std::vector <float> r = velq_test::make_noise (64, 2u);
      // Counting starts only after the slot, the chain and the noise vectors exist, since building
      // those allocates. From here on, only processing and clearing are measured.
      velq_test::AllocationCounter counter;
      for (int i = 0; i < 8; ++i)
      {
         chain.process (l.data (), r.data (), 64);
         // A block of 17 after one of 64 catches working memory that is resized with the block
         // length.
         chain.process (l.data (), r.data (), 17);
         slot->Clear_Buffers ();
      }
      EXPECT_EQ (counter.count (), 0u) << "type " << type;
   }
}

TEST (Engine_FX, building_and_destroying_every_type_repeatedly_leaks_nothing)
{
   std::vector <std::unique_ptr <juce::XmlElement>> elements;
   for (int type = -1; type <= FX_TYPE_COUNT; ++type)
   {
      elements.push_back (slot_element (type));
      // The saved child makes each build run the loading path too, not only the description.
      elements.back ()->createNewChildElement ("SG0")->setAttribute ("SG_NAME", "x");
   }
   // The leak checker finds a lost block after one round; a few more catch
   // state carried from one build of a type to the next.
   for (int round = 0; round < 10; ++round)
   {
      for (const auto &e : elements)
      {
         Engine_FX slot (e.get (), 44100.0, 0, false, Chain_Stand_In::bezier ());
         std::vector <SG_Processor *> nodes;
         slot.SG_Process_Construct_LEVEL_FX (&nodes, Chain_Stand_In::bezier ());
         slot.prepareToPlay (48000.0, 64, 0, Chain_Stand_In::bezier ());
         // The slot is destroyed after this loop, at the end of the scope, when its nodes are
         // already gone.
         for (SG_Processor *node : nodes)
         {
            delete node;
         }
      }
   }
   // Nothing is asserted in the test itself: the verdict comes from the leak checker.
   SUCCEED ();
}
