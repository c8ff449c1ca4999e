#include "Core_Test_Tree.h"

#include "core/Engine_FX_Chain.h"
#include "core/TAVO_HOST_PARAM.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"

#include <gtest/gtest.h>

#include <vector>

using velq_test::add_child;
using velq_test::add_generator;
using velq_test::make_root;
using velq_test::Root_Ptr;

namespace
{

constexpr int VOLUME_TYPE = 6;
constexpr int SLICES = 400;

// Two host-driven generators: the "Volume" slot's first and third
// parameters hang on the first, the second on the other, so that the roots
// through the first generator are not neighbours in the root list.
Root_Ptr shared_parent_tree ()
{
   Root_Ptr root = make_root ();
   Engine_FX_Chain *slot = add_child (*root, VOLUME_TYPE);
   for (int sg = 0; sg < 2; ++sg)
   {
      SG *g = add_generator (*root, 0, sg, SG_MODE_FLW);
      g->data->SG_IS_CONNECTED_TO_MASTER = true;
      g->data->SG_VPG [TAVO_VPG_VST] = sg;
   }
   for (int k = 0; k < 3; ++k)
   {
      SG_DATA &p = *slot->FX->get_SG_List () [size_t (k)]->data;
      p.CONNECTED_TO_PARENT_LV = 0;
      p.CONNECTED_TO_PARENT_SG = (k == 1) ? 1 : 0;
   }
   root->prepareToPlay (48000.0, 0);
   root->Rebuild_FX_and_send_to_GUI (false);
   return root;
}

// Every root's follow value and slice ends, slice by slice, while the host
// moves the two generators now and then and the slices follow one another
// as the audio block's do.
std::vector <float> trace (bool skip)
{
   SG_Processor::skip_unchanged = skip;
   Root_Ptr root = shared_parent_tree ();
   EXPECT_EQ (root->HOST_PARAM->size (), 2u);
   juce::AudioPlayHead::CurrentPositionInfo pos;
   juce::MidiBuffer midi;
   bool follow = false;
   int scratch [67] = {};
   float l [64] = {};
   float r [64] = {};
   float dry_l [64] = {};
   float dry_r [64] = {};
   std::vector <float> out;
   for (int s = 0; s < SLICES; ++s)
   {
      if (s == 100 || s == 300)
      {
         root->HOST_PARAM_apply_value (*(*root->HOST_PARAM) [0], s == 100 ? 0.8f : 0.1f);
      }
      if (s == 200)
      {
         root->HOST_PARAM_apply_value (*(*root->HOST_PARAM) [1], 0.3f);
      }
      root->block_follows = true;
      root->process_Stereo (&pos, l, r, nullptr, nullptr, dry_l, dry_r, scratch, &follow, midi, 0, 64, nullptr, 0);
      for (const SG_Processor *node : *root->SG_Proc_FX)
      {
         out.push_back (node->value_follow);
         out.push_back (node->out [0]);
         out.push_back (node->out [63]);
      }
   }
   SG_Processor::skip_unchanged = true;
   return out;
}

float follow_at (const std::vector <float> &t, int slice, int root, size_t roots)
{
   return t [(size_t (slice) * roots + size_t (root)) * 3];
}

} // namespace

// A host value reaches every root through its generator, and the roots
// through the other one stand still: with the shortcuts for resting chains as
// with every node worked out in full.
TEST (Engine_FX_Chain_Rest, HostValueReachesEveryRootThroughItsGenerator)
{
   const std::vector <float> reference = trace (false);
   const std::vector <float> out = trace (true);
   ASSERT_EQ (out.size (), reference.size ());
   const size_t roots = out.size () / (3 * SLICES);
   ASSERT_GE (roots, 3u);
   for (size_t i = 0; i < out.size (); ++i)
   {
      ASSERT_EQ (out [i], reference [i]) << "slice " << i / (3 * roots) << ", root " << (i / 3) % roots;
   }

   // The first and third parameters went to 0.8 and then to 0.1, the second
   // to 0.3 only.
   for (int k : { 0, 2 })
   {
      EXPECT_FLOAT_EQ (follow_at (out, 299, k, roots), 0.8f) << k;
      EXPECT_FLOAT_EQ (follow_at (out, SLICES - 1, k, roots), 0.1f) << k;
   }
   EXPECT_FLOAT_EQ (follow_at (out, 199, 1, roots), follow_at (out, 99, 1, roots));
   EXPECT_FLOAT_EQ (follow_at (out, SLICES - 1, 1, roots), 0.3f);
}
