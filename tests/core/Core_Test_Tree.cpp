/*
 * Builds small effect trees for the engine tests, runs audio through them and plays the
 * processor's command side without a host. Trees borrow one curve table and one node pool that
 * live until the program ends, while a Root_Ptr owns a single tree and its host parameters. Child
 * nodes, generators and shapes are made with plain new and handed over as raw pointers. A command
 * travels as a record appended to the inbound list, is made ready, and is then consumed by the
 * command phase in process ().
 */
#include "Core_Test_Tree.h"

#include "core/COMMAND_POST.h"
#include "core/Design_Document.h"
#include "core/Engine_FX_Chain.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/VELQ_Preset_Snapshot.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"
#include "support/AllocationCounter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>

namespace velq_test
{

fast_Bezier *core_bezier ()
{
   // Built on the first call and freed at program exit, so callers borrow the pointer and must not
   // delete it.
   static const std::unique_ptr <fast_Bezier> table = std::make_unique <fast_Bezier> ();
   return table.get ();
}

std::vector <SG_Processor *> *core_pool ()
{
   // Owns the nodes behind the raw pointers. The destructor deletes whatever the vector holds at
   // program exit, so a test must not delete a node or take one out.
   struct Pool
   {
      Pool ()
      {
         for (int i = 0; i < 18; ++i)
         {
            nodes.push_back (new SG_Processor ());
         }
      }
      ~Pool ()
      {
         for (SG_Processor *node : nodes)
         {
            delete node;
         }
      }
      std::vector <SG_Processor *> nodes;
   };
   static Pool pool;
   return &pool.nodes;
}

Engine_FX_Chain *new_root ()
{
   return new Engine_FX_Chain (0, 0, -1, core_bezier (), core_pool (), nullptr);
}

Engine_FX_Chain *add_child (Engine_FX_Chain &parent, int type)
{
   // Taken before the append, so it equals the child's later position in FX_CHAIN: the first child
   // gets 0, the second 1.
   const int index = static_cast <int> (parent.FX_CHAIN.size ());
   auto *child = new Engine_FX_Chain (parent.ID_RK, -1, index, core_bezier (), parent.pool, parent.HOST_PARAM);
   if (type >= 0)
   {
      // The slot takes its address from XML attributes; the effect type travels in ID_SG.
      juce::XmlElement element ("FX");
      element.setAttribute ("ID_RK", parent.ID_RK);
      element.setAttribute ("ID_LV", -1);
      element.setAttribute ("ID_FX", index);
      element.setAttribute ("ID_SG", type);
      child->FX = new Engine_FX (&element, 44100.0, 0, false, core_bezier ());
   }
   parent.FX_CHAIN.push_back (child);
   return child;
}

SG *add_generator (Engine_FX_Chain &node, int lv, int sg, int mode)
{
   // Only the level, the SG number and the mode are set here; the other fields keep what the
   // constructor gave them.
   SG *g = new SG ();
   g->data->ID_LV = lv;
   g->data->ID_SG = sg;
   g->data->SG_MODE = mode;
   node.SG_CHAIN.push_back (g);
   return g;
}

TAVO_SHAPE_Store *flat_shape (float y)
{
   auto *shape = new TAVO_SHAPE_Store;
   // Cleared first so that the flat line is the front segment, the one shape_levels reads.
   shape->clear_segments ();
   shape->add_segment (0.f, y, 0.5f, 0.5f, 1.f, y);
   return shape;
}

std::vector <float> shape_levels (const SG &g)
{
   std::vector <float> out;
   for (const TAVO_SHAPE_Store *shape : g.SG_LFO_SHAPE)
   {
      // -1 marks a shape without segments, so levels used to tell shapes apart should not be -1.
      out.push_back (shape->segments.empty () ? -1.f : shape->segments.front ()->Y1);
   }
   return out;
}

size_t process_slices (const std::vector <Engine_FX_Chain *> &roots, float *left, float *right, int slices,
                       std::vector <WTS_Structure *> *requests)
{
   juce::AudioPlayHead::CurrentPositionInfo pos;
   pos.bpm = 120.0;
   pos.timeSigNumerator = 4;
   pos.timeSigDenominator = 4;
   pos.isPlaying = true;
   juce::MidiBuffer midi;
   bool follow = false;
   int scratch [67];
   float dry_left [64];
   float dry_right [64];
   // Created after the buffers above, so their setup stays out of the count.
   const AllocationCounter counter;
   for (int s = 0; s < slices; ++s)
   {
      float *l = left + s * 64;
      float *r = right + s * 64;
      for (Engine_FX_Chain *root : roots)
      {
         // The dry copy is renewed for each root because the roots work in place: the second
         // root's dry signal is the first root's output.
         std::copy (l, l + 64, dry_left);
         std::copy (r, r + 64, dry_right);
         std::fill (std::begin (scratch), std::end (scratch), 0);
         root->process_Stereo (&pos, l, r, nullptr, nullptr, dry_left, dry_right, scratch, &follow, midi, 0, 64,
                               requests, 0);
      }
   }
   return counter.count ();
}

void Root_Delete::operator () (Engine_FX_Chain *root) const
{
   // Must come first, since the list is reached through the root.
   HOST_PARAM_delete_vector (root->HOST_PARAM, false);
   delete root;
}

Root_Ptr make_root ()
{
   return Root_Ptr (new_root ());
}

Root_Ptr load_built_in ()
{
   Root_Ptr root = make_root ();
   root->prepareToPlay (44100.0, 0);
   const auto document = _get_Design_Document_XML (_get_Design_Document_Built_In ());
   // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
   // return one. On a failure the caller gets a root that is not filled.
   EXPECT_NE (document, nullptr);
   if (document != nullptr)
   {
      EXPECT_TRUE (root->load_XML_TAVO_FX (document->getFirstChildElement (), root->pool));
   }
   return root;
}

std::unique_ptr <juce::XmlElement> preset_document (const Engine_FX_Chain &root)
{
   // Sized, taken and filled as a save does.
   VELQ_Preset_Snapshot snapshot;
   snapshot.measure (root);
   snapshot.grow_to_needed ();
   EXPECT_TRUE (snapshot.take (root));
   auto document = std::make_unique <juce::XmlElement> ("PRESET");
   snapshot.fill (*document);
   return document;
}

Commands_Stand_In::Commands_Stand_In (Root_Ptr tree)
:  _tree (std::move (tree))
{
   root_node = _tree.get ();
}

Commands_Stand_In::~Commands_Stand_In ()
{
   // The writer's step uses this stand-in.
   Preset_Writer_Stop ();
   // The _tree member is destroyed before the base class destructor runs, so the borrowed pointer
   // is cleared while the tree still exists.
   root_node = nullptr;
}

COMMAND_POST &Commands_Stand_In::inbound (int code, int a, int b, int c, int d)
{
   auto *r = new COMMAND_POST;
   r->sender = true;
   r->code = code;
   r->a = a;
   r->b = b;
   r->c = c;
   r->d = d;
   inbound_list.push_back (r);
   return *r;
}

COMMAND_POST &Commands_Stand_In::run (int code, int a, int b, int c, int d, int i1, int i2, float f1, void *payload,
                                      char *text)
{
   COMMAND_POST &r = inbound (code, a, b, c, d);
   // The record is already on the list, but it is not read before process (), so the remaining
   // fields can still be set. Other records still pending on the list are handled in the same
   // call.
   r.i1 = i1;
   r.i2 = i2;
   r.f1 = f1;
   r.payload = payload;
   r.text = text;
   process ();
   return r;
}

void Commands_Stand_In::process ()
{
   for (COMMAND_POST *r : inbound_list)
   {
      // A record that is no longer pending is not prepared a second time when process () runs
      // again over the same list.
      if (r != nullptr && r->pending && COMMAND_is_for_Engine (r->code))
      {
         COMMAND_Prepare (*r);
      }
   }
   // The writer thread has a file in hand until it is no longer waiting;
   // the walk then goes on, and may hand it the next file.
   for (;;)
   {
      // Runs at least once. A single save takes two passes: the first leaves its file with the
      // writer, the second carries on once the file is done and returns if no further file is
      // waiting.
      COMMAND_Process_Messages ();
      if (! Preset_File_Waiting ())
      {
         return;
      }
      while (Preset_File_Waiting ())
      {
         std::this_thread::yield ();
      }
   }
}

void Commands_Stand_In::drop_posts ()
{
   std::vector <COMMAND_POST *> all;
   // Gathers the posts into one local list first, so that a single call can free them.
   COMMAND_get_ENGINE_POST_to_GUI (&all);
   COMMAND_POST_delete_list (all);
}

std::vector <int> Commands_Stand_In::own_codes () const
{
   std::vector <int> out;
   for (const COMMAND_POST *r : POST_list)
   {
      out.push_back (r->code);
   }
   return out;
}

std::vector <int> Commands_Stand_In::root_codes () const
{
   std::vector <int> out;
   for (const COMMAND_POST *r : _tree->POST_list)
   {
      out.push_back (r->code);
   }
   return out;
}

} // namespace velq_test
