#pragma once

#include "fxslot/FX_Param_Values.h"

#include <vector>

class FX_Slot_Engine;
struct COMMAND_POST;
class SG;
class SG_Processor;
class fast_Bezier;
struct WTS_Structure;

namespace juce
{
class MidiBuffer;
class XmlElement;
}

// One effect slot of the slot tree: an effect type (0 .. 87) with one shape
// generator and one modulation node per parameter, and the type's engine.
// The chain calls it in this order: construction, SG_Process_Construct_LEVEL_FX
// whenever the modulation tree is rebuilt, prepareToPlay, process_Stereo once
// per slice of at most 64 samples, Clear_Buffers between slices, destruction.
class Engine_FX
{
public:
   static constexpr int MAX_BLOCK = 64;

   // The effect type that the constructor reads from a slot element; 0 for
   // a null element.
   static int read_Effect_Type (const juce::XmlElement *element, bool short_keys);

   // element may be null (a Delay slot with default parameters).
   Engine_FX (const juce::XmlElement *element, double sample_rate, int latency, bool short_keys, fast_Bezier *bezier);
   ~Engine_FX ();
   Engine_FX (const Engine_FX &) = delete;
   Engine_FX &operator = (const Engine_FX &) = delete;

   void prepareToPlay (double sample_rate, int block, int latency, fast_Bezier *bezier);
   void Init_FX_Base (double sample_rate, int latency, fast_Bezier *bezier);
   void set_Samplerate (double sample_rate, int latency);

   // Describes parameter index in the generator's record.
   void SG_Init_param (SG *sg, int index);

   // Creates one modulation node per parameter; the list takes them.
   void SG_Process_Construct_LEVEL_FX (std::vector <SG_Processor *> *nodes, fast_Bezier *bezier);

   void Clear_Buffers ();
   // The engine's whole signal state silenced; allocates nothing.
   void Reset_DSP_State ();
   // The slot plays on as a newly built one whose buffers were cleared;
   // allocates nothing.
   void Reset_As_New ();

   // One slice in place. The second input pair and the value before the
   // length are not used.
   void process_Stereo (float *left, float *right, float *left_2, float *right_2,
                        float *dry_left, float *dry_right, int *trigger_words, bool *sync_flag,
                        std::vector <WTS_Structure *> *requests, juce::MidiBuffer &midi_out,
                        int start_sample, int unused, int n);

   // Values of parameter index for the current slice, from its node.
   FX_Param_Values get_Param (int index) const;
   // The node of parameter index, for engines that read their values
   // inline; it exists whenever the slot processes.
   SG_Processor *get_Node (int index) const { return _nodes [index]; }

   // The label of a forwarded parameter of an effect-module slot at norm, in
   // the module's units, into text (128 bytes). False, text untouched, for
   // other slots and parameters; the caller then formats the label itself.
   bool get_QZ_String_from_Norm (int index, float norm, char *text) const;

   int get_Effect_Type () const { return _effect_type; }
   int get_Param_Count () const { return _param_count; }
   std::vector <SG *> &get_SG_List () { return _sgs; }
   double get_Sample_Rate () const { return _sample_rate; }
   int get_Block () const { return _block; }
   int get_Latency () const { return _latency; }
   // The engine of the slot's type; null for a type without one.
   FX_Slot_Engine *get_Engine () const { return _engine; }

   // The display counter of the main noise type: 0 .. 7.
   int &display_Counter () { return _display_counter; }

   // Records for the editor, collected by the chain's harvest, which owns
   // them; the slot itself posts nothing.
   std::vector <COMMAND_POST *> POST_list;

   int ID_RK = 0;
   int ID_LV = 0;
   int ID_FX = 0;

   // Set by the chain from the "Waveform" preference.
   bool compute_Waveforms = false;

private:
   bool nodes_ready () const { return _nodes_ready; }

   int _effect_type = 0;
   int _param_count = 0;
   std::vector <SG *> _sgs;
   std::vector <SG_Processor *> _nodes;   // not owned
   // Every parameter has its node: kept with _nodes.
   bool _nodes_ready = false;
   FX_Slot_Engine *_engine = nullptr;
   double _sample_rate = -1.0;
   int _block = -1;
   int _latency = 0;
   int _display_counter = 0;
};
