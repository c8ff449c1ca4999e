#pragma once

#include <cstdint>

namespace fstb
{

// The minimal standard random generator (multiplier 48271, modulus 2^31 - 1)
// in 32-bit arithmetic by Schrage's method. Its values lie in 1 .. 2^31 - 2
// for a state in that range; every owner keeps its own state, so sequences
// repeat from a given seed and no lock is needed.
class ParkMiller
{
public:
   static constexpr uint32_t SEED = 1;
   static constexpr uint32_t MODULUS = 2147483647u;

   static constexpr uint32_t next (uint32_t s)
   {
      const uint32_t hi = s / 44488u;
      const uint32_t lo = s - hi * 44488u;
      const uint32_t a  = 48271u * lo;
      const uint32_t b  = 3399u * hi;
      return (a < b) ? a - b + MODULUS : a - b;
   }

   // Advances the state and returns the new value.
   static uint32_t draw (uint32_t &state)
   {
      state = next (state);
      return state;
   }
};

} // namespace fstb
