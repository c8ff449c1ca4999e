// Recording a control signal into a new shape of an LFO.

#include "ModulationTestChain.h"

#include "modulation/TAVO_SHAPE_Store.h"

#include <gtest/gtest.h>

#include <cmath>

using velq_test::ModulationTestChain;

namespace
{

// An LFO (level 0, index 1) driving parameter 0, its "REC" control fed by a
// follower (index 2) whose knob the test moves.
struct Recorder
{
   // Only lays out the design; nothing runs yet, so a test can still change shapes and controls
   // before start (). The parameter link matters, because node () reaches the LFO through it.
   explicit Recorder (double sample_rate = 44100.0)
   {
      lfo    = chain.add_generator (0, 0, 1, SG_MODE_LFO);
      source = chain.add_generator (0, 0, 2, SG_MODE_FLW);
      ModulationTestChain::link_parent (chain.add_param (0, 0), lfo);
      ModulationTestChain::link_control (lfo, SGC_REC, source);
      chain.sample_rate = sample_rate;
   }
   // The two slices give the source a resting value, so that a later move_to is a change the LFO
   // can notice.
   void start ()
   {
      chain.rebuild ();
      chain.run_slices (2);
   }
   void move_to (float v)
   {
      source->data->SG_GUI_POS_CURRENT_IN = v;
      chain.run_slice ();
   }
   // Usable only after a rebuild, since it starts from the root node of parameter 0.
   SG_Processor *node ()
   {
      return chain.root_of (chain.slot (0).params [0])->parent;
   }
   // Gives the LFO a number of flat shapes at one level; a count of 0 leaves it with none. A new
   // store starts with one segment, which is flattened here.
   void set_shapes (int count, float level)
   {
      lfo->clear_SG_LFO_SHAPE ();
      for (int i = 0; i < count; ++i)
      {
         TAVO_SHAPE_Store *s = new TAVO_SHAPE_Store;
         s->segments [0]->Y1 = level;
         s->segments [0]->Y2 = level;
         lfo->SG_LFO_SHAPE.push_back (s);
      }
      lfo->Update_Morph ();
   }
   // Slices until the recording closes, or -1.
   int slices_until_closed (int limit)
   {
      for (int s = 1; s <= limit; ++s)
      {
         chain.run_slice ();
         // A countdown of 0 is still a running recording; only below 0 is it closed.
         if (node ()->rec_countdown < 0)
         {
            return s;
         }
      }
      return -1;
   }

   ModulationTestChain chain;
   SG *lfo;
   SG *source;
};

} // namespace

TEST (SG_Processor_Record, ClosesAfterTheSourceRestsFor75SlicesOf44100)
{
   for (double rate : { 44100.0, 88200.0 })
   {
      Recorder r (rate);
      r.start ();
      const TAVO_SHAPE_Store *before = r.lfo->SG_LFO_SHAPE [0];
      r.move_to (0.7f);
      ASSERT_GE (r.node ()->rec_countdown, 0);
      // 75 slices of 64 samples at 44100 Hz last about 0.109 s; twice the rate needs twice the
      // slices for the same time.
      const int expected = (rate == 44100.0) ? 75 : 150;
      EXPECT_EQ (r.slices_until_closed (400), expected) << rate;
      ASSERT_EQ (r.lfo->SG_LFO_SHAPE.size (), 1u);
      EXPECT_NE (r.lfo->SG_LFO_SHAPE [0], before);
      EXPECT_TRUE (r.lfo->data->SG_SHAPE_CHANGED);
      EXPECT_FALSE (r.node ()->rec_latched);
   }
}

TEST (SG_Processor_Record, PassesTheSourceThroughWhileRecording)
{
   Recorder r;
   r.start ();
   r.move_to (0.7f);
   const SG_Processor *n = r.node ();
   const SG_Processor *src = n->input_node [SGC_REC];
   // The source's values, reached from the LFO's last value by the start ramp.
   EXPECT_EQ (n->stride, 1);
   EXPECT_EQ (n->value_out, src->out [63]);
   // The offset left at the first sample. It fades evenly: all of it at sample 0, half at 32 and
   // 1/64 at 63.
   const float d = n->out [0] - src->out [0];
   for (int k = 0; k < 64; ++k)
   {
      EXPECT_NEAR (n->out [k], src->out [k] + d * (1.f - k / 64.f), 1e-6f);
   }
   // The source has stopped moving, so one constant value replaces the ramp.
   r.chain.run_slice ();
   EXPECT_EQ (n->stride, 0);
   EXPECT_FLOAT_EQ (n->out [0], 0.7f);
   EXPECT_EQ (r.lfo->data->SG_GUI_POS_FOLLOW_OUT, n->rec_last_value);
}

TEST (SG_Processor_Record, JumpFillsTheSkippedCells)
{
   Recorder r;
   r.start ();
   r.move_to (0.4f);
   SG_Processor *n = r.node ();
   const int first = n->rec_last_cell;
   // A cycle has 512 cells, so this skips 10 of them on top of what the slice itself advances.
   r.lfo->data->SG_PHASE += 10.0 / 512.0;
   r.move_to (0.6f);
   const int last = n->rec_last_cell;
   ASSERT_GE (last - first, 10);
   const float v = n->rec_last_value;
   // Skipped cells take the newest value, with no line drawn between 0.4 and 0.6.
   for (int c = first + 1; c <= last; ++c)
   {
      EXPECT_EQ (n->rec_cells [c], v) << c;
   }
   // Ahead of the recording the cells are still negative, that is, empty.
   EXPECT_LT (n->rec_cells [(last + 3) % 512], 0.f);
}

TEST (SG_Processor_Record, UnrecordedPartsKeepTheOldShape)
{
   Recorder r;
   r.set_shapes (1, 0.8f);
   r.start ();
   int first_cell = -1;
   for (int s = 0; s < 20; ++s)
   {
      // Changing the value on each slice keeps the recording from running out, and both values
      // stay within the tolerance of the check around 0.3.
      r.move_to ((s % 2 == 0) ? 0.3f : 0.31f);
      first_cell = (first_cell < 0) ? r.node ()->rec_last_cell : first_cell;
   }
   ASSERT_GT (r.slices_until_closed (200), 0);
   TAVO_SHAPE_Store *shape = r.lfo->SG_LFO_SHAPE [0];
   fast_Bezier *table = velq_test::shared_bezier ();
   EXPECT_NEAR (shape->get_value_at_X_Position (0.5f, table), 0.8f, 1e-3f);
   EXPECT_NEAR (shape->get_value_at_X_Position (0.9f, table), 0.8f, 1e-3f);
   // The middle between two cells, as a part of the cycle: cells 10 and 40 would give 50 / 1024,
   // which is 25 / 512.
   const float recorded_x = float (first_cell + r.node ()->rec_first_cell) / 1024.f;
   EXPECT_NEAR (shape->get_value_at_X_Position (recorded_x, table), 0.3f, 0.05f);
   for (const TAVO_SHAPE_SEGMENT_Store *s : shape->segments)
   {
      EXPECT_LE (s->X1, s->X2);
      EXPECT_TRUE (s->Y1 >= 0.f && s->Y1 <= 1.f && s->Y2 >= 0.f && s->Y2 <= 1.f);
   }
}

TEST (SG_Processor_Record, TargetShapeFollowsTheMorphPosition)
{
   Recorder r;
   r.set_shapes (3, 0.5f);
   const std::vector <TAVO_SHAPE_Store *> before = r.lfo->SG_LFO_SHAPE;
   // With three shapes, halfway is 0.5 * 2 = 1, the index of the middle shape; the other two must
   // keep their pointers.
   r.lfo->data->SGC_GUI_FOLLOW_OUT [SGC_MORPH] = 0.5f;
   r.start ();
   r.move_to (0.9f);
   ASSERT_GT (r.slices_until_closed (200), 0);
   ASSERT_EQ (r.lfo->SG_LFO_SHAPE.size (), 3u);
   EXPECT_EQ (r.lfo->SG_LFO_SHAPE [0], before [0]);
   EXPECT_NE (r.lfo->SG_LFO_SHAPE [1], before [1]);
   EXPECT_EQ (r.lfo->SG_LFO_SHAPE [2], before [2]);
}

TEST (SG_Processor_Record, TenShapesAreNeverReplaced)
{
   Recorder r;
   r.set_shapes (10, 0.5f);
   const std::vector <TAVO_SHAPE_Store *> before = r.lfo->SG_LFO_SHAPE;
   r.start ();
   r.move_to (0.9f);
   ASSERT_GT (r.slices_until_closed (200), 0);
   // The recording runs and closes as usual, but the list must hold the same pointers as before.
   EXPECT_EQ (r.lfo->SG_LFO_SHAPE, before);
}

TEST (SG_Processor_Record, GeneratorWithoutShapeGetsTheRecordingAppended)
{
   Recorder r;
   r.set_shapes (0, 0.f);
   r.start ();
   r.move_to (0.9f);
   ASSERT_GT (r.slices_until_closed (200), 0);
   ASSERT_EQ (r.lfo->SG_LFO_SHAPE.size (), 1u);
   const float v = r.lfo->SG_LFO_SHAPE [0]->get_value_at_X_Position (0.3f, velq_test::shared_bezier ());
   EXPECT_TRUE (v >= 0.f && v <= 1.f);
   r.chain.run_slices (10);
   EXPECT_TRUE (r.node ()->out [0] >= 0.f && r.node ()->out [0] <= 1.f);
}

TEST (SG_Processor_Record, UserRequestLatchesABriefRecordingOfTheParameter)
{
   Recorder r;
   r.start ();
   r.source->data->SG_RECORD_REQUEST = true;
   r.chain.run_slice ();
   SG_Processor *n = r.node ();
   EXPECT_TRUE (n->rec_latched);
   EXPECT_TRUE (n->rec_from_consumer);
   EXPECT_EQ (n->rec_countdown, 4);
   // The LFO keeps playing its shape meanwhile.
   EXPECT_EQ (n->stride, 1);
   r.source->data->SG_RECORD_REQUEST = false;
   // The countdown goes from 4 through 3, 2, 1 and 0 to -1, which takes five more slices.
   EXPECT_EQ (r.slices_until_closed (20), 5);
}

TEST (SG_Processor_Record, ShortSliceRecordsItsOwnLastSample)
{
   Recorder r;
   r.start ();
   r.move_to (0.9f);
   r.chain.run_slice ();
   // A short last slice of a host block: the samples past its end still hold
   // the previous slice's values.
   r.source->data->SG_GUI_POS_CURRENT_IN = 0.1f;
   r.chain.run_slice (12);
   const SG_Processor *src = r.node ()->input_node [SGC_REC];
   // With one constant value for the slice, comparing samples 11 and 63 would prove nothing.
   ASSERT_EQ (src->stride, 1);
   EXPECT_EQ (r.node ()->rec_last_value, src->out [11]);
   EXPECT_NE (r.node ()->rec_last_value, src->out [63]);
}

TEST (SG_Processor_Record, OldShapeAtZeroStillCloses)
{
   Recorder r;
   r.set_shapes (1, 0.f);
   r.start ();
   for (int s = 0; s < 10; ++s)
   {
      r.move_to ((s % 2 == 0) ? 0.6f : 0.5f);
   }
   ASSERT_GT (r.slices_until_closed (200), 0);
   const TAVO_SHAPE_Store *shape = r.lfo->SG_LFO_SHAPE [0];
   EXPECT_FALSE (shape->segments.empty ());
   // The closed shape must reach exactly 1, or the end of the cycle would have no segment.
   EXPECT_EQ (shape->segments.back ()->X2, 1.f);
}
