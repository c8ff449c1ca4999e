#include "core/COMMAND_POST_Pool.h"

#include <cassert>

void COMMAND_POST_Pool::reserve (size_t records)
{
   _records.reserve (records, [this] (COMMAND_POST_Storage &s)
   {
      s.pool = this;
      s.record.storage = &s;
   });
}

void COMMAND_POST_Pool::reserve_shapes (size_t rooms)
{
   _shapes.reserve (rooms, [] (COMMAND_POST_Shape_Room &) {});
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

COMMAND_POST_Shape_Room *COMMAND_POST_Pool::take_shape ()
{
   COMMAND_POST_Shape_Room *room = _shapes.take ();
   if (room == nullptr)
      _dropped_shapes.fetch_add (1, std::memory_order_relaxed);
   return room;
}

void COMMAND_POST_Pool::give_back (COMMAND_POST *record)
{
   COMMAND_POST_Storage *s = record->storage;
   assert (s != nullptr && s->pool == this);
   record->free_payload ();
   record->free_text ();
   record->free_extra ();
   if (s->shape != nullptr)
   {
      s->shape->shape.clear ();
      _shapes.give_back (*s->shape);
      s->shape = nullptr;
   }
   record->sender = false;
   record->code = 0;
   record->pending = true;
   record->a = record->b = record->c = record->d = -1;
   record->f1 = record->f2 = record->f3 = 0.f;
   record->i1 = record->i2 = record->i3 = 0;
   record->shape_count = 0;
   _records.give_back (*s);
}
