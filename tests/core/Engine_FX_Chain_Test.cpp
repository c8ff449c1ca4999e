/*
 * Builds small trees of Engine_FX_Chain nodes in memory and checks how a root prepares, modulates,
 * processes and destroys them. A test makes a root, hangs slots and generators on it, sets
 * parameters through their SG data, and calls prepareToPlay where a sample rate matters. The slot
 * processors are collected only after the children exist, because the collection walks the tree as
 * it stands at that moment. Audio then goes through in slices of 64 samples, and results are
 * compared with literal values or with a second tree run separately. The processor pool is shared
 * between roots, so the last test checks that it comes back unchanged.
 */
#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/WTS_Structure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using velq_test::add_child;
using velq_test::add_generator;
using velq_test::new_root;

namespace
{

// These are a slot type for add_child and two positions in that slot's parameter list. settle uses
// the even positions 2 * band for the gates, and the solo of band 3 sits at 2 * 3 + 1 = 7.
constexpr int NOISE_TYPE = 12;
constexpr int P_SOLO_3 = 7;
constexpr int P_DRY_WET = 32;

// Takes ownership of the raw pointer, so each root is destroyed when its test, or its loop pass,
// ends.
std::unique_ptr <Engine_FX_Chain> root_ptr () { return std::unique_ptr <Engine_FX_Chain> (new_root ()); }

// Call this once per root, after its slots are added: the pointer is overwritten without freeing
// an earlier list, and slots added later would have no processors in it.
void build_slot_processors (Engine_FX_Chain &root)
{
   root.SG_Proc_FX = new std::vector <SG_Processor *> ();
   root.SG_Process_Collect_FX_SG_Proc (root.SG_Proc_FX);
}

// Needs a node that has an FX, which a bare root does not, and an index inside the list, since
// operator [] checks no bounds.
SG *param (Engine_FX_Chain &slot_node, int index)
{
   return slot_node.FX->get_SG_List () [static_cast <size_t> (index)];
}

TEST (Engine_FX_Chain, FreshNode)
{
   auto root = root_ptr ();
   const Engine_FX_Chain &n = *root;

   struct Special
   {
      const char *name;
      int kind;
   };
   // One row per special generator, in SG_SPECIAL order. The kinds are not consecutive: 11 is left
   // out between PLAQUE 2 and SUPERFORM 1. The loop below is bounded by SG_SPECIAL_COUNT, so a new
   // special generator needs a row here too.
   const Special specials [] =
   {
      { "BACK", 7 }, { "FRONT", 8 }, { "PLAQUE 1", 9 }, { "PLAQUE 2", 10 },
      { "SUPERFORM 1", 12 }, { "SUPERFORM 2", 13 }, { "SUPERFORM 3", 14 }
   };
   for (int i = 0; i < Engine_FX_Chain::SG_SPECIAL_COUNT; ++i)
   {
      SCOPED_TRACE (specials [i].name);
      const SG_DATA &d = *n.SG_SPECIAL [i]->data;
      EXPECT_EQ (d.SG_GUI_SHOWS_AS, specials [i].kind);
      EXPECT_STREQ (d.SG_NAME, specials [i].name);
      EXPECT_STREQ (d.SG_FINAL_LABEL, specials [i].name);
      EXPECT_TRUE (d.SG_IS_SPECIAL);
      EXPECT_EQ (d.SG_MODE, SG_MODE_LFO);
   }

   // ASSERT stops at the first wrong level, so one bad default does not print a failure for every
   // level after it.
   for (int lv = 0; lv < Engine_FX_Chain::NBR_LEVELS; ++lv)
   {
      ASSERT_EQ (n.WH_P [lv], 13.0f) << lv;
      ASSERT_TRUE (n.WH_S [lv]) << lv;
      ASSERT_EQ (n.WH_C [lv], 21) << lv;
      ASSERT_EQ (n.WH_N [lv] [0], '\0') << lv;
   }

   EXPECT_EQ (n.ID_RK, 0);
   EXPECT_EQ (n.ID_LV, 0);
   EXPECT_EQ (n.ID_FX, -1);
   EXPECT_EQ (n.Global_SCREEN_DIV, 0.75f);
   EXPECT_EQ (n.VELQ_Lock_WH_Proportion, 6.5f);
   EXPECT_FALSE (n.VELQ_Lock_WH);
   EXPECT_EQ (n.MASTER_show_VELQ, 0);
   EXPECT_TRUE (n.resync_request);
   EXPECT_FALSE (n.modulation_reset);
   EXPECT_EQ (n.preset_name, "INIT");
   EXPECT_EQ (n.load_mode, -1);
   EXPECT_EQ (n.sample_rate, -1.0);
   EXPECT_EQ (n.block_size, -1);
   // 2.0 is the bar of 120 bpm in 4: 4 * 60 / 120. The tempo test relies on it as the value used
   // before any valid tempo arrives.
   EXPECT_EQ (n.seconds_per_bar, 2.0);
   EXPECT_EQ (n.SG_Proc_FX, nullptr);
   EXPECT_EQ (n.FX, nullptr);
   EXPECT_TRUE (n.POST_list.empty ());
}

TEST (Engine_FX_Chain, PresetNameIsDevFollowedByANumberUpTo999998)
{
   // Checks fifty separately built roots, since a single name could meet the format by chance.
   for (int i = 0; i < 50; ++i)
   {
      auto root = root_ptr ();
      const std::string name = root->TEMP_DEV_NAME_FOR_PRESET;
      ASSERT_EQ (name.compare (0, 3, "DEV"), 0) << name;
      const std::string digits = name.substr (3);
      ASSERT_FALSE (digits.empty ()) << name;
      ASSERT_TRUE (std::all_of (digits.begin (), digits.end (), [] (char c) { return c >= '0' && c <= '9'; })) << name;
      // A lone "0" is accepted but padding is not: "DEV0" passes and "DEV007" fails.
      ASSERT_TRUE (digits == "0" || digits [0] != '0') << name;
      // The length is checked before std::stol, so the conversion gets at most six digits and
      // cannot overflow.
      ASSERT_LE (digits.size (), 6u) << name;
      ASSERT_LE (std::stol (digits), 999998) << name;
   }
}

// The bar length that the modulation receives, and whether it is told that
// the tempo changed, slice after slice.
TEST (Engine_FX_Chain, TempoMemoryAndSecondsPerBar)
{
   auto root = root_ptr ();
   Engine_FX_Chain *slot = add_child (*root, 0);
   build_slot_processors (*root);
   SG_DATA &watched = *param (*slot, 0)->data;
   // A bar-synchronised generator would consume the resync mark itself.
   watched.SG_SYNC = 0;

   struct Slice
   {
      const char *what;
      double bpm;
      int num;
      int den;
      // Whether this slice must set SG_RESYNC on the watched parameter.
      bool changed;
      double bar;
   };
   const double nan = std::numeric_limits <double>::quiet_NaN ();
   // The bar is numerator * 60 / bpm: 3 * 60 / 60 = 3.0 and 6 * 60 / 90 = 4.0. The denominator
   // does not enter it, yet changing it alone from 4 to 8 still counts as a change. Rows with a
   // zero, negative or NaN value raise no mark and keep the last valid bar, 3.0. The order of the
   // rows matters, as each is judged against the ones before it.
   const Slice slices [] =
   {
      { "first slice",         120.0, 4, 4, true,  2.0 },
      { "same",                120.0, 4, 4, false, 2.0 },
      { "denominator only",    120.0, 4, 8, true,  2.0 },
      { "60 in 3",              60.0, 3, 8, true,  3.0 },
      { "tempo 0",               0.0, 3, 8, false, 3.0 },
      { "numerator 0",          60.0, 0, 8, false, 3.0 },
      { "both negative",        -5.0, -2, 8, false, 3.0 },
      { "tempo not a number",    nan, 3, 8, false, 3.0 },
      { "back to 120 in 4",    120.0, 4, 8, true,  2.0 },
      { "90 in 6",              90.0, 6, 8, true,  4.0 },
   };
   juce::AudioPlayHead::CurrentPositionInfo pos;
   pos.isPlaying = true;
   float left [64] = {};
   float right [64] = {};
   int scratch [67] = {};
   std::vector <WTS_Structure *> requests;
   for (const Slice &s : slices)
   {
      SCOPED_TRACE (s.what);
      pos.bpm = s.bpm;
      pos.timeSigNumerator = s.num;
      pos.timeSigDenominator = s.den;
      // Cleared before each slice because nothing else clears it here. A mark left by an earlier
      // row would otherwise look like a change in this one.
      watched.SG_RESYNC = false;
      root->SG_Process_execute_node (&pos, left, right, scratch, 64, &requests);
      EXPECT_EQ (watched.SG_RESYNC, s.changed);
      EXPECT_DOUBLE_EQ (root->seconds_per_bar, s.bar);
      EXPECT_DOUBLE_EQ (watched.SG_SYNC_BAR_IN_SECOND, s.bar);
      EXPECT_TRUE (std::isfinite (watched.SG_SYNC_BAR_IN_SECOND));
   }

   // Tempo and numerator 0 before any valid value: 120 in 4.
   auto fresh = root_ptr ();
   // A new root has no earlier tempo to fall back on, unlike the zero rows above. pos still
   // carries denominator 8 from the last row, and the first slice must set the mark although bpm
   // and numerator are unusable.
   Engine_FX_Chain *fresh_slot = add_child (*fresh, 0);
   build_slot_processors (*fresh);
   pos.bpm = 0.0;
   pos.timeSigNumerator = 0;
   fresh->SG_Process_execute_node (&pos, left, right, scratch, 64, &requests);
   EXPECT_DOUBLE_EQ (fresh->seconds_per_bar, 2.0);
   EXPECT_TRUE (param (*fresh_slot, 0)->data->SG_RESYNC);
}

TEST (Engine_FX_Chain, SliceClearsTheResetRequestOnlyWhereProcessorsExist)
{
   auto root = root_ptr ();
   Engine_FX_Chain *slot = add_child (*root, 0);
   build_slot_processors (*root);
   juce::AudioPlayHead::CurrentPositionInfo pos;
   pos.bpm = 90.0;
   pos.timeSigNumerator = 3;
   pos.timeSigDenominator = 4;
   float left [64] = {};
   float right [64] = {};
   int scratch [67] = {};

   root->modulation_reset = true;
   slot->modulation_reset = true;
   // Only the root had its processors collected, so the slot's SG_Proc_FX is still null. The call
   // must then leave everything alone: the reset request stays pending and the tempo memory stays
   // at zero.
   slot->SG_Process_execute_node (&pos, left, right, scratch, 64, nullptr);
   EXPECT_TRUE (slot->modulation_reset);
   EXPECT_EQ (slot->last_bpm, 0.0);
   EXPECT_EQ (slot->last_numerator, 0);
   EXPECT_EQ (slot->last_denominator, 0);
   EXPECT_EQ (slot->seconds_per_bar, 2.0);

   root->SG_Process_execute_node (&pos, left, right, scratch, 64, nullptr);
   EXPECT_FALSE (root->modulation_reset);
   EXPECT_EQ (root->last_bpm, 90.0);
   // 3 * 60 / 90 gives 2.0, the same as the default, so it is last_bpm above that shows the slice
   // was really taken in.
   EXPECT_DOUBLE_EQ (root->seconds_per_bar, 2.0);
}

TEST (Engine_FX_Chain, UpdateSyncMarksOnlyLfoGenerators)
{
   auto root = root_ptr ();
   add_child (*root, NOISE_TYPE);
   add_child (*root, 0);
   for (int mode : { SG_MODE_FLW, SG_MODE_LFO, SG_MODE_SEQ, SG_MODE_ENV, SG_MODE_WAV, SG_MODE_META, SG_MODE_LFO })
   {
      // The size before the add serves as the running index, so the generators are numbered 0 to 6
      // in the order of the mode list.
      add_generator (*root, 0, int (root->SG_CHAIN.size ()), mode);
   }
   const auto marked = [&]
   {
      std::vector <bool> m;
      for (const SG *g : root->SG_CHAIN)
      {
         m.push_back (g->data->SG_RESYNC);
      }
      return m;
   };

   // The second argument alone marks nothing. This also shows that new generators start unmarked,
   // so the marks found after the next call come from that call.
   root->update_Sync (false, true);
   EXPECT_EQ (marked (), std::vector <bool> (7, false));
   root->update_Sync (true, false);
   // The two true entries are positions 1 and 6, where the mode list holds SG_MODE_LFO.
   EXPECT_EQ (marked (), (std::vector <bool> { false, true, false, false, false, false, true }));
}

TEST (Engine_FX_Chain, PrepareReachesSlotsAndStructureGeneratorsOnly)
{
   auto root = root_ptr ();
   Engine_FX_Chain *a = add_child (*root, NOISE_TYPE);
   // A node of type -1 between the root and b0, so that reaching b0 proves the walk goes down more
   // than one level.
   Engine_FX_Chain *b = add_child (*root, -1);
   Engine_FX_Chain *b0 = add_child (*b, 0);
   SG *structure = add_generator (*root, 0, 0, SG_MODE_LFO);
   // Set before the copy is made, so both records start at 512. After prepareToPlay the structure
   // generator reads 64, while the copy in MASTER_SG_CHAIN must still read 512.
   structure->data->SG_BLOCK_SIZE = 512;
   SG *copy = new SG (structure);
   root->MASTER_SG_CHAIN.push_back (copy);

   root->prepareToPlay (96000.0, 1824);
   EXPECT_EQ (root->sample_rate, 96000.0);
   EXPECT_EQ (root->seconds_per_sample, 1.0 / 96000.0);
   EXPECT_EQ (root->latency, 1824);
   EXPECT_EQ (root->block_size, 64);
   EXPECT_EQ (structure->data->SG_SAMPLE_RATE, 96000.0);
   EXPECT_EQ (structure->data->SG_BLOCK_SIZE, 64);
   EXPECT_EQ (copy->data->SG_BLOCK_SIZE, 512);
   EXPECT_EQ (root->SG_SPECIAL [0]->data->SG_SAMPLE_RATE, 44100.0);
   for (const Engine_FX_Chain *node : { a, b0 })
   {
      EXPECT_EQ (node->FX->get_Sample_Rate (), 96000.0);
      EXPECT_EQ (node->FX->get_Block (), 64);
      EXPECT_EQ (node->FX->get_Latency (), 1824);
      EXPECT_EQ (node->block_size, 64);
   }

   // The same rate again leaves the records as they are.
   SG_DATA before;
   // Copies the raw bytes, padding included, which a plain assignment need not do. The memcmp
   // below then fails only if the second prepareToPlay wrote something different.
   std::memcpy (&before, structure->data, sizeof (SG_DATA));
   root->prepareToPlay (96000.0, 1824);
   EXPECT_EQ (std::memcmp (&before, structure->data, sizeof (SG_DATA)), 0);

   root->set_PREFERENCES_Compute_Waveforms (true);
   EXPECT_TRUE (a->FX->compute_Waveforms);
   EXPECT_TRUE (b0->FX->compute_Waveforms);
   root->set_PREFERENCES_Compute_Waveforms (false);
   EXPECT_FALSE (a->FX->compute_Waveforms);
   EXPECT_FALSE (b0->FX->compute_Waveforms);
}

TEST (Engine_FX_Chain, CollectsOneProcessorPerSlotParameterInChildOrder)
{
   auto root = root_ptr ();
   Engine_FX_Chain *a = add_child (*root, NOISE_TYPE);
   Engine_FX_Chain *b = add_child (*root, -1);
   Engine_FX_Chain *b0 = add_child (*b, 0);
   // A slot node's children are not visited.
   add_child (*a, 0);
   // A null child must be skipped by the collection, not followed.
   root->FX_CHAIN.push_back (nullptr);

   build_slot_processors (*root);
   std::vector <SG *> expected;
   for (const Engine_FX_Chain *node : { a, b0 })
   {
      // Slots are expected depth first in child order: all parameters of a, then those of b0. Node
      // b adds none of its own.
      for (SG *g : node->FX->get_SG_List ())
      {
         expected.push_back (g);
      }
   }
   ASSERT_EQ (root->SG_Proc_FX->size (), expected.size ());
   for (size_t i = 0; i < expected.size (); ++i)
   {
      EXPECT_EQ ((*root->SG_Proc_FX) [i]->sg, expected [i]) << i;
   }

   // Puts a processor in the second list as well, so that SG_Process_Delete has both SG_Proc_FX
   // and SG_Proc_CHAIN to empty.
   root->SG_Proc_CHAIN.push_back (SG_Processor::create_for (root->SG_SPECIAL [0], velq_test::core_bezier ()));
   root->SG_Process_Delete ();
   EXPECT_EQ (root->SG_Proc_FX, nullptr);
   EXPECT_TRUE (root->SG_Proc_CHAIN.empty ());
}

// A signal through a two-slot root against the same two slots run one after
// the other on their own.
class Two_Noise_Slots : public ::testing::Test
{
protected:
   // 300 slices of 64 samples are 19200 samples, or 0.4 seconds at 48000 Hz.
   static constexpr int NBR_SLICES = 300;

   // A root holding one noise slot at child index, with its settings.
   static std::unique_ptr <Engine_FX_Chain> single (int index)
   {
      auto root = root_ptr ();
      for (int i = 0; i < index; ++i)
      {
         // Null entries fill the places before the slot, so it keeps the child index it has in the
         // two-slot root.
         root->FX_CHAIN.push_back (nullptr);
      }
      settle (*add_child (*root, NOISE_TYPE), index);
      root->prepareToPlay (48000.0, 0);
      build_slot_processors (*root);
      return root;
   }

   // Slot 0 gates every band, slot 1 solos band 3.
   static void settle (Engine_FX_Chain &node, int index)
   {
      if (index == 0)
      {
         for (int band = 0; band < 8; ++band)
         {
            // Positions 0, 2, up to 14: one gate for each of the eight bands.
            param (node, 2 * band)->data->SG_GUI_POS_CURRENT_IN = 0.35f;
         }
      }
      else
      {
         param (node, P_SOLO_3)->data->SG_GUI_POS_CURRENT_IN = 1.f;
      }
   }

   // Runs the signal through the roots in turn, slice by slice; counts the
   // allocations of the processing.
   static std::vector <float> run (const std::vector <Engine_FX_Chain *> &roots, std::vector <float> signal,
                                   size_t *allocations = nullptr)
   {
      // Both channels start from the same samples and are processed in place, but only the left
      // one is returned. The signal is taken by value, so the caller can feed the same input to
      // several runs.
      std::vector <float> right = signal;
      std::vector <WTS_Structure *> requests;
      const size_t n = velq_test::process_slices (roots, signal.data (), right.data (), NBR_SLICES, &requests);
      if (allocations != nullptr)
      {
         *allocations = n;
      }
      return signal;
   }

   static std::vector <float> input ()
   {
      std::vector <float> x = velq_test::make_noise (NBR_SLICES * 64, 7, 0.2f);
      const std::vector <float> tone = velq_test::make_sine (NBR_SLICES * 64, 440.0, 48000.0, 0.3);
      for (size_t i = 0; i < x.size (); ++i)
      {
         x [i] += tone [i];
      }
      return x;
   }
};

TEST_F (Two_Noise_Slots, SlotsRunInChildOrderInPlaceWithoutAllocating)
{
   auto root = root_ptr ();
   settle (*add_child (*root, NOISE_TYPE), 0);
   settle (*add_child (*root, NOISE_TYPE), 1);
   root->prepareToPlay (48000.0, 0);
   build_slot_processors (*root);

   const std::vector <float> x = input ();
   // Starts at 1 so that the expected 0 can only come from run having written the count.
   size_t allocations = 1;
   const std::vector <float> y = run ({ root.get () }, x, &allocations);
   EXPECT_EQ (allocations, 0u);

   auto first = single (0);
   auto second = single (1);
   // Exact equality, with no tolerance: the two-slot root must do the same arithmetic as slot 0
   // followed by slot 1.
   EXPECT_EQ (y, run ({ first.get (), second.get () }, x));

   // New roots are needed because first and second have already processed 300 slices and may carry
   // state from them.
   auto second_alone = single (1);
   auto first_alone = single (0);
   // The reversed order must give another result, otherwise the equality above would say nothing
   // about the order of the slots.
   EXPECT_NE (y, run ({ second_alone.get (), first_alone.get () }, x));
   EXPECT_NE (y, x);
}

// A Dry/Wet of exactly 0 leaves a slot's buffers untouched: the slice in which
// it is set passes unchanged only when the modulation ran before the slots.
TEST_F (Two_Noise_Slots, ModulationRunsBeforeTheSlots)
{
   auto root = root_ptr ();
   Engine_FX_Chain *a = add_child (*root, NOISE_TYPE);
   Engine_FX_Chain *b = add_child (*root, NOISE_TYPE);
   settle (*a, 0);
   settle (*b, 1);
   root->prepareToPlay (48000.0, 0);
   build_slot_processors (*root);

   const std::vector <float> x = input ();
   juce::AudioPlayHead::CurrentPositionInfo pos;
   juce::MidiBuffer midi;
   bool follow = false;
   int scratch [67] = {};
   float l [64];
   float r [64];
   float dry_l [64];
   float dry_r [64];
   for (int s = 0; s < 40; ++s)
   {
      // Both slots go to 0 together, as one slot still partly wet would change the buffers. The 30
      // slices before this show that the slots do alter the signal.
      if (s == 30)
      {
         param (*a, P_DRY_WET)->data->SG_GUI_POS_CURRENT_IN = 0.f;
         param (*b, P_DRY_WET)->data->SG_GUI_POS_CURRENT_IN = 0.f;
      }
      // The buffers are processed in place, so they are refilled every slice; the dry copies also
      // serve as the reference for the comparison.
      std::copy (x.begin () + s * 64, x.begin () + s * 64 + 64, l);
      std::copy (l, l + 64, r);
      std::copy (l, l + 64, dry_l);
      std::copy (l, l + 64, dry_r);
      root->process_Stereo (&pos, l, r, nullptr, nullptr, dry_l, dry_r, scratch, &follow, midi, 0, 64, nullptr, 0);
      const bool untouched = std::equal (l, l + 64, dry_l) && std::equal (r, r + 64, dry_r);
      // Slice 30 decides: if the slots ran before the modulation, they would still use the old
      // Dry/Wet there, and the signal would first pass unchanged at slice 31.
      EXPECT_EQ (untouched, s >= 30) << s;
   }
}

TEST (Engine_FX_Chain, BuildAndDestroyKeepsThePool)
{
   std::vector <SG_Processor *> *pool = velq_test::core_pool ();
   // A copy of the pointers, not of the nodes, so the later comparison covers the pool's size, its
   // order and the identity of each node.
   const std::vector <SG_Processor *> before = *pool;
   for (int cycle = 0; cycle < 100; ++cycle)
   {
      // Each pass destroys its root at the closing brace, with processors, generators, a shape and
      // the slot's command still attached.
      auto root = root_ptr ();
      Engine_FX_Chain *a = add_child (*root, NOISE_TYPE);
      add_child (*root, 0);
      SG *g = add_generator (*root, 0, 0, SG_MODE_LFO);
      g->SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store ());
      root->MASTER_SG_CHAIN.push_back (new SG (g));
      root->prepareToPlay (44100.0, 837);
      build_slot_processors (*root);
      root->SG_Proc_CHAIN.push_back (SG_Processor::create_for (g, velq_test::core_bezier ()));
      root->___POST (false, CMD_GUI_VALUE_LABEL, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, new char [128] {});
      a->FX->POST_list.push_back (new COMMAND_POST);
   }
   ASSERT_EQ (*pool, before);
   for (SG_Processor *node : *pool)
   {
      // A pooled node outlives the root, so it must no longer point to a generator that was
      // destroyed with it.
      EXPECT_EQ (node->sg, nullptr);
   }
}

} // namespace
