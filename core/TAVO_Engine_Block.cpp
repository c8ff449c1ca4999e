#include "core/TAVO_Engine_Block.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/FFX_SG_STATE.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/UNIT_get_LABEL.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/WTS_Structure.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <xmmintrin.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstring>

namespace
{

// Flush-to-zero and denormals-are-zero for the whole block; every return
// puts the host's control word back.
class Denormal_Scope
{
public:
   Denormal_Scope ()
   :  _csr (_mm_getcsr ())
   {
      _mm_setcsr (_csr | FTZ_DAZ);
   }
   ~Denormal_Scope () { _mm_setcsr (_csr); }
   Denormal_Scope (const Denormal_Scope &) = delete;
   Denormal_Scope &operator = (const Denormal_Scope &) = delete;

private:
   static constexpr unsigned int FTZ_DAZ = 0x8040;
   unsigned int _csr;
};

constexpr int KIND_KNOB = 0;
constexpr int KIND_BIPOLAR = 1;
constexpr int KIND_CURVE_VIEW = 5;
constexpr int NBR_ANALYSIS = 8;

// The unit in which a label generator's value reads, by its sync kind.
int label_unit (const SG_DATA &d)
{
   return (d.SG_SYNC <= 0) ? d.SG_UNIT : UNIT_rate_label_kind (d.SG_SYNC);
}

// "Note", letter case ignored; the name is UTF-8, so only ASCII letters
// can match.
bool is_note_name (const char *name)
{
   static const char NOTE [] = "note";
   for (size_t i = 0; i < sizeof (NOTE); ++i)
   {
      const char c = name [i];
      const char lower = (c >= 'A' && c <= 'Z') ? char (c - 'A' + 'a') : c;
      if (lower != NOTE [i])
         return false;
   }
   return true;
}

// Whether the label carries ":WTSAL<band>:".
bool has_analysis_marker (const char (&label) [SG_DATA::TEXT_SIZE], int band)
{
   char marker [] = ":WTSAL0:";
   marker [6] = char ('0' + band);
   const char *end = label + ::strnlen (label, sizeof (label));
   return std::search (label, end, marker, marker + std::strlen (marker)) != end;
}

// 96 dB above full scale: far above any real signal, and low enough that
// nothing in the slots overflows on it. A larger finite sample overflows
// the gate's band followers, which then shut it for good.
constexpr float INPUT_BOUND = 65536.f;

// A non-finite input sample would stay in the slots' filters for good, a
// huge one in their followers: both are taken out as silence.
void zero_out_of_bound (float *x, int count)
{
   for (int i = 0; i < count; ++i)
      x [i] = (std::fabs (x [i]) <= INPUT_BOUND) ? x [i] : 0.f;
}

bool all_finite (const float *x, long count)
{
   bool finite = true;
   for (long i = 0; i < count; ++i)
      finite &= std::isfinite (x [i]);
   return finite;
}

float peak_of (const float *x, long count)
{
   float p = 0.f;
   for (long i = 0; i < count; ++i)
      p = std::max (p, std::fabs (x [i]));
   return p;
}

void fill_state (FFX_SG_STATE &s, const SG_DATA &d, bool playing)
{
   std::copy (std::begin (d.SG_HISTORY_POS), std::end (d.SG_HISTORY_POS), s.FFX_RUN_A);
   std::copy (std::begin (d.SG_HISTORY_VALUE), std::end (d.SG_HISTORY_VALUE), s.FFX_RUN_B);
   std::copy (std::begin (d.SG_HISTORY_PULSE), std::end (d.SG_HISTORY_PULSE), s.FFX_RUN_C);
   s.FFX_RUN_D = d.SG_HISTORY_INDEX;
   s.FFX_ANIMATED = d.SG_HISTORY_RECORDING;
   s.FFX_HOST_PLAYING = playing;
}

} // namespace

void TAVO_Engine_Block::TAVO_processBlock (juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi, int input_channels,
                                           bool host_bypass)
{
   const int n = buffer.getNumSamples ();
   if (n <= 0)
      return;
   const Denormal_Scope denormals;
   for (int ch = std::max (input_channels, 0); ch < buffer.getNumChannels (); ++ch)
      buffer.clear (ch, 0, n);

   const bool as_left = chains_as_left;
   chains_as_left = false;
   // One clock read per block: the counter is dear next to a short block.
   const uint32_t now = block_clock ();
   const bool gap = Exchange_Block_Gap (now);
   if (! Exchange_Block_Begin ())
   {
      // A restore holds the engine: silence, as the framework's own
      // suspended block gives, never the input as it came.
      buffer.clear ();
      if (! MIDI_thru_switch.load ())
         midi.clear ();
      resync_pending.store (true);
      return;
   }
   // Labels and texts made only for an editor wait for one.
   root_node->editor_exists = Exchange_Editor_Exists ();
   const uint32_t claims = outside_claims.load (std::memory_order_relaxed);
   const bool untouched = as_left && claims == claims_seen;
   claims_seen = claims;
   Block_Poll_Host_Params (gap, host_bypass);
   const bool commanded = COMMAND_Process_Messages ();
   State_Take_Asked_Copy ();

   Block_Read_Position ();
   const bool steady = Block_Resynchronise (gap);
   previous_position = current_position;
   resync_pending.store (false, std::memory_order_release);
   if (! follow_transport)
      current_position.isPlaying = true;

   bool fed = shape_editor_open;
   if (shape_editor_open)
   {
      root_node->SG_EDITOR_SGC_Global_Update_to_GUI (edited_ID_RK, edited_ID_LV, edited_ID_SG);
   }
   else
   {
      if (now - last_feed_time >= (fast_feed_switch.load () ? FEED_FAST_MS : FEED_SLOW_MS))
      {
         Editor_Timed_Feed ();
         last_feed_time = now;
         fed = true;
      }
   }

   const bool quiet = untouched && ! commanded && steady && ! fed && midi.isEmpty ();
   MIDI_Note_Input (midi);
   if (! MIDI_thru_switch.load ())
      midi.clear ();

   if (buffer.getNumChannels () >= 2 && ! rate_pass_through.load ())
   {
      zero_out_of_bound (buffer.getWritePointer (0), n);
      zero_out_of_bound (buffer.getWritePointer (1), n);
      if (! follow_transport)
         last_sample_position = current_position.timeInSamples;
      root_node->block_follows = quiet;
      if (n <= SLICE)
      {
         TAVO_processBlock_SUB (&current_position, buffer, midi, 0, n);
      }
      else
      {
         const int whole = n - n % SLICE;
         for (int start = 0; start < whole; start += SLICE)
            TAVO_processBlock_SUB (&current_position, buffer, midi, start, SLICE);
         if (whole < n)
            TAVO_processBlock_SUB (&current_position, buffer, midi, whole, n - whole);
      }
      for (int ch = 0; ch < 2; ++ch)
      {
         float *x = buffer.getWritePointer (ch);
         for (int i = 0; i < n; ++i)
            x [i] = std::isnan (x [i]) ? 0.f : std::clamp (x [i], -1.f, 1.f);
      }
      chains_as_left = true;
   }
   Exchange_Block_End ();
}

void TAVO_Engine_Block::Block_Read_Position ()
{
   // Here, where the transport is read: prepareToPlay may run on another
   // thread.
   if (transport_forgotten.load (std::memory_order_relaxed) && transport_forgotten.exchange (false))
      Engine_Forget_Transport ();
   juce::AudioPlayHead::CurrentPositionInfo &p = current_position;
   if (juce::AudioPlayHead *head = Block_Play_Head ())
   {
      // What the host does not deliver keeps its last value.
      const juce::Optional <juce::AudioPlayHead::PositionInfo> info = head->getPosition ();
      if (! info.hasValue ())
         return;
      if (const auto bpm = info->getBpm ())
         p.bpm = *bpm;
      if (const auto sig = info->getTimeSignature ())
      {
         p.timeSigNumerator = sig->numerator;
         p.timeSigDenominator = sig->denominator;
      }
      if (const auto samples = info->getTimeInSamples ())
         p.timeInSamples = *samples;
      if (const auto seconds = info->getTimeInSeconds ())
         p.timeInSeconds = *seconds;
      if (const auto ppq = info->getPpqPosition ())
         p.ppqPosition = *ppq;
      if (const auto bar = info->getPpqPositionOfLastBarStart ())
         p.ppqPositionOfLastBarStart = *bar;
      if (const auto loop = info->getLoopPoints ())
      {
         p.ppqLoopStart = loop->ppqStart;
         p.ppqLoopEnd = loop->ppqEnd;
      }
      p.isPlaying = info->getIsPlaying ();
      p.isRecording = info->getIsRecording ();
      p.isLooping = info->getIsLooping ();
      return;
   }
   // Without a host clock the position stands still.
   p.bpm = 120.0;
   p.timeSigNumerator = 4;
   p.timeSigDenominator = 4;
   p.timeInSamples = last_sample_position;
   p.timeInSeconds = double (last_sample_position) / sample_rate;
   p.ppqPosition = 2.0 * p.timeInSeconds;
   p.isPlaying = true;
}

bool TAVO_Engine_Block::Block_Resynchronise (bool gap)
{
   bool clear = root_node->resync_request;
   root_node->resync_request = false;
   // The host stopped the audio (a suspension, a new preparation): the
   // slots and the modulation start as newly built ones, so that the same
   // input gives what a fresh instance gives. prepareToPlay restarts before
   // the first block; a suspension without one leaves it to this block.
   const bool restart = resync_pending.load ();
   if (restart && ! restart_done.load ())
      Engine_Restart ();
   restart_done.store (false);
   clear = clear || gap || audio_idle_flag.load () || restart;

   const juce::AudioPlayHead::CurrentPositionInfo &prev = previous_position;
   const juce::AudioPlayHead::CurrentPositionInfo &cur = current_position;
   const bool onward = prev.bpm == cur.bpm && prev.timeInSamples <= cur.timeInSamples
                    && prev.timeInSeconds <= cur.timeInSeconds;
   const bool jump = onward ? (cur.isPlaying && ! prev.isPlaying) : true;
   root_node->update_Sync (jump || clear, clear && ! restart);
   return ! jump && ! clear && cur.isPlaying == prev.isPlaying && cur.timeSigNumerator == prev.timeSigNumerator
       && cur.timeSigDenominator == prev.timeSigDenominator;
}

void TAVO_Engine_Block::Block_Poll_Host_Params (bool resync, bool host_bypass)
{
   // Read before any value: a write after this counts for the next block.
   const uint32_t changes = host_param_changes->load (std::memory_order_acquire);
   const bool all = resync || host_poll_due || ! host_param_changes_counted || host_bypass != host_bypass_seen;
   if (! all && changes == host_changes_seen && ! HOST_PARAM_Held ())
      return;
   host_changes_seen = changes;
   host_bypass_seen = host_bypass;
   host_poll_due = false;
   HOST_PARAM_Poll (resync, host_bypass, all);
}

bool TAVO_Engine_Block::HOST_PARAM_Held () const
{
   const std::vector <TAVO_HOST_PARAM *> *list = root_node->HOST_PARAM;
   if (list == nullptr)
      return false;
   for (const TAVO_HOST_PARAM *record : *list)
   {
      if (record != nullptr && (record->editor_gesture.load (std::memory_order_relaxed)
                                || record->press_pending.load (std::memory_order_relaxed)))
         return true;
   }
   return false;
}

void TAVO_Engine_Block::Commands_Apply_Host_Values ()
{
   if (root_node == nullptr)
      return;
   HOST_PARAM_Poll (false, false, true, false);
   host_poll_due = true;
}

void TAVO_Engine_Block::HOST_PARAM_Poll (bool resync, bool host_bypass, bool all, bool presses)
{
   const std::vector <TAVO_HOST_PARAM *> *list = root_node->HOST_PARAM;
   if (list == nullptr)
      return;
   for (TAVO_HOST_PARAM *record : *list)
   {
      if (record == nullptr)
         continue;
      // A plain read first: an exchange on every parameter of every block
      // is a locked instruction each. The mark goes before the value is
      // read, so that a write after the read marks it again.
      const bool written = record->written != nullptr && record->written->load (std::memory_order_relaxed)
                        && record->written->exchange (false);
      // Unless everything is read again, an object neither marked nor held
      // by the editor still holds the value the last poll read.
      if (   ! all && ! written && ! record->press_pending.load (std::memory_order_relaxed)
          && ! record->editor_gesture.load (std::memory_order_relaxed))
         continue;
      // The pointers are tested in place: a call per record is dear at a
      // block of one sample.
      if (record->is_choice ? record->param_choice == nullptr : record->param_float == nullptr)
         continue;
      // Only a change is applied: applying an unchanged value would undo a
      // write to the generator that did not come through the host.
      bool pressed = false;
      if (presses && record->press_pending.load (std::memory_order_relaxed) && record->press_pending.exchange (false))
      {
         pressed = true;
         // The next block reads the host's value again.
         host_poll_due = true;
      }
      const bool forced = record->editor_gesture.load () || resync || pressed;
      float v = 0.f;
      if (! record->is_choice)
      {
         // The normalised value is worked out only when the raw one moved.
         const float raw = record->param_float->get ();
         if (raw == record->last_raw && ! forced)
            continue;
         // After a press the next block reads the host's value again.
         record->last_raw = pressed ? std::numeric_limits <float>::quiet_NaN () : raw;
         v = record->float_position (raw);
      }
      else
      {
         v = record->position ();
      }
      // The host's bypass holds the switch on without touching the host's
      // own value of it; the switch is a choice, so its coming and going is
      // seen here, after the override.
      if (pressed)
         v = 1.f;
      if (host_bypass && record == bypass_param)
         v = 1.f;
      if (v == record->last_value && ! forced)
         continue;
      root_node->HOST_PARAM_apply_value (*record, v);
   }
}

void TAVO_Engine_Block::Editor_Timed_Feed ()
{
   for (SG *g : root_node->SG_CHAIN)
      Editor_Feed_Generator (*g);
}

void TAVO_Engine_Block::Editor_Feed_Generator (SG &g)
{
   Engine_FX_Chain &root = *root_node;
   SG_DATA &d = *g.data;

   const SG *follow = nullptr;
   const int kind = d.SG_GUI_SHOWS_AS;
   if ((kind == KIND_KNOB || kind == KIND_BIPOLAR || kind == KIND_CURVE_VIEW) && d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1)
      follow = root.find_SG (0, d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 0, d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG);

   if (d.CONNECTED_TO_CHILD_FX_LABEL_SG != -1 && d.SG_LABEL_FLAG && d.SG_IS_CONNECTED_TO_MASTER
       && root.find_MASTER_SG (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, nullptr) != nullptr)
   {
      if (const SG *label = root.find_SG_or_FX_Param (0, d.CONNECTED_TO_CHILD_FX_LABEL_LV, d.CONNECTED_TO_CHILD_FX_LABEL_FX,
                                                      d.CONNECTED_TO_CHILD_FX_LABEL_SG))
      {
         UNIT_Text text;
         UNIT_get_LABEL (text, label_unit (*label->data), label->data->SG_GUI_POS_CURRENT_IN);
         root.FX_SG_MASTER_KNOB_send_Label_Value_to_GUI (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, false, text.c_str (), false);
      }
   }

   const bool changed = d.SG_VALUE_WRITTEN || d.SG_SHAPE_CHANGED || d.SG_HISTORY_PENDING || follow != nullptr;
   bool dropped = false;
   bool shape_dropped = false;
   int index = -1;
   SG *copy = (changed && ! d.SG_IS_MASTER && d.SG_IS_CONNECTED_TO_MASTER)
            ? root.find_MASTER_SG (d.ID_RK, d.ID_LV, d.ID_FX, d.ID_SG, &index) : nullptr;
   if (copy != nullptr)
   {
      SG_DATA &c = *copy->data;
      float follow_value = (follow != nullptr) ? follow->data->SG_GUI_POS_FOLLOW_OUT : d.SG_GUI_POS_FOLLOW_OUT;
      if (d.SG_HISTORY_RECORDING)
         follow_value = d.SG_HISTORY_VALUE [(unsigned (d.SG_HISTORY_INDEX) + SG_DATA::NBR_HISTORY - 1) % SG_DATA::NBR_HISTORY];
      c.SG_GUI_POS_CURRENT_IN = d.SG_GUI_POS_CURRENT_IN;
      c.SG_GUI_POS_CURRENT_OUT = d.SG_GUI_POS_CURRENT_OUT;
      c.SG_GUI_POS_FOLLOW_OUT = d.SG_GUI_POS_FOLLOW_OUT;
      if (kind != KIND_CURVE_VIEW && c.SG_FINAL_LABEL [0] == '*')
         root.Send_Label_Value_for_this_sg (&g, true);

      const TAVO_SHAPE_Store *shape = d.SG_SHAPE_CHANGED ? g.SG_LFO_SHAPE_MORPHED : nullptr;
      const bool playing = current_position.isPlaying;
      if (COMMAND_POST *r = root.find_pending (CMD_GUI_MASTER_VALUE, c.ID_RK, c.ID_LV, c.ID_FX, c.ID_SG))
      {
         // The waiting record takes the news in place. Without a newer
         // shape it keeps the one the editor has not seen yet.
         if (shape != nullptr)
         {
            r->set_shape_copy (shape);
            shape_dropped = (r->payload == nullptr);
         }
         r->f1 = d.SG_GUI_POS_CURRENT_IN;
         r->f2 = d.SG_GUI_POS_CURRENT_OUT;
         r->f3 = follow_value;
         if (d.SG_HISTORY_PENDING)
         {
            fill_state (r->state_extra (), d, playing);
            r->i1 = index;
         }
      }
      else if (COMMAND_POST *posted = root.___POST (false, CMD_GUI_MASTER_VALUE, false, c.ID_RK, c.ID_LV, c.ID_FX,
                                                    c.ID_SG, d.SG_GUI_POS_CURRENT_IN, d.SG_GUI_POS_CURRENT_OUT,
                                                    follow_value, index, d.SG_GRID_X, d.SG_GRID_Y, nullptr, nullptr))
      {
         if (shape != nullptr)
         {
            posted->set_shape_copy (shape);
            shape_dropped = (posted->payload == nullptr);
         }
         posted->shape_count = int32_t (g.SG_LFO_SHAPE.size ());
         if (d.SG_HISTORY_PENDING)
            fill_state (posted->state_extra (), d, playing);
      }
      else
      {
         dropped = true;
      }
   }

   // What a dry pool dropped goes again at the next feed, so that the
   // editor never keeps a stale value or curve.
   d.SG_VALUE_WRITTEN = dropped && d.SG_VALUE_WRITTEN;
   d.SG_SHAPE_CHANGED = (dropped || shape_dropped) && d.SG_SHAPE_CHANGED;
   d.SG_HISTORY_PENDING = dropped && d.SG_HISTORY_PENDING;
}

void TAVO_Engine_Block::MIDI_Note_Input (const juce::MidiBuffer &midi)
{
   const std::vector <TAVO_HOST_PARAM *> *list = root_node->HOST_PARAM;
   if (! MIDI_note_switch.load () || list == nullptr || list->empty ())
      return;
   for (const juce::MidiMessageMetadata event : midi)
   {
      if (event.numBytes != 2 && event.numBytes != 3)
         continue;
      // A note-on of velocity 0 is a note-off.
      const int velocity = (event.numBytes == 3) ? event.data [2] : 0;
      if ((event.data [0] & 0xF0) != 0x90 || velocity == 0)
         continue;
      const int note = event.data [1] & 0x7F;
      const float v = (note == 0) ? 0.f : (note == 127) ? 1.f : float (note) * NOTE_STEP;
      for (size_t i = 0; i < list->size (); ++i)
      {
         const TAVO_HOST_PARAM *record = (*list) [i];
         if (record == nullptr || ! record->is_choice || record->param_choice == nullptr || ! is_note_name (record->name))
            continue;
         juce::AudioProcessorParameter &p = *record->param_choice;
         p.setValue (v);
         // The host hears of it from the notice thread.
         host_notices.gesture (int (i));
      }
   }
}

void TAVO_Engine_Block::TAVO_processBlock_SUB (juce::AudioPlayHead::CurrentPositionInfo *position,
                                               juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi,
                                               long start, long count)
{
   if (count < 1)
      return;
   float *left = buffer.getWritePointer (0, int (start));
   float *right = buffer.getWritePointer (1, int (start));
   Meter_Post (CMD_GUI_INPUT_METER, input_meter_time, left, right, count, 0);

   std::copy (left, left + count, dry_left);
   std::copy (right, right + count, dry_right);
   std::fill (std::begin (slice_scratch), std::end (slice_scratch), 0);
   Engine_FX_Chain &root = *root_node;
   root.process_Stereo (position, left, right, nullptr, nullptr, dry_left, dry_right, slice_scratch, &follow_transport,
                        midi, int (start), int (count), &display_requests, latency);
   if (! all_finite (left, count) || ! all_finite (right, count))
   {
      // Silence rather than a full-scale click, and every slot starts
      // clean so that the next slice runs normally. The log waits for a
      // thread that may write.
      std::fill (left, left + count, 0.f);
      std::fill (right, right + count, 0.f);
      root.Reset_DSP_State ();
      root.written_between_slices = true;
      non_finite_seen.store (true);
   }

   root.display_timer += double (count) * 1000.0 / sample_rate;
   const bool analysed = std::any_of (display_requests.begin (), display_requests.end (),
                                      [] (const WTS_Structure *q) { return q != nullptr && q->analysis_present; });
   if (analysed || root.display_timer >= DISPLAY_MS)
   {
      root.display_timer = 0.0;
      for (WTS_Structure *request : display_requests)
      {
         if (request == nullptr)
            continue;
         Display_Data_Post (*request);
         Analysis_Write (*request);
      }
   }

   Meter_Post (CMD_GUI_OUTPUT_METER, output_meter_time, left, right, count, 1);
}

void TAVO_Engine_Block::Display_Data_Post (WTS_Structure &request)
{
   if (request.shape == nullptr)
      return;
   Engine_FX_Chain &root = *root_node;
   // While an older curve waits the newer one stays with the request, and
   // the slot makes no further one meanwhile.
   if (root.find_pending (CMD_GUI_DISPLAY_DATA, 0, request.requester_lv, -1, request.requester_sg) != nullptr)
      return;
   int index = -1;
   root.find_MASTER_SG (0, request.requester_lv, 0, request.requester_sg, &index);
   if (COMMAND_POST *r = root.___POST (false, CMD_GUI_DISPLAY_DATA, false, 0, request.requester_lv, -1,
                                       request.requester_sg, 0.f, 0.f, 0.f, index, 0, 0, nullptr, nullptr))
      r->set_shape_copy (request.shape);
   // The request's curve is free for the next one.
   request.shape = nullptr;
}

void TAVO_Engine_Block::Analysis_Write (WTS_Structure &request)
{
   if (! request.analysis_present)
      return;
   request.analysis_present = false;
   Engine_FX_Chain &root = *root_node;
   root.written_between_slices = true;
   if (host_params != nullptr)
   {
      for (size_t i = 0; i < host_params->size (); ++i)
      {
         const TAVO_HOST_PARAM *record = (*host_params) [i];
         if (record == nullptr || record->is_choice || record->param_float == nullptr)
            continue;
         const int k = record->master_index;
         if (k < 0 || size_t (k) >= root.MASTER_SG_CHAIN.size () || root.MASTER_SG_CHAIN [size_t (k)] == nullptr)
            continue;
         SG_DATA &c = *root.MASTER_SG_CHAIN [size_t (k)]->data;
         SG *target = root.find_SG_or_FX_Param (0, c.ID_LV, c.ID_FX, c.ID_SG);
         if (target == nullptr)
            continue;
         for (int b = 0; b < NBR_ANALYSIS; ++b)
         {
            const float v = request.analysis_values [b];
            if (v < 0.f || ! has_analysis_marker (c.SG_FINAL_LABEL, b))
               continue;
            target->data->SG_GUI_POS_CURRENT_IN = v;
            c.SG_GUI_POS_CURRENT_IN = v;
            juce::AudioProcessorParameter &p = *record->param_float;
            p.setValue (v);
            host_notices.value (int (i));
         }
      }
   }
   for (SG *g : root.SG_CHAIN)
   {
      g->data->SG_VALUE_WRITTEN = true;
      g->data->SG_SHAPE_CHANGED = true;
   }
}

void TAVO_Engine_Block::Meter_Post (int code, double &meter_time, const float *left, const float *right, long count,
                                    int which)
{
   meter_time += double (count) * ms_per_sample;
   if (meter_time <= METER_MS)
      return;
   meter_time -= METER_MS;
   ___POST (false, code, true, -1, -1, -1, -1, peak_of (left, count), peak_of (right, count), 0.f, which, 0, 0,
            nullptr, nullptr);
}
