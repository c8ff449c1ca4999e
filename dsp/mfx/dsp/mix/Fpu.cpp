/*
 * Provides the scalar kernels that copy, mix, scale and combine blocks of float samples. Kernels
 * ending in _v apply a constant gain, those ending in _vlr ramp it linearly over the block, and
 * those ending in _vlrauto compare the two end gains and call one or the other. The ramps run
 * through a few shared loop helpers that hand each sample index and gain to a small lambda. Many
 * copy and mix kernels forward to one template body that differs just in how a value is stored. No
 * state is kept between calls, so the caller supplies matching gains to join successive ramps.
 */
#include "mfx/dsp/mix/Fpu.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace mfx
{
namespace dsp
{
namespace mix
{

namespace
{

// op (i, g) for every sample with a constant gain
template <class OP>
inline void loop_cst (int nbr_spl, float vol, OP op)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      op (i, vol);
   }
}

// op (i, g) with g ramping from s_vol. The end gain belongs to the first
// sample after the block, so consecutive ramps join without a repeat.
template <class OP>
inline void loop_ramp (int nbr_spl, float s_vol, float e_vol, OP op)
{
   // Protects the division below; an empty block leaves the destination untouched.
   if (nbr_spl <= 0)
   {
      return;
   }
   // From 0 to 1 over 4 samples the step is 0.25 and the gains are 0, 0.25, 0.5 and 0.75. The next
   // block then starts at 1.
   const float step = (e_vol - s_vol) / float (nbr_spl);
   float vol = s_vol;
   for (int i = 0; i < nbr_spl; ++ i)
   {
      op (i, vol);
      // The gain is accumulated, so rounding errors can add up within a block. They do not carry
      // over, because the next call starts from its own s_vol.
      vol += step;
   }
}

// Two gains ramped together
template <class OP>
inline void loop_ramp_2 (int nbr_spl, float s_l, float s_r, float e_l, float e_r, OP op)
{
   if (nbr_spl <= 0)
   {
      return;
   }
   // One reciprocal serves both steps, so there is a single division per block. The steps can
   // differ in the last bit from the direct division in loop_ramp.
   const float inv_len = 1.0f / float (nbr_spl);
   const float step_l  = (e_l - s_l) * inv_len;
   const float step_r  = (e_r - s_r) * inv_len;
   float vol_l = s_l;
   float vol_r = s_r;
   for (int i = 0; i < nbr_spl; ++ i)
   {
      op (i, vol_l, vol_r);
      vol_l += step_l;
      vol_r += step_r;
   }
}

// Four matrix coefficients ramped together
template <class OP>
inline void loop_ramp_mat (int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol, OP op)
{
   if (nbr_spl <= 0)
   {
      return;
   }
   const float inv_len = 1.0f / float (nbr_spl);
   // The arguments are positional and must follow the order of the StereoLevel constructor. The
   // object holds increments here, not gains.
   const StereoLevel step (
      (e_vol.l2l - s_vol.l2l) * inv_len,
      (e_vol.l2r - s_vol.l2r) * inv_len,
      (e_vol.r2l - s_vol.r2l) * inv_len,
      (e_vol.r2r - s_vol.r2r) * inv_len
   );
   StereoLevel vol = s_vol;
   for (int i = 0; i < nbr_spl; ++ i)
   {
      op (i, vol);
      vol.l2l += step.l2l;
      vol.l2r += step.l2r;
      vol.r2l += step.r2l;
      vol.r2r += step.r2r;
   }
}

inline void copy_mem (float *dst, const float *src, int nbr_spl)
{
   // A negative count would turn into a huge size_t. memcpy also requires that the two blocks do
   // not overlap.
   if (nbr_spl > 0)
   {
      std::memcpy (dst, src, size_t (nbr_spl) * sizeof (*dst));
   }
}

// Copy kernels write their result, mix kernels add it to the destination:
// each copy kernel and its mix twin share one body.
class Write
{
public:
   static inline void put (float &dst, float val) { dst = val; }
};

// Accumulates, so the destination must already hold valid samples, whereas Write ignores its
// former content.
class Add
{
public:
   static inline void put (float &dst, float val) { dst += val; }
};

// W is Write or Add and is resolved at compile time, so the choice costs no test per sample. A
// change to a body here affects both the copy kernel and its mix twin.
template <class W>
class Twin
{
public:

   static inline void op_1_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
   {
      // The lambda captures the pointers by value and reads the source before storing at the same
      // index, so dst may equal src.
      loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g) { W::put (dst [i], src [i] * g); });
   }

   static inline void op_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
   {
      loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g)
      {
         // The product is formed before the first store, so both outputs get the same value even
         // if dst_1 is the source buffer.
         const float v = src [i] * g;
         W::put (dst_1 [i], v);
         W::put (dst_2 [i], v);
      });
   }

   static inline void op_2_1_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
   {
      loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g)
      {
         W::put (dst [i], (src_1 [i] + src_2 [i]) * g);
      });
   }

   static inline void op_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
   {
      loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g)
      {
         // The first output is stored before the second input is read. Each channel may work in
         // place, but dst_1 must not be the buffer of src_2.
         W::put (dst_1 [i], src_1 [i] * g);
         W::put (dst_2 [i], src_2 [i] * g);
      });
   }

   static inline void op_spread_1_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol_l, float vol_r)
   {
      for (int i = 0; i < nbr_spl; ++ i)
      {
         // Reading the sample once keeps the second product independent of the first store. An
         // input of 0.8 with gains 1 and 0.5 gives 0.8 and 0.4.
         const float x = src [i];
         W::put (dst_1 [i], x * vol_l);
         W::put (dst_2 [i], x * vol_r);
      }
   }

   static inline void op_spread_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r)
   {
      // Each side has its own start and end gain, but both ramps advance in the same loop and end
      // together.
      loop_ramp_2 (nbr_spl, s_vol_l, s_vol_r, e_vol_l, e_vol_r,
         [=] (int i, float g_l, float g_r)
      {
         const float x = src [i];
         W::put (dst_1 [i], x * g_l);
         W::put (dst_2 [i], x * g_r);
      });
   }

   static inline void op_spread_1_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r)
   {
      // Both gains have to be unchanged for the constant path. If just one moves, the other is
      // ramped with a step of zero.
      if (s_vol_l == e_vol_l && s_vol_r == e_vol_r)
      {
         op_spread_1_2_v (dst_1, dst_2, src, nbr_spl, s_vol_l, s_vol_r);
      }
      else
      {
         op_spread_1_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol_l, s_vol_r, e_vol_l, e_vol_r);
      }
   }

   static inline void op_mat_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &vol)
   {
      for (int i = 0; i < nbr_spl; ++ i)
      {
         // Both inputs are read before either output is written, because each output needs both.
         // This lets the matrix run in place on a stereo pair.
         const float l = src_1 [i];
         const float r = src_2 [i];
         // The field names read from input to output, so r2l is the share of the right input sent
         // to the left output. With l2l = 1, r2l = 0.5, l = 0.2 and r = 0.4, the left output gets
         // 0.2 + 0.2 = 0.4.
         W::put (dst_1 [i], vol.l2l * l + vol.r2l * r);
         W::put (dst_2 [i], vol.l2r * l + vol.r2r * r);
      }
   }

   static inline void op_mat_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol)
   {
      // The four coefficients move linearly and independently, so the matrix at mid-block is the
      // average of the two end matrices.
      loop_ramp_mat (nbr_spl, s_vol, e_vol, [=] (int i, const StereoLevel &vol)
      {
         const float l = src_1 [i];
         const float r = src_2 [i];
         W::put (dst_1 [i], vol.l2l * l + vol.r2l * r);
         W::put (dst_2 [i], vol.l2r * l + vol.r2r * r);
      });
   }

   static inline void op_mat_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol)
   {
      // The comparison covers the matrix as a whole; the ramp body is used for all four
      // coefficients as soon as it reports a difference.
      if (s_vol == e_vol)
      {
         op_mat_2_2_v (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol);
      }
      else
      {
         op_mat_2_2_vlr (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol, e_vol);
      }
   }

   static inline void op_1_2i (float *dst, const float *src, int nbr_spl)
   {
      for (int i = 0; i < nbr_spl; ++ i)
      {
         // nbr_spl counts frames, so dst holds 2 * nbr_spl floats. It must not overlap src: frame
         // 0 would overwrite src [1] before frame 1 reads it.
         const float x = src [i];
         W::put (dst [i * 2    ], x);
         W::put (dst [i * 2 + 1], x);
      }
   }

   static inline void op_1_2i_v (float *dst, const float *src, int nbr_spl, float vol)
   {
      // There is no shortcut for a gain of 0 or 1 here; the multiplication runs in either case.
      loop_cst (nbr_spl, vol, [=] (int i, float g)
      {
         const float x = src [i] * g;
         W::put (dst [i * 2    ], x);
         W::put (dst [i * 2 + 1], x);
      });
   }

   static inline void op_1_2i_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
   {
      loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g)
      {
         const float x = src [i] * g;
         W::put (dst [i * 2    ], x);
         W::put (dst [i * 2 + 1], x);
      });
   }

   static inline void op_1_2i_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
   {
      if (s_vol == e_vol)
      {
         op_1_2i_v (dst, src, nbr_spl, s_vol);
      }
      else
      {
         op_1_2i_vlr (dst, src, nbr_spl, s_vol, e_vol);
      }
   }

   static inline void op_2_2i (float *dst, const float *src_1, const float *src_2, int nbr_spl)
   {
      for (int i = 0; i < nbr_spl; ++ i)
      {
         // Frame i takes slots 2 * i and 2 * i + 1, so frame 3 lands in slots 6 and 7. The sources
         // must lie outside dst, which fills twice as fast as they are read.
         W::put (dst [i * 2    ], src_1 [i]);
         W::put (dst [i * 2 + 1], src_2 [i]);
      }
   }

   static inline void op_2_2i_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float vol)
   {
      loop_cst (nbr_spl, vol, [=] (int i, float g)
      {
         W::put (dst [i * 2    ], src_1 [i] * g);
         W::put (dst [i * 2 + 1], src_2 [i] * g);
      });
   }

   static inline void op_2_2i_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
   {
      // Both slots of a frame share one gain; it advances per frame, not per float.
      loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g)
      {
         W::put (dst [i * 2    ], src_1 [i] * g);
         W::put (dst [i * 2 + 1], src_2 [i] * g);
      });
   }

   static inline void op_2_2i_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
   {
      if (s_vol == e_vol)
      {
         op_2_2i_v (dst, src_1, src_2, nbr_spl, s_vol);
      }
      else
      {
         op_2_2i_vlr (dst, src_1, src_2, nbr_spl, s_vol, e_vol);
      }
   }

   static inline void op_2i_1 (float *dst, const float *src, int nbr_spl)
   {
      for (int i = 0; i < nbr_spl; ++ i)
      {
         // The two channels are summed without halving, so two samples at 0.7 give 1.4. A caller
         // that wants an average passes a gain of 0.5 to the _v form.
         W::put (dst [i], src [i * 2] + src [i * 2 + 1]);
      }
   }

   static inline void op_2i_1_v (float *dst, const float *src, int nbr_spl, float vol)
   {
      loop_cst (nbr_spl, vol, [=] (int i, float g)
      {
         W::put (dst [i], (src [i * 2] + src [i * 2 + 1]) * g);
      });
   }

   static inline void op_2i_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
   {
      // The channels are summed first and the ramped gain is applied once to the sum.
      loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g)
      {
         W::put (dst [i], (src [i * 2] + src [i * 2 + 1]) * g);
      });
   }

   static inline void op_2i_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
   {
      if (s_vol == e_vol)
      {
         op_2i_1_v (dst, src, nbr_spl, s_vol);
      }
      else
      {
         op_2i_1_vlr (dst, src, nbr_spl, s_vol, e_vol);
      }
   }

   static inline void op_2i_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl)
   {
      for (int i = 0; i < nbr_spl; ++ i)
      {
         // src holds 2 * nbr_spl floats. Even slots go to the first output and odd slots to the
         // second, the inverse of op_2_2i.
         W::put (dst_1 [i], src [i * 2    ]);
         W::put (dst_2 [i], src [i * 2 + 1]);
      }
   }

   static inline void op_2i_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol)
   {
      loop_cst (nbr_spl, vol, [=] (int i, float g)
      {
         W::put (dst_1 [i], src [i * 2    ] * g);
         W::put (dst_2 [i], src [i * 2 + 1] * g);
      });
   }

   static inline void op_2i_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
   {
      loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g)
      {
         W::put (dst_1 [i], src [i * 2    ] * g);
         W::put (dst_2 [i], src [i * 2 + 1] * g);
      });
   }

   static inline void op_2i_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
   {
      if (s_vol == e_vol)
      {
         op_2i_2_v (dst_1, dst_2, src, nbr_spl, s_vol);
      }
      else
      {
         op_2i_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol, e_vol);
      }
   }
};

} // namespace



/*\\\ scale \\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\*/

void Fpu::scale_1_v (float *data, int nbr_spl, float vol)
{
   // A zero gain writes exact zeros instead of multiplying, so infinities or NaN in the buffer do
   // not survive. A gain of 1 leaves the data untouched.
   if (vol == 0)
   {
      fill (data, nbr_spl, 0);
   }
   else if (vol != 1)
   {
      loop_cst (nbr_spl, vol, [=] (int i, float g) { data [i] *= g; });
   }
}

void Fpu::scale_1_vlr (float *data, int nbr_spl, float s_vol, float e_vol)
{
   // Fading from 1 to 0 over 4 samples multiplies by 1, 0.75, 0.5 and 0.25. The zero is reached by
   // the first sample of the next block.
   loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g) { data [i] *= g; });
}

void Fpu::scale_1_vlrauto (float *data, int nbr_spl, float s_vol, float e_vol)
{
   // The comparison is exact, so even a tiny difference takes the ramp. Equal gains reach
   // scale_1_v and benefit from its shortcuts for 0 and 1.
   if (s_vol == e_vol)
   {
      scale_1_v (data, nbr_spl, s_vol);
   }
   else
   {
      scale_1_vlr (data, nbr_spl, s_vol, e_vol);
   }
}

void Fpu::scale_2_v (float *data_1, float *data_2, int nbr_spl, float vol)
{
   // Two separate passes, each with the shortcuts of scale_1_v. The buffers must be distinct, or
   // the gain would be applied twice.
   scale_1_v (data_1, nbr_spl, vol);
   scale_1_v (data_2, nbr_spl, vol);
}

void Fpu::scale_2_vlr (float *data_1, float *data_2, int nbr_spl, float s_vol, float e_vol)
{
   loop_ramp (nbr_spl, s_vol, e_vol, [=] (int i, float g)
   {
      data_1 [i] *= g;
      data_2 [i] *= g;
   });
}

void Fpu::scale_2_vlrauto (float *data_1, float *data_2, int nbr_spl, float s_vol, float e_vol)
{
   if (s_vol == e_vol)
   {
      scale_2_v (data_1, data_2, nbr_spl, s_vol);
   }
   else
   {
      scale_2_vlr (data_1, data_2, nbr_spl, s_vol, e_vol);
   }
}



/*\\\ copy \\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\*/

void Fpu::copy_1_1 (float *dst, const float *src, int nbr_spl)
{
   // Needs separate buffers, as the work is done by memcpy.
   copy_mem (dst, src, nbr_spl);
}

void Fpu::copy_1_1_v (float *dst, const float *src, int nbr_spl, float vol)
{
   // A gain of 0 never reads the source, and a gain of 1 becomes a plain memory copy, which asks
   // for buffers that do not overlap. Other gains go through the multiplying loop.
   if (vol == 0)
   {
      fill (dst, nbr_spl, 0);
   }
   else if (vol == 1)
   {
      copy_mem (dst, src, nbr_spl);
   }
   else
   {
      loop_cst (nbr_spl, vol, [=] (int i, float g) { dst [i] = src [i] * g; });
   }
}

void Fpu::copy_1_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_1_1_vlr (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_1_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   // With a steady gain the block goes through copy_1_1_v, so silence and unity gain cost no
   // multiplications.
   if (s_vol == e_vol)
   {
      copy_1_1_v (dst, src, nbr_spl, s_vol);
   }
   else
   {
      copy_1_1_vlr (dst, src, nbr_spl, s_vol, e_vol);
   }
}

void Fpu::copy_1_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl)
{
   copy_mem (dst_1, src, nbr_spl);
   copy_mem (dst_2, src, nbr_spl);
}

void Fpu::copy_1_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol)
{
   // The source is read in two full passes. It must not be the buffer of dst_1: with a gain of 0.5
   // the second output would end up at 0.25.
   copy_1_1_v (dst_1, src, nbr_spl, vol);
   copy_1_1_v (dst_2, src, nbr_spl, vol);
}

void Fpu::copy_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   // Unlike the constant-gain form, this writes both outputs in a single pass.
   Twin <Write>::op_1_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_1_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   if (s_vol == e_vol)
   {
      copy_1_2_v (dst_1, dst_2, src, nbr_spl, s_vol);
   }
   else
   {
      copy_1_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol, e_vol);
   }
}

void Fpu::copy_2_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // A plain sum with no attenuation or clipping, so the result can exceed the range of either
      // input.
      dst [i] = src_1 [i] + src_2 [i];
   }
}

void Fpu::copy_2_1_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float vol)
{
   // The sum has the same special cases as a single source: zeros without reading, a plain
   // addition at gain 1, and otherwise one multiplication applied to the sum.
   if (vol == 0)
   {
      fill (dst, nbr_spl, 0);
   }
   else if (vol == 1)
   {
      copy_2_1 (dst, src_1, src_2, nbr_spl);
   }
   else
   {
      loop_cst (nbr_spl, vol, [=] (int i, float g)
      {
         dst [i] = (src_1 [i] + src_2 [i]) * g;
      });
   }
}

void Fpu::copy_2_1_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_2_1_vlr (dst, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_2_1_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   if (s_vol == e_vol)
   {
      copy_2_1_v (dst, src_1, src_2, nbr_spl, s_vol);
   }
   else
   {
      copy_2_1_vlr (dst, src_1, src_2, nbr_spl, s_vol, e_vol);
   }
}

void Fpu::copy_2_2 (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl)
{
   // The first channel is copied completely before the second is read. dst_1 must therefore not
   // overlap src_2, and this kernel cannot swap two channels in place.
   copy_mem (dst_1, src_1, nbr_spl);
   copy_mem (dst_2, src_2, nbr_spl);
}

void Fpu::copy_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float vol)
{
   // The channels are independent passes with the same gain, so the limits on overlap are those of
   // copy_1_1_v for each pair, and dst_1 must also stay clear of src_2.
   copy_1_1_v (dst_1, src_1, nbr_spl, vol);
   copy_1_1_v (dst_2, src_2, nbr_spl, vol);
}

void Fpu::copy_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_2_2_vlr (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   if (s_vol == e_vol)
   {
      copy_2_2_v (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol);
   }
   else
   {
      copy_2_2_vlr (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol, e_vol);
   }
}

void Fpu::copy_spread_1_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol_l, float vol_r)
{
   // Gains of 0 or 1 get no special treatment. A hard-panned source still writes a full block of
   // products to the silent side.
   Twin <Write>::op_spread_1_2_v (dst_1, dst_2, src, nbr_spl, vol_l, vol_r);
}

void Fpu::copy_spread_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r)
{
   Twin <Write>::op_spread_1_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol_l, s_vol_r, e_vol_l, e_vol_r);
}

void Fpu::copy_spread_1_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r)
{
   Twin <Write>::op_spread_1_2_vlrauto (dst_1, dst_2, src, nbr_spl, s_vol_l, s_vol_r, e_vol_l, e_vol_r);
}

void Fpu::copy_xfade_2_1_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float xf)
{
   loop_cst (nbr_spl, xf, [=] (int i, float x)
   {
      // Blends with one multiplication: 0 gives the first source and 1 the second. With values 1
      // and 3 and a position of 0.25 the result is 1 + 2 * 0.25 = 1.5.
      const float a = src_1 [i];
      dst [i] = a + (src_2 [i] - a) * x;
   });
}

void Fpu::copy_xfade_2_1_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_xf, float e_xf)
{
   // The blend position is ramped like a gain. A fade from 0 to 1 stops one step short of the
   // second source, and the next block should start at 1.
   loop_ramp (nbr_spl, s_xf, e_xf, [=] (int i, float x)
   {
      const float a = src_1 [i];
      dst [i] = a + (src_2 [i] - a) * x;
   });
}

void Fpu::copy_xfade_2_1_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_xf, float e_xf)
{
   // A steady position is blended with a constant. The end positions 0 and 1 still go through the
   // formula, so both sources are read in either case.
   if (s_xf == e_xf)
   {
      copy_xfade_2_1_v (dst, src_1, src_2, nbr_spl, s_xf);
   }
   else
   {
      copy_xfade_2_1_vlr (dst, src_1, src_2, nbr_spl, s_xf, e_xf);
   }
}

void Fpu::copy_xfade_3_1 (float *dst, const float *src_1, const float *src_2, const float *src_3, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      const float a = src_1 [i];
      // src_3 is not a signal to blend but the blend position for each sample, used as given
      // without limiting it to the range 0 to 1.
      dst [i] = a + (src_2 [i] - a) * src_3 [i];
   }
}

void Fpu::copy_mat_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &vol)
{
   // Replaces the content of both outputs. They may be the two input buffers, since each frame is
   // read before it is written.
   Twin <Write>::op_mat_2_2_v (dst_1, dst_2, src_1, src_2, nbr_spl, vol);
}

void Fpu::copy_mat_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol)
{
   Twin <Write>::op_mat_2_2_vlr (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_mat_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol)
{
   Twin <Write>::op_mat_2_2_vlrauto (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_1_2i (float *dst, const float *src, int nbr_spl)
{
   Twin <Write>::op_1_2i (dst, src, nbr_spl);
}

void Fpu::copy_1_2i_v (float *dst, const float *src, int nbr_spl, float vol)
{
   Twin <Write>::op_1_2i_v (dst, src, nbr_spl, vol);
}

void Fpu::copy_1_2i_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_1_2i_vlr (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_1_2i_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_1_2i_vlrauto (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_2_2i (float *dst, const float *src_1, const float *src_2, int nbr_spl)
{
   Twin <Write>::op_2_2i (dst, src_1, src_2, nbr_spl);
}

void Fpu::copy_2_2i_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float vol)
{
   Twin <Write>::op_2_2i_v (dst, src_1, src_2, nbr_spl, vol);
}

void Fpu::copy_2_2i_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_2_2i_vlr (dst, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_2_2i_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_2_2i_vlrauto (dst, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_4_4i (float *dst, const float *src_1, const float *src_2, const float *src_3, const float *src_4, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // dst receives 4 * nbr_spl floats, one frame of four after another. The sources must not
      // overlap it.
      dst [i * 4    ] = src_1 [i];
      dst [i * 4 + 1] = src_2 [i];
      dst [i * 4 + 2] = src_3 [i];
      dst [i * 4 + 3] = src_4 [i];
   }
}

void Fpu::copy_2_4i2 (float *dst, const float *src_1, const float *src_2, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Slots 2 and 3 of each frame keep their content, so a second call with dst + 2 can add
      // another pair to the same frames.
      dst [i * 4    ] = src_1 [i];
      dst [i * 4 + 1] = src_2 [i];
   }
}

void Fpu::copy_1_ni1 (float *dst, const float *src, int nbr_spl, int dst_stride)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Writes one channel of an interleaved buffer and leaves the other slots alone. The caller
      // selects the channel by offsetting dst; with a stride of 3, sample 2 goes to dst [6].
      dst [i * dst_stride] = src [i];
   }
}

void Fpu::copy_2i_1 (float *dst, const float *src, int nbr_spl)
{
   Twin <Write>::op_2i_1 (dst, src, nbr_spl);
}

void Fpu::copy_2i_1_v (float *dst, const float *src, int nbr_spl, float vol)
{
   Twin <Write>::op_2i_1_v (dst, src, nbr_spl, vol);
}

void Fpu::copy_2i_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_2i_1_vlr (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_2i_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_2i_1_vlrauto (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_2i_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl)
{
   Twin <Write>::op_2i_2 (dst_1, dst_2, src, nbr_spl);
}

void Fpu::copy_2i_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol)
{
   Twin <Write>::op_2i_2_v (dst_1, dst_2, src, nbr_spl, vol);
}

void Fpu::copy_2i_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_2i_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_2i_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Write>::op_2i_2_vlrauto (dst_1, dst_2, src, nbr_spl, s_vol, e_vol);
}

void Fpu::copy_4i_1 (float *dst, const float *src, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Sums the four slots of a frame without scaling, so equal inputs come out four times as
      // large.
      dst [i] = src [i * 4] + src [i * 4 + 1] + src [i * 4 + 2] + src [i * 4 + 3];
   }
}

void Fpu::copy_4i_4 (float *dst_1, float *dst_2, float *dst_3, float *dst_4, const float *src, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // The four outputs must be distinct buffers, each with room for nbr_spl floats, while src
      // holds four times as many.
      dst_1 [i] = src [i * 4    ];
      dst_2 [i] = src [i * 4 + 1];
      dst_3 [i] = src [i * 4 + 2];
      dst_4 [i] = src [i * 4 + 3];
   }
}

void Fpu::copy_4i2_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Reads slots 0 and 1 of each four-slot frame. Passing src + 2 extracts the other pair.
      dst_1 [i] = src [i * 4    ];
      dst_2 [i] = src [i * 4 + 1];
   }
}

void Fpu::copy_ni1_1 (float *dst, const float *src, int nbr_spl, int src_stride)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // The caller picks the channel by offsetting src. The last index read is (nbr_spl - 1) *
      // src_stride, so the buffer may end right after that slot.
      dst [i] = src [i * src_stride];
   }
}

void Fpu::copy_nip_mip (float *dst, const float *src, int nbr_spl, int dst_stride, int src_stride, int nbr_chn)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Copies nbr_chn adjacent slots per frame between buffers whose frame sizes may differ. With
      // strides 4 and 2 and 2 channels, frame 1 moves src [2] and src [3] to dst [4] and dst [5],
      // and dst [2] and dst [3] stay as they were. Overlapping frames are not allowed because of
      // the memcpy.
      copy_mem (dst + i * dst_stride, src + i * src_stride, nbr_chn);
   }
}



/*\\\ mix \\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\*/

void Fpu::mix_1_1 (float *dst, const float *src, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      dst [i] += src [i];
   }
}

void Fpu::mix_1_1_v (float *dst, const float *src, int nbr_spl, float vol)
{
   // A gain of 1 adds without multiplying. A gain of 0 does nothing at all, so the destination
   // stays exactly as it was and the source is not read.
   if (vol == 1)
   {
      mix_1_1 (dst, src, nbr_spl);
   }
   else if (vol != 0)
   {
      loop_cst (nbr_spl, vol, [=] (int i, float g) { dst [i] += src [i] * g; });
   }
}

void Fpu::mix_1_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_1_1_vlr (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_1_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   // Equal gains go to the constant kernel, which turns a muted source into no work. A ramp
   // starting or ending at 0 still processes the whole block.
   if (s_vol == e_vol)
   {
      mix_1_1_v (dst, src, nbr_spl, s_vol);
   }
   else
   {
      mix_1_1_vlr (dst, src, nbr_spl, s_vol, e_vol);
   }
}

void Fpu::mix_1_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // The sample is held in a local so that adding to dst_1 cannot change what dst_2 receives,
      // even if src is one of the outputs.
      const float x = src [i];
      dst_1 [i] += x;
      dst_2 [i] += x;
   }
}

void Fpu::mix_1_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol)
{
   if (vol == 1)
   {
      mix_1_2 (dst_1, dst_2, src, nbr_spl);
   }
   else if (vol != 0)
   {
      loop_cst (nbr_spl, vol, [=] (int i, float g)
      {
         // Scaling once before the two additions saves a multiplication and gives both outputs the
         // identical contribution.
         const float x = src [i] * g;
         dst_1 [i] += x;
         dst_2 [i] += x;
      });
   }
}

void Fpu::mix_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_1_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_1_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   if (s_vol == e_vol)
   {
      mix_1_2_v (dst_1, dst_2, src, nbr_spl, s_vol);
   }
   else
   {
      mix_1_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol, e_vol);
   }
}

void Fpu::mix_2_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // The two sources are added together first and then to the destination. In floating point
      // this can round differently from two calls of mix_1_1.
      dst [i] += src_1 [i] + src_2 [i];
   }
}

void Fpu::mix_2_1_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float vol)
{
   // As with a single source, a zero gain falls through both tests and leaves the destination
   // unchanged.
   if (vol == 1)
   {
      mix_2_1 (dst, src_1, src_2, nbr_spl);
   }
   else if (vol != 0)
   {
      loop_cst (nbr_spl, vol, [=] (int i, float g)
      {
         dst [i] += (src_1 [i] + src_2 [i]) * g;
      });
   }
}

void Fpu::mix_2_1_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_2_1_vlr (dst, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_2_1_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   if (s_vol == e_vol)
   {
      mix_2_1_v (dst, src_1, src_2, nbr_spl, s_vol);
   }
   else
   {
      mix_2_1_vlr (dst, src_1, src_2, nbr_spl, s_vol, e_vol);
   }
}

void Fpu::mix_2_2 (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl)
{
   // Done as two passes, so dst_1 must not be the buffer of src_2, or the second pass would read
   // samples that already contain the first mix.
   mix_1_1 (dst_1, src_1, nbr_spl);
   mix_1_1 (dst_2, src_2, nbr_spl);
}

void Fpu::mix_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float vol)
{
   mix_1_1_v (dst_1, src_1, nbr_spl, vol);
   mix_1_1_v (dst_2, src_2, nbr_spl, vol);
}

void Fpu::mix_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   // The ramped form handles both channels in the same pass with one gain, where the constant form
   // makes a pass per channel.
   Twin <Add>::op_2_2_vlr (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   if (s_vol == e_vol)
   {
      mix_2_2_v (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol);
   }
   else
   {
      mix_2_2_vlr (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol, e_vol);
   }
}

void Fpu::mix_spread_1_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol_l, float vol_r)
{
   // Accumulating lets several sources be panned into one stereo pair by successive calls, once
   // the pair has been cleared or written by a copy kernel.
   Twin <Add>::op_spread_1_2_v (dst_1, dst_2, src, nbr_spl, vol_l, vol_r);
}

void Fpu::mix_spread_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r)
{
   Twin <Add>::op_spread_1_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol_l, s_vol_r, e_vol_l, e_vol_r);
}

void Fpu::mix_spread_1_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r)
{
   Twin <Add>::op_spread_1_2_vlrauto (dst_1, dst_2, src, nbr_spl, s_vol_l, s_vol_r, e_vol_l, e_vol_r);
}

void Fpu::mix_mat_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &vol)
{
   // Each output gains its matrix product on top of its former content. The pair to be mixed
   // should be separate from the destination, as an input that is also an output would have its
   // own value added in.
   Twin <Add>::op_mat_2_2_v (dst_1, dst_2, src_1, src_2, nbr_spl, vol);
}

void Fpu::mix_mat_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol)
{
   Twin <Add>::op_mat_2_2_vlr (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_mat_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol)
{
   Twin <Add>::op_mat_2_2_vlrauto (dst_1, dst_2, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_1_2i (float *dst, const float *src, int nbr_spl)
{
   // Adds the same sample to both slots of each frame, raising a mono source by equal amounts on
   // the two sides.
   Twin <Add>::op_1_2i (dst, src, nbr_spl);
}

void Fpu::mix_1_2i_v (float *dst, const float *src, int nbr_spl, float vol)
{
   Twin <Add>::op_1_2i_v (dst, src, nbr_spl, vol);
}

void Fpu::mix_1_2i_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_1_2i_vlr (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_1_2i_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_1_2i_vlrauto (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_2_2i (float *dst, const float *src_1, const float *src_2, int nbr_spl)
{
   Twin <Add>::op_2_2i (dst, src_1, src_2, nbr_spl);
}

void Fpu::mix_2_2i_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float vol)
{
   Twin <Add>::op_2_2i_v (dst, src_1, src_2, nbr_spl, vol);
}

void Fpu::mix_2_2i_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_2_2i_vlr (dst, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_2_2i_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_2_2i_vlrauto (dst, src_1, src_2, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_2i_1 (float *dst, const float *src, int nbr_spl)
{
   // Adds left plus right to the destination in one step, again without halving the sum.
   Twin <Add>::op_2i_1 (dst, src, nbr_spl);
}

void Fpu::mix_2i_1_v (float *dst, const float *src, int nbr_spl, float vol)
{
   Twin <Add>::op_2i_1_v (dst, src, nbr_spl, vol);
}

void Fpu::mix_2i_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_2i_1_vlr (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_2i_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_2i_1_vlrauto (dst, src, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_2i_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl)
{
   // Splits the frames and adds each side to its own output, so neither side leaks into the other.
   Twin <Add>::op_2i_2 (dst_1, dst_2, src, nbr_spl);
}

void Fpu::mix_2i_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol)
{
   Twin <Add>::op_2i_2_v (dst_1, dst_2, src, nbr_spl, vol);
}

void Fpu::mix_2i_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_2i_2_vlr (dst_1, dst_2, src, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_2i_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol)
{
   Twin <Add>::op_2i_2_vlrauto (dst_1, dst_2, src, nbr_spl, s_vol, e_vol);
}

void Fpu::mix_ni1_1 (float *dst, const float *src, int nbr_spl, int src_stride)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Adds one channel of an interleaved buffer to a mono destination. Calling it once per
      // channel with src offset by 0, 1 and so on builds a full downmix.
      dst [i] += src [i * src_stride];
   }
}



/*\\\ mult, fill and others \\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\\*/

void Fpu::mult_1_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Each product uses just the current index, so dst may be either source. Passing the same
      // buffer as both sources squares the signal.
      dst [i] = src_1 [i] * src_2 [i];
   }
}

void Fpu::mult_ip_1_1 (float *dst, const float *src, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      dst [i] *= src [i];
   }
}

void Fpu::mult_ip_1_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Held in a local because src may be dst_1, in which case the first store would otherwise
      // alter the factor for the second.
      const float x = src [i];
      dst_1 [i] *= x;
      dst_2 [i] *= x;
   }
}

void Fpu::mult_ip_2_2 (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      dst_1 [i] *= src_1 [i];
      dst_2 [i] *= src_2 [i];
   }
}

void Fpu::clear (float *dst, int nbr_spl)
{
   fill (dst, nbr_spl, 0);
}

void Fpu::clear_nim (float *dst, int nbr_spl, int nbr_chn, int nbr_pad)
{
   // Without padding the frames are contiguous, so the area is cleared as one run of nbr_spl *
   // nbr_chn floats.
   if (nbr_pad == 0)
   {
      fill (dst, nbr_spl * nbr_chn, 0);
   }
   else
   {
      const int nbr_clr = std::max (nbr_chn, 1);
      // The stride includes the padding, which is skipped and keeps its content. With 2 channels
      // and a padding of 2, frame 1 clears slots 4 and 5 and leaves 6 and 7.
      const int stride  = nbr_chn + nbr_pad;
      for (int i = 0; i < nbr_spl; ++ i)
      {
         fill (dst + i * stride, nbr_clr, 0);
      }
   }
}

void Fpu::fill (float *dst, int nbr_spl, float val)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      dst [i] = val;
   }
}

void Fpu::fill_lr (float *dst, int nbr_spl, float s_val, float e_val)
{
   // Writes the ramp itself: from 0 to 1 over 4 samples it stores 0, 0.25, 0.5 and 0.75. e_val is
   // left to the start of the next block.
   loop_ramp (nbr_spl, s_val, e_val, [=] (int i, float v) { dst [i] = v; });
}

void Fpu::fill_lrauto (float *dst, int nbr_spl, float s_val, float e_val)
{
   // Equal ends store the exact value throughout, with no step to compute.
   if (s_val == e_val)
   {
      fill (dst, nbr_spl, s_val);
   }
   else
   {
      fill_lr (dst, nbr_spl, s_val, e_val);
   }
}

void Fpu::add_cst_1_1 (float *dst, int nbr_spl, float val)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Shifts the signal by a constant offset, so a repeated call adds the offset again.
      dst [i] += val;
   }
}

void Fpu::add_cst_1_2 (float *dst_1, float *dst_2, int nbr_spl, float val)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      dst_1 [i] += val;
      dst_2 [i] += val;
   }
}

void Fpu::linop_cst_1_1 (float *dst, const float *src, int nbr_spl, float mul_val, float add_val)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Multiplies first and adds afterwards. A factor of 2 with an offset of -1 maps 0.75 to 0.5,
      // taking the range 0 to 1 to -1 to 1.
      dst [i] = src [i] * mul_val + add_val;
   }
}

void Fpu::linop_cst_ip_1 (float *dst, int nbr_spl, float mul_val, float add_val)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // The offset is not scaled by mul_val, so swapping the two operations would change the
      // result.
      dst [i] = dst [i] * mul_val + add_val;
   }
}

void Fpu::add_sub_ip_2_2 (float *dst_1, float *dst_2, int nbr_spl)
{
   for (int i = 0; i < nbr_spl; ++ i)
   {
      // Both values are saved before the first store, because the difference needs the original
      // dst_1. Applying the kernel twice doubles the signals: 3 and 1 become 4 and 2, then 6 and
      // 2, so a gain of 0.5 restores them.
      const float a = dst_1 [i];
      const float b = dst_2 [i];
      dst_1 [i] = a + b;
      dst_2 [i] = a - b;
   }
}

void Fpu::sum_square_n_1 (float *dst, const float * const src_ptr_arr [], int nbr_spl, int nbr_src, float init_val)
{
   assert (nbr_src >= 0);

   // One and two sources have their own loops, which avoid the inner channel loop and the repeated
   // access to the pointer array.
   if (nbr_src == 1)
   {
      const float *s0 = src_ptr_arr [0];
      for (int i = 0; i < nbr_spl; ++ i)
      {
         dst [i] = s0 [i] * s0 [i] + init_val;
      }
   }
   else if (nbr_src == 2)
   {
      const float *s0 = src_ptr_arr [0];
      const float *s1 = src_ptr_arr [1];
      for (int i = 0; i < nbr_spl; ++ i)
      {
         // The squares are added before init_val, unlike in the general loop, which starts from
         // it. The results can therefore differ in the last bits.
         dst [i] = (s0 [i] * s0 [i] + s1 [i] * s1 [i]) + init_val;
      }
   }
   else
   {
      for (int i = 0; i < nbr_spl; ++ i)
      {
         // With no source at all the inner loop does not run and every output sample is init_val.
         float sum = init_val;
         for (int c = 0; c < nbr_src; ++ c)
         {
            const float x = src_ptr_arr [c] [i];
            sum += x * x;
         }
         dst [i] = sum;
      }
   }
}

void Fpu::sum_square_n_1_v (float *dst, const float * const src_ptr_arr [], int nbr_spl, int nbr_src, float init_val, float vol)
{
   sum_square_n_1 (dst, src_ptr_arr, nbr_spl, nbr_src, init_val);
   // The gain is applied after the sum is complete, so it also scales init_val. Sources of 3 and 4
   // with an init_val of 1 and a gain of 0.5 give 26 * 0.5 = 13.
   for (int i = 0; i < nbr_spl; ++ i)
   {
      dst [i] *= vol;
   }
}

} // namespace mix
} // namespace dsp
} // namespace mfx
