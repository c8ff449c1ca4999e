#include "support/engine/Stand_In_Processor.h"

namespace velq_test
{

Stand_In_Processor::Stand_In_Processor ()
:  juce::AudioProcessor (BusesProperties ()
      .withInput ("Input", juce::AudioChannelSet::stereo (), true)
      .withOutput ("Output", juce::AudioChannelSet::stereo (), true))
{
}

void Stand_In_Processor::processBlock (juce::AudioBuffer <float> &buffer, juce::MidiBuffer &midi)
{
   // The channel count comes from the bus layout, not from the buffer.
   engine.TAVO_processBlock (buffer, midi, getTotalNumInputChannels ());
}

} // namespace velq_test
