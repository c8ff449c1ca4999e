#pragma once

#include "core/POST_COMMAND.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

class Engine_FX;
class SG;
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

   std::vector <Engine_FX_Chain *> FX_CHAIN;              // owned; index = the child's ID_FX
   std::vector <SG *> SG_CHAIN;                           // owned structure generators
   std::vector <SG *> MASTER_SG_CHAIN;                    // owned master control copies
   std::vector <SG_Processor *> *SG_Proc_FX = nullptr;    // owned, null until built
   Engine_FX *FX = nullptr;                               // owned slot; null in the root
   std::vector <TAVO_HOST_PARAM *> *HOST_PARAM;           // shared with the processor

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
   bool morph_gesture = false;
   bool editor_active = false;
   int editor_ID_RK = -1;
   int editor_ID_LV = -1;
   int editor_ID_SG = -1;
   std::vector <SG_Processor *> *pool;                    // the processor's, not owned
   std::vector <SG_Processor *> SG_Proc_CHAIN;            // owned
   SG_EDITOR_SGC_FOR_GUI_UPDATE SG_EDITOR_SGC;
   bool resync_request = true;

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
   static void destroy_processor (SG_Processor *node);
};
