#pragma once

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

} // namespace iir
} // namespace dsp
} // namespace mfx
