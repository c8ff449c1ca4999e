#include "support/engine/Processor_Stand_In.h"

#include "core/Design_Document.h"
#include "core/files/BinaryXml.h"
#include "core/files/VELQ_PATHS.h"

#include <xmmintrin.h>

#include <algorithm>

namespace velq_test
{

std::atomic <uint32_t> Processor_Stand_In::clock_ms { 1000 };

Test_Play_Head::Test_Play_Head ()
{
   info.setBpm (120.0);
   info.setTimeSignature (TimeSignature { 4, 4 });
   info.setTimeInSamples (0);
   info.setTimeInSeconds (0.0);
   info.setPpqPosition (0.0);
   info.setIsPlaying (true);
}

Processor_Stand_In::Processor_Stand_In ()
{
   block_clock = &read_clock;
   Engine_Construct ();
}

Processor_Stand_In::~Processor_Stand_In ()
{
   Engine_Close ();
}

void Processor_Stand_In::Host_Add_Parameter (juce::AudioProcessorParameter *parameter)
{
   parameters.emplace_back (parameter);
}

void Processor_Stand_In::TAVO_processBlock_SUB (juce::AudioPlayHead::CurrentPositionInfo *position,
                                                juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi,
                                                long start, long count)
{
   if (record_slices)
      slices.push_back ({ start, count, _mm_getcsr () });
   TAVO_Engine_Block::TAVO_processBlock_SUB (position, buffer, midi, start, count);
}

void Processor_Stand_In::run (juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi)
{
   TAVO_processBlock (buffer, midi, 2, host_bypass);
}

void Processor_Stand_In::run (juce::AudioBuffer <float> &buffer)
{
   juce::MidiBuffer midi;
   run (buffer, midi);
}

void Processor_Stand_In::run_signal (juce::AudioBuffer <float> &signal, int block)
{
   juce::MidiBuffer midi;
   double ms = 0.0;
   for (int pos = 0; pos < signal.getNumSamples (); pos += block)
   {
      const int n = std::min (block, signal.getNumSamples () - pos);
      juce::AudioBuffer <float> view (signal.getArrayOfWritePointers (), 2, pos, n);
      midi.clear ();
      run (view, midi);
      ms += double (n) * ms_per_sample;
      const auto whole = uint32_t (ms);
      clock_ms += whole;
      ms -= double (whole);
   }
}

void Processor_Stand_In::set_param (int index, float value)
{
   param (index).setValueNotifyingHost (value);
}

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

} // namespace velq_test
