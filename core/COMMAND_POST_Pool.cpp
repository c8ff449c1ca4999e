/*
 * Keeps ready-made records and shape rooms on lock-free lists, so that taking one allocates
 * nothing. The two reserve methods fill the lists under one lock; give_back empties a record,
 * returns its shape room and lists the record again. Shape rooms come in growing sizes, and only
 * the newest is lent.
 */
#include "core/COMMAND_POST_Pool.h"

#include <algorithm>
#include <cassert>

void COMMAND_POST_Pool::reserve (size_t records)
{
   const std::lock_guard <std::mutex> growing (_grow_lock);
   // The back pointers are set before a record joins the free list, and give_back leaves them
   // alone, so a taken record can find its pool.
   _records.reserve (records, [this] (COMMAND_POST_Storage &s)
   {
      s.pool = this;
      s.record.storage = &s;
   });
}

void COMMAND_POST_Pool::reserve_shapes (size_t rooms, size_t segments)
{
   const std::lock_guard <std::mutex> growing (_grow_lock);
   uint32_t sizes = _shape_sizes.load (std::memory_order_relaxed);
   if (sizes == 0)
   {
      _shapes [0] = std::make_unique <Shape_Rooms> (std::max (segments, SHAPE_SEGMENTS));
      sizes = 1;
   }
   else if (segments > _shapes [sizes - 1]->segments && sizes < SHAPE_SIZES)
   {
      const Shape_Rooms &old = *_shapes [sizes - 1];
      // The new size gets at least as many rooms as the old. From 256 segments, a need of 300
      // gives 512, and 600 gives 768, which is more than the doubled 512.
      rooms = std::max (rooms, old.list.capacity ());
      const size_t rounded = (segments + SHAPE_SEGMENTS - 1) / SHAPE_SEGMENTS * SHAPE_SEGMENTS;
      _shapes [sizes] = std::make_unique <Shape_Rooms> (std::max (rounded, 2 * old.segments));
      ++ sizes;
   }
   const uint32_t size = sizes - 1;
   Shape_Rooms &list = *_shapes [size];
   list.list.reserve (rooms, [&list, size] (COMMAND_POST_Shape_Room &room)
   {
      room.buffer = std::make_unique <TAVO_SHAPE_Store_Buffer> (list.segments);
      room.size_class = size;
   });
   // Stored last, so that a thread reading a new count in current_shapes also sees that size's
   // list and rooms complete.
   _shape_sizes.store (sizes, std::memory_order_release);
}

COMMAND_POST_Pool::Shape_Rooms *COMMAND_POST_Pool::current_shapes () const
{
   const uint32_t sizes = _shape_sizes.load (std::memory_order_acquire);
   return (sizes > 0) ? _shapes [sizes - 1].get () : nullptr;
}

size_t COMMAND_POST_Pool::shape_capacity () const
{
   const Shape_Rooms *rooms = current_shapes ();
   return (rooms != nullptr) ? rooms->list.capacity () : 0;
}

size_t COMMAND_POST_Pool::shape_segments () const
{
   const Shape_Rooms *rooms = current_shapes ();
   return (rooms != nullptr) ? rooms->segments : 0;
}

size_t COMMAND_POST_Pool::free_shapes () const
{
   const Shape_Rooms *rooms = current_shapes ();
   return (rooms != nullptr) ? rooms->list.free_count () : 0;
}

COMMAND_POST *COMMAND_POST_Pool::take ()
{
   COMMAND_POST_Storage *s = _records.take ();
   if (s == nullptr)
   {
      _dropped.fetch_add (1, std::memory_order_relaxed);
      return nullptr;
   }
   return &s->record;
}

COMMAND_POST_Shape_Room *COMMAND_POST_Pool::take_shape (size_t segments)
{
   Shape_Rooms *rooms = current_shapes ();
   COMMAND_POST_Shape_Room *room = (rooms != nullptr && rooms->segments >= segments) ? rooms->list.take () : nullptr;
   if (room == nullptr)
      _dropped_shapes.fetch_add (1, std::memory_order_relaxed);
   return room;
}

void COMMAND_POST_Pool::give_back_shape (COMMAND_POST_Shape_Room *room)
{
   room->buffer->clear ();
   // The room's own size picks the list, as a newer size may have been made while it was lent.
   _shapes [room->size_class]->list.give_back (*room);
}

void COMMAND_POST_Pool::give_back (COMMAND_POST *record)
{
   COMMAND_POST_Storage *s = record->storage;
   assert (s != nullptr && s->pool == this);
   // Freed while code and s->shape still stand: the first gives the payload's type, the second
   // tells whether it lies in the room.
   record->free_payload ();
   record->free_text ();
   record->free_extra ();
   if (s->shape != nullptr)
   {
      give_back_shape (s->shape);
      s->shape = nullptr;
   }
   // A record is later handed out as it stands, so these values must match the defaults in the
   // header.
   record->sender = false;
   record->code = 0;
   record->pending = true;
   record->a = record->b = record->c = record->d = -1;
   record->f1 = record->f2 = record->f3 = 0.f;
   record->i1 = record->i2 = record->i3 = 0;
   record->shape_count = 0;
   // This comes last, since another thread may take the record from here on.
   _records.give_back (*s);
}
