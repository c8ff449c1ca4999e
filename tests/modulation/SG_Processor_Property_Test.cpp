// Whatever the controls, links, audio and host transport, every node output
// stays a number in 0..1.

#include "ModulationTestChain.h"

#include "modulation/TAVO_SHAPE_Store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using velq_test::ModulationTestChain;

namespace
{

// Makes a random modulation design from a seed, then disturbs it before each slice. build must
// come first, because shake walks the generators and editor nodes that build leaves in the chain.
// All draws come from one engine, so adding or reordering a draw changes the design a seed stands
// for.
class RandomDesign
{
public:
   explicit RandomDesign (uint32_t seed) : rng (seed) {}

   void build (ModulationTestChain &chain)
   {
      const int nbr = 3 + int (rng () % 8);
      std::vector <SG *> gens;
      for (int i = 0; i < nbr; ++i)
      {
         static const int modes [] = { SG_MODE_FLW, SG_MODE_LFO, SG_MODE_SEQ, SG_MODE_ENV, SG_MODE_WAV, SG_MODE_LFO };
         SG *g = chain.add_generator (0, 0, i + 1, modes [rng () % 6]);
         SG_DATA &d = *g->data;
         for (int c = 0; c < SGC_COUNT; ++c)
         {
            // One draw goes to all three fields, so they start in agreement.
            const float v = uniform (0.f, 1.f);
            d.SGC_GUI_CURRENT_IN [c]  = v;
            d.SGC_GUI_CURRENT_OUT [c] = v;
            d.SGC_GUI_FOLLOW_OUT [c]  = v;
         }
         d.SG_GUI_POS_CURRENT_IN   = uniform (0.f, 1.f);
         d.SG_GENERATES_TAVO_TRIGS = (rng () % 2) == 0;
         d.SG_IS_CONNECTED_TO_MASTER = (rng () % 2) == 0;
         d.SG_GRID_X      = int (rng () % 33);
         d.SG_GRID_SNAP   = int (rng () % 2);
         d.SG_GUI_SHOWS_AS = int (rng () % 7);
         d.SG_SHAPE_MORPH_MODE = int (rng () % 3);
         random_shapes (*g);
         gens.push_back (g);
      }
      // Links are drawn in a second pass because they may point at a generator created later. They
      // may also point back at the generator itself or close a loop.
      for (SG *g : gens)
      {
         SG_DATA &d = *g->data;
         for (int c = 0; c < SGC_COUNT; ++c)
         {
            if (rng () % 5 == 0)
            {
               // The draw is shifted by 1 to match the numbering of the generators: with 5 of
               // them, 0 to 4 becomes 1 to 5.
               d.SGC_P [c] = int (1 + rng () % nbr);
            }
         }
         if (rng () % 3 == 0)
         {
            ModulationTestChain::link_parent (g, gens [rng () % nbr]);
         }
         if (rng () % 4 == 0)
         {
            d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV = 0;
            d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG = int (1 + rng () % nbr);
         }
         g->SG_BOTTOM_CHILDS = { gens [rng () % nbr] };
      }
      for (int p = 0; p < 6; ++p)
      {
         SG *param = chain.add_param (0, p);
         param->data->SG_GUI_POS_CURRENT_IN = uniform (0.f, 1.f);
         if (rng () % 4 != 0)
         {
            ModulationTestChain::link_parent (param, gens [rng () % nbr]);
         }
      }
      if (rng () % 2 == 0)
      {
         chain.editor_rk = 0;
         chain.editor_lv = 0;
         chain.editor_sg = int (1 + rng () % nbr);
      }
      chain.rebuild ();
      // The editor position is set before the rebuild, but the editor is opened only after it,
      // when the nodes exist.
      if (chain.editor_sg > 0)
      {
         chain.open_editor (0, 0, chain.editor_sg);
      }
   }

   void shake (ModulationTestChain &chain)
   {
      // Tempos of zero, below zero and ten million, and the numerators -1 and 0 below, cover hosts
      // that report nonsense.
      static const double tempos [] = { 0.0, -30.0, 120.0, 1e7, 87.3 };
      static const int numerators [] = { -1, 0, 3, 4, 7 };
      if (rng () % 10 == 0)
      {
         chain.position.bpm = tempos [rng () % 5];
         chain.position.timeSigNumerator = numerators [rng () % 5];
      }
      if (rng () % 10 == 0)
      {
         chain.position.ppqPosition = uniform (-10.f, 1e5f);
      }
      if (rng () % 20 == 0)
      {
         chain.position.isPlaying = ! chain.position.isPlaying;
      }
      // The whole buffer is filled, whatever length the slice turns out to have, at up to twice
      // full scale.
      for (int k = 0; k < SG_Processor::MAX_SLICE; ++k)
      {
         chain.left [k]  = uniform (-2.f, 2.f);
         chain.right [k] = uniform (-2.f, 2.f);
      }
      for (SG *g : chain.generators)
      {
         if (rng () % 8 == 0)
         {
            g->data->SG_GUI_POS_CURRENT_IN = uniform (0.f, 1.f);
         }
         if (rng () % 16 == 0)
         {
            const int c = int (rng () % SGC_COUNT);
            g->data->SGC_GUI_CURRENT_IN [c] = uniform (0.f, 1.f);
            g->data->SGC_GUI_FOLLOW_OUT [c] = g->data->SGC_GUI_CURRENT_IN [c];
         }
         // Assigned on every call, so a request is withdrawn at the next slice unless it is drawn
         // again.
         g->data->SG_RECORD_REQUEST = (rng () % 50 == 0);
      }
      for (SG_Processor *fake : chain.editor_fakes)
      {
         if (fake != nullptr && rng () % 8 == 0)
         {
            fake->value_in = uniform (0.f, 1.f);
         }
      }
   }

   int slice_length ()
   {
      return (rng () % 4 == 0) ? int (1 + rng () % 64) : 64;
   }

private:
   float uniform (float lo, float hi)
   {
      return std::uniform_real_distribution <float> (lo, hi) (rng);
   }

   void random_shapes (SG &g)
   {
      g.clear_SG_LFO_SHAPE ();
      // Zero is a possible draw, which leaves the generator with no shape at all.
      const int nbr_shapes = int (rng () % 4);
      for (int s = 0; s < nbr_shapes; ++s)
      {
         TAVO_SHAPE_Store *shape = new TAVO_SHAPE_Store;
         shape->clear_segments ();
         const int nbr_segs = 1 + int (rng () % 6);
         float x = 0.f;
         float y = uniform (0.f, 1.f);
         for (int i = 0; i < nbr_segs; ++i)
         {
            // The last segment is stretched to 1 so that the shape covers the full width. Earlier
            // ones are capped: from x = 0.8, a draw of 0.3 gives 1, and the segments after that
            // have zero width.
            const float x2 = (i == nbr_segs - 1) ? 1.f : std::min (1.f, x + uniform (0.f, 0.4f));
            const float y2 = uniform (0.f, 1.f);
            shape->add_segment (x, y, uniform (0.f, 1.f), uniform (0.f, 1.f), x2, y2);
            x = x2;
            y = y2;
         }
         // A continuous draw would hardly ever hit exactly 0 or 1, so ST and SP get those values
         // outright half of the time.
         shape->ST = (rng () % 2 == 0) ? 0.f : uniform (0.f, 1.f);
         shape->SP = (rng () % 2 == 0) ? 1.f : uniform (0.25f, 4.f);
         g.SG_LFO_SHAPE.push_back (shape);
      }
      g.Update_Morph ();
   }

   std::mt19937 rng;
};

bool in_range (float v)
{
   // NaN fails both comparisons, so it is rejected along with values outside the range.
   return v >= 0.f && v <= 1.f;
}

} // namespace

TEST (SG_Processor_Property, OutputsStayInTheUnitRange)
{
   for (uint32_t seed = 1; seed <= 150; ++seed)
   {
      ModulationTestChain chain;
      RandomDesign design (seed);
      design.build (chain);
      for (int s = 0; s < 400; ++s)
      {
         design.shake (chain);
         const int n = design.slice_length ();
         chain.run_slice (n);
         std::vector <const SG_Processor *> nodes (chain.roots.begin (), chain.roots.end ());
         nodes.insert (nodes.end (), chain.pool.begin (), chain.pool.end ());
         for (const SG_Processor *node : nodes)
         {
            // With stride 1 a node has one value per sample, otherwise only the first one is
            // looked at. The check stops at n because later samples do not belong to this slice.
            const int count = (node->stride == 1) ? n : 1;
            for (int k = 0; k < count; ++k)
            {
               ASSERT_TRUE (in_range (node->out [k])) << "seed " << seed << " slice " << s << " k " << k << " value " << node->out [k];
            }
            ASSERT_TRUE (in_range (node->value_follow)) << "seed " << seed << " slice " << s;
         }
         for (const SG *g : chain.generators)
         {
            // These two have no range to keep, but must stay finite: tempos and numerators of 0
            // are among the inputs, and a division by one of them would show up as infinity or
            // NaN.
            ASSERT_TRUE (std::isfinite (g->data->SG_PHASE)) << "seed " << seed;
            ASSERT_TRUE (std::isfinite (g->data->SG_SYNC_BAR_IN_SECOND)) << "seed " << seed;
         }
      }
   }
}
