// The mode generators, the Proc operators on a node, display requests and the
// display history.

#include "ModulationTestChain.h"

#include "modulation/SG_Proc_Operators.h"
#include "modulation/SG_SYNC.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using velq_test::ModulationTestChain;
using velq_test::set_control;

namespace
{

// A follower resting at v: its node starts with input, output and follow v.
void rest_at (SG *g, float v)
{
   // All three have to agree, and the tests set them before rebuild, or the node would start by
   // moving toward its input.
   g->data->SG_GUI_POS_CURRENT_IN  = v;
   g->data->SG_GUI_POS_CURRENT_OUT = v;
   g->data->SG_GUI_POS_FOLLOW_OUT  = v;
}

// With both ends at y the generator reads y at any phase, which takes timing out of a test.
void set_flat_shape (SG *g, float y)
{
   TAVO_SHAPE_Store *shape = g->SG_LFO_SHAPE [0];
   shape->segments [0]->Y1 = y;
   shape->segments [0]->Y2 = y;
   // Editing a segment in place does not reach the played shape until the morph data is derived
   // again.
   g->Update_Morph ();
}

// Turns an operator number into the control position that selects it, since the Proc control is a
// knob divided into SG_PROC_STEPS steps.
float proc_value (int P)
{
   return _SG_Step_Value (P, SG_PROC_STEPS);
}

// One generator of level 0 driving parameter 0 of slot 0.
struct OneGenerator
{
   explicit OneGenerator (int mode)
   {
      g = chain.add_generator (0, 0, 1, mode);
      ModulationTestChain::link_parent (chain.add_param (0, 0), g);
   }
   // Goes from the parameter's node up to its parent, which is the generator's node. Call it after
   // rebuild, when the nodes exist.
   SG_Processor *node ()
   {
      return chain.root_of (chain.slot (0).params [0])->parent;
   }
   ModulationTestChain chain;
   SG *g;
};

} // namespace

TEST (SG_Processor_FLW, JumpsWithoutSlewAndRampsTheSliceStart)
{
   OneGenerator t (SG_MODE_FLW);
   rest_at (t.g, 0.2f);
   t.chain.rebuild ();
   // Lets the follower come to rest first, so that the next slice holds nothing but the jump.
   t.chain.run_slices (2);
   t.g->data->SG_GUI_POS_CURRENT_IN = 0.8f;
   t.chain.run_slice ();
   const SG_Processor *n = t.node ();
   // A stride of 1 means that out holds a value per sample; with 0 the value at out [0] stands for
   // the whole slice.
   EXPECT_EQ (n->stride, 1);
   EXPECT_FLOAT_EQ (n->value_follow, 0.8f);
   // The jump is spread over the slice instead of clicking.
   for (int k = 0; k < 64; ++k)
   {
      // The ramp begins at the old value: out [0] is 0.2, out [32] is 0.5 and out [63] is
      // 0.790625. The target 0.8 itself is reached with the next slice.
      EXPECT_NEAR (n->out [k], 0.8f - 0.6f * (1.f - k / 64.f), 1e-6f) << k;
   }
   t.chain.run_slice ();
   EXPECT_EQ (n->stride, 0);
   EXPECT_FLOAT_EQ (n->out [0], 0.8f);

   // A trigger button jumps at once.
   t.g->data->SG_GUI_SHOWS_AS = 2;
   t.g->data->SG_GUI_POS_CURRENT_IN = 0.f;
   t.chain.run_slice ();
   // Shown as a trigger button, the generator skips the ramp and its first sample is already at
   // the target.
   EXPECT_EQ (n->out [0], 0.f);
}

// The lookup reads a position that is not a number as 0.5: a follower
// resting at 0.5 stays where it is.
TEST (SG_Processor_FLW, KnobThatIsNotANumberReadsAsTheMiddle)
{
   OneGenerator t (SG_MODE_FLW);
   rest_at (t.g, 0.5f);
   t.chain.rebuild ();
   t.chain.run_slices (2);
   t.g->data->SG_GUI_POS_CURRENT_IN = std::numeric_limits <float>::quiet_NaN ();
   t.chain.run_slice ();
   EXPECT_EQ (t.node ()->stride, 0);
   EXPECT_EQ (t.node ()->out [0], 0.5f);
}

TEST (SG_Processor_FLW, FullUpTakesEightSeconds)
{
   OneGenerator t (SG_MODE_FLW);
   set_control (t.g, SGC_UP, 1.f);
   t.g->data->SG_GUI_SHOWS_AS = 2;
   t.chain.rebuild ();
   t.chain.run_slice ();
   t.g->data->SG_GUI_POS_CURRENT_IN = 1.f;
   t.chain.run_slices (100);
   // A control at 1 gives 8 * 1^4 = 8 seconds for the full range. 100 slices are 6400 samples of
   // the 352800 needed, about 0.018.
   EXPECT_NEAR (t.node ()->value_follow, 6400.f / (8.f * 44100.f), 1e-5f);
   // 7.9 s and 8.1 s.
   t.chain.run_slices (5444 - 100);
   EXPECT_LT (t.node ()->value_follow, 1.f);
   t.chain.run_slices (137);
   EXPECT_EQ (t.node ()->value_follow, 1.f);
}

// Without inertia every sample steps toward the target by the rise or fall
// step, 1 / (rate x 8 v^4) for a control at v, and stops on it; a slice
// ends on its 64th sample. Each slice ends where the rule puts it, also
// where a slice reaches the target early or a target moves by a hair.
TEST (SG_Processor_FLW, WithoutInertiaEverySampleStepsAsTheRuleSays)
{
   OneGenerator t (SG_MODE_FLW);
   const float rise = 0.3f;
   const float fall = 0.25f;
   set_control (t.g, SGC_UP, rise);
   set_control (t.g, SGC_DOWN, fall);
   t.chain.rebuild ();
   t.chain.run_slice ();
   const auto step = [] (float v)
   {
      const float v2 = v * v;
      // Repeats the rule in the same mix of float and double, because the results below are
      // compared for equality and a different rounding would add up over the samples.
      return std::min (1.f, float (1.0 / (44100.0 * double (8.f * (v2 * v2)))));
   };
   const float up = step (rise);
   const float down = step (fall);

   float c = t.node ()->value_follow;
   ASSERT_EQ (c, 0.f);
   // The rise takes about 2858 samples for the full range, the fall about 1378. Eight slices are
   // 512 samples, so 0.1 is reached inside the fifth slice and the rest holds. The climb from 0 to
   // 0.35 needs about 1000 samples, which is why 0.35 is listed twice: the first round ends on the
   // way, the second arrives.
   const float targets [] = { 0.1f, 0.1000001f, 0.f, 0.35f, 0.35f, 0.2f };
   for (const float y : targets)
   {
      t.g->data->SG_GUI_POS_CURRENT_IN = y;
      for (int s = 0; s < 8; ++s)
      {
         t.chain.run_slice ();
         // The minimum and maximum stop the step on the target, so it neither overshoots nor
         // swings around it.
         for (int k = 0; k < 64; ++k)
            c = (y > c) ? std::min (c + up, y) : (y < c) ? std::max (c - down, y) : c;
         ASSERT_EQ (t.node ()->value_follow, c) << "target " << y << " slice " << s;
      }
   }
   EXPECT_EQ (c, 0.2f);
}

// A follower of a per-sample source steps at every sample toward the
// source's clamped value read through its own shape: with whole steps and
// the plain ramp shape it takes the source's values, with a partial step or
// another line it does not.
TEST (SG_Processor_FLW, PerSampleSourceStepsAsTheRuleSays)
{
   struct Case
   {
      float rise;
      float end;
   };
   for (const Case c : { Case { 0.f, 1.f }, Case { 0.3f, 1.f }, Case { 0.f, 0.5f } })
   {
      SCOPED_TRACE (c.rise);
      SCOPED_TRACE (c.end);
      OneGenerator t (SG_MODE_LFO);
      // The source is constant in value but still delivers one value per sample, which is what
      // selects the per-sample path in the parameter's node.
      set_flat_shape (t.g, 0.9f);
      SG *param = t.chain.slot (0).params [0];
      set_control (param, SGC_UP, c.rise);
      // The parameter's own shape becomes a line from 0 to c.end. With an end of 0.5 the source
      // value 0.9 is read as 0.45.
      param->SG_LFO_SHAPE [0]->segments [0]->Y2 = c.end;
      param->Update_Morph ();
      t.chain.rebuild ();
      const SG_Processor &n = *t.chain.root_of (param);
      const float v2 = c.rise * c.rise;
      // A control at 0 means the whole range in one step; treating it apart avoids the division by
      // zero.
      const float up = (c.rise == 0.f) ? 1.f : std::min (1.f, float (1.0 / (44100.0 * double (8.f * (v2 * v2)))));
      for (int s = 0; s < 8; ++s)
      {
         // Taken before the slice runs, because the run moves value_follow on to the slice's last
         // sample.
         float f = _SG_Clamp01 (n.value_follow);
         t.chain.run_slice ();
         ASSERT_EQ (n.stride, 1);
         for (int k = 0; k < 64; ++k)
         {
            const float x = _SG_Clamp01 (n.parent->out [k]);
            // The line is exact at both ends and interpolated between them, in this form of the
            // sum so that the rounding matches.
            const float y = (x == 0.f) ? 0.f : (x == 1.f) ? c.end : (1.f - x) * 0.f + x * c.end;
            // The fall control is left alone in this test, so falling uses a whole step of 1.
            f = (y > f) ? std::min (f + up, y) : (y < f) ? std::max (f - 1.f, y) : f;
         }
         ASSERT_EQ (n.value_follow, f) << "slice " << s;
      }
   }
}

// A follower reads its line again once its shape changed: the one that
// follows its knob and the one that follows a per-sample source.
TEST (SG_Processor_FLW, ANewLineIsReadAtTheNextSlice)
{
   // Reads a line from 0 to end at x, for example line (0.8, 0.5) = 0.4.
   const auto line = [] (float x, float end) { return (x == 0.f) ? 0.f : (x == 1.f) ? end : (1.f - x) * 0.f + x * end; };

   OneGenerator knob (SG_MODE_FLW);
   rest_at (knob.g, 0.2f);
   knob.chain.rebuild ();
   knob.chain.run_slices (2);
   knob.g->SG_LFO_SHAPE [0]->segments [0]->Y2 = 0.5f;
   // No rebuild follows: the running node must notice the new shape by itself.
   knob.g->Update_Morph ();
   knob.g->data->SG_GUI_POS_CURRENT_IN = 0.8f;
   knob.chain.run_slice ();
   // The target is 0.8 read through the new line, 0.4; the old ramp would have given 0.8.
   EXPECT_EQ (knob.node ()->value_follow, line (0.8f, 0.5f));

   OneGenerator source (SG_MODE_LFO);
   set_flat_shape (source.g, 0.9f);
   SG *param = source.chain.slot (0).params [0];
   source.chain.rebuild ();
   const SG_Processor &n = *source.chain.root_of (param);
   source.chain.run_slices (2);
   ASSERT_EQ (n.stride, 1);
   // Checks the old line first, so that the change below is known to come from the new one. The
   // last sample counts because a slice ends on it.
   ASSERT_EQ (n.value_follow, line (_SG_Clamp01 (n.parent->out [SG_Processor::MAX_SLICE - 1]), 1.f));
   param->SG_LFO_SHAPE [0]->segments [0]->Y2 = 0.5f;
   param->Update_Morph ();
   source.chain.run_slice ();
   EXPECT_EQ (n.value_follow, line (_SG_Clamp01 (n.parent->out [SG_Processor::MAX_SLICE - 1]), 0.5f));
}

TEST (SG_Processor_FLW, InertiaSettlesOnTheTarget)
{
   OneGenerator t (SG_MODE_FLW);
   set_control (t.g, SGC_UP, 0.3f);
   set_control (t.g, SGC_DOWN, 0.3f);
   set_control (t.g, SGC_INERTIA, 0.4f);
   t.chain.rebuild ();
   t.chain.run_slice ();
   t.g->data->SG_GUI_POS_CURRENT_IN = 0.9f;
   // 3000 slices are about 4.4 seconds, far more than the rise alone needs, which leaves the
   // inertia time to settle. Every sample on the way has to stay within 0 and 1, so an overshoot
   // beyond the range fails even if the end value is right.
   for (int s = 0; s < 3000; ++s)
   {
      t.chain.run_slice ();
      for (int k = 0; k < 64; ++k)
      {
         ASSERT_TRUE (t.node ()->out [k] >= 0.f && t.node ()->out [k] <= 1.f);
      }
   }
   EXPECT_NEAR (t.node ()->value_follow, 0.9f, 1e-3f);
}

TEST (SG_Processor_LFO, TriggerBitsPerCycle)
{
   OneGenerator t (SG_MODE_LFO);
   t.g->data->SG_GENERATES_TAVO_TRIGS = true;
   t.chain.rebuild ();
   // Free sync: one cycle is 44100 samples.
   int segment_starts = 0;
   int quarters = 0;
   int cells = 0;
   int slice_words = 0;
   // 88200 / 64 is 1378 whole slices; one more brings 88256 samples, 56 into the third cycle.
   const int slices = 44100 * 2 / 64 + 1;
   for (int s = 0; s < slices; ++s)
   {
      t.chain.run_slice ();
      int slice_bits = 0;
      for (int k = 0; k < 64; ++k)
      {
         const int w = t.chain.trigger_words [k];
         segment_starts += (w & 0x1) ? 1 : 0;
         quarters       += (w & 0x10) ? 1 : 0;
         cells          += (w & 0x2000) ? 1 : 0;
         EXPECT_EQ (w & 0x2, 0);
         slice_bits |= w;
      }
      // The extra word behind the samples collects the bits of the whole slice, so a reader can
      // skip slices in which nothing happened.
      EXPECT_EQ (slice_bits, t.chain.trigger_words [SG_Processor::TRIG_WORD_SLICE]);
      slice_words += (slice_bits != 0) ? 1 : 0;
   }
   // Two full cycles plus the start of the third.
   EXPECT_EQ (segment_starts, 3);
   // Four quarters per cycle make 8 in two cycles, plus the one that opens the third. The cells
   // follow the same count with 16 per cycle: 2 * 16 + 1 = 33.
   EXPECT_EQ (quarters, 9);
   EXPECT_EQ (cells, 33);
   EXPECT_GT (slice_words, 0);
}

TEST (SG_Processor_LFO, GridOfZeroCellsIsHarmless)
{
   OneGenerator t (SG_MODE_LFO);
   t.g->data->SG_GENERATES_TAVO_TRIGS = true;
   // A cell count of 0 must not turn into a division whose result reaches the output.
   t.g->data->SG_GRID_X = 0;
   t.chain.rebuild ();
   t.chain.run_slices (50);
   EXPECT_TRUE (std::isfinite (t.node ()->out [0]));
}

TEST (SG_Processor_LFO, PlaysTheShapeAlongThePhase)
{
   OneGenerator t (SG_MODE_LFO);
   t.chain.rebuild ();
   t.chain.run_slices (10);
   const SG_Processor *n = t.node ();
   EXPECT_EQ (n->stride, 1);
   // The default ramp: the output is the position in the cycle.
   EXPECT_NEAR (n->out [0], 9.f * 64.f / 44100.f, 1e-5f);
   EXPECT_NEAR (n->out [63], (9.f * 64.f + 63.f) / 44100.f, 1e-5f);
   // The position shown on screen is the value at which the slice ended.
   EXPECT_EQ (t.g->data->SG_GUI_POS_FOLLOW_OUT, n->value_follow);
}

TEST (SG_Processor_LFO, RetimeReadsThePositionFromTheOtherShape)
{
   // The LFO plays its ramp at the position that the Other generator's shape
   // gives (level at 0.25), moved on by the Mixer value once the Other
   // generator's Morph control is fed.
   for (bool offset : { false, true })
   {
      OneGenerator t (SG_MODE_LFO);
      SG *other = t.chain.add_generator (0, 0, 2, SG_MODE_FLW);
      SG *mixer = t.chain.add_generator (0, 0, 3, SG_MODE_FLW);
      SG *morph = t.chain.add_generator (0, 0, 4, SG_MODE_FLW);
      // A flat shape makes the position 0.25 regardless of the Other generator's own phase.
      set_flat_shape (other, 0.25f);
      rest_at (mixer, 0.5f);
      rest_at (morph, 0.5f);
      ModulationTestChain::link_control (t.g, SGC_OTHER, other);
      ModulationTestChain::link_control (t.g, SGC_MIXER, mixer);
      // The link itself turns the offset on. Without it the Mixer value of 0.5 is ignored and the
      // output is 0.25; with it the position is 0.25 + 0.5 = 0.75.
      if (offset)
         ModulationTestChain::link_control (other, SGC_MORPH, morph);
      set_control (t.g, SGC_PROC, proc_value (SG_PROC_RETIME));
      t.chain.rebuild ();
      t.chain.run_slices (20);
      const SG_Processor *n = t.node ();
      ASSERT_EQ (n->stride, 1);
      for (int k = 0; k < 64; ++k)
         EXPECT_NEAR (n->out [k], offset ? 0.75f : 0.25f, 1e-6f) << k;
      // The LFO's own phase runs on although it is not what is played: 20 slices are 1280 samples,
      // about 0.029 of a cycle.
      EXPECT_GT (t.g->data->SG_PHASE, 0.02);
   }
}

TEST (SG_Processor_Modes, SequenceAndEnvelopeHoldTheirOutput)
{
   for (int mode : { int (SG_MODE_SEQ), int (SG_MODE_ENV) })
   {
      OneGenerator t (mode);
      // The resting value and the shape differ on purpose: these two modes must keep 0.35 and not
      // play the shape's 0.9.
      rest_at (t.g, 0.35f);
      set_flat_shape (t.g, 0.9f);
      t.chain.rebuild ();
      t.chain.run_slices (20);
      EXPECT_EQ (t.node ()->stride, 0);
      EXPECT_FLOAT_EQ (t.node ()->out [0], 0.35f);
      EXPECT_FLOAT_EQ (t.chain.slot (0).value (0, 10), 0.35f);
   }
}

TEST (SG_Processor_WAV, RegistersOneRequestPerRequester)
{
   ModulationTestChain chain;
   SG *target = chain.add_param (2, 5);
   SG *wav1 = chain.add_generator (0, 0, 1, SG_MODE_WAV);
   SG *wav2 = chain.add_generator (0, 0, 2, SG_MODE_WAV);
   SG *wav3 = chain.add_generator (0, 0, 3, SG_MODE_WAV);
   SG *lfo  = chain.add_generator (0, 0, 4, SG_MODE_LFO);
   ModulationTestChain::link_parent (chain.add_param (0, 0), wav1);
   ModulationTestChain::link_parent (chain.add_param (0, 1), wav2);
   ModulationTestChain::link_parent (chain.add_param (0, 2), wav3);
   ModulationTestChain::link_parent (wav1, lfo);
   // The first two have a single bottom child, the same target; the third lists two.
   wav1->SG_BOTTOM_CHILDS = { target };
   wav2->SG_BOTTOM_CHILDS = { target };
   wav3->SG_BOTTOM_CHILDS = { target, chain.slot (0).params [0] };
   rest_at (wav2, 0.4f);
   chain.rebuild ();
   chain.run_slices (5);

   // Two requesters with one target give two requests, and five slices do not multiply them. The
   // third generator, with its two children, registers none.
   ASSERT_EQ (chain.requests.size (), 2u);
   for (const WTS_Structure *r : chain.requests)
   {
      EXPECT_EQ (r->target_fx, 2);
      EXPECT_EQ (r->target_sg, 5);
      // A new request names its requester and its target and carries no values or shape yet.
      EXPECT_EQ (r->requester_lv, 0);
      EXPECT_EQ (r->value_count, 0);
      EXPECT_EQ (r->shape, nullptr);
   }
   EXPECT_EQ (chain.requests [0]->requester_sg, 1);
   EXPECT_EQ (chain.requests [1]->requester_sg, 2);

   // With a parent it repeats the parent; without one it keeps its values.
   const SG_Processor *w1 = chain.root_of (chain.slot (0).params [0])->parent;
   EXPECT_EQ (w1->stride, 1);
   EXPECT_EQ (w1->out [17], w1->parent->out [17]);
   const SG_Processor *w2 = chain.root_of (chain.slot (0).params [1])->parent;
   EXPECT_EQ (w2->stride, 0);
   EXPECT_FLOAT_EQ (w2->out [0], 0.4f);
}

TEST (SG_Processor_Proc, OperatorsOnANodeAtRest)
{
   struct Case { int P; float o; float x; float expected; };
   // The two mix rows come out as if their second value were 0.5, not the 0.9 given to Other: the
   // crossfade is 0.5 * 0.5 + 0.5 * 0.3 = 0.4 and DryWet 0.3 + 0.5 = 0.8. SUBLVL and the number 30
   // pass the value through.
   const Case cases [] =
   {
      { SG_PROC_THRU,      0.3f, 0.6f, 0.3f },
      { SG_PROC_ADD,       0.3f, 0.6f, 0.9f },
      { SG_PROC_MULT10,    0.3f, 0.f,  0.f },
      { SG_PROC_MULT100,   0.3f, 0.f,  0.3f },
      { SG_PROC_CROSSFADE, 0.3f, 0.9f, 0.5f * 0.5f + 0.5f * 0.3f },
      { SG_PROC_DRYWET,    0.3f, 0.9f, 0.8f },
      // A fall from the starting 0.5: the slope reads 0.
      { SG_PROC_DERIVE,    0.3f, 0.4f, 0.6f * 0.3f },
      { SG_PROC_SUBLVL,    0.3f, 0.9f, 0.3f },
      { 30,                0.3f, 0.9f, 0.3f },
   };
   for (const Case &c : cases)
   {
      OneGenerator t (SG_MODE_FLW);
      rest_at (t.g, c.o);
      set_control (t.g, SGC_OTHER, c.x);
      set_control (t.g, SGC_PROC, proc_value (c.P));
      t.chain.rebuild ();
      t.chain.run_slices (3);
      const SG_Processor *n = t.node ();
      // Constant inputs give a constant result, so the operator must not turn a resting node into
      // a per-sample one.
      EXPECT_EQ (n->stride, 0) << "operator " << c.P;
      EXPECT_NEAR (n->out [0], c.expected, 1e-6f) << "operator " << c.P;
      if (c.P != SG_PROC_THRU)
      {
         // The display shows the value after the operator, not the follower's own position.
         EXPECT_FLOAT_EQ (t.g->data->SG_GUI_POS_FOLLOW_OUT, n->out [0]);
      }
   }
}

TEST (SG_Processor_Proc, ParameterGeneratorsIgnoreTheirProcControl)
{
   ModulationTestChain chain;
   SG *p = chain.add_param (0, 0);
   // No generator is added to this chain, so the link leads nowhere and the parameter stays on its
   // own 0.3.
   p->data->CONNECTED_TO_PARENT_LV = 0;
   p->data->CONNECTED_TO_PARENT_SG = 3;
   rest_at (p, 0.3f);
   set_control (p, SGC_PROC, proc_value (SG_PROC_ADD));
   set_control (p, SGC_OTHER, 0.5f);
   chain.rebuild ();
   chain.run_slices (3);
   // With ADD in effect the value would be 0.3 + 0.5 = 0.8.
   EXPECT_FLOAT_EQ (chain.slot (0).value (0, 0), 0.3f);
}

TEST (SG_Processor_Proc, AudioOperatorsFollowTheSlice)
{
   OneGenerator t (SG_MODE_FLW);
   rest_at (t.g, 0.3f);
   set_control (t.g, SGC_PROC, proc_value (SG_PROC_INPUT));
   for (int k = 0; k < 64; ++k)
   {
      // The channels differ in sign and size, so reading just one of them, or one twice, would not
      // match. Their sum is half the sine, which keeps the result between 0.375 and 0.625, away
      // from the clamp.
      t.chain.left [k]  = std::sin (k * 0.2f);
      t.chain.right [k] = -0.5f * std::sin (k * 0.2f);
   }
   t.chain.rebuild ();
   t.chain.run_slice ();
   const SG_Processor *n = t.node ();
   EXPECT_EQ (n->stride, 1);
   for (int k = 0; k < 64; ++k)
   {
      EXPECT_FLOAT_EQ (n->out [k], (t.chain.left [k] + t.chain.right [k]) * 0.25f + 0.5f);
   }

   // The operator is switched without a rebuild; the next slice has to take it up.
   set_control (t.g, SGC_PROC, proc_value (SG_PROC_VARIZ));
   set_control (t.g, SGC_OTHER, 1.f);
   t.chain.run_slice ();
   float lo = 1.f;
   float hi = 0.f;
   for (int k = 0; k < 64; ++k)
   {
      lo = std::min (lo, n->out [k]);
      hi = std::max (hi, n->out [k]);
   }
   EXPECT_EQ (n->stride, 1);
   // With Other at 1 the spread is full, so 64 samples should reach well to both sides of 0.5.
   EXPECT_LT (lo, 0.3f);
   EXPECT_GT (hi, 0.7f);
}

TEST (SG_Processor_Proc, PlayStopSendsABlockOnlyWhenTheStateChanges)
{
   OneGenerator t (SG_MODE_FLW);
   set_control (t.g, SGC_PROC, proc_value (SG_PROC_PLAYSTOP));
   t.chain.rebuild ();
   t.chain.run_slice ();
   const SG_Processor *n = t.node ();
   EXPECT_EQ (n->stride, 1);
   // The first slice counts as a change because no state was sent before. The block also fills out
   // [64], the entry after the last sample.
   EXPECT_EQ (n->out [0], 1.f);
   EXPECT_EQ (n->out [64], 1.f);
   t.chain.run_slice ();
   // An unchanged state costs no new block; the held value is read from out [0].
   EXPECT_EQ (n->stride, 0);
   EXPECT_EQ (n->out [0], 1.f);
   t.chain.position.isPlaying = false;
   t.chain.run_slice ();
   EXPECT_EQ (n->stride, 1);
   EXPECT_EQ (n->out [30], 0.f);
   t.chain.run_slice ();
   EXPECT_EQ (n->stride, 0);
}

TEST (SG_Processor_Proc, PerSampleOtherMakesTheResultPerSample)
{
   ModulationTestChain chain;
   SG *g   = chain.add_generator (0, 0, 1, SG_MODE_FLW);
   SG *lfo = chain.add_generator (0, 0, 2, SG_MODE_LFO);
   ModulationTestChain::link_parent (chain.add_param (0, 0), g);
   ModulationTestChain::link_control (g, SGC_OTHER, lfo);
   rest_at (g, 0.2f);
   set_control (g, SGC_PROC, proc_value (SG_PROC_ADD));
   chain.rebuild ();
   chain.run_slices (5);
   const SG_Processor *n = chain.root_of (chain.slot (0).params [0])->parent;
   const SG_Processor *o = n->input_node [SGC_OTHER];
   EXPECT_EQ (n->stride, 1);
   // One step beyond the 64 samples, since the entry after the slice takes part in the operator
   // too.
   for (int k = 0; k <= 64; ++k)
   {
      EXPECT_FLOAT_EQ (n->out [k], std::min (1.f, 0.2f + o->out [k]));
   }
}

TEST (SG_Processor_History, PulsesFadeAtEveryEntry)
{
   OneGenerator t (SG_MODE_LFO);
   t.g->data->SG_IS_CONNECTED_TO_MASTER = true;
   set_flat_shape (t.g, 0.f);
   t.chain.rebuild ();
   t.chain.run_slice ();
   const SG_DATA &d = *t.g->data;
   EXPECT_TRUE (d.SG_HISTORY_PENDING);
   // One slice writes one entry.
   EXPECT_EQ (d.SG_HISTORY_INDEX, 1);
   // Each number is the square of 0.97 times the one before, starting from 1: 0.97^2 = 0.9409,
   // then (0.97 * 0.9409)^2 = 0.8330. After 0.0215 the rule would give 0.0004, which reads as 0.
   const float expected [] = { 0.9409f, 0.8330f, 0.6528f, 0.4010f, 0.1513f, 0.0215f, 0.f };
   EXPECT_NEAR (d.SG_HISTORY_PULSE [0], expected [0], 1e-4f);
   for (int e = 1; e < 7; ++e)
   {
      t.chain.run_slice ();
      EXPECT_NEAR (d.SG_HISTORY_PULSE [0], expected [e], 1e-4f) << "entry " << e;
   }
   // The newest entry has faded once, whatever the older ones have become.
   EXPECT_EQ (d.SG_HISTORY_PULSE [6], 0.9409f);

   t.chain.position.isPlaying = false;
   t.chain.run_slice ();
   // With the transport stopped the new entry receives no pulse.
   EXPECT_EQ (d.SG_HISTORY_PULSE [7], 0.f);
}

// Brings together the parts that could allocate while running: display requests, history, trigger
// words, inertia, the noise operator and controls fed per sample.
TEST (SG_Processor_Modes, NothingAllocatesAfterTheFirstSlice)
{
   ModulationTestChain chain;
   SG *target = chain.add_param (1, 0);
   SG *lfo = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   SG *wav = chain.add_generator (0, 0, 2, SG_MODE_WAV);
   SG *flw = chain.add_generator (0, 0, 3, SG_MODE_FLW);
   ModulationTestChain::link_parent (chain.add_param (0, 0), wav);
   ModulationTestChain::link_parent (chain.add_param (0, 1), flw);
   ModulationTestChain::link_parent (wav, lfo);
   ModulationTestChain::link_control (flw, SGC_IN, lfo);
   ModulationTestChain::link_control (flw, SGC_OTHER, lfo);
   wav->SG_BOTTOM_CHILDS = { target };
   lfo->data->SG_IS_CONNECTED_TO_MASTER = true;
   lfo->data->SG_GENERATES_TAVO_TRIGS = true;
   set_control (flw, SGC_INERTIA, 0.2f);
   set_control (flw, SGC_PROC, proc_value (SG_PROC_VARIZ));
   chain.rebuild ();
   // Building the graph and the first two slices may allocate; they stay outside the count, and
   // the 500 slices after them must not.
   chain.run_slices (2);

   velq_test::AllocationCounter counter;
   chain.run_slices (500);
   EXPECT_EQ (counter.count (), 0u);
}
