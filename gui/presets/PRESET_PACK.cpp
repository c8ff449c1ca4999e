/*
 * Fills one pack record: the first offer claims it, later ones are taken only under the same name,
 * and the list is sorted again after each later addition.
 */
#include "gui/presets/PRESET_PACK.h"

#include "gui/presets/Preset_Order.h"

bool PRESET_PACK::blind_add_preset (const juce::String &pack_name, const juce::String &pack_path,
                                    const juce::String &preset_name)
{
   if (! used)
   {
      used = true;
      name = pack_name;
      path = pack_path;
      presets.add (preset_name);
      return true;
   }
   if (! name.equalsIgnoreCase (pack_name))
      return false;
   if (presets.contains (preset_name, true))
      return true;
   presets.add (preset_name);
   sort_in_preset_order (presets);
   return true;
}
