/*
 * Keeps two threads' phases apart through one atomic state and packs a rectangle into one atomic
 * word; a begin without its matching end leaves both sides waiting.
 */
#include "gui/surface/Surface_Hand_Over.h"

#include <algorithm>
#include <chrono>
#include <thread>

void Surface_Hand_Over::claim (Phase phase)
{
   int expected = IDLE;
   while (! _phase.compare_exchange_weak (expected, phase, std::memory_order_acquire, std::memory_order_relaxed))
   {
      if (expected != IDLE)
         std::this_thread::sleep_for (std::chrono::milliseconds (1));
      // A failed exchange overwrites expected with the phase it found, so without this reset the
      // next try could take over a running phase.
      expected = IDLE;
   }
}

void Surface_Hand_Over::release (Phase phase)
{
   int expected = phase;
   _phase.compare_exchange_strong (expected, IDLE, std::memory_order_release, std::memory_order_relaxed);
}

namespace
{

uint64_t pack (int value, int shift)
{
   const int v = std::clamp (value, -32768, 32767);
   // Going through uint16_t stops a negative value's sign bits from spilling into the higher
   // fields: -1 becomes 0xFFFF.
   return uint64_t (uint16_t (int16_t (v))) << shift;
}

int unpack (uint64_t packed, int shift)
{
   return int (int16_t (uint16_t (packed >> shift)));
}

} // namespace

Relaxed_Rectangle &Relaxed_Rectangle::operator = (juce::Rectangle <int> r) noexcept
{
   _packed.store (pack (r.getX (), 0) | pack (r.getY (), 16) | pack (r.getWidth (), 32) | pack (r.getHeight (), 48),
                  std::memory_order_relaxed);
   return *this;
}

Relaxed_Rectangle::operator juce::Rectangle <int> () const noexcept
{
   const uint64_t p = _packed.load (std::memory_order_relaxed);
   return { unpack (p, 0), unpack (p, 16), unpack (p, 32), unpack (p, 48) };
}
