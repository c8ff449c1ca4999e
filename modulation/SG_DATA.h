#pragma once

#include <cstdint>
#include <type_traits>

// Kinds of shape generator (SG_DATA::SG_MODE).
enum
{
   SG_MODE_FLW  = 0,
   SG_MODE_LFO  = 1,
   SG_MODE_SEQ  = 2,
   SG_MODE_ENV  = 3,
   SG_MODE_WAV  = 4,
   SG_MODE_META = 6
};

// Index of SG_DATA::SG_VPG.
enum
{
   TAVO_VPG_VST    = 0,
   TAVO_VPG_PRESET = 1,
   TAVO_VPG_GROUP  = 2,
   TAVO_VPG_LOCK   = 3,
   TAVO_VPG_COUNT  = 4
};

// Index of the 18 controls of every generator.
enum
{
   SGC_IN      = 0,
   SGC_UP      = 1,
   SGC_DOWN    = 2,
   SGC_INERTIA = 3,
   SGC_MORPH   = 4,
   SGC_RATE    = 5,
   SGC_SYNC    = 6,
   SGC_REC     = 7,
   SGC_RETRIG  = 8,
   SGC_RESYNC  = 9,
   SGC_A       = 10,
   SGC_D       = 11,
   SGC_S       = 12,
   SGC_R       = 13,
   SGC_TRIG    = 14,
   SGC_OTHER   = 15,
   SGC_PROC    = 16,
   SGC_MIXER   = 17,
   SGC_COUNT   = 18
};

// The flat property record of a shape generator. It holds no pointers and is
// duplicated by a plain byte copy. The member initialisers are the values a
// new generator starts with.
struct SG_DATA
{
   static constexpr int TEXT_SIZE     = 128;
   static constexpr int NBR_COLORS    = 13;
   static constexpr int NBR_FFX_PARAM = 64;
   static constexpr int NBR_FFX_GROUP = 4;
   static constexpr int NBR_HISTORY   = 8;

   // Identity in the slot tree; ID_LV below 0 marks a parameter generator of
   // slot ID_FX.
   int32_t ID_RK = 0;
   int32_t ID_LV = 0;
   int32_t ID_FX = 0;
   int32_t ID_SG = 0;

   char SG_NAME [TEXT_SIZE] = {};
   char SG_FINAL_LABEL [TEXT_SIZE] = {};

   int32_t SG_MODE = SG_MODE_LFO;

   float SG_GUI_POS_CURRENT_IN = 0.f;
   float SG_GUI_POS_CURRENT_OUT = 0.f;
   float SG_GUI_POS_FOLLOW_OUT = 0.f;
   float SG_GUI_POS_DEFAULT = 0.f;

   // The modulation engine wrote the three position values in this slice.
   bool SG_VALUE_WRITTEN = false;
   // The morphed shape has to be rebuilt or was rebuilt.
   bool SG_SHAPE_CHANGED = false;

   bool SG_IS_MASTER = false;
   bool SG_IS_CONNECTED_TO_MASTER = false;

   // One of the main surface's decoration generators (BACK, FRONT, the
   // plaques, the superforms) or a copy of one; no document sets it.
   bool SG_IS_SPECIAL = false;

   // Set only while the slot tree's walk over child links is inside the
   // generator, so that a ring of links ends; clear otherwise.
   bool SG_LINK_CHECKED = false;

   int32_t SG_VPG [TAVO_VPG_COUNT] = { -1, -1, -1, -1 };

   // Host parameter that this master generator drives; -1 none.
   int32_t SG_HOST_PARAM_INDEX = -1;

   int32_t CONNECTED_TO_PARENT_SG = -1;
   int32_t CONNECTED_TO_PARENT_LV = -1;
   int32_t CONNECTED_TO_CHILD_GUI_FOLLOW_SG = -1;
   int32_t CONNECTED_TO_CHILD_GUI_FOLLOW_LV = -1;
   int32_t CONNECTED_TO_CHILD_FX_LABEL_LV = -1;
   int32_t CONNECTED_TO_CHILD_FX_LABEL_FX = -1;
   int32_t CONNECTED_TO_CHILD_FX_LABEL_SG = -1;

   // 32-bit ARGB colours.
   int32_t SG_COLOR [NBR_COLORS] = {};
   int32_t SG_COLOR_DEFAULT = 0;

   float FFX_PARAM [NBR_FFX_PARAM] = {};
   bool FFX_GROUP [NBR_FFX_GROUP] = {};

   // Set: the generator is not written to presets.
   bool SG_EXCLUDE_FROM_PRESET = false;

   // Display history of an LFO generator for the main surface.
   float SG_HISTORY_POS [NBR_HISTORY] = {};
   float SG_HISTORY_VALUE [NBR_HISTORY] = {};
   float SG_HISTORY_PULSE [NBR_HISTORY] = {};
   int32_t SG_HISTORY_INDEX = 0;
   bool SG_HISTORY_RECORDING = false;
   // Samples since the last history entry, and between entries.
   int32_t SG_HISTORY_COUNTER = 0;
   int32_t SG_HISTORY_INTERVAL = 64;
   // The history must be sent to the editor.
   bool SG_HISTORY_PENDING = false;

   // Set by the processor to ask for a recording of this generator's value.
   bool SG_RECORD_REQUEST = false;
   // Set: the value label is sent again even when the value is unchanged
   // (a host parameter dragged in the editor).
   bool SG_LABEL_FLAG = false;
   // Reserved engine flag; it stays false.
   bool SG_ENGINE_FLAG_RESERVED = false;

   bool SG_GENERATES_TAVO_TRIGS = false;

   float SG_GUI_X = 0.f;
   float SG_GUI_Y = 0.f;
   float SG_GUI_W = 0.1f;
   float SG_GUI_H = 1.f;

   // X below 0: the master control is not placed.
   float SG_MASTER_GUI_X = -1.f;
   float SG_MASTER_GUI_Y = 0.f;
   float SG_MASTER_GUI_W = 0.1f;
   float SG_MASTER_GUI_H = 1.f;

   float SG_MASTER_FINAL_LABEL_X = 0.5f;
   float SG_MASTER_FINAL_LABEL_Y = 0.5f;
   float SG_MASTER_FINAL_LABEL_HSIZE = 0.25f;
   float SG_MASTER_FINAL_LABEL_FONT = 0.f;

   float SG_MASTER_FINAL_UNIT_X = 0.5f;
   float SG_MASTER_FINAL_UNIT_Y = 0.5f;
   float SG_MASTER_FINAL_UNIT_HSIZE = 0.25f;
   float SG_MASTER_FINAL_UNIT_FONT = 0.f;

   // A further rectangle that no document sets.
   float SG_EXTRA_GUI_X = 0.f;
   float SG_EXTRA_GUI_Y = 0.f;
   float SG_EXTRA_GUI_W = 0.1f;
   float SG_EXTRA_GUI_H = 1.f;

   // The generator drives its slot's "On" or "Dry/Wet" parameter.
   bool SG_IS_ON_PARAM = false;
   bool SG_IS_DRYWET_PARAM = false;

   // Set: the processor sends a copy of the generator to the editor.
   bool SG_EDITOR_COPY_REQUEST = false;

   double SG_SAMPLE_RATE = 44100.0;
   int32_t SG_BLOCK_SIZE = 64;

   int32_t SG_SYNC = 0;
   int32_t SG_SYNC_PARENT = 0;
   double SG_SYNC_BAR_IN_SECOND = 4.0;

   // Position in cycles advanced with the shape's speed, the same without
   // the speed, and cycles per sample.
   double SG_PHASE = 0.0;
   double SG_PHASE_RAW = 0.0;
   double SG_PHASE_STEP = 1.0 / 44100.0;

   bool SG_STICK_SECOND_LFO_TO_HOST = true;

   // The tempo phase must be taken again from the host position; a
   // retrigger fired and waits for the trigger input to fall.
   bool SG_RESYNC = false;
   bool SG_RETRIG_ARMED = false;

   int32_t SG_GRID_XY_LINK = 1;
   int32_t SG_GRID_X = 16;
   int32_t SG_GRID_Y = 16;
   int32_t SG_GRID_SNAP = 0;
   int32_t SG_PENCIL_MODE = 0;
   int32_t SG_GUI_SHOWS_AS = 0;
   int32_t SG_GUI_SHOWS_IS = 0;
   int32_t SG_GUI_SHOWS_AS_FORCED = -1;

   float SGC_GUI_CURRENT_IN [SGC_COUNT] = { 0.f, 0.f, 0.f, 0.f, 0.f, 0.81f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.1f, 0.5f, 0.2f, 0.f, 0.f, 0.f, 0.5f };
   float SGC_GUI_CURRENT_OUT [SGC_COUNT] = { 0.f, 0.f, 0.f, 0.f, 0.f, 0.81f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.1f, 0.5f, 0.2f, 0.f, 0.f, 0.f, 0.5f };
   // Entry SGC_MORPH is the morph position.
   float SGC_GUI_FOLLOW_OUT [SGC_COUNT] = { 0.f, 0.f, 0.f, 0.f, 0.f, 0.81f, 0.f, 0.5f, 0.f, 0.f, 0.f, 0.1f, 0.5f, 0.2f, 0.f, 0.f, 0.f, 0.5f };
   // ID_SG of the generator (same ID_RK, ID_LV, ID_FX) feeding each control.
   int32_t SGC_P [SGC_COUNT] = { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };

   // 0 steps to the nearest shape, 1 eased morph, other values linear.
   int32_t SG_SHAPE_MORPH_MODE = 1;
   int32_t SG_UNIT = 0;

   // Values of a META parameter of the main noise effect.
   float METAFLOAT [2] = {};
   int32_t METAINT [2] = {};
   bool METABOOL = false;
};

static_assert (std::is_trivially_copyable <SG_DATA>::value, "SG_DATA is copied byte for byte");
