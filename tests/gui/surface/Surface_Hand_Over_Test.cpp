#include "gui/surface/Surface_Hand_Over.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST (Surface_Hand_Over, PhasesShowWhileHeld)
{
   Surface_Hand_Over h;
   h.begin_update ();
   EXPECT_TRUE (h.is_updating ());
   EXPECT_FALSE (h.is_rendering ());
   // Ending the other phase leaves this one alone.
   h.end_render ();
   EXPECT_TRUE (h.is_updating ());
   h.end_update ();
   h.begin_render ();
   EXPECT_TRUE (h.is_rendering ());
   h.end_render ();
   EXPECT_FALSE (h.is_rendering ());
   EXPECT_FALSE (h.is_updating ());
}

// The render thread draws from the list that the message thread replaces;
// the two phases must never run at once. The list is plain data, so an
// overlap is a race that the thread sanitizer reports, and a list seen
// half replaced is counted here.
TEST (Surface_Hand_Over, RenderAndUpdateNeverOverlap)
{
   Surface_Hand_Over h;
   std::vector <int> list (16, 0);
   int generation = 0;
   std::atomic <int> torn { 0 };
   constexpr int ROUNDS = 400;

   std::thread render ([&] {
      for (int r = 0; r < ROUNDS; ++r)
      {
         h.begin_render ();
         for (int v : list)
         {
            if (v != generation)
               ++torn;
         }
         h.end_render ();
      }
   });
   for (int r = 0; r < ROUNDS; ++r)
   {
      h.begin_update ();
      ++generation;
      for (int &v : list)
         v = generation;
      h.end_update ();
   }
   render.join ();

   EXPECT_EQ (torn.load (), 0);
   EXPECT_FALSE (h.is_rendering ());
   EXPECT_FALSE (h.is_updating ());
}

TEST (Relaxed_Rectangle, KeepsTheRectangleWhole)
{
   Relaxed_Rectangle r;
   EXPECT_EQ (juce::Rectangle <int> (r), juce::Rectangle <int> ());
   r = juce::Rectangle <int> (-1920, -300, 2560, 1440);
   EXPECT_EQ (juce::Rectangle <int> (r), juce::Rectangle <int> (-1920, -300, 2560, 1440));
   r = juce::Rectangle <int> (40000, -40000, 70000, 5);
   EXPECT_EQ (juce::Rectangle <int> (r), juce::Rectangle <int> (32767, -32768, 32767, 5));
}
