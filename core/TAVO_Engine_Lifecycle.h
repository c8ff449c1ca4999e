#pragma once

#include "core/Host_Notice_Thread.h"
#include "core/Host_Teller.h"
#include "core/TAVO_Engine_Commands.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace juce
{
class AudioProcessorParameter;
}

class SG_Processor;
class fast_Bezier;
struct TAVO_HOST_PARAM;
struct WTS_Structure;

// The processor's engine and its life: what it owns (slot tree, curve
// table, the pool of modulation nodes, host-parameter records, display-data
// requests, transport records), how it is built from the design document
// and the initial preset, prepared for a sample rate and taken apart. The
// framework's side (buses, parameters handed to the host, the reported
// latency, what the host is told of parameter changes) is reached through
// the hooks below, so that the engine runs without a plug-in around it.
class TAVO_Engine_Lifecycle : public TAVO_Engine_Commands, public Host_Teller
{
public:
   static constexpr const char *PRODUCT_NAME = "VELQ Variz Vostane";
   // Update files count from this number to that one.
   static constexpr int UPDATE_FIRST = 101;
   static constexpr int UPDATE_LAST = 199;
   // A longer update file is no design document.
   static constexpr juce::int64 UPDATE_MAX_TEXT = 32 * 1024 * 1024;
   static constexpr double MIN_SAMPLE_RATE = 44100.0;
   // Above this rate the audio passes untouched: preparing the slots for
   // it would take seconds and gigabytes.
   static constexpr double MAX_SAMPLE_RATE = 768000.0;
   // The look-ahead that the "Latency" preference switches on.
   static constexpr double LOOK_AHEAD_MS = 19.0;
   static constexpr int SLICE = 64;
   static constexpr int SLICE_SCRATCH = 67;
   // Records for the editor: before the design is loaded; per block beyond
   // the per-generator ones (meters, shape editor); for commands.
   static constexpr size_t RECORDS_AT_START = 256;
   static constexpr size_t RECORDS_PER_BLOCK = 16;

   TAVO_Engine_Lifecycle ();
   // Marks the processor as closing, then frees what it owns. The most
   // derived destructor runs Engine_Close first.
   ~TAVO_Engine_Lifecycle () override;

   // The processor's end, first thing in the most derived destructor, while
   // the whole processor stands and after the message thread's step has
   // stopped: marks it as closing, so that no exchange starts, and writes
   // the saves still waiting (the user confirmed them), for at most
   // SAVES_AT_CLOSE_MS; the log names those it could not write.
   void Engine_Close ();

   // The constructor's work once the framework's processor stands: curve
   // table, pool, slot tree from the design document, user folders, the
   // initial preset seeded on a first start, host parameters, the initial
   // preset loaded. Called once.
   void Engine_Construct ();

   // The host's prepareToPlay: the rate (44100 at least), the latency from
   // preference "Latency", the display-data switch from "Waveform"; the
   // host is told the latency only when it changed. A rate above
   // MAX_SAMPLE_RATE leaves the slots as they were prepared, sets the
   // latency to 0 and the audio passing; it is logged once.
   void TAVO_prepareToPlay (double host_sample_rate);
   // The latency the host is told at a rate of 44100 Hz or more: the
   // look-ahead while preference "Latency" is on, else none.
   int Engine_Latency_At (double rate);
   // The host's releaseResources: no block comes until the next prepare.
   // The notices still queued are told from the host's thread here, unless
   // the notice thread is telling them: a host that holds its own lock
   // from here through its close then hears of them before it closes.
   void TAVO_releaseResources ();

   // The message thread's step, holding nothing of the plug-in's: runs the
   // commands no block is coming to run, then wakes the notice thread when
   // the host is to hear of something. It never calls the host itself.
   void Engine_Message_Step ();
   // Tells the host, in order, the gestures and value changes the engine
   // queued since the last call, then the editor's, each value as the
   // parameter now holds it (an editor's as it set it first, if that
   // differs); after notices were lost for want of room,
   // every parameter's value. Notice thread, or the host's own inside its
   // suspend, through Host_Tell_Now, holding nothing of the plug-in's: the
   // host may take its own lock in there, and call into the plug-in. One
   // thread tells at a time; another that comes meanwhile leaves the
   // notices to it and returns at once. False once a call into the host
   // came back after the processor closed: then nothing of it was touched
   // since.
   bool Host_Notices_Send ();
   // The editor's change, queued for the notice thread, which it wakes
   // (Host_Teller). Message thread.
   void Host_Tell (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind, float value) final;
   // Tells the host one change now, on the calling thread, with the value
   // the parameter holds when the tell starts, or the value carried, and
   // then the value it holds if that differs. False once the call came
   // back after the processor closed (its notice thread's call, which the
   // close does not wait for): the caller then returns at once, touching
   // nothing of the processor.
   virtual bool Host_Tell_Now (juce::AudioProcessorParameter &parameter, Host_Notice_Queue::Kind kind,
                               std::optional <float> carried) = 0;

   // Writes the log line of a fault that the audio thread flagged, once per
   // instance. Called where writing is allowed: preparation, host state,
   // release, destruction.
   void Engine_Log_Faults ();

   // The update file whose design replaces the built-in one: among the
   // folder's "<product>_UPDATE_<n>.txt" files (prefix in exact case, no
   // "ReadMe" in the name), the one with the greatest n, when n lies within
   // 101 to 199; otherwise a file that does not exist.
   static juce::File Engine_Find_Update_File (const juce::File &updates_folder);

   // The number that follows the update prefix, read as the C library's
   // atoi reads it (blanks, a "+" and leading zeros pass, the leading
   // digits count) but never wrapping: -1 for a sign "-" or more than
   // three significant digits, 0 without digits.
   static int Engine_Update_Number (const juce::String &after_prefix);

   // The message of the last update file refused in this process that no
   // editor has shown yet, taken by the first editor that opens; empty when
   // there is none. Message thread.
   static juce::String Engine_Take_Update_Notice ();

   std::vector <TAVO_HOST_PARAM *> *host_params = nullptr;   // owned records
   // The design's "BYPASS" switch, which the host's bypass drives; null
   // when the design has none.
   TAVO_HOST_PARAM *bypass_param = nullptr;
   // Counts every value written to a parameter object of the records;
   // counted is false when one of them does not count its writes.
   const std::shared_ptr <std::atomic <uint32_t>> host_param_changes = std::make_shared <std::atomic <uint32_t>> (0u);
   bool host_param_changes_counted = false;
   std::vector <WTS_Structure *> display_requests;          // owned
   std::vector <SG_Processor *> pool;                        // owned, 18 nodes
   std::unique_ptr <fast_Bezier> bezier;

   double sample_rate = MIN_SAMPLE_RATE;
   double ms_per_sample = 1000.0 / MIN_SAMPLE_RATE;
   int latency = 0;
   // What the host was last told.
   int host_latency = 0;

   juce::AudioPlayHead::CurrentPositionInfo current_position;
   juce::AudioPlayHead::CurrentPositionInfo previous_position;
   int64_t last_sample_position = 0;
   // Set by prepareToPlay and by a suspended block; the next block
   // resynchronises.
   std::atomic <bool> resync_pending { false };
   // prepareToPlay did the restart, and no block ran since: the block that
   // resynchronises leaves it out.
   std::atomic <bool> restart_done { false };
   // Set by prepareToPlay: the next block forgets the transport before it
   // reads the host's.
   std::atomic <bool> transport_forgotten { false };
   // Written by a "Volume" slot during the slices.
   bool follow_transport = false;
   // The prepared rate lies above MAX_SAMPLE_RATE: the audio passes.
   std::atomic <bool> rate_pass_through { false };
   // The slot tree gave a non-finite sample; set by the audio thread,
   // logged by Engine_Log_Faults.
   std::atomic <bool> non_finite_seen { false };

   uint32_t last_feed_time = 0;
   double input_meter_time = 0.0;
   double output_meter_time = 0.0;
   int slice_scratch [SLICE_SCRATCH] = {};
   // The slice's dry signal.
   float dry_left [SLICE] = {};
   float dry_right [SLICE] = {};

   // The millisecond counter; tests put a clock of their own here before
   // Engine_Construct.
   Clock_ms block_clock = &default_clock;

protected:
   uint32_t Commands_Clock () const override { return block_clock (); }
   // The restart: every slot and the modulation tree play on as newly
   // built ones, the meters and display windows count anew. Where nothing
   // else runs the tree (prepareToPlay under the claim, or a block);
   // allocates nothing.
   void Engine_Restart ();
   // A new processor has seen no transport: what the host does not deliver
   // reads as its defaults, and the first block finds the tempo changed.
   // By whoever reads the transport.
   void Engine_Forget_Transport ();
   // Hands a parameter object to the host, which owns it from then on.
   virtual void Host_Add_Parameter (juce::AudioProcessorParameter *parameter) = 0;
   virtual void Host_Set_Latency (int samples) = 0;
   // A host-state restore's notices, told on the restore's thread as the
   // queue's are: it is their one reader.
   void State_Tell_Restored (Host_Notice_Queue &notices) override;
   // The owner's first act once it stands, and its last before it goes
   // (Host_Notice_Thread::close): the notice thread tells what the queues
   // hold each time the message thread's step wakes it.
   void Engine_Start_Notices ();
   void Engine_Stop_Notices ();

   // The thread that tells the host what the queues hold.
   Host_Notice_Thread notice_thread;
   // The editor's changes, on their way to the host.
   Host_Notice_Queue editor_notices;

private:
   static uint32_t default_clock ();
   // Measures what the slot tree asks of the record pool and of a state
   // copy's room: the records and shapes that may wait for an editor, the
   // longest curve, the room of a copy. With the tree not changing
   // meanwhile. Returns the display-data requests to make room for.
   size_t Engine_Measure_Tree ();
   // Sizes the record pool, the outgoing lists and the display-data
   // requests from the last measure. Claims the exchange itself when it
   // grows the lists.
   void Engine_Size_Record_Pool (size_t requests);
   // Step 11: the chosen update, else (also when it is no design) the
   // built-in document.
   void Engine_Load_Design ();
   // Empties the root and fills it from a design text; false when the text
   // is no DFX document or the loader refuses its body. bytes, when given,
   // receives the design's estimate at the highest rate.
   bool Engine_Load_Design_Text (const juce::String &text, size_t *bytes);
   // Tells the user, once per file and process, that an update file was
   // not loaded, and why.
   static void Engine_Log_Refused_Update (const juce::File &update, size_t design_bytes);
   // Writes the initial preset file into the presets folder.
   void Engine_Seed_INIT (const juce::String &presets_folder);
   // Tells the host, in order, the notices of a queue that the caller alone
   // reads (Host_Notices_Send's way); false as Host_Tell_Now.
   bool Host_Notices_Tell (Host_Notice_Queue &notices);
   // A parameter object's place in the host-parameter records, or -1.
   int Host_Param_Index (const juce::AudioProcessorParameter &parameter) const;

   bool _rate_logged = false;
   std::atomic <bool> _non_finite_logged { false };
   // A thread is telling the host the queued notices.
   std::atomic <bool> _notices_telling { false };
};
