/* The VST 2.4 interface as a host sees it, in the interface's own numbers,
 * written out here rather than taken from the headers the plug-in is built
 * against, so that a wrong number on either side shows. C and C++. */
#pragma once

#include <stdint.h>

enum
{
   EFFECT_MAGIC = 0x56737450,

   HOST_AUTOMATE = 0,
   HOST_VERSION = 1,
   HOST_GET_TIME = 7,
   HOST_IO_CHANGED = 13,
   HOST_UPDATE_DISPLAY = 42,
   HOST_BEGIN_EDIT = 43,
   HOST_END_EDIT = 44,

   EFF_OPEN = 0,
   EFF_CLOSE = 1,
   EFF_SET_PROGRAM = 2,
   EFF_GET_PARAM_NAME = 8,
   EFF_SET_SAMPLE_RATE = 10,
   EFF_SET_BLOCK_SIZE = 11,
   EFF_MAINS_CHANGED = 12,
   EFF_EDIT_GET_RECT = 13,
   EFF_EDIT_OPEN = 14,
   EFF_EDIT_CLOSE = 15,
   EFF_EDIT_IDLE = 19,
   EFF_IDENTIFY = 22,
   EFF_GET_CHUNK = 23,
   EFF_SET_CHUNK = 24,
   EFF_STRING_TO_PARAMETER = 27,
   EFF_GET_INPUT_PROPERTIES = 33,
   EFF_GET_OUTPUT_PROPERTIES = 34,
   EFF_SET_BYPASS = 44,
   EFF_GET_EFFECT_NAME = 45,
   EFF_VENDOR_SPECIFIC = 50,
   EFF_CAN_DO = 51,
   EFF_GET_VST_VERSION = 58,
   EFF_BEGIN_SET_PROGRAM = 67,
   EFF_END_SET_PROGRAM = 68,
   EFF_START_PROCESS = 71,
   EFF_STOP_PROCESS = 72,
   EFF_BEGIN_LOAD_PROGRAM = 76,
   EFF_GET_NUM_MIDI_INPUT_CHANNELS = 78,
   EFF_GET_NUM_MIDI_OUTPUT_CHANNELS = 79,

   TIME_PLAYING = 1 << 1,
   TIME_PPQ_POS_VALID = 1 << 9,
   TIME_TEMPO_VALID = 1 << 10,
   TIME_SIG_VALID = 1 << 13,

   PIN_IS_ACTIVE = 1,
   PIN_IS_STEREO = 2,
   PIN_USE_SPEAKER = 4
};

struct AEffect;
typedef intptr_t (*Host_Callback) (struct AEffect *, int32_t, int32_t, intptr_t, void *, float);
typedef intptr_t (*Dispatcher) (struct AEffect *, int32_t, int32_t, intptr_t, void *, float);
typedef void (*Process) (struct AEffect *, float **, float **, int32_t);
typedef void (*Process_Double) (struct AEffect *, double **, double **, int32_t);

/* The interface's effect record, as far as a host reads it. */
struct AEffect
{
   int32_t magic;
   Dispatcher dispatcher;
   Process process_deprecated;
   void (*set_parameter) (struct AEffect *, int32_t, float);
   float (*get_parameter) (struct AEffect *, int32_t);
   int32_t num_programs;
   int32_t num_params;
   int32_t num_inputs;
   int32_t num_outputs;
   int32_t flags;
   intptr_t reserved1;
   intptr_t reserved2;
   int32_t initial_delay;
   int32_t real_qualities;
   int32_t off_qualities;
   float io_ratio;
   void *object;
   void *user;
   int32_t unique_id;
   int32_t version;
   Process process_replacing;
   Process_Double process_double_replacing;
};

/* What the host's time call answers. */
struct Time_Info
{
   double sample_pos;
   double sample_rate;
   double nano_seconds;
   double ppq_pos;
   double tempo;
   double bar_start_pos;
   double cycle_start_pos;
   double cycle_end_pos;
   int32_t time_sig_numerator;
   int32_t time_sig_denominator;
   int32_t smpte_offset;
   int32_t smpte_frame_rate;
   int32_t samples_to_next_clock;
   int32_t flags;
};

struct Pin_Properties
{
   char label [64];
   int32_t flags;
   int32_t arrangement_type;
   char short_label [8];
   char future [48];
};
