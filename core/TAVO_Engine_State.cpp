#include "core/TAVO_Engine_State.h"

#include "core/Engine_FX_Chain.h"
#include "core/files/BinaryXml.h"

#include <memory>

void TAVO_Engine_State::State_Save (juce::MemoryBlock &dest)
{
   if (root_node == nullptr)
      return;
   juce::XmlElement preset ("PRESET");
   Exchange_Claim (EXCHANGE_EDITOR);
   State_Apply_Host_Values ();
   root_node->fill_XML_TAVO_PRESET (&preset, editor_height, true);
   Exchange_Release (EXCHANGE_EDITOR);
   _copyXmlToBinary (preset, dest);
   Exchange_Tidy ();
}

void TAVO_Engine_State::State_Restore (const void *data, int size_in_bytes)
{
   if (root_node == nullptr)
      return;
   // Read before processing stops: a damaged chunk never interrupts audio.
   const std::unique_ptr <juce::XmlElement> document = _getXmlFromBinary (data, size_in_bytes);
   if (document == nullptr || ! document->getTagName ().equalsIgnoreCase ("PRESET"))
   {
      // Once per instance: a host or a fuzzer may send thousands.
      if (! _rejection_logged.exchange (true))
         juce::Logger::writeToLog ("Host state ignored: the chunk of " + juce::String (size_in_bytes)
                                   + " bytes holds no PRESET document");
      return;
   }

   const juce::ScopedLock lock (_state_lock);
   State_Suspend_Processing (true);
   // Waits for a running block or exchange to end.
   Exchange_Claim (EXCHANGE_EDITOR);
   root_node->Load_XML_TAVO_PRESET (document->getFirstChildElement (), false);
   root_node->HOST_PARAM_update_all_values_after_preset_Load ();
   Exchange_Release (EXCHANGE_EDITOR);
   State_Suspend_Processing (false);
   // The records handled while no editor was there go here.
   Exchange_Tidy ();
}
