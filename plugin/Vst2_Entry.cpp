// The plug-in's VST 2.4 entry: the framework's, with every parameter value
// the host writes handed to the processor first, whether as a value
// (setParameter) or as a text (effString2Parameter), which it refuses when
// the text names no value of the parameter. The framework's
// wrapper drops a write of the value a parameter holds already and tells
// nobody, while the processor keeps what the host holds: it must hear of
// the write whatever the wrapper does with it. It hears through the
// wrapper's vendor-specific call, which reaches the processor of that very
// effect. The host's other ways to a value go through the processor
// itself: a state (effSetChunk, for a program too) through its state
// restore; it has one program, which sets nothing.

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
std::atomic <Vst2::AEffectDispatcherProc> framework_dispatcher { nullptr };

void set_parameter (Vst2::AEffect *effect, int index, float value)
{
   juce::int32 written = index;
   framework_dispatcher.load () (effect, Vst2::effVendorSpecific, TavoAudioProcessor::VENDOR_EXCHANGE,
                                 TavoAudioProcessor::VENDOR_HOST_WRITE, &written, value);
   framework_set_parameter.load () (effect, index, value);
}

Vst2::VstIntPtr dispatch (Vst2::AEffect *effect, int opcode, int index, Vst2::VstIntPtr value, void *const ptr, float opt)
{
   const Vst2::AEffectDispatcherProc framework = framework_dispatcher.load ();
   if (opcode == Vst2::effString2Parameter)
   {
      // No text asks whether the parameter takes one: the wrapper would set
      // it to what it makes of an empty text.
      if (ptr == nullptr)
         return (index >= 0 && index < effect->numParams) ? 1 : 0;
      // A text that names no value of the parameter is refused, and the
      // parameter keeps its value.
      TavoAudioProcessor::Host_Text_Write written { index, static_cast <const char *> (ptr) };
      if (framework (effect, Vst2::effVendorSpecific, TavoAudioProcessor::VENDOR_EXCHANGE,
                     TavoAudioProcessor::VENDOR_HOST_WRITE_TEXT, &written, 0.f) == 0)
         return 0;
   }
   if (opcode == Vst2::effSetSampleRate)
   {
      // The wrapper keeps the rate for its next resume; a resumed
      // processor takes it now, before the host's next block.
      framework (effect, opcode, index, value, ptr, opt);
      float rate = opt;
      framework (effect, Vst2::effVendorSpecific, TavoAudioProcessor::VENDOR_EXCHANGE,
                 TavoAudioProcessor::VENDOR_SAMPLE_RATE, &rate, 0.f);
      return 0;
   }
   return framework (effect, opcode, index, value, ptr, opt);
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect *VSTPluginMain (Vst2::audioMasterCallback host)
{
   Vst2::AEffect *effect = VELQ_Framework_VSTPluginMain (host);
   if (effect != nullptr)
   {
      framework_set_parameter.store (effect->setParameter);
      framework_dispatcher.store (effect->dispatcher);
      effect->setParameter = &set_parameter;
      effect->dispatcher = &dispatch;
   }
   return effect;
}
