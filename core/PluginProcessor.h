#pragma once

#include "core/TAVO_Engine_Block.h"
#include "core/TAVO_Engine_Message_Timer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The host-facing processor: one per plug-in instance.
class TavoAudioProcessor : public juce::AudioProcessor, public TAVO_Engine_Block, public juce::VSTCallbackHandler,
                           private juce::AudioProcessorParameter::Listener
{
public:
   // A host's vendor-specific call with this index and value writes the
   // longest time anything but the audio thread held the exchange since the
   // last such call, in microseconds, to an int64 at ptr, and answers 1.
   static constexpr juce::int32 VENDOR_EXCHANGE = 0x56517878;   // "VQxx"
   static constexpr juce::int32 VENDOR_CLAIM_HOLD = 0x686f6c64; // "hold"
   // The plug-in's VST entry makes this call, with the parameter's index as
   // an int32 at ptr and the value as opt, for every value the host writes,
   // before the framework's wrapper has it: the wrapper drops a value the
   // parameter holds already, unseen. Answers 1.
   static constexpr juce::int32 VENDOR_HOST_WRITE = 0x77726974; // "writ"
   // The same for every value the host writes as text
   // (effString2Parameter), with a Host_Text_Write at ptr. Answers 0, and
   // keeps nothing, for a text that names no value of the parameter: the
   // entry then refuses the write.
   static constexpr juce::int32 VENDOR_HOST_WRITE_TEXT = 0x74657874; // "text"
   struct Host_Text_Write
   {
      juce::int32 index;
      const char *text;
   };
   // The plug-in's VST entry makes this call, with the rate as a float at
   // ptr, for every rate the host sets (effSetSampleRate), once the
   // framework's wrapper has kept it for its next resume. While the
   // processor is resumed, a rate other than the one it runs at is taken
   // at once, as a resume at that rate takes it (Host_Set_Rate). Answers 1
   // when it took the rate.
   static constexpr juce::int32 VENDOR_SAMPLE_RATE = 0x72617465; // "rate"
   // The plug-in's VST entry makes this call once it made the processor,
   // with a Host_Line at ptr, which the processor keeps: from then on it
   // tells the host through that line, on whatever thread it tells. Answers
   // 1.
   static constexpr juce::int32 VENDOR_HOST_LINE = 0x6c696e65; // "line"
   // A host's call with a State_Check at ptr writes into it whether the
   // plug-in takes its bytes as its state (1) or would ignore them (0),
   // changing nothing and logging nothing, and answers 1: a host that
   // loads a file it was given as a state refuses one that holds none,
   // instead of running on with the state the plug-in had.
   static constexpr juce::int32 VENDOR_STATE_CHECK = 0x73746174; // "stat"
   struct State_Check
   {
      const void  *data;
      juce::int64  size;
      juce::int32  takes;
   };
   // A call into the host of one change (a gesture's begin, a value, its
   // end) of the parameter at that index, with the effect record the host
   // holds, which stays for as long as the line or a call of it does. Once
   // the host began to close the plug-in, the line calls nobody.
   using Host_Line = std::function <void (Host_Notice_Queue::Kind kind, int index, float value)>;

   TavoAudioProcessor ();
   ~TavoAudioProcessor () override;

   void prepareToPlay (double sampleRate, int samplesPerBlock) override;
   void releaseResources () override;
   // A rate the host sets while the processor is resumed: unless it is the
   // rate the processor runs at, the processor is prepared at it on the
   // host's thread, before the next block, with the restart and the latency
   // a resume at that rate gives. A block that comes meanwhile gives
   // silence, as one that meets a restore does; the host's blocks go on
   // without waiting for it. Returns whether it took the rate.
   bool Host_Set_Rate (double rate);
   bool isBusesLayoutSupported (const BusesLayout &layouts) const override;
   void processBlock (juce::AudioBuffer<float> &buffer, juce::MidiBuffer &midi) override;
   // The host's own bypass runs the road of the BYPASS switch, so that the
   // audio stays as late as the latency the host compensates, and fades.
   void processBlockBypassed (juce::AudioBuffer<float> &buffer, juce::MidiBuffer &midi) override;

   juce::AudioProcessorEditor *createEditor () override;
   bool hasEditor () const override;

   const juce::String getName () const override;
   bool acceptsMidi () const override;
   bool producesMidi () const override;
   bool isMidiEffect () const override;
   double getTailLengthSeconds () const override;

   int getNumPrograms () override;
   int getCurrentProgram () override;
   void setCurrentProgram (int index) override;
   const juce::String getProgramName (int index) override;
   void changeProgramName (int index, const juce::String &newName) override;

   void getStateInformation (juce::MemoryBlock &destData) override;
   void setStateInformation (const void *data, int sizeInBytes) override;

   juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value, void *ptr,
                                                          float opt) override;

   // The framework keeps the list and still tells the listeners of what
   // the host sets itself; the processor keeps a copy for what it tells.
   void addListener (juce::AudioProcessorListener *listener) override;
   void removeListener (juce::AudioProcessorListener *listener) override;
   // The framework tells a parameter's listeners holding that parameter's
   // lock, which the VST wrapper's setParameter takes on the host's thread
   // while the host may hold its own: this tells the host itself, through
   // the entry's line or, without one, the processor's listeners, with
   // nothing held. The notice thread tells, and the host's own thread
   // inside its suspend or its state restore; listeners come and go on the
   // message thread while the wrapper stands, and the wrapper is the only
   // one in a host. A value that the host wrote itself, or set with its
   // state, is not told back to it while nothing else was told of that
   // parameter since: neither its own writes and states nor a notice that
   // waited while the value came back reach it as an echo. A value is told
   // as the parameter holds it when the tell starts: a change made after
   // that start is told by whoever made it, after it. Two tells of one
   // parameter that overlap (a restore on the host's thread, the notice
   // thread) reach the host in an order nobody knows: the last of them to
   // return tells the value again as it stands then, even one the host
   // wrote or set meanwhile, so that the host's last notice carries the
   // value the plug-in holds. So does a tell that a host's write of that
   // parameter met (from another thread, while the tell was under way):
   // the host may have taken the tell after its write, so the last tell to
   // return tells the value again, unless it is the value that tell told.
   bool Host_Tell_Now (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind,
                       std::optional <float> carried) override;

protected:
   bool Exchange_Editor_Exists () override;
   bool Exchange_Is_Suspended () const override;
   void State_Suspend_Processing (bool suspend) override;
   void Host_Add_Parameter (juce::AudioProcessorParameter *parameter) override;
   void Host_Set_Latency (int samples) override;
   juce::AudioPlayHead *Block_Play_Head () override;

private:
   // The framework calls this for a value the host writes (the VST
   // wrapper's setParameter), on the host's thread, holding the
   // parameter's lock: it only keeps the value.
   void parameterValueChanged (int index, float value) override;
   // The host holds this value as its own from now on. Any thread, the
   // audio thread among them.
   void Host_Written (int index, float value);
   void parameterGestureChanged (int, bool) override {}
   // One call into the host; false as Host_Tell_Now.
   bool Host_Call (int index, Host_Notice_Queue::Kind kind, float value);
   void Host_Tell_Listeners (int index, Host_Notice_Queue::Kind kind, float value);

   // Per parameter, the value the host holds as far as the plug-in knows
   // (what it read from the new instance, then what it wrote or was told
   // last), and whether it holds it as its own: it wrote it, or set a state
   // since it was last told of the parameter.
   struct Host_Held
   {
      std::atomic <float> value { 0.f };
      std::atomic <bool> own { false };
      // The host's writes so far, but for those it makes from inside a
      // tell, on the tell's own thread, which answer what it was told.
      std::atomic <uint32_t> writes { 0 };
      // The thread of the last tell put in the host's hands, while it is.
      std::atomic <std::thread::id> teller {};
      // Under tells_lock: the tells of a value in the host's hands now,
      // whether two of them overlapped since none was, and whether the host
      // wrote the parameter while one was.
      int telling = 0;
      bool overlapped = false;
      bool written_over = false;
   };
   std::unique_ptr <Host_Held []> host_held;
   int host_held_count = 0;
   // Held only to start or end a tell, never while the host is called.
   std::mutex tells_lock;
   // Tells the host of the parameters the engine sets, and runs the
   // commands no block is coming to run.
   TAVO_Engine_Message_Timer message_timer { *this };
   // Host-state restores and new rates under way, which suspend
   // processing here alone; the blocks, the message timer and the
   // host-state save read it. A host may call both at once from two threads.
   std::atomic <int> processing_suspended { 0 };
   // The rate the host prepared the processor at, 0 while it is released.
   std::atomic <double> prepared_rate { 0.0 };
   // Held only to copy the list, never while a listener runs.
   std::mutex listeners_lock;
   std::vector <juce::AudioProcessorListener *> listeners_told;
   // The entry's line to the host; null until it gives one. Read and
   // written whole (std::atomic_load, std::atomic_store).
   std::shared_ptr <const Host_Line> host_line;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavoAudioProcessor)
};
