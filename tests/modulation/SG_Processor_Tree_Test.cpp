// The modulation node tree: building, preparation, fake nodes and the slice
// pipeline, driven through the chain stand-in.

#include "ModulationTestChain.h"

#include "modulation/SG_Proc_Operators.h"
#include "modulation/SG_SYNC.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using velq_test::ModulationTestChain;
using velq_test::set_control;

namespace
{

// Control values are normalised, so a mode or tempo index has to be turned into the knob value
// that decodes to the same step. Writing the bare index into a control would select something
// else.
float sync_value (int mode)   { return _SG_Step_Value (mode, SG_SYNC_STEPS); }
float tempo_value (int index) { return _SG_Step_Value (index, SG_TEMPO_STEPS); }

// Writes the knob target straight into the generator's record. No rebuild is needed afterwards,
// because the next slice picks the value up.
void set_knob (SG *g, float v)
{
   g->data->SG_GUI_POS_CURRENT_IN = v;
}

// Depth of the longest path below a node; -1 when a path repeats a node.
int depth_below (const SG_Processor *n, std::vector <const SG_Processor *> &path)
{
   // The path holds only the nodes between the start and this one, not every node seen so far. A
   // node shared by two branches is therefore fine, and only a node met again below itself counts
   // as a cycle.
   if (std::find (path.begin (), path.end (), n) != path.end ())
   {
      return -1;
   }
   path.push_back (n);
   int depth = 0;
   // The parent and the control inputs are both followed, since a cycle can run through either
   // kind of link. Fake nodes are left out.
   std::vector <const SG_Processor *> next { n->parent };
   next.insert (next.end (), std::begin (n->input_node), std::end (n->input_node));
   for (const SG_Processor *m : next)
   {
      if (m == nullptr)
      {
         continue;
      }
      const int d = depth_below (m, path);
      if (d < 0)
      {
         // The early return skips the pop below, so after -1 the path still holds the nodes of the
         // failing branch. A caller must start the next search with an empty path.
         return -1;
      }
      // A node without links returns 0 and each link adds one, so a root whose parent has one
      // input without further links gives 2.
      depth = std::max (depth, d + 1);
   }
   path.pop_back ();
   return depth;
}

} // namespace

TEST (SG_Processor_Tree, UnmodulatedParameterFollowsItsKnobOncePerSlice)
{
   ModulationTestChain chain;
   SG *p = chain.add_param (0, 0);
   set_knob (p, 0.37f);
   chain.rebuild ();
   chain.run_slice ();
   // Stride 0 means that one value stands for the whole slice, so out [0] is the only sample that
   // counts.
   EXPECT_EQ (chain.slot (0).nodes [0]->stride, 0);
   EXPECT_FLOAT_EQ (chain.slot (0).nodes [0]->out [0], 0.37f);
   set_knob (p, 0.6f);
   chain.run_slices (3);
   EXPECT_EQ (chain.slot (0).nodes [0]->stride, 0);
   // Sample 50 is read through the slot, which has to return the single value for a position past
   // the first one.
   EXPECT_FLOAT_EQ (chain.slot (0).value (0, 50), 0.6f);
}

TEST (SG_Processor_Tree, BuildLinksParentsInputsAndFakes)
{
   ModulationTestChain chain;
   SG *lfo   = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   SG *rate  = chain.add_generator (0, 0, 2, SG_MODE_FLW);
   SG *other = chain.add_generator (0, 0, 3, SG_MODE_LFO);
   SG *p1    = chain.add_param (0, 0);
   SG *p2    = chain.add_param (0, 1);
   // This parameter gets a parent identity that no generator here has, to show that the lookup
   // failing is not fatal.
   SG *lost  = chain.add_param (1, 0);
   ModulationTestChain::link_parent (p1, lfo);
   ModulationTestChain::link_parent (p2, rate);
   ModulationTestChain::link_control (lfo, SGC_RATE, rate);
   ModulationTestChain::link_control (lfo, SGC_OTHER, other);
   ModulationTestChain::link_control (rate, SGC_OTHER, other);
   lost->data->CONNECTED_TO_PARENT_LV = 0;
   lost->data->CONNECTED_TO_PARENT_SG = 9;
   // The links above are only identities stored in the records. They become node pointers here, so
   // the tree is inspected after this call.
   chain.rebuild ();

   SG_Processor *n1 = chain.root_of (p1);
   ASSERT_NE (n1->parent, nullptr);
   EXPECT_EQ (n1->parent->sg, lfo);
   EXPECT_EQ (n1->parent->consumer, n1);
   // Parameter generators take no inputs and no fakes.
   EXPECT_EQ (n1->fake_node [0], nullptr);
   EXPECT_EQ (n1->input_node [SGC_RATE], nullptr);

   const SG_Processor *lfo_node = n1->parent;
   ASSERT_NE (lfo_node->input_node [SGC_RATE], nullptr);
   EXPECT_EQ (lfo_node->input_node [SGC_RATE]->sg, rate);
   // The rate generator is both a parent of p2 and an input of the LFO: one
   // pool node serves both.
   EXPECT_EQ (chain.pool_nodes_of (rate), 1);
   EXPECT_EQ (chain.root_of (p2)->parent, lfo_node->input_node [SGC_RATE]);
   // "other" feeds two generators; its consumer is the one that linked it last.
   EXPECT_EQ (chain.pool_nodes_of (other), 1);
   EXPECT_EQ (chain.pool_node_of (other)->consumer, lfo_node);
   for (int i = 0; i < SG_Processor::NBR_CONTROLS; ++i)
   {
      // Each control gets a fake, including Rate and Other, which already have a generator feeding
      // them. A null sg tells a fake from a generator node, and its target starts at the control's
      // stored value.
      ASSERT_NE (lfo_node->fake_node [i], nullptr);
      EXPECT_EQ (lfo_node->fake_node [i]->sg, nullptr);
      EXPECT_EQ (lfo_node->fake_node [i]->value_in, lfo->data->SGC_GUI_CURRENT_IN [i]);
   }
   EXPECT_EQ (lfo->data->SG_COLOR_DEFAULT, chain.level_colours [0]);
   EXPECT_EQ (p1->data->SG_COLOR_DEFAULT, chain.level_colours [0]);
   EXPECT_TRUE (p1->data->SG_RESYNC);

   // A parent that does not exist is tolerated.
   SG_Processor *n3 = chain.root_of (lost);
   // The missing parent has to end as a null pointer, and the slices that follow must still give a
   // finite output for this parameter.
   EXPECT_EQ (n3->parent, nullptr);
   chain.run_slices (4);
   EXPECT_TRUE (std::isfinite (n3->out [0]));
}

TEST (SG_Processor_Tree, EditorIdentityGetsTheFakeTable)
{
   ModulationTestChain chain;
   SG *lfo  = chain.add_generator (0, 0, 1, SG_MODE_FLW);
   SG *feed = chain.add_generator (0, 0, 2, SG_MODE_LFO);
   SG *p    = chain.add_param (0, 0);
   ModulationTestChain::link_parent (p, lfo);
   ModulationTestChain::link_control (lfo, SGC_MORPH, feed);
   // No generator with this identity is added. The "In" fake is thus expected to be inactive
   // because of the stored link alone, not because a parent node was found.
   lfo->data->CONNECTED_TO_PARENT_LV = 3;
   lfo->data->CONNECTED_TO_PARENT_SG = 7;
   // The editor identity is set before the rebuild, since the table is compared straight after it
   // without a slice in between.
   chain.editor_rk = 0;
   chain.editor_lv = 0;
   chain.editor_sg = 1;
   chain.rebuild ();

   const SG_Processor *n = chain.root_of (p)->parent;
   for (int i = 0; i < SG_Processor::NBR_CONTROLS; ++i)
   {
      // The pointers are compared, not the values: the editor table must refer to the very fakes
      // that the node uses, so that a change on one side is seen on the other.
      EXPECT_EQ (chain.editor_fakes [i], n->fake_node [i]);
   }
   EXPECT_FALSE (n->fake_active [SGC_MORPH]);
   // "In" of a follower with a parent link comes from that parent.
   EXPECT_FALSE (n->fake_active [SGC_IN]);
   EXPECT_TRUE (n->fake_active [SGC_RATE]);
}

TEST (SG_Processor_Tree, FakeNodeGlidesOverTwentyMilliseconds)
{
   ModulationTestChain chain;
   SG *g = chain.add_generator (0, 0, 1, SG_MODE_FLW);
   ModulationTestChain::link_parent (chain.add_param (0, 0), g);
   chain.rebuild ();
   SG_Processor *fake = chain.root_of (chain.slot (0).params [0])->parent->fake_node [SGC_RATE];
   // Target and follower are set by hand after the rebuild, which had seeded the target from the
   // control. The glide therefore covers the full range from 0 to 1.
   fake->value_in = 1.f;
   fake->value_follow = 0.f;

   int samples = 0;
   int reached = -1;
   // The limit ends the loop if the glide never arrives. In that case reached stays -1 and the
   // comparison with 882 fails instead of the test hanging.
   while (reached < 0 && samples < 2000)
   {
      // The node is called directly, without the chain, so each call advances the glide by exactly
      // 64 samples.
      fake->SG_Process_node_Process (nullptr, nullptr, nullptr, nullptr, nullptr, 64, nullptr, false, true, 2.0, false, nullptr);
      ASSERT_EQ (fake->stride, 1);
      for (int k = 0; k < 64 && reached < 0; ++k)
      {
         if (fake->out [k] >= 1.f)
         {
            // The count is one-based. Thirteen full blocks give 832 samples, and the target is met
            // at k = 49 of the fourteenth, so 832 + 49 + 1 = 882.
            reached = samples + k + 1;
         }
      }
      samples += 64;
   }
   // The step is 50 / 44100 per sample, so a distance of 1 takes 44100 / 50 = 882 samples, which
   // is 20 ms.
   EXPECT_EQ (reached, 882);
   fake->SG_Process_node_Process (nullptr, nullptr, nullptr, nullptr, nullptr, 64, nullptr, false, true, 2.0, false, nullptr);
   // Once the target is reached, the next block has nothing left to ramp and goes back to a single
   // value. That value must be exactly 1, without a rounding rest from the added steps.
   EXPECT_EQ (fake->stride, 0);
   EXPECT_EQ (fake->out [0], 1.f);
}

TEST (SG_Processor_Tree, PreparationAndItsSampleRateFloor)
{
   ModulationTestChain chain;
   SG *flw = chain.add_generator (0, 0, 1, SG_MODE_FLW);
   SG *p   = chain.add_param (0, 0);
   ModulationTestChain::link_parent (p, flw);
   set_knob (flw, 0.5f);
   chain.rebuild ();
   SG_Processor *root = chain.root_of (p);
   SG_Processor *node = root->parent;

   // Clear: everything is processed.
   EXPECT_TRUE (root->SG_Process_node_Pre_Process_Init (2000.0, true, true, 2.0, false));
   EXPECT_TRUE (node->needs_processing);
   // Rates of 2000 and below are replaced by 44100. The 0.0 case matters most, because the
   // smoothing step divides by the rate and would become infinite.
   for (double low : { 2000.0, 1000.0, 0.0 })
   {
      root->SG_Process_node_Pre_Process_Init (low, true, true, 2.0, false);
      EXPECT_EQ (node->sample_rate, 44100.0) << low;
      EXPECT_EQ (node->smooth_step, 50.f / 44100.f) << low;
   }
   // A few slices let the follower arrive at its knob value of 0.5. Before that it would still be
   // moving and would rightly ask for processing.
   chain.run_slices (3);

   // A follower at rest needs nothing, unless its Proc control is "PLAYSTOP".
   EXPECT_FALSE (node->SG_Process_node_Pre_Process_Init (96000.0, false, true, 2.0, false));
   // The rate and the smoothing step are updated even when the call reports that nothing needs
   // processing, so a node that wakes up later does not glide at an old speed.
   EXPECT_EQ (node->sample_rate, 96000.0);
   EXPECT_FLOAT_EQ (node->smooth_step, 50.f / 96000.f);
   flw->data->SGC_GUI_CURRENT_IN [SGC_PROC] = _SG_Step_Value (SG_PROC_PLAYSTOP, SG_PROC_STEPS);
   EXPECT_TRUE (node->SG_Process_node_Pre_Process_Init (96000.0, false, true, 2.0, false));
   // A knob move is a change.
   flw->data->SGC_GUI_CURRENT_IN [SGC_PROC] = 0.f;
   set_knob (flw, 0.8f);
   EXPECT_TRUE (node->SG_Process_node_Pre_Process_Init (96000.0, false, true, 2.0, false));
}

TEST (SG_Processor_Tree, TempoPhaseFollowsTheHostPosition)
{
   ModulationTestChain chain;
   SG *lfo = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   ModulationTestChain::link_parent (chain.add_param (0, 0), lfo);
   set_control (lfo, SGC_SYNC, sync_value (SG_SYNC_BAR));
   set_control (lfo, SGC_RATE, tempo_value (7));   // one bar per cycle
   // At four quarters per bar, position 8.0 is two whole bars. With one bar per cycle that is a
   // phase of 2.0 cycles.
   chain.position.ppqPosition = 8.0;
   chain.rebuild ();
   chain.run_slice ();

   // A reference to the live record, so the check after the second slice sees the phase as it is
   // then, not a copy from here.
   const SG_DATA &d = *lfo->data;
   EXPECT_EQ (d.SG_SYNC, SG_SYNC_BAR);
   EXPECT_DOUBLE_EQ (d.SG_SYNC_BAR_IN_SECOND, 2.0);
   EXPECT_DOUBLE_EQ (d.SG_PHASE_STEP, 1.0 / (44100.0 * 2.0));
   // Taken at 2.0 cycles, then advanced by one slice.
   EXPECT_NEAR (d.SG_PHASE, 2.0 + 64.0 * d.SG_PHASE_STEP, 1e-12);
   // The first sample is computed at exactly 2.0 cycles, before the advance. Its fraction is 0, so
   // the output is the start of the shape.
   EXPECT_EQ (chain.root_of (chain.slot (0).params [0])->parent->out [0], 0.f);

   // A stopped host puts the LFO back to the start.
   chain.position.isPlaying = false;
   chain.run_slice ();
   // The phase has to be exactly 0 after the slice, so a stopped host also means that the slice's
   // 64 samples are not added.
   EXPECT_EQ (d.SG_PHASE, 0.0);
}

TEST (SG_Processor_Tree, RateCarriesOverFromTheFeedingGenerator)
{
   ModulationTestChain chain;
   SG *lfo  = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   SG *rate = chain.add_generator (0, 0, 2, SG_MODE_FLW);
   ModulationTestChain::link_parent (chain.add_param (0, 0), lfo);
   ModulationTestChain::link_control (lfo, SGC_RATE, rate);
   set_control (lfo, SGC_SYNC, sync_value (SG_SYNC_SEC));
   set_control (rate, SGC_SYNC, sync_value (SG_SYNC_HZ));
   // Inverts the curve 0.125 + 999.875 * v^4 for 4 Hz: 3.875 / 999.875 is about 0.003876, and its
   // fourth root is about 0.2495.
   const float four_hz = float (std::sqrt (std::sqrt ((4.0 - 0.125) / 999.875)));
   rate->data->SG_GUI_POS_CURRENT_IN = four_hz;
   // The follower position gets the same value as the knob, so the feeding generator starts at
   // rest and the LFO sees the full rate in the first slice.
   rate->data->SG_GUI_POS_FOLLOW_OUT = four_hz;
   chain.rebuild ();
   chain.run_slice ();

   const SG_Processor *node = chain.root_of (chain.slot (0).params [0])->parent;
   EXPECT_EQ (lfo->data->SG_SYNC_PARENT, SG_SYNC_HZ);
   EXPECT_EQ (lfo->data->SG_UNIT, 0);
   // The feeder sits at about 0.2495 in Hz mode, while the LFO runs in seconds. The expected
   // 0.4200 shows that the rate is converted between the two units and not passed on as it is.
   EXPECT_NEAR (node->prev_rate, 0.4200f, 5e-5f);
}

TEST (SG_Processor_Tree, SharedNodeRunsOncePerSlice)
{
   ModulationTestChain chain;
   SG *a = chain.add_generator (0, 0, 1, SG_MODE_FLW);
   SG *b = chain.add_generator (0, 0, 2, SG_MODE_FLW);
   SG *c = chain.add_generator (0, 0, 3, SG_MODE_LFO);
   ModulationTestChain::link_parent (chain.add_param (0, 0), a);
   ModulationTestChain::link_parent (chain.add_param (0, 1), b);
   ModulationTestChain::link_control (a, SGC_OTHER, c);
   ModulationTestChain::link_control (b, SGC_OTHER, c);
   chain.rebuild ();
   chain.run_slices (10);
   // The raw phase counts how often the shared node ran. Ten runs give 640 / 44100, about 0.0145;
   // running once for each of its two consumers would give about 0.0290.
   EXPECT_NEAR (c->data->SG_PHASE_RAW, 10.0 * 64.0 / 44100.0, 1e-12);
   EXPECT_TRUE (chain.pool_node_of (c)->processed);
}

TEST (SG_Processor_Tree, CyclicLinksAndABrokenTransportStayBounded)
{
   ModulationTestChain chain;
   // x and y feed each other, z feeds itself, u and v are each other's parent.
   SG *x = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   SG *y = chain.add_generator (0, 0, 2, SG_MODE_FLW);
   SG *z = chain.add_generator (0, 0, 3, SG_MODE_LFO);
   SG *u = chain.add_generator (1, 0, 4, SG_MODE_FLW);
   SG *v = chain.add_generator (2, 0, 5, SG_MODE_LFO);
   ModulationTestChain::link_control (x, SGC_MORPH, y);
   ModulationTestChain::link_control (y, SGC_IN, x);
   ModulationTestChain::link_control (z, SGC_OTHER, z);
   ModulationTestChain::link_parent (u, v);
   ModulationTestChain::link_parent (v, u);
   ModulationTestChain::link_parent (chain.add_param (0, 0), x);
   ModulationTestChain::link_parent (chain.add_param (0, 1), z);
   ModulationTestChain::link_parent (chain.add_param (0, 2), u);
   ModulationTestChain::link_parent (chain.add_param (0, 3), y);
   // The generators with LFO mode get bar sync, so the zero tempo and time signature below reach
   // their phase calculation.
   for (SG *g : { x, z, v })
   {
      set_control (g, SGC_SYNC, sync_value (SG_SYNC_BAR));
      set_control (g, SGC_PROC, _SG_Step_Value (SG_PROC_ADD, SG_PROC_STEPS));
   }
   // Neither zero may end up as a divisor or as a bar of no length, or the phases would turn
   // infinite or NaN.
   chain.position.bpm = 0.0;
   chain.position.timeSigNumerator = 0;
   chain.rebuild ();

   for (const SG_Processor *root : chain.roots)
   {
      // Each root starts with its own empty path, because a failed search leaves its nodes behind.
      std::vector <const SG_Processor *> path;
      EXPECT_GE (depth_below (root, path), 0);
   }
   for (int s = 0; s < 2000; ++s)
   {
      // The host position is put back to 0 at slices 0, 7, 14 and so on, so the phases also have
      // to cope with a transport that keeps jumping.
      if (s % 7 == 0)
      {
         chain.position.ppqPosition = 0.0;
      }
      chain.run_slice ();
      for (int p = 0; p < 4; ++p)
      {
         for (int k = 0; k < 64; ++k)
         {
            const float o = chain.slot (0).value (p, k);
            // Written as a positive range check on purpose: both comparisons are false for NaN, so
            // a NaN output fails here as well.
            ASSERT_TRUE (o >= 0.f && o <= 1.f) << "slice " << s << " param " << p;
         }
      }
   }
   EXPECT_TRUE (std::isfinite (x->data->SG_PHASE));
   // With tempo and numerator both 0 the bar length settles at a finite 48 seconds.
   EXPECT_DOUBLE_EQ (x->data->SG_SYNC_BAR_IN_SECOND, 48.0);
}

TEST (SG_Processor_Tree, RetriggerFiresOnceAndReleases)
{
   ModulationTestChain chain;
   SG *lfo  = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   SG *trig = chain.add_generator (0, 0, 2, SG_MODE_FLW);
   ModulationTestChain::link_parent (chain.add_param (0, 0), lfo);
   ModulationTestChain::link_control (lfo, SGC_RETRIG, trig);
   trig->data->SG_GUI_SHOWS_AS = 2;   // a trigger button: no start ramp
   set_control (lfo, SGC_SYNC, sync_value (SG_SYNC_SEC));
   chain.rebuild ();
   chain.run_slices (4);
   SG_DATA &d = *lfo->data;
   // The trigger knob is still low after these slices, so the retrigger starts out released and
   // the next rise is a real edge.
   EXPECT_FALSE (d.SG_RETRIG_ARMED);

   // Rise: the phase jumps to the Resync point (0) plus the raw phase's offset
   // from its grid point.
   d.SG_PHASE_RAW = 0.3;
   d.SG_PHASE = 0.7;
   set_knob (trig, 1.f);
   chain.run_slice ();
   EXPECT_TRUE (d.SG_RETRIG_ARMED);
   const double m = mult_values [_SG_Tempo_Index (d.SGC_GUI_CURRENT_IN [SGC_RATE])] * 16.0;
   // Finds the grid point nearest to the raw phase, worked out one cycle higher. For m = 16, 1.3 *
   // 16 + 0.5 = 21.3 becomes 21, so q is 21 / 16 - 1 = 0.3125.
   const double q = std::floor (1.3 * m + 0.5) / m - 1.0;
   // The grid point can lie after the raw phase, as 0.3125 does after 0.3. The added 1.0 keeps the
   // phase positive, and the last term is the slice's own advance.
   EXPECT_NEAR (d.SG_PHASE, (0.3 - q + 1.0) + 64.0 / 44100.0, 1e-9);

   // Held high: no second firing.
   const double before = d.SG_PHASE;
   chain.run_slice ();
   // Only the normal advance of 64 samples is allowed. Firing again while the trigger stays high
   // would throw the phase back to the grid offset.
   EXPECT_NEAR (d.SG_PHASE, before + 64.0 / 44100.0, 1e-9);

   // Release, in a short last slice whose tail still holds the old high
   // values: only the slice's own samples count, so it releases and, in
   // sync mode 1, restarts both phases.
   set_knob (trig, 0.f);
   chain.run_slice (10);
   EXPECT_FALSE (d.SG_RETRIG_ARMED);
   // Ten samples after a restart from 0. Without the restart, the raw phase would still be above
   // 0.3.
   EXPECT_NEAR (d.SG_PHASE_RAW, 10.0 / 44100.0, 1e-12);
}

TEST (SG_Processor_Tree, ReleaseInFreeModeKeepsThePhase)
{
   ModulationTestChain chain;
   SG *lfo  = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   SG *trig = chain.add_generator (0, 0, 2, SG_MODE_FLW);
   ModulationTestChain::link_parent (chain.add_param (0, 0), lfo);
   ModulationTestChain::link_control (lfo, SGC_RETRIG, trig);
   trig->data->SG_GUI_SHOWS_AS = 2;
   chain.rebuild ();
   chain.run_slice ();
   set_knob (trig, 1.f);
   chain.run_slice ();
   // Without an armed retrigger the release below would not happen at all, and the phase check
   // would pass for the wrong reason.
   ASSERT_TRUE (lfo->data->SG_RETRIG_ARMED);
   const double raw = lfo->data->SG_PHASE_RAW;
   set_knob (trig, 0.f);
   chain.run_slice ();
   EXPECT_FALSE (lfo->data->SG_RETRIG_ARMED);
   // The sync control is left at its default here. Releasing then only disarms, and the raw phase
   // runs on by one slice instead of restarting.
   EXPECT_NEAR (lfo->data->SG_PHASE_RAW, raw + 64.0 / 44100.0, 1e-12);
}

TEST (SG_Processor_Tree, FakeValuesAreStoredAndRestored)
{
   ModulationTestChain chain;
   SG *g    = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   SG *feed = chain.add_generator (0, 0, 2, SG_MODE_FLW);
   ModulationTestChain::link_parent (chain.add_param (0, 0), g);
   ModulationTestChain::link_control (g, SGC_MORPH, feed);
   set_control (g, SGC_RATE, 0.3f);
   set_control (g, SGC_MORPH, 0.2f);
   chain.editor_rk = 0;
   chain.editor_lv = 0;
   chain.editor_sg = 1;
   chain.rebuild ();
   const SG_Processor *node = chain.root_of (chain.slot (0).params [0])->parent;

   // An identity that matches nothing changes nothing.
   chain.open_editor (0, 5, 5);
   EXPECT_EQ (node->fake_node [SGC_RATE]->value_in, 0.3f);
   chain.close_editor ();

   chain.open_editor (0, 0, 1);
   g->data->SGC_GUI_CURRENT_IN [SGC_RATE] = 0.9f;
   // Opening the same identity again has to reload the fakes from the record, which was changed to
   // 0.9 in between.
   chain.open_editor (0, 0, 1);
   EXPECT_EQ (node->fake_node [SGC_RATE]->value_in, 0.9f);
   // Target and follower are both changed, because closing writes each back to its own array.
   // Restoring only one would make the control glide afterwards.
   node->fake_node [SGC_RATE]->value_in     = 0.6f;
   node->fake_node [SGC_RATE]->value_follow = 0.6f;
   node->fake_node [SGC_MORPH]->value_in    = 0.7f;
   chain.close_editor ();
   EXPECT_EQ (g->data->SGC_GUI_CURRENT_IN [SGC_RATE], 0.6f);
   EXPECT_EQ (g->data->SGC_GUI_FOLLOW_OUT [SGC_RATE], 0.6f);
   // A control fed by a generator is not handed back from its fake.
   EXPECT_NE (g->data->SGC_GUI_CURRENT_IN [SGC_MORPH], 0.7f);
}

TEST (SG_Processor_Tree, EditedGeneratorFeedsTheEditorRecord)
{
   ModulationTestChain chain;
   SG *g     = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   SG *other = chain.add_generator (0, 0, 2, SG_MODE_FLW);
   ModulationTestChain::link_parent (chain.add_param (0, 0), g);
   ModulationTestChain::link_control (g, SGC_OTHER, other);
   set_knob (other, 0.25f);
   chain.editor_rk = 0;
   chain.editor_lv = 0;
   chain.editor_sg = 1;
   chain.rebuild ();
   chain.open_editor (0, 0, 1);
   // The editor's control values are filled from the record first, so both sides agree before the
   // slices run.
   for (int i = 0; i < SG_Processor::NBR_CONTROLS; ++i)
   {
      chain.feed.control_values [i] = g->data->SGC_GUI_CURRENT_IN [i];
   }
   chain.run_slices (2);

   EXPECT_TRUE (chain.feed.updated);
   EXPECT_TRUE (chain.feed.connected_flags [SGC_OTHER]);
   EXPECT_FALSE (chain.feed.connected_flags [SGC_RATE]);
   EXPECT_FLOAT_EQ (chain.feed.connected_values [SGC_OTHER], 0.25f);
   // The value copied in above has to be replaced by what the connected generator delivers, so the
   // editor shows the modulated control and not its stored setting.
   EXPECT_FLOAT_EQ (chain.feed.control_values [SGC_OTHER], 0.25f);
   const SG_Processor *node = chain.root_of (chain.slot (0).params [0])->parent;
   // Both copies are compared exactly: the editor record and the generator's own record must hold
   // the follower value of the same slice.
   EXPECT_EQ (chain.feed.generator_values [2], node->value_follow);
   EXPECT_EQ (g->data->SG_GUI_POS_FOLLOW_OUT, node->value_follow);
}

TEST (SG_Processor_Tree, ProcessingAllocatesNothingOnceBuilt)
{
   ModulationTestChain chain;
   SG *lfo  = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   SG *flw  = chain.add_generator (0, 0, 2, SG_MODE_FLW);
   SG *trig = chain.add_generator (0, 0, 3, SG_MODE_LFO);
   ModulationTestChain::link_parent (chain.add_param (0, 0), lfo);
   ModulationTestChain::link_parent (chain.add_param (0, 1), flw);
   ModulationTestChain::link_control (lfo, SGC_RETRIG, trig);
   // The LFO feeds both a parameter and the follower, and the trigger source feeds two controls,
   // so shared nodes are covered as well.
   ModulationTestChain::link_control (flw, SGC_IN, lfo);
   ModulationTestChain::link_control (flw, SGC_OTHER, trig);
   set_control (lfo, SGC_SYNC, sync_value (SG_SYNC_BAR));
   set_control (flw, SGC_UP, 0.3f);
   set_control (flw, SGC_PROC, _SG_Step_Value (SG_PROC_MULT, SG_PROC_STEPS));
   trig->data->SG_GENERATES_TAVO_TRIGS = true;
   chain.rebuild ();
   chain.run_slice ();

   // Counting starts after the rebuild and one full slice, so memory taken while building or on
   // first use is not included.
   velq_test::AllocationCounter counter;
   for (int s = 0; s < 200; ++s)
   {
      // The tempo changes halfway through, because the recalculation for a new bar length must not
      // allocate either.
      if (s == 100)
      {
         chain.position.bpm = 97.0;
      }
      chain.run_slice ();
   }
   EXPECT_EQ (counter.count (), 0u);
}
