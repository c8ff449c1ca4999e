/*
 * Turns a parameter object's current value into the engine's 0 to 1 position and frees the record
 * list.
 */
#include "core/TAVO_HOST_PARAM.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

juce::AudioProcessorParameter *TAVO_HOST_PARAM::get_parameter () const
{
   if (is_choice)
   {
      return param_choice;
   }
   return param_float;
}

float TAVO_HOST_PARAM::position () const
{
   if (! is_choice)
   {
      return (param_float != nullptr) ? float_position (param_float->get ()) : 0.f;
   }
   const int k = choice_count;
   if (param_choice == nullptr || k <= 0)
   {
      return 0.f;
   }
   const int i = std::clamp (param_choice->getIndex (), 0, k - 1);
   // With k = 5, index 3 gives 3 * 0.25 = 0.75; a single choice gives 1 before the division is
   // reached.
   return (i == k - 1) ? 1.f : (i == 0) ? 0.f : float (i) * (1.f / float (k - 1));
}

float TAVO_HOST_PARAM::float_position (float raw) const
{
   const float v = param_float->convertTo0to1 (raw);
   // A NaN fails the comparison and becomes 0.
   return (v > 0.f) ? std::min (v, 1.f) : 0.f;
}

void HOST_PARAM_delete_vector (std::vector <TAVO_HOST_PARAM *> *list, bool parameters_taken_over)
{
   if (list == nullptr)
   {
      return;
   }
   for (TAVO_HOST_PARAM *record : *list)
   {
      // Objects taken over have another owner, and deleting them here would free them twice.
      if (record != nullptr && ! parameters_taken_over)
      {
         delete record->param_choice;
         delete record->param_float;
      }
      delete record;
   }
   delete list;
}
