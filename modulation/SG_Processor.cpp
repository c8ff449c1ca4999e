/*
 * Builds the graph of modulation nodes and decides before each slice which of them have to run.
 * Building goes depth first from a node to its parent and its control inputs, taking shared nodes
 * from the pool and adding a fake node per control. Preparation then walks the same links, sources
 * before consumers, and reports upwards whether anything moved. A root whose chain stood still can
 * keep a rest, a snapshot that lets later slices skip even the preparation. Time and control
 * values live in the generators' SG_DATA records, which nodes sharing a generator's links read and
 * write as well.
 */
#include "modulation/SG_Processor.h"

#include "modulation/SG.h"
#include "modulation/SG_Proc_Operators.h"
#include "modulation/SG_SYNC.h"
#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE_Line.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/WTS_Structure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace
{

// The colour table handed to the build must have at least this many entries.
constexpr int NBR_LEVEL_COLOURS = 512;

// A new generator's record, for the time it keeps.
constexpr SG_DATA NEW_RECORD {};

int level_colour (const int *level_colours, int level)
{
   // A level outside the table, such as -1, takes the colour of entry 0.
   return level_colours [(level >= 0 && level < NBR_LEVEL_COLOURS) ? level : 0];
}

} // namespace

bool SG_Processor::skip_unchanged = true;

// Null entries in the list are skipped; a null list or an unknown identity gives nullptr, which
// the build treats as no link.
SG *SG_Processor::find_generator (std::vector <SG *> *generators, int rk, int lv, int fx, int sg)
{
   if (generators == nullptr)
   {
      return nullptr;
   }
   for (SG *g : *generators)
   {
      if (g == nullptr)
      {
         continue;
      }
      const SG_DATA &d = *g->data;
      if (d.ID_RK == rk && d.ID_LV == lv && d.ID_FX == fx && d.ID_SG == sg)
      {
         return g;
      }
   }
   return nullptr;
}

// Fills the node's values and the running values alike, so that a first slice starts without a
// jump between them. The made_ copies lie outside SG_Processor_Running and so survive the
// assignment in Reset_As_New, which starts from them again.
SG_Processor *SG_Processor::create_node (fast_Bezier *table, float in, float out_value, float follow)
{
   SG_Processor *node = new SG_Processor;
   node->bezier       = table;
   node->out [0]      = in;
   node->value_in     = in;
   node->run_in       = in;
   node->value_out    = out_value;
   node->run_out      = out_value;
   node->value_follow = follow;
   node->run_follow   = follow;
   node->stride       = 0;
   node->made_in      = in;
   node->made_out     = out_value;
   node->made_follow  = follow;
   return node;
}

void SG_Processor::Reset_As_New ()
{
   // A fake node's value is the control the shape editor may hold: it keeps
   // it, settled as a new fake node is.
   const bool fake = (sg == nullptr);
   // Read before the assignment below, which puts value_in back to 0. A fake node takes its input
   // value for all three, just as create_fake does.
   const float in     = fake ? value_in : made_in;
   const float out_v  = fake ? value_in : made_out;
   const float follow = fake ? value_in : made_follow;
   static_cast <SG_Processor_Running &> (*this) = SG_Processor_Running ();
   out [0]      = in;
   value_in     = in;
   run_in       = in;
   value_out    = out_v;
   run_out      = out_v;
   value_follow = follow;
   run_follow   = follow;
   // The rest is not part of SG_Processor_Running and has to be dropped by hand; otherwise
   // chain_at_rest could skip the first slice after the restart.
   rest_kept = false;
   rest_sample_rate = 0.0;
   rest_bar_seconds = 0.0;
   if (fake)
   {
      return;
   }

   const SG_DATA &made = NEW_RECORD;
   SG_DATA &d = *sg->data;
   // Only what a slice advances is put back. Links, controls and settings such as
   // SG_HISTORY_INTERVAL stay as they are in the record.
   d.SG_PHASE      = made.SG_PHASE;
   d.SG_PHASE_RAW  = made.SG_PHASE_RAW;
   d.SG_PHASE_STEP = made.SG_PHASE_STEP;
   d.SG_RETRIG_ARMED = made.SG_RETRIG_ARMED;
   // As the build leaves it: a node with a parent takes the tempo phase.
   d.SG_RESYNC = (parent != nullptr);
   std::copy (std::begin (made.SG_HISTORY_POS), std::end (made.SG_HISTORY_POS), d.SG_HISTORY_POS);
   std::copy (std::begin (made.SG_HISTORY_VALUE), std::end (made.SG_HISTORY_VALUE), d.SG_HISTORY_VALUE);
   std::copy (std::begin (made.SG_HISTORY_PULSE), std::end (made.SG_HISTORY_PULSE), d.SG_HISTORY_PULSE);
   d.SG_HISTORY_INDEX     = made.SG_HISTORY_INDEX;
   d.SG_HISTORY_RECORDING = made.SG_HISTORY_RECORDING;
   d.SG_HISTORY_COUNTER   = made.SG_HISTORY_COUNTER;
   d.SG_HISTORY_PENDING   = made.SG_HISTORY_PENDING;
}

SG_Processor *SG_Processor::create_for (SG *generator, fast_Bezier *table)
{
   const SG_DATA &d = *generator->data;
   SG_Processor *node = create_node (table, d.SG_GUI_POS_CURRENT_IN, d.SG_GUI_POS_CURRENT_OUT, d.SG_GUI_POS_FOLLOW_OUT);
   node->sg = generator;
   return node;
}

// The sg pointer stays null, and that is how the other methods recognise a fake node. The
// generator is needed only for the starting value of the control.
SG_Processor *SG_Processor::create_fake (SG *generator, int control, SG_Processor *owner, fast_Bezier *table)
{
   const float v = generator->data->SGC_GUI_CURRENT_IN [control];
   SG_Processor *node = create_node (table, v, v, v);
   node->consumer = owner;
   return node;
}

float SG_Processor::read_shape (TAVO_SHAPE_Store &shape, float x)
{
   // A straight line over the whole range needs no search and no curve;
   // the lookup gives its own value for a position that is not a number.
   const TAVO_SHAPE_Line &line = line_of (shape);
   if (line.on && ! std::isnan (x))
   {
      return line.at (shape_math::clamp01 (x));
   }
   return shape.get_value_at_X_Position (x, bezier);
}

// Call it once the running values have reached the end of the slice; before that, value_in,
// value_out and value_follow still describe the previous one.
void SG_Processor::take_running_values ()
{
   value_in     = run_in;
   value_out    = run_out;
   value_follow = run_follow;
}

void SG_Processor::advance_phases (double samples, float speed)
{
   SG_DATA &d = *sg->data;
   // With 64 samples, a step of 1/44100 and speed 2, SG_PHASE moves by about 0.0029 and
   // SG_PHASE_RAW by about 0.00145. Neither is limited here; wrap_phases does that.
   d.SG_PHASE     += samples * double (speed) * d.SG_PHASE_STEP;
   d.SG_PHASE_RAW += samples * d.SG_PHASE_STEP;
}

void SG_Processor::wrap_phases ()
{
   SG_DATA &d = *sg->data;
   // Both corrections are whole cycles, so the place within the cycle is kept: -0.25 becomes 0.75
   // and 1000.5 becomes 0.5. One call corrects by a single step, so it has to follow the advances
   // closely.
   for (double *phase : { &d.SG_PHASE, &d.SG_PHASE_RAW })
   {
      if (*phase < 0.0)
      {
         *phase += 1.0;
      }
      if (*phase > 1000.0)
      {
         *phase -= 1000.0;
      }
   }
}

SG_Processor::~SG_Processor ()
{
   // The linked nodes are not deleted, as the pool holds them and several consumers may share one.
   // Without a recording the pointer is null and the delete does nothing.
   delete [] rec_cells;
}

double SG_Processor::SYNC_Translate_01_to_Real_Second (float value, int mode) const
{
   // Reads the bar length from the generator's record, so it must not be called on a fake node.
   // Preparation refreshes that length before every slice it runs for.
   return _SYNC_Translate_01_to_Real_Second (value, mode, sg->data->SG_SYNC_BAR_IN_SECOND);
}

float SG_Processor::SYNC_Translate_Real_Second_to_01 (double seconds, int mode) const
{
   return _SYNC_Translate_Real_Second_to_01 (seconds, mode, sg->data->SG_SYNC_BAR_IN_SECOND);
}

// A link to a node of the target generator closes a cycle when that generator
// is being built further up the current chain (the generator itself included).
bool SG_Processor::is_building (const SG *target) const
{
   // The build_caller links exist only while a build is running, so the walk sees just the path
   // from this node up to the root. Generators are compared, not nodes.
   for (const SG_Processor *n = this; n != nullptr; n = n->build_caller)
   {
      if (n->sg == target)
      {
         return true;
      }
   }
   return false;
}

// Gives nullptr when the link would close a cycle. If A feeds from B and B from A, building B
// finds A further up and leaves out the link back. Otherwise the pool's node for the generator is
// reused, so that two consumers read one node and the generator's phase is not kept by two. Fake
// nodes have a null sg and never match a target.
SG_Processor *SG_Processor::link_target (SG *target, std::vector <SG_Processor *> *pool)
{
   if (is_building (target))
   {
      return nullptr;
   }
   for (SG_Processor *node : *pool)
   {
      if (node != nullptr && node->sg == target)
      {
         return node;
      }
   }
   SG_Processor *node = create_for (target, bezier);
   pool->push_back (node);
   return node;
}

void SG_Processor::SG_Process_node_construct (std::vector <SG *> *generators, int editor_rk, int editor_lv, int editor_sg, std::vector <SG_Processor *> *editor_fakes, std::vector <SG_Processor *> *pool, int *level_colours)
{
   // A node shared by several consumers is built once; building it again
   // would only repeat the same links.
   if (sg == nullptr || build_state != Build::none)
   {
      return;
   }
   // Set before the links are followed, so that reaching this node again during its own build
   // returns at once.
   build_state = Build::running;
   SG_DATA &d = *sg->data;

   // Links a node to this one and builds it. The build_caller is set just for the recursion, since
   // is_building would otherwise follow a path that is no longer being built. A shared node ends
   // up with the consumer that linked it last.
   const auto build_linked = [&] (SG_Processor *node)
   {
      node->consumer     = this;
      node->build_caller = this;
      node->SG_Process_node_construct (generators, editor_rk, editor_lv, editor_sg, editor_fakes, pool, level_colours);
      node->build_caller = nullptr;
   };

   const bool has_parent_link = (d.CONNECTED_TO_PARENT_SG != -1);
   if (has_parent_link)
   {
      // A parent is looked up with ID_FX 0 on its own level, while the control links below stay
      // within this generator's level and slot.
      SG *target = find_generator (generators, d.ID_RK, d.CONNECTED_TO_PARENT_LV, 0, d.CONNECTED_TO_PARENT_SG);
      SG_Processor *node = (target != nullptr) ? link_target (target, pool) : nullptr;
      if (node != nullptr)
      {
         parent = node;
         build_linked (node);
         if (level_colours != nullptr)
         {
            d.SG_COLOR_DEFAULT = level_colour (level_colours, d.CONNECTED_TO_PARENT_LV);
         }
         // The phase now has to come from the host position. Reset_As_New repeats this rule for
         // nodes with a parent.
         d.SG_RESYNC = true;
      }
   }

   // Parameter generators, with a level below 0, get neither control inputs nor fake nodes; their
   // input_node and fake_node entries stay null.
   if (d.ID_LV >= 0)
   {
      const bool is_open = (d.ID_RK == editor_rk && d.ID_LV == editor_lv && d.ID_SG == editor_sg);
      for (int i = 0; i < NBR_CONTROLS; ++i)
      {
         if (d.SGC_P [i] != -1)
         {
            SG *target = find_generator (generators, d.ID_RK, d.ID_LV, d.ID_FX, d.SGC_P [i]);
            SG_Processor *node = (target != nullptr) ? link_target (target, pool) : nullptr;
            if (node != nullptr)
            {
               input_node [i] = node;
               build_linked (node);
               if (level_colours != nullptr)
               {
                  // The parent's level wins over the generator's own, so an input link does not
                  // undo the colour that the parent link gave.
                  d.SG_COLOR_DEFAULT = level_colour (level_colours, has_parent_link ? d.CONNECTED_TO_PARENT_LV : d.ID_LV);
               }
            }
         }

         // Made for every control, linked or not, and handed to the pool, which keeps it. Only the
         // generator open in the editor has its fakes listed and activated below.
         fake_node [i] = create_fake (sg, i, this, bezier);
         pool->push_back (fake_node [i]);

         if (is_open)
         {
            if (editor_fakes != nullptr && int (editor_fakes->size ()) > i)
            {
               (*editor_fakes) [i] = fake_node [i];
            }
            // A linked control is driven by its link, so its fake stays inactive and
            // SG_Process_Restore_Value_From_Fake leaves the record's value alone.
            fake_active [i] = (d.SGC_P [i] == -1);
            // A follower with a parent link does not take control 0 from the editor either.
            if (i == 0 && d.SG_MODE == SG_MODE_FLW && has_parent_link)
            {
               fake_active [0] = false;
            }
         }
      }
   }

   build_state = Build::done;
}

// The count keeps its old value until build_connected_lists starts again from 0, so
// connected_lists_exist must be tested before connected_count is used.
void SG_Processor::OPTIMIZATION_Clear ()
{
   for (SG_Processor *&node : connected_nodes)
   {
      node = nullptr;
   }
   connected_lists_exist = false;
}

bool SG_Processor::SG_Process_node_Pre_Process_Init (double sample_rate_, bool clear, bool build_lists, double bar_seconds, bool tempo_changed)
{
   processed = false;
   // Rates of 2000 or less are ignored and the previous rate stays in force. At 48000 the
   // smoothing step becomes about 0.00104 per sample.
   if (sample_rate_ > 2000.0 && sample_rate_ != sample_rate)
   {
      sample_rate = sample_rate_;
      smooth_step = 50.f / float (sample_rate_);
   }
   if (sg == nullptr)
   {
      // A fake node has no links to follow. As for other nodes, a stride of 1 asks for another
      // run, so a node cannot come to rest before its stride has changed.
      needs_processing = clear || stride == 1;
      return needs_processing;
   }
   SG_DATA &d = *sg->data;
   d.SG_SYNC_BAR_IN_SECOND = bar_seconds;
   if (tempo_changed)
   {
      d.SG_RESYNC = true;
   }

   bool inputs_changed = false;
   if (parent != nullptr)
   {
      // The parent goes first because wav_at_rest reads the parent's needs_processing, which must
      // already be that of this slice.
      inputs_changed = parent->SG_Process_node_Pre_Process_Init (sample_rate_, clear, build_lists, bar_seconds, tempo_changed);
   }
   if (clear)
   {
      // Comes before the lists are built, so that a clear with build_lists set gets fresh lists in
      // the same call.
      OPTIMIZATION_Clear ();
   }
   if (build_lists)
   {
      if (! connected_lists_exist)
      {
         build_connected_lists ();
      }
      for (int j = 0; j < connected_count; ++j)
      {
         // The call is the condition itself, so each input is prepared even when an earlier one
         // has already reported a change.
         if (connected_nodes [j]->SG_Process_node_Pre_Process_Init (sample_rate_, clear, build_lists, bar_seconds, tempo_changed))
         {
            inputs_changed = true;
         }
      }
   }

   bool own_change = false;
   switch (d.SG_MODE)
   {
   case SG_MODE_LFO:
   case SG_MODE_SEQ:
      // These modes run in every slice. A mode not named here runs only on a clear, a changed
      // source or a stride of 1.
      own_change = true;
      break;
   case SG_MODE_WAV:
      own_change = ! wav_at_rest (build_lists);
      break;
   case SG_MODE_FLW:
      // For a parameter generator the shape is not read here; it runs when its parent or an input
      // does.
      own_change = (d.ID_LV >= 0 && follower_moved ());
      break;
   default:
      break;
   }

   needs_processing = clear || own_change || inputs_changed || stride == 1;
   return needs_processing;
}

void SG_Processor::build_connected_lists ()
{
   connected_count = 0;
   for (int i = 0; i < NBR_CONTROLS; ++i)
   {
      if (input_node [i] != nullptr)
      {
         // The used controls are packed to the front with their numbers beside them: inputs at
         // controls 4 and 5 give slots 4 and 5 and a count of 2.
         connected_nodes [connected_count] = input_node [i];
         connected_slots [connected_count] = i;
         ++ connected_count;
      }
   }
   connected_lists_exist = true;
}

// An "FLW" node of a structure generator: whether its shape value at the
// knob position left the value it follows.
bool SG_Processor::follower_moved ()
{
   SG_DATA &d = *sg->data;
   // Besides answering, the method leaves the fresh input and shape value in the node, so they are
   // up to date even when the slice is then skipped.
   value_in = d.SG_GUI_POS_CURRENT_IN;
   TAVO_SHAPE_Store *shape = sg->Update_SG_LFO_SHAPE_MORPHED (&d.SG_SHAPE_CHANGED);
   float x = value_in;
   if (shape->ST != 0.f || shape->SP != 1.f)
   {
      // With ST 0.25, SP 2 and a knob at 0.5, t is 1.25 and x becomes 0.25. The neutral pair 0 and
      // 1 bypasses this, since the wrap would turn a knob at 1 into 0.
      const float t = shape->ST + shape->SP * value_in;
      x = _SG_Clamp01 (t - std::floor (t));
   }
   value_out = shape_value (*shape, x);
   if (value_out != value_follow)
   {
      return true;
   }
   const float proc = d.SGC_GUI_CURRENT_IN [SGC_PROC];
   // This operator keeps the node running although its value stands still.
   return proc > 0.f && proc < 1.f && _SG_Proc_Index (proc) == SG_PROC_PLAYSTOP;
}

// A "WAV" node whose slice would only copy what it already holds: no inputs
// to run, controls as in the previous slice, no retrigger, tempo phase or
// operator pending, a parent that stands still and is not changed by its
// own slice either, the morphed shape already dropped and the display
// request in place (the chain hands the same request list to every slice).
bool SG_Processor::wav_at_rest (bool build_lists) const
{
   const SG_DATA &d = *sg->data;
   if (! skip_unchanged || ! build_lists || ! connected_lists_exist || connected_count != 0 || sg->SG_LFO_SHAPE_MORPHED != nullptr)
   {
      return false;
   }
   // The parent is the cheapest to look at, and mostly the one that moves.
   if (parent != nullptr && (parent->sg == nullptr || parent->needs_processing || parent->stride != 0 || stride != 0))
   {
      return false;
   }
   if (d.SG_SYNC == SG_SYNC_BAR || d.SG_RETRIG_ARMED || get_proc_index () != SG_PROC_THRU)
   {
      return false;
   }
   // Edited or not, every control reads as in the previous slice.
   const int controls [4] = { SGC_RATE, SGC_SYNC, SGC_RETRIG, SGC_RESYNC };
   // A new or restarted node holds -1 here, which no control within 0..1 equals, so it runs before
   // it can rest.
   const float prevs [4] = { prev_rate, prev_sync, prev_retrig, prev_resync };
   for (int c = 0; c < 4; ++c)
   {
      const SG_Processor *fake = fake_node [controls [c]];
      // The record and the fake node are both compared, because either may supply the control.
      if (d.SGC_GUI_CURRENT_IN [controls [c]] != prevs [c] || (fake != nullptr && fake->value_follow != prevs [c]))
      {
         return false;
      }
   }

   if (parent != nullptr)
   {
      const SG_Processor &p = *parent;
      const SG_DATA &pd = *p.sg->data;
      if (pd.ID_LV == -1 && pd.CONNECTED_TO_PARENT_SG == -1)
      {
         return false;
      }
      for (const float v : { p.value_in, p.value_out, p.value_follow, p.run_in, p.run_out, p.run_follow })
      {
         // Fails for a value outside 0..1 and also for a NaN, which the clamp turns into 0.
         if (v != _SG_Clamp01 (v))
         {
            return false;
         }
      }
      if (   out [0] != p.out [0] || value_in != p.value_in || value_out != p.value_out || value_follow != p.value_follow
          || run_in != p.run_in || run_out != p.run_in || run_follow != p.run_in)
      {
         return false;
      }
   }

   const std::vector <SG *> &bottom = sg->SG_BOTTOM_CHILDS;
   if (bottom.size () == 1 && bottom [0] != nullptr)
   {
      const SG_DATA &c = *bottom [0]->data;
      // The index starts at SIZE_MAX, so a node that has not yet found its request fails the size
      // test before the list is read. The request must still match, as the list may have changed
      // since.
      if (   request_list == nullptr || request_index >= request_list->size () || (*request_list) [request_index] == nullptr
          || ! (*request_list) [request_index]->matches (c.ID_FX, c.ID_SG, d.ID_LV, d.ID_SG))
      {
         return false;
      }
   }
   return true;
}

// A node of a chain that can rest: a generator of its own, no input nodes,
// and a mode whose preparation does not always ask for processing.
bool SG_Processor::can_rest () const
{
   if (sg == nullptr || ! connected_lists_exist || connected_count != 0)
   {
      return false;
   }
   const int mode = sg->data->SG_MODE;
   return mode != SG_MODE_LFO && mode != SG_MODE_SEQ;
}

// Floats are kept as bit patterns, so a NaN equals itself on comparison and 0 differs from -0,
// which a float comparison would get wrong for this purpose.
SG_Processor::Rest SG_Processor::capture_rest () const
{
   const SG_DATA &d = *sg->data;
   Rest r;
   r.morph_version = sg->morph_version;
   r.position = bits_of (d.SG_GUI_POS_CURRENT_IN);
   r.proc = bits_of (d.SGC_GUI_CURRENT_IN [SGC_PROC]);
   r.out_0 = bits_of (out [0]);
   r.stride = stride;
   r.mode = d.SG_MODE;
   r.id_lv = d.ID_LV;
   r.parent_sg = d.CONNECTED_TO_PARENT_SG;
   r.outside_writes = sg->outside_writes;
   return r;
}

// All or nothing: the chain rests only if every node from this root up through its parents
// qualifies. Call it after the slice, when needs_processing tells whether that slice had work.
void SG_Processor::keep_rest (double sample_rate_, double bar_seconds)
{
   for (SG_Processor *n = this; n != nullptr; n = n->parent)
   {
      // Preparation at another rate or bar length would write to the node.
      if (   ! n->can_rest () || n->needs_processing || n->sg->data->SG_SYNC_BAR_IN_SECOND != bar_seconds
          || (sample_rate_ > 2000.0 && sample_rate_ != n->sample_rate))
      {
         // Also clears the nodes already marked earlier in this loop.
         drop_rest ();
         return;
      }
      n->rest = n->capture_rest ();
      n->rest_kept = true;
   }
   rest_sample_rate = sample_rate_;
   rest_bar_seconds = bar_seconds;
}

void SG_Processor::drop_rest ()
{
   for (SG_Processor *n = this; n != nullptr; n = n->parent)
   {
      n->rest_kept = false;
   }
}

// Changes nothing, so it can be asked before any preparation. The root's own rest is tested first
// and each node's again in same_as_kept, since a parent shared with another root may have been
// dropped through that one.
bool SG_Processor::chain_at_rest (double sample_rate_, bool clear, bool build_lists, double bar_seconds, bool tempo_changed) const
{
   if (   ! skip_unchanged || clear || tempo_changed || ! build_lists || ! rest_kept
       || sample_rate_ != rest_sample_rate || bar_seconds != rest_bar_seconds)
   {
      return false;
   }
   // The structure (nodes without inputs) and the modes were checked when
   // the rest was kept; a mode is part of what is compared.
   for (const SG_Processor *n = this; n != nullptr; n = n->parent)
   {
      if (! n->same_as_kept (bar_seconds))
      {
         return false;
      }
   }
   return true;
}

// Searches this node and its parents, not the control inputs, for the open generator and copies
// all its controls to the fakes, the inactive ones included.
void SG_Processor::SG_Process_Store_Value_To_Fake (int rk, int lv, int sg_index)
{
   if (sg == nullptr)
   {
      return;
   }
   SG_DATA &d = *sg->data;
   if (d.CONNECTED_TO_PARENT_SG != -1 && parent != nullptr)
   {
      parent->SG_Process_Store_Value_To_Fake (rk, lv, sg_index);
   }
   if (d.ID_RK == rk && d.ID_LV == lv && d.ID_SG == sg_index)
   {
      for (int i = 0; i < NBR_CONTROLS; ++i)
      {
         if (fake_node [i] != nullptr)
         {
            fake_node [i]->value_in     = d.SGC_GUI_CURRENT_IN [i];
            fake_node [i]->value_out    = d.SGC_GUI_CURRENT_OUT [i];
            fake_node [i]->value_follow = d.SGC_GUI_FOLLOW_OUT [i];
         }
      }
      // The node's own output then shows control 0 as a single held value.
      out [0] = d.SGC_GUI_FOLLOW_OUT [0];
      stride  = 0;
   }
}

// The counterpart of SG_Process_Store_Value_To_Fake, along the same path. Only active fakes write
// back: with SGC_P [5] at 3, control 5 was stored but keeps the record's value here.
void SG_Processor::SG_Process_Restore_Value_From_Fake (int rk, int lv, int sg_index)
{
   if (sg == nullptr)
   {
      return;
   }
   SG_DATA &d = *sg->data;
   if (d.CONNECTED_TO_PARENT_SG != -1 && parent != nullptr)
   {
      parent->SG_Process_Restore_Value_From_Fake (rk, lv, sg_index);
   }
   if (d.ID_RK == rk && d.ID_LV == lv && d.ID_SG == sg_index)
   {
      for (int i = 0; i < NBR_CONTROLS; ++i)
      {
         if (fake_active [i] && fake_node [i] != nullptr)
         {
            d.SGC_GUI_CURRENT_IN [i]  = fake_node [i]->value_in;
            d.SGC_GUI_CURRENT_OUT [i] = fake_node [i]->value_out;
            d.SGC_GUI_FOLLOW_OUT [i]  = fake_node [i]->value_follow;
         }
      }
   }
}
