/*
 * Follows parameter changes from events to values: ParamProcSimple turns events into targets in a
 * ParamStateSet, process_block advances the values block by block, and observer flags report what
 * changed. The fixture's build leaves the parameters at rest with lowered flags, so a raised flag
 * can be put down to the test's own action. Most expected positions come from a 10 ms ramp at 44.1
 * kHz, cut into blocks of 64 samples. Further tests check the sparse bit field against a reference
 * set, and the order and reach of observer notifications.
 */
#include "TestParamDesc.h"

#include "fstb/BitFieldSparse.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "fstb/util/ObservableMultiMixin.h"
#include "fstb/util/ObservableSingleMixin.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{

using mfx::piapi::EventTs;
using mfx::piapi::EventType;
using mfx::piapi::ParamCateg_GLOBAL;

// A set of linear parameters (natural 10 to 20) with one flag per parameter.
class ParamFixture : public ::testing::Test
{
protected:
   void build (int nbr_param, double ramp_time)
   {
      _desc_set = std::make_unique<mfx::pi::ParamDescSet> (nbr_param, 0);
      // Descriptors go in from the highest index down, so the set must become ready whatever the
      // order of insertion.
      for (int i = nbr_param - 1; i >= 0; -- i)
      {
         _desc_set->add_glob (i, std::make_shared<velq_test::TestParamDesc> (10.0, 20.0));
      }
      ASSERT_TRUE (_desc_set->is_ready ());
      _states.init (ParamCateg_GLOBAL, *_desc_set);
      // The flags get their final count before registration, because add_observer receives a
      // reference to an element and a later resize could move the elements.
      _flags.resize (nbr_param);
      for (int i = 0; i < nbr_param; ++ i)
      {
         _states.set_ramp_time (i, ramp_time);
         _states.add_observer (i, _flags [i]);
      }
      _states.set_sample_freq (44100);
      _states.clear_buffers ();
      // Setting the frequency marks the parameters as moving, so one block is run to settle them
      // before the flags are lowered.
      _states.process_block (64);
      reset_flags ();
   }

   void reset_flags ()
   {
      for (auto &f : _flags) { f.reset (); }
   }

   // The list is taken by value and the pointers refer into it, so both live until handle_msg
   // returns. An empty list stands for a block with no events.
   void handle (std::vector<EventTs> evt_list)
   {
      std::vector<const EventTs *> ptr_list;
      for (const EventTs &e : evt_list) { ptr_list.push_back (&e); }
      mfx::piapi::ProcInfo proc;
      proc.evt_arr = ptr_list.data ();
      proc.nbr_evt = int (ptr_list.size ());
      _proc.handle_msg (proc);
   }

   static EventTs param_evt (int index, float val)
   {
      EventTs e;
      e.type = mfx::piapi::EventType_PARAM;
      e.evt.param = { ParamCateg_GLOBAL, 0, index, val };
      return e;
   }

   static EventTs reset_evt (bool snap, bool clear)
   {
      EventTs e;
      e.type = mfx::piapi::EventType_RESET;
      e.evt.reset = { snap, clear };
      return e;
   }

   std::unique_ptr<mfx::pi::ParamDescSet> _desc_set;
   mfx::pi::ParamStateSet _states;
   mfx::pi::ParamProcSimple _proc { _states };
   std::vector<fstb::util::NotificationFlag> _flags;
};

TEST_F (ParamFixture, RampOfTenMillisecondsIn64SampleBlocks)
{
   // 0.01 s at 44100 Hz is 441 samples, so a move from 0 to 1 advances by 64/441, about 0.145, in
   // each full block.
   build (1, 0.01);
   _states.set_val (0, 1.0);
   for (int blk = 1; blk <= 7; ++ blk)
   {
      reset_flags ();
      _states.process_block (64);
      EXPECT_TRUE (_flags [0].get_state ()) << blk;
      EXPECT_NEAR (_states.get_val_beg (0), (blk - 1) * 64 / 441.0, 1e-12) << blk;
      // Block 7 is left out because the straight line would give 448/441, above 1. The value stops
      // at the target instead, which is checked after the loop.
      if (blk < 7)
      {
         EXPECT_NEAR (_states.get_val_end (0), blk * 64 / 441.0, 1e-12) << blk;
      }
      EXPECT_TRUE (_states.is_moving (0));
   }
   EXPECT_NEAR (_states.get_val_beg (0), 384 / 441.0, 1e-12);
   // Exact equality is required here: the ramp must land on the target itself, not on an
   // accumulated sum close to it.
   EXPECT_EQ (_states.get_val_end (0), 1.0);
   EXPECT_EQ (_states.get_val_end_nat (0), 20.0);

   // Block 8: flat, one more notification, then the parameter rests.
   reset_flags ();
   _states.process_block (64);
   EXPECT_EQ (_states.get_val_beg (0), 1.0);
   EXPECT_EQ (_states.get_val_end (0), 1.0);
   EXPECT_TRUE (_flags [0].get_state ());
   EXPECT_FALSE (_states.is_moving (0));

   reset_flags ();
   _states.process_block (64);
   EXPECT_FALSE (_flags [0].get_state ());
}

TEST_F (ParamFixture, NewTargetKeepsSpeedUnlessItReverses)
{
   build (2, 0.01);
   _states.set_val (0, 1.0);
   _states.set_val (1, 1.0);
   _states.process_block (64);
   const double pos = 64 / 441.0;

   // Same direction, shorter distance: the running speed stays.
   // Reversal: the new step takes over, reaching 0 in exactly the ramp time.
   _states.set_val (0, 0.5);
   _states.set_val (1, 0.0);
   _states.process_block (64);
   EXPECT_NEAR (_states.get_val_end (0), 128 / 441.0, 1e-12);
   // The way back from 0.145 to 0 is spread over 441 samples, so this block covers 64/441 of it
   // and ends near 0.124.
   EXPECT_NEAR (_states.get_val_end (1), pos - 64 * pos / 441, 1e-12);
   _states.process_block (64);
   // Two more blocks at the old speed would reach 256/441, about 0.58, so the value has to stop at
   // exactly 0.5.
   _states.process_block (64);
   EXPECT_EQ (_states.get_val_end (0), 0.5);
}

TEST_F (ParamFixture, SameValueStillNotifiesAndMarks)
{
   build (1, 0.01);
   _states.set_val (0, 0.25);
   // Ten blocks are 640 samples, enough for the 441 of the ramp and the flat block that follows
   // it.
   for (int i = 0; i < 10; ++ i) { _states.process_block (64); }
   ASSERT_FALSE (_states.is_moving (0));
   reset_flags ();
   _states.set_val (0, 0.25);
   EXPECT_TRUE (_flags [0].get_state ());
   // With no distance to cover, the mark still stays until the next process_block takes it away.
   EXPECT_TRUE (_states.is_moving (0));
   _states.process_block (64);
   EXPECT_FALSE (_states.is_moving (0));
}

TEST_F (ParamFixture, ImmediateParameterShowsNewValueAtOnce)
{
   build (1, 0.0);
   _states.set_val_nat (*_desc_set, 0, 15.0);
   // (15 - 10) / (20 - 10) gives 0.5. The target can be read before any block has run, while the
   // block values are checked only after one.
   EXPECT_EQ (_states.get_val_tgt (0), 0.5);
   _states.process_block (64);
   EXPECT_EQ (_states.get_val_beg_nat (0), 15.0);
   EXPECT_EQ (_states.get_val_end_nat (0), 15.0);
}

TEST_F (ParamFixture, SnapEventAppliesChangesWithoutRamp)
{
   build (3, 0.01);
   handle ({ param_evt (0, 0.75f), reset_evt (true, false) });
   EXPECT_TRUE (_proc.is_snap_params ());
   EXPECT_FALSE (_proc.is_clear_state ());
   // Only parameter 0 received a value, yet the snap raises the flags of all three.
   for (const auto &f : _flags) { EXPECT_TRUE (f.get_state ()); }
   _states.process_block (64);
   EXPECT_EQ (_states.get_val_beg (0), 0.75);
   EXPECT_EQ (_states.get_val_end (0), 0.75);

   // Flags hold for one block only.
   handle ({ reset_evt (false, true) });
   EXPECT_FALSE (_proc.is_snap_params ());
   EXPECT_TRUE (_proc.is_clear_state ());
   handle ({});
   EXPECT_FALSE (_proc.is_clear_state ());
}

TEST_F (ParamFixture, PendingRequestsAreTakenByTheNextBlock)
{
   build (1, 0.01);
   _proc.req_snap_params ();
   _proc.req_clear_state ();
   // The list holds no reset event, so both states can only come from the two requests. The
   // parameter event of the same block is snapped too, which gives a start value of 1.0 below.
   handle ({ param_evt (0, 1.f) });
   EXPECT_TRUE (_proc.is_snap_params ());
   EXPECT_TRUE (_proc.is_clear_state ());
   _states.process_block (64);
   EXPECT_EQ (_states.get_val_beg (0), 1.0);
   handle ({});
   EXPECT_FALSE (_proc.is_snap_params ());
   EXPECT_FALSE (_proc.is_clear_state ());
}

TEST_F (ParamFixture, OutsideIndexesAndUnknownTypesChangeNothing)
{
   build (2, 0.0);
   EventTs other = param_evt (0, 0.9f);
   other.type = EventType (3);
   // With two parameters, 2 is the first index past the end. The last event has a valid index, so
   // only its type can cause it to be ignored.
   handle ({ param_evt (2, 0.5f), param_evt (-1, 0.5f), param_evt (1000000, 0.5f), other });
   for (int i = 0; i < 2; ++ i)
   {
      EXPECT_EQ (_states.get_val_tgt (i), 0.0);
      EXPECT_FALSE (_flags [i].get_state ());
   }
}

TEST_F (ParamFixture, ResetSnapsAndMarksEveryParameter)
{
   build (40, 0.01);
   _states.set_val (3, 1.0);
   _states.set_val (35, 1.0);
   // This leaves parameters 3 and 35 at 64/441 of their way, so the end value of 1.0 below shows
   // that the frequency change finished the ramp at once.
   _states.process_block (64);
   reset_flags ();
   _states.set_sample_freq (48000);
   for (int i = 0; i < 40; ++ i)
   {
      EXPECT_TRUE (_flags [i].get_state ()) << i;
      EXPECT_TRUE (_states.is_moving (i)) << i;
   }
   EXPECT_EQ (_states.get_val_end (35), 1.0);
   _states.process_block (64);
   EXPECT_FALSE (_states.is_moving (35));
}

TEST_F (ParamFixture, IntakeDoesNotAllocate)
{
   build (40, 0.01);
   const EventTs e0 = param_evt (0, 0.3f);
   const EventTs e1 = param_evt (39, 0.6f);
   const EventTs e2 = reset_evt (true, true);
   // The events and their pointers are prepared before the counter starts, since the fixture's
   // handle builds vectors and would be counted itself.
   const EventTs *ptr_arr [3] = { &e0, &e1, &e2 };
   mfx::piapi::ProcInfo proc;
   proc.evt_arr = ptr_arr;
   proc.nbr_evt = 2;
   velq_test::AllocationCounter counter;
   for (int blk = 0; blk < 20; ++ blk)
   {
      // Block 10 adds the reset event, so the snap and clear path is measured as well as plain
      // changes.
      proc.nbr_evt = (blk == 10) ? 3 : 2;
      _proc.handle_msg (proc);
      _states.process_block (64);
   }
   EXPECT_EQ (counter.count (), 0u);
}

TEST (BitFieldSparse, LevelsAndEmptySet)
{
   fstb::BitFieldSparse bf;
   // Each level multiplies the reach by 32: one level holds 32 elements, two hold 32 * 32 = 1024,
   // and one element more needs a third.
   const std::pair<int, int> cases [] = { { 1, 1 }, { 32, 1 }, { 33, 2 }, { 1024, 2 }, { 1025, 3 } };
   for (const auto &c : cases)
   {
      bf.set_nbr_elt (c.first);
      EXPECT_EQ (bf.get_nbr_levels (), c.second) << c.first;
      EXPECT_EQ (bf.get_next_bit_set_from_rec (0, 0, c.first), fstb::BitFieldSparse::_none);
   }
   bf.set_nbr_elt (0);
   EXPECT_EQ (bf.get_nbr_levels (), 1);
}

TEST (BitFieldSparse, ScanFindsExactlyTheSetBits)
{
   std::mt19937 gen (7);
   for (int nbr_elt : { 5, 32, 33, 100, 1024, 1025, 3000, 40000 })
   {
      fstb::BitFieldSparse bf;
      bf.set_nbr_elt (nbr_elt);
      std::set<int> ref;
      std::uniform_int_distribution<int> pick (0, nbr_elt - 1);
      for (int k = 0; k < 3 + nbr_elt / 50; ++ k)
      {
         // The same index can be drawn twice; the reference set keeps one copy, just as setting a
         // bit twice leaves one bit set.
         const int i = pick (gen);
         bf.set_bit (i);
         ref.insert (i);
      }
      // Clearing some again must also clear the summary levels.
      for (int k = 0; k < 2 && ! ref.empty (); ++ k)
      {
         const int i = *ref.begin ();
         bf.clear_bit (i);
         ref.erase (i);
      }
      std::set<int> found;
      // A negative result ends the scan. Each search resumes one past the last hit, and the check
      // against nbr_elt avoids starting beyond the final element.
      for (int i = bf.get_next_bit_set_from_rec (0, 0, nbr_elt); i >= 0; )
      {
         found.insert (i);
         i = (i + 1 < nbr_elt) ? bf.get_next_bit_set_from_rec (0, i + 1, nbr_elt) : -1;
      }
      EXPECT_EQ (found, ref) << nbr_elt;
      for (int i : ref) { bf.clear_bit (i); }
      EXPECT_EQ (bf.get_next_bit_set_from_rec (0, 0, nbr_elt), fstb::BitFieldSparse::_none);

      bf.set_all ();
      EXPECT_TRUE (bf.get_bit (nbr_elt - 1));
      EXPECT_EQ (bf.get_next_bit_set_from_rec (0, nbr_elt - 1, nbr_elt), nbr_elt - 1);
   }
}

// Records the order in which observers are notified.
class Recorder : public fstb::util::ObserverInterface
{
public:
   // The log is held by reference and shared between recorders, so it must outlive them.
   Recorder (std::vector<int> &log, int id) : _log (log), _id (id) {}
protected:
   void do_update (fstb::util::ObservableInterface &) override { _log.push_back (_id); }
private:
   std::vector<int> &_log;
   int _id;
};

class Multi : public fstb::util::ObservableMultiMixin {};
class Single : public fstb::util::ObservableSingleMixin {};

TEST (Notification, MultiAndSingleObservables)
{
   std::vector<int> log;
   Recorder a (log, 1);
   Recorder b (log, 2);
   Recorder c (log, 3);
   Multi m;
   m.add_observer (a);
   m.add_observer (b);
   m.add_observer (a);
   m.add_observer (c);
   m.remove_observer (b);
   m.notify_observers ();
   // Observer a was added twice but is notified once, and the removal of b leaves a and c in the
   // order they were added.
   EXPECT_EQ (log, (std::vector<int> { 1, 3 }));

   log.clear ();
   Single s;
   s.add_observer (a);
   s.add_observer (b);
   s.remove_observer (a);
   s.notify_observers ();
   s.remove_observer (b);
   s.notify_observers ();
   // Adding b replaced a, so removing a did not disturb it. The second notification reaches
   // nobody, which leaves a single entry.
   EXPECT_EQ (log, (std::vector<int> { 2 }));
}

TEST_F (ParamFixture, ParameterChangeRaisesGroupAndMainFlags)
{
   build (3, 0.0);
   fstb::util::NotificationFlag main;
   fstb::util::NotificationFlagCascadeSingle grp_a;
   fstb::util::NotificationFlagCascadeSingle grp_b;
   // Parameters 0 and 1 share a group flag, in addition to the individual flags that build
   // registered.
   _states.add_observer (0, grp_a);
   _states.add_observer (1, grp_a);
   _states.add_observer (2, grp_b);
   grp_a.add_observer (main);
   grp_b.add_observer (main);

   _states.set_val (1, 0.5);
   EXPECT_TRUE (grp_a.get_state ());
   EXPECT_FALSE (grp_b.get_state ());
   EXPECT_TRUE (main.get_state ());

   main.reset ();
   grp_a.reset ();
   EXPECT_FALSE (grp_a.get_state ());
   _states.process_block (64);   // Moves to the new value: one more notification
   EXPECT_TRUE (grp_a.get_state ());
   EXPECT_TRUE (main.get_state ());
}

} // namespace
