/*
 * Processes float blocks four samples at a time with SSE, on x86 builds only. VD does the loads
 * and stores on destinations and VS the loads from sources, which lets one body serve different
 * alignments. Most kernels round the count down to whole groups, run those as vectors, then finish
 * with a scalar loop or an Fpu kernel on shifted pointers. Ramped kernels take their gains from a
 * local Ramp4 and read the tail gains after the last group. Nothing is kept between calls, so the
 * caller supplies the start and end gains of each block.
 */
#include "mfx/dsp/mix/Simd.h"

#include "fstb/DataAlign.h"
#include "fstb/ToolsSimd.h"
#include "fstb/def.h"
#include "mfx/dsp/mix/Fpu.h"

#include <cassert>
#include <cstring>

#if fstb_ARCH_X86

#include "mfx/dsp/mix/Ramp4.h"

#include <xmmintrin.h>

namespace mfx
{
namespace dsp
{
namespace mix
{

namespace
{

// Size of the pointer array that sum_square_tail builds on the stack. Keeping nbr_src within this
// bound is a precondition of both sum_square kernels, which assert it.
constexpr int _max_nbr_src = 64;

// Whole 16-sample chunks as one memory zeroing, the rest sample by sample.
inline void zero_fill (float *dst, int nbr_spl)
{
   // A negative count must stop here: -1 & ~15 is -16, which would become a huge size once
   // converted to size_t.
   if (nbr_spl <= 0)
   {
      return;
   }
   // 37 samples give 32 for memset and 5 for Fpu::fill. Under 16 samples the memset size is 0 and
   // fill does all the work.
   const int nbr_chunk = nbr_spl & ~15;
   std::memset (dst, 0, size_t (nbr_chunk) * sizeof (*dst));
   Fpu::fill (dst + nbr_chunk, nbr_spl - nbr_chunk, 0);
}

// memcpy requires separate ranges, so callers that reach this helper must not pass overlapping
// buffers. The count test keeps a negative value from turning into a huge size_t.
inline void copy_mem (float *dst, const float *src, int nbr_spl)
{
   if (nbr_spl > 0)
   {
      std::memcpy (dst, src, size_t (nbr_spl) * sizeof (*dst));
   }
}

} // namespace



/*\\\ scale \\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\*/

template <class VD, class VS>
void Simd <VD, VS>::scale_1_v (float *data, int nbr_spl, float vol)
{
   // Zeros are written instead of computed, so an infinity or NaN in data is cleared too;
   // multiplied by 0 it would give NaN. With a gain of 1 neither branch runs and the buffer is not
   // even read.
   if (vol == 0)
   {
      zero_fill (data, nbr_spl);
   }
   else if (vol != 1)
   {
      // Clearing the two low bits rounds down to a multiple of four: 11 samples give 8, and the
      // scalar loop takes samples 8 to 10. Groups advance by 16 bytes, so each one has the same
      // 16-byte alignment as the start pointer.
      const int    n4 = nbr_spl & ~3;
      const __m128 g  = _mm_set1_ps (vol);
      for (int pos = 0; pos < n4; pos += 4)
      {
         VD::store_f32 (data + pos, _mm_mul_ps (VD::load_f32 (data + pos), g));
      }
      for (int pos = n4; pos < nbr_spl; ++ pos)
      {
         data [pos] *= vol;
      }
   }
}

// Six samples from 0 to 1.5 show the whole path: the group gets 0, 0.25, 0.5 and 0.75, next ()
// moves lane 0 to 1, and the tail gets 1 and 1.25. The end gain is left for the first sample of
// the next block.
template <class VD, class VS>
void Simd <VD, VS>::scale_1_vlr (float *data, int nbr_spl, float s_vol, float e_vol)
{
   // inv_len_4 uses the count as a table index, so it must be positive. A count of -1 would also
   // round down to -4 and leave a remainder of 3, placed before the start of the buffer.
   if (nbr_spl <= 0)
   {
      return;
   }
   const int n4 = nbr_spl & ~3;
   Ramp4 ramp (s_vol, e_vol, inv_len_4 (nbr_spl));
   for (int pos = 0; pos < n4; pos += 4)
   {
      VD::store_f32 (data + pos, _mm_mul_ps (VD::load_f32 (data + pos), ramp.get ()));
      // Advancing after each group leaves the gain of sample n4 in lane 0, where get_tail reads
      // it. For a block under four samples no group runs and lane 0 still holds s_vol.
      ramp.next ();
   }
   const int nbr_rem = nbr_spl - n4;
   // Three slots are needed even when two samples remain, because get_tail fills slots 1 and 2
   // together. With no remainder slot 0 is written but not used.
   float     vol_arr [3];
   ramp.get_tail (vol_arr, nbr_rem);
   for (int k = 0; k < nbr_rem; ++ k)
   {
      data [n4 + k] *= vol_arr [k];
   }
}

// Equal gains go to scale_1_v for its shortcuts at 0 and 1, which the ramp does not have.
template <class VD, class VS>
void Simd <VD, VS>::scale_1_vlrauto (float *data, int nbr_spl, float s_vol, float e_vol)
{
   if (s_vol == e_vol)
   {
      scale_1_v (data, nbr_spl, s_vol);
   }
   else
   {
      scale_1_vlr (data, nbr_spl, s_vol, e_vol);
   }
}

template <class VD, class VS>
void Simd <VD, VS>::scale_2_v (float *data_1, float *data_2, int nbr_spl, float vol)
{
   scale_1_v (data_1, nbr_spl, vol);
   scale_1_v (data_2, nbr_spl, vol);
}

template <class VD, class VS>
void Simd <VD, VS>::scale_2_vlr (float *data_1, float *data_2, int nbr_spl, float s_vol, float e_vol)
{
   if (nbr_spl <= 0)
   {
      return;
   }
   const int n4 = nbr_spl & ~3;
   Ramp4 ramp (s_vol, e_vol, inv_len_4 (nbr_spl));
   for (int pos = 0; pos < n4; pos += 4)
   {
      // One fetch serves both channels, so their gains are identical to the bit and their balance
      // holds during the ramp.
      const __m128 g = ramp.get ();
      VD::store_f32 (data_1 + pos, _mm_mul_ps (VD::load_f32 (data_1 + pos), g));
      VD::store_f32 (data_2 + pos, _mm_mul_ps (VD::load_f32 (data_2 + pos), g));
      ramp.next ();
   }
   const int nbr_rem = nbr_spl - n4;
   float     vol_arr [3];
   ramp.get_tail (vol_arr, nbr_rem);
   for (int k = 0; k < nbr_rem; ++ k)
   {
      data_1 [n4 + k] *= vol_arr [k];
      data_2 [n4 + k] *= vol_arr [k];
   }
}



/*\\\ copy \\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\*/

template <class VD, class VS>
void Simd <VD, VS>::copy_1_1 (float *dst, const float *src, int nbr_spl)
{
   copy_mem (dst, src, nbr_spl);
}

template <class VD, class VS>
void Simd <VD, VS>::copy_1_1_v (float *dst, const float *src, int nbr_spl, float vol)
{
   if (vol == 0)
   {
      zero_fill (dst, nbr_spl);
   }
   else if (vol == 1)
   {
      copy_mem (dst, src, nbr_spl);
   }
   else
   {
      const int    n4 = nbr_spl & ~3;
      const __m128 g  = _mm_set1_ps (vol);
      for (int pos = 0; pos < n4; pos += 4)
      {
         VD::store_f32 (dst + pos, _mm_mul_ps (VS::load_f32 (src + pos), g));
      }
      for (int pos = n4; pos < nbr_spl; ++ pos)
      {
         dst [pos] = src [pos] * vol;
      }
   }
}

// Each group is loaded before it is stored, so dst may be the same buffer as src. A constant gain
// is not detected here: 1 to 1 still multiplies every sample.
template <class VD, class VS>
void Simd <VD, VS>::copy_1_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   if (nbr_spl <= 0)
   {
      return;
   }
   const int n4 = nbr_spl & ~3;
   Ramp4 ramp (s_vol, e_vol, inv_len_4 (nbr_spl));
   for (int pos = 0; pos < n4; pos += 4)
   {
      VD::store_f32 (dst + pos, _mm_mul_ps (VS::load_f32 (src + pos), ramp.get ()));
      ramp.next ();
   }
   const int nbr_rem = nbr_spl - n4;
   float     vol_arr [3];
   ramp.get_tail (vol_arr, nbr_rem);
   for (int k = 0; k < nbr_rem; ++ k)
   {
      dst [n4 + k] = src [n4 + k] * vol_arr [k];
   }
}

// When both gains are 1 the call ends in memcpy, which needs separate buffers although the ramp
// does not. Callers whose gains vary at run time should therefore not rely on in-place use.
template <class VD, class VS>
void Simd <VD, VS>::copy_1_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   if (s_vol == e_vol)
   {
      copy_1_1_v (dst, src, nbr_spl, s_vol);
   }
   else
   {
      copy_1_1_vlr (dst, src, nbr_spl, s_vol, e_vol);
   }
}

template <class VD, class VS>
void Simd <VD, VS>::copy_2_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl)
{
   const int n4 = nbr_spl & ~3;
   for (int pos = 0; pos < n4; pos += 4)
   {
      // Both sources are loaded before the store, so dst may be exactly one of them. The tail loop
      // does the same addition, and a sample's value does not depend on which loop handles it.
      VD::store_f32 (dst + pos, _mm_add_ps (
         VS::load_f32 (src_1 + pos), VS::load_f32 (src_2 + pos)
      ));
   }
   for (int pos = n4; pos < nbr_spl; ++ pos)
   {
      dst [pos] = src_1 [pos] + src_2 [pos];
   }
}

template <class VD, class VS>
void Simd <VD, VS>::copy_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   if (nbr_spl <= 0)
   {
      return;
   }
   const int n4 = nbr_spl & ~3;

   // The choice is made once per block. At 0 the sources are not read, at 1 the samples are copied
   // with no arithmetic, and other constant gains are multiplied in a single pass over both
   // channels.
   if (s_vol == e_vol)
   {
      if (s_vol == 0)
      {
         zero_fill (dst_1, nbr_spl);
         zero_fill (dst_2, nbr_spl);
      }
      else if (s_vol == 1)
      {
         copy_mem (dst_1, src_1, nbr_spl);
         copy_mem (dst_2, src_2, nbr_spl);
      }
      else
      {
         const __m128 g = _mm_set1_ps (s_vol);
         for (int pos = 0; pos < n4; pos += 4)
         {
            VD::store_f32 (dst_1 + pos, _mm_mul_ps (VS::load_f32 (src_1 + pos), g));
            VD::store_f32 (dst_2 + pos, _mm_mul_ps (VS::load_f32 (src_2 + pos), g));
         }
         // Receives the last 0 to 3 samples. When the count is a multiple of four it is called
         // with 0, which it accepts.
         Fpu::copy_2_2_v (
            dst_1 + n4, dst_2 + n4, src_1 + n4, src_2 + n4, nbr_spl - n4, s_vol
         );
      }
   }
   else
   {
      Ramp4 ramp (s_vol, e_vol, inv_len_4 (nbr_spl));
      for (int pos = 0; pos < n4; pos += 4)
      {
         const __m128 g = ramp.get ();
         VD::store_f32 (dst_1 + pos, _mm_mul_ps (VS::load_f32 (src_1 + pos), g));
         VD::store_f32 (dst_2 + pos, _mm_mul_ps (VS::load_f32 (src_2 + pos), g));
         // One ramp drives both channels, so it must advance once per group, after both stores.
         ramp.next ();
      }
      const int nbr_rem = nbr_spl - n4;
      float     vol_arr [3];
      ramp.get_tail (vol_arr, nbr_rem);
      for (int k = 0; k < nbr_rem; ++ k)
      {
         dst_1 [n4 + k] = src_1 [n4 + k] * vol_arr [k];
         dst_2 [n4 + k] = src_2 [n4 + k] * vol_arr [k];
      }
   }
}

template <class VD, class VS>
void Simd <VD, VS>::copy_xfade_2_1_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_xf, float e_xf)
{
   if (nbr_spl <= 0)
   {
      return;
   }
   const int n4 = nbr_spl & ~3;

   if (s_xf == e_xf)
   {
      const __m128 x = _mm_set1_ps (s_xf);
      for (int pos = 0; pos < n4; pos += 4)
      {
         const __m128 a = VS::load_f32 (src_1 + pos);
         const __m128 b = VS::load_f32 (src_2 + pos);
         // 2 and 4 at a weight of 0.25 give 2 + (4 - 2) * 0.25 = 2.5. The difference is rounded
         // before the product, so a weight of 1 can miss src_2 by a rounding error.
         VD::store_f32 (dst + pos, _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), x)));
      }
      for (int pos = n4; pos < nbr_spl; ++ pos)
      {
         const float a = src_1 [pos];
         dst [pos] = a + (src_2 [pos] - a) * s_xf;
      }
   }
   else
   {
      // Here the ramp carries the weight of src_2 instead of a gain. From 0 to 1 over eight
      // samples, the first group gets 0, 0.125, 0.25 and 0.375 and the second starts at 0.5.
      Ramp4 ramp (s_xf, e_xf, inv_len_4 (nbr_spl));
      for (int pos = 0; pos < n4; pos += 4)
      {
         const __m128 a = VS::load_f32 (src_1 + pos);
         const __m128 b = VS::load_f32 (src_2 + pos);
         VD::store_f32 (dst + pos, _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), ramp.get ())));
         ramp.next ();
      }
      const int nbr_rem = nbr_spl - n4;
      float     xf_arr [3];
      ramp.get_tail (xf_arr, nbr_rem);
      for (int k = 0; k < nbr_rem; ++ k)
      {
         const float a = src_1 [n4 + k];
         dst [n4 + k] = a + (src_2 [n4 + k] - a) * xf_arr [k];
      }
   }
}

template <class VD, class VS>
void Simd <VD, VS>::copy_mat_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol)
{
   if (nbr_spl <= 0)
   {
      return;
   }
   const int n4 = nbr_spl & ~3;

   if (s_vol == e_vol)
   {
      const __m128 l2l = _mm_set1_ps (s_vol.l2l);
      const __m128 l2r = _mm_set1_ps (s_vol.l2r);
      const __m128 r2l = _mm_set1_ps (s_vol.r2l);
      const __m128 r2r = _mm_set1_ps (s_vol.r2r);
      for (int pos = 0; pos < n4; pos += 4)
      {
         // Both inputs must be in registers before the first store, because the destinations may
         // be the sources. With l2l and r2r at 0 and l2r and r2l at 1, this order lets the kernel
         // swap two channels in place.
         const __m128 l = VS::load_f32 (src_1 + pos);
         const __m128 r = VS::load_f32 (src_2 + pos);
         VD::store_f32 (dst_1 + pos, _mm_add_ps (_mm_mul_ps (l2l, l), _mm_mul_ps (r2l, r)));
         VD::store_f32 (dst_2 + pos, _mm_add_ps (_mm_mul_ps (l2r, l), _mm_mul_ps (r2r, r)));
      }
      Fpu::copy_mat_2_2_v (
         dst_1 + n4, dst_2 + n4, src_1 + n4, src_2 + n4, nbr_spl - n4, s_vol
      );
   }
   else
   {
      // One factor serves the four ramps. For eight samples it is 0.5, so a coefficient going from
      // 0 to 1 rises by 0.5 per group, or 0.125 per sample.
      const float q = 4.0f / float (nbr_spl);
      Ramp4 l2l (s_vol.l2l, e_vol.l2l, q);
      Ramp4 l2r (s_vol.l2r, e_vol.l2r, q);
      Ramp4 r2l (s_vol.r2l, e_vol.r2l, q);
      Ramp4 r2r (s_vol.r2r, e_vol.r2r, q);
      for (int pos = 0; pos < n4; pos += 4)
      {
         const __m128 l = VS::load_f32 (src_1 + pos);
         const __m128 r = VS::load_f32 (src_2 + pos);
         VD::store_f32 (dst_1 + pos, _mm_add_ps (_mm_mul_ps (l2l.get (), l), _mm_mul_ps (r2l.get (), r)));
         VD::store_f32 (dst_2 + pos, _mm_add_ps (_mm_mul_ps (l2r.get (), l), _mm_mul_ps (r2r.get (), r)));
         // The four ramps must advance together, or the coefficients of one sample would come from
         // different times.
         l2l.next ();
         l2r.next ();
         r2l.next ();
         r2r.next ();
      }
      const int nbr_rem = nbr_spl - n4;
      float     l2l_arr [3];
      float     l2r_arr [3];
      float     r2l_arr [3];
      float     r2r_arr [3];
      // For three samples, multiplying by a rounded 1/3 can differ in the last bit from the
      // division in get_tail. Swapping the two helpers could therefore change the output slightly.
      l2l.get_tail_rcp (l2l_arr, nbr_rem);
      l2r.get_tail_rcp (l2r_arr, nbr_rem);
      r2l.get_tail_rcp (r2l_arr, nbr_rem);
      r2r.get_tail_rcp (r2r_arr, nbr_rem);
      for (int k = 0; k < nbr_rem; ++ k)
      {
         // Local copies protect the second line: if dst_1 is also a source, its new value must not
         // feed the computation of dst_2.
         const float l = src_1 [n4 + k];
         const float r = src_2 [n4 + k];
         dst_1 [n4 + k] = l2l_arr [k] * l + r2l_arr [k] * r;
         dst_2 [n4 + k] = l2r_arr [k] * l + r2r_arr [k] * r;
      }
   }
}

template <class VD, class VS>
void Simd <VD, VS>::copy_2_2i (float *dst, const float *src_1, const float *src_2, int nbr_spl)
{
   if (nbr_spl <= 0)
   {
      return;
   }
   const int n4 = nbr_spl & ~3;
   for (int pos = 0; pos < n4; pos += 4)
   {
      const __m128 a = VS::load_f32 (src_1 + pos);
      const __m128 b = VS::load_f32 (src_2 + pos);
      // With a = 1, 2, 3, 4 and b = 5, 6, 7, 8 the two stores write 1, 5, 2, 6 and then 3, 7, 4,
      // 8. A group writes eight floats for four read per source, so dst must not overlap a source:
      // later input would be overwritten before it is read.
      VD::store_f32 (dst + pos * 2    , _mm_unpacklo_ps (a, b));
      VD::store_f32 (dst + pos * 2 + 4, _mm_unpackhi_ps (a, b));
   }
   // The output offset is doubled because each frame takes two floats. Six frames leave two, read
   // from index 4 and written from index 8.
   Fpu::copy_2_2i (dst + n4 * 2, src_1 + n4, src_2 + n4, nbr_spl - n4);
}



/*\\\ mix \\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\*/

template <class VD, class VS>
void Simd <VD, VS>::mix_1_1 (float *dst, const float *src, int nbr_spl)
{
   const int n4 = nbr_spl & ~3;
   for (int pos = 0; pos < n4; pos += 4)
   {
      VD::store_f32 (dst + pos, _mm_add_ps (VD::load_f32 (dst + pos), VS::load_f32 (src + pos)));
   }
   for (int pos = n4; pos < nbr_spl; ++ pos)
   {
      dst [pos] += src [pos];
   }
}

template <class VD, class VS>
void Simd <VD, VS>::mix_1_1_v (float *dst, const float *src, int nbr_spl, float vol)
{
   // A gain of 1 skips the multiplication. A gain of 0 matches neither branch, so dst stays bit
   // for bit the same even if src holds an infinity or NaN.
   if (vol == 1)
   {
      mix_1_1 (dst, src, nbr_spl);
   }
   else if (vol != 0 && nbr_spl > 0)
   {
      const int    n4 = nbr_spl & ~3;
      const __m128 g  = _mm_set1_ps (vol);
      for (int pos = 0; pos < n4; pos += 4)
      {
         const __m128 x = _mm_mul_ps (VS::load_f32 (src + pos), g);
         VD::store_f32 (dst + pos, _mm_add_ps (VD::load_f32 (dst + pos), x));
      }
      Fpu::mix_1_1_v (dst + n4, src + n4, nbr_spl - n4, vol);
   }
}

template <class VD, class VS>
void Simd <VD, VS>::mix_1_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   // Equal gains leave through mix_1_1_v and its shortcuts, so the code below deals only with a
   // gain that really changes.
   if (s_vol == e_vol)
   {
      mix_1_1_v (dst, src, nbr_spl, s_vol);
      return;
   }
   if (nbr_spl <= 0)
   {
      return;
   }
   const int n4 = nbr_spl & ~3;
   Ramp4 ramp (s_vol, e_vol, inv_len_4 (nbr_spl));
   for (int pos = 0; pos < n4; pos += 4)
   {
      const __m128 x = _mm_mul_ps (VS::load_f32 (src + pos), ramp.get ());
      VD::store_f32 (dst + pos, _mm_add_ps (VD::load_f32 (dst + pos), x));
      ramp.next ();
   }
   const int nbr_rem = nbr_spl - n4;
   float     vol_arr [3];
   ramp.get_tail (vol_arr, nbr_rem);
   for (int k = 0; k < nbr_rem; ++ k)
   {
      dst [n4 + k] += src [n4 + k] * vol_arr [k];
   }
}

template <class VD, class VS>
void Simd <VD, VS>::mix_2_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl)
{
   const int n4 = nbr_spl & ~3;
   for (int pos = 0; pos < n4; pos += 4)
   {
      // The sources are added together first and dst second, as in the tail loop. Keeping this
      // order in both places makes the rounding independent of a sample's position.
      const __m128 x = _mm_add_ps (VS::load_f32 (src_1 + pos), VS::load_f32 (src_2 + pos));
      VD::store_f32 (dst + pos, _mm_add_ps (VD::load_f32 (dst + pos), x));
   }
   for (int pos = n4; pos < nbr_spl; ++ pos)
   {
      dst [pos] += src_1 [pos] + src_2 [pos];
   }
}

template <class VD, class VS>
void Simd <VD, VS>::mix_mat_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &vol)
{
   const int    n4  = nbr_spl & ~3;
   const __m128 l2l = _mm_set1_ps (vol.l2l);
   const __m128 l2r = _mm_set1_ps (vol.l2r);
   const __m128 r2l = _mm_set1_ps (vol.r2l);
   const __m128 r2r = _mm_set1_ps (vol.r2r);
   for (int pos = 0; pos < n4; pos += 4)
   {
      const __m128 l = VS::load_f32 (src_1 + pos);
      const __m128 r = VS::load_f32 (src_2 + pos);
      // x and y are both complete before dst_1 is stored, so a destination that is also a source
      // cannot disturb the other output.
      const __m128 x = _mm_add_ps (_mm_mul_ps (l2l, l), _mm_mul_ps (r2l, r));
      const __m128 y = _mm_add_ps (_mm_mul_ps (l2r, l), _mm_mul_ps (r2r, r));
      VD::store_f32 (dst_1 + pos, _mm_add_ps (VD::load_f32 (dst_1 + pos), x));
      VD::store_f32 (dst_2 + pos, _mm_add_ps (VD::load_f32 (dst_2 + pos), y));
   }
   for (int pos = n4; pos < nbr_spl; ++ pos)
   {
      const float l = src_1 [pos];
      const float r = src_2 [pos];
      dst_1 [pos] += vol.l2l * l + vol.r2l * r;
      dst_2 [pos] += vol.l2r * l + vol.r2r * r;
   }
}



/*\\\ others \\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\*/

template <class VD, class VS>
void Simd <VD, VS>::clear (float *dst, int nbr_spl)
{
   zero_fill (dst, nbr_spl);
}

template <class VD, class VS>
void Simd <VD, VS>::add_sub_ip_2_2 (float *dst_1, float *dst_2, int nbr_spl)
{
   const int n4 = nbr_spl & ~3;
   for (int pos = 0; pos < n4; pos += 4)
   {
      // Both old values are needed for both results, hence the loads before any store; the tail
      // keeps a and b for the same reason. 3 and 1 become 4 and 2, and a second call gives 6 and
      // 2, twice the original pair.
      const __m128 a = VD::load_f32 (dst_1 + pos);
      const __m128 b = VD::load_f32 (dst_2 + pos);
      VD::store_f32 (dst_1 + pos, _mm_add_ps (a, b));
      VD::store_f32 (dst_2 + pos, _mm_sub_ps (a, b));
   }
   for (int pos = n4; pos < nbr_spl; ++ pos)
   {
      const float a = dst_1 [pos];
      const float b = dst_2 [pos];
      dst_1 [pos] = a + b;
      dst_2 [pos] = a - b;
   }
}

namespace
{

// One group of four samples; same order of additions as the scalar kernel.
template <class VS>
inline __m128 sum_square_4 (const float * const src_ptr_arr [], int pos, int nbr_src, __m128 init)
{
   // One and two sources avoid the loop. For two, the squares are added together before init,
   // whereas the loop starts from init, so the results may differ in the last bits. Merging these
   // branches into the loop would change the rounding.
   if (nbr_src == 1)
   {
      const __m128 x0 = VS::load_f32 (src_ptr_arr [0] + pos);
      return _mm_add_ps (_mm_mul_ps (x0, x0), init);
   }
   else if (nbr_src == 2)
   {
      const __m128 x0 = VS::load_f32 (src_ptr_arr [0] + pos);
      const __m128 x1 = VS::load_f32 (src_ptr_arr [1] + pos);
      return _mm_add_ps (_mm_add_ps (_mm_mul_ps (x0, x0), _mm_mul_ps (x1, x1)), init);
   }
   // Starting from init also covers zero sources: the loop does not run and the output is init.
   __m128 sum = init;
   for (int c = 0; c < nbr_src; ++ c)
   {
      const __m128 x = VS::load_f32 (src_ptr_arr [c] + pos);
      sum = _mm_add_ps (sum, _mm_mul_ps (x, x));
   }
   return sum;
}

// The samples after the last group of eight, through the scalar kernel.
template <class F>
inline void sum_square_tail (const float * const src_ptr_arr [], int n8, int nbr_src, F fnc)
{
   assert (nbr_src <= _max_nbr_src);
   // The scalar kernel indexes from 0, so it needs pointers moved forward by n8. The array lives
   // only for this call, which means fnc must use it at once and not keep its address.
   const float *ptr_arr [_max_nbr_src];
   for (int c = 0; c < nbr_src; ++ c)
   {
      ptr_arr [c] = src_ptr_arr [c] + n8;
   }
   fnc (ptr_arr);
}

} // namespace

template <class VD, class VS>
void Simd <VD, VS>::sum_square_n_1 (float *dst, const float * const src_ptr_arr [], int nbr_spl, int nbr_src, float init_val)
{
   assert (nbr_src >= 0 && nbr_src <= _max_nbr_src);
   if (nbr_spl <= 0)
   {
      return;
   }
   // Rounds down to a multiple of eight, since each pass below makes two groups of four. 21
   // samples give 16 and leave 5 for the tail.
   const int    n8   = nbr_spl & ~7;
   const __m128 init = _mm_set1_ps (init_val);
   for (int pos = 0; pos < n8; pos += 8)
   {
      VD::store_f32 (dst + pos    , sum_square_4 <VS> (src_ptr_arr, pos    , nbr_src, init));
      VD::store_f32 (dst + pos + 4, sum_square_4 <VS> (src_ptr_arr, pos + 4, nbr_src, init));
   }
   const int nbr_rem = nbr_spl - n8;
   // With no remainder the pointer array is not built at all.
   if (nbr_rem > 0)
   {
      sum_square_tail (src_ptr_arr, n8, nbr_src, [=] (const float * const ptr_arr [])
      {
         Fpu::sum_square_n_1 (dst + n8, ptr_arr, nbr_rem, nbr_src, init_val);
      });
   }
}

template <class VD, class VS>
void Simd <VD, VS>::sum_square_n_1_v (float *dst, const float * const src_ptr_arr [], int nbr_spl, int nbr_src, float init_val, float vol)
{
   assert (nbr_src >= 0 && nbr_src <= _max_nbr_src);
   if (nbr_spl <= 0)
   {
      return;
   }
   const int    n8   = nbr_spl & ~7;
   const __m128 init = _mm_set1_ps (init_val);
   const __m128 g    = _mm_set1_ps (vol);
   for (int pos = 0; pos < n8; pos += 8)
   {
      const __m128 s0 = sum_square_4 <VS> (src_ptr_arr, pos    , nbr_src, init);
      const __m128 s1 = sum_square_4 <VS> (src_ptr_arr, pos + 4, nbr_src, init);
      // The gain multiplies the total, init included, and not each square: init 1, sources 3 and 4
      // and vol 0.5 give 26 * 0.5 = 13.
      VD::store_f32 (dst + pos    , _mm_mul_ps (s0, g));
      VD::store_f32 (dst + pos + 4, _mm_mul_ps (s1, g));
   }
   const int nbr_rem = nbr_spl - n8;
   if (nbr_rem > 0)
   {
      sum_square_tail (src_ptr_arr, n8, nbr_src, [=] (const float * const ptr_arr [])
      {
         Fpu::sum_square_n_1_v (dst + n8, ptr_arr, nbr_rem, nbr_src, init_val, vol);
      });
   }
}

// The member bodies are in this .cpp, so other code can link only against argument pairs
// instantiated here. Using another VD and VS pair takes one more line like this one.
template class Simd <fstb::DataAlign <true>, fstb::DataAlign <true> >;

} // namespace mix
} // namespace dsp
} // namespace mfx

#endif // fstb_ARCH_X86
