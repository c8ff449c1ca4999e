#pragma once

namespace mfx
{
namespace dsp
{
namespace iir
{

// A first-order section in direct form I, single precision:
// y = b0*x + b1*x1 - a1*y1 (a0 is not read, taken as 1).
// Built as the identity filter with empty histories.
class OnePole
{
public:
   void set_z_eq (const float b [2], const float a [2]);
   // A design in double precision, rounded once: a single pole keeps its
   // corner in single precision down to a few hertz.
   void set_z_eq (const double b [2], const double a [2]);
   void get_z_eq (float b [2], float a [2]) const;
   void neutralise ();
   void clear_buffers ();

   // dst may equal src.
   void process_block (float dst [], const float src [], int nbr_spl);
   inline float process_sample (float x);

private:
   float _z_eq_b [2] = { 1, 0 };
   float _z_eq_a [2] = { 0, 0 };
   float _mem_x = 0;
   float _mem_y = 0;
};

float OnePole::process_sample (float x)
{
   const float y = _z_eq_b [0] * x + _z_eq_b [1] * _mem_x - _z_eq_a [1] * _mem_y;
   _mem_x = x;
   _mem_y = y;

   return y;
}

} // namespace iir
} // namespace dsp
} // namespace mfx
