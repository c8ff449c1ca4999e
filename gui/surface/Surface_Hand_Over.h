#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstdint>

// The hand-over between the render thread's phase (drawing a frame) and the
// message thread's update phase (replacing or editing the element list, the
// curve copies and the element records). One atomic state, claimed by
// compare-and-swap, so that the two phases can never both start; a side
// that finds the other's phase running waits in steps of 1 ms.
class Surface_Hand_Over
{
public:
   enum Phase : int
   {
      IDLE = 0,
      RENDERING,
      UPDATING
   };

   void begin_render () { claim (RENDERING); }
   void end_render () { release (RENDERING); }
   void begin_update () { claim (UPDATING); }
   void end_update () { release (UPDATING); }

   bool is_rendering () const { return _phase.load (std::memory_order_acquire) == RENDERING; }
   bool is_updating () const { return _phase.load (std::memory_order_acquire) == UPDATING; }

private:
   void claim (Phase phase);
   void release (Phase phase);

   std::atomic <int> _phase { IDLE };
};

// An integer rectangle that the message thread replaces whole and the
// render thread reads at any moment: four 16-bit values in one relaxed
// atomic word. Coordinates beyond 16 bits are clamped.
class Relaxed_Rectangle
{
public:
   Relaxed_Rectangle &operator = (juce::Rectangle <int> r) noexcept;
   operator juce::Rectangle <int> () const noexcept;

private:
   std::atomic <uint64_t> _packed { 0 };
};
