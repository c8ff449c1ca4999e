/*
 * Runs an effect tree slice by slice: a node first evaluates the modulation roots it holds, then
 * lets its own slot work on the audio buffers, then hands the same buffers to its children in list
 * order. The modulation step uses the rate set by prepareToPlay and is left out until SG_Proc_FX
 * is built. Much of the state kept from one slice to the next serves to avoid work: whether a
 * slice follows the last one, which roots rest, and at which rate and bar length they did.
 * Reset_As_New and SG_Process_Delete void those rests, which describe one particular list of
 * roots.
 */
#include "core/Engine_FX_Chain.h"

#include "core/COMMAND_POST.h"
#include "fstb/txt/utf8/fnc.h"
#include "fxslot/Engine_FX.h"
#include "modulation/SG.h"
#include "modulation/SG_Processor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// One decoration generator's fixed properties, copied into its data by the constructor.
struct Special_Kind
{
   // Passed through translate; the result becomes both the generator's name and its final label.
   const char *name;
   int shows_as;
};

// Rows are matched to the SG_SPECIAL_ enum by position alone, so both must keep the same order.
// The array takes its size from the enum, so an added enum entry without a row would compile and
// get a null name and kind 0.
constexpr Special_Kind SPECIAL_KINDS [Engine_FX_Chain::SG_SPECIAL_COUNT] =
{
   { "BACK", 7 },
   { "FRONT", 8 },
   { "PLAQUE 1", 9 },
   { "PLAQUE 2", 10 },
   { "SUPERFORM 1", 12 },
   { "SUPERFORM 2", 13 },
   { "SUPERFORM 3", 14 }
};

// A tempo or numerator of 0 (or one that is not a number) would make the bar
// infinite or zero long.
bool is_valid_transport_value (double v)
{
   // Infinity would pass v > 0.0 and give a bar of zero length, hence the separate finite test.
   return std::isfinite (v) && v > 0.0;
}

} // namespace

Engine_FX_Chain::Engine_FX_Chain (int ID_RK_, int ID_LV_, int ID_FX_, fast_Bezier *bezier_,
                                  std::vector <SG_Processor *> *pool_, std::vector <TAVO_HOST_PARAM *> *host_params)
:  HOST_PARAM (host_params)
,  ID_RK (ID_RK_)
,  ID_LV (ID_LV_)
,  ID_FX (ID_FX_)
,  bezier (bezier_)
,  preset_name (juce::translate ("INIT"))
,  pool (pool_)
{
   // This runs for every node, so a child node owns a set of decoration generators too, which its
   // destructor frees.
   for (int i = 0; i < SG_SPECIAL_COUNT; ++i)
   {
      SG *sg = new SG ();
      SG_DATA &d = *sg->data;
      d.SG_GUI_SHOWS_AS = SPECIAL_KINDS [i].shows_as;
      const juce::String name = juce::translate (SPECIAL_KINDS [i].name);
      fstb::txt::utf8::strncpy_0 (d.SG_NAME, name.toRawUTF8 (), sizeof (d.SG_NAME));
      fstb::txt::utf8::strncpy_0 (d.SG_FINAL_LABEL, name.toRawUTF8 (), sizeof (d.SG_FINAL_LABEL));
      d.SG_IS_SPECIAL = true;
      SG_SPECIAL [i] = sg;
   }

   for (int lv = 0; lv < NBR_LEVELS; ++lv)
   {
      WH_P [lv] = 13.0f;
      WH_S [lv] = true;
      WH_C [lv] = 21;
   }

   // n = floor (draw × 999999 / 2^32), so 0 <= n <= 999998.
   juce::Random random;
   const auto draw = static_cast <uint32_t> (random.nextInt ());
   // The product needs 64 bits before the shift. A draw of 2^31, for example, gives 499999.5, cut
   // to 499999.
   const auto n = static_cast <uint32_t> ((uint64_t (draw) * 999999u) >> 32);
   const juce::String dev_name = juce::translate ("DEV") + juce::String (n);
   fstb::txt::utf8::strncpy_0 (TEMP_DEV_NAME_FOR_PRESET, dev_name.toRawUTF8 (), sizeof (TEMP_DEV_NAME_FOR_PRESET));
}

Engine_FX_Chain::~Engine_FX_Chain ()
{
   if (FX != nullptr)
   {
      // The list is a member of the slot, so its waiting records must go before the slot does.
      COMMAND_POST_delete_list (FX->POST_list);
      delete FX;
      FX = nullptr;
   }

   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      delete child;
   }
   FX_CHAIN.clear ();

   for (SG *sg : SG_CHAIN)
   {
      delete sg;
   }
   SG_CHAIN.clear ();
   for (SG *sg : MASTER_SG_CHAIN)
   {
      delete sg;
   }
   MASTER_SG_CHAIN.clear ();

   SG_Process_Delete ();

   // Cleared only after SG_Process_Delete, which may still put lent nodes back through this
   // pointer.
   pool = nullptr;

   for (SG *&sg : SG_SPECIAL)
   {
      delete sg;
      sg = nullptr;
   }
   COMMAND_POST_delete_list (POST_list);
}

void Engine_FX_Chain::destroy_processor (SG_Processor *node)
{
   if (node == nullptr)
   {
      return;
   }
   node->OPTIMIZATION_Clear ();
   delete node;
}

void Engine_FX_Chain::SG_Process_Pool_Return ()
{
   for (int i = 0; i < NBR_POOL; ++i)
   {
      // A lent entry means that a fake node stands at the same index of the pool. Clearing the
      // entry after the exchange makes a second call do nothing.
      if (pool_lent [i] != nullptr)
      {
         (*pool) [size_t (i)] = pool_lent [i];
         pool_lent [i] = nullptr;
      }
   }
}

void Engine_FX_Chain::SG_clean_delete_SG_Proc_CHAIN_list ()
{
   // The fake nodes standing in the pool are about to go.
   SG_Process_Pool_Return ();
   for (SG_Processor *node : SG_Proc_CHAIN)
   {
      destroy_processor (node);
   }
   // Swapping with an empty vector gives back the storage as well, which clear () would not.
   std::vector <SG_Processor *> ().swap (SG_Proc_CHAIN);
}

void Engine_FX_Chain::SG_Process_Delete ()
{
   SG_clean_delete_SG_Proc_CHAIN_list ();
   if (SG_Proc_FX != nullptr)
   {
      for (SG_Processor *node : *SG_Proc_FX)
      {
         destroy_processor (node);
      }
      delete SG_Proc_FX;
      SG_Proc_FX = nullptr;
   }
   // The groups refer to roots by their position in the list just freed. all_resting must fall
   // with them, or a following slice could skip a newly built list without looking at it.
   rest_groups = SG_Rest_Groups ();
   all_resting = false;
}

void Engine_FX_Chain::SG_Process_Collect_FX_SG_Proc (std::vector <SG_Processor *> *out)
{
   // A slot node's children are not visited.
   if (FX != nullptr)
   {
      // The slot appends its own nodes to out. The root has no slot, so a call on it goes on to
      // the children and gathers their nodes in child order.
      FX->SG_Process_Construct_LEVEL_FX (out, bezier);
      return;
   }
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr)
      {
         child->SG_Process_Collect_FX_SG_Proc (out);
      }
   }
}

void Engine_FX_Chain::prepareToPlay (double sample_rate_, int latency_)
{
   sample_rate = sample_rate_;
   seconds_per_sample = 1.0 / sample_rate_;
   latency = latency_;

   if (FX != nullptr)
   {
      // The slot is prepared for the fixed slice length of 64, not for the host's block size,
      // because audio reaches it in slices.
      FX->prepareToPlay (sample_rate_, BLOCK_SIZE, latency_, bezier);
   }
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr)
      {
         child->prepareToPlay (sample_rate_, latency_);
      }
   }
   block_size = BLOCK_SIZE;

   // Master copies and decoration generators are not prepared; a slot
   // prepares its own parameter generators.
   for (SG *sg : SG_CHAIN)
   {
      SG_DATA &d = *sg->data;
      if (d.SG_SAMPLE_RATE != sample_rate_)
      {
         d.SG_SAMPLE_RATE = sample_rate_;
      }
      if (d.SG_BLOCK_SIZE != BLOCK_SIZE)
      {
         d.SG_BLOCK_SIZE = BLOCK_SIZE;
      }
   }
}

void Engine_FX_Chain::Clear_Buffer_After_Load_Preset ()
{
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr)
      {
         child->Clear_Buffer_After_Load_Preset ();
      }
   }
   if (FX != nullptr)
   {
      FX->Clear_Buffers ();
   }
}

void Engine_FX_Chain::update_Sync (bool resync, bool clear_buffers)
{
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr)
      {
         child->update_Sync (resync, clear_buffers);
      }
   }
   if (resync)
   {
      for (SG *sg : SG_CHAIN)
      {
         // Generators in other modes are left untouched. The flag is only raised here; nothing is
         // restarted in this call.
         if (sg->data->SG_MODE == SG_MODE_LFO)
         {
            sg->data->SG_RESYNC = true;
         }
      }
   }
   if (clear_buffers && FX != nullptr)
   {
      FX->Clear_Buffers ();
   }
}

void Engine_FX_Chain::Reset_DSP_State ()
{
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr)
      {
         child->Reset_DSP_State ();
      }
   }
   if (FX != nullptr)
   {
      FX->Reset_DSP_State ();
   }
}

void Engine_FX_Chain::Reset_As_New ()
{
   display_timer = 0.0;
   // Reset_Modulation_As_New walks SG_Proc_FX without testing it, so it must be called only when
   // that list exists.
   if (SG_Proc_FX != nullptr)
   {
      Reset_Modulation_As_New ();
   }
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr)
      {
         child->Reset_As_New ();
      }
   }
   if (FX != nullptr)
   {
      FX->Reset_As_New ();
   }
}

void Engine_FX_Chain::Reset_Modulation_As_New ()
{
   // As the build left it: no transport seen yet, no rest kept, every node
   // processed in full at the next slice.
   last_bpm = 0.0;
   // With these at zero, the next slice that has a position differs from them for certain, since
   // valid_bpm and valid_numerator stay above zero. It therefore computes the bar length again and
   // reports a tempo change.
   last_numerator = 0;
   last_denominator = 0;
   // The bar that goes with the two defaults below: four beats at 120 per minute last 2 seconds.
   seconds_per_bar = 2.0;
   valid_bpm = 120.0;
   valid_numerator = 4;
   // No slice starting above 0 can match -1, so a slice in mid-block does not count as following.
   next_slice_start = -1;
   slice_follows = false;
   all_resting = false;
   all_resting_rate = 0.0;
   all_resting_bar = 0.0;
   rest_groups.restart ();
   // Closes both shortcuts of SG_Process_execute_node for the next slice, which then clears the
   // flag.
   modulation_reset = true;
   for (const std::vector <SG_Processor *> *nodes : { SG_Proc_FX, &SG_Proc_CHAIN })
   {
      for (SG_Processor *node : *nodes)
      {
         if (node != nullptr)
         {
            node->Reset_As_New ();
         }
      }
   }
}

void Engine_FX_Chain::set_PREFERENCES_Compute_Waveforms (bool on)
{
   if (FX != nullptr)
   {
      FX->compute_Waveforms = on;
   }
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr)
      {
         child->set_PREFERENCES_Compute_Waveforms (on);
      }
   }
}

void Engine_FX_Chain::SG_Process_execute_node (juce::AudioPlayHead::CurrentPositionInfo *position, float *left, float *right,
                                               int *slice_scratch, int sample_count, std::vector <WTS_Structure *> *requests)
{
   if (SG_Proc_FX == nullptr)
   {
      return;
   }

   bool tempo_changed = false;
   if (position != nullptr)
   {
      // A tempo or numerator the host reports as unusable leaves the last good one in force.
      // Without any position the bar length stays as it is and no change is reported.
      if (is_valid_transport_value (position->bpm))
      {
         valid_bpm = position->bpm;
      }
      if (position->timeSigNumerator > 0)
      {
         valid_numerator = position->timeSigNumerator;
      }
      const int denominator = position->timeSigDenominator;
      if (   valid_bpm != last_bpm || valid_numerator != last_numerator
          || denominator != last_denominator)
      {
         // 120 beats per minute with a numerator of 4 give 1 / (2 / 4) = 2 seconds; a numerator of
         // 6 gives 3. The denominator does not enter the length, yet a change of it alone still
         // counts as a tempo change.
         seconds_per_bar = 1.0 / (valid_bpm / 60.0 / double (valid_numerator));
         tempo_changed = true;
      }
      last_bpm = valid_bpm;
      last_numerator = valid_numerator;
      last_denominator = denominator;
   }

   const bool follows = slice_follows;
   // Valid for one call: process_Stereo sets it anew before each slice, and a call made any other
   // way gets the full check.
   slice_follows = false;

   SG_EDITOR_SGC.active = editor_active;
   SG_EDITOR_SGC.ID_RK = editor_ID_RK;
   SG_EDITOR_SGC.ID_LV = editor_ID_LV;
   SG_EDITOR_SGC.ID_SG = editor_ID_SG;
   SG_EDITOR_SGC.playing = (position != nullptr && position->isPlaying);

   // Nothing kept or dropped a rest since, so every root would find its
   // chain kept again and none would run.
   if (   follows && all_resting && ! modulation_reset && ! tempo_changed && SG_INPUT_LISTS && SG_Processor::skip_unchanged
       && sample_rate == all_resting_rate && seconds_per_bar == all_resting_bar)
   {
      return;
   }

   // Every node is prepared before the first one runs: a node may read the
   // others' values. A root whose chain stands as it stood is left alone.
   const bool rests_kept = ! modulation_reset && ! tempo_changed && SG_INPUT_LISTS && SG_Processor::skip_unchanged;
   // The roots that run, in list order, so that the steps after this one
   // pass over them only; a list too long for the table is walked in full.
   constexpr size_t AWAKE_MAX = 64;
   // A fixed array on the stack, so that the audio thread does not allocate.
   SG_Processor *awake [AWAKE_MAX];
   size_t awake_count = 0;
   bool awake_listed = true;
   const std::vector <SG_Processor *> &roots = *SG_Proc_FX;
   const bool grouped = rest_groups.covers (roots.size ());
   // A following slice asks only the groups that ran or were written since.
   const bool skip_quiet = grouped && follows && rests_kept && rest_groups.may_skip (sample_rate, seconds_per_bar);
   if (grouped)
   {
      rest_groups.begin_walk ();
   }
   for (size_t i = 0; i < roots.size (); ++i)
   {
      SG_Processor *node = roots [i];
      if (node != nullptr && (! skip_quiet || rest_groups.asks (i)))
      {
         // A following slice only asks whether the rest kept earlier still holds, and when
         // rests_kept is false every root asked runs. Any other slice has the chain checked by
         // chain_at_rest, which is given the reset and tempo flags itself. A root passed over by
         // skip_quiet keeps the resting flag of an earlier slice.
         node->resting = follows
                       ? rests_kept && node->chain_kept (sample_rate, seconds_per_bar)
                       : node->chain_at_rest (sample_rate, modulation_reset, SG_INPUT_LISTS, seconds_per_bar, tempo_changed);
         if (! node->resting)
         {
            if (grouped)
            {
               rest_groups.woke (i);
            }
            // What an earlier slice kept no longer counts once the root runs; keep_rest renews it
            // below if the chain turns out to need no processing.
            node->drop_rest ();
            node->SG_Process_node_Pre_Process_Init (sample_rate, modulation_reset, SG_INPUT_LISTS, seconds_per_bar, tempo_changed);
            if (awake_count < AWAKE_MAX)
            {
               awake [awake_count ++] = node;
            }
            else
            {
               // The 65th awake root lands here. The table then holds only the first 64, so
               // run_awake ignores it and goes by the resting flags of the whole list.
               awake_listed = false;
            }
         }
      }
   }
   const auto run_awake = [&] (auto &&step)
   {
      if (awake_listed)
      {
         std::for_each (awake, awake + awake_count, step);
         return;
      }
      for (SG_Processor *node : *SG_Proc_FX)
      {
         if (node != nullptr && ! node->resting)
         {
            step (node);
         }
      }
   };

   if (grouped)
   {
      rest_groups.end_walk (follows, sample_rate, seconds_per_bar);
   }

   // Taken from the walk, before anything runs: a root that runs now and keeps its rest at the end
   // still counts as awake. The early return above can thus open at the next slice's walk at the
   // soonest. An empty list counts as resting.
   const bool every_root_rests = (awake_listed && awake_count == 0);
   run_awake ([&] (SG_Processor *node)
   {
      node->SG_Process_node_Process (position, &SG_CHAIN, left, right, slice_scratch, sample_count, &SG_EDITOR_SGC,
                                     modulation_reset, SG_INPUT_LISTS, seconds_per_bar, tempo_changed, requests);
   });
   // Once every root has run, the chains that needed nothing keep what they read.
   run_awake ([&] (SG_Processor *node)
   {
      if (! node->needs_processing)
      {
         node->keep_rest (sample_rate, seconds_per_bar);
      }
   });
   all_resting = every_root_rests;
   all_resting_rate = sample_rate;
   all_resting_bar = seconds_per_bar;
   // Cleared only here, after the preparing and processing steps have both been given it for the
   // same slice.
   modulation_reset = false;
}

void Engine_FX_Chain::process_Stereo (juce::AudioPlayHead::CurrentPositionInfo *position, float *left, float *right,
                                      float *side_left, float *side_right, float *dry_left, float *dry_right,
                                      int *slice_scratch, bool *follow_transport, juce::MidiBuffer &midi,
                                      int start_sample, int sample_count, std::vector <WTS_Structure *> *requests, int latency_)
{
   // A slice right after the previous one, of the same host block or (as
   // the block found) of the previous one, with no generator written in
   // between, finds the chains as that one left them.
   slice_follows = (start_sample > 0 ? start_sample == next_slice_start : block_follows) && ! written_between_slices;
   // The mark holds back one slice only; a later write has to set it again.
   written_between_slices = false;
   next_slice_start = start_sample + sample_count;
   SG_Process_execute_node (position, left, right, slice_scratch, sample_count, requests);
   if (FX != nullptr)
   {
      FX->process_Stereo (left, right, side_left, side_right, dry_left, dry_right, slice_scratch, follow_transport,
                          requests, midi, start_sample, latency_, sample_count);
   }
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child != nullptr)
      {
         // Each child works out its own slice_follows from this, so it has to be handed down
         // before the child runs.
         child->block_follows = block_follows;
         // The children share left and right, so what one slot leaves there is what the next one
         // receives.
         child->process_Stereo (position, left, right, side_left, side_right, dry_left, dry_right, slice_scratch,
                                follow_transport, midi, start_sample, sample_count, requests, latency_);
      }
   }
}

void Engine_FX_Chain::COMMAND_get_ENGINE_POST_to_GUI (std::vector <COMMAND_POST *> *out)
{
   // The records change lists without being copied, so out is then answerable for them and the
   // destructor no longer finds them here.
   COMMAND_POST_move_list (POST_list, *out);
   for (Engine_FX_Chain *child : FX_CHAIN)
   {
      if (child == nullptr)
      {
         continue;
      }
      if (child->FX != nullptr)
      {
         // A slot's list is emptied by the parent of its node, not by the node itself, so the
         // recursive call below does not cover it.
         COMMAND_POST_move_list (child->FX->POST_list, *out);
      }
      child->COMMAND_get_ENGINE_POST_to_GUI (out);
   }
}
