// A restarted modulation tree plays on as a tree just built from the same
// generators: nothing a node or its generator carried from the slices
// before the restart is heard after it.

#include "ModulationTestChain.h"

#include "modulation/SG_SYNC.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using velq_test::ModulationTestChain;
using velq_test::set_control;

namespace
{

struct Restart_Case
{
   const char *what;
   // The generators as a design gives them, before any slice.
   void (*build) (ModulationTestChain &);
   // What the user sets before the first slice after the restart, in the
   // restarted tree and in the new one alike.
   void (*set) (ModulationTestChain &);
};

SG *generator (ModulationTestChain &chain, int sg) { return chain.generators.at (size_t (sg)); }

void rise_and_fall (SG *g, float up, float down, float inertia)
{
   set_control (g, SGC_UP, up);
   set_control (g, SGC_DOWN, down);
   set_control (g, SGC_INERTIA, inertia);
}

bool same_bits (float a, float b)
{
   return std::memcmp (&a, &b, sizeof (float)) == 0;
}

} // namespace

TEST (SG_Processor_Restart, ARestartedTreePlaysAsANewOne)
{
   const Restart_Case cases [] =
   {
      { "a free-running LFO",
        [] (ModulationTestChain &c)
        {
           SG *lfo = c.add_generator (0, 0, 1, SG_MODE_LFO);
           ModulationTestChain::link_parent (c.add_param (0, 0), lfo);
        },
        [] (ModulationTestChain &) {} },
      { "a follower gliding to its knob",
        [] (ModulationTestChain &c)
        {
           SG *flw = c.add_generator (0, 0, 1, SG_MODE_FLW);
           rise_and_fall (flw, 0.3f, 0.25f, 0.f);
           flw->data->SG_GUI_POS_CURRENT_IN = 0.2f;
           ModulationTestChain::link_parent (c.add_param (0, 0), flw);
        },
        [] (ModulationTestChain &c) { generator (c, 0)->data->SG_GUI_POS_CURRENT_IN = 0.6f; } },
      { "a follower with inertia",
        [] (ModulationTestChain &c)
        {
           SG *flw = c.add_generator (0, 0, 1, SG_MODE_FLW);
           rise_and_fall (flw, 0.3f, 0.3f, 0.4f);
           ModulationTestChain::link_parent (c.add_param (0, 0), flw);
        },
        [] (ModulationTestChain &c) { generator (c, 0)->data->SG_GUI_POS_CURRENT_IN = 0.5f; } },
      { "an LFO retriggered by a held switch",
        [] (ModulationTestChain &c)
        {
           SG *lfo = c.add_generator (0, 0, 1, SG_MODE_LFO);
           SG *trig = c.add_generator (0, 0, 2, SG_MODE_FLW);
           trig->data->SG_GUI_SHOWS_AS = 2;
           set_control (lfo, SGC_SYNC, _SG_Step_Value (SG_SYNC_SEC, SG_SYNC_STEPS));
           ModulationTestChain::link_control (lfo, SGC_RETRIG, trig);
           ModulationTestChain::link_parent (c.add_param (0, 0), lfo);
        },
        [] (ModulationTestChain &c) { generator (c, 1)->data->SG_GUI_POS_CURRENT_IN = 1.f; } },
   };
   for (const Restart_Case &c : cases)
   {
      ModulationTestChain used;
      ModulationTestChain fresh;
      c.build (used);
      c.build (fresh);
      used.rebuild ();
      fresh.rebuild ();
      // Played on settings of its own first: a knob at the top, then
      // halfway through at the bottom.
      for (SG *g : used.generators)
         g->data->SG_GUI_POS_CURRENT_IN = 1.f;
      used.run_slices (37);
      for (SG *g : used.generators)
         g->data->SG_GUI_POS_CURRENT_IN = 0.f;
      used.run_slices (23, 41);

      c.set (used);
      c.set (fresh);
      used.restart ();
      used.position = fresh.position;
      std::string first;
      for (int s = 0; s < 80; ++s)
      {
         used.run_slice ();
         fresh.run_slice ();
         const SG_Processor &a = *used.slot (0).nodes [0];
         const SG_Processor &b = *fresh.slot (0).nodes [0];
         for (int k = 0; k < SG_Processor::MAX_SLICE && first.empty (); ++k)
         {
            if (a.stride != b.stride || ! same_bits (a.out [k], b.out [k]))
               first = "slice " + std::to_string (s) + ", sample " + std::to_string (k) + ": " + std::to_string (a.out [k])
                     + " where a new tree gives " + std::to_string (b.out [k]);
         }
      }
      EXPECT_EQ (first, "") << c.what;
      for (size_t g = 0; g < used.generators.size (); ++g)
      {
         const SG_DATA &a = *used.generators [g]->data;
         const SG_DATA &b = *fresh.generators [g]->data;
         EXPECT_EQ (a.SG_PHASE, b.SG_PHASE) << c.what << ", generator " << g;
         EXPECT_EQ (a.SG_PHASE_RAW, b.SG_PHASE_RAW) << c.what << ", generator " << g;
         EXPECT_EQ (a.SG_RETRIG_ARMED, b.SG_RETRIG_ARMED) << c.what << ", generator " << g;
      }
   }
}

TEST (SG_Processor_Restart, AFakeNodeKeepsTheControlTheEditorHolds)
{
   // The shape editor holds a control through its fake node: a restart
   // settles the node on it instead of taking it back.
   ModulationTestChain chain;
   SG *g = chain.add_generator (0, 0, 1, SG_MODE_LFO);
   ModulationTestChain::link_parent (chain.add_param (0, 0), g);
   set_control (g, SGC_RATE, 0.3f);
   chain.editor_rk = 0;
   chain.editor_lv = 0;
   chain.editor_sg = 1;
   chain.rebuild ();
   chain.open_editor (0, 0, 1);
   SG_Processor *fake = chain.root_of (chain.slot (0).params [0])->parent->fake_node [SGC_RATE];
   fake->value_in = 0.7f;
   chain.run_slice ();
   ASSERT_NE (fake->value_follow, 0.7f);
   chain.restart ();
   EXPECT_EQ (fake->value_in, 0.7f);
   EXPECT_EQ (fake->value_follow, 0.7f);
   EXPECT_EQ (fake->out [0], 0.7f);
   EXPECT_EQ (fake->stride, 0);
}
