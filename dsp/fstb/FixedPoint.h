#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>

namespace fstb
{

// A 32.32 position: a signed 32-bit integer part and an unsigned 32-bit
// fraction in units of 2^-32, held as one 64-bit two's-complement number.
// Sums wrap instead of overflowing, so ring positions may run past the end
// and be masked afterwards.
class FixedPoint
{
public:
   FixedPoint () = default;
   FixedPoint (int32_t int_val, uint32_t frac_val) { set_val (int_val, frac_val); }
   explicit FixedPoint (double val) { set_val (val); }

   // Integer part floor (val), fraction floor ((val - floor (val)) * 2^32).
   // val must lie within the range of the integer part.
   void set_val (double val)
   {
      const double int_part = std::floor (val);
      assert (int_part >= -2147483648.0 && int_part < 2147483648.0);
      set_val (int32_t (int_part), uint32_t ((val - int_part) * 4294967296.0));
   }

   void set_val (int32_t int_val, uint32_t frac_val)
   {
      _val = int64_t ((uint64_t (int64_t (int_val)) << 32) | frac_val);
   }

   void set_int_val (int32_t int_val) { set_val (int_val, get_frac_val ()); }
   void and_int (int32_t mask) { set_int_val (get_int_val () & mask); }

   int32_t get_int_val () const { return int32_t (_val >> 32); }
   uint32_t get_frac_val () const { return uint32_t (_val); }
   float get_frac_val_flt () const { return float (get_frac_val ()) * 2.3283064e-10f; }
   double get_val_dbl () const { return double (get_int_val ()) + double (get_frac_val ()) * 2.3283064365386963e-10; }

   void shift_right (int nbr_bits) { _val >>= nbr_bits; }

   FixedPoint & operator += (const FixedPoint &other)
   {
      _val = int64_t (uint64_t (_val) + uint64_t (other._val));
      return *this;
   }

   FixedPoint & operator -= (const FixedPoint &other)
   {
      _val = int64_t (uint64_t (_val) - uint64_t (other._val));
      return *this;
   }

   // Wraps like the sums
   FixedPoint & operator *= (int32_t fact)
   {
      _val = int64_t (uint64_t (_val) * uint64_t (int64_t (fact)));
      return *this;
   }

   bool operator == (const FixedPoint &other) const { return _val == other._val; }
   bool operator != (const FixedPoint &other) const { return _val != other._val; }

private:
   int64_t _val = 0;
};

inline FixedPoint operator + (FixedPoint lhs, const FixedPoint &rhs) { lhs += rhs; return lhs; }
inline FixedPoint operator - (FixedPoint lhs, const FixedPoint &rhs) { lhs -= rhs; return lhs; }
inline FixedPoint operator * (FixedPoint lhs, int32_t rhs) { lhs *= rhs; return lhs; }

} // namespace fstb
