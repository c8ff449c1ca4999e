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
   const auto size = (fx != nullptr) ? fx->dispatcher (fx, vst2::effGetChunk, 0, 0, &data, 0.0f) : 0;
   if (data == nullptr || size <= 0)
      return {};
   return juce::MemoryBlock (data, size_t (size));
}

bool set_chunk (juce::AudioPluginInstance &plugin, juce::MemoryBlock &chunk)
{
   auto *fx = find_aeffect (plugin);
   if (fx == nullptr)
      return false;
   fx->dispatcher (fx, vst2::effSetChunk, 0, intptr_t (chunk.getSize ()), chunk.getData (), 0.0f);
   return true;
}
