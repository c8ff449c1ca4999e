#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/TAVO_Engine_Commands.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/WTS_Structure.h"

#include "support/TempUserFolder.h"
#include "support/engine/Processor_Stand_In.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

using velq_test::Commands_Stand_In;
using velq_test::flat_shape;

namespace
{

uint32_t clock_ms ()
{
   return juce::Time::getMillisecondCounter ();
}

// The built-in design, rebuilt, as the processor's constructor leaves it.
std::unique_ptr <Commands_Stand_In> built_in ()
{
   auto root = velq_test::load_built_in ();
   root->Rebuild_FX_and_send_to_GUI (false);
   return std::make_unique <Commands_Stand_In> (std::move (root));
}

char *new_text (const std::string &s)
{
   char *t = new char [s.size () + 1];
   std::memcpy (t, s.c_str (), s.size () + 1);
   return t;
}

// Random editor records: every code from 1002 to 1043 and a few outside,
// aimed at the root's generators or at nobody, with the payload their code
// carries (or none).
class Record_Maker
{
public:
   Record_Maker (unsigned seed, std::string folder) : _rng (seed), _folder (std::move (folder)) {}

   // Identities are read here, so the caller holds the exchange claim or
   // runs no block meanwhile.
   COMMAND_POST *make (const Engine_FX_Chain &root, const std::vector <int> &codes)
   {
      auto *r = new COMMAND_POST;
      r->sender = true;
      r->code = codes [pick (codes.size ())];
      if (! root.SG_CHAIN.empty () && pick (10) < 8)
      {
         const SG_DATA &d = *root.SG_CHAIN [pick (root.SG_CHAIN.size ())]->data;
         r->a = d.ID_RK;
         r->b = d.ID_LV;
         r->c = d.ID_FX;
         r->d = d.ID_SG;
      }
      else
      {
         r->a = 0;
         r->b = int (pick (600)) - 50;
         r->c = 0;
         r->d = int (pick (40)) - 2;
      }
      r->i1 = int (pick (24)) - 3;
      r->i2 = int (pick (8)) - 1;
      r->f1 = float (pick (1201)) / 1000.f - 0.1f;
      if (pick (4) != 0)
      {
         add_payload (*r);
      }
      return r;
   }

private:
   size_t pick (size_t n) { return std::uniform_int_distribution <size_t> (0, n - 1) (_rng); }

   void add_payload (COMMAND_POST &r)
   {
      switch (COMMAND_get_Payload_Kind (r.code))
      {
      case COMMAND_PAYLOAD::shape:
         r.payload = flat_shape (float (pick (100)) / 100.f);
         break;
      case COMMAND_PAYLOAD::generator:
      {
         auto *g = new SG ();
         for (size_t k = pick (13); k > 0; --k)
         {
            g->SG_LFO_SHAPE.push_back (flat_shape (0.5f));
         }
         r.payload = g;
         break;
      }
      case COMMAND_PAYLOAD::order:
      {
         // Either a permutation or anything, long enough for the count.
         const int count = std::max (r.i1, 0);
         auto *order = new int32_t [size_t (count) + 1];
         std::iota (order, order + count, 0);
         if (pick (2) == 0)
         {
            std::shuffle (order, order + count, _rng);
         }
         else
         {
            for (int k = 0; k < count; ++k)
            {
               order [k] = int (pick (14)) - 2;
            }
         }
         r.payload = order;
         break;
      }
      case COMMAND_PAYLOAD::text:
         r.payload = new_text ("HEADER");
         break;
      default:
         break;
      }
      switch (r.code)
      {
      case CMD_ENGINE_LOAD_PRESET:
      case CMD_ENGINE_SAVE_PRESET:
         r.text = new_text (_folder + "/P" + std::to_string (pick (3)) + ".txt");
         break;
      case CMD_ENGINE_SET_PRESET_NAME:
         r.text = new_text ("Name " + std::to_string (pick (100)));
         break;
      default:
         break;
      }
   }

   std::mt19937 _rng;
   std::string _folder;
};

std::vector <int> all_codes ()
{
   std::vector <int> codes;
   for (int code = CMD_ENGINE_FIRST - 2; code <= CMD_ENGINE_LAST + 2; ++code)
   {
      codes.push_back (code);
   }
   return codes;
}

// The block's work as the audio thread does it.
struct Block
{
   Commands_Stand_In &p;
   std::vector <WTS_Structure *> requests;
   float left [64] = {};
   float right [64] = {};

   explicit Block (Commands_Stand_In &processor) : p (processor) {}
   ~Block ()
   {
      for (WTS_Structure *r : requests)
      {
         delete r;
      }
   }

   void run ()
   {
      p.Exchange_Block_Gap (clock_ms ());
      p.Exchange_Block_Begin ();
      p.COMMAND_Process_Messages ();
      if (p.shape_editor_open)
      {
         p.root ().SG_EDITOR_SGC_Global_Update_to_GUI (p.edited_ID_RK, p.edited_ID_LV, p.edited_ID_SG);
      }
      for (int i = 0; i < 64; ++i)
      {
         left [i] = right [i] = 0.1f * float ((i % 7) - 3);
      }
      velq_test::process_slices ({ &p.root () }, left, right, 1, &requests);
      p.Exchange_Block_End ();
   }
};

TEST (TAVO_Engine_Commands_Stress, RandomCommandStreamKeepsOrFreesEveryPayloadOnce)
{
   const velq_test::TempUserFolder user;
   auto p = built_in ();
   Block block (*p);
   Record_Maker maker (20240611, user.path ());
   const std::vector <int> codes = all_codes ();
   std::vector <COMMAND_POST *> incoming;
   for (int round = 0; round < 150; ++round)
   {
      std::vector <COMMAND_POST *> fresh;
      for (int k = 0; k < 12; ++k)
      {
         fresh.push_back (maker.make (p->root (), codes));
      }
      p->COMMAND_Exchange_with_GUI (incoming, fresh, clock_ms);
      COMMAND_POST_delete_list (incoming);
      block.run ();
      // The walk runs the editor's records in order up to a save whose file
      // is still being written, or a load of a file that an earlier save
      // had still to write; from there on they wait, in order. Records of
      // other codes stay pending. What a record owns goes with it.
      bool waiting = false;
      for (const COMMAND_POST *r : p->inbound_list)
      {
         if (COMMAND_is_for_Engine (r->code))
         {
            if (r->pending && ! waiting)
            {
               EXPECT_TRUE (r->code == CMD_ENGINE_SAVE_PRESET || r->code == CMD_ENGINE_LOAD_PRESET) << r->code;
               waiting = true;
            }
            EXPECT_EQ (r->pending, waiting);
         }
         else
         {
            EXPECT_TRUE (r->pending);
         }
      }
      ASSERT_FALSE (::testing::Test::HasFailure ()) << "round " << round;
   }
   // The leak checker sees what is left freed with the processor.
}

TEST (TAVO_Engine_Commands_Stress, EditorCreationAndStateSaveRaceTheBlocks)
{
   const velq_test::TempUserFolder user;
   auto p = built_in ();
   // The shape commands the race is about, and those that open and close
   // the shape editor and change the tree.
   const std::vector <int> codes = {
      CMD_ENGINE_OPEN_EDITOR, CMD_ENGINE_OPEN_EDITOR_BLOCKS, CMD_ENGINE_CLOSE_EDITOR, CMD_ENGINE_INSERT_SHAPE,
      CMD_ENGINE_OVERWRITE_SHAPE, CMD_ENGINE_DUPLICATE_SHAPE, CMD_ENGINE_REPLACE_SHAPE, CMD_ENGINE_APPEND_SHAPE,
      CMD_ENGINE_DELETE_SHAPE, CMD_ENGINE_REORDER_SHAPES, CMD_ENGINE_SELECT_SHAPE, CMD_ENGINE_MORPH_MODE,
      CMD_ENGINE_CONTROL_MOVED, CMD_ENGINE_CONTROL_RELEASED, CMD_ENGINE_CONTROL_MODULATOR, CMD_ENGINE_SHAPE_SPEED
   };
   std::atomic <bool> done { false };
   std::atomic <int> rounds { 0 };
   // Both sides keep going until each has done its share.
   std::thread audio ([&]
   {
      Block block (*p);
      for (int i = 0; i < 400 || rounds.load () < 100; ++i)
      {
         block.run ();
      }
      done.store (true);
   });

   Record_Maker maker (7, user.path ());
   std::vector <COMMAND_POST *> incoming;
   for (int round = 0; ! done.load (); ++round)
   {
      std::vector <COMMAND_POST *> fresh;
      // Generator identities are read under the claim, as the editor reads
      // its own copies.
      p->Exchange_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
      for (int k = 0; k < 4; ++k)
      {
         fresh.push_back (maker.make (p->root (), codes));
      }
      p->Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
      p->COMMAND_Exchange_with_GUI (incoming, fresh, clock_ms);
      COMMAND_POST_delete_list (incoming);
      if (round % 3 == 0)
      {
         p->Editor_Create_Engine_Part ();
      }
      if (round % 3 == 1)
      {
         juce::MemoryBlock state;
         p->State_Save (state);
         EXPECT_GT (state.getSize (), 0u);
      }
      rounds.store (round + 1);
      std::this_thread::yield ();
   }
   audio.join ();
   EXPECT_EQ (p->Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);
}

// The host prepares the plug-in again and again while no block comes, so
// that the editor's commands run without one and change the tree: the
// preparation measures the tree while nothing else changes it.
TEST (TAVO_Engine_Commands_Stress, PrepareToPlayRacesTheCommandsRunWithoutABlock)
{
   const velq_test::TempUserFolder user;
   velq_test::Processor_Stand_In p;
   p.editor.store (true);
   p.TAVO_prepareToPlay (48000.0);
   juce::AudioBuffer <float> buffer (2, 64);
   buffer.clear ();
   p.run (buffer);
   p.TAVO_releaseResources ();
   // No block for longer than a second: none is coming, prepared or not.
   velq_test::Processor_Stand_In::clock_ms += 5000;
   const std::vector <int> codes = {
      CMD_ENGINE_OPEN_EDITOR, CMD_ENGINE_CLOSE_EDITOR, CMD_ENGINE_INSERT_SHAPE, CMD_ENGINE_DUPLICATE_SHAPE,
      CMD_ENGINE_APPEND_SHAPE, CMD_ENGINE_DELETE_SHAPE, CMD_ENGINE_REPLACE_SHAPE, CMD_ENGINE_CONTROL_MODULATOR
   };
   std::atomic <bool> done { false };
   std::thread host ([&]
   {
      for (int i = 0; i < 60; ++i)
      {
         p.TAVO_prepareToPlay (i % 2 == 0 ? 48000.0 : 44100.0);
         p.TAVO_releaseResources ();
      }
      done.store (true);
   });
   // The message thread's timer.
   std::thread runner ([&]
   {
      while (! done.load ())
      {
         p.Commands_Run_When_Idle ();
         std::this_thread::yield ();
      }
   });
   Record_Maker maker (11, user.path ());
   std::vector <COMMAND_POST *> incoming;
   while (! done.load ())
   {
      std::vector <COMMAND_POST *> fresh;
      p.Exchange_Claim (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
      for (int k = 0; k < 4; ++k)
      {
         fresh.push_back (maker.make (*p.root_node, codes));
      }
      p.Exchange_Release (TAVO_Engine_Exchange::EXCHANGE_EDITOR);
      p.COMMAND_Exchange_with_GUI (incoming, fresh, clock_ms);
      COMMAND_POST_delete_list (incoming);
      std::this_thread::yield ();
   }
   host.join ();
   runner.join ();
   EXPECT_EQ (p.Exchange_Owner (), TAVO_Engine_Exchange::EXCHANGE_IDLE);
}

} // namespace
