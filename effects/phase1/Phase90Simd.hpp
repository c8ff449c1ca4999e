/*
 * Runs the quadrature network one sample at a time; block processing loops over the same inline
 * routine. Successive samples alternate between two banks with equal coefficients but separate
 * memories, while both share the previous input. Coefficients start at zero, so they must be set
 * before processing.
 */
#pragma once

#include <cassert>

namespace mfx
{
namespace pi
{
namespace phase1
{

template <int NC>
void  Phase90Simd <NC>::clear_buffers_and_input ()
{
   do_clear_buffers ();
   _prev_x = 0;
}



template <int NC>
void  Phase90Simd <NC>::restart ()
{
   clear_buffers_and_input ();
   _bank_idx = 0;
}



template <int NC>
void  Phase90Simd <NC>::process_sample_inl (float &re, float &im, float x)
{
   Bank &         bank = _bank_arr [_bank_idx];
   const fstb::Vf32  mem_last = bank [_nbr_stages]._mem;
   fstb::Vf32     y = { _prev_x, x, mem_last [0], mem_last [1] };
   // Each section computes y [n] = c (x [n] + y [n-2]) - x [n-2]. The output memory of stage s - 1
   // is also the input memory of stage s, so neighbours share it.
   for (int s = 1; s <= _nbr_stages; ++s)
   {
      // Old memories of both stages are read before either is replaced.
      const fstb::Vf32  y_s =
         (y + bank [s]._mem) * bank [s]._coef - bank [s - 1]._mem;
      bank [s - 1]._mem = y;
      y = y_s;
   }
   bank [_nbr_stages]._mem = y;

   // Lanes 3 and 2 end the even and odd chains. Lanes 1 and 0 hold half-way values, which feed
   // them at the bank's next turn.
   re = y [3];
   im = y [2];

   _prev_x   = x;
   _bank_idx = 1 - _bank_idx;
}



template <int NC>
int   Phase90Simd <NC>::do_get_nbr_coefs () const
{
   return NC;
}



template <int NC>
void  Phase90Simd <NC>::do_set_coefs (const double coef_arr [])
{
   assert (coef_arr != nullptr);

   for (auto &bank : _bank_arr)
   {
      for (int s = 1; s <= _nbr_stages; ++s)
      {
         for (int lane = 0; lane < 4; ++lane)
         {
            // lane ^ 1 swaps neighbours: lanes 0 to 3 of stage 2 get coefficients 5, 4, 7 and 6.
            bank [s]._coef [lane] = float (coef_arr [4 * (s - 1) + (lane ^ 1)]);
         }
      }
   }
}



template <int NC>
void  Phase90Simd <NC>::do_clear_buffers ()
{
   for (auto &bank : _bank_arr)
   {
      for (auto &stage : bank)
      {
         stage._mem = fstb::Vf32 {};
      }
   }
}



template <int NC>
void  Phase90Simd <NC>::do_process_block (float dst_re [], float dst_im [], const float src [], int nbr_spl)
{
   assert (dst_re != nullptr);
   assert (dst_im != nullptr);
   assert (src != nullptr);
   assert (nbr_spl > 0);

   // Each input is read before its outputs are written, so one of the outputs may be the source
   // buffer.
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      process_sample_inl (dst_re [pos], dst_im [pos], src [pos]);
   }
}



template <int NC>
void  Phase90Simd <NC>::do_process_sample (float &re, float &im, float x)
{
   process_sample_inl (re, im, x);
}

} // namespace phase1
} // namespace pi
} // namespace mfx
