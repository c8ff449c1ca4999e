/*
 * Checks how COMMAND_POST records travel between the engine and the editor through
 * Exchange_Stand_In. Engine records start in the POST_list of the processor, the chains and their
 * slots, are harvested in a fixed order and end in the editor's incoming list; editor records go
 * from new_records into inbound_list and stay there while pending. Both directions, and the audio
 * block, depend on one exclusive claim, so the tests also cover its owner and the wait for it.
 * Time comes from a settable clock, which makes the idle limit and counter wrap exact. The
 * remaining tests cover who frees records, how a long backlog is cut, and a pool that grows on the
 * editor's side so that a block need not allocate.
 */
#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_SG_STATE.h"
#include "fxslot/Engine_FX.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using velq_test::Exchange_Stand_In;
using velq_test::add_child;
using velq_test::new_root;

namespace
{

// Atomic because one test runs the exchange, and so reads this clock, on a second thread.
std::atomic <uint32_t> g_now { 0 };
uint32_t test_clock () { return g_now.load (); }

// Gives the caller a heap record that it must pass to a list or free. The tag in i1 identifies the
// record after it has moved, so tests can compare order and survival without keeping pointers.
COMMAND_POST *record (int code, int tag, bool pending = true)
{
   auto *r = new COMMAND_POST;
   r->code = code;
   r->i1 = tag;
   r->pending = pending;
   return r;
}

void post (std::vector <COMMAND_POST *> &list, int code, int tag)
{
   list.push_back (record (code, tag));
}

std::vector <int> tags (const std::vector <COMMAND_POST *> &list)
{
   std::vector <int> t;
   for (const COMMAND_POST *r : list)
   {
      t.push_back (r->i1);
   }
   return t;
}

struct Exchange_Fixture : ::testing::Test
{
   // Starts with a gap of 10 ms since the last block, well under the idle limit, so exchange ()
   // reports running audio unless a test changes the times.
   Exchange_Fixture ()
   {
      ex.root_node = root.get ();
      g_now = 50000;
      ex.last_block_time = 50000 - 10;
   }
   // The vectors hold raw pointers and would not free the records themselves. This body runs
   // before the members are destroyed, so records from ex.record_pool are given back while that
   // pool still exists.
   ~Exchange_Fixture () override
   {
      COMMAND_POST_delete_list (incoming);
      COMMAND_POST_delete_list (new_records);
   }

   // The result tells whether audio is running, not whether records moved: with idle audio it is
   // false although the lists are exchanged.
   bool exchange () { return ex.COMMAND_Exchange_with_GUI (incoming, new_records, &test_clock); }

   // Declared before ex, which keeps a plain pointer to it in root_node; members are destroyed in
   // reverse order, so the tree outlives ex.
   std::unique_ptr <Engine_FX_Chain> root { new_root () };
   Exchange_Stand_In ex;
   std::vector <COMMAND_POST *> incoming;
   std::vector <COMMAND_POST *> new_records;
};

// Tags are numbered by expected harvest position, with 11 as the processor's second record. The
// processor gives 1 and 11, root gives 2, then a's slot 3 comes before a's own 4. Chain b gives 5,
// its child's slot and chain 6 and 7, and c ends with 8 and 9.
TEST_F (Exchange_Fixture, HarvestOrderIsProcessorRootThenEachChildsSlotAndSubtree)
{
   Engine_FX_Chain *a = add_child (*root, 0);
   Engine_FX_Chain *b = add_child (*root, -1);
   Engine_FX_Chain *b0 = add_child (*b, 0);
   // An empty place among the children: the harvest has to step over it and still reach c behind
   // it.
   root->FX_CHAIN.push_back (nullptr);
   Engine_FX_Chain *c = add_child (*root, 12);

   // Posted in an order unlike the harvest's.
   post (c->POST_list, 520, 9);
   post (c->FX->POST_list, 530, 8);
   post (b0->POST_list, 540, 7);
   post (b0->FX->POST_list, 541, 6);
   post (b->POST_list, 510, 5);
   post (a->POST_list, 512, 4);
   post (a->FX->POST_list, 509, 3);
   post (root->POST_list, 525, 2);
   post (ex.POST_list, 523, 1);
   post (ex.POST_list, 524, 11);

   std::vector <COMMAND_POST *> out;
   ex.COMMAND_get_ENGINE_POST_to_GUI (&out);
   EXPECT_EQ (tags (out), (std::vector <int> { 1, 11, 2, 3, 4, 5, 6, 7, 8, 9 }));
   for (const std::vector <COMMAND_POST *> *list : { &ex.POST_list, &root->POST_list, &a->POST_list, &a->FX->POST_list,
                                                     &b->POST_list, &b0->POST_list, &b0->FX->POST_list, &c->POST_list })
   {
      EXPECT_TRUE (list->empty ());
   }
   COMMAND_POST_delete_list (out);
}

// Both ends of the range are tested from each side: 502 and 1043 pass, 501 and 1044 do not. The
// source list ends up empty either way, so a rejected record is not met again at the next harvest.
TEST_F (Exchange_Fixture, HarvestDropsRecordsOutsideTheExchangedCodes)
{
   post (root->POST_list, 501, 1);
   post (root->POST_list, 502, 2);
   post (root->POST_list, 1043, 3);
   post (root->POST_list, 1044, 4);
   std::vector <COMMAND_POST *> out;
   ex.COMMAND_get_ENGINE_POST_to_GUI (&out);
   EXPECT_EQ (tags (out), (std::vector <int> { 2, 3 }));
   EXPECT_TRUE (root->POST_list.empty ());
   COMMAND_POST_delete_list (out);
}

TEST_F (Exchange_Fixture, WithoutEditorTheHarvestedRecordsAreDiscarded)
{
   ex.editor = false;
   auto *r = record (510, 1);
   // The record carries both kinds of attached object, so the discard also has to deal with
   // records that own more than themselves.
   r->payload = new TAVO_SHAPE_Store ();
   r->extra = new FFX_SG_STATE ();
   root->POST_list.push_back (r);
   post (ex.POST_list, 507, 2);
   ex.COMMAND_get_ENGINE_POST_to_GUI (&ex.handover_list);
   EXPECT_TRUE (ex.handover_list.empty ());
   EXPECT_TRUE (ex.POST_list.empty ());
   EXPECT_TRUE (root->POST_list.empty ());
}

TEST_F (Exchange_Fixture, ExchangeHandsRecordsBothWays)
{
   // Inbound from earlier exchanges: handled ones go, pending ones keep
   // their order, whatever their code.
   ex.inbound_list.push_back (record (1010, 1, false));
   ex.inbound_list.push_back (record (1014, 2, true));
   ex.inbound_list.push_back (record (999, 3, true));
   ex.inbound_list.push_back (record (1018, 4, false));
   ex.inbound_list.push_back (record (1020, 5, true));
   new_records.push_back (record (1015, 6, true));
   new_records.push_back (record (1016, 7, false));
   new_records.push_back (record (1017, 8, true));
   post (ex.POST_list, 506, 20);
   post (root->POST_list, 505, 21);
   incoming.push_back (record (512, 19));

   EXPECT_TRUE (exchange ());
   // Records 1 and 4 were handled and go. Record 7 goes too although it arrives in this very
   // exchange, so the pending test covers new records as well; 6 and 8 are appended behind the
   // older ones.
   EXPECT_EQ (tags (ex.inbound_list), (std::vector <int> { 2, 3, 5, 6, 8 }));
   EXPECT_TRUE (new_records.empty ());
   // Record 19 was already with the editor and keeps its place; the harvest is appended behind it,
   // the processor's 20 before root's 21.
   EXPECT_EQ (tags (incoming), (std::vector <int> { 19, 20, 21 }));
   EXPECT_TRUE (ex.handover_list.empty ());
   EXPECT_FALSE (ex.audio_idle_flag.load ());
   EXPECT_EQ (ex.Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);

   // A record the engine does not know stays pending across exchanges.
   EXPECT_TRUE (exchange ());
   EXPECT_EQ (tags (ex.inbound_list), (std::vector <int> { 2, 3, 5, 6, 8 }));
}

TEST_F (Exchange_Fixture, NoExchangeWhileClosingOrSuspended)
{
   for (const bool closing : { true, false })
   {
      SCOPED_TRACE (closing ? "closing" : "suspended");
      Exchange_Stand_In other;
      other.root_node = root.get ();
      other.last_block_time = g_now.load ();
      other.closing_flag = closing;
      // Exactly one of the two flags is set in each pass, so each must stop the exchange by
      // itself.
      other.suspended = ! closing;
      post (other.POST_list, 507, 1);
      post (root->POST_list, 505, 2);
      // Already handled, so an exchange that went ahead would remove it; its survival shows that a
      // refused call does not even clean up.
      other.inbound_list.push_back (record (1014, 3, false));
      new_records.push_back (record (1015, 4));

      EXPECT_FALSE (other.COMMAND_Exchange_with_GUI (incoming, new_records, &test_clock));
      EXPECT_TRUE (incoming.empty ());
      EXPECT_EQ (other.POST_list.size (), 1u);
      EXPECT_EQ (root->POST_list.size (), 1u);
      EXPECT_EQ (other.inbound_list.size (), 1u);
      EXPECT_EQ (new_records.size (), 1u);
      // The tree and new_records are shared by both passes, and the refused call left their
      // records in place. Without this the second pass would count two instead of one.
      COMMAND_POST_delete_list (root->POST_list);
      COMMAND_POST_delete_list (new_records);
   }
}

// The limit is exclusive: a gap of 1000 ms still counts as running, 1001 does not. The gap is an
// unsigned 32-bit difference, so it survives the wrap: 0x100 - 0xFFFFFE00 gives 0x300, which is
// 768. A last block time of 0 is an ordinary time, not a mark for "no block yet".
TEST_F (Exchange_Fixture, AudioIdleAfterMoreThan1000msWithoutABlock)
{
   struct Case
   {
      uint32_t last_block;
      uint32_t now;
      bool running;
   };
   const Case cases [] =
   {
      { 1000, 2000, true },
      { 1000, 2001, false },
      { 0, 0, true },
      { 0xFFFFFE00u, 0x100u, true },     // the counter wrapped: 768 ms
      { 0xFFFFFE00u, 0x2F0u, false },    // 1264 ms
   };
   for (const Case &k : cases)
   {
      SCOPED_TRACE (k.now);
      ex.audio_idle_flag = false;
      ex.last_block_time = k.last_block;
      g_now = k.now;
      EXPECT_EQ (exchange (), k.running);
      EXPECT_EQ (ex.audio_idle_flag.load (), ! k.running);
   }
}

// A resync is due after a gap of more than 1000 ms, or when the idle flag is up however short the
// gap, as in the third case with 10 ms. The last case wraps to a gap of 32 ms. The call also
// stores the new block time, and comes before the block begins because the flag is down again once
// the block has ended.
TEST_F (Exchange_Fixture, BlockGapAndItsEnd)
{
   struct Case
   {
      uint32_t previous;
      uint32_t now;
      bool idle_flag;
      bool resync;
   };
   const Case cases [] =
   {
      { 1000, 2000, false, false },
      { 1000, 2001, false, true },
      { 1000, 1010, true, true },
      { 0xFFFFFFF0u, 0x10u, false, false },
   };
   for (const Case &k : cases)
   {
      ex.last_block_time = k.previous;
      ex.audio_idle_flag = k.idle_flag;
      EXPECT_EQ (ex.Exchange_Block_Gap (k.now), k.resync);
      EXPECT_EQ (ex.last_block_time.load (), k.now);
      ex.Exchange_Block_Begin ();
      EXPECT_EQ (ex.Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_AUDIO);
      ex.Exchange_Block_End ();
      EXPECT_FALSE (ex.audio_idle_flag.load ());
      EXPECT_EQ (ex.Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);
   }
}

// The audio thread frees no record, with or without an editor: the
// editor's records stay for the engine to run and for the message thread to
// free once handled, with what they own; the hand-over list that no editor
// takes is freed there too.
TEST_F (Exchange_Fixture, BlockWithoutEditorFreesNothingAndTheMessageThreadTidiesUp)
{
   auto *shape_record = record (1012, 1);
   shape_record->payload = new TAVO_SHAPE_Store ();
   shape_record->text = new char [4] { 'a', 'b', 'c', '\0' };
   ex.inbound_list.push_back (shape_record);
   auto *handled = record (1014, 5, false);
   handled->text = new char [2] { 'x', '\0' };
   ex.inbound_list.push_back (handled);
   auto *state_record = record (510, 2);
   state_record->extra = new FFX_SG_STATE ();
   ex.handover_list.push_back (state_record);
   post (ex.POST_list, 512, 3);

   ex.editor = false;
   {
      // Counts only inside this scope: the records were allocated before it, and the vectors that
      // tags () builds come after it.
      const velq_test::AllocationCounter counter;
      ex.Exchange_Block_Begin ();
      ex.Exchange_Block_End ();
      EXPECT_EQ (counter.count (), 0u);
      EXPECT_EQ (counter.frees (), 0u);
   }
   // Record 5 is handled but still listed, since the block leaves its removal to Exchange_Tidy.
   EXPECT_EQ (tags (ex.inbound_list), (std::vector <int> { 1, 5 }));
   EXPECT_EQ (ex.handover_list.size (), 1u);

   ex.Exchange_Tidy ();
   // The pending record still waits for the engine.
   EXPECT_EQ (tags (ex.inbound_list), (std::vector <int> { 1 }));
   EXPECT_TRUE (ex.handover_list.empty ());
   // Outgoing lists wait for the next editor.
   EXPECT_EQ (ex.POST_list.size (), 1u);
   EXPECT_EQ (ex.Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);

   // With an editor the hand-over list is the editor's to take.
   ex.editor = true;
   post (ex.handover_list, 525, 6);
   ex.Exchange_Tidy ();
   EXPECT_EQ (ex.handover_list.size (), 1u);
}

// The exchange never runs while a block holds the state, even when the
// clock says that audio has been idle for long (a slow block).
TEST_F (Exchange_Fixture, ExchangeWaitsForTheBlockEvenWhenAudioSeemsIdle)
{
   // A gap of 100000 ms, far beyond the limit, so only the block's claim can hold the exchange
   // back. Exchange_Block_Begin does not renew the block time, which is why the exchange still
   // reports idle audio afterwards.
   ex.last_block_time = 0;
   g_now = 100000;
   post (root->POST_list, 505, 1);
   ex.Exchange_Block_Begin ();

   std::atomic <bool> done { false };
   bool running = true;
   std::thread editor ([&] { running = exchange (); done = true; });
   // Gives the second thread time to reach the claim and wait there; an exchange that ignored the
   // block would have emptied root's list by now.
   std::this_thread::sleep_for (std::chrono::milliseconds (50));
   EXPECT_FALSE (done.load ());
   EXPECT_EQ (root->POST_list.size (), 1u);
   ex.Exchange_Block_End ();
   // The join also orders the thread's writes to running and incoming, neither of them atomic,
   // before the reads below.
   editor.join ();
   EXPECT_TRUE (done.load ());
   EXPECT_FALSE (running);
   EXPECT_EQ (tags (incoming), (std::vector <int> { 1 }));
}

// The claim is not re-entrant: a second try by its present owner fails like any other. A release
// naming someone else changes nothing, so a side that failed to claim cannot free the other's
// claim.
TEST (TAVO_Engine_Exchange, ClaimIsExclusiveAndOnlyItsOwnerReleasesIt)
{
   Exchange_Stand_In ex;
   EXPECT_TRUE (ex.Exchange_Try_Claim (TAVO_Engine_Exchange::EXCHANGE_AUDIO));
   EXPECT_FALSE (ex.Exchange_Try_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR));
   EXPECT_FALSE (ex.Exchange_Try_Claim (TAVO_Engine_Exchange::EXCHANGE_AUDIO));
   ex.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   EXPECT_EQ (ex.Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_AUDIO);
   ex.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_AUDIO);
   EXPECT_TRUE (ex.Exchange_Try_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR));
   ex.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
}

TEST (TAVO_Engine_Exchange, ClearAllPostEmptiesBothExchangeListsOnly)
{
   Exchange_Stand_In ex;
   post (ex.inbound_list, 1010, 1);
   post (ex.handover_list, 507, 2);
   post (ex.POST_list, 508, 3);
   ex.Clear_All_POST ();
   EXPECT_TRUE (ex.inbound_list.empty ());
   EXPECT_TRUE (ex.handover_list.empty ());
   EXPECT_EQ (ex.POST_list.size (), 1u);
}

// The cut starts above 3100 records and takes the 3000 oldest, so 3101 leaves 101 with tag 3000 in
// front. In the third case the newest record is handled and 100 remain: the length is judged
// before handled records are removed, otherwise 3100 would be left uncut. Short lists only lose
// their handled records.
TEST (TAVO_Engine_Exchange, EditorDropsTheOldest3000From3101WaitingRecords)
{
   struct Case
   {
      int waiting;
      int handled_before;   // records the editor already handled, among the newest
      size_t left;
      int first_left;
   };
   const Case cases [] =
   {
      { 3100, 0, 3100, 0 },
      { 3101, 0, 101, 3000 },
      { 3101, 1, 100, 3000 },
      { 3200, 0, 200, 3000 },
      { 10, 3, 7, 0 },
   };
   for (const Case &k : cases)
   {
      SCOPED_TRACE (k.waiting);
      std::vector <COMMAND_POST *> incoming;
      for (int i = 0; i < k.waiting; ++i)
      {
         incoming.push_back (record (512, i, i < k.waiting - k.handled_before));
      }
      TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
      // Has to stop the test on a mismatch, because front () on an empty vector is undefined.
      ASSERT_EQ (incoming.size (), k.left);
      EXPECT_EQ (incoming.front ()->i1, k.first_left);
      for (const COMMAND_POST *r : incoming)
      {
         EXPECT_TRUE (r->pending);
      }
      COMMAND_POST_delete_list (incoming);
   }
}

} // namespace

// Uses up the shapes of the pool, lets one exchange refill it while the editor keeps all it
// received, then posts again. Neither round may allocate, free or drop anything.
TEST_F (Exchange_Fixture, TheEditorsExchangeGrowsThePoolBeforeTheBlockFindsItDry)
{
   ex.records_waiting = 8;
   ex.shapes_waiting = 4;
   ex.Exchange_Size_Pool (8 + TAVO_Engine_Exchange::RECORDS_FOR_COMMANDS, 4 + TAVO_Engine_Exchange::SHAPES_KEPT_FREE);
   // ___POST is to take its records from this pool, which the allocation count in post_curves then
   // confirms.
   ex.post_pool = &ex.record_pool;
   TAVO_SHAPE_Store shape;
   shape.clear_segments ();
   shape.add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
   // One curve per room, as the block posts them while the editor holds the
   // previous ones; all from the audio thread's side.
   auto post_curves = [&] (size_t n)
   {
      const velq_test::AllocationCounter counter;
      for (size_t i = 0; i < n; ++i)
      {
         COMMAND_POST *r = ex.___POST (false, CMD_GUI_MASTER_VALUE, false, 0, 0, 0, int (i), 0.f, 0.f, 0.f, 0, 0, 0,
                                       nullptr, nullptr);
         // An ASSERT returns only from the lambda, not from the test, and needs the lambda to
         // return void.
         ASSERT_NE (r, nullptr);
         r->set_shape_copy (&shape);
         ASSERT_NE (r->payload, nullptr);
      }
      EXPECT_EQ (counter.count (), 0u);
      EXPECT_EQ (counter.frees (), 0u);
   };
   const size_t rooms = ex.record_pool.shape_capacity ();
   post_curves (rooms);
   EXPECT_EQ (ex.record_pool.free_shapes (), 0u);

   ASSERT_TRUE (exchange ());
   EXPECT_EQ (incoming.size (), rooms);
   // All earlier shapes are still held in incoming, so free ones can only come from growth: room
   // for the 4 expected to wait plus the reserve.
   EXPECT_GE (ex.record_pool.free_shapes (), 4 + TAVO_Engine_Exchange::SHAPES_KEPT_FREE);
   // Room for as many entries as the pool has records, so that push_back during a block does not
   // reallocate the list.
   EXPECT_GE (ex.POST_list.capacity (), ex.record_pool.capacity ());
   EXPECT_GE (root->POST_list.capacity (), ex.record_pool.capacity ());
   // The editor still holds every earlier curve.
   post_curves (4 + TAVO_Engine_Exchange::SHAPES_KEPT_FREE);
   // The pool counts lost records and lost shapes separately; a record could arrive without its
   // curve.
   EXPECT_EQ (ex.record_pool.dropped (), 0u);
   EXPECT_EQ (ex.record_pool.dropped_shapes (), 0u);
}
