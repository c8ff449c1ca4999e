#pragma once

#include "plugin/raw_vst.h"

#include <cstdint>

class TavoAudioProcessor;

namespace plugin_test
{

struct Linked_Plugin
{
   AEffect *effect = nullptr;
   TavoAudioProcessor *processor = nullptr;
};

// The plug-in linked into this program, made through its VST entry with
// the host's callback and pointer, opened, its rate and block size set. Its
// processor is caught on the way to the framework's wrapper (the link wraps
// the factory), so that a host can reach its engine as the editor does.
// Both null, with a line on stderr, when the entry gave none.
Linked_Plugin open_linked_plugin (Host_Callback callback, void *user, float rate, int block);

// n samples from sample on of a hiss with a tone burst every other 12000
// samples, the same on both channels: a signal the gate changes. The two
// counters go on with the next call.
void hiss_and_bursts (float *left, float *right, int n, long long &sample, uint32_t &noise);

// A user's gestures on the editor of the eight band thresholds, as its
// surface tells them: on the message thread, each a begin, the value set
// and told, an end, queued for the notice thread.
void post_band_gestures (TavoAudioProcessor *processor);

// A host's answer to the time call: playing at 120 beats a minute in 4/4,
// at the given sample, the positions valid.
void playing_time (Time_Info &info, float rate, long long sample);

} // namespace plugin_test
