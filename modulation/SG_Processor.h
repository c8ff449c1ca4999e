#pragma once

#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE_Line.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

class fast_Bezier;
class TAVO_SHAPE_Store;
struct SG_EDITOR_SGC_FOR_GUI_UPDATE;
struct WTS_Structure;

// What a modulation node carries from slice to slice, as a new node starts
// with it: a restart puts it back in one assignment, so that no value is
// left behind.
struct SG_Processor_Running
{
   static constexpr int MAX_SLICE = 64;

   float out [MAX_SLICE + 1] = {};
   int stride = 0;
   float value_in = 0.f;
   float value_out = 0.f;
   float value_follow = 0.f;
   float run_in = 0.f;
   float run_out = 0.f;
   float run_follow = 0.f;
   float prev_shape_pos = 1.f;
   int pending_trig_bits = 0;
   float derive_prev = 0.5f;
   float last_speed = 1.f;
   float up_step = 1.f;
   float down_step = 1.f;
   float inertia_coef = 1.f;
   float velocity = 0.f;
   float rec_last_value = 0.f;
   int rec_countdown = -1;
   bool rec_latched = false;
   bool rec_from_consumer = false;
   int rec_last_cell = 0;
   int rec_first_cell = 0;
   bool processed = false;
   float prev_up = -1.f;
   float prev_down = -1.f;
   float prev_inertia = -1.f;
   float prev_rate = -1.f;
   float prev_sync = -1.f;
   float prev_retrig = -1.f;
   float prev_resync = -1.f;
   float readahead = 0.f;
   bool last_playing = false;
   int last_segment = -1;
   int last_grid_cell = -1;
   int last_tick = -1;
   double sample_rate = 44100.0;
   float smooth_step = 50.f / 44100.f;
   bool needs_processing = true;
   float last_retrig_peak = 2.f;
   // Set by the chain for the slice: the root's chain is at rest.
   bool resting = false;
};

// One node of the modulation tree: turns one shape generator into control
// values for one processing slice of at most 64 samples. A node knows the node
// of its parent generator, the nodes feeding its 18 controls and the fake
// nodes through which the shape editor drives those controls.
//
// The FX chain owns every node. A node owns only its recording cells.
class SG_Processor : public SG_Processor_Running
{
public:
   static constexpr int NBR_CONTROLS = 18;
   static constexpr int NBR_REC_CELLS = 512;
   // Trigger words of a slice: one per sample, the last one for the slice.
   static constexpr int NBR_TRIG_WORDS = 67;
   static constexpr int TRIG_WORD_SLICE = 66;

   // A node for a generator, its values taken from the generator's record.
   static SG_Processor *create_for (SG *generator, fast_Bezier *table);

   SG_Processor () = default;
   ~SG_Processor ();
   SG_Processor (const SG_Processor &) = delete;
   SG_Processor &operator = (const SG_Processor &) = delete;

   // Tree building, once after every rebuild of the slot tree. Links that
   // would close a cycle are left out.
   void SG_Process_node_construct (std::vector <SG *> *generators, int editor_rk, int editor_lv, int editor_sg, std::vector <SG_Processor *> *editor_fakes, std::vector <SG_Processor *> *pool, int *level_colours);

   // Before every slice; returns whether the node must be processed.
   bool SG_Process_node_Pre_Process_Init (double sample_rate, bool clear, bool build_lists, double bar_seconds, bool tempo_changed);

   // A root whose chain of parent nodes needed no processing in the slice
   // just run keeps what its preparation read; while all of it reads the
   // same, preparing and processing it again would change nothing, and the
   // chain may skip both (only chains of parents without input nodes).
   void keep_rest (double sample_rate, double bar_seconds);
   bool chain_at_rest (double sample_rate, bool clear, bool build_lists, double bar_seconds, bool tempo_changed) const;
   // The same when nothing outside the slices wrote to the generators since
   // the last one, other than writes each generator counts: the rest kept
   // then still holds where no generator of the chain was written. The
   // caller checks once per slice that the slice may keep rests at all (no
   // clear, no tempo change, input lists built, shortcuts on). Inline: the
   // chain asks every root at every slice.
   bool chain_kept (double sample_rate_, double bar_seconds) const
   {
      if (! rest_kept || sample_rate_ != rest_sample_rate || bar_seconds != rest_bar_seconds)
      {
         return false;
      }
      for (const SG_Processor *n = this; n != nullptr; n = n->parent)
      {
         if (! n->rest_kept || n->sg->outside_writes != n->rest.outside_writes)
         {
            return false;
         }
      }
      return true;
   }
   void drop_rest ();
   void OPTIMIZATION_Clear ();

   // A restart: the node, and the time its generator keeps (phases,
   // retrigger and resync, display history), as the tree's build left them,
   // so that the next slice plays as a new instance's first; links, caches
   // and the controls the shape editor holds stay. Allocates nothing.
   void Reset_As_New ();

   // Hand the controls of the generator open in the shape editor to the fake
   // nodes, and back.
   void SG_Process_Store_Value_To_Fake (int rk, int lv, int sg);
   void SG_Process_Restore_Value_From_Fake (int rk, int lv, int sg);

   // Computes the node's output for one slice.
   void SG_Process_node_Process (juce::AudioPlayHead::CurrentPositionInfo *position, std::vector <SG *> *generators, float *left, float *right, int *trigger_words, int sample_count, SG_EDITOR_SGC_FOR_GUI_UPDATE *feed, bool clear, bool build_lists, double bar_seconds, bool tempo_changed, std::vector <WTS_Structure *> *requests);

   double SYNC_Translate_01_to_Real_Second (float value, int mode) const;
   float  SYNC_Translate_Real_Second_to_01 (double seconds, int mode) const;

   // On: a node whose inputs, shape and controls stand still gives its last
   // values without working them out again. Off: every node runs in full,
   // the reference against which the shortcut is checked.
   static bool skip_unchanged;

   SG *sg = nullptr;
   SG_Processor *parent = nullptr;
   SG_Processor *input_node [NBR_CONTROLS] = {};
   // Cache of the non-null input nodes in control order; a fixed table, so
   // that building it on the audio thread allocates nothing.
   SG_Processor *connected_nodes [NBR_CONTROLS] = {};
   int connected_slots [NBR_CONTROLS] = {};
   bool connected_lists_exist = false;
   int connected_count = 0;
   SG_Processor *fake_node [NBR_CONTROLS] = {};
   SG_Processor *consumer = nullptr;
   fast_Bezier *bezier = nullptr;
   float *rec_cells = nullptr;
   bool fake_active [NBR_CONTROLS] = {};
   // The values the node was made with.
   float made_in = 0.f;
   float made_out = 0.f;
   float made_follow = 0.f;

   // The generator's morphed shape as a straight line, worked out again
   // only when the shape was rebuilt since.
   const TAVO_SHAPE_Line &line_of (const TAVO_SHAPE_Store &shape)
   {
      if (! skip_unchanged || &shape != line_shape || sg->morph_version != line_version)
      {
         shape_line   = TAVO_SHAPE_Line (shape);
         line_shape   = &shape;
         line_version = sg->morph_version;
      }
      return shape_line;
   }

   // The generator's morphed shape read at x, again only when the shape or
   // x changed since the last read.
   float shape_value (TAVO_SHAPE_Store &shape, float x)
   {
      if (! skip_unchanged || x != read_x || sg->morph_version != read_version)
      {
         read_value   = read_shape (shape, x);
         read_x       = x;
         read_version = sg->morph_version;
      }
      return read_value;
   }

   // Noise of the "Variz" operator: one generator per node, so that no state
   // is shared between threads.
   juce::Random random;

private:
   enum class Build { none, running, done };

   struct SliceArgs
   {
      juce::AudioPlayHead::CurrentPositionInfo *position;
      std::vector <SG *> *generators;
      float *left;
      float *right;
      int *trigger_words;
      int sample_count;
      SG_EDITOR_SGC_FOR_GUI_UPDATE *feed;
      bool clear;
      bool build_lists;
      double bar_seconds;
      bool tempo_changed;
      std::vector <WTS_Structure *> *requests;
   };

   // The first generator of the list with that identity.
   static SG *find_generator (std::vector <SG *> *generators, int rk, int lv, int fx, int sg);

   // Tree building.
   static SG_Processor *create_node (fast_Bezier *table, float in, float out_value, float follow);
   static SG_Processor *create_fake (SG *generator, int control, SG_Processor *owner, fast_Bezier *table);
   SG_Processor *link_target (SG *target, std::vector <SG_Processor *> *pool);
   bool is_building (const SG *target) const;

   // Slice pipeline.
   void process (const SliceArgs &a);
   void process_fake (int sample_count);
   bool is_edited (const SG_EDITOR_SGC_FOR_GUI_UPDATE *feed) const;
   void process_inputs (const SliceArgs &a, bool &edited);
   void update_sync (float &rate, float sync, bool &rate_changed);
   void retrigger (const SliceArgs &a, const SG_Processor *trig_source, float rate, float resync);
   void set_retrigger_phase (float rate, float resync);
   void take_tempo_phase (const juce::AudioPlayHead::CurrentPositionInfo &position, float rate);
   int  get_proc_index () const;
   // At the slice's last sample the running values become the node's values.
   void take_running_values ();
   // Moves both phases on by a number of samples, the phase at the speed.
   void advance_phases (double samples, float speed);
   // Keeps both phases within 0..1000.
   void wrap_phases ();
   void publish (SG_EDITOR_SGC_FOR_GUI_UPDATE *feed, bool edited);
   void republish (SG_EDITOR_SGC_FOR_GUI_UPDATE *feed);

   // Mode generators.
   void mode_FLW (const SliceArgs &a, bool edited);
   void update_time_params (bool edited, SG_Processor *source);
   float slew_step (float c, float y);
   bool skips_start_ramp () const;
   void apply_start_ramp (float p, int sample_count);
   void mode_LFO (const SliceArgs &a, bool edited, int proc);
   float eval_with_triggers (TAVO_SHAPE_Store &shape, float x, double tick_scale, int k, int sample_count, int *trigger_words);
   float retime_position (float x, const SG_Processor *other, const SG_Processor *mixer) const;
   void mode_WAV (const SliceArgs &a);
   void update_display_history (const SliceArgs &a, float slice_start_in);

   // Proc operators.
   void apply_operator (const SliceArgs &a, int proc);

   // Shape recording.
   bool record (const SliceArgs &a, SG_Processor *source, bool edited, const SG_Processor *other);
   void pass_through (const SliceArgs &a, const SG_Processor *source, bool edited, const SG_Processor *other);
   float rec_position (const SG_Processor *other) const;
   void close_recording (std::vector <SG *> *generators);

   // "WAV": where its display request was found last time.
   std::vector <WTS_Structure *> *request_list = nullptr;
   size_t request_index = SIZE_MAX;
   bool wav_at_rest (bool build_lists) const;
   bool follower_moved ();
   void build_connected_lists ();
   float read_shape (TAVO_SHAPE_Store &shape, float x);

   // What the preparation of a node at rest reads of its generator, and what
   // besides preparation and processing (which drop it) writes to the node.
   // Everything else it reads or writes is checked as it stands.
   struct Rest
   {
      uint64_t morph_version;
      uint32_t position;
      uint32_t proc;
      uint32_t out_0;
      int32_t stride;
      int32_t mode;
      int32_t id_lv;
      int32_t parent_sg;
      uint32_t outside_writes;
   };
   Rest rest {};
   bool rest_kept = false;
   // On a root: the rate and bar length of the slice that kept the rest.
   double rest_sample_rate = 0.0;
   double rest_bar_seconds = 0.0;
   Rest capture_rest () const;
   bool can_rest () const;

   static uint32_t bits_of (float v)
   {
      uint32_t b = 0;
      std::memcpy (&b, &v, sizeof (b));
      return b;
   }

   // Everything that preparation would read stands as it stood when the
   // rest was kept.
   bool same_as_kept (double bar_seconds) const
   {
      const SG_DATA &d = *sg->data;
      if (   ! rest_kept || bits_of (d.SG_GUI_POS_CURRENT_IN) != rest.position || bits_of (out [0]) != rest.out_0
          || stride != rest.stride || d.SG_MODE != rest.mode || d.ID_LV != rest.id_lv
          || d.CONNECTED_TO_PARENT_SG != rest.parent_sg || d.SG_SYNC_BAR_IN_SECOND != bar_seconds)
      {
         return false;
      }
      if (d.SG_MODE == SG_MODE_FLW)
      {
         // The morphed shape is the one read then, and would not be rebuilt.
         return d.ID_LV < 0
             || (   bits_of (d.SGC_GUI_CURRENT_IN [SGC_PROC]) == rest.proc && sg->morph_version == rest.morph_version
                 && sg->SG_LFO_SHAPE_MORPHED != nullptr && ! sg->morph_cache_dirty
                 && sg->morph_cached_position == sg->get_Morph_Position ()
                 && sg->morph_cached_count == int32_t (sg->SG_LFO_SHAPE.size ()));
      }
      return d.SG_MODE != SG_MODE_WAV || wav_at_rest (true);
   }

   uint64_t read_version = 0;
   float read_x = std::numeric_limits <float>::quiet_NaN ();
   float read_value = 0.f;
   TAVO_SHAPE_Line shape_line;
   const TAVO_SHAPE_Store *line_shape = nullptr;
   uint64_t line_version = 0;

   Build build_state = Build::none;
   const SG_Processor *build_caller = nullptr;
};
