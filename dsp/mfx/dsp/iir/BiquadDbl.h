#pragma once

#include <array>
#include <cstddef>

namespace mfx
{
namespace dsp
{
namespace iir
{

// One second-order section in direct form I with double coefficients and
// state, for corners far below the rate: there single precision rounds
// the poles onto or past z = 1.
// y = b0*x + b1*x1 + b2*x2 - a1*y1 - a2*y2 (a0 is not read, taken as 1).
// Built as the identity filter with empty histories.
class BiquadDbl
{
public:
   void set_z_eq (const double b [3], const double a [3]);
   void neutralise ();
   void clear_buffers ();

   // dst may equal src.
   void process_block (float dst [], const float src [], int nbr_spl);
   inline double process_sample (double x);

   // The sections in series, sample by sample with the states held
   // locally, so that their recursions overlap. In place.
   template <std::size_t N>
   static void process_block_serial (std::array <BiquadDbl, N> &biq_arr, float data [], int nbr_spl);

private:
   double _z_eq_b [3] = { 1, 0, 0 };
   double _z_eq_a [3] = { 0, 0, 0 };
   double _mem_x [2] = { 0, 0 };
   double _mem_y [2] = { 0, 0 };
};

double BiquadDbl::process_sample (double x)
{
   const double y =
        _z_eq_b [0] * x
      + _z_eq_b [1] * _mem_x [0]
      + _z_eq_b [2] * _mem_x [1]
      - _z_eq_a [1] * _mem_y [0]
      - _z_eq_a [2] * _mem_y [1];
   _mem_x [1] = _mem_x [0];
   _mem_x [0] = x;
   _mem_y [1] = _mem_y [0];
   _mem_y [0] = y;

   return y;
}

template <std::size_t N>
void BiquadDbl::process_block_serial (std::array <BiquadDbl, N> &biq_arr, float data [], int nbr_spl)
{
   std::array <BiquadDbl, N> loc = biq_arr;
   for (int pos = 0; pos < nbr_spl; ++ pos)
   {
      double x = data [pos];
      for (auto &biq : loc)
      {
         x = biq.process_sample (x);
      }
      data [pos] = float (x);
   }
   for (std::size_t k = 0; k < N; ++ k)
   {
      for (int j = 0; j < 2; ++ j)
      {
         biq_arr [k]._mem_x [j] = loc [k]._mem_x [j];
         biq_arr [k]._mem_y [j] = loc [k]._mem_y [j];
      }
   }
}

} // namespace iir
} // namespace dsp
} // namespace mfx
