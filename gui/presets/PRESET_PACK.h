#pragma once

#include <juce_core/juce_core.h>

// One preset pack of the browser: a first-level sub-folder of the presets
// folder and the names of the presets below it. The preset browser owns
// its records.
struct PRESET_PACK
{
   // Offers a preset to the record: true when it takes it or already holds
   // it (case ignored), false when the record is another pack's.
   bool blind_add_preset (const juce::String &pack_name, const juce::String &pack_path, const juce::String &preset_name);

   // Set once the record holds a name.
   bool used = false;
   // The folder's name.
   juce::String name;
   // The pack's folder, ending with "/".
   juce::String path;
   // File names without extension (no folder, no tag), in preset order,
   // none twice without regard to case.
   juce::StringArray presets;
};
