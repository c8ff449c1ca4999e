/*
 * Exercises the pool of message records and its rooms for curves: running dry, reuse, ownership of
 * what a receiver takes, and hand-over between threads. Records come straight from the pool or
 * through a holder's posting methods, get filled, and go back through COMMAND_POST_release. Where
 * a test claims that nothing is allocated, curves and lists are prepared before the allocation
 * counter starts, because building them allocates.
 */
#include "core/COMMAND_POST.h"
#include "core/COMMAND_POST_Pool.h"
#include "core/FFX_SG_STATE.h"
#include "core/POST_COMMAND.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{

// Gives back whatever is still queued when a test ends. Declare it after the pool it posts from:
// locals are destroyed in reverse order, and the records have to go back while the pool exists.
struct Holder : POST_COMMAND
{
   ~Holder () { COMMAND_POST_delete_list (POST_list); }
};

// Builds a rising line of equal segments; with 40, the first runs from 0 to 0.025. Each end is
// computed like the next start, so neighbours meet exactly. The store is cleared first because the
// tests compare the segment count.
std::unique_ptr <TAVO_SHAPE_Store> ramp (int segments)
{
   auto shape = std::make_unique <TAVO_SHAPE_Store> ();
   shape->clear_segments ();
   for (int i = 0; i < segments; ++i)
   {
      const float x0 = float (i) / float (segments);
      const float x1 = float (i + 1) / float (segments);
      shape->add_segment (x0, x0, 0.5f, 0.5f, x1, x1);
   }
   return shape;
}

} // namespace

TEST (COMMAND_POST_Pool, ADryPoolDropsTheNewestPostAndCountsIt)
{
   COMMAND_POST_Pool pool;
   pool.reserve (1);
   pool.reserve_shapes (1);
   // The capacity need not equal the number given to reserve, so the test fills the pool by what
   // it reports.
   const size_t n = pool.capacity ();
   ASSERT_GE (n, 1u);
   Holder h;
   h.post_pool = &pool;
   for (size_t i = 0; i < n; ++i)
      ASSERT_NE (h.___POST_Text (false, CMD_GUI_VALUE_LABEL, false, 0, 0, 0, int (i), 0.f, 0.f, 0.f, 0, 0, 0, "x"), nullptr);
   EXPECT_EQ (pool.dropped (), 0u);

   // What a dropped post was given goes with it.
   EXPECT_EQ (h.___POST (false, CMD_GUI_MASTER_VALUE, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 0, 0, 0,
                         new TAVO_SHAPE_Store (), nullptr), nullptr);
   // The refused post left the list at n records and shows up only in the drop count.
   EXPECT_EQ (h.POST_list.size (), n);
   EXPECT_EQ (pool.dropped (), 1u);
   // A coalescing post still finds its pending record.
   EXPECT_NE (h.___POST_Text (false, CMD_GUI_VALUE_LABEL, true, 0, 0, 0, 3, 1.f, 0.f, 0.f, 0, 0, 0, "y"), nullptr);
   // The post with the coalescing flag rewrote the record queued under 3, so it got through
   // although the pool had none free.
   EXPECT_STREQ (h.POST_list [3]->text, "y");

   // Release first, then remove the pointer: left in the list, it would be released a second time
   // by the holder's destructor.
   COMMAND_POST_release (h.POST_list.back ());
   h.POST_list.pop_back ();
   EXPECT_NE (h.___POST_Text (false, CMD_GUI_VALUE_LABEL, false, 1, 1, 1, 1, 0.f, 0.f, 0.f, 0, 0, 0, "z"), nullptr);
   // Still 1: the drop count is a running total, and the post after the release found a record.
   EXPECT_EQ (pool.dropped (), 1u);
}

TEST (COMMAND_POST_Pool, PooledRecordsHoldTextStateShapeAndEditorFeedWithoutAllocating)
{
   COMMAND_POST_Pool pool;
   pool.reserve (1);
   pool.reserve_shapes (1);
   const std::unique_ptr <TAVO_SHAPE_Store> shape = ramp (40);

   COMMAND_POST *r = nullptr;
   {
      const velq_test::AllocationCounter counter;
      // Repeating the round also covers records and rooms that have been used and given back, not
      // just fresh ones.
      for (int round = 0; round < 3; ++round)
      {
         r = pool.take ();
         r->code = CMD_GUI_MASTER_VALUE;
         r->set_text_copy ("-12.5 dB");
         r->set_shape_copy (shape.get ());
         r->state_extra ().FFX_RUN_D = 5;
         ASSERT_NE (r->payload, nullptr);
         EXPECT_EQ (static_cast <TAVO_SHAPE_Store *> (r->payload)->segments.size (), 40u);
         EXPECT_STREQ (r->text, "-12.5 dB");
         COMMAND_POST_release (r);

         SG_EDITOR_SGC_FOR_GUI_UPDATE feed;
         feed.control_values [4] = 0.25f;
         r = pool.take ();
         r->code = CMD_GUI_EDITOR_CONTROLS;
         r->set_editor_feed_copy (feed);
         EXPECT_EQ (static_cast <SG_EDITOR_SGC_FOR_GUI_UPDATE *> (r->payload)->control_values [4], 0.25f);
         COMMAND_POST_release (r);
      }
      EXPECT_EQ (counter.count (), 0u);
      // Frees are counted apart, since a release that handed memory back to the heap would pass
      // the check on allocations.
      EXPECT_EQ (counter.frees (), 0u);
   }

   // Given back clean.
   r = pool.take ();
   EXPECT_EQ (r->code, 0);
   EXPECT_EQ (r->text, nullptr);
   EXPECT_EQ (r->payload, nullptr);
   EXPECT_EQ (r->extra, nullptr);
   EXPECT_TRUE (r->pending);
   COMMAND_POST_release (r);
}

// A curve longer than the rooms never makes the audio thread allocate: the
// record goes without it until the message thread makes rooms that hold it.
TEST (COMMAND_POST_Pool, ACurveLongerThanTheRoomsIsDroppedUntilRoomsHoldIt)
{
   COMMAND_POST_Pool pool;
   pool.reserve (1);
   pool.reserve_shapes (2);
   ASSERT_EQ (pool.shape_segments (), COMMAND_POST_Pool::SHAPE_SEGMENTS);
   const std::unique_ptr <TAVO_SHAPE_Store> shape = ramp (40);
   COMMAND_POST *r = pool.take ();
   r->code = CMD_GUI_MASTER_VALUE;
   // The record starts with a curve that fits, so the refusal below also has an old payload to
   // clear.
   ASSERT_TRUE (r->set_shape_copy (shape.get ()));

   // 300 is too long for the initial rooms, and 1025 is still too long for those made for 300, so
   // each pass begins with a refusal.
   for (const int segments : { 300, 1025 })
   {
      SCOPED_TRACE (segments);
      const std::unique_ptr <TAVO_SHAPE_Store> big = ramp (segments);
      // The count of dropped curves runs on across passes, from 0 to 1 and then from 1 to 2, hence
      // the comparison with its value before.
      const size_t dropped = pool.dropped_shapes ();
      {
         const velq_test::AllocationCounter counter;
         EXPECT_FALSE (r->set_shape_copy (big.get ()));
         EXPECT_EQ (counter.count (), 0u);
         EXPECT_EQ (counter.frees (), 0u);
      }
      // A refused copy leaves the record with no curve at all, so a reader cannot mistake the
      // earlier one for the new.
      EXPECT_EQ (r->payload, nullptr);
      EXPECT_EQ (pool.dropped_shapes (), dropped + 1);

      // Rooms of a new size, at least twice the old one; the record's
      // shorter room goes back for one of them.
      const size_t old_size = pool.shape_segments ();
      pool.reserve_shapes (2, size_t (segments));
      EXPECT_GE (pool.shape_segments (), size_t (segments));
      EXPECT_GE (pool.shape_segments (), 2 * old_size);
      EXPECT_GE (pool.free_shapes (), 2u);
      {
         const velq_test::AllocationCounter counter;
         EXPECT_TRUE (r->set_shape_copy (big.get ()));
         // A short curve between two long ones: the record must be able to hold the long one again
         // afterwards without allocating.
         EXPECT_TRUE (r->set_shape_copy (shape.get ()));
         EXPECT_TRUE (r->set_shape_copy (big.get ()));
         EXPECT_EQ (counter.count (), 0u);
         EXPECT_EQ (counter.frees (), 0u);
      }
      ASSERT_NE (r->payload, nullptr);
      EXPECT_EQ (static_cast <TAVO_SHAPE_Store *> (r->payload)->segments.size (), size_t (segments));
   }
   COMMAND_POST_release (r);
   // With the only record released, each room must be free again; a lower number would mean one
   // got lost while the sizes changed.
   EXPECT_EQ (pool.free_shapes (), pool.shape_capacity ());
}

TEST (COMMAND_POST_Pool, WhatAReceiverTakesOutlivesTheRecord)
{
   COMMAND_POST_Pool pool;
   pool.reserve (1);
   pool.reserve_shapes (1);
   const std::unique_ptr <TAVO_SHAPE_Store> shape = ramp (3);
   COMMAND_POST *r = pool.take ();
   r->code = CMD_GUI_MASTER_VALUE;
   r->set_text_copy ("label");
   r->set_shape_copy (shape.get ());
   r->state_extra ().FFX_RUN_D = 7;

   // The smart pointers delete what they are given, so each take call has to hand over heap memory
   // of its own, not the record's reusable room.
   const std::unique_ptr <char []> text (r->take_text ());
   const std::unique_ptr <TAVO_SHAPE_Store> taken (static_cast <TAVO_SHAPE_Store *> (r->take_payload ()));
   const std::unique_ptr <FFX_SG_STATE> state (r->take_extra ());
   EXPECT_EQ (r->text, nullptr);
   EXPECT_EQ (r->payload, nullptr);
   EXPECT_EQ (r->extra, nullptr);
   COMMAND_POST_release (r);

   // The pool's next records reuse the room; the taken copies stay.
   COMMAND_POST *next = pool.take ();
   next->code = CMD_GUI_MASTER_VALUE;
   next->set_text_copy ("other");
   // The temporary curve is gone at the end of this statement, so the record must hold a copy.
   next->set_shape_copy (ramp (9).get ());
   EXPECT_STREQ (text.get (), "label");
   EXPECT_EQ (taken->segments.size (), 3u);
   EXPECT_EQ (state->FFX_RUN_D, 7);
   COMMAND_POST_release (next);

   // Records made with new are released the same way.
   auto *own = new COMMAND_POST;
   own->code = CMD_GUI_VALUE_LABEL;
   own->set_text_copy ("heap");
   // A record made with new has no pool storage, yet it goes through the same release call.
   EXPECT_EQ (own->storage, nullptr);
   COMMAND_POST_release (own);
}

TEST (COMMAND_POST_Pool, TakenOnOneThreadGivenBackOnAnotherNoneIsLost)
{
   COMMAND_POST_Pool pool;
   pool.reserve (1);
   pool.reserve_shapes (1);
   const size_t n = pool.capacity ();
   std::mutex lock;
   std::vector <COMMAND_POST *> handed;
   bool done = false;

   std::thread editor ([&]
   {
      for (;;)
      {
         std::vector <COMMAND_POST *> mine;
         bool finished = false;
         {
            const std::lock_guard <std::mutex> guard (lock);
            // Swapping under the lock keeps it short; the records are released outside it, while
            // the other thread goes on taking.
            mine.swap (handed);
            finished = done;
         }
         for (COMMAND_POST *r : mine)
            COMMAND_POST_release (r);
         // Both conditions matter: done is set after the last record is handed over, and it is
         // read under the same lock as the swap, so an empty batch with done set means nothing
         // more can come.
         if (finished && mine.empty ())
            return;
         std::this_thread::yield ();
      }
   });
   size_t taken = 0;
   while (taken < 50 * n)
   {
      COMMAND_POST *r = pool.take ();
      // Null here only means that the other thread has not given records back yet, so the attempt
      // is repeated and not counted.
      if (r == nullptr)
      {
         std::this_thread::yield ();
         continue;
      }
      r->code = CMD_GUI_VALUE_LABEL;
      r->set_text_copy ("t");
      ++ taken;
      const std::lock_guard <std::mutex> guard (lock);
      handed.push_back (r);
   }
   {
      const std::lock_guard <std::mutex> guard (lock);
      done = true;
   }
   editor.join ();

   std::set <COMMAND_POST *> all;
   // Drains the pool once both threads are finished. The set holds distinct records, so fewer than
   // n would reveal a lost one.
   while (COMMAND_POST *r = pool.take ())
      all.insert (r);
   EXPECT_EQ (all.size (), n);
   for (COMMAND_POST *r : all)
      COMMAND_POST_release (r);
}

TEST (COMMAND_POST_Pool, OnlyRecordsWithAShapeTakeARoomAndADryRoomListAllocatesNothing)
{
   COMMAND_POST_Pool pool;
   pool.reserve (1);
   pool.reserve_shapes (1);
   const size_t rooms = pool.shape_capacity ();
   ASSERT_GE (rooms, 1u);
   // The test needs rooms + 2 records: one label and rooms + 1 posts with a curve. Otherwise the
   // records would run out before the rooms do.
   ASSERT_GT (pool.capacity (), rooms + 1);
   const std::unique_ptr <TAVO_SHAPE_Store> shape = ramp (5);
   Holder h;
   h.post_pool = &pool;
   // Growing the list would allocate and spoil the count below.
   h.POST_list.reserve (pool.capacity ());

   const velq_test::AllocationCounter counter;
   ASSERT_NE (h.___POST_Text (false, CMD_GUI_VALUE_LABEL, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 0, 0, 0, "label"), nullptr);
   EXPECT_EQ (pool.free_shapes (), rooms);
   // One post more than there are rooms. The label sits at index 0, so indices 1 to rooms hold
   // curves and the last record, at rooms + 1, gets none.
   for (size_t i = 0; i <= rooms; ++i)
   {
      COMMAND_POST *r = h.___POST (false, CMD_GUI_MASTER_VALUE, false, 0, 0, 0, int (i), 0.f, 0.f, 0.f, 0, 0, 0,
                                   nullptr, nullptr);
      ASSERT_NE (r, nullptr);
      r->set_shape_copy (shape.get ());
   }
   // The last record went without its curve, as a dropped record would.
   EXPECT_EQ (h.POST_list.back ()->payload, nullptr);
   EXPECT_EQ (static_cast <TAVO_SHAPE_Store *> (h.POST_list [rooms]->payload)->segments.size (), 5u);
   EXPECT_EQ (pool.dropped_shapes (), 1u);
   EXPECT_EQ (counter.count (), 0u);

   // A record given back returns its room with it.
   COMMAND_POST_release (h.POST_list [1]);
   h.POST_list.erase (h.POST_list.begin () + 1);
   EXPECT_EQ (pool.free_shapes (), 1u);
   // The record that went without a curve can still receive one later, and it takes the room just
   // freed.
   h.POST_list.back ()->set_shape_copy (shape.get ());
   EXPECT_NE (h.POST_list.back ()->payload, nullptr);
   EXPECT_EQ (pool.free_shapes (), 0u);
}
