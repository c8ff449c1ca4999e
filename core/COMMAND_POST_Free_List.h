#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// A lock-free stack of rooms of type T (each with an index and a next
// member), made in chunks off the audio thread and taken and given back from
// any thread without allocating. An index and a count of changes share the
// head, so that a head taken and put back meanwhile is noticed. Growers take
// turns: two growing at once would make one chunk twice; the owner
// serialises reserve.
template <class T, uint32_t CHUNK, uint32_t MAX_CHUNKS>
class COMMAND_POST_Free_List
{
public:
   COMMAND_POST_Free_List ()
   {
      for (std::atomic <T *> &chunk : _chunks)
         chunk.store (nullptr, std::memory_order_relaxed);
   }
   COMMAND_POST_Free_List (const COMMAND_POST_Free_List &) = delete;
   COMMAND_POST_Free_List &operator = (const COMMAND_POST_Free_List &) = delete;

   size_t capacity () const { return _capacity.load (std::memory_order_acquire); }
   size_t free_count () const { return _free.load (std::memory_order_relaxed); }

   // Grows to at least this many rooms, whole chunks at a time; never
   // shrinks. ready (T &) sets up each new room. Allocates; one grower at a
   // time.
   template <class Ready>
   void reserve (size_t rooms, Ready ready)
   {
      size_t have = capacity ();
      while (have < rooms && have / CHUNK < MAX_CHUNKS)
      {
         const auto c = uint32_t (have / CHUNK);
         _owned [c].reset (new T [CHUNK]);
         T *chunk = _owned [c].get ();
         for (uint32_t i = 0; i < CHUNK; ++i)
         {
            chunk [i].index = c * CHUNK + i;
            ready (chunk [i]);
         }
         _chunks [c].store (chunk, std::memory_order_release);
         have += CHUNK;
         _capacity.store (have, std::memory_order_release);
         for (uint32_t i = 0; i < CHUNK; ++i)
            give_back (chunk [i]);
      }
   }

   // Null when none is free.
   T *take ()
   {
      uint64_t head = _head.load (std::memory_order_acquire);
      for (;;)
      {
         const auto index = uint32_t (head);
         if (index == NONE)
            return nullptr;
         T &room = at (index);
         const uint32_t next = room.next.load (std::memory_order_relaxed);
         const uint64_t changed = (((head >> 32) + 1) << 32) | next;
         if (_head.compare_exchange_weak (head, changed, std::memory_order_acq_rel, std::memory_order_acquire))
         {
            _free.fetch_sub (1, std::memory_order_relaxed);
            return &room;
         }
      }
   }

   void give_back (T &room)
   {
      _free.fetch_add (1, std::memory_order_relaxed);
      uint64_t head = _head.load (std::memory_order_relaxed);
      for (;;)
      {
         room.next.store (uint32_t (head), std::memory_order_relaxed);
         const uint64_t changed = (((head >> 32) + 1) << 32) | room.index;
         if (_head.compare_exchange_weak (head, changed, std::memory_order_release, std::memory_order_relaxed))
            return;
      }
   }

private:
   static constexpr uint32_t NONE = 0xFFFFFFFFu;

   T &at (uint32_t index) const
   {
      return _chunks [index / CHUNK].load (std::memory_order_acquire) [index % CHUNK];
   }

   std::atomic <uint64_t> _head { NONE };
   std::array <std::atomic <T *>, MAX_CHUNKS> _chunks;
   std::array <std::unique_ptr <T []>, MAX_CHUNKS> _owned;
   std::atomic <size_t> _capacity { 0 };
   std::atomic <size_t> _free { 0 };
};
