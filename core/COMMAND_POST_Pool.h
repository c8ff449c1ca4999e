#pragma once

#include "core/COMMAND_POST.h"
#include "core/FFX_SG_STATE.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class COMMAND_POST_Pool;

// A pooled record with the room it brings along: its text, its state record,
// one shape and one copy of the shape editor's live values, so that
// posting, coalescing and updating it allocate nothing.
struct COMMAND_POST_Storage
{
   // Room for the curves of the main surface and of the band displays; a
   // larger shape travels as a copy of its own.
   static constexpr size_t SHAPE_SEGMENTS = 256;

   COMMAND_POST record;
   char text [COMMAND_POST::TEXT_SIZE] = {};
   FFX_SG_STATE extra;
   TAVO_SHAPE_Store_Buffer shape { SHAPE_SEGMENTS };
   SG_EDITOR_SGC_FOR_GUI_UPDATE editor_feed;
   COMMAND_POST_Pool *pool = nullptr;
   uint32_t index = 0;
   std::atomic <uint32_t> next { 0 };
};

// The engine's records for the editor, made when the processor is prepared.
// The audio thread takes them without allocating; whichever thread is done
// with one gives it back (COMMAND_POST_release), also concurrently: the free
// list is lock-free. A pool that runs dry hands out nothing and counts the
// record as dropped, as the editor's flood limit would.
class COMMAND_POST_Pool
{
public:
   COMMAND_POST_Pool ();
   // Every record must be back.
   ~COMMAND_POST_Pool ();
   COMMAND_POST_Pool (const COMMAND_POST_Pool &) = delete;
   COMMAND_POST_Pool &operator = (const COMMAND_POST_Pool &) = delete;

   // Grows the pool to at least this many records; never shrinks.
   // Allocates; not for the audio thread.
   void reserve (size_t records);
   size_t capacity () const { return _capacity.load (std::memory_order_acquire); }

   // A fresh record, as new COMMAND_POST makes it; null when none is free.
   COMMAND_POST *take ();
   // Discards what the record holds and puts it back. For records of this
   // pool only; COMMAND_POST_release finds the pool itself.
   void give_back (COMMAND_POST *record);

   // Records asked for while none was free.
   size_t dropped () const { return _dropped.load (std::memory_order_relaxed); }

private:
   static constexpr uint32_t CHUNK = 256;
   static constexpr uint32_t MAX_CHUNKS = 64;
   static constexpr uint32_t NONE = 0xFFFFFFFFu;

   COMMAND_POST_Storage &storage (uint32_t index) const;
   void push (uint32_t index);

   // The free list's head: index in the low half, a count of changes in the
   // high half, so that a head taken and put back meanwhile is noticed.
   std::atomic <uint64_t> _head;
   std::array <std::atomic <COMMAND_POST_Storage *>, MAX_CHUNKS> _chunks;
   std::array <std::unique_ptr <COMMAND_POST_Storage []>, MAX_CHUNKS> _owned;
   std::atomic <size_t> _capacity { 0 };
   std::atomic <size_t> _dropped { 0 };
};
