/*
 * Sorts preset paths or names by a text key that is built afresh for each comparison.
 */
#include "gui/presets/Preset_Order.h"

#include <algorithm>

juce::String preset_order_key (const juce::String &path_or_name)
{
   juce::String key = path_or_name;
   if (key.containsChar ('/'))
      key = key.fromLastOccurrenceOf ("/", false, true);
   if (key.containsIgnoreCase (".txt"))
      key = key.upToLastOccurrenceOf (".txt", false, true);
   // Only whether the trailing number is 0 matters: no digit other than 0.
   bool zero = true;
   // Walks back over the trailing digits: "Bass 10" meets the 1 and stays as it is, while "Bass
   // 00" and plain "Bass" get " 0" appended.
   for (int i = key.length (); --i >= 0 && juce::CharacterFunctions::isDigit (key [i]);)
      zero = zero && key [i] == '0';
   if (zero)
      key << " 0";
   return key;
}

bool preset_order_less (const juce::String &a, const juce::String &b)
{
   return preset_order_key (a).compareIgnoreCase (preset_order_key (b)) < 0;
}

void sort_in_preset_order (juce::StringArray &list)
{
   std::sort (list.begin (), list.end (), preset_order_less);
}
