#pragma once

#include "core/COMMAND_POST.h"
#include "core/COMMAND_POST_Free_List.h"
#include "core/FFX_SG_STATE.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class COMMAND_POST_Pool;

// Room for one curve of the editor feed (a master control's curve, a band
// display, a shape for the shape editor), lent to a pooled record while it
// carries a shape.
struct COMMAND_POST_Shape_Room
{
   std::unique_ptr <TAVO_SHAPE_Store_Buffer> buffer;
   // The list of rooms of one size that the room belongs to.
   uint32_t size_class = 0;
   uint32_t index = 0;
   std::atomic <uint32_t> next { 0 };
};

// A pooled record with the room it brings along: its text, its state record
// and one copy of the shape editor's live values, so that posting,
// coalescing and updating it allocate nothing. Few records carry a shape:
// a shape room is lent to a record when it takes one.
struct COMMAND_POST_Storage
{
   COMMAND_POST record;
   char text [COMMAND_POST::TEXT_SIZE] = {};
   FFX_SG_STATE extra;
   SG_EDITOR_SGC_FOR_GUI_UPDATE editor_feed;
   COMMAND_POST_Shape_Room *shape = nullptr;
   COMMAND_POST_Pool *pool = nullptr;
   uint32_t index = 0;
   std::atomic <uint32_t> next { 0 };
};

// The engine's records for the editor and the shape rooms they borrow, made
// when the processor is prepared and topped up by the message thread. The
// audio thread takes them without allocating; whichever thread is done
// with one gives it back (COMMAND_POST_release), also concurrently: the free
// lists are lock-free. A pool that runs dry hands out nothing and counts the
// record (or its shape) as dropped, as the editor's flood limit would; so
// does a shape longer than the rooms. Growers take turns under a lock that
// the audio thread never takes.
class COMMAND_POST_Pool
{
public:
   // The fewest segments a shape room holds.
   static constexpr size_t SHAPE_SEGMENTS = 256;

   COMMAND_POST_Pool () = default;
   // Every record must be back.
   ~COMMAND_POST_Pool () = default;
   COMMAND_POST_Pool (const COMMAND_POST_Pool &) = delete;
   COMMAND_POST_Pool &operator = (const COMMAND_POST_Pool &) = delete;

   // Grows the pool to at least this many records; never shrinks.
   // Allocates; not for the audio thread.
   void reserve (size_t records);
   // Grows the shape rooms to at least this many, each holding at least
   // this many segments. Rooms too short for the segments are replaced by
   // rooms of a new size: at least twice the old one, so that a design
   // whose curves grow a little at a time makes few sizes. Rooms of an older
   // size still lent go back to their own list and are not lent again.
   // Allocates; not for the audio thread.
   void reserve_shapes (size_t rooms, size_t segments = 0);
   size_t capacity () const { return _records.capacity (); }
   // The capacity that reserve (records) leaves from capacity have.
   static size_t records_after_reserve (size_t have, size_t records)
   {
      return (records <= have) ? have : (records + RECORD_CHUNK - 1) / RECORD_CHUNK * RECORD_CHUNK;
   }
   // Rooms of the current size, the segments each holds, and those free now;
   // a thread that may allocate tops the pool up from these.
   size_t shape_capacity () const;
   size_t shape_segments () const;
   size_t free_records () const { return _records.free_count (); }
   size_t free_shapes () const;

   // A fresh record, as new COMMAND_POST makes it; null when none is free.
   COMMAND_POST *take ();
   // A shape room that holds this many segments, for a record of this pool;
   // null when none is free or the rooms are shorter.
   COMMAND_POST_Shape_Room *take_shape (size_t segments);
   // An empty room back to its list.
   void give_back_shape (COMMAND_POST_Shape_Room *room);
   // Discards what the record holds and puts it back with its shape room.
   // For records of this pool only; COMMAND_POST_release finds the pool
   // itself.
   void give_back (COMMAND_POST *record);

   // Records (or shapes) asked for while none was free.
   size_t dropped () const { return _dropped.load (std::memory_order_relaxed); }
   size_t dropped_shapes () const { return _dropped_shapes.load (std::memory_order_relaxed); }

private:
   static constexpr uint32_t RECORD_CHUNK = 64;
   // Room sizes a pool may go through: from 256 segments, doubling at least,
   // beyond any shape the program reads.
   static constexpr size_t SHAPE_SIZES = 8;

   struct Shape_Rooms
   {
      explicit Shape_Rooms (size_t n) : segments (n) {}
      const size_t segments;
      COMMAND_POST_Free_List <COMMAND_POST_Shape_Room, 16, 256> list;
   };

   // The rooms of the newest size; null before the first.
   Shape_Rooms *current_shapes () const;

   std::mutex _grow_lock;
   COMMAND_POST_Free_List <COMMAND_POST_Storage, RECORD_CHUNK, 256> _records;
   // Made one after the other under the lock; each is published, by the
   // count of sizes made, once its rooms are there.
   std::array <std::unique_ptr <Shape_Rooms>, SHAPE_SIZES> _shapes;
   std::atomic <uint32_t> _shape_sizes { 0 };
   std::atomic <size_t> _dropped { 0 };
   std::atomic <size_t> _dropped_shapes { 0 };
};
