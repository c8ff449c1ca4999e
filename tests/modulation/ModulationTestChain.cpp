/*
 * Builds and runs a small modulation tree for tests in place of a full effect chain. Generators
 * and slots are added first; rebuild then makes one root per slot parameter and lets each root add
 * its further nodes to the pool. run_slice prepares and processes the roots and moves the song
 * position on. Nodes point to their generators, so generators outlive nodes, and a rebuild is
 * needed before newly added generators get nodes.
 */
#include "ModulationTestChain.h"

#include "modulation/SG_SYNC.h"

#include <algorithm>
#include <memory>

namespace velq_test
{

fast_Bezier *shared_bezier ()
{
   // Created on the first call and kept until the program ends; callers share the pointer and must
   // not delete it.
   static const std::unique_ptr <fast_Bezier> table = std::make_unique <fast_Bezier> ();
   return table.get ();
}

void set_control (SG *g, int c, float v)
{
   g->data->SGC_GUI_CURRENT_IN [c]  = v;
   g->data->SGC_GUI_CURRENT_OUT [c] = v;
   g->data->SGC_GUI_FOLLOW_OUT [c]  = v;
}

void FakeSlot::SG_Process_Construct_LEVEL_FX (std::vector <SG_Processor *> *list, fast_Bezier *table)
{
   // Drops the pointers only, since the chain owns the nodes through the list filled here. Null
   // parameters get no node, so an index into nodes counts the non-null parameters.
   nodes.clear ();
   for (SG *g : params)
   {
      if (g == nullptr)
      {
         continue;
      }
      SG_Processor *node = SG_Processor::create_for (g, table);
      nodes.push_back (node);
      list->push_back (node);
   }
}

float FakeSlot::value (int p, int k) const
{
   const SG_Processor *node = nodes.at (p);
   // With stride 1 the node has a value for each sample; otherwise out [0] stands for the whole
   // slice.
   return node->out [(node->stride == 1) ? k : 0];
}

ModulationTestChain::ModulationTestChain ()
:  editor_fakes (SG_Processor::NBR_CONTROLS, nullptr)
{
   position.bpm = 120.0;
   position.timeSigNumerator = 4;
   position.timeSigDenominator = 4;
   position.ppqPosition = 0.0;
   position.isPlaying = true;
   for (int i = 0; i < int (level_colours.size ()); ++i)
   {
      // Gives each entry its own value, 0x1000 to 0x11FF, so a colour found in a node tells its
      // index.
      level_colours [i] = 0x1000 + i;
   }
}

ModulationTestChain::~ModulationTestChain ()
{
   // Nodes go first because they refer to the generators deleted next.
   delete_nodes ();
   for (SG *g : generators)
   {
      delete g;
   }
   for (WTS_Structure *r : requests)
   {
      delete r;
   }
}

SG *ModulationTestChain::add_generator (int lv, int fx, int sg_index, int mode)
{
   SG *g = new SG;
   g->data->ID_RK = 0;
   g->data->ID_LV = lv;
   g->data->ID_FX = fx;
   g->data->ID_SG = sg_index;
   g->data->SG_MODE = mode;
   generators.push_back (g);
   return g;
}

SG *ModulationTestChain::add_param (int fx, int sg_index, int mode)
{
   SG *g = add_generator (-1, fx, sg_index, mode);
   slot (fx).params.push_back (g);
   return g;
}

// Finds the slot by id or creates it. Creating one can move the vector's storage, so references
// returned earlier must not be used afterwards.
FakeSlot &ModulationTestChain::slot (int fx)
{
   for (FakeSlot &s : slots)
   {
      if (s.ID_FX == fx)
      {
         return s;
      }
   }
   slots.emplace_back ();
   slots.back ().ID_FX = fx;
   return slots.back ();
}

void ModulationTestChain::delete_nodes ()
{
   for (SG_Processor *n : roots)
   {
      delete n;
   }
   for (SG_Processor *n : pool)
   {
      delete n;
   }
   roots.clear ();
   pool.clear ();
   // These entries are set to null and not deleted. The slots' own node lists keep their old
   // pointers until rebuild, so value must not be called in between.
   std::fill (editor_fakes.begin (), editor_fakes.end (), nullptr);
}

void ModulationTestChain::rebuild ()
{
   delete_nodes ();
   for (FakeSlot &s : slots)
   {
      s.SG_Process_Construct_LEVEL_FX (&roots, shared_bezier ());
   }
   // Starts once the roots of every slot exist. The last tempo seen is kept, so a rebuild alone
   // does not count as a tempo change, unlike restart.
   for (SG_Processor *n : roots)
   {
      n->SG_Process_node_construct (&generators, editor_rk, editor_lv, editor_sg, &editor_fakes, &pool, level_colours.data ());
   }
   clear = true;
}

void ModulationTestChain::restart ()
{
   for (std::vector <SG_Processor *> *nodes : { &roots, &pool })
   {
      for (SG_Processor *n : *nodes)
      {
         n->Reset_As_New ();
      }
   }
   // -1 matches no real tempo or time signature, so the next slice works out the bar length again
   // and reports a tempo change.
   last_bpm = -1.0;
   last_num = -1;
   last_den = -1;
   clear = true;
}

void ModulationTestChain::run_slice (int sample_count)
{
   if (position.bpm != last_bpm || position.timeSigNumerator != last_num || position.timeSigDenominator != last_den)
   {
      last_bpm    = position.bpm;
      last_num    = position.timeSigNumerator;
      last_den    = position.timeSigDenominator;
      bar_seconds = _SYNC_Bar_In_Second (position.bpm, position.timeSigNumerator);
      tempo_changed_ = true;
   }
   // Taken and reset at once, so a change is reported to the nodes for one slice only.
   const bool tempo_changed = tempo_changed_;
   tempo_changed_ = false;

   trigger_words.fill (0);
   // A separate loop, so each root is prepared before the first one is processed.
   for (SG_Processor *n : roots)
   {
      n->SG_Process_node_Pre_Process_Init (sample_rate, clear, true, bar_seconds, tempo_changed);
   }
   feed.active  = editor_active;
   feed.ID_RK   = editor_rk;
   feed.ID_LV   = editor_lv;
   feed.ID_SG   = editor_sg;
   feed.playing = position.isPlaying;
   for (SG_Processor *n : roots)
   {
      n->SG_Process_node_Process (&position, &generators, left.data (), right.data (), trigger_words.data (), sample_count, &feed, clear, true, bar_seconds, tempo_changed, &requests);
   }
   clear = false;
   if (position.isPlaying)
   {
      // Moves on in quarter notes: 441 samples at 44100 Hz and 120 BPM are 0.01 s, or 0.02
      // quarters. While stopped, the position stands still.
      position.ppqPosition += sample_count / sample_rate * position.bpm / 60.0;
   }
}

void ModulationTestChain::run_slices (int count, int sample_count)
{
   for (int i = 0; i < count; ++i)
   {
      run_slice (sample_count);
   }
}

void ModulationTestChain::open_editor (int rk, int lv, int sg_index)
{
   editor_active = true;
   editor_rk = rk;
   editor_lv = lv;
   editor_sg = sg_index;
   // Acts on the present roots, so rebuild must have run before.
   for (SG_Processor *n : roots)
   {
      n->SG_Process_Store_Value_To_Fake (rk, lv, sg_index);
   }
}

void ModulationTestChain::close_editor ()
{
   // The restore needs the editor's ids, so they are reset to -1 only after this loop.
   for (SG_Processor *n : roots)
   {
      n->SG_Process_Restore_Value_From_Fake (editor_rk, editor_lv, editor_sg);
   }
   editor_active = false;
   editor_rk = -1;
   editor_lv = -1;
   editor_sg = -1;
}

void ModulationTestChain::link_parent (SG *child, const SG *parent)
{
   // Copies the parent's ids, not a pointer, so they must be final before linking.
   child->data->CONNECTED_TO_PARENT_LV = parent->data->ID_LV;
   child->data->CONNECTED_TO_PARENT_SG = parent->data->ID_SG;
}

void ModulationTestChain::link_control (SG *g, int c, const SG *feeder)
{
   g->data->SGC_P [c] = feeder->data->ID_SG;
}

// Returns null when g has no root, as before the first rebuild or for a generator outside the
// slots.
SG_Processor *ModulationTestChain::root_of (const SG *g) const
{
   for (SG_Processor *n : roots)
   {
      if (n->sg == g)
      {
         return n;
      }
   }
   return nullptr;
}

// Returns the first match; pool_nodes_of tells whether a generator has several nodes.
SG_Processor *ModulationTestChain::pool_node_of (const SG *g) const
{
   for (SG_Processor *n : pool)
   {
      if (n->sg == g)
      {
         return n;
      }
   }
   return nullptr;
}

int ModulationTestChain::pool_nodes_of (const SG *g) const
{
   return int (std::count_if (pool.begin (), pool.end (), [g] (const SG_Processor *n) { return n->sg == g; }));
}

} // namespace velq_test
