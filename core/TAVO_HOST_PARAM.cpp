#include "core/TAVO_HOST_PARAM.h"

#include <juce_audio_processors/juce_audio_processors.h>

juce::AudioProcessorParameter *TAVO_HOST_PARAM::get_parameter () const
{
   if (is_choice)
   {
      return param_choice;
   }
   return param_float;
}

void HOST_PARAM_delete_vector (std::vector <TAVO_HOST_PARAM *> *list, bool parameters_taken_over)
{
   if (list == nullptr)
   {
      return;
   }
   for (TAVO_HOST_PARAM *record : *list)
   {
      if (record != nullptr && ! parameters_taken_over)
      {
         delete record->param_choice;
         delete record->param_float;
      }
      delete record;
   }
   delete list;
}
