#include "core/COMMAND_POST_Pool.h"

#include <cassert>

COMMAND_POST_Pool::COMMAND_POST_Pool ()
:  _head (NONE)
{
   for (std::atomic <COMMAND_POST_Storage *> &chunk : _chunks)
      chunk.store (nullptr, std::memory_order_relaxed);
}

COMMAND_POST_Pool::~COMMAND_POST_Pool () = default;

COMMAND_POST_Storage &COMMAND_POST_Pool::storage (uint32_t index) const
{
   return _chunks [index / CHUNK].load (std::memory_order_acquire) [index % CHUNK];
}

void COMMAND_POST_Pool::reserve (size_t records)
{
   size_t have = capacity ();
   while (have < records && have / CHUNK < MAX_CHUNKS)
   {
      const auto c = uint32_t (have / CHUNK);
      _owned [c].reset (new COMMAND_POST_Storage [CHUNK]);
      COMMAND_POST_Storage *chunk = _owned [c].get ();
      for (uint32_t i = 0; i < CHUNK; ++i)
      {
         chunk [i].pool = this;
         chunk [i].index = c * CHUNK + i;
         chunk [i].record.storage = &chunk [i];
      }
      _chunks [c].store (chunk, std::memory_order_release);
      for (uint32_t i = 0; i < CHUNK; ++i)
         push (c * CHUNK + i);
      have += CHUNK;
      _capacity.store (have, std::memory_order_release);
   }
}

COMMAND_POST *COMMAND_POST_Pool::take ()
{
   uint64_t head = _head.load (std::memory_order_acquire);
   for (;;)
   {
      const auto index = uint32_t (head);
      if (index == NONE)
      {
         _dropped.fetch_add (1, std::memory_order_relaxed);
         return nullptr;
      }
      const uint32_t next = storage (index).next.load (std::memory_order_relaxed);
      const uint64_t changed = (((head >> 32) + 1) << 32) | next;
      if (_head.compare_exchange_weak (head, changed, std::memory_order_acq_rel, std::memory_order_acquire))
         return &storage (index).record;
   }
}

void COMMAND_POST_Pool::push (uint32_t index)
{
   COMMAND_POST_Storage &s = storage (index);
   uint64_t head = _head.load (std::memory_order_relaxed);
   for (;;)
   {
      s.next.store (uint32_t (head), std::memory_order_relaxed);
      const uint64_t changed = (((head >> 32) + 1) << 32) | index;
      if (_head.compare_exchange_weak (head, changed, std::memory_order_release, std::memory_order_relaxed))
         return;
   }
}

void COMMAND_POST_Pool::give_back (COMMAND_POST *record)
{
   COMMAND_POST_Storage *s = record->storage;
   assert (s != nullptr && s->pool == this);
   record->free_payload ();
   record->free_text ();
   record->free_extra ();
   s->shape.clear ();
   record->sender = false;
   record->code = 0;
   record->pending = true;
   record->a = record->b = record->c = record->d = -1;
   record->f1 = record->f2 = record->f3 = 0.f;
   record->i1 = record->i2 = record->i3 = 0;
   record->shape_count = 0;
   push (s->index);
}
