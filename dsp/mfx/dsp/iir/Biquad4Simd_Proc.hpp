/*
 * Implements the block kernels on a register copy of the unit: load, step once or more per frame,
 * store. Serial and two-by-two forms build each input vector from the lanes' latest outputs, so
 * one step advances several stages at once, each on a different sample. Masked steps fill and
 * drain this pipeline, which is how the immediate forms remove the delay.
 */
#include "fstb/def.h"

#include <cassert>
#include <cstring>

namespace mfx
{
namespace dsp
{
namespace iir
{

// A unit's coefficients and histories held in registers during a block.
// Every step toggles the history position, as the recurrence run sample
// by sample does.
class Biquad4SimdRegs
{
public:
   typedef fstb::Vf32 Vf32;
   typedef fstb::Vs32 Vs32;

   explicit Biquad4SimdRegs (const Biquad4SimdData &data)
   :  _b0 (data._z_eq_b [0])
   ,  _b1 (data._z_eq_b [1])
   ,  _b2 (data._z_eq_b [2])
   ,  _a1 (data._z_eq_a [1])
   ,  _a2 (data._z_eq_a [2])
   ,  _x1 (data._mem_x [data._mem_pos])
   ,  _x2 (data._mem_x [1 - data._mem_pos])
   ,  _y1 (data._mem_y [data._mem_pos])
   ,  _y2 (data._mem_y [1 - data._mem_pos])
   ,  _pos (data._mem_pos)
   {
      assert (data._mem_pos == 0 || data._mem_pos == 1);
   }

   // Coefficients are not written back, as no step changes them.
   void store (Biquad4SimdData &data) const
   {
      data._mem_x [_pos    ] = _x1;
      data._mem_x [1 - _pos] = _x2;
      data._mem_y [_pos    ] = _y1;
      data._mem_y [1 - _pos] = _y2;
      data._mem_pos = _pos;
   }

   fstb_FORCEINLINE Vf32 step (Vf32 x)
   {
      const Vf32 y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
      _x2 = _x1;
      _x1 = x;
      _y2 = _y1;
      _y1 = y;
      _pos ^= 1;
      return y;
   }

   // Only the lanes set in the mask advance.
   fstb_FORCEINLINE Vf32 step (Vf32 x, Vs32 mask)
   {
      const Vf32 y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
      _x2 = fstb::select (mask, _x1, _x2);
      _x1 = fstb::select (mask, x, _x1);
      _y2 = fstb::select (mask, _y1, _y2);
      _y1 = fstb::select (mask, y, _y1);
      // The position is common to the four lanes, so it toggles even for those that stand still.
      // Their histories stay correct because store writes them back by age, not by index.
      _pos ^= 1;
      // Lanes outside the mask return their previous output, not the y computed for them, which is
      // dropped.
      return _y1;
   }

   // Most recent outputs
   fstb_FORCEINLINE Vf32 get_y () const { return _y1; }

   // (x, y0, y1, y2): the serial cascade's next input
   static fstb_FORCEINLINE Vf32 shift_in (Vf32 y, float x)
   {
      // Lane 0 is a placeholder here, overwritten by x just below.
      Vf32 r = __builtin_shufflevector (y, y, 0, 0, 1, 2);
      r [0] = x;
      return r;
   }

   // (x0, x1, y0, y1): the two-by-two form's next input
   static fstb_FORCEINLINE Vf32 frame_in (Vf32 y, float x0, float x1)
   {
      Vf32 r = __builtin_shufflevector (y, y, 0, 1, 0, 1);
      r [0] = x0;
      r [1] = x1;
      return r;
   }

   // Lanes at -1 have all bits set and advance; those at 0 hold their state.
   static constexpr Vs32 _lanes_0    = { -1,  0,  0,  0 };
   static constexpr Vs32 _lanes_01   = { -1, -1,  0,  0 };
   static constexpr Vs32 _lanes_012  = { -1, -1, -1,  0 };
   static constexpr Vs32 _lanes_0123 = { -1, -1, -1, -1 };
   static constexpr Vs32 _lanes_123  = {  0, -1, -1, -1 };
   static constexpr Vs32 _lanes_23   = {  0,  0, -1, -1 };
   static constexpr Vs32 _lanes_3    = {  0,  0,  0, -1 };
   static constexpr Vs32 _lanes_1    = {  0, -1,  0,  0 };
   static constexpr Vs32 _lanes_2    = {  0,  0, -1,  0 };

private:
   Vf32 _b0;
   Vf32 _b1;
   Vf32 _b2;
   Vf32 _a1;
   Vf32 _a2;
   Vf32 _x1;
   Vf32 _x2;
   Vf32 _y1;
   Vf32 _y2;
   int _pos;
};



template <class VD, class VS>
void Biquad4Simd_Proc<VD, VS>::process_block_serial_latency (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   Biquad4SimdRegs r (data);
   for (int pos = 0; pos < nbr_spl; ++ pos)
   {
      // Lane 3 is read before the step replaces its output. A sample needs four steps to cross the
      // lanes, and this early read makes the delay four samples instead of three.
      const float out = r.get_y () [3];
      r.step (Biquad4SimdRegs::shift_in (r.get_y (), src [pos]));
      dst [pos] = out;
   }
   r.store (data);
}

template <class VD, class VS>
void Biquad4Simd_Proc<VD, VS>::process_block_2x2_latency (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   Biquad4SimdRegs r (data);
   for (int pos = 0; pos < nbr_spl * 2; pos += 2)
   {
      const fstb::Vf32 y = r.step (
         Biquad4SimdRegs::frame_in (r.get_y (), src [pos], src [pos + 1])
      );
      // Lanes 2 and 3 have just filtered what lanes 0 and 1 gave in the previous step, hence the
      // delay of one frame.
      dst [pos    ] = y [2];
      dst [pos + 1] = y [3];
   }
   r.store (data);
}

template <class VD, class VS>
void Biquad4Simd_Proc<VD, VS>::process_block_serial_immediate (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   if (nbr_spl > 4)
   {
      // For 6 samples, the pre-roll takes src [0..3], the latency form takes src [4..5] and writes
      // dst [0..1], and the post-roll writes dst [2..5]. Writes stay behind reads, so filtering in
      // place works.
      process_block_serial_immediate_pre (data, src);
      process_block_serial_latency (data, dst, src + 4, nbr_spl - 4);
      process_block_serial_immediate_post (data, dst + nbr_spl - 4);
   }
   else
   {
      typedef Biquad4SimdRegs R;
      R r (data);
      for (int pos = 0; pos < nbr_spl; ++ pos)
      {
         const float x = src [pos];
         // One stage advances per step, so each lane picks up the output its predecessor has just
         // made for the same sample. The four toggles leave the position as it was.
         r.step (R::shift_in (r.get_y (), x), R::_lanes_0);
         r.step (R::shift_in (r.get_y (), x), R::_lanes_1);
         r.step (R::shift_in (r.get_y (), x), R::_lanes_2);
         r.step (R::shift_in (r.get_y (), x), R::_lanes_3);
         dst [pos] = r.get_y () [3];
      }
      r.store (data);
   }
}

template <class VD, class VS>
void Biquad4Simd_Proc<VD, VS>::process_block_serial_immediate_pre (Biquad4SimdData &data, const float src [4])
{
   typedef Biquad4SimdRegs R;
   R r (data);
   // The mask widens by one lane per step, since a stage has nothing valid to read until the
   // previous one has run. Afterwards lanes 0 to 3 have taken 4, 3, 2 and 1 samples.
   r.step (R::shift_in (r.get_y (), src [0]), R::_lanes_0);
   r.step (R::shift_in (r.get_y (), src [1]), R::_lanes_01);
   r.step (R::shift_in (r.get_y (), src [2]), R::_lanes_012);
   r.step (R::shift_in (r.get_y (), src [3]), R::_lanes_0123);
   r.store (data);
}

template <class VD, class VS>
void Biquad4Simd_Proc<VD, VS>::process_block_serial_immediate_post (Biquad4SimdData &data, float dst [4])
{
   typedef Biquad4SimdRegs R;
   R r (data);
   dst [0] = r.get_y () [3];
   // Lane 0 has already taken the last input, so it stays masked and the zero shifted in is never
   // used. Lanes 1, 2 and 3 still lack 1, 2 and 3 samples; once done, all four stand at the same
   // one.
   dst [1] = r.step (R::shift_in (r.get_y (), 0), R::_lanes_123) [3];
   dst [2] = r.step (R::shift_in (r.get_y (), 0), R::_lanes_23) [3];
   dst [3] = r.step (R::shift_in (r.get_y (), 0), R::_lanes_3) [3];
   r.store (data);
}

template <class VD, class VS>
void Biquad4Simd_Proc<VD, VS>::process_block_2x2_immediate (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));
   // The steps outside the loop assume at least one frame: they read src [0] and write the last
   // one.
   if (nbr_spl <= 0)
   {
      return;
   }

   typedef Biquad4SimdRegs R;
   R r (data);
   // First stage of the first frame alone
   r.step (R::frame_in (r.get_y (), src [0], src [1]), R::_lanes_01);
   const int end = nbr_spl * 2;
   // Each step filters frame pos in the first stage and the frame before it in the second. With 3
   // frames, the loop writes values 0 to 3 and the last step writes 4 and 5.
   for (int pos = 2; pos < end; pos += 2)
   {
      const fstb::Vf32 y = r.step (R::frame_in (r.get_y (), src [pos], src [pos + 1]));
      dst [pos - 2] = y [2];
      dst [pos - 1] = y [3];
   }
   // Second stage of the last frame alone
   const fstb::Vf32 y = r.step (R::frame_in (r.get_y (), 0, 0), R::_lanes_23);
   dst [end - 2] = y [2];
   dst [end - 1] = y [3];
   r.store (data);
}

template <class VD, class VS>
void Biquad4Simd_Proc<VD, VS>::process_block_parallel (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   Biquad4SimdRegs r (data);
   for (int pos = 0; pos < nbr_spl * 4; pos += 4)
   {
      fstb::Vf32 x;
      // Copying bytes puts no alignment demand on the buffers.
      std::memcpy (&x, src + pos, sizeof (x));
      const fstb::Vf32 y = r.step (x);
      std::memcpy (dst + pos, &y, sizeof (y));
   }
   r.store (data);
}

} // namespace iir
} // namespace dsp
} // namespace mfx
