#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class SG;

namespace juce
{
class AudioParameterChoice;
class AudioParameterFloat;
class AudioProcessorParameter;
}

// One host parameter: the framework's parameter object for one master
// control copy that the design gives a host order. The slot tree makes the
// records once; the processor owns them, and the host owns the parameter
// objects once the processor has added them.
struct TAVO_HOST_PARAM
{
   static constexpr int TEXT_SIZE = 128;

   bool is_choice = false;
   // The copy's SG_VPG [TAVO_VPG_VST]: the sort key, and the ID in decimal.
   int32_t host_order = -1;
   char name [TEXT_SIZE] = {};
   juce::AudioParameterChoice *param_choice = nullptr;
   juce::AudioParameterFloat *param_float = nullptr;
   // The normalised value last applied to the generators by the audio block.
   float last_value = 0.f;
   // The float parameter's own value at the audio block's last poll: while it
   // stays, so does its normalised value.
   float last_raw = std::numeric_limits <float>::quiet_NaN ();
   // Set by the parameter object's hook at every value written to it,
   // cleared by the audio block's poll before it reads the value; null
   // while the object does not mark its writes.
   std::shared_ptr <std::atomic <bool>> written;
   // Set by the editor around a drag of the control, read by the audio block.
   std::atomic <bool> editor_gesture { false };
   // Set by the editor when a momentary button is pressed: the audio block
   // applies the pressed value 1 for one block even when the release came
   // first, so that a click handled in one go (a busy message thread hands
   // over press and release together) still reaches the engine.
   std::atomic <bool> press_pending { false };
   // The final label carries ":HASFOL:"; read by the editor while it drags.
   bool has_follow = false;
   // Position of the record's copy in the root's master control copies.
   int32_t master_index = -1;
   // The generator a value was last written to and its place in the root's
   // generator list, as found after the list's load or rebuild numbered
   // generator_built; searching the list for every value is dear while the
   // host automates. Only the audio thread reads and writes them.
   SG *generator = nullptr;
   std::size_t generator_index = 0;
   uint32_t generator_built = 0;
   // Choices of a choice record; 0 for a float record; -1 for a unit kind
   // outside 0 to 63 and -2 for an unresolvable counted kind, whose value
   // reads as 0.
   int32_t choice_count = 0;

   // The choice parameter of a choice record, else the float one; may be null.
   juce::AudioProcessorParameter *get_parameter () const;
   // The value that the parameter object's value stands for in the engine
   // (0 to 1): a float's value through its range, choice i of k as
   // i / (k - 1); 0 without an object or choices.
   float position () const;
   // A float's raw value through its range, within 0 to 1; a value that is
   // not a number reads as 0.
   float float_position (float raw) const;
};

// Frees the records and the list. The parameter objects go too unless a
// processor has taken them over.
void HOST_PARAM_delete_vector (std::vector <TAVO_HOST_PARAM *> *list, bool parameters_taken_over);
