// The host state as a host uses it: parameters set, the chunk taken and
// given back, in every processing state a host may leave the plug-in in.

#include "core/Engine_FX_Chain.h"
#include "core/TAVO_HOST_PARAM.h"
#include "modulation/SG.h"

#include "support/TempUserFolder.h"
#include "support/engine/Processor_Stand_In.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using velq_test::Processor_Stand_In;

namespace
{

// The values a host sets, and others it sets after taking the chunk.
constexpr float SET [] = { 0.37f, 0.62f, 1.f };
constexpr float LATER [] = { 0.05f, 0.9f, 0.25f };

void blocks (Processor_Stand_In &p, int count)
{
   juce::AudioBuffer <float> buffer (2, 256);
   for (int i = 0; i < count; ++i)
   {
      buffer.clear ();
      Processor_Stand_In::clock_ms += 6;
      p.run (buffer);
   }
}

// The first three continuous host parameters ("SUB Thr" among them).
std::vector <juce::AudioProcessorParameter *> continuous (Processor_Stand_In &p)
{
   std::vector <juce::AudioProcessorParameter *> out;
   for (const TAVO_HOST_PARAM *record : *p.host_params)
   {
      if (record->param_float != nullptr && out.size () < 3)
         out.push_back (record->param_float);
   }
   return out;
}

struct State_Case
{
   const char *name;
   // Brings a fresh instance into the state.
   std::function <void (Processor_Stand_In &)> enter;
   // Blocks between the set and the save, and between the restore and the read.
   int blocks_between;
};

const State_Case STATES [] = {
   { "never resumed", [] (Processor_Stand_In &) {}, 0 },
   { "suspended", [] (Processor_Stand_In &p)
      {
         p.TAVO_prepareToPlay (48000.0);
         blocks (p, 3);
         p.suspended.store (true);
      }, 2 },
   { "released", [] (Processor_Stand_In &p)
      {
         p.TAVO_prepareToPlay (48000.0);
         blocks (p, 3);
         p.TAVO_releaseResources ();
      }, 0 },
   { "resumed without a block", [] (Processor_Stand_In &p) { p.TAVO_prepareToPlay (48000.0); }, 0 },
   { "resumed with blocks", [] (Processor_Stand_In &p)
      {
         p.TAVO_prepareToPlay (48000.0);
         blocks (p, 3);
      }, 2 },
};

TEST (TAVO_Engine_State, ChunkHoldsWhatTheHostSetInEveryProcessingState)
{
   const velq_test::TempUserFolder user;
   for (const State_Case &c : STATES)
   {
      SCOPED_TRACE (c.name);
      Processor_Stand_In saved;
      c.enter (saved);
      const auto params = continuous (saved);
      ASSERT_EQ (params.size (), 3u);
      for (size_t i = 0; i < params.size (); ++i)
         params [i]->setValueNotifyingHost (SET [i]);
      blocks (saved, c.blocks_between);
      juce::MemoryBlock chunk;
      saved.State_Save (chunk);
      // Taking the chunk changes nothing the host sees.
      for (size_t i = 0; i < params.size (); ++i)
         EXPECT_NEAR (params [i]->getValue (), SET [i], 1e-4f) << i;

      // The same instance, moved on and given its chunk back.
      for (size_t i = 0; i < params.size (); ++i)
         params [i]->setValueNotifyingHost (LATER [i]);
      blocks (saved, c.blocks_between);
      saved.State_Restore (chunk.getData (), int (chunk.getSize ()));
      blocks (saved, c.blocks_between);
      for (size_t i = 0; i < params.size (); ++i)
         EXPECT_NEAR (params [i]->getValue (), SET [i], 1e-4f) << i;

      // A new instance in the same state, as a session reloads.
      Processor_Stand_In reloaded;
      c.enter (reloaded);
      reloaded.State_Restore (chunk.getData (), int (chunk.getSize ()));
      blocks (reloaded, c.blocks_between);
      const auto again = continuous (reloaded);
      for (size_t i = 0; i < again.size (); ++i)
         EXPECT_NEAR (again [i]->getValue (), SET [i], 1e-4f) << i;
   }
}

// Every host parameter, continuous or a choice, comes back as the host left
// it, though no block ran since it was set; a trigger comes back released.
TEST (TAVO_Engine_State, EveryParameterSetWithoutABlockComesBack)
{
   const velq_test::TempUserFolder user;
   Processor_Stand_In saved;
   saved.TAVO_prepareToPlay (48000.0);
   blocks (saved, 2);
   std::vector <float> set;
   for (size_t i = 0; i < saved.parameters.size (); ++i)
   {
      juce::AudioProcessorParameter &p = saved.param (int (i));
      const int steps = p.getNumSteps ();
      // A value the parameter can hold: its own step for a choice.
      const float v = (steps > 1 && steps < 0x7fffffff) ? float ((i * 7 + 1) % steps) / float (steps - 1)
                                                        : float ((i * 37 + 11) % 100) / 100.f;
      p.setValueNotifyingHost (v);
      set.push_back (velq_test::is_trigger (*saved.root_node, *(*saved.host_params) [i]) ? 0.f : p.getValue ());
   }
   juce::MemoryBlock chunk;
   saved.State_Save (chunk);

   Processor_Stand_In reloaded;
   reloaded.State_Restore (chunk.getData (), int (chunk.getSize ()));
   for (size_t i = 0; i < set.size (); ++i)
      EXPECT_NEAR (reloaded.param (int (i)).getValue (), set [i], 1e-4f) << reloaded.param (int (i)).getName (64);
}

} // namespace

namespace
{

TAVO_HOST_PARAM &record_named (Processor_Stand_In &p, const char *name)
{
   for (TAVO_HOST_PARAM *record : *p.host_params)
   {
      if (std::strcmp (record->name, name) == 0)
         return *record;
   }
   ADD_FAILURE () << "no parameter " << name;
   return *p.host_params->front ();
}

// The generator a host parameter drives.
const SG_DATA &generator_of (Processor_Stand_In &p, const TAVO_HOST_PARAM &record)
{
   const SG_DATA &copy = *p.root_node->MASTER_SG_CHAIN [size_t (record.master_index)]->data;
   return *p.root_node->find_SG_or_FX_Param (copy.ID_RK, copy.ID_LV, copy.ID_FX, copy.ID_SG)->data;
}

} // namespace

// A click on CLEANING GATE, as the surface makes it (the parameter set to 1
// and back to 0 under a gesture, and the press held for the next block), or
// the trigger still held down, while the host saves its state: the next
// block still fires the trigger, and the state holds it released, so that
// restoring it fires nothing.
TEST (TAVO_Engine_State, ATriggerPressOutlivesAStateSaveThatHoldsTheTriggerReleased)
{
   const velq_test::TempUserFolder user;
   for (const bool held : { false, true })
   {
      SCOPED_TRACE (held ? "held" : "clicked");
      Processor_Stand_In p;
      p.editor.store (true);
      p.TAVO_prepareToPlay (48000.0);
      blocks (p, 3);
      TAVO_HOST_PARAM &clean = record_named (p, "CLEANING GATE");
      ASSERT_TRUE (velq_test::is_trigger (*p.root_node, clean));
      juce::AudioProcessorParameter &param = *clean.get_parameter ();
      const SG_DATA &trigger = generator_of (p, clean);

      param.beginChangeGesture ();
      param.setValueNotifyingHost (1.f);
      clean.press_pending.store (true);
      if (! held)
      {
         param.setValueNotifyingHost (0.f);
         param.endChangeGesture ();
      }
      juce::MemoryBlock chunk;
      p.State_Save (chunk);
      EXPECT_TRUE (clean.press_pending.load ());
      blocks (p, 1);
      EXPECT_FALSE (clean.press_pending.load ());
      EXPECT_EQ (trigger.SG_GUI_POS_CURRENT_IN, 1.f);
      if (held)
      {
         param.setValueNotifyingHost (0.f);
         param.endChangeGesture ();
      }
      blocks (p, 1);
      EXPECT_EQ (trigger.SG_GUI_POS_CURRENT_IN, 0.f);

      Processor_Stand_In restored;
      restored.TAVO_prepareToPlay (48000.0);
      blocks (restored, 2);
      restored.State_Restore (chunk.getData (), int (chunk.getSize ()));
      TAVO_HOST_PARAM &again = record_named (restored, "CLEANING GATE");
      EXPECT_EQ (again.get_parameter ()->getValue (), 0.f);
      blocks (restored, 2);
      EXPECT_EQ (generator_of (restored, again).SG_GUI_POS_CURRENT_IN, 0.f);
   }
}

// No block can come: the host released or suspended the plug-in, or asks
// from its audio thread between two blocks. The copy is taken at once: the
// save never sleeps waiting for a block. (The instance's first save also
// makes the room its copies take; the second's time, a figure only, shows
// what every save after it costs.)
TEST (TAVO_Engine_State, ACopyIsTakenAtOnceWhenNoBlockCanCome)
{
   struct Case
   {
      const char *name;
      std::function <void (Processor_Stand_In &)> after_blocks;
      bool from_audio_thread;
   };
   const Case cases [] = {
      { "released", [] (Processor_Stand_In &p) { p.TAVO_releaseResources (); }, false },
      { "suspended", [] (Processor_Stand_In &p) { p.suspended.store (true); }, false },
      { "asked from the audio thread between two blocks", [] (Processor_Stand_In &) {}, true },
   };
   const velq_test::TempUserFolder user;
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.name);
      Processor_Stand_In p;
      p.TAVO_prepareToPlay (48000.0);
      juce::MemoryBlock chunk;
      double ms = 0.0;
      const auto save = [&]
      {
         p.State_Save (chunk);
         const auto start = std::chrono::steady_clock::now ();
         p.State_Save (chunk);
         ms = std::chrono::duration <double, std::milli> (std::chrono::steady_clock::now () - start).count ();
      };
      std::thread audio ([&]
      {
         blocks (p, 3);
         c.after_blocks (p);
         if (c.from_audio_thread)
            save ();
      });
      audio.join ();
      if (! c.from_audio_thread)
         save ();
      EXPECT_GT (chunk.getSize (), 0u);
      EXPECT_EQ (p.state_block_waits.load (), 0u);
      ::testing::Test::RecordProperty (c.name, std::to_string (ms));
   }
}
