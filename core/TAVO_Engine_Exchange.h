#pragma once

#include "core/COMMAND_POST_Pool.h"
#include "core/Host_Notice_Queue.h"
#include "core/POST_COMMAND.h"
#include "modulation/SG.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class Engine_FX_Chain;

// The processor's side of the record exchange with the editor: its outgoing
// list (the POST_COMMAND base), the inbound list of editor records for the
// engine, the hand-over list, and one exchange state that the audio block
// and the editor's exchange claim in turn, so that only one of them ever
// touches the lists and the slot tree's outgoing lists. A side that finds
// the state taken sleeps 1 ms and tries again; nobody takes a lock.
class TAVO_Engine_Exchange : public POST_COMMAND
{
public:
   enum
   {
      EXCHANGE_IDLE = 0,
      EXCHANGE_AUDIO,      // an audio block, from before its no-editor clean-up to its end
      EXCHANGE_EDITOR      // the editor's exchange, its last harvest, a host-state restore
   };

   using Clock_ms = uint32_t (*) ();

   // Audio counts as running while its last block began at most this long ago.
   static constexpr uint32_t AUDIO_IDLE_MS = 1000;
   // From this many records waiting for the editor on, the oldest are dropped.
   static constexpr size_t GUI_OVERFLOW = 3101;
   static constexpr size_t GUI_DROP = 3000;
   // Records and shape rooms the message thread keeps free beyond those
   // that may wait: room for what commands post; two resends of a
   // generator's every shape (504 and 527 each).
   static constexpr size_t RECORDS_FOR_COMMANDS = 256;
   static constexpr size_t SHAPES_KEPT_FREE = 4 * size_t (SG::MAX_SHAPES);

   TAVO_Engine_Exchange () = default;
   // Discards the records still in the three lists.
   virtual ~TAVO_Engine_Exchange ();
   TAVO_Engine_Exchange (const TAVO_Engine_Exchange &) = delete;
   TAVO_Engine_Exchange &operator = (const TAVO_Engine_Exchange &) = delete;

   bool Exchange_Try_Claim (int owner);
   // Sleeps in steps of 1 ms until the state is claimed. A claim that
   // writes nothing a slice reads need not count as an outside one.
   void Exchange_Claim (int owner, bool counted = true);
   // Does nothing unless owner holds the state.
   void Exchange_Release (int owner);
   int Exchange_Owner () const;

   // The audio block's part, in block order. Gap: takes the block's start
   // time and tells whether the modulation must resynchronise (more than
   // 1000 ms since the previous block, or the audio-idle flag set). Begin:
   // claims the state, sleeping 1 ms at a time while it is held; false,
   // with nothing claimed, once processing is suspended (a restore). End:
   // clears the audio-idle flag and releases the state. The block frees no
   // record: the editor's records run whether an editor still exists or
   // not, and stay for the message thread to free.
   bool Exchange_Block_Gap (uint32_t now);
   // Whether the caller is the thread of the last audio block: between two
   // blocks when it asks, so no block comes while it waits.
   bool Exchange_On_Audio_Thread () const;
   bool Exchange_Block_Begin ();
   void Exchange_Block_End ();

   // The editor's last step when it closes, on the message thread: makes
   // its last records ready, hands the pending ones to the engine (they run
   // at the next blocks, editor or not) and frees the engine's records that
   // no editor will take, and the handled ones.
   void COMMAND_Hand_Over_Last (std::vector <COMMAND_POST *> &new_records);
   // Frees, on the message thread, the inbound records the engine has
   // handled and the hand-over list when no editor takes it: what the
   // editor's exchange does, for times without an editor. Both top up the
   // free records and shape rooms.
   void Exchange_Tidy ();

   // Moves the processor's own records, then the slot tree's, to out; then
   // drops the hand-over list when no editor exists. Called with the state
   // claimed.
   void COMMAND_get_ENGINE_POST_to_GUI (std::vector <COMMAND_POST *> *out);
   void Clear_All_POST ();

   // The editor's exchange (steps 1 to 8): unless the processor is closing
   // or suspended, makes the editor's new records ready, claims the state,
   // moves the engine's records to incoming, takes the inbound records the
   // engine has handled out, appends the editor's new pending records to
   // the inbound list, sets the audio-idle flag when no block began for more
   // than 1000 ms, and releases the state; records are freed after the
   // release, so that the block never waits on it. Returns whether audio
   // counts as running.
   bool COMMAND_Exchange_with_GUI (std::vector <COMMAND_POST *> &incoming, std::vector <COMMAND_POST *> &new_records,
                                   Clock_ms clock);

   // The editor's step 9 before it handles its records: from 3101 waiting
   // records on, the oldest 3000 count as handled; handled records are
   // discarded.
   static void COMMAND_Prune_GUI_Incoming (std::vector <COMMAND_POST *> &incoming);

   // Grows the pool to at least these many records and shape rooms, the
   // outgoing lists first, and the rooms to the longest curve noted. Growers
   // take turns under a lock of their own, which the audio thread never
   // takes. Allocates; not for the audio thread.
   void Exchange_Size_Pool (size_t records, size_t shapes);
   // The slot tree may send a curve of this many segments from now on:
   // noted before the tree gets it, off the audio thread, so that the next
   // sizing of the pool makes rooms that hold it.
   void Exchange_Note_Curve (size_t segments);

   // The engine's records; sized when the processor is prepared.
   COMMAND_POST_Pool record_pool;
   // Records, and records with a shape, that may wait for an editor at
   // once; set when the processor is prepared.
   std::atomic <size_t> records_waiting { 0 };
   std::atomic <size_t> shapes_waiting { 0 };
   // The longest curve noted, in segments.
   std::atomic <size_t> shape_segments_needed { 0 };
   std::vector <COMMAND_POST *> inbound_list;
   std::vector <COMMAND_POST *> handover_list;
   // The slot tree's root; owned by the processor.
   Engine_FX_Chain *root_node = nullptr;

   // What the host is to hear of the parameters the plug-in sets itself;
   // whoever holds the state queues, the notice thread tells the host.
   Host_Notice_Queue host_notices;

   std::atomic <bool> closing_flag { false };
   std::atomic <bool> audio_idle_flag { false };
   // The host released the processor's resources: no block comes until it
   // prepares the processor again.
   std::atomic <bool> audio_released { false };
   // The millisecond counter when the last audio block began.
   std::atomic <uint32_t> last_block_time { 0 };
   // Audio blocks that claimed the state so far, wrapping.
   std::atomic <uint32_t> blocks_begun { 0 };
   // The thread of the last audio block.
   std::atomic <std::thread::id> audio_thread {};
   // Counts every claim by another owner than the audio block: whatever
   // writes to the engine from outside a block claims the state first. The
   // editor's record exchange, which only moves records, is not counted.
   std::atomic <uint32_t> outside_claims { 0 };
   // The most 1 ms sleeps one audio block's claim took: how long the audio
   // thread ever waited on the exchange, in whole sleeps, counted as they
   // are slept.
   std::atomic <uint32_t> audio_claim_sleeps_max { 0 };
   // The longest any other owner held the state, in microseconds: as long
   // as a block may have had to wait. Whoever reports it may clear it.
   std::atomic <uint32_t> claim_hold_us_max { 0 };
   // Editors alive on this engine, counted by their creation and
   // destruction, so that a block learns of one without a lock.
   std::atomic <int> editors_open { 0 };

protected:
   // Asked by the block; must take no lock.
   virtual bool Exchange_Editor_Exists () = 0;
   virtual bool Exchange_Is_Suspended () const = 0;
   // Makes an editor record ready for the engine; message thread, state
   // not claimed.
   virtual void Exchange_Prepare_Record (COMMAND_POST &) {}
   // The tidy's part under the claim: moves the inbound records the engine
   // has handled, and the hand-over list when no editor exists, to done, as
   // many as done has room for; allocates nothing, so a block may run it.
   // Room for done is made first.
   void Exchange_Reserve_Tidy (std::vector <COMMAND_POST *> &done) const;
   void Exchange_Tidy_Moves (std::vector <COMMAND_POST *> &done);
   // Grows the pool and its rooms where fewer are free than may wait, or
   // the rooms are shorter than the longest curve noted. Allocates.
   void Exchange_Top_Up_Pool ();

private:
   // Claims the state without counting the claim.
   bool Exchange_Take (int owner);
   void Exchange_Grow_Lists (size_t records);
   // With the growers' lock held.
   void Exchange_Grow_Pool (size_t records, size_t shapes);

   std::mutex _grow_lock;
   std::atomic <int> _state { EXCHANGE_IDLE };
   // When the holder other than the audio block claimed the state; only the
   // holder touches it.
   std::chrono::steady_clock::time_point _claimed_at;
};
