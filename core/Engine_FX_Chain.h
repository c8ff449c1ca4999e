#pragma once

#include "core/POST_COMMAND.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/SG_Rest_Groups.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

class Engine_FX;
class Host_Notice_Queue;
struct FFX_Element;
class SG;
struct SG_DATA;
class VELQ_Preset_Stage;
class SG_Processor;
class fast_Bezier;
struct TAVO_HOST_PARAM;
struct WTS_Structure;

// One node of the slot tree. The root holds the design's structure
// generators, the decoration generators, the master control copies, the
// modulation nodes of every slot parameter and the state kept for the
// editor; each child node holds one effect slot. The tree takes no lock: it
// belongs to whichever thread runs it (the message thread while it is built,
// the audio thread afterwards).
class Engine_FX_Chain : public POST_COMMAND
{
public:
   static constexpr int NBR_LEVELS = 512;
   static constexpr int TEXT_SIZE = 128;
   static constexpr int BLOCK_SIZE = 64;
   static constexpr int NBR_POOL = 18;
   // Design documents beyond these sizes are refused.
   static constexpr int MAX_DESIGN_SLOTS = 256;
   static constexpr int MAX_DESIGN_STRUCTURE = 4096;
   // The most that a design's slots and generators may hold at the highest
   // sample rate: a host runs dozens of instances, so a design beyond this
   // (the built-in one needs about 2 MB) would make the plug-in unusable.
   static constexpr size_t MAX_DESIGN_BYTES = size_t (256) * 1024 * 1024;

   // The main surface's decoration generators, in creation order.
   enum
   {
      SG_SPECIAL_BACK = 0,
      SG_SPECIAL_FRONT,
      SG_SPECIAL_PLAQUE,
      SG_SPECIAL_PLAQUE2,
      SG_SPECIAL_SUPERFORM1,
      SG_SPECIAL_SUPERFORM2,
      SG_SPECIAL_SUPERFORM3,
      SG_SPECIAL_COUNT
   };

   // Every modulation node keeps its list of connected inputs.
   static constexpr bool SG_INPUT_LISTS = true;

   Engine_FX_Chain (int ID_RK, int ID_LV, int ID_FX, fast_Bezier *bezier,
                    std::vector <SG_Processor *> *pool, std::vector <TAVO_HOST_PARAM *> *host_params);
   // Destroys the slot, the subtree, the generators and the modulation
   // nodes; records still waiting in the node's lists are discarded.
   ~Engine_FX_Chain ();
   Engine_FX_Chain (const Engine_FX_Chain &) = delete;
   Engine_FX_Chain &operator = (const Engine_FX_Chain &) = delete;

   void prepareToPlay (double sample_rate, int latency);
   void Clear_Buffer_After_Load_Preset ();
   // Marks the LFO generators for resynchronisation and clears the slots'
   // buffers, through the subtree.
   void update_Sync (bool resync, bool clear_buffers);
   void set_PREFERENCES_Compute_Waveforms (bool on);
   // Silences the whole signal state of every slot of the subtree, beyond
   // what clearing the buffers does; allocates nothing.
   void Reset_DSP_State ();
   // Every slot of the subtree plays on as a newly built one, and the
   // node's modulation tree with the time its generators keep; allocates
   // nothing.
   void Reset_As_New ();

   // Appends one new modulation node per slot parameter of the subtree.
   void SG_Process_Collect_FX_SG_Proc (std::vector <SG_Processor *> *out);
   void SG_Process_Delete ();
   void SG_clean_delete_SG_Proc_CHAIN_list ();

   // One slice of at most 64 samples; allocates nothing.
   void SG_Process_execute_node (juce::AudioPlayHead::CurrentPositionInfo *position, float *left, float *right,
                                 int *slice_scratch, int sample_count, std::vector <WTS_Structure *> *requests);
   // Runs the node's modulation, then its slot, then its children, all in
   // place on the same buffers.
   void process_Stereo (juce::AudioPlayHead::CurrentPositionInfo *position, float *left, float *right,
                        float *side_left, float *side_right, float *dry_left, float *dry_right,
                        int *slice_scratch, bool *follow_transport, juce::MidiBuffer &midi,
                        int start_sample, int sample_count, std::vector <WTS_Structure *> *requests, int latency);

   // Moves this node's records, then per child its slot's records and the
   // child's subtree, depth first, to out.
   void COMMAND_get_ENGINE_POST_to_GUI (std::vector <COMMAND_POST *> *out);

   // Fills the root from a design document's body (the first child of its
   // DFX root): display values, slots, structure generators, decoration
   // generators and the level table. False, with nothing changed, when the
   // body is missing, has no PGUI, or has more than MAX_DESIGN_SLOTS slots,
   // more than MAX_DESIGN_STRUCTURE structure generators or a structure
   // level above 511, or a negative count, or would hold more than
   // MAX_DESIGN_BYTES by the estimate below. The caller
   // rebuilds the tree afterwards.
   bool load_XML_TAVO_FX (const juce::XmlElement *body, std::vector <SG_Processor *> *pool);
   // The checks above alone, so that an installer refuses exactly what the
   // loader would refuse.
   static bool check_XML_TAVO_FX (const juce::XmlElement *body);
   // What the design's slots and generators would hold once prepared at the
   // highest sample rate, from its counts and effect types, before anything
   // is built; 0 for a body that the sizes alone refuse.
   static size_t estimate_XML_TAVO_FX_bytes (const juce::XmlElement *body);

   // Slot-tree topology, on the root. The full rebuild: repairs the
   // generator graph, closes empty levels, rebuilds the master control
   // copies and every modulation node, and tells the editor (525). The flag
   // is not read.
   void Rebuild_FX_and_send_to_GUI (bool unused);
   // Drops generators that drive nothing, sorts and renumbers the rest
   // without gaps, rebuilds child records and bottom lists, and decides each
   // generator's display kind and width.
   void Check_and_Correct_Missing_Connection_In_SG_PARENT ();
   void MASTER_SG_CHAIN_Rebuild ();
   // The rebuild in two halves: new master control copies of the tree as it
   // stands (copies of the sources only, so they may be built on outside
   // the claim), and putting them in place of the old, which copies then
   // holds.
   std::vector <SG *> MASTER_SG_CHAIN_Make () const;
   void MASTER_SG_CHAIN_Install (std::vector <SG *> &copies);
   // Every level from level (at least 1) upward moves down by one.
   void Down_SG_CHAIN_One_Level_Above_Level (int level);
   // Moves the parent and follow links of the slots' parameter generators.
   void Global_Reassign_FX_CHAIN (int old_lv, int old_sg, int new_lv, int new_sg);
   // 1: b is a plain child of a; 2: a modulates control *control of b; else
   // 0. control may be null, else it is -1 unless the result is 2.
   static int are_they_parent_and_child (const SG *a, const SG *b, int *control);
   // Releases a modulation node's cached input lists, then the node; null
   // is ignored.
   static void destroy_processor (SG_Processor *node);
   // The generator's cached full bottom list, and the plain one that stops
   // at control links; filled when empty. A ring adds nothing.
   std::vector <SG *> *find_most_bottom_child_list (SG *sg);
   std::vector <SG *> *find_most_bottom_child_list_STOP_AT_SGC (SG *sg);
   // Marks the generator and, through its control links, the generators
   // modulating it for removal. The flag is not read.
   void LV_delete_on_same (SG *sg, bool unused);
   // Sets the input position of the generator with that identity (a slot
   // parameter is reached through the child nodes) and sends its label.
   // Mode 0 or 5 (the shape selection); the last flag is not read.
   void FX_SG_KNOB_SetValue (int ID_RK, int ID_LV, int ID_FX, int ID_SG, float value, int mode, bool send, bool unused);
   // Mode 0 or 5 for a generator of this node's own chain, already found.
   void SG_KNOB_SetValue (SG &s, float value, int mode, bool send);

   // The element type (FFX_ELEMENT_TYPE) of a control by its display kind.
   static int32_t FFX_Element_Type (const SG_DATA &d);
   // The most segments of a shape of the generator or of one of its morph
   // pairs: the longest curve the editor feed may copy from it.
   static size_t longest_curve_of (const SG &g);
   // The longest curve of the root's generators.
   size_t longest_curve () const;

   // Editor feed, on the root. The window-lock message (505) and, in view
   // modes 1 and 2, the scene data; the second form posts the control
   // descriptions given (null: none, as for no master control copies) and
   // rebuilds nothing.
   void resend_MASTER_VELQ_LOCK_WH_INFO ();
   void resend_MASTER_VELQ_LOCK_WH_INFO (std::vector <FFX_Element *> *elements);
   // View mode 1 or 2: the window-lock resend sends the scene data.
   bool shows_scene () const { return MASTER_show_VELQ == 1 || MASTER_show_VELQ == 2; }
   // Rebuilds the master control copies and posts one control description
   // per copy (509); in view mode 2 also the labels of the "*" controls.
   void OPENGL_Send_FFX_Data ();
   // The control descriptions of master control copies that no other
   // thread uses; builds their morph lists. Allocates.
   static std::vector <FFX_Element *> *FFX_Elements_Of (std::vector <SG *> &copies, float proportion);
   // Posts the generator's value label (512) for its master control copy.
   void Send_Label_Value_for_this_sg (SG *sg, bool flag);
   // Posts 512 with a copy of text (up to 128 bytes, may be null) for the
   // master control copy with that identity, without a text when discard is
   // set. Allocates nothing once the processor is prepared.
   void FX_SG_MASTER_KNOB_send_Label_Value_to_GUI (int ID_RK, int ID_LV, int ID_FX, int ID_SG, bool discard,
                                                  const char *text, bool flag);

   // The shape editor, on the root. A control of the open generator was
   // released or set: the pool node takes it over; Morph snaps to a shape
   // at the end of a Morph gesture and drives the generator feeding it;
   // Sync sets the sync kind.
   void SG_EDITOR_SGC_Set_Value_from_GUI_UP (SG *sg, int control, float value);
   // Sends the open editor its control values (539) and, during a Morph
   // gesture, the morph position (532) and the current shape (529); a
   // pending 529 or 539 of the generator takes the newer copy instead.
   void SG_EDITOR_SGC_Global_Update_to_GUI (int ID_RK, int ID_LV, int ID_SG);
   // Links the shape editor to a generator (its controls go to the pool's
   // fake nodes) or unlinks it (they come back).
   void Enable_SG_EDITOR_SGC_Prop (bool on, int ID_RK, int ID_LV, int ID_SG);
   // Pool node control (0 to 17) takes the control over with the value;
   // null, with nothing changed, when there is none.
   SG_Processor *SG_EDITOR_Pool_Take_Over (int control, float value);
   // The sync kind that a Sync control value selects; true, with a resync
   // requested, when it differs from the generator's.
   bool SG_EDITOR_Set_Sync (SG *sg, float value);
   // A Morph value of the open generator passes to what feeds its Morph:
   // its parent for an LFO generator with one, else the generator linked to
   // its Morph control (FLW and LFO generators only).
   void SG_EDITOR_Morph_to_Source (SG *sg, float value);

   // Host parameters. The list is made once, by the first master rebuild.
   void HOST_PARAM_create_vector ();
   // Null when the copy has no host order.
   TAVO_HOST_PARAM *HOST_PARAM_get_HOST_PARAM_from_MASTER_SG (SG *copy, int master_index);
   // After a preset or a host state: clears the slots' buffers, gives every
   // host parameter its generator's position, which becomes its last value,
   // queues the host's notice of it, and marks every generator for the
   // editor feed. After the host's own state (changed_only) a parameter is
   // told only when its value changed: the host set the state and holds the
   // rest, but a value the state stores otherwise than the host had it (a
   // trigger, stored released) is the plug-in's change. notices, when
   // given, takes the notices in place of host_notices.
   void HOST_PARAM_update_all_values_after_preset_Load (bool changed_only = false, Host_Notice_Queue *notices = nullptr);
   // Applies a normalised host value: the record's last value, its master
   // control copy's input position and, for a structure generator, the
   // generator's "In" control, label flag and position.
   void HOST_PARAM_apply_value (TAVO_HOST_PARAM &record, float value);
   SG *host_param_generator (TAVO_HOST_PARAM &record, const SG_DATA &copy);

   // Presets, on the root. A save writes its document from a copy of the
   // tree (VELQ_Preset_Snapshot).

   // Applies a Preset_Data element (null does nothing) to the generators
   // connected to the master, skipping those the load mode excludes when
   // asked; sets the editor restore values when it carries them.
   void Load_XML_TAVO_PRESET (const juce::XmlElement *preset_data, bool apply_load_mode);
   // Loads a preset file, expecting header_name (the node's preset name when
   // null) + "_PRESET". A failure posts its code (514 to 522) and changes
   // nothing; otherwise the positions the load mode allows go back to their
   // defaults, the preset is applied and the host parameters refreshed.
   // False when the file could not be read (the error record is posted).
   // Reads and applies at once: for the message thread only.
   bool Load_VELQ_Preset (const char *path, const char *header_name);
   // The header a preset file of this node begins with: header_name (the
   // node's preset name when null) + "_PRESET".
   juce::String VELQ_Preset_Header (const char *header_name) const;
   // Applies a preset file read beforehand, as Load_VELQ_Preset does after
   // its reading; allocates nothing. What the generators gave up goes to
   // the stage, to be freed with it off the audio thread. A failure is
   // posted in failure_record when one was taken beforehand (the user waits
   // for it; a dry pool must not drop it), else in a record of the pool.
   bool Load_VELQ_Preset_Stage (VELQ_Preset_Stage &stage, COMMAND_POST *&failure_record);
   bool Load_VELQ_Preset_Stage (VELQ_Preset_Stage &stage);
   // The generator connected to the master whose preset slot is number - 1,
   // when a master control copy (not special) has its identity; null
   // otherwise. copy is set to that master control copy.
   SG *preset_target (int64_t number, const SG **copy) const;
   // Writes a PRESET document as the preset file at path under the node's
   // header; false, with any old file kept, when it cannot be written.
   bool Save_VELQ_Preset (const juce::XmlElement &preset, const juce::String &path) const;
   // Whether a master generator with that lock value takes a preset in the
   // load mode; modes other than 0, 1 and 2 take every preset.
   static bool load_mode_applies (int load_mode, int lock);

   // Lookups. The first generator of this node's list with that identity.
   SG *find_SG (int ID_RK, int ID_LV, int ID_FX, int ID_SG) const;
   // The same, except that a negative level names the parameter generator
   // min (ID_SG, count - 1), or 0 for a negative ID_SG, of child node ID_FX's
   // slot. Null when there is none.
   SG *find_SG_or_FX_Param (int ID_RK, int ID_LV, int ID_FX, int ID_SG) const;
   // The first master control copy with that identity, decoration copies
   // skipped.
   SG *find_MASTER_SG (int ID_RK, int ID_LV, int ID_FX, int ID_SG, int *position) const;

   std::vector <Engine_FX_Chain *> FX_CHAIN;              // owned; index = the child's ID_FX
   std::vector <SG *> SG_CHAIN;                           // owned structure generators
   std::vector <SG *> MASTER_SG_CHAIN;                    // owned master control copies
   std::vector <SG_Processor *> *SG_Proc_FX = nullptr;    // owned, null until built
   Engine_FX *FX = nullptr;                               // owned slot; null in the root
   std::vector <TAVO_HOST_PARAM *> *HOST_PARAM;           // shared with the processor
   // Where the root queues what the host is to hear of a parameter it set;
   // the processor's, or null for a tree that tells nobody.
   Host_Notice_Queue *host_notices = nullptr;
   // Counts the loads of the generator list and the rebuilds of the master
   // control copies: a generator a host record found holds until the next.
   uint32_t generators_built = 1;

   // Per-level display values of the structure generators.
   float WH_P [NBR_LEVELS];
   bool WH_S [NBR_LEVELS];
   int32_t WH_C [NBR_LEVELS];
   char WH_N [NBR_LEVELS] [TEXT_SIZE] = {};

   char TEMP_DEV_NAME_FOR_PRESET [TEXT_SIZE] = {};
   float Global_SCREEN_DIV = 0.75f;

   int ID_RK;
   int ID_LV;
   int ID_FX;

   double sample_rate = -1.0;
   int latency = 0;
   double seconds_per_sample = 1.0;
   double display_timer = 0.0;
   int block_size = -1;
   fast_Bezier *bezier;

   SG *SG_SPECIAL [SG_SPECIAL_COUNT] = {};

   juce::String preset_name;
   bool preset_modified = false;
   int load_mode = -1;
   bool help_overlay = false;
   bool settings_page = false;
   int meter_display = 0;
   int editor_value = 0;
   bool modulation_reset = false;
   // Set by whatever writes to generators between two slices (the audio
   // block's analysis, a host value, a loaded preset); the next slice then
   // looks at every resting chain again.
   bool written_between_slices = false;
   // Set by the audio block before its first slice: nothing was written to
   // the chains since the previous block's last slice.
   bool block_follows = false;
   bool morph_gesture = false;
   // Whether an editor exists, as the audio block last saw it and as an
   // opening editor's engine part sets it.
   bool editor_exists = true;
   bool editor_active = false;
   int editor_ID_RK = -1;
   int editor_ID_LV = -1;
   int editor_ID_SG = -1;
   // The processor's 18 modulation nodes, not owned. While the shape editor's
   // generator is built, entry i is that generator's fake node of control i,
   // which the chain list owns; the processor's own node waits in pool_lent
   // and is put back before the chain list is freed.
   std::vector <SG_Processor *> *pool;
   SG_Processor *pool_lent [NBR_POOL] = {};
   std::vector <SG_Processor *> SG_Proc_CHAIN;            // owned
   SG_EDITOR_SGC_FOR_GUI_UPDATE SG_EDITOR_SGC;
   bool resync_request = true;
   // Where the next slice of the current host block starts, once one ran.
   int next_slice_start = -1;
   bool slice_follows = false;
   // Every root of the previous slice rested, at this rate and bar length:
   // a following slice finds them all as they stood and skips the walk.
   bool all_resting = false;
   double all_resting_rate = 0.0;
   double all_resting_bar = 0.0;
   // Which roots a following slice must ask at all.
   SG_Rest_Groups rest_groups;

   int MASTER_show_VELQ = 0;
   float VELQ_Lock_WH_Proportion = 6.5f;
   bool VELQ_Lock_WH = false;
   bool VELQ_wasopengl = false;
   int VELQ_openGL_currently_edited = 0;

   // Transport seen at the previous slice, and the bar length from it.
   double last_bpm = 0.0;
   int last_numerator = 0;
   int last_denominator = 0;
   double seconds_per_bar = 2.0;
   // The last tempo and numerator above 0; a host reporting 0 keeps them.
   double valid_bpm = 120.0;
   int valid_numerator = 4;

   // Set by a host state restore, used by the next editor.
   bool editor_restore = false;
   int editor_restore_height = 0;
   juce::String editor_restore_label;

private:
   void post_window_lock ();
   // The scene data (509) with these control descriptions, which the record
   // takes over, and in view mode 2 the labels; nothing for null.
   void post_FFX_Data (std::vector <FFX_Element *> *elements);
   // Each master control copy with a host order learns the position of its
   // host parameter record (-1 none), the copies being at the positions
   // they have in the list.
   void assign_host_param_indices (std::vector <SG *> &copies) const;

   // Puts the processor's own nodes back into the pool.
   void SG_Process_Pool_Return ();
   // The restart of the modulation tree built on this node.
   void Reset_Modulation_As_New ();
   void bottom_list_walk (SG *sg, bool stop_at_control, int depth);
   void repair_drop_idle_generators ();
   void repair_renumber ();
   void repair_child_records ();
   void repair_display_kinds ();
};
