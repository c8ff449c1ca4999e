/*
 * Carries notices from one writer to one reader through a ring without locks. The writing methods
 * all go through push, whose release store of the written count makes the slots visible to pop;
 * pop's store of the read count hands slots back the same way. Both counts run on and are masked
 * only on access, so equal counts mean empty. Where room is lacking, a flag is raised for
 * take_overflow to collect.
 */
#include "core/Host_Notice_Queue.h"

#include <algorithm>

static_assert ((Host_Notice_Queue::CAPACITY & (Host_Notice_Queue::CAPACITY - 1)) == 0, "the ring wraps by a mask");

void Host_Notice_Queue::value (int index)
{
   const Notice n { int32_t (index), VALUE };
   push (&n, 1, _open_count);
}

void Host_Notice_Queue::gesture (int index)
{
   const Notice n [] = { { int32_t (index), BEGIN }, { int32_t (index), VALUE }, { int32_t (index), END } };
   push (n, 3, _open_count);
}

void Host_Notice_Queue::notice (int index, Kind kind, float value)
{
   const Notice n { int32_t (index), kind, kind == VALUE, value };
   const auto open_end = _open.begin () + long (_open_count);
   const auto open = std::find (_open.begin (), open_end, n.index);
   switch (kind)
   {
   case BEGIN:
      // A second begin would leave the host one end short.
      if (open != open_end)
         return;
      if (_open_count == OPEN_GESTURES)
      {
         _overflow.store (true, std::memory_order_release);
         return;
      }
      // The extra one reserves this gesture's own end: with two gestures open, a begin needs 1 + 3
      // = 4 free slots.
      if (push (&n, 1, _open_count + 1))
         _open [_open_count++] = n.index;
      return;
   // The last open entry fills the gap, as their order has no meaning. The count drops before the
   // push, which frees the reserved slot for this end.
   case END:
      // The host heard of no begin to end.
      if (open == open_end)
         return;
      * open = _open [--_open_count];
      // Its room was kept.
      push (&n, 1, _open_count);
      return;
   case VALUE:
      push (&n, 1, _open_count);
      return;
   }
}

bool Host_Notice_Queue::push (const Notice *notices, size_t count, size_t kept)
{
   // The claim orders the writers: the last one's count is seen here.
   const size_t written = _written.load (std::memory_order_relaxed);
   const size_t read = _read.load (std::memory_order_acquire);
   // With 1030 written and 10 read, 4 slots are free: a gesture of three notices fits with one end
   // kept, but not with two.
   if (CAPACITY - (written - read) < count + kept)
   {
      _overflow.store (true, std::memory_order_release);
      return false;
   }
   for (size_t i = 0; i < count; ++i)
      _ring [(written + i) & (CAPACITY - 1)] = notices [i];
   _written.store (written + count, std::memory_order_release);
   return true;
}

bool Host_Notice_Queue::pop (Notice &notice)
{
   const size_t read = _read.load (std::memory_order_relaxed);
   if (read == _written.load (std::memory_order_acquire))
      return false;
   notice = _ring [read & (CAPACITY - 1)];
   _read.store (read + 1, std::memory_order_release);
   return true;
}

bool Host_Notice_Queue::waiting () const
{
   return _read.load (std::memory_order_acquire) != _written.load (std::memory_order_acquire)
       || _overflow.load (std::memory_order_acquire);
}

bool Host_Notice_Queue::take_overflow ()
{
   // The plain load spares the exchange when nothing was lost.
   return _overflow.load (std::memory_order_relaxed) && _overflow.exchange (false, std::memory_order_acq_rel);
}

void Host_Notice_Queue::clear ()
{
   _read.store (_written.load (std::memory_order_relaxed), std::memory_order_release);
   _overflow.store (false, std::memory_order_relaxed);
}
