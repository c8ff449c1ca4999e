#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vst2
{
#define FST2VST 1
#include "pluginterfaces/vst2.x/aeffectx.h"
}

// The plug-in's VST 2.4 entry, or null when it is of another format.
vst2::AEffect *find_aeffect (juce::AudioPluginInstance &plugin);

// The plug-in's own state chunk, as a host stores it in a project; empty
// when the plug-in keeps none.
juce::MemoryBlock get_chunk (juce::AudioPluginInstance &plugin);

// Hands the bytes to the plug-in as its state chunk, unchecked, as a host
// does with what it stored. False when the plug-in has no VST 2.4 entry.
bool set_chunk (juce::AudioPluginInstance &plugin, juce::MemoryBlock &chunk);

// The longest time, in microseconds, that anything but the audio thread
// held the plug-in's record exchange since the last call, which starts the
// next span; -1 when the plug-in does not answer (VELQ's vendor-specific
// call "VQxx" "hold").
long long take_exchange_claim_hold_us (juce::AudioPluginInstance &plugin);
