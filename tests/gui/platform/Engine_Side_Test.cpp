/*
 * Checks that an engine side hands out the very engine, processor and callback lock it was built
 * on, not copies, and that it keeps the engine's count of open editors. Each test makes its
 * temporary user folder before the engine, so that the folder is in place first and goes last.
 */
#include "gui/platform/Engine_Side.h"

#include "core/Engine_FX_Chain.h"
#include "core/TAVO_HOST_PARAM.h"
#include "support/TempUserFolder.h"
#include "support/gui/Stand_In_Engine_Side.h"

#include <gtest/gtest.h>

// The editor's tests reach the real engine as the plug-in's editor reaches
// its processor.
TEST (Stand_In_Engine_Side, ReachesTheEngineAndTheFrameworkSide)
{
   velq_test::TempUserFolder user_folder;
   velq_test::Stand_In_Engine_Side side;
   Engine_Side &engine_side = side;

   ASSERT_NE (engine_side.engine ().root_node, nullptr);
   ASSERT_NE (engine_side.engine ().host_params, nullptr);
   EXPECT_EQ (engine_side.engine ().host_params->size (), 21u);
   // Compared by address: only the same lock object keeps the editor and the audio block apart.
   EXPECT_EQ (&engine_side.callback_lock (), &side.processor_shell.getCallbackLock ());

   engine_side.processor ().prepareToPlay (48000.0, 64);
   juce::AudioBuffer <float> buffer (2, 64);
   buffer.clear ();
   juce::MidiBuffer midi;
   const uint32_t before = engine_side.engine ().last_block_time;
   velq_test::Processor_Stand_In::clock_ms += 5;
   {
      const juce::ScopedLock lock (engine_side.callback_lock ());
      engine_side.processor ().processBlock (buffer, midi);
   }
   EXPECT_NE (engine_side.engine ().last_block_time.load (), before);
}

TEST (Processor_Engine_Side, IsTheProcessorAndItsEngine)
{
   velq_test::TempUserFolder user_folder;
   velq_test::Stand_In_Processor processor;
   Processor_Engine_Side side (processor, processor.engine);
   EXPECT_EQ (&side.engine (), &processor.engine);
   EXPECT_EQ (&side.processor (), &processor);
}

// The plug-in's block learns whether an editor exists from this count, with
// no lock: each editor's side counts it for exactly the editor's lifetime.
TEST (Processor_Engine_Side, CountsItsEditorOnTheEngineForItsLifetime)
{
   velq_test::TempUserFolder user_folder;
   velq_test::Stand_In_Processor processor;
   EXPECT_EQ (processor.engine.editors_open.load (), 0);
   {
      // The nested scopes overlap two lifetimes, so the count must go 0, 1, 2, 1, 0. A plain flag
      // would fall to 0 when the second side goes.
      Processor_Engine_Side first (processor, processor.engine);
      EXPECT_EQ (processor.engine.editors_open.load (), 1);
      {
         Processor_Engine_Side second (processor, processor.engine);
         EXPECT_EQ (processor.engine.editors_open.load (), 2);
      }
      EXPECT_EQ (processor.engine.editors_open.load (), 1);
   }
   EXPECT_EQ (processor.engine.editors_open.load (), 0);
}
