/*
 * Opens the plug-in in-process for test hosts and supplies their signal, gestures and time
 * answers. The factory wrapper leaves each new processor in a shared atomic, and the opener takes
 * it from there once the VST entry returns. The other helpers keep no state of their own: callers
 * hold the sample and noise counters.
 */
#include "plugin/Linked_Plugin.h"

#include "core/PluginProcessor.h"

#include <atomic>
#include <cmath>
#include <cstdio>

extern "C" AEffect *VSTPluginMain (Host_Callback host);

namespace
{
std::atomic <juce::AudioProcessor *> made_processor { nullptr };
}

extern "C" juce::AudioProcessor *__real__Z18createPluginFilterv ();

// The linker's wrap option sends calls to the mangled createPluginFilter() here; the __real_ name
// reaches the factory itself.
extern "C" juce::AudioProcessor *__wrap__Z18createPluginFilterv ()
{
   juce::AudioProcessor *p = __real__Z18createPluginFilterv ();
   made_processor.store (p);
   return p;
}

namespace plugin_test
{

Linked_Plugin open_linked_plugin (Host_Callback callback, void *user, float rate, int block)
{
   Linked_Plugin plugin;
   plugin.effect = VSTPluginMain (callback);
   // Exchanging with null empties the slot, so a later open cannot pick up this processor again.
   plugin.processor = dynamic_cast <TavoAudioProcessor *> (made_processor.exchange (nullptr));
   if (plugin.effect == nullptr || plugin.effect->magic != EFFECT_MAGIC || plugin.processor == nullptr)
   {
      std::fprintf (stderr, "FAIL: the plug-in's entry gave no effect\n");
      return {};
   }
   AEffect *e = plugin.effect;
   // Set before the first dispatcher call, since a callback made during it may look up its host
   // through user.
   e->user = user;
   e->dispatcher (e, EFF_OPEN, 0, 0, nullptr, 0.f);
   e->dispatcher (e, EFF_SET_SAMPLE_RATE, 0, 0, nullptr, rate);
   e->dispatcher (e, EFF_SET_BLOCK_SIZE, 0, block, nullptr, 0.f);
   return plugin;
}

void hiss_and_bursts (float *left, float *right, int n, long long &sample, uint32_t &noise)
{
   for (int i = 0; i < n; ++i, ++sample)
   {
      noise = noise * 1664525u + 1013904223u;
      // The top 24 bits divided by 2^23 give 0 to 2, so the hiss stays within 0.02 of zero.
      const float hiss = 0.02f * (float (noise >> 8) / 8388608.f - 1.f);
      // Samples 0 to 11999 are hiss alone, 12000 to 23999 carry the tone.
      const bool burst = (sample / 12000) % 2 == 1;
      left [i] = right [i] = hiss + (burst ? 0.3f * std::sin (float (sample) * 0.0577f) : 0.f);
   }
}

void post_band_gestures (TavoAudioProcessor *processor)
{
   // Returns before the gestures run, so the processor must outlive the queued call.
   juce::MessageManager::callAsync ([processor]
   {
      constexpr int BANDS = 8;
      for (int band = 0; band < BANDS; ++band)
      {
         // Even indices 0 to 14, one per band.
         juce::AudioProcessorParameter &param = *processor->getParameters () [2 * band];
         const float v = 0.25f + 0.05f * float (band);
         processor->Host_Tell (param, Host_Notice_Queue::BEGIN, v);
         param.setValue (v);
         processor->Host_Tell (param, Host_Notice_Queue::VALUE, v);
         processor->Host_Tell (param, Host_Notice_Queue::END, v);
      }
   });
}

void playing_time (Time_Info &info, float rate, long long sample)
{
   info = {};
   info.sample_rate = rate;
   info.sample_pos = double (sample);
   info.tempo = 120.0;
   // 120 beats a minute is 2 a second: sample 72000 at 48000 gives 3.0. A new tempo needs a new
   // factor.
   info.ppq_pos = 2.0 * info.sample_pos / rate;
   info.time_sig_numerator = 4;
   info.time_sig_denominator = 4;
   info.flags = TIME_PLAYING | TIME_PPQ_POS_VALID | TIME_TEMPO_VALID | TIME_SIG_VALID;
}

} // namespace plugin_test
