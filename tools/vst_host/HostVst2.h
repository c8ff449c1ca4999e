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

// What became of bytes given to the plug-in as its state chunk.
enum class Chunk_Load
{
   handed,        // handed over as a host does with what it stored
   not_a_state,   // the plug-in told that it would ignore them: not handed over
   no_entry       // the plug-in has no VST 2.4 entry
};

// Hands the bytes to the plug-in as its state chunk. A plug-in that tells
// whether it takes them (VELQ's vendor-specific call "VQxx" "stat") is
// asked first: the host was given a file to load, and a plug-in that
// ignores it runs on with the state it had. Any other takes them
// unchecked.
Chunk_Load set_chunk (juce::AudioPluginInstance &plugin, juce::MemoryBlock &chunk);
// Why a file is refused as a state where the plug-in told it would ignore it.
constexpr const char *NOT_A_STATE = "it is not a state the plug-in takes";

// The longest time, in microseconds, that anything but the audio thread
// held the plug-in's record exchange since the last call, which starts the
// next span; -1 when the plug-in does not answer (VELQ's vendor-specific
// call "VQxx" "hold").
long long take_exchange_claim_hold_us (juce::AudioPluginInstance &plugin);
