#include "core/TAVO_Engine_Exchange.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{

// Keeps the pending records in their order and moves the others to done.
void keep_pending (std::vector <COMMAND_POST *> &list, std::vector <COMMAND_POST *> &done)
{
   size_t kept = 0;
   for (COMMAND_POST *record : list)
   {
      if (record->pending)
      {
         list [kept] = record;
         ++ kept;
      }
      else
      {
         done.push_back (record);
      }
   }
   list.resize (kept);
}

// Keeps the pending records in their order and discards the others.
void keep_pending (std::vector <COMMAND_POST *> &list)
{
   std::vector <COMMAND_POST *> done;
   keep_pending (list, done);
   COMMAND_POST_delete_list (done);
}

} // namespace

TAVO_Engine_Exchange::~TAVO_Engine_Exchange ()
{
   Clear_All_POST ();
   COMMAND_POST_delete_list (POST_list);
}

bool TAVO_Engine_Exchange::Exchange_Take (int owner)
{
   int expected = EXCHANGE_IDLE;
   if (! _state.compare_exchange_strong (expected, owner, std::memory_order_acquire, std::memory_order_relaxed))
   {
      return false;
   }
   if (owner != EXCHANGE_AUDIO)
   {
      _claimed_at = std::chrono::steady_clock::now ();
   }
   return true;
}

bool TAVO_Engine_Exchange::Exchange_Try_Claim (int owner)
{
   if (! Exchange_Take (owner))
   {
      return false;
   }
   if (owner != EXCHANGE_AUDIO)
   {
      outside_claims.fetch_add (1, std::memory_order_relaxed);
   }
   return true;
}

void TAVO_Engine_Exchange::Exchange_Claim (int owner, bool counted)
{
   while (! (counted ? Exchange_Try_Claim (owner) : Exchange_Take (owner)))
   {
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
   }
}

void TAVO_Engine_Exchange::Exchange_Release (int owner)
{
   if (owner != EXCHANGE_AUDIO && _state.load (std::memory_order_relaxed) == owner)
   {
      const auto held = std::chrono::duration_cast <std::chrono::microseconds> (std::chrono::steady_clock::now ()
                                                                                - _claimed_at).count ();
      const auto us = uint32_t (std::min <long long> (held, UINT32_MAX));
      uint32_t longest = claim_hold_us_max.load (std::memory_order_relaxed);
      while (us > longest && ! claim_hold_us_max.compare_exchange_weak (longest, us, std::memory_order_relaxed))
      {
      }
   }
   int expected = owner;
   _state.compare_exchange_strong (expected, EXCHANGE_IDLE, std::memory_order_release, std::memory_order_relaxed);
}

int TAVO_Engine_Exchange::Exchange_Owner () const
{
   return _state.load (std::memory_order_acquire);
}

bool TAVO_Engine_Exchange::Exchange_Block_Gap (uint32_t now)
{
   const bool idle = audio_idle_flag.load ();
   const uint32_t gap = now - last_block_time.load ();
   // Plain stores: the claim that follows orders them.
   last_block_time.store (now, std::memory_order_release);
   return gap > AUDIO_IDLE_MS || idle;
}

bool TAVO_Engine_Exchange::Exchange_On_Audio_Thread () const
{
   return audio_thread.load (std::memory_order_relaxed) == std::this_thread::get_id ();
}

bool TAVO_Engine_Exchange::Exchange_Block_Begin ()
{
   // Sleeps only while another side holds the state, which it does for a
   // copy's time: a spin would only keep that side off a shared core. A
   // restore holds it for a load's time: the block does not wait for that.
   uint32_t sleeps = 0;
   for (;;)
   {
      if (Exchange_Is_Suspended ())
         return false;
      if (Exchange_Try_Claim (EXCHANGE_AUDIO))
         break;
      std::this_thread::sleep_for (std::chrono::milliseconds (1));
      ++ sleeps;
      // Told while the wait lasts, so that a wait that never ends shows.
      uint32_t worst = audio_claim_sleeps_max.load (std::memory_order_relaxed);
      while (sleeps > worst && ! audio_claim_sleeps_max.compare_exchange_weak (worst, sleeps))
      {
      }
   }
   // Only this thread writes the count.
   blocks_begun.store (blocks_begun.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
   audio_thread.store (std::this_thread::get_id (), std::memory_order_relaxed);
   return true;
}

void TAVO_Engine_Exchange::Exchange_Block_End ()
{
   audio_idle_flag.store (false, std::memory_order_release);
   // The block holds the state since Begin: a store releases it.
   _state.store (EXCHANGE_IDLE, std::memory_order_release);
}

void TAVO_Engine_Exchange::COMMAND_Hand_Over_Last (std::vector <COMMAND_POST *> &new_records)
{
   for (COMMAND_POST *record : new_records)
   {
      if (record->pending && COMMAND_is_for_Engine (record->code))
      {
         Exchange_Prepare_Record (*record);
      }
   }
   Exchange_Top_Up_Pool ();
   std::vector <COMMAND_POST *> engine_records;
   std::vector <COMMAND_POST *> done;
   Exchange_Claim (EXCHANGE_EDITOR);
   COMMAND_get_ENGINE_POST_to_GUI (&engine_records);
   engine_records.insert (engine_records.end (), handover_list.begin (), handover_list.end ());
   handover_list.clear ();
   keep_pending (inbound_list, done);
   for (COMMAND_POST *record : new_records)
   {
      (record->pending ? inbound_list : done).push_back (record);
   }
   Exchange_Release (EXCHANGE_EDITOR);
   new_records.clear ();
   COMMAND_POST_delete_list (engine_records);
   COMMAND_POST_delete_list (done);
}

void TAVO_Engine_Exchange::Exchange_Grow_Lists (size_t records)
{
   // The block appends to the outgoing lists: they hold every record the
   // pool may hand out before the pool grows. The larger lists are made
   // outside the claim, the old ones freed after it.
   if (POST_list.capacity () >= records && (root_node == nullptr || root_node->POST_list.capacity () >= records))
      return;
   std::vector <COMMAND_POST *> own;
   std::vector <COMMAND_POST *> tree;
   own.reserve (records);
   tree.reserve (records);
   Exchange_Claim (EXCHANGE_EDITOR);
   own.assign (POST_list.begin (), POST_list.end ());
   POST_list.swap (own);
   if (root_node != nullptr)
   {
      tree.assign (root_node->POST_list.begin (), root_node->POST_list.end ());
      root_node->POST_list.swap (tree);
   }
   Exchange_Release (EXCHANGE_EDITOR);
}

void TAVO_Engine_Exchange::Exchange_Size_Pool (size_t records, size_t shapes)
{
   const std::lock_guard <std::mutex> growing (_grow_lock);
   // The top-up keeps as many records again free once records wait for an
   // editor: the lists get room for that here, so that it need not claim
   // the state while blocks run.
   Exchange_Grow_Lists (2 * COMMAND_POST_Pool::records_after_reserve (record_pool.capacity (), records));
   Exchange_Grow_Pool (records, shapes);
}

void TAVO_Engine_Exchange::Exchange_Grow_Pool (size_t records, size_t shapes)
{
   Exchange_Grow_Lists (COMMAND_POST_Pool::records_after_reserve (record_pool.capacity (), records));
   record_pool.reserve (records);
   record_pool.reserve_shapes (shapes, shape_segments_needed.load ());
}

void TAVO_Engine_Exchange::Exchange_Note_Curve (size_t segments)
{
   size_t longest = shape_segments_needed.load ();
   while (segments > longest && ! shape_segments_needed.compare_exchange_weak (longest, segments))
   {
   }
}

void TAVO_Engine_Exchange::Exchange_Top_Up_Pool ()
{
   const std::lock_guard <std::mutex> growing (_grow_lock);
   // A pool not sized yet stays so: the processor sizes it first.
   if (record_pool.capacity () == 0)
      return;
   const size_t keep = records_waiting.load () + RECORDS_FOR_COMMANDS;
   const size_t free = record_pool.free_records ();
   const size_t keep_shapes = shapes_waiting.load () + SHAPES_KEPT_FREE;
   const size_t free_shapes = record_pool.free_shapes ();
   if (free < keep || free_shapes < keep_shapes || record_pool.shape_segments () < shape_segments_needed.load ())
      Exchange_Grow_Pool (record_pool.capacity () + keep - std::min (free, keep),
                          record_pool.shape_capacity () + keep_shapes - std::min (free_shapes, keep_shapes));
}

void TAVO_Engine_Exchange::Exchange_Tidy ()
{
   Exchange_Top_Up_Pool ();
   std::vector <COMMAND_POST *> done;
   Exchange_Reserve_Tidy (done);
   Exchange_Claim (EXCHANGE_EDITOR);
   Exchange_Tidy_Moves (done);
   Exchange_Release (EXCHANGE_EDITOR);
   COMMAND_POST_delete_list (done);
}

void TAVO_Engine_Exchange::Exchange_Reserve_Tidy (std::vector <COMMAND_POST *> &done) const
{
   done.reserve (record_pool.capacity () + RECORDS_FOR_COMMANDS);
}

void TAVO_Engine_Exchange::Exchange_Tidy_Moves (std::vector <COMMAND_POST *> &done)
{
   const auto move_done = [&done] (std::vector <COMMAND_POST *> &list, bool all)
   {
      // What done has no room for stays for the next time.
      size_t kept = 0;
      for (COMMAND_POST *record : list)
      {
         if ((all || ! record->pending) && done.size () < done.capacity ())
            done.push_back (record);
         else
            list [kept ++] = record;
      }
      list.resize (kept);
   };
   move_done (inbound_list, false);
   if (! handover_list.empty () && ! Exchange_Editor_Exists ())
   {
      move_done (handover_list, true);
   }
}

void TAVO_Engine_Exchange::COMMAND_get_ENGINE_POST_to_GUI (std::vector <COMMAND_POST *> *out)
{
   COMMAND_POST_move_list (POST_list, *out);
   if (root_node != nullptr)
   {
      root_node->COMMAND_get_ENGINE_POST_to_GUI (out);
   }
   if (! handover_list.empty () && ! Exchange_Editor_Exists ())
   {
      COMMAND_POST_delete_list (handover_list);
   }
}

void TAVO_Engine_Exchange::Clear_All_POST ()
{
   COMMAND_POST_delete_list (handover_list);
   COMMAND_POST_delete_list (inbound_list);
}

bool TAVO_Engine_Exchange::COMMAND_Exchange_with_GUI (std::vector <COMMAND_POST *> &incoming,
                                                      std::vector <COMMAND_POST *> &new_records, Clock_ms clock)
{
   if (closing_flag.load () || Exchange_Is_Suspended ())
   {
      return false;
   }
   const uint32_t elapsed = clock () - last_block_time.load ();
   const bool audio_running = (elapsed <= AUDIO_IDLE_MS);

   // Files are read and room is made before the claim, and records freed
   // after it: the block waits for the moves only.
   for (COMMAND_POST *record : new_records)
   {
      if (record->pending && COMMAND_is_for_Engine (record->code))
      {
         Exchange_Prepare_Record (*record);
      }
   }
   // The lists the block never touches grow here, not under the claim.
   Exchange_Top_Up_Pool ();
   std::vector <COMMAND_POST *> done;
   done.reserve (new_records.size ());
   incoming.reserve (incoming.size () + record_pool.capacity ());

   // Also when audio seems idle: a slow block may still run. The claim is
   // not counted as an outside one: it moves records and writes nothing a
   // slice reads.
   Exchange_Claim (EXCHANGE_EDITOR, false);

   COMMAND_get_ENGINE_POST_to_GUI (&handover_list);
   incoming.insert (incoming.end (), handover_list.begin (), handover_list.end ());
   handover_list.clear ();

   keep_pending (inbound_list, done);
   for (COMMAND_POST *record : new_records)
   {
      (record->pending ? inbound_list : done).push_back (record);
   }

   if (! audio_running)
   {
      audio_idle_flag.store (true);
   }
   Exchange_Release (EXCHANGE_EDITOR);
   new_records.clear ();
   COMMAND_POST_delete_list (done);
   return audio_running;
}

void TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (std::vector <COMMAND_POST *> &incoming)
{
   if (incoming.size () >= GUI_OVERFLOW)
   {
      for (size_t i = 0; i < GUI_DROP; ++i)
      {
         incoming [i]->pending = false;
      }
   }
   keep_pending (incoming);
}
