#pragma once

#include <juce_core/juce_core.h>

// The order of preset files and of a pack's names: by file name without
// ".txt", case ignored, numbers compared as text ("Bass 10" before
// "Bass 2"); a name whose trailing number is 0 or missing counts as
// followed by " 0".
juce::String preset_order_key (const juce::String &path_or_name);
bool preset_order_less (const juce::String &a, const juce::String &b);
void sort_in_preset_order (juce::StringArray &list);
