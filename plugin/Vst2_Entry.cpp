// The plug-in's VST 2.4 entry: the framework's, with every parameter value
// the host writes handed to the processor first. The framework's wrapper
// drops a write of the value a parameter holds already and tells nobody,
// while the processor keeps what the host holds: it must hear of the write
// whatever the wrapper does with it. It hears through the wrapper's
// vendor-specific call, which reaches the processor of that very effect.

#include "core/PluginProcessor.h"

#include <atomic>
#include <cstdint>

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
}

// The framework's entry, renamed where the plug-in is built.
extern "C" Vst2::AEffect *VELQ_Framework_VSTPluginMain (Vst2::audioMasterCallback host);

namespace
{

// The wrapper's own, the same for every instance.
std::atomic <Vst2::AEffectSetParameterProc> framework_set_parameter { nullptr };

void set_parameter (Vst2::AEffect *effect, int index, float value)
{
   juce::int32 written = index;
   effect->dispatcher (effect, Vst2::effVendorSpecific, TavoAudioProcessor::VENDOR_EXCHANGE,
                       TavoAudioProcessor::VENDOR_HOST_WRITE, &written, value);
   framework_set_parameter.load () (effect, index, value);
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect *VSTPluginMain (Vst2::audioMasterCallback host)
{
   Vst2::AEffect *effect = VELQ_Framework_VSTPluginMain (host);
   if (effect != nullptr)
   {
      framework_set_parameter.store (effect->setParameter);
      effect->setParameter = &set_parameter;
   }
   return effect;
}
