/*
 * Hands out aligned raw memory for containers: allocate asks for enough spare bytes to round the
 * address up and to store the original address in front of the block, and deallocate reads it back
 * from there to free the array.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace fstb
{

// Allocator of ALIG-byte-aligned storage. The address of the underlying byte
// array is kept just below the aligned block, so release needs no lookup.
template <class T, long ALIG>
class AllocAlign
{
   static_assert (ALIG > 0 && (ALIG & (ALIG - 1)) == 0, "ALIG must be a power of 2");
   static_assert (ALIG >= long (sizeof (void *)), "ALIG too small to hold the array address");

public:
   typedef T value_type;
   typedef T * pointer;
   typedef const T * const_pointer;
   typedef T & reference;
   typedef const T & const_reference;
   typedef size_t size_type;
   typedef ptrdiff_t difference_type;

   // std::allocator_traits cannot derive this by itself, since ALIG is not a type parameter.
   template <class U>
   struct rebind
   {
      typedef AllocAlign<U, ALIG> other;
   };

   AllocAlign () noexcept = default;
   template <class U>
   AllocAlign (const AllocAlign<U, ALIG> &/*other*/) noexcept {}

   T * allocate (size_type n)
   {
      constexpr size_t hdr = sizeof (char *);
      char *base_ptr = new char [n * sizeof (T) + (ALIG - 1) + hdr];
      const uintptr_t after_hdr = reinterpret_cast <uintptr_t> (base_ptr) + hdr;
      // With ALIG 16 and 8-byte pointers, a base of 0x1010 gives after_hdr 0x1018, rounded up to
      // 0x1020, and the base is stored at 0x1018.
      const uintptr_t aligned   = (after_hdr + (ALIG - 1)) & ~uintptr_t (ALIG - 1);
      char *zone_ptr = base_ptr + (aligned - reinterpret_cast <uintptr_t> (base_ptr));
      std::memcpy (zone_ptr - hdr, &base_ptr, hdr);

      return reinterpret_cast <T *> (zone_ptr);
   }

   void deallocate (T *ptr, size_type /*n*/) noexcept
   {
      if (ptr != nullptr)
      {
         constexpr size_t hdr = sizeof (char *);
         char *base_ptr = nullptr;
         std::memcpy (&base_ptr, reinterpret_cast <char *> (ptr) - hdr, hdr);
         delete [] base_ptr;
      }
   }

   // With no state, memory from one instance can be released by another, so containers may swap or
   // move it.
   template <class U>
   bool operator == (const AllocAlign<U, ALIG> &/*other*/) const noexcept { return true; }
   template <class U>
   bool operator != (const AllocAlign<U, ALIG> &/*other*/) const noexcept { return false; }
};

} // namespace fstb
