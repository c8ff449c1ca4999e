#pragma once

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace iir
{

// One second-order section in direct form I, single precision:
// y = b0*x + b1*x1 + b2*x2 - a1*y1 - a2*y2 (a0 is not read, taken as 1).
// Built as the identity filter with empty histories.
class Biquad
{
public:
   void set_z_eq (const float b [3], const float a [3]);
   void get_z_eq (float b [3], float a [3]) const;
   void neutralise ();
   void clear_buffers ();

   // dst may equal src.
   void process_block (float dst [], const float src [], int nbr_spl);
   inline float process_sample (float x);

private:
   float _z_eq_b [3] = { 1, 0, 0 };
   float _z_eq_a [3] = { 0, 0, 0 };
   float _mem_x [2] = { 0, 0 };
   float _mem_y [2] = { 0, 0 };
   // Index of the most recent sample in both histories
   int32_t _mem_pos = 0;
};

float Biquad::process_sample (float x)
{
   const int p_new = 1 - _mem_pos;
   const float y =
        _z_eq_b [0] * x
      + _z_eq_b [1] * _mem_x [_mem_pos]
      + _z_eq_b [2] * _mem_x [p_new]
      - _z_eq_a [1] * _mem_y [_mem_pos]
      - _z_eq_a [2] * _mem_y [p_new];
   _mem_x [p_new] = x;
   _mem_y [p_new] = y;
   _mem_pos = p_new;

   return y;
}

} // namespace iir
} // namespace dsp
} // namespace mfx
