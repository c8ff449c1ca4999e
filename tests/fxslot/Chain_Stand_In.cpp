/*
 * Stands in for the chain around one slot. The slot builds its parameter nodes into a list kept
 * here; the setters write straight into those nodes, and process passes buffers, trigger marks and
 * MIDI to the slot.
 */
#include "Chain_Stand_In.h"

#include "modulation/SG_Processor.h"
#include "modulation/fast_Bezier.h"

#include <algorithm>
#include <cassert>

namespace velq_test
{

Chain_Stand_In::Chain_Stand_In (Engine_FX &slot)
: _slot (slot)
{
   nodes.reserve (64);
   rebuild ();
   prepare (44100.0, 0);
}

Chain_Stand_In::~Chain_Stand_In ()
{
   delete_nodes ();
}

fast_Bezier *Chain_Stand_In::bezier ()
{
   // Built at the first call and never deleted, so slots may use it until the program ends.
   static fast_Bezier *const table = new fast_Bezier ();
   return table;
}

void Chain_Stand_In::rebuild ()
{
   // Node pointers taken earlier dangle from here on, and values set before are gone.
   delete_nodes ();
   _slot.SG_Process_Construct_LEVEL_FX (&nodes, bezier ());
}

void Chain_Stand_In::prepare (double sample_rate, int latency)
{
   _slot.prepareToPlay (sample_rate, 64, latency, bezier ());
}

void Chain_Stand_In::set (int param, float value)
{
   SG_Processor &node = *nodes [static_cast <size_t> (param)];
   node.out [0] = value;
   node.stride = 0;
}

void Chain_Stand_In::set_per_sample (int param, const std::vector <float> &values)
{
   SG_Processor &node = *nodes [static_cast <size_t> (param)];
   // A shorter vector leaves older values in the tail.
   assert (values.size () <= 65);
   std::copy (values.begin (), values.end (), node.out);
   node.stride = 1;
}

void Chain_Stand_In::process (float *left, float *right, int n)
{
   // The slot writes in place, so the dry input is copied first; n may be 64 at most.
   float dry_left [64];
   float dry_right [64];
   std::copy (left, left + n, dry_left);
   std::copy (right, right + n, dry_right);
   process (left, right, dry_left, dry_right, n);
}

void Chain_Stand_In::process (float *left, float *right, float *dry_left, float *dry_right, int n)
{
   std::copy (std::begin (next_trigger_words), std::end (next_trigger_words), trigger_words);
   std::fill (std::begin (next_trigger_words), std::end (next_trigger_words), 0);
   _slot.process_Stereo (left, right, nullptr, nullptr, dry_left, dry_right, trigger_words, &sync_flag, &requests, midi, start_sample, 0, n);
}

void Chain_Stand_In::delete_nodes ()
{
   for (SG_Processor *node : nodes)
   {
      delete node;
   }
   // Without this, the next call would delete the same nodes again.
   nodes.clear ();
}

} // namespace velq_test
