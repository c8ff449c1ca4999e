// The plug-in's VST 2.4 entry. The host holds an effect record of the
// entry's own, which leads every call to the framework's record and leads
// every call the framework makes to the host back under the host's record.
// So the entry sees all that passes between the two:
// - Every parameter value the host writes is handed to the processor
//   first, whether as a value (setParameter) or as a text
//   (effString2Parameter), which it refuses when the text names no value of
//   the parameter. The framework's wrapper drops a write of the value a
//   parameter holds already and tells nobody, while the processor keeps
//   what the host holds: it must hear of the write whatever the wrapper
//   does with it. It hears through the wrapper's vendor-specific call,
//   which reaches the processor of that very effect. The host's other ways
//   to a value go through the processor itself: a state (effSetChunk, for a
//   program too) through its state restore; it has one program, which sets
//   nothing.
// - A rate set while the processor runs is handed to it (Host_Set_Rate).
// - The latency is told to the host on the host's own thread, inside the
//   call that changed it (a resume, a rate), once the record shows it. The
//   framework tells it afterwards from its message thread, where a host
//   that takes its own lock in its callback would keep that thread waiting
//   while the framework waits for it under that lock (the host's editor
//   idle, its close): that call of the framework's is dropped.
// - The processor's own calls into the host (the notices of what it or the
//   editor changed) go through a line the entry gives it, under the host's
//   record. effClose waits for such a call under way to come back and lets
//   no new one start: a host may free what it keeps for the plug-in once
//   effClose returns. Only a host that keeps the call waiting across its
//   own close (its lock held around effClose, its callback waiting for
//   that lock) is not waited for beyond LATE_CALL_WAIT: that one call
//   reaches it late, with the host's record, which stays for as long as
//   the call has it.
// - Every call into the entry holds the instance up to its last touch of
//   it, whichever thread it comes on: the instance goes with the last hold
//   let go, after every other call's last touch (Call_Under_Way).
// - A host may close the plug-in from inside a call the plug-in made into
//   it: each thread knows the calls under way on it (Call_Under_Way), and
//   effClose never waits for a line's call on its own thread, which cannot
//   return before effClose does. Where the framework's code stands below
//   that call on the thread (the host's own call into the plug-in, a
//   block, a restore; or the framework's call into the host), the
//   framework closes once that outermost call returns, not under its
//   feet. The notice thread's call has the processor's notice thread
//   below it, which lets the processor go while the host has the call.
//   Nor does effClose wait for a line's call on another thread that is
//   itself inside an effClose there: two instances whose callbacks close
//   each other would otherwise each wait for the other's call.
// - A closed record answers every call neutrally (0, silence): the host
//   may answer that late call through it. Nothing of the plug-in reaches
//   the host once effClose began.

#include "plugin/Vst2_Entry.h"

#include "core/PluginProcessor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
}

// The framework's entry, renamed where the plug-in is built.
extern "C" Vst2::AEffect *VELQ_Framework_VSTPluginMain (Vst2::audioMasterCallback host);

namespace
{

struct Call_Under_Way;

// One instance as the host holds it. Its record's object field leads to it,
// and so does the user field of the framework's record, which the host
// never sees.
struct Instance : std::enable_shared_from_this <Instance>
{
   Vst2::AEffect effect {};
   // The framework's record; null from the start of effClose on.
   std::atomic <Vst2::AEffect *> framework { nullptr };
   Vst2::audioMasterCallback host = nullptr;
   // The host's hold on the instance, given up as the framework closes.
   // The processor's line holds it too, and so does each call under way.
   std::shared_ptr <Instance> self;
   // Under calls_lock: the line's calls into the host under way, those of
   // them inside an effClose on their own thread, and whether effClose
   // began, after which the line calls nobody.
   std::mutex calls_lock;
   std::condition_variable call_returned;
   int calls = 0;
   int calls_closing = 0;
   bool closing = false;
   // A close made from inside a call with the framework's code below it:
   // the framework's record, closed once that call returns, on its thread.
   Vst2::AEffect *framework_to_close = nullptr;
   std::atomic <const Call_Under_Way *> close_after { nullptr };
};

// A call under way between the host and one instance, on the thread that
// makes it: one of the line's calls into the host, or one with the
// framework's code below it (the host's call into the plug-in, the
// framework's into the host). Each thread keeps its own on its stack,
// innermost first, allocating nothing: the audio thread has them too. It
// holds the instance from before the call's first look at it to after its
// last: made first and let go last in every call.
struct Call_Under_Way
{
   Call_Under_Way (Instance &of, bool of_line);
   ~Call_Under_Way ();
   Call_Under_Way (const Call_Under_Way &) = delete;
   Call_Under_Way &operator = (const Call_Under_Way &) = delete;

   const std::shared_ptr <Instance> instance;
   const bool line;
   // A line's call: counted under way, as effClose had not begun.
   bool counted = false;
   Call_Under_Way *const outer;
};

// In the static TLS block: a library loaded at run time would otherwise
// get its thread-local block on a thread's first touch, which allocates,
// on the host's audio thread too.
thread_local Call_Under_Way *innermost_call __attribute__ ((tls_model ("initial-exec"))) = nullptr;

// Process-wide, for the tests that host the plug-in linked in.
std::atomic <uint64_t> closes_waited { 0 };
std::atomic <uint64_t> closes_waited_out { 0 };
std::atomic <uint64_t> closes_done { 0 };

// How long effClose waits at most for a line's call under way: far longer
// than any host takes to answer a notice, short enough that a host which
// holds its lock around effClose while the call waits for that lock is not
// held up for long.
constexpr std::chrono::milliseconds LATE_CALL_WAIT { 1000 };

// Instances are made one at a time: the framework asks the host for its
// version while it makes one, before its record can lead anywhere.
std::mutex making;
std::atomic <Instance *> being_made { nullptr };

Instance &instance_of (Vst2::AEffect *effect)
{
   return *static_cast <Instance *> (effect->object);
}

// What the framework's record shows the host, copied where it changed: the
// latency after a resume, the editor flag after the open.
void show (Instance &instance, const Vst2::AEffect &from)
{
   Vst2::AEffect &to = instance.effect;
   if (to.flags != from.flags)
      to.flags = from.flags;
   if (to.initialDelay != from.initialDelay)
      to.initialDelay = from.initialDelay;
}

Vst2::VstIntPtr vendor_call (Vst2::AEffect *framework, juce::pointer_sized_int value, void *ptr, float opt)
{
   return framework->dispatcher (framework, Vst2::effVendorSpecific, TavoAudioProcessor::VENDOR_EXCHANGE, value, ptr,
                                 opt);
}

Vst2::VstIntPtr to_host (Vst2::AEffect *effect, int opcode, int index, Vst2::VstIntPtr value, void *ptr, float opt)
{
   const bool made = effect != nullptr && effect->user != nullptr;
   Instance *instance = made ? static_cast <Instance *> (effect->user) : being_made.load ();
   if (instance == nullptr)
      return 0;
   // The framework's latency notice, from its message thread; its display
   // notice, which nothing of the plug-in's asks for.
   if (opcode == Vst2::audioMasterIOChanged || opcode == Vst2::audioMasterUpdateDisplay)
      return 0;
   const Call_Under_Way under_way (*instance, false);
   // The host closed the plug-in from inside a call the framework is still
   // finishing.
   if (made && instance->framework.load () == nullptr)
      return 0;
   return instance->host (made ? &instance->effect : nullptr, opcode, index, value, ptr, opt);
}

void set_parameter (Vst2::AEffect *effect, int index, float value)
{
   const Call_Under_Way under_way (instance_of (effect), false);
   Vst2::AEffect *const framework = under_way.instance->framework.load ();
   if (framework == nullptr)
      return;
   juce::int32 written = index;
   vendor_call (framework, TavoAudioProcessor::VENDOR_HOST_WRITE, &written, value);
   framework->setParameter (framework, index, value);
}

float get_parameter (Vst2::AEffect *effect, int index)
{
   const Call_Under_Way under_way (instance_of (effect), false);
   Vst2::AEffect *const framework = under_way.instance->framework.load ();
   if (framework == nullptr)
      return 0.f;
   return framework->getParameter (framework, index);
}

// A closed record's block: silence.
template <typename Sample>
void silence (const Vst2::AEffect *effect, Sample **outputs, int frames)
{
   if (outputs == nullptr || frames <= 0)
      return;
   for (int c = 0; c < effect->numOutputs; ++c)
   {
      if (outputs [c] != nullptr)
         std::fill_n (outputs [c], frames, Sample (0));
   }
}

void process_replacing (Vst2::AEffect *effect, float **inputs, float **outputs, int frames)
{
   const Call_Under_Way under_way (instance_of (effect), false);
   Vst2::AEffect *const framework = under_way.instance->framework.load ();
   if (framework == nullptr)
   {
      silence (effect, outputs, frames);
      return;
   }
   framework->processReplacing (framework, inputs, outputs, frames);
}

void process_double_replacing (Vst2::AEffect *effect, double **inputs, double **outputs, int frames)
{
   const Call_Under_Way under_way (instance_of (effect), false);
   Vst2::AEffect *const framework = under_way.instance->framework.load ();
   if (framework == nullptr)
   {
      silence (effect, outputs, frames);
      return;
   }
   framework->processDoubleReplacing (framework, inputs, outputs, frames);
}

// The line calls on this thread, of any instance, marked as inside an
// effClose for as long as it runs: a close on another thread does not wait
// for them.
class Closing_Here
{
public:
   Closing_Here () { mark (1); }
   ~Closing_Here () { mark (-1); }
   Closing_Here (const Closing_Here &) = delete;
   Closing_Here &operator = (const Closing_Here &) = delete;

private:
   static void mark (int step)
   {
      for (const Call_Under_Way *c = innermost_call; c != nullptr; c = c->outer)
      {
         if (! c->counted)
            continue;
         Instance &of = *c->instance;
         {
            const std::lock_guard <std::mutex> hold (of.calls_lock);
            of.calls_closing += step;
         }
         of.call_returned.notify_all ();
      }
   }
};

// The start of effClose: the line calls nobody from now on, and a call of
// it under way on another thread is waited for, for at most
// LATE_CALL_WAIT, unless that call is closing too. One on this thread
// holds the close itself, and is closing.
void close_line (Instance &instance)
{
   std::unique_lock <std::mutex> hold (instance.calls_lock);
   instance.closing = true;
   if (instance.calls == instance.calls_closing)
      return;
   closes_waited.fetch_add (1);
   if (! instance.call_returned.wait_for (hold, LATE_CALL_WAIT,
                                          [&instance] { return instance.calls == instance.calls_closing; }))
      closes_waited_out.fetch_add (1);
}

// The outermost call on this thread with the framework's code below it.
const Call_Under_Way *outermost_framework_call (const Instance &instance)
{
   const Call_Under_Way *outermost = nullptr;
   for (const Call_Under_Way *c = innermost_call; c != nullptr; c = c->outer)
   {
      if (c->instance.get () == &instance && ! c->line)
         outermost = c;
   }
   return outermost;
}

// The framework's answer to a host call, with the processor's part.
Vst2::VstIntPtr framework_dispatch (Vst2::AEffect *framework, int opcode, int index, Vst2::VstIntPtr value,
                                    void *const ptr, float opt)
{
   if (opcode == Vst2::effString2Parameter)
   {
      // No text asks whether the parameter takes one: the wrapper would set
      // it to what it makes of an empty text.
      if (ptr == nullptr)
         return (index >= 0 && index < framework->numParams) ? 1 : 0;
      // A text that names no value of the parameter is refused, and the
      // parameter keeps its value.
      TavoAudioProcessor::Host_Text_Write written { index, static_cast <const char *> (ptr) };
      if (vendor_call (framework, TavoAudioProcessor::VENDOR_HOST_WRITE_TEXT, &written, 0.f) == 0)
         return 0;
   }
   if (opcode == Vst2::effSetSampleRate)
   {
      // The wrapper keeps the rate for its next resume; a resumed
      // processor takes it now, before the host's next block.
      framework->dispatcher (framework, opcode, index, value, ptr, opt);
      float rate = opt;
      vendor_call (framework, TavoAudioProcessor::VENDOR_SAMPLE_RATE, &rate, 0.f);
      return 0;
   }
   return framework->dispatcher (framework, opcode, index, value, ptr, opt);
}

// The framework's close, and the host's hold on the instance given up: the
// instance may go on the way out.
Vst2::VstIntPtr close_framework (Instance &instance, Vst2::AEffect *framework)
{
   const Vst2::VstIntPtr answer = framework_dispatch (framework, Vst2::effClose, 0, 0, nullptr, 0.f);
   closes_done.fetch_add (1);
   const std::shared_ptr <Instance> going = std::move (instance.self);
   return answer;
}

Vst2::VstIntPtr close_instance (Instance &instance, Vst2::AEffect *framework)
{
   const Closing_Here closing;
   close_line (instance);
   // A call the host makes meanwhile, or through a late call, finds the
   // record closed.
   instance.framework.store (nullptr);
   const Call_Under_Way *const outermost = outermost_framework_call (instance);
   if (outermost == nullptr)
      return close_framework (instance, framework);
   instance.framework_to_close = framework;
   instance.close_after.store (outermost);
   // The framework's own answer to every close.
   return 1;
}

Call_Under_Way::Call_Under_Way (Instance &of, bool of_line)
:  instance (of.shared_from_this ()), line (of_line), outer (innermost_call)
{
   if (line)
   {
      const std::lock_guard <std::mutex> hold (of.calls_lock);
      counted = ! of.closing;
      of.calls += counted ? 1 : 0;
   }
   innermost_call = this;
}

Call_Under_Way::~Call_Under_Way ()
{
   innermost_call = outer;
   if (counted)
   {
      {
         const std::lock_guard <std::mutex> hold (instance->calls_lock);
         -- instance->calls;
      }
      instance->call_returned.notify_all ();
   }
   if (instance->close_after.load () != this)
      return;
   instance->close_after.store (nullptr);
   close_framework (*instance, instance->framework_to_close);
}

Vst2::VstIntPtr dispatch (Vst2::AEffect *effect, int opcode, int index, Vst2::VstIntPtr value, void *const ptr, float opt)
{
   Instance &instance = instance_of (effect);
   // effClose holds the instance through the host's own hold, which it
   // gives up last, and stands below no call of the framework's.
   if (opcode == Vst2::effClose)
   {
      Vst2::AEffect *const framework = instance.framework.load ();
      return framework != nullptr ? close_instance (instance, framework) : 0;
   }
   const Call_Under_Way under_way (instance, false);
   Vst2::AEffect *const framework = instance.framework.load ();
   if (framework == nullptr)
      return 0;
   const Vst2::VstIntPtr answer = framework_dispatch (framework, opcode, index, value, ptr, opt);
   // The host closed the plug-in from inside this call.
   if (instance.framework.load () == nullptr)
      return answer;
   const int told = instance.effect.initialDelay;
   show (instance, *framework);
   if (instance.effect.initialDelay != told)
      instance.host (effect, Vst2::audioMasterIOChanged, 0, 0, nullptr, 0.f);
   return answer;
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect *VSTPluginMain (Vst2::audioMasterCallback host)
{
   if (host == nullptr)
      return nullptr;
   auto instance = std::make_shared <Instance> ();
   instance->host = host;
   {
      const std::lock_guard <std::mutex> hold (making);
      being_made.store (instance.get ());
      instance->framework.store (VELQ_Framework_VSTPluginMain (&to_host));
      being_made.store (nullptr);
   }
   Vst2::AEffect *const framework = instance->framework.load ();
   if (framework == nullptr)
      return nullptr;
   framework->user = instance.get ();
   Vst2::AEffect &effect = instance->effect;
   effect = *framework;
   effect.object = instance.get ();
   effect.user = nullptr;
   effect.dispatcher = &dispatch;
   effect.setParameter = &set_parameter;
   effect.getParameter = &get_parameter;
   effect.processReplacing = (framework->processReplacing != nullptr) ? &process_replacing : nullptr;
   effect.processDoubleReplacing = (framework->processDoubleReplacing != nullptr) ? &process_double_replacing : nullptr;
   instance->self = instance;
   // The processor's own calls into the host (its notices) go this way:
   // the host's record stays while one of them has it, and none starts once
   // effClose began.
   const TavoAudioProcessor::Host_Line line = [instance] (Host_Notice_Queue::Kind kind, int index, float value)
   {
      const Call_Under_Way under_way (*instance, true);
      if (! under_way.counted)
         return;
      const int opcode = (kind == Host_Notice_Queue::BEGIN) ? Vst2::audioMasterBeginEdit
                       : (kind == Host_Notice_Queue::END) ? Vst2::audioMasterEndEdit : Vst2::audioMasterAutomate;
      instance->host (&instance->effect, opcode, index, 0, nullptr, (kind == Host_Notice_Queue::VALUE) ? value : 0.f);
   };
   vendor_call (framework, TavoAudioProcessor::VENDOR_HOST_LINE, const_cast <TavoAudioProcessor::Host_Line *> (&line), 0.f);
   return &effect;
}

namespace vst2_entry
{

Close_Counts close_counts ()
{
   return { closes_waited.load (), closes_waited_out.load (), closes_done.load () };
}

} // namespace vst2_entry
