// A design whose master controls carry long curves, while audio plays: the
// editor feed copies them into rooms the message thread made, and a host
// state save copies them between two blocks, so the audio thread neither
// allocates nor waits for either.

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/files/BinaryXml.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include "support/AllocationCounter.h"
#include "support/TempUserFolder.h"
#include "support/engine/Processor_Stand_In.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

using velq_test::Processor_Stand_In;

namespace
{

constexpr int CURVES = 10;
constexpr int BLOCK = 64;

uint32_t clock_ms ()
{
   return Processor_Stand_In::clock_ms.load ();
}

// The editor's side: takes the engine's records and hands them back
// handled, noting the longest curve of a 510.
struct Editor_Side
{
   explicit Editor_Side (Processor_Stand_In &processor) : p (processor) {}
   ~Editor_Side () { COMMAND_POST_delete_list (incoming); }

   void tick ()
   {
      std::vector <COMMAND_POST *> none;
      p.COMMAND_Exchange_with_GUI (incoming, none, &clock_ms);
      for (COMMAND_POST *r : incoming)
      {
         if (r->code == CMD_GUI_MASTER_VALUE && r->payload != nullptr)
            longest_fed = std::max (longest_fed, static_cast <const TAVO_SHAPE_Store *> (r->payload)->segments.size ());
         r->pending = false;
      }
      TAVO_Engine_Exchange::COMMAND_Prune_GUI_Incoming (incoming);
   }

   Processor_Stand_In &p;
   std::vector <COMMAND_POST *> incoming;
   size_t longest_fed = 0;
};

// The PR elements of a state chunk that carry a shape of this many segments.
int shapes_in_chunk (const juce::MemoryBlock &chunk, size_t segments)
{
   const std::unique_ptr <juce::XmlElement> doc = _getXmlFromBinary (chunk.getData (), int (chunk.getSize ()));
   int found = 0;
   if (doc == nullptr || doc->getFirstChildElement () == nullptr)
      return found;
   for (const juce::XmlElement *e : doc->getFirstChildElement ()->getChildIterator ())
   {
      const juce::XmlElement *shapes = e->getChildByName ("all_shapes");
      const juce::XmlElement *first = (shapes != nullptr) ? shapes->getChildByName ("SH0") : nullptr;
      if (first != nullptr && first->getIntAttribute ("nos") == int (segments))
         ++ found;
   }
   return found;
}

} // namespace

// The curves reach the editor whole, as a design, a host state and a
// preset bring them, and the blocks that copy them allocate and free
// nothing.
TEST (TAVO_Engine_Long_Curves, FedToTheEditorWithoutAllocatingOnTheAudioThread)
{
   for (const size_t segments : { size_t (300), size_t (1025) })
   {
      SCOPED_TRACE (segments);
      const velq_test::TempUserFolder user;
      velq_test::write_long_curve_design (CURVES, segments);
      Processor_Stand_In p;
      p.editor.store (true);
      Editor_Side editor (p);
      editor.tick ();
      juce::MemoryBlock chunk;
      p.State_Save (chunk);
      EXPECT_EQ (shapes_in_chunk (chunk, segments), CURVES);
      p.TAVO_prepareToPlay (48000.0);

      juce::AudioBuffer <float> buffer (2, BLOCK);
      size_t allocations = 0;
      size_t frees = 0;
      for (int k = 0; k < 400; ++k)
      {
         // A restored state marks every curve as changed: the next feed
         // sends them all.
         if (k % 100 == 50)
            p.State_Restore (chunk.getData (), int (chunk.getSize ()));
         for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < BLOCK; ++i)
               buffer.setSample (ch, i, 0.2f * std::sin (0.03f * float (k * BLOCK + i)));
         {
            const velq_test::AllocationCounter counter;
            p.run (buffer);
            allocations += counter.count ();
            frees += counter.frees ();
         }
         // A feed every 16 ms.
         Processor_Stand_In::clock_ms += 4;
         editor.tick ();
      }
      EXPECT_EQ (allocations, 0u);
      EXPECT_EQ (frees, 0u);
      EXPECT_EQ (p.record_pool.dropped_shapes (), 0u);
      EXPECT_EQ (editor.longest_fed, segments);
   }
}

// Blocks run back to back while the host saves its state again and again:
// the block that takes the copy never allocates, and the document holds
// every curve. A save that saw no block take its copy in time (a busy
// machine may keep the audio thread from running) takes it itself: a block
// then waits at most for that copy. Without blocks the save takes the copy
// itself, holding the exchange for a copy's time: a copy into room made
// before the claim, so nothing is allocated while it holds the exchange.
TEST (TAVO_Engine_Long_Curves, StateSavedWhilePlayingNeverHoldsTheAudioThread)
{
   const velq_test::TempUserFolder user;
   velq_test::write_long_curve_design (CURVES, 1025);
   Processor_Stand_In p;
   p.TAVO_prepareToPlay (48000.0);

   std::atomic <bool> stop { false };
   std::atomic <bool> counting { false };
   std::atomic <long> blocks { 0 };
   std::atomic <size_t> allocations { 0 };
   std::atomic <size_t> frees { 0 };
   std::thread audio ([&]
   {
      juce::AudioBuffer <float> buffer (2, BLOCK);
      const auto block = [&]
      {
         buffer.clear ();
         p.run (buffer);
         ++ blocks;
         Processor_Stand_In::clock_ms += 1;
      };
      for (int i = 0; i < 10; ++i)
         block ();
      const velq_test::AllocationCounter counter;
      counting.store (true);
      while (! stop.load ())
      {
         block ();
         allocations.store (counter.count ());
         frees.store (counter.frees ());
      }
   });
   while (! counting.load ())
      std::this_thread::yield ();
   p.audio_claim_sleeps_max.store (0);
   p.claim_hold_us_max.store (0);
   for (int save = 0; save < 8; ++save)
   {
      juce::MemoryBlock chunk;
      p.State_Save (chunk);
      EXPECT_EQ (shapes_in_chunk (chunk, 1025), CURVES);
   }
   stop.store (true);
   audio.join ();
   // Sleeps of 1 ms each, only while a save held the exchange.
   EXPECT_LE (p.audio_claim_sleeps_max.load (), p.claim_hold_us_max.load () / 1000u + 1u);
   // The blocks that took the copies allocated and freed nothing.
   EXPECT_EQ (allocations.load (), 0u);
   EXPECT_EQ (frees.load (), 0u);

   // Suspended: no block comes, and only the save claims the exchange.
   p.suspended.store (true);
   p.claim_hold_us_max.store (0);
   juce::MemoryBlock chunk;
   const auto claimed = [] (const void *processor) {
      return static_cast <const Processor_Stand_In *> (processor)->Exchange_Owner ()
          == TAVO_Engine_Exchange::EXCHANGE_EDITOR;
   };
   {
      const velq_test::AllocationCounter under_claim (claimed, &p);
      p.State_Save (chunk);
      EXPECT_EQ (under_claim.count (), 0u);
      EXPECT_EQ (under_claim.frees (), 0u);
   }
   EXPECT_EQ (shapes_in_chunk (chunk, 1025), CURVES);
   std::printf ("held the exchange %u us for a copy of %d curves of 1025 segments\n", p.claim_hold_us_max.load (),
                CURVES);
}
