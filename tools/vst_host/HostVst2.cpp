/*
 * Reaches through JUCE to the plug-in's raw VST 2 entry and calls its dispatcher directly. Each
 * operation looks the entry up anew with find_aeffect and keeps nothing between calls; without an
 * entry it returns an empty block, no_entry or -1.
 */
#include "HostVst2.h"

vst2::AEffect *find_aeffect (juce::AudioPluginInstance &plugin)
{
   struct Visitor : juce::ExtensionsVisitor
   {
      void visitVSTClient (const VSTClient &client) override
      {
         fx = reinterpret_cast<vst2::AEffect *> (client.getAEffectPtr ());
      }
      vst2::AEffect *fx = nullptr;
   } visitor;
   plugin.getExtensions (visitor);
   return visitor.fx;
}

juce::MemoryBlock get_chunk (juce::AudioPluginInstance &plugin)
{
   auto *fx = find_aeffect (plugin);
   void *data = nullptr;
   // Index 0 asks for the whole bank, not just the current program. The plug-in keeps the buffer
   // it points data at, so the bytes are copied out below.
   const auto size = (fx != nullptr) ? fx->dispatcher (fx, vst2::effGetChunk, 0, 0, &data, 0.0f) : 0;
   if (data == nullptr || size <= 0)
      return {};
   return juce::MemoryBlock (data, size_t (size));
}

Chunk_Load set_chunk (juce::AudioPluginInstance &plugin, juce::MemoryBlock &chunk)
{
   auto *fx = find_aeffect (plugin);
   if (fx == nullptr)
      return Chunk_Load::no_entry;
   // As the plug-in lays it out.
   struct State_Check
   {
      const void  *data;
      juce::int64  size;
      juce::int32  takes;
   } check { chunk.getData (), juce::int64 (chunk.getSize ()), 1 };
   // Refused only when the plug-in both answers 1 and clears takes, which starts at 1: one that
   // does not know the call still gets the chunk.
   if (fx->dispatcher (fx, vst2::effVendorSpecific, (int) juce::ByteOrder::bigEndianInt ("VQxx"),
                       intptr_t (juce::ByteOrder::bigEndianInt ("stat")), &check, 0.0f) == 1
       && check.takes == 0)
      return Chunk_Load::not_a_state;
   fx->dispatcher (fx, vst2::effSetChunk, 0, intptr_t (chunk.getSize ()), chunk.getData (), 0.0f);
   return Chunk_Load::handed;
}

long long take_exchange_claim_hold_us (juce::AudioPluginInstance &plugin)
{
   auto *fx = find_aeffect (plugin);
   juce::int64 us = -1;
   if (fx == nullptr
       || fx->dispatcher (fx, vst2::effVendorSpecific, (int) juce::ByteOrder::bigEndianInt ("VQxx"),
                          intptr_t (juce::ByteOrder::bigEndianInt ("hold")), &us, 0.0f) != 1)
      return -1;
   return us;
}
