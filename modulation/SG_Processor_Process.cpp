// The slice pipeline common to every node: parent and inputs first, control
// reads, sync and rate, retrigger, tempo resynchronisation, mode step and the
// Proc operator.

#include "modulation/SG_Processor.h"

#include "modulation/SG.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/SG_Proc_Operators.h"
#include "modulation/SG_SYNC.h"

#include <algorithm>
#include <cmath>

namespace
{

// The value 0.5 belongs to the upper half: 0.4 to 0.5 is a crossing, 0.5 to 0.9 is not.
bool crossed_half (float v, float prev)
{
   return (v >= 0.5f && prev < 0.5f) || (v < 0.5f && prev >= 0.5f);
}

} // namespace

void SG_Processor::SG_Process_node_Process (juce::AudioPlayHead::CurrentPositionInfo *position, std::vector <SG *> *generators, float *left, float *right, int *trigger_words, int sample_count, SG_EDITOR_SGC_FOR_GUI_UPDATE *feed, bool clear, bool build_lists, double bar_seconds, bool tempo_changed, std::vector <WTS_Structure *> *requests)
{
   // A host without transport: 120 bpm in 4/4 at the start, stopped.
   if (position == nullptr)
   {
      // The local position outlives the nested call, which gets a non-null pointer and so cannot
      // come back here.
      juce::AudioPlayHead::CurrentPositionInfo no_position;
      SG_Process_node_Process (&no_position, generators, left, right, trigger_words, sample_count, feed, clear, build_lists,
                               bar_seconds, tempo_changed, requests);
      return;
   }
   // The clamp keeps a negative count at 0 and a large one at MAX_SLICE. Several loops write out
   // up to index sample_count inclusive, one value more than the slice has.
   const SliceArgs a
   {
      position, generators, left, right, trigger_words,
      std::clamp (sample_count, 0, int (MAX_SLICE)),
      feed, clear, build_lists, bar_seconds, tempo_changed, requests
   };
   process (a);
}

// All three IDs must match. The active flag of the feed is not tested here, so callers that depend
// on it check it themselves.
bool SG_Processor::is_edited (const SG_EDITOR_SGC_FOR_GUI_UPDATE *feed) const
{
   const SG_DATA &d = *sg->data;
   return feed != nullptr && d.ID_RK == feed->ID_RK && d.ID_LV == feed->ID_LV && d.ID_SG == feed->ID_SG;
}

// Computes one node for one slice, pulling in its parent and inputs by recursion. The first call
// does the work and sets processed; later calls in the slice just publish again, so the flag has
// to be cleared before the next slice.
void SG_Processor::process (const SliceArgs &a)
{
   value_in     = _SG_Clamp01 (value_in);
   value_out    = _SG_Clamp01 (value_out);
   value_follow = _SG_Clamp01 (value_follow);
   run_in       = _SG_Clamp01 (run_in);
   run_out      = _SG_Clamp01 (run_out);
   run_follow   = _SG_Clamp01 (run_follow);

   // A node without generator is a fake one and has no SG_DATA, so it must leave before sg is
   // dereferenced.
   if (sg == nullptr)
   {
      process_fake (a.sample_count);
      return;
   }
   SG_DATA &d = *sg->data;

   // An effect parameter without modulation follows its knob.
   if (d.ID_LV == -1 && d.CONNECTED_TO_PARENT_SG == -1)
   {
      // Done ahead of the needs_processing test, so that consumers read the knob's value from such
      // a node even when it is not processed any further.
      out [0]      = d.SG_GUI_POS_CURRENT_IN;
      value_in     = d.SG_GUI_POS_CURRENT_IN;
      value_out    = d.SG_GUI_POS_CURRENT_IN;
      value_follow = d.SG_GUI_POS_CURRENT_IN;
      stride       = 0;
   }
   if (! needs_processing)
   {
      return;
   }
   if (processed)
   {
      republish (a.feed);
      return;
   }
   // Set before the parent and the inputs are visited: should a chain lead back to this node, the
   // call ends in republish instead of recursing without end.
   processed = true;

   // The parent goes first because its value_follow may become this node's rate below.
   if (parent != nullptr)
   {
      parent->process (a);
   }
   if (a.clear)
   {
      d.SG_VALUE_WRITTEN = true;
      d.SG_SHAPE_CHANGED = true;
   }

   // Most nodes have no input nodes: then only whether the node counts as
   // edited is left, and mostly no editor is active.
   const bool no_inputs = connected_lists_exist && connected_count == 0;
   bool edited = false;
   if (a.build_lists && no_inputs)
   {
      // On both paths edited ends up true only when lists are built, the feed is active and its
      // IDs match; process_inputs clears it in the other cases.
      edited = a.feed != nullptr && a.feed->active && is_edited (a.feed);
   }
   else
   {
      edited = is_edited (a.feed);
      process_inputs (a, edited);
   }

   // Controls.
   float rate   = d.SGC_GUI_CURRENT_IN [SGC_RATE];
   float sync   = d.SGC_GUI_CURRENT_IN [SGC_SYNC];
   float retrig = d.SGC_GUI_CURRENT_IN [SGC_RETRIG];
   float resync = d.SGC_GUI_CURRENT_IN [SGC_RESYNC];
   d.SG_SYNC_BAR_IN_SECOND = a.bar_seconds;
   if (a.tempo_changed)
   {
      d.SG_RESYNC = true;
   }
   // Of two nested, synced FLW nodes the inner one takes its rate from the outer one. A node on
   // the Rate input still overrides this below.
   if (   d.SG_MODE == SG_MODE_FLW && d.SG_SYNC > 0
       && parent != nullptr && parent->sg != nullptr
       && parent->sg->data->SG_MODE == SG_MODE_FLW && parent->sg->data->SG_SYNC > 0)
   {
      rate = parent->value_follow;
   }
   float *const values [4] = { &rate, &sync, &retrig, &resync };
   const int controls [4] = { SGC_RATE, SGC_SYNC, SGC_RETRIG, SGC_RESYNC };
   const SG_Processor *trig_source = nullptr;
   if (! edited)
   {
      for (int c = 0; c < 4 && ! no_inputs; ++c)
      {
         if (input_node [controls [c]] != nullptr)
         {
            *values [c] = input_node [controls [c]]->value_follow;
         }
      }
      trig_source = input_node [SGC_RETRIG];
   }
   else
   {
      // While edited, a fake node supplies the control unless a real input is connected, which
      // wins. Without a fake node the value read from SG_DATA stands; for a connected input
      // process_inputs has already put it there.
      for (int c = 0; c < 4; ++c)
      {
         const int i = controls [c];
         if (fake_node [i] != nullptr)
         {
            *values [c] = (input_node [i] != nullptr) ? input_node [i]->value_follow : fake_node [i]->value_follow;
         }
      }
      trig_source = (input_node [SGC_RETRIG] != nullptr) ? input_node [SGC_RETRIG] : fake_node [SGC_RETRIG];
   }

   bool rate_changed = false;
   if (rate != prev_rate || sync != prev_sync)
   {
      update_sync (rate, sync, rate_changed);
   }

   // An armed retrigger is looked at in each slice, even without a crossing, because its release
   // depends on the source's peak and not on the control value.
   if (trig_source != nullptr && (d.SG_RETRIG_ARMED || crossed_half (retrig, prev_retrig)))
   {
      retrigger (a, trig_source, rate, resync);
   }

   // The sync kind first: mostly there is no bar to resynchronise to.
   if (d.SG_SYNC == SG_SYNC_BAR && (resync != prev_resync || rate_changed || d.SG_RESYNC))
   {
      // A change of resync counts only when it ends in the upper half: 0.2 to 0.7 takes the host's
      // phase, 0.7 to 0.2 does not. A new rate or a pending SG_RESYNC takes it regardless.
      if (resync >= 0.5f || rate_changed || d.SG_RESYNC)
      {
         d.SG_RESYNC = false;
         take_tempo_phase (*a.position, rate);
      }
   }
   // Drops a difference that is mere rounding, so the two phases are exactly equal from here on.
   if (d.SG_SYNC == SG_SYNC_BAR && std::abs (d.SG_PHASE - d.SG_PHASE_RAW) < 1e-7)
   {
      d.SG_PHASE = d.SG_PHASE_RAW;
   }

   // Stored after the tests above, which compare this slice with the previous one.
   prev_rate   = rate;
   prev_sync   = sync;
   prev_retrig = retrig;
   prev_resync = resync;

   const int proc = get_proc_index ();

   switch (d.SG_MODE)
   {
   case SG_MODE_WAV: mode_WAV (a); break;
   case SG_MODE_LFO: mode_LFO (a, edited, proc); break;
   case SG_MODE_FLW: mode_FLW (a, edited); break;
   default: break;
   }

   if (proc == SG_PROC_THRU || d.ID_LV < 0)
   {
      return;
   }
   apply_operator (a, proc);
   // The operator changes out but not value_follow, so the displayed value is taken from the last
   // sample. An empty slice falls back to out [0], which avoids index -1.
   d.SG_GUI_POS_FOLLOW_OUT = (stride == 1 && a.sample_count > 0) ? out [a.sample_count - 1] : out [0];
   d.SG_VALUE_WRITTEN = true;
}

// A fake node glides toward the value the editor set: a full swing in 20 ms.
void SG_Processor::process_fake (int sample_count)
{
   value_out = value_in;
   // The comparison can be exact because min and max below stop the glide precisely on the target.
   // From then on the node is constant and consumers need just out [0].
   if (value_in != value_follow)
   {
      run_in     = value_in;
      run_out    = value_in;
      run_follow = value_follow;
      stride     = 1;
      // Runs one step past the slice, so out also holds the sample at index sample_count. The
      // running values are taken one step earlier, at the slice's last real sample. With
      // sample_count 0 they are not taken at all, and the glide does not advance.
      for (int k = 0; k <= sample_count; ++k)
      {
         if (run_follow < run_out)
         {
            run_follow = std::min (run_follow + smooth_step, run_out);
         }
         else if (run_follow > run_out)
         {
            run_follow = std::max (run_follow - smooth_step, run_out);
         }
         out [k] = run_follow;
         if (k == sample_count - 1)
         {
            take_running_values ();
         }
      }
   }
   else
   {
      value_follow = value_in;
      out [0]      = value_in;
      stride       = 0;
   }
}

// Processes the input nodes and copies their values into SG_DATA, where the mode step and the
// operator read them. It also settles edited for the rest of process; without build_lists no input
// runs and edited becomes false.
void SG_Processor::process_inputs (const SliceArgs &a, bool &edited)
{
   SG_DATA &d = *sg->data;
   if (! a.build_lists)
   {
      edited = false;
      return;
   }
   SliceArgs input_args = a;
   input_args.build_lists = true;

   if (a.feed == nullptr || ! a.feed->active || ! edited)
   {
      // The cached list holds the same nodes in the same order.
      const int count = connected_lists_exist ? connected_count : NBR_CONTROLS;
      for (int j = 0; j < count; ++j)
      {
         const int i = connected_lists_exist ? connected_slots [j] : j;
         SG_Processor *input = input_node [i];
         if (input == nullptr)
         {
            continue;
         }
         input->process (input_args);
         if (i == SGC_MORPH)
         {
            // A moved morph position gives another shape, so it marks the shape as changed if its
            // generator wrote a value. An FLW node also reports its own value as written.
            if (d.SG_MODE == SG_MODE_FLW)
            {
               d.SG_VALUE_WRITTEN = true;
            }
            if (input->sg != nullptr && input->sg->data->SG_VALUE_WRITTEN)
            {
               d.SG_SHAPE_CHANGED = true;
            }
         }
         d.SGC_GUI_CURRENT_IN [i]  = input->value_in;
         d.SGC_GUI_CURRENT_OUT [i] = input->value_out;
         d.SGC_GUI_FOLLOW_OUT [i]  = input->value_follow;
      }
      edited = false;
   }
   else
   {
      for (int j = 0; j < connected_count; ++j)
      {
         SG_Processor *input = connected_nodes [j];
         if (input == nullptr)
         {
            continue;
         }
         input->process (input_args);
         const float v = input->value_follow;
         const int   k = connected_slots [j];
         // Must go into the feed as well as SG_DATA: publish later copies all of control_values
         // back over the controls of an edited node and would otherwise undo the input's value.
         a.feed->control_values [k]   = v;
         a.feed->connected_values [k] = v;
         a.feed->connected_flags [k]  = true;
         d.SGC_GUI_CURRENT_IN [k]  = v;
         d.SGC_GUI_CURRENT_OUT [k] = v;
         d.SGC_GUI_FOLLOW_OUT [k]  = v;
      }
   }
}

// Only when the rate or the sync value moved since the previous slice.
void SG_Processor::update_sync (float &rate, float sync, bool &rate_changed)
{
   SG_DATA &d = *sg->data;
   const int own = _SG_Sync_Index (sync);
   d.SG_SYNC = own;

   int parent_mode = 0;
   // The sync kind the rate comes from: a generator on the Rate input is asked first, then an FLW
   // parent. With neither it stays 0 and the rate is not converted.
   const SG_Processor *rate_source = input_node [SGC_RATE];
   if (rate_source != nullptr && rate_source->sg != nullptr)
   {
      parent_mode = _SG_Sync_Index (rate_source->sg->data->SGC_GUI_FOLLOW_OUT [SGC_SYNC]);
   }
   else if (parent != nullptr && parent->sg != nullptr && parent->sg->data->SG_MODE == SG_MODE_FLW)
   {
      parent_mode = _SG_Sync_Index (parent->sg->data->SGC_GUI_FOLLOW_OUT [SGC_SYNC]);
   }
   d.SG_SYNC_PARENT = parent_mode;

   // A rate is carried over only between two different, nonzero sync kinds. The reference hands
   // the converted rate back to process.
   if (parent_mode != own && parent_mode != 0 && own != 0)
   {
      rate = _SYNC_Carry_Rate (rate, parent_mode, own, d.SG_SYNC_BAR_IN_SECOND);
      if (own >= 1 && own <= 4)
      {
         // Maps kinds 1 to 4 to units 0 to 3, so kind 3 sets unit 2.
         d.SG_UNIT = own - 1;
      }
   }
   // Set for a changed sync value too, which makes a bar-synced node take the host's phase again.
   rate_changed = true;
}

// Two thresholds keep a noisy source from firing repeatedly: a peak above 0.95 arms, one below
// 0.001 releases. While armed, each slice with a higher peak than the last sets the phase again.
// Peaks of 0.96, 1.0, 0.5 and 0 therefore set the phase twice, do nothing, then release.
void SG_Processor::retrigger (const SliceArgs &a, const SG_Processor *trig_source, float rate, float resync)
{
   SG_DATA &d = *sg->data;
   // Only the samples of this slice: the last slice of a host block may be short.
   float peak = std::max (0.f, trig_source->out [0]);
   if (trig_source->stride != 0)
   {
      for (int k = 1; k < a.sample_count; ++k)
      {
         peak = std::max (peak, trig_source->out [k]);
      }
   }

   if ((peak > 0.95f && ! d.SG_RETRIG_ARMED) || (d.SG_RETRIG_ARMED && peak > last_retrig_peak))
   {
      set_retrigger_phase (rate, resync);
      d.SG_RETRIG_ARMED = true;
   }
   if (peak < 0.001f && d.SG_RETRIG_ARMED)
   {
      d.SG_RETRIG_ARMED = false;
      // On release a free-running node keeps the phase it has, a bar-synced one rejoins the host's
      // position, and the other kinds start from 0.
      switch (d.SG_SYNC)
      {
      case SG_SYNC_NONE:
         break;
      case SG_SYNC_BAR:
         take_tempo_phase (*a.position, rate);
         break;
      default:
         d.SG_PHASE     = 0.0;
         d.SG_PHASE_RAW = 0.0;
         break;
      }
   }
   last_retrig_peak = peak;
}

// The phase after a retrigger: the Resync position on the rate's grid, plus
// how far the raw phase lay from its own grid point.
void SG_Processor::set_retrigger_phase (float rate, float resync)
{
   SG_DATA &d = *sg->data;
   const float grid_x = float (d.SG_GRID_X);
   const bool  thirds = (grid_x / 3.f == std::floor (grid_x / 3.f));
   // The number of grid points per cycle, based on 12 when the grid divides by 3 and on 16
   // otherwise.
   const double m = mult_values [_SG_Tempo_Index (rate)] * (thirds ? 12.0 : 16.0);

   const auto reduce = [] (double v)
   {
      if (v >= 1.0) { v -= 1.0; }
      if (v >= 1.0) { v -= 1.0; }
      return v;
   };

   const double f  = std::clamp (d.SG_PHASE_RAW - std::floor (d.SG_PHASE_RAW), 0.0, 1.0);
   // Rounds to the nearest grid point. With m = 16, f = 0.3 and resync = 0.5, q is 0.3125, dq is
   // -0.0125, r is 0.5 and the new phase 0.4875. The sum can reach 2.0 near the end of the cycle,
   // hence the two subtractions in reduce.
   const double q  = reduce (std::floor ((f + 1.0) * m + 0.5) / m);
   const double dq = f - q;
   const double r  = reduce (std::floor (double (resync) * m + 0.5) / m);
   double x = r + dq;
   // A negative offset from grid point 0 wraps to the end of the cycle: 0 - 0.0125 gives 0.9875.
   for (int i = 0; i < 3 && x < 0.0; ++i)
   {
      x += 1.0;
   }
   for (int i = 0; i < 3 && x >= 1.0; ++i)
   {
      x -= 1.0;
   }
   d.SG_PHASE = x;
}

// Procedure T: the phase and its step from the host's tempo and position.
void SG_Processor::take_tempo_phase (const juce::AudioPlayHead::CurrentPositionInfo &position, float rate)
{
   SG_DATA &d = *sg->data;
   const double inv = mult_values_INV [_SG_Tempo_Index (rate)];
   const double num = double (_SYNC_Numerator (position.timeSigNumerator));
   const double b   = position.bpm * num * 0.25;
   // Tempos below 5 are raised to 5, zero and negative ones included, so the division on the next
   // line cannot be by zero. With num = 4, 120 bpm gives 2 per second and a bar of 2 seconds.
   const double bars_per_second = (b >= 5.0) ? std::min (b, 10000.0) / 60.0 : 5.0 / 60.0;
   d.SG_SYNC_BAR_IN_SECOND = num / bars_per_second;
   d.SG_PHASE_STEP = inv / (sample_rate * d.SG_SYNC_BAR_IN_SECOND);
   // Not folded into 0..1: with num = 4 and inv = 1, a position of 6 quarter notes gives 1.5. Code
   // that needs the fraction subtracts the floor itself.
   d.SG_PHASE      = (position.ppqPosition / num) * inv;
   d.SG_PHASE_RAW  = d.SG_PHASE;
}

// Picks the value in order of precedence: an active fake node, the connected input, the stored
// control. It has to run after the inputs are processed, since it reads their value_follow.
int SG_Processor::get_proc_index () const
{
   const SG_DATA &d = *sg->data;
   if (d.ID_LV < 0)
   {
      return SG_PROC_THRU;
   }
   float v = d.SGC_GUI_FOLLOW_OUT [SGC_PROC];
   if (fake_active [SGC_PROC] && fake_node [SGC_PROC] != nullptr)
   {
      v = fake_node [SGC_PROC]->value_follow;
   }
   else if (input_node [SGC_PROC] != nullptr)
   {
      v = input_node [SGC_PROC]->value_follow;
   }
   return _SG_Proc_Index (v);
}

// Hands the three values to SG_DATA and, for the edited node, to the feed. The control arrays are
// then overwritten from the feed, so the editor's values win.
void SG_Processor::publish (SG_EDITOR_SGC_FOR_GUI_UPDATE *feed, bool edited)
{
   SG_DATA &d = *sg->data;
   d.SG_GUI_POS_CURRENT_IN  = value_in;
   d.SG_GUI_POS_CURRENT_OUT = value_out;
   d.SG_GUI_POS_FOLLOW_OUT  = value_follow;
   d.SG_VALUE_WRITTEN = true;
   if (edited && feed != nullptr)
   {
      feed->generator_values [0] = value_in;
      feed->generator_values [1] = value_out;
      feed->generator_values [2] = value_follow;
      feed->updated = true;
      for (int i = 0; i < NBR_CONTROLS; ++i)
      {
         d.SGC_GUI_CURRENT_IN [i]  = feed->control_values [i];
         d.SGC_GUI_CURRENT_OUT [i] = feed->control_values [i];
         d.SGC_GUI_FOLLOW_OUT [i]  = feed->control_values [i];
      }
   }
}

// A node reached a second time in the slice only hands its values on again.
void SG_Processor::republish (SG_EDITOR_SGC_FOR_GUI_UPDATE *feed)
{
   publish (feed, is_edited (feed));
}
