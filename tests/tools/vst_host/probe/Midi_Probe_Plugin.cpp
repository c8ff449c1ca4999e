// A VST 2.4 plug-in that shows in its output the notes a host sends it:
// both channels 1 from the frame of a note-on, 0 from the frame of its
// note-off, whatever its input; no latency.
// A test's hand on the host's input while the host runs, at points that no
// timing decides: as the plug-in loads, the file VELQ_PROBE_RENAME_FROM is
// renamed over VELQ_PROBE_RENAME_TO; at its first block, the file
// VELQ_PROBE_TRUNCATE_PATH is cut to VELQ_PROBE_TRUNCATE_BYTES.

#include "pluginterfaces/vst2.x/aeffectx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace
{

struct Probe
{
   AEffect effect {};
   bool    held = false;
   // The notes of the next block: the frame of each, and whether it starts.
   int     count = 0;
   int     frame [64] = {};
   bool    on [64] = {};
};

Probe &probe_of (AEffect *effect)
{
   return *static_cast<Probe *> (effect->object);
}

void take_events (Probe &probe, const VstEvents &events)
{
   probe.count = 0;
   for (int i = 0; i < events.numEvents && probe.count < 64; ++i)
   {
      const VstEvent &event = *events.events [i];
      if (event.type != kVstMidiType)
         continue;
      const auto &midi = reinterpret_cast<const VstMidiEvent &> (event);
      const int status = midi.midiData [0] & 0xF0;
      if (status != 0x90 && status != 0x80)
         continue;
      probe.frame [probe.count] = event.deltaFrames;
      probe.on [probe.count] = status == 0x90 && midi.midiData [2] > 0;
      ++probe.count;
   }
}

void cut_input_once ()
{
   static bool cut = false;
   const char *path = std::getenv ("VELQ_PROBE_TRUNCATE_PATH");
   const char *bytes = std::getenv ("VELQ_PROBE_TRUNCATE_BYTES");
   if (cut || path == nullptr || bytes == nullptr)
      return;
   cut = true;
   (void) ::truncate (path, std::atoll (bytes));
}

void process (AEffect *effect, float **, float **out, int frames)
{
   cut_input_once ();
   Probe &probe = probe_of (effect);
   int next = 0;
   for (int i = 0; i < frames; ++i)
   {
      for (; next < probe.count && probe.frame [next] <= i; ++next)
         probe.held = probe.on [next];
      out [0][i] = out [1][i] = probe.held ? 1.0f : 0.0f;
   }
   for (; next < probe.count; ++next)
      probe.held = probe.on [next];
   probe.count = 0;
}

void write_name (void *into)
{
   std::strcpy (static_cast<char *> (into), "MIDI probe");
}

VstIntPtr dispatch (AEffect *effect, int opcode, int, VstIntPtr, void *ptr, float)
{
   switch (opcode)
   {
   case effClose:
      delete &probe_of (effect);
      return 0;
   case effProcessEvents:
      take_events (probe_of (effect), *static_cast<const VstEvents *> (ptr));
      return 1;
   case effCanDo:
      return std::strcmp (static_cast<const char *> (ptr), "receiveVstMidiEvent") == 0
             || std::strcmp (static_cast<const char *> (ptr), "receiveVstEvents") == 0;
   case effGetPlugCategory:
      return kPlugCategEffect;
   case effGetVstVersion:
      return 2400;
   case effGetEffectName:
   case effGetProductString:
   case effGetVendorString:
      write_name (ptr);
      return 1;
   default:
      return 0;
   }
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) AEffect *VSTPluginMain (audioMasterCallback)
{
   const char *from = std::getenv ("VELQ_PROBE_RENAME_FROM");
   const char *to = std::getenv ("VELQ_PROBE_RENAME_TO");
   if (from != nullptr && to != nullptr)
      (void) std::rename (from, to);
   auto *probe = new Probe;
   AEffect &effect = probe->effect;
   effect.magic = kEffectMagic;
   effect.dispatcher = dispatch;
   effect.process = process;
   effect.processReplacing = process;
   effect.numInputs = 2;
   effect.numOutputs = 2;
   effect.flags = effFlagsCanReplacing;
   effect.object = probe;
   effect.uniqueID = CCONST ('V', 'q', 'M', 'p');
   effect.version = 1;
   return &effect;
}
