#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_SG_STATE.h"
#include "fxslot/Engine_FX.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using velq_test::Exchange_Stand_In;

namespace
{

// Counts the threads inside a claimed section at once.
class Inside_Counter
{
public:
   void enter ()
   {
      const int now = ++ _inside;
      int seen = _max.load ();
      while (now > seen && ! _max.compare_exchange_weak (seen, now))
      {
      }
   }
   void leave () { -- _inside; }
   int max () const { return _max.load (); }

private:
   std::atomic <int> _inside { 0 };
   std::atomic <int> _max { 0 };
};

TEST (Exchange_Stress, ClaimKeepsTwoThreadsApart)
{
   Exchange_Stand_In ex;
   Inside_Counter inside;
   long shared_count = 0;   // unguarded: only the claim protects it
   const auto side = [&] (int owner)
   {
      for (int i = 0; i < 300; ++i)
      {
         ex.Exchange_Claim (owner);
         inside.enter ();
         ++ shared_count;
         std::this_thread::yield ();
         inside.leave ();
         ex.Exchange_Release (owner);
      }
   };
   std::thread audio (side, TAVO_Engine_Exchange::EXCHANGE_AUDIO);
   std::thread editor (side, TAVO_Engine_Exchange::EXCHANGE_EDITOR);
   audio.join ();
   editor.join ();
   EXPECT_EQ (inside.max (), 1);
   EXPECT_EQ (shared_count, 600);
}

// The exchange side of the processor, which also counts itself inside the
// claimed section each time its harvest asks whether the editor exists.
class Stress_Exchange : public Exchange_Stand_In
{
public:
   Inside_Counter *inside = nullptr;
   std::atomic <std::thread::id> editor_thread {};
   std::atomic <int> editor_checks { 0 };

protected:
   bool Exchange_Editor_Exists () override
   {
      if (std::this_thread::get_id () == editor_thread.load ())
      {
         inside->enter ();
         ++ editor_checks;
         std::this_thread::sleep_for (std::chrono::microseconds (20));
         inside->leave ();
      }
      return Exchange_Stand_In::Exchange_Editor_Exists ();
   }
};

uint32_t wall_clock () { return juce::Time::getMillisecondCounter (); }

constexpr int NBR_BLOCKS = 1500;
constexpr int ENGINE_PER_BLOCK = 3;
constexpr int EDITOR_PER_TICK = 2;
constexpr int MAX_EDITOR_RECORDS = 100000;

// A block loop and an editor loop on two threads, records flowing both ways
// through a root with two slot nodes. Each record carries its serial in i1
// and owns what its code lets it own, so a record freed twice or never shows
// in the sanitizer builds.
TEST (Exchange_Stress, BlocksAndExchangesNeverOverlapAndEveryRecordArrivesOnce)
{
   std::unique_ptr <Engine_FX_Chain> root (velq_test::new_root ());
   Engine_FX_Chain *slot_a = velq_test::add_child (*root, 0);
   Engine_FX_Chain *slot_b = velq_test::add_child (*root, 12);

   Inside_Counter inside;
   Stress_Exchange ex;
   ex.root_node = root.get ();
   ex.inside = &inside;

   std::vector <int> engine_seen (NBR_BLOCKS * ENGINE_PER_BLOCK, 0);   // editor thread only
   std::vector <int> editor_handled (MAX_EDITOR_RECORDS, 0);          // audio thread only
   std::atomic <int> editor_posted { 0 };
   std::atomic <int> editor_ticks { 0 };
   std::atomic <bool> audio_done { false };
   std::vector <COMMAND_POST *> incoming;

   std::thread audio ([&]
   {
      // The editor's first records wait for the first block, however late
      // its thread starts.
      while (editor_ticks.load () == 0)
         std::this_thread::yield ();
      int serial = 0;
      for (int block = 0; block < NBR_BLOCKS; ++block)
      {
         ex.Exchange_Block_Gap (wall_clock ());
         ex.Exchange_Block_Begin ();
         inside.enter ();
         for (COMMAND_POST *r : ex.inbound_list)
         {
            if (r->pending)
            {
               ++ editor_handled [static_cast <size_t> (r->i1)];
               r->pending = false;
            }
         }
         ex.___POST (false, CMD_GUI_INPUT_METER, true, -1, -1, -1, -1, float (block), 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
         root->___POST (false, CMD_GUI_VALUE_LABEL, false, 0, 1, 0, 2, 0.f, 0.f, 0.f, serial ++, 1, 0,
                        nullptr, new char [128] {});
         auto *shape = new TAVO_SHAPE_Store ();
         slot_a->___POST (false, CMD_GUI_MASTER_VALUE, false, 0, 0, 0, 3, 0.f, 0.f, 0.f, serial ++, 16, 16,
                          shape, nullptr);
         slot_a->POST_list.back ()->extra = new FFX_SG_STATE ();
         auto *display = new COMMAND_POST;
         display->code = CMD_GUI_DISPLAY_DATA;
         display->i1 = serial ++;
         display->payload = new TAVO_SHAPE_Store ();
         slot_b->FX->POST_list.push_back (display);
         std::this_thread::sleep_for (std::chrono::microseconds (20));
         inside.leave ();
         ex.Exchange_Block_End ();
         std::this_thread::sleep_for (std::chrono::microseconds (200));
      }
      audio_done = true;
   });

   std::thread editor ([&]
   {
      ex.editor_thread = std::this_thread::get_id ();
      std::vector <COMMAND_POST *> new_records;
      const auto tick = [&]
      {
         for (int k = 0; k < EDITOR_PER_TICK && editor_posted < MAX_EDITOR_RECORDS; ++k)
         {
            auto *r = new COMMAND_POST;
            r->sender = true;
            r->i1 = editor_posted ++;
            if (r->i1 % 2 == 0)
            {
               r->code = CMD_ENGINE_REORDER_SHAPES;
               r->payload = new int32_t [3] { 2, 0, 1 };
            }
            else
            {
               r->code = CMD_ENGINE_LOAD_PRESET;
               r->payload = new char [8] { 'P', 'R', 'E', 'S', 'E', 'T', ':', '\0' };
               r->text = new char [6] { 'I', 'N', 'I', 'T', '\0', '\0' };
            }
            new_records.push_back (r);
         }
         ex.COMMAND_Exchange_with_GUI (incoming, new_records, &wall_clock);
         for (COMMAND_POST *r : incoming)
         {
            if (r->pending && r->code != CMD_GUI_INPUT_METER)
            {
               ++ engine_seen [static_cast <size_t> (r->i1)];
            }
            r->pending = false;
         }
         TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
         ++ editor_ticks;
      };
      while (! audio_done)
      {
         tick ();
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
      // The last blocks' records.
      tick ();
      COMMAND_POST_delete_list (new_records);
   });

   audio.join ();
   editor.join ();

   EXPECT_EQ (inside.max (), 1);
   EXPECT_GT (ex.editor_checks.load (), 0);
   EXPECT_TRUE (std::all_of (engine_seen.begin (), engine_seen.end (), [] (int n) { return n == 1; }));

   // Every editor record was handled once, or still waits for a block.
   int handled = 0;
   for (int i = 0; i < editor_posted; ++i)
   {
      EXPECT_LE (editor_handled [static_cast <size_t> (i)], 1) << i;
      handled += editor_handled [static_cast <size_t> (i)];
   }
   size_t waiting = 0;
   for (const COMMAND_POST *r : ex.inbound_list)
   {
      waiting += r->pending ? 1 : 0;
   }
   EXPECT_EQ (size_t (handled) + waiting, size_t (editor_posted.load ()));
   EXPECT_GT (handled, 0);
   COMMAND_POST_delete_list (incoming);
}

// An exchange whose root and processor post from the exchange's own pool,
// sized for the records and shapes that may wait.
struct Pooled_Exchange
{
   Pooled_Exchange (size_t records_waiting, size_t shapes_waiting, size_t records, size_t shapes)
   :  root (velq_test::new_root ())
   {
      ex.root_node = root.get ();
      ex.post_pool = &ex.record_pool;
      root->post_pool = &ex.record_pool;
      ex.records_waiting.store (records_waiting);
      ex.shapes_waiting.store (shapes_waiting);
      ex.Exchange_Size_Pool (records, shapes);
   }

   // Gives every record still posted or handed over back to the pool.
   void give_all_back (std::vector <COMMAND_POST *> &incoming)
   {
      std::vector <COMMAND_POST *> last;
      ex.COMMAND_get_ENGINE_POST_to_GUI (&last);
      COMMAND_POST_delete_list (last);
      COMMAND_POST_delete_list (incoming);
   }

   std::unique_ptr <Engine_FX_Chain> root;
   Exchange_Stand_In ex;
};

// Two threads meet at each round, as near to the same moment as the
// scheduler lets them.
class Two_Thread_Gate
{
public:
   void meet ()
   {
      const int round = _round.load ();
      if (_waiting.fetch_add (1) == 1)
      {
         _waiting.store (0);
         ++ _round;
         return;
      }
      while (_round.load () == round)
         std::this_thread::yield ();
   }

private:
   std::atomic <int> _waiting { 0 };
   std::atomic <int> _round { 0 };
};

// The editor's tick and a host's state call both top the pool up, and a
// host may make them on two threads while the editor is open; meanwhile a
// block takes records and shape rooms. Each round more records may wait,
// so both threads grow the pool at once. Every record is handed out once
// (and ThreadSanitizer sees the growers take turns).
TEST (Exchange_Stress, PoolGrowsFromTwoThreadsWhileBlocksRun)
{
   Pooled_Exchange pooled (16, 4, 64, 8);
   Exchange_Stand_In &ex = pooled.ex;
   Engine_FX_Chain *root = pooled.root.get ();

   std::atomic <bool> stop { false };
   std::thread audio ([&]
   {
      TAVO_SHAPE_Store shape;
      int serial = 0;
      while (! stop.load ())
      {
         ex.Exchange_Block_Gap (wall_clock ());
         ex.Exchange_Block_Begin ();
         for (int k = 0; k < 4; ++k)
         {
            if (COMMAND_POST *r = root->___POST (false, CMD_GUI_MASTER_VALUE, false, 0, 0, 0, serial ++ % 64, 0.f,
                                                 0.f, 0.f, 0, 16, 16, nullptr, nullptr))
               r->set_shape_copy (&shape);
         }
         ex.Exchange_Block_End ();
         std::this_thread::sleep_for (std::chrono::microseconds (50));
      }
   });

   constexpr int ROUNDS = 200;
   Two_Thread_Gate gate;
   std::vector <COMMAND_POST *> incoming;
   std::thread editor ([&]
   {
      std::vector <COMMAND_POST *> none;
      for (int round = 0; round < ROUNDS; ++round)
      {
         gate.meet ();
         ex.COMMAND_Exchange_with_GUI (incoming, none, &wall_clock);
         for (COMMAND_POST *r : incoming)
            r->pending = false;
         TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
      }
   });
   std::thread host ([&]
   {
      for (int round = 0; round < ROUNDS; ++round)
      {
         ex.records_waiting.store (16 + 64 * size_t (round));
         ex.shapes_waiting.store (4 + 16 * size_t (round));
         gate.meet ();
         ex.Exchange_Tidy ();
      }
   });
   host.join ();
   editor.join ();
   stop.store (true);
   audio.join ();

   pooled.give_all_back (incoming);
   EXPECT_GE (ex.record_pool.capacity (), size_t (16 + 64 * (ROUNDS - 1)));
   EXPECT_EQ (ex.record_pool.free_shapes (), ex.record_pool.shape_capacity ());
   std::set <COMMAND_POST *> all;
   while (COMMAND_POST *r = ex.record_pool.take ())
      all.insert (r);
   EXPECT_EQ (all.size (), ex.record_pool.capacity ());
   for (COMMAND_POST *r : all)
      COMMAND_POST_release (r);
}

// Curves grow while blocks copy them for the editor: the message thread
// notes each new length and makes rooms for it before a block copies a
// curve that long, and older rooms still lent go back to their own list.
// Every curve arrives whole.
TEST (Exchange_Stress, ShapeRoomsGrowWhileBlocksCopyCurves)
{
   Pooled_Exchange pooled (64, 16, 128, 32);
   Exchange_Stand_In &ex = pooled.ex;
   Engine_FX_Chain *root = pooled.root.get ();

   constexpr size_t LONGEST = 1500;
   std::atomic <size_t> length { 100 };
   std::atomic <bool> stop { false };
   std::atomic <long> blocks { 0 };
   std::thread audio ([&]
   {
      TAVO_SHAPE_Store shape;
      shape.clear_segments ();
      size_t made = 0;
      int serial = 0;
      while (! stop.load ())
      {
         // The curve grows only as far as the rooms were made for.
         const size_t n = length.load ();
         for (; made < n; ++ made)
            shape.add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
         ex.Exchange_Block_Gap (wall_clock ());
         ex.Exchange_Block_Begin ();
         for (int k = 0; k < 2; ++k)
         {
            if (COMMAND_POST *r = root->___POST (false, CMD_GUI_MASTER_VALUE, false, 0, 0, 0, serial ++ % 16, float (n),
                                                 0.f, 0.f, 0, 16, 16, nullptr, nullptr))
               r->set_shape_copy (&shape);
         }
         ex.Exchange_Block_End ();
         ++ blocks;
         std::this_thread::sleep_for (std::chrono::microseconds (100));
      }
   });

   std::atomic <bool> growing { true };
   std::vector <COMMAND_POST *> incoming;
   size_t whole = 0;
   size_t broken = 0;
   std::thread editor ([&]
   {
      std::vector <COMMAND_POST *> none;
      const auto tick = [&]
      {
         ex.COMMAND_Exchange_with_GUI (incoming, none, &wall_clock);
         for (COMMAND_POST *r : incoming)
         {
            if (r->payload != nullptr)
               ++ ((static_cast <const TAVO_SHAPE_Store *> (r->payload)->segments.size () == size_t (r->f1)) ? whole : broken);
            r->pending = false;
         }
         TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
      };
      while (growing.load ())
      {
         tick ();
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      }
      // The last blocks' curves.
      tick ();
   });
   while (length.load () < LONGEST)
   {
      const size_t next = length.load () + 70;
      ex.Exchange_Note_Curve (next);
      ex.Exchange_Tidy ();
      length.store (next);
      // Blocks copy curves of each length, however slow the machine.
      for (const long seen = blocks.load (); blocks.load () < seen + 2;)
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
   }
   stop.store (true);
   audio.join ();
   growing.store (false);
   editor.join ();

   pooled.give_all_back (incoming);
   EXPECT_GT (whole, 0u);
   EXPECT_EQ (broken, 0u);
   EXPECT_GE (ex.record_pool.shape_segments (), LONGEST);
   EXPECT_EQ (ex.record_pool.free_shapes (), ex.record_pool.shape_capacity ());
}

} // namespace
