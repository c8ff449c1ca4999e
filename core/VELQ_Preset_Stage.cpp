/*
 * Reads a preset file and parses its elements into separate generators, so that applying them
 * later needs neither the file nor the XML. read returns a stage in every case: code, is_preset
 * and has_data, set in that order, tell how far it got, and entries are filled only when all three
 * steps went through.
 */
#include "core/VELQ_Preset_Stage.h"

#include "core/VELQ_Preset_File.h"
#include "modulation/SG.h"
#include "modulation/SG_XML_Values.h"

using namespace sg_xml;

// Defined here, where SG is a complete type, as destroying the unique_ptr to it requires.
VELQ_Preset_Stage::Entry::Entry () = default;
VELQ_Preset_Stage::Entry::~Entry () = default;
VELQ_Preset_Stage::Entry::Entry (Entry &&) noexcept = default;
VELQ_Preset_Stage::Entry &VELQ_Preset_Stage::Entry::operator = (Entry &&) noexcept = default;

VELQ_Preset_Stage::VELQ_Preset_Stage () = default;
VELQ_Preset_Stage::~VELQ_Preset_Stage () = default;

int64_t VELQ_Preset_Stage::element_number (const juce::String &tag)
{
   // "PR12" becomes "12" and gives 12, which stands for slot 11.
   return parse_integer (tag.removeCharacters ("PR"));
}

VELQ_Preset_Stage::Data_Header VELQ_Preset_Stage::read_data_header (const juce::XmlElement &preset_data)
{
   Data_Header header;
   const juce::String *form = find_attribute (preset_data, "SHO");
   header.short_keys = (form != nullptr) && parse_bool (*form);
   const juce::String *height_text = find_attribute (preset_data, "GUIH");
   const int32_t height = (height_text == nullptr) ? 0 : to_int32 (parse_integer (*height_text));
   const juce::String *label = find_attribute (preset_data, "LP");
   // A height of 600 with the name "Pad" is taken; with "Pa" all three restore values keep their
   // defaults.
   if (height >= 1 && label != nullptr && label->length () >= 3)
   {
      header.editor_restore = true;
      header.editor_restore_height = height;
      header.editor_restore_label = *label;
   }
   return header;
}

std::unique_ptr <VELQ_Preset_Stage> VELQ_Preset_Stage::read (const juce::String &path, const juce::String &header)
{
   auto stage = std::make_unique <VELQ_Preset_Stage> ();
   std::unique_ptr <juce::XmlElement> document;
   stage->code = _read_VELQ_Preset_File (path, header, document);
   if (stage->code != 0 || document == nullptr || ! document->getTagName ().equalsIgnoreCase ("PRESET"))
      return stage;
   stage->is_preset = true;
   const juce::XmlElement *preset_data = document->getFirstChildElement ();
   if (preset_data == nullptr)
      return stage;
   stage->has_data = true;

   // Must come before the loop, which passes short_keys to the reading of each element.
   stage->data_header = read_data_header (*preset_data);
   for (const juce::XmlElement *element : preset_data->getChildIterator ())
   {
      const int64_t k = element_number (element->getTagName ());
      // An element whose name holds no digits gives 0 and is skipped.
      if (k < 1)
         continue;
      Entry entry;
      entry.number = k;
      entry.values = std::make_unique <SG> ();
      entry.values->read_XML_PRESET_staged (element, stage->data_header.short_keys, entry.has_shape, entry.with_shapes);
      stage->entries.push_back (std::move (entry));
   }
   return stage;
}
