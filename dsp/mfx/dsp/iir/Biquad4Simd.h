/*
 * Holds the coefficients and histories of four biquads and hands them to the static kernels of
 * Proc, which do the filtering. The block methods share this one state, and the latency forms
 * leave samples in flight between stages from one call to the next. Setting an equation touches
 * neither the histories nor their position.
 */
#pragma once

#include "mfx/dsp/iir/Biquad4SimdData.h"
#include "mfx/dsp/iir/Biquad4Simd_Proc.h"

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace iir
{

// Four biquads in the four lanes of one SIMD vector, run in series (one
// channel, four stages) or as two stages of two channels. The template
// arguments state the alignment of the buffers (fstb::DataAlign). Keep
// instances 16-byte aligned (fstb::SingleObj on the heap).
template <class VD, class VS>
class alignas (16) Biquad4Simd
{
public:
   typedef Biquad4Simd_Proc<VD, VS> Proc;

   // Every lane becomes the identity filter.
   void neutralise ();
   void set_z_eq (const fstb::Vf32 b [3], const fstb::Vf32 a [3]);
   // Writes lane biq alone; the next block uses the new values with the lane's histories carried
   // over.
   void set_z_eq_one (int biq, const float b [3], const float a [3]);
   void get_z_eq_one (int biq, float b [3], float a [3]) const;
   void clear_buffers ();

   void process_block_serial_immediate (float dst [], const float src [], int nbr_spl);
   // Primes the pipeline: src [0] has then passed all four stages and its output waits in lane 3.
   // A latency call fed from src [4] on therefore starts with the output for src [0].
   void process_block_serial_immediate_pre (const float src [4]);
   void process_block_serial_latency (float dst [], const float src [], int nbr_spl);
   // nbr_spl counts stereo frames, so each buffer holds 2 * nbr_spl values.
   void process_block_2x2_latency (float dst [], const float src [], int nbr_spl);
   void process_block_2x2_immediate (float dst [], const float src [], int nbr_spl);
   // nbr_spl counts frames of four channels, so each buffer holds 4 * nbr_spl values; no lane
   // feeds another.
   void process_block_parallel (float dst [], const float src [], int nbr_spl);

   // Gives the state in the form the Proc kernels take. Whoever writes to it must keep _mem_pos at
   // 0 or 1, since it indexes the histories.
   Biquad4SimdData & use_data () { return _data; }
   const Biquad4SimdData & use_data () const { return _data; }

private:
   Biquad4SimdData _data;
};



template <class VD, class VS>
void Biquad4Simd<VD, VS>::neutralise ()
{
   // With b0 alone non-zero, finite histories no longer reach the output; they are not cleared
   // here.
   const fstb::Vf32 b [3] = { { 1, 1, 1, 1 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } };
   const fstb::Vf32 a [3] = { { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } };
   set_z_eq (b, a);
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::set_z_eq (const fstb::Vf32 b [3], const fstb::Vf32 a [3])
{
   for (int k = 0; k < 3; ++ k)
   {
      _data._z_eq_b [k] = b [k];
      _data._z_eq_a [k] = a [k];
   }
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::set_z_eq_one (int biq, const float b [3], const float a [3])
{
   assert (biq >= 0 && biq < 4);
   for (int k = 0; k < 3; ++ k)
   {
      _data._z_eq_b [k] [biq] = b [k];
      _data._z_eq_a [k] [biq] = a [k];
   }
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::get_z_eq_one (int biq, float b [3], float a [3]) const
{
   assert (biq >= 0 && biq < 4);
   for (int k = 0; k < 3; ++ k)
   {
      b [k] = _data._z_eq_b [k] [biq];
      a [k] = _data._z_eq_a [k] [biq];
   }
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::clear_buffers ()
{
   _data.clear_buffers ();
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::process_block_serial_immediate (float dst [], const float src [], int nbr_spl)
{
   Proc::process_block_serial_immediate (_data, dst, src, nbr_spl);
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::process_block_serial_immediate_pre (const float src [4])
{
   Proc::process_block_serial_immediate_pre (_data, src);
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::process_block_serial_latency (float dst [], const float src [], int nbr_spl)
{
   Proc::process_block_serial_latency (_data, dst, src, nbr_spl);
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::process_block_2x2_latency (float dst [], const float src [], int nbr_spl)
{
   Proc::process_block_2x2_latency (_data, dst, src, nbr_spl);
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::process_block_2x2_immediate (float dst [], const float src [], int nbr_spl)
{
   Proc::process_block_2x2_immediate (_data, dst, src, nbr_spl);
}

template <class VD, class VS>
void Biquad4Simd<VD, VS>::process_block_parallel (float dst [], const float src [], int nbr_spl)
{
   Proc::process_block_parallel (_data, dst, src, nbr_spl);
}

} // namespace iir
} // namespace dsp
} // namespace mfx
