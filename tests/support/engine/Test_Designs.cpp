/*
 * Makes variants of the built-in design and puts them where a new processor loads them. Each
 * variant starts as a freshly parsed tree, is edited through its attributes and leaves as Base64
 * text. Update_File writes such text to the updates folder and removes the file again when it
 * goes.
 */
#include "support/engine/Test_Designs.h"

#include "core/Design_Document.h"
#include "core/files/BinaryXml.h"
#include "core/files/VELQ_PATHS.h"
#include "fxslot/FX_Type_Catalogue.h"
#include "modulation/SG_DATA.h"

namespace velq_test
{

std::unique_ptr <juce::XmlElement> built_in_design ()
{
   return _get_Design_Document_XML (_get_Design_Document_Built_In ());
}

juce::String design_text (const juce::XmlElement &design)
{
   juce::MemoryBlock bytes;
   _copyXmlToBinary (design, bytes);
   return juce::Base64::toBase64 (bytes.getData (), bytes.getSize ());
}

juce::File write_update (const juce::String &suffix, const juce::String &text)
{
   juce::String folder;
   _get_path_VELQ_CURRENT_PLUGIN_Updates (folder);
   const juce::File file = juce::File (folder).getChildFile ("VELQ Variz Vostane_UPDATE_" + suffix + ".txt");
   file.replaceWithText (text);
   return file;
}

// Searches depth first: a child is tested before its own descendants, and the element passed in is
// not tested itself. A missing "B" reads as -1 and fails like a negative level.
juce::XmlElement *find_design_generator (juce::XmlElement &design, const char *attribute, const juce::String &value)
{
   for (juce::XmlElement *child : design.getChildIterator ())
   {
      if (child->getTagName ().startsWith ("SG") && child->getStringAttribute (attribute) == value
          && child->getIntAttribute ("B", -1) >= 0)
         return child;
      if (juce::XmlElement *found = find_design_generator (*child, attribute, value))
         return found;
   }
   return nullptr;
}

juce::String every_type_design (int *slots)
{
   const std::unique_ptr <juce::XmlElement> doc = built_in_design ();
   // The built-in design must hold this whole path, as each step calls into the element found by
   // the one before.
   juce::XmlElement *chain = doc->getChildByName ("ALL_FX")->getChildByName ("FXC")->getChildByName ("FXCHAIN");
   const juce::XmlElement *noise = chain->getChildByName ("FX0");
   // A plain control of the noise slot at 1, for the one type whose
   // Dry/Wet starts at 0.
   const juce::XmlElement *on = noise->getChildByName ("SG33");
   // The noise slot is FX0, so numbering starts at 1. The count names the next slot, fills its "C"
   // and ends as the chain's "A": 40 added types give FX1 to FX40 and a count of 41.
   int count = 1;
   for (int type = 0; type < FX_TYPE_COUNT; ++type)
   {
      const FX_Type_Info &info = *FX_get_Type_Info (type);
      if (info.placeholder || type == FX_TYPE_MAIN_NOISE)
         continue;
      juce::XmlElement *slot = chain->createNewChildElement ("FX" + juce::String (count));
      slot->setAttribute ("A", 0);
      slot->setAttribute ("B", -1);
      slot->setAttribute ("C", count);
      slot->setAttribute ("D", type);
      // A copy, because an element has one parent and the noise slot keeps its own. The slot takes
      // ownership in addChildElement.
      auto *dry_wet = new juce::XmlElement (*on);
      dry_wet->setTagName ("SG" + juce::String (info.dry_wet_index));
      dry_wet->setAttribute ("C", count);
      dry_wet->setAttribute ("D", info.dry_wet_index);
      dry_wet->setAttribute ("PN", 0);
      dry_wet->setAttribute ("PO", 0);
      slot->addChildElement (dry_wet);
      ++count;
   }
   chain->setAttribute ("A", count);
   if (slots != nullptr)
      *slots = count;
   return design_text (*doc);
}

juce::String free_running_design ()
{
   const std::unique_ptr <juce::XmlElement> doc = built_in_design ();
   // Level 0 drives the noise slot's Dry/Wet. Its Sync control stays at 0:
   // the phase runs on its own.
   if (juce::XmlElement *mix = find_design_generator (*doc, "E", "Dry/Wet:Variz Vostane"))
      mix->setAttribute ("O", SG_MODE_LFO);
   return design_text (*doc);
}

// Keep one alive at a time: a second would overwrite the same file, and the first to go would
// delete it for both.
Update_File::Update_File (const juce::String &text)
:  _file (write_update ("150", text))
{
}

Update_File::~Update_File ()
{
   _file.deleteFile ();
}

} // namespace velq_test
