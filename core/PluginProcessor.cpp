#include "core/PluginProcessor.h"

#include "core/TAVO_HOST_PARAM_Objects.h"
#include "gui/shell/TavoAudioProcessorEditor.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr double RATE_BEFORE_RESUME = 44100.0;
}

// A host may write a parameter from its audio thread, which takes no lock.
static_assert (std::atomic <std::thread::id>::is_always_lock_free && std::atomic <uint32_t>::is_always_lock_free,
               "a host's write is counted without a lock");

TavoAudioProcessor::TavoAudioProcessor ()
:  juce::AudioProcessor (BusesProperties ()
      .withInput ("Input", juce::AudioChannelSet::stereo (), true)
      .withOutput ("Output", juce::AudioChannelSet::stereo (), true))
{
   Engine_Construct ();
   // A host reads a new instance's values before it hears of any change.
   const juce::Array <juce::AudioProcessorParameter *> &parameters = getParameters ();
   host_held_count = parameters.size ();
   host_held = std::make_unique <Host_Held []> (size_t (host_held_count));
   for (int i = 0; i < host_held_count; ++i)
   {
      host_held [size_t (i)].value.store (parameters [i]->getValue ());
      parameters [i]->addListener (this);
   }
   // A host reads the latency before it first resumes the processor: the
   // one at the rate the framework's wrapper, as the interface, takes
   // until the host sets one. The resume tells the host any other.
   host_latency = Engine_Latency_At (RATE_BEFORE_RESUME);
   Host_Set_Latency (host_latency);
   Engine_Start_Notices ();
   message_timer.start ();
}

TavoAudioProcessor::~TavoAudioProcessor ()
{
   // First: a call of the notice thread's that the host keeps waiting past
   // its close goes on alone, and nothing else of it touches the processor.
   Engine_Stop_Notices ();
   for (juce::AudioProcessorParameter *parameter : getParameters ())
      parameter->removeListener (this);
   // The framework's VST wrapper deletes the processor holding the message
   // thread: no step of the timer is in hand.
   message_timer.stop ();
   // No exchange may start from here on; what the user saved is written.
   Engine_Close ();
}

void TavoAudioProcessor::prepareToPlay (double sampleRate, int)
{
   TAVO_prepareToPlay (sampleRate);
   Exchange_Tidy ();
   prepared_rate.store (sampleRate);
}

void TavoAudioProcessor::releaseResources ()
{
   prepared_rate.store (0.0);
   TAVO_releaseResources ();
   Exchange_Tidy ();
}

bool TavoAudioProcessor::Host_Set_Rate (double rate)
{
   const double prepared = prepared_rate.load ();
   // Released, the framework prepares at the rate when the host resumes.
   if (prepared == 0.0 || rate == prepared || ! (rate > 0.0))
      return false;
   setRateAndBufferSizeDetails (rate, getBlockSize ());
   State_Suspend_Processing (true);
   prepareToPlay (rate, getBlockSize ());
   State_Suspend_Processing (false);
   return true;
}

bool TavoAudioProcessor::isBusesLayoutSupported (const BusesLayout &layouts) const
{
   // Without this restriction the VST 2.4 wrapper would announce 64 pins.
   return layouts.getMainInputChannelSet () == juce::AudioChannelSet::stereo ()
       && layouts.getMainOutputChannelSet () == juce::AudioChannelSet::stereo ();
}

void TavoAudioProcessor::processBlock (juce::AudioBuffer<float> &buffer, juce::MidiBuffer &midi)
{
   TAVO_processBlock (buffer, midi, getTotalNumInputChannels ());
}

void TavoAudioProcessor::processBlockBypassed (juce::AudioBuffer<float> &buffer, juce::MidiBuffer &midi)
{
   if (bypass_param == nullptr)
   {
      juce::AudioProcessor::processBlockBypassed (buffer, midi);
      return;
   }
   TAVO_processBlock (buffer, midi, getTotalNumInputChannels (), true);
}

bool TavoAudioProcessor::Exchange_Editor_Exists ()
{
   return editors_open.load (std::memory_order_acquire) > 0;
}

bool TavoAudioProcessor::Exchange_Is_Suspended () const
{
   return processing_suspended.load () > 0;
}

void TavoAudioProcessor::State_Suspend_Processing (bool suspend)
{
   // Not the framework's suspension: it waits for the callback lock, which
   // the wrapper holds while it asks the host for the time, and a host may
   // hold its own lock around the restore that suspends.
   processing_suspended.fetch_add (suspend ? 1 : -1);
}

void TavoAudioProcessor::Host_Add_Parameter (juce::AudioProcessorParameter *parameter)
{
   addParameter (parameter);
}

void TavoAudioProcessor::Host_Set_Latency (int samples)
{
   setLatencySamples (samples);
}

juce::AudioPlayHead *TavoAudioProcessor::Block_Play_Head ()
{
   return getPlayHead ();
}

juce::AudioProcessorEditor *TavoAudioProcessor::createEditor ()
{
   return TavoAudioProcessorEditor::create (*this, *this);
}

bool TavoAudioProcessor::hasEditor () const
{
   return true;
}

const juce::String TavoAudioProcessor::getName () const
{
   return JucePlugin_Name;
}

bool TavoAudioProcessor::acceptsMidi () const
{
   return true;
}

bool TavoAudioProcessor::producesMidi () const
{
   return true;
}

bool TavoAudioProcessor::isMidiEffect () const
{
   return false;
}

double TavoAudioProcessor::getTailLengthSeconds () const
{
   return 0.0;
}

int TavoAudioProcessor::getNumPrograms ()
{
   return 1;
}

int TavoAudioProcessor::getCurrentProgram ()
{
   return 0;
}

void TavoAudioProcessor::setCurrentProgram (int)
{
}

const juce::String TavoAudioProcessor::getProgramName (int)
{
   return {};
}

void TavoAudioProcessor::changeProgramName (int, const juce::String &)
{
}

void TavoAudioProcessor::getStateInformation (juce::MemoryBlock &destData)
{
   Engine_Log_Faults ();
   State_Save (destData);
}

void TavoAudioProcessor::setStateInformation (const void *data, int sizeInBytes)
{
   Engine_Log_Faults ();
   // The host holds what it set; what the restore changes is told.
   for (int i = 0; i < host_held_count; ++i)
      host_held [size_t (i)].own.store (true);
   State_Restore (data, sizeInBytes);
}

juce::pointer_sized_int TavoAudioProcessor::handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value,
                                                                         void *ptr, float opt)
{
   if (index != VENDOR_EXCHANGE || ptr == nullptr)
      return 0;
   if (value == VENDOR_HOST_WRITE)
   {
      juce::int32 written = 0;
      std::memcpy (&written, ptr, sizeof (written));
      Host_Written (written, opt);
      return 1;
   }
   if (value == VENDOR_HOST_WRITE_TEXT)
   {
      Host_Text_Write written {};
      std::memcpy (&written, ptr, sizeof (written));
      // The value the framework's wrapper makes of the text, which reads
      // it through the same parameter.
      juce::AudioProcessorParameter *parameter = getParameters () [written.index];
      if (parameter == nullptr || written.text == nullptr)
         return 0;
      const juce::String text = juce::String::fromUTF8 (written.text);
      float v = parameter->getValueForText (text);
      if (const auto *reading = dynamic_cast <const TAVO_HOST_PARAM_Text *> (parameter);
          reading != nullptr && ! reading->value_for_text (text, v))
         return 0;
      Host_Written (written.index, v);
      return 1;
   }
   if (value == VENDOR_HOST_LINE)
   {
      std::atomic_store (&host_line, std::make_shared <const Host_Line> (*static_cast <const Host_Line *> (ptr)));
      return 1;
   }
   if (value == VENDOR_STATE_CHECK)
   {
      State_Check check {};
      std::memcpy (&check, ptr, sizeof (check));
      check.takes = check.size > 0 && check.size <= std::numeric_limits <int>::max ()
                    && State_Takes (check.data, int (check.size)) ? 1 : 0;
      std::memcpy (ptr, &check, sizeof (check));
      return 1;
   }
   if (value == VENDOR_SAMPLE_RATE)
   {
      float rate = 0.f;
      std::memcpy (&rate, ptr, sizeof (rate));
      return Host_Set_Rate (rate) ? 1 : 0;
   }
   if (value != VENDOR_CLAIM_HOLD)
      return 0;
   const juce::int64 us = claim_hold_us_max.exchange (0);
   std::memcpy (ptr, &us, sizeof (us));
   return 1;
}

void TavoAudioProcessor::addListener (juce::AudioProcessorListener *listener)
{
   juce::AudioProcessor::addListener (listener);
   const std::lock_guard <std::mutex> hold (listeners_lock);
   if (std::find (listeners_told.begin (), listeners_told.end (), listener) == listeners_told.end ())
      listeners_told.push_back (listener);
}

void TavoAudioProcessor::removeListener (juce::AudioProcessorListener *listener)
{
   {
      const std::lock_guard <std::mutex> hold (listeners_lock);
      listeners_told.erase (std::remove (listeners_told.begin (), listeners_told.end (), listener), listeners_told.end ());
   }
   juce::AudioProcessor::removeListener (listener);
}

bool TavoAudioProcessor::Host_Tell_Now (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind,
                                        std::optional <float> carried)
{
   const int index = parameter.getParameterIndex ();
   if (kind != Host_Notice_Queue::VALUE || index < 0 || index >= host_held_count)
      return Host_Call (index, kind, parameter.getValue ());
   Host_Held &held = host_held [size_t (index)];
   const std::thread::id me = std::this_thread::get_id ();
   // After overlapping tells nobody knows what the host holds, whatever it
   // wrote or set meanwhile: the value is told again in any case.
   bool unknown = false;
   for (;;)
   {
      float now = 0.f;
      uint32_t writes = 0;
      {
         const std::lock_guard <std::mutex> hold (tells_lock);
         // Counted before the value is read: a write that comes after the
         // count may come before the read, or after the host heard it.
         writes = held.writes.load ();
         const float holds = parameter.getValue ();
         now = carried.value_or (holds);
         if (! unknown && held.own.load () && held.value.load () == now)
         {
            if (now == holds)
               return true;
            carried.reset ();
            continue;
         }
         // Kept before the host hears it: a value the host writes from inside
         // the call is what it holds afterwards.
         held.value.store (now);
         held.own.store (false);
         if (++ held.telling > 1)
            held.overlapped = true;
         held.teller.store (me);
      }
      if (! Host_Call (index, kind, now))
         return false;
      const std::lock_guard <std::mutex> hold (tells_lock);
      std::thread::id mine = me;
      held.teller.compare_exchange_strong (mine, std::thread::id ());
      if (held.writes.load () != writes)
         held.written_over = true;
      if (-- held.telling > 0)
         return true;
      const bool moved = parameter.getValue () != now;
      const bool again = held.overlapped || (held.written_over && moved) || (carried.has_value () && moved);
      held.overlapped = false;
      held.written_over = false;
      if (! again)
         return true;
      carried.reset ();
      unknown = true;
   }
}

bool TavoAudioProcessor::Host_Call (int index, Host_Notice_Queue::Kind kind, float value)
{
   // A copy: the line, and the host's record with it, stay while the host
   // has the call, whatever the processor does meanwhile.
   const std::shared_ptr <const Host_Line> line = std::atomic_load (&host_line);
   if (line == nullptr)
      return notice_thread.call_host ([this, index, kind, value] { Host_Tell_Listeners (index, kind, value); });
   return notice_thread.call_host ([&line, index, kind, value] { (*line) (kind, index, value); });
}

void TavoAudioProcessor::Host_Tell_Listeners (int index, Host_Notice_Queue::Kind kind, float value)
{
   std::vector <juce::AudioProcessorListener *> told;
   {
      const std::lock_guard <std::mutex> hold (listeners_lock);
      told = listeners_told;
   }
   // The framework's order: the last added first.
   for (auto l = told.rbegin (); l != told.rend (); ++l)
   {
      switch (kind)
      {
      case Host_Notice_Queue::BEGIN: (*l)->audioProcessorParameterChangeGestureBegin (this, index); break;
      case Host_Notice_Queue::VALUE: (*l)->audioProcessorParameterChanged (this, index, value); break;
      case Host_Notice_Queue::END:   (*l)->audioProcessorParameterChangeGestureEnd (this, index); break;
      }
   }
}

void TavoAudioProcessor::parameterValueChanged (int index, float value)
{
   Host_Written (index, value);
}

void TavoAudioProcessor::Host_Written (int index, float value)
{
   if (index < 0 || index >= host_held_count)
      return;
   Host_Held &held = host_held [size_t (index)];
   held.value.store (value);
   held.own.store (true);
   if (held.teller.load () != std::this_thread::get_id ())
      held.writes.fetch_add (1);
}

juce::AudioProcessor *JUCE_CALLTYPE createPluginFilter ()
{
   return new TavoAudioProcessor ();
}
