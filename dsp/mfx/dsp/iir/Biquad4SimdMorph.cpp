/*
 * Filters blocks through four biquad lanes while their coefficients may be gliding. Setting an
 * equation with a ramp fills a target and a per-sample step; the block methods then filter frame
 * by frame and advance the ramp until it lands, and filter the rest in one call. Two target sets
 * alternate, one for the running ramp and one for changes that wait behind it.
 */
#include "mfx/dsp/iir/Biquad4SimdMorph.h"

#include "fstb/DataAlign.h"
#include "mfx/dsp/iir/Biquad4Simd_Proc.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace iir
{

namespace
{

typedef Biquad4Simd_Proc<fstb::DataAlign<true>, fstb::DataAlign<true> > Proc;

} // namespace

void Biquad4SimdMorph::reset (int ramp_len)
{
   assert (ramp_len > 0);

   const fstb::Vf32 one  = { 1, 1, 1, 1 };
   const fstb::Vf32 zero = { 0, 0, 0, 0 };
   _data._z_eq_b [0] = one;
   _data._z_eq_b [1] = zero;
   _data._z_eq_b [2] = zero;
   _data._z_eq_a [0] = zero;
   _data._z_eq_a [1] = zero;
   _data._z_eq_a [2] = zero;
   for (auto &v : _step)
   {
      v = zero;
   }
   // The target sets can keep old values: each is filled before a ramp reads it.
   _queued_flag = false;
   _ramp_pos    = 0;
   _ramp_len    = ramp_len;
   clear_buffers ();
}

void Biquad4SimdMorph::set_ramp_time (int nbr_spl)
{
   assert (nbr_spl > 0);
   // A running ramp keeps its steps and its end; the new length serves the next ramp to start, a
   // queued one included.
   _ramp_len = nbr_spl;
}

void Biquad4SimdMorph::clear_buffers ()
{
   _data.clear_buffers ();
}

void Biquad4SimdMorph::set_z_eq_one (int lane, const float b [3], const float a [3], bool ramp_flag)
{
   assert (lane >= 0 && lane < 4);

   if (! ramp_flag)
   {
      for (int k = 0; k < 3; ++ k)
      {
         _data._z_eq_b [k] [lane] = b [k];
      }
      _data._z_eq_a [1] [lane] = a [1];
      _data._z_eq_a [2] [lane] = a [2];
      if (_ramp_pos > 0)
      {
         for (auto &v : _step)
         {
            v [lane] = 0;
         }
         // The ramp's end copies whole target sets over the coefficients, so the lane must hold
         // its new values there too, or it would jump back. Writing the waiting set as well drops
         // any glide queued for this lane.
         set_lane (_target [_target_run], lane, b, a);
         if (_queued_flag)
         {
            set_lane (_target [1 - _target_run], lane, b, a);
         }
      }
   }

   else if (_ramp_pos > 0)
   {
      CoefSet &pending = _target [1 - _target_run];
      if (! _queued_flag)
      {
         // The first queued change starts from the running target, so that lanes without a change
         // of their own stay where the current ramp leaves them. Later calls merge into the same
         // set, the last one winning for a lane.
         for (int c = 0; c < _nbr_coefs; ++ c)
         {
            pending [c] = _target [_target_run] [c];
         }
         _queued_flag = true;
      }
      set_lane (pending, lane, b, a);
   }

   else
   {
      CoefSet &target = _target [_target_run];
      for (int c = 0; c < _nbr_coefs; ++ c)
      {
         target [c] = use_coef (c);
      }
      set_lane (target, lane, b, a);
      const float len = float (_ramp_len);
      for (int c = 0; c < _nbr_coefs; ++ c)
      {
         // Lanes without a change get a zero step. For b0 going from 1 to 2 over 4 samples the
         // step is 0.25: the samples see 1, 1.25, 1.5 and 1.75, and the next one sees 2.
         _step [c] = (target [c] - use_coef (c)) / len;
      }
      _ramp_pos = _ramp_len;
   }
}

void Biquad4SimdMorph::get_z_eq_one (int lane, float b [3], float a [3]) const
{
   assert (lane >= 0 && lane < 4);
   for (int k = 0; k < 3; ++ k)
   {
      b [k] = _data._z_eq_b [k] [lane];
      a [k] = _data._z_eq_a [k] [lane];
   }
}

void Biquad4SimdMorph::get_state_one (int lane, float mem [4]) const
{
   assert (lane >= 0 && lane < 4);
   // Ordering by age rather than by index lets a lane's state move to a unit whose position
   // differs. With p = 1, x1 comes from index 1 and x2 from index 0.
   const int p = _data._mem_pos;
   mem [0] = _data._mem_x [p    ] [lane];
   mem [1] = _data._mem_x [1 - p] [lane];
   mem [2] = _data._mem_y [p    ] [lane];
   mem [3] = _data._mem_y [1 - p] [lane];
}

void Biquad4SimdMorph::set_state_one (int lane, const float mem [4])
{
   assert (lane >= 0 && lane < 4);
   const int p = _data._mem_pos;
   _data._mem_x [p    ] [lane] = mem [0];
   _data._mem_x [1 - p] [lane] = mem [1];
   _data._mem_y [p    ] [lane] = mem [2];
   _data._mem_y [1 - p] [lane] = mem [3];
}

void Biquad4SimdMorph::process_block_serial_immediate (float dst [], const float src [], int nbr_spl)
{
   process_ramped (dst, src, nbr_spl, 1, &Proc::process_block_serial_immediate);
}

void Biquad4SimdMorph::process_block_2x2_immediate (float dst [], const float src [], int nbr_spl)
{
   process_ramped (dst, src, nbr_spl, 2, &Proc::process_block_2x2_immediate);
}

void Biquad4SimdMorph::process_block_parallel (float dst [], const float src [], int nbr_spl)
{
   process_ramped (dst, src, nbr_spl, 4, &Proc::process_block_parallel);
}

// While a ramp runs, samples are filtered one at a time and the
// coefficients move after each output.
template <typename K>
void Biquad4SimdMorph::process_ramped (float dst [], const float src [], int nbr_spl, int frame_len, K kernel)
{
   int pos = 0;
   // A queued ramp reloads _ramp_pos, so this loop runs on into it; a ramp longer than the block
   // resumes in the next one. With 3 steps left and 10 stereo frames, three go singly and seven
   // follow from offset 6.
   while (_ramp_pos > 0 && pos < nbr_spl)
   {
      const int ofs = pos * frame_len;
      kernel (_data, dst + ofs, src + ofs, 1);
      step_ramp ();
      ++ pos;
   }
   if (pos < nbr_spl)
   {
      const int ofs = pos * frame_len;
      kernel (_data, dst + ofs, src + ofs, nbr_spl - pos);
   }
}

void Biquad4SimdMorph::step_ramp ()
{
   assert (_ramp_pos > 0);

   -- _ramp_pos;
   if (_ramp_pos > 0)
   {
      for (int c = 0; c < _nbr_coefs; ++ c)
      {
         use_coef (c) += _step [c];
      }
      return;
   }

   // The ramp ends exactly on its target.
   const CoefSet &target = _target [_target_run];
   for (int c = 0; c < _nbr_coefs; ++ c)
   {
      // Copying the target discards the rounding gathered by the repeated additions.
      use_coef (c) = target [c];
   }
   if (_queued_flag)
   {
      const CoefSet &pending = _target [1 - _target_run];
      const float len = float (_ramp_len);
      for (int c = 0; c < _nbr_coefs; ++ c)
      {
         // The coefficients now equal the finished target, so the difference to the waiting set is
         // the whole distance of the new ramp, which starts with the next sample.
         _step [c] = (pending [c] - target [c]) / len;
      }
      _target_run  = 1 - _target_run;
      _queued_flag = false;
      _ramp_pos    = _ramp_len;
   }
   else
   {
      for (auto &v : _step)
      {
         v = fstb::Vf32 { 0, 0, 0, 0 };
      }
   }
}

fstb::Vf32 & Biquad4SimdMorph::use_coef (int index)
{
   assert (index >= 0 && index < _nbr_coefs);
   // Indices 3 and 4 map to a1 and a2; a0 is skipped and takes no part in ramps.
   return (index < 3) ? _data._z_eq_b [index] : _data._z_eq_a [index - 2];
}

void Biquad4SimdMorph::set_lane (CoefSet &cs, int lane, const float b [3], const float a [3])
{
   cs [0] [lane] = b [0];
   cs [1] [lane] = b [1];
   cs [2] [lane] = b [2];
   cs [3] [lane] = a [1];
   cs [4] [lane] = a [2];
}

} // namespace iir
} // namespace dsp
} // namespace mfx
