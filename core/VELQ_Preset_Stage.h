#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

class SG;

// A preset file read and parsed off the audio thread: its failure code, or
// every preset element read into a generator of its own, so that the
// engine only takes the values over between two blocks (Engine_FX_Chain::
// Load_VELQ_Preset_Stage) and allocates nothing.
class VELQ_Preset_Stage
{
public:
   struct Entry
   {
      Entry ();
      ~Entry ();
      Entry (Entry &&) noexcept;
      Entry &operator = (Entry &&) noexcept;

      // "PR" + number: the preset slot number + 1.
      int64_t number = 0;
      std::unique_ptr <SG> values;
      bool has_shape = true;
      bool with_shapes = false;
   };

   // What a Preset_Data element says of itself: the form of its keys and,
   // as a host state carries them, the editor restore values (GUIH, LP).
   struct Data_Header
   {
      bool short_keys = false;
      bool editor_restore = false;
      int editor_restore_height = 0;
      juce::String editor_restore_label;
   };

   VELQ_Preset_Stage ();
   ~VELQ_Preset_Stage ();
   VELQ_Preset_Stage (const VELQ_Preset_Stage &) = delete;
   VELQ_Preset_Stage &operator = (const VELQ_Preset_Stage &) = delete;

   // Reads the preset file at path, whose text must begin with header.
   // Never on the audio thread.
   static std::unique_ptr <VELQ_Preset_Stage> read (const juce::String &path, const juce::String &header);

   // The number in a preset element's name: the name without upper-case P
   // and R, read as an integer (no digits give 0).
   static int64_t element_number (const juce::String &tag);
   // SHO, GUIH and LP of a Preset_Data element; the editor restore values
   // count only with a height of 1 or more and a name of 3 characters.
   static Data_Header read_data_header (const juce::XmlElement &preset_data);

   // 0, or the failure code that the load posts (514 to 522).
   int code = 0;
   // The file held a PRESET document; only then is anything applied.
   bool is_preset = false;
   // The document had a Preset_Data element (its first child).
   bool has_data = false;
   Data_Header data_header;
   std::vector <Entry> entries;
};
