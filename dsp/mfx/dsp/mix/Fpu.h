/*
 * Provides scalar versions of the operations done on blocks of float samples: gain, copy, mix,
 * interleaving, products, fills and sums of squares. The functions are static and take all they
 * need as arguments, so no order of calls is needed. Generic::setup_fpu stores the address of each
 * kernel named in mfx_dsp_mix_KERNEL_LIST, and callers can then go through those pointers. Simd
 * also calls several kernels directly for the samples left after its last vector group. Table
 * types come from decltype (&Fpu::name), so a changed signature changes its entry, and an overload
 * would make the address ambiguous.
 */
#pragma once

#include "mfx/dsp/StereoLevel.h"

namespace mfx
{
namespace dsp
{
namespace mix
{

// Scalar block kernels; any float alignment. g is the gain of sample i: 1
// without gain, vol for _v, a linear ramp from s_vol by (e_vol - s_vol) /
// nbr_spl per sample for _vlr, and the _v form when s_vol == e_vol for
// _vlrauto. A count of 0 or less touches nothing.
class Fpu
{
public:
   // In place: data [i] *= g
   static void scale_1_v (float *data, int nbr_spl, float vol);
   // The ramp stops one step short of e_vol: four samples from 0 to 1 get 0, 0.25, 0.5 and 0.75. A
   // next block that starts at e_vol then carries on the line with no jump and no repeated gain.
   static void scale_1_vlr (float *data, int nbr_spl, float s_vol, float e_vol);
   // Equality is exact, so gains that differ only in their last bit still take the ramp.
   static void scale_1_vlrauto (float *data, int nbr_spl, float s_vol, float e_vol);
   // Both channels get the same gain at sample i, which keeps the balance between them.
   static void scale_2_v (float *data_1, float *data_2, int nbr_spl, float vol);
   static void scale_2_vlr (float *data_1, float *data_2, int nbr_spl, float s_vol, float e_vol);
   // Absent from mfx_dsp_mix_KERNEL_LIST_SIMD, although scale_2_v and scale_2_vlr, the two forms
   // it chooses between, are both there.
   static void scale_2_vlrauto (float *data_1, float *data_2, int nbr_spl, float s_vol, float e_vol);

   // dst [i] = src [i] * g
   static void copy_1_1 (float *dst, const float *src, int nbr_spl);
   // The old content of dst plays no part in the result, unlike in the mix kernels: 0.8 at a gain
   // of 0.5 gives 0.4 whatever was there before.
   static void copy_1_1_v (float *dst, const float *src, int nbr_spl, float vol);
   static void copy_1_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void copy_1_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   // The first digit counts the sources and the second the destinations. Here one source feeds two
   // outputs, while copy_2_1 brings two sources into one.
   static void copy_1_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl);
   static void copy_1_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol);
   static void copy_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void copy_1_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol);
   // The sources are added with no halving and no clamp: 0.75 and 0.5 give 1.25. Headroom is up to
   // the caller, who can use a gain form to lower the sum.
   static void copy_2_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl);
   static void copy_2_1_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float vol);
   static void copy_2_1_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void copy_2_1_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void copy_2_2 (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl);
   // Simd::copy_2_2_vlrauto ends its constant-gain branch with this kernel for the last 0 to 3
   // samples. The product must stay a plain src * vol per channel, or those samples would not
   // match the vector ones.
   static void copy_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float vol);
   static void copy_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void copy_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);

   // Takes two gains for one source, where copy_1_2_v has a single gain for both outputs.
   static void copy_spread_1_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol_l, float vol_r);
   static void copy_spread_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r);
   static void copy_spread_1_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r);

   // dst [i] = src_1 [i] + (src_2 [i] - src_1 [i]) * x
   static void copy_xfade_2_1_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float xf);
   // x follows the same kind of ramp as g. With src_1 at 2, src_2 at 4 and x going from 0 to 1
   // over four samples, the weights 0, 0.25, 0.5 and 0.75 give 2, 2.5, 3 and 3.5.
   static void copy_xfade_2_1_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_xf, float e_xf);
   // Equal ends mean one constant weight. By the formula, 0 gives src_1 and 1 gives src_2, up to
   // rounding, and a weight outside that range extrapolates.
   static void copy_xfade_2_1_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_xf, float e_xf);
   static void copy_xfade_3_1 (float *dst, const float *src_1, const float *src_2, const float *src_3, int nbr_spl);

   // The destinations may be the sources.
   static void copy_mat_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &vol);
   // Each of the four coefficients has its own ramp. dst_1 receives l2l * src_1 + r2l * src_2 and
   // dst_2 receives l2r * src_1 + r2r * src_2. Working in place requires both inputs of a sample
   // to be read before either output is written.
   static void copy_mat_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol);
   static void copy_mat_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol);

   static void copy_1_2i (float *dst, const float *src, int nbr_spl);
   static void copy_1_2i_v (float *dst, const float *src, int nbr_spl, float vol);
   static void copy_1_2i_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void copy_1_2i_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   // nbr_spl counts frames, so dst must hold twice as many floats. Sources {1, 2} and {3, 4}
   // become 1, 3, 2, 4: src_1 goes to the even positions and src_2 to the odd ones.
   static void copy_2_2i (float *dst, const float *src_1, const float *src_2, int nbr_spl);
   static void copy_2_2i_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float vol);
   static void copy_2_2i_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void copy_2_2i_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void copy_4_4i (float *dst, const float *src_1, const float *src_2, const float *src_3, const float *src_4, int nbr_spl);
   // Lanes 2 and 3 of every frame are left untouched.
   static void copy_2_4i2 (float *dst, const float *src_1, const float *src_2, int nbr_spl);
   static void copy_1_ni1 (float *dst, const float *src, int nbr_spl, int dst_stride);

   static void copy_2i_1 (float *dst, const float *src, int nbr_spl);
   static void copy_2i_1_v (float *dst, const float *src, int nbr_spl, float vol);
   static void copy_2i_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void copy_2i_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void copy_2i_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl);
   static void copy_2i_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol);
   static void copy_2i_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void copy_2i_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void copy_4i_1 (float *dst, const float *src, int nbr_spl);
   static void copy_4i_4 (float *dst_1, float *dst_2, float *dst_3, float *dst_4, const float *src, int nbr_spl);
   static void copy_4i2_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl);
   static void copy_ni1_1 (float *dst, const float *src, int nbr_spl, int src_stride);
   static void copy_nip_mip (float *dst, const float *src, int nbr_spl, int dst_stride, int src_stride, int nbr_chn);

   // dst [i] += src [i] * g
   static void mix_1_1 (float *dst, const float *src, int nbr_spl);
   // A gain of 0 adds nothing and dst keeps its value. With dst at 0.5, src at 0.2 and vol at 2,
   // the result is 0.9. Simd::mix_1_1_v hands its last samples to this kernel, so both must
   // multiply first and then add.
   static void mix_1_1_v (float *dst, const float *src, int nbr_spl, float vol);
   // Only the _vlrauto form of this ramp is in the SIMD list; the entry for the plain ramp has no
   // vector counterpart there.
   static void mix_1_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_1_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_1_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl);
   static void mix_1_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol);
   static void mix_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_1_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol);
   // Adds the sum of both sources to dst. Simd::mix_2_1 adds the two sources together before
   // touching dst; another grouping can change the last bits of a float result.
   static void mix_2_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl);
   static void mix_2_1_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float vol);
   static void mix_2_1_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void mix_2_1_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void mix_2_2 (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl);
   static void mix_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float vol);
   static void mix_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void mix_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);

   static void mix_spread_1_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol_l, float vol_r);
   static void mix_spread_1_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r);
   static void mix_spread_1_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol_l, float s_vol_r, float e_vol_l, float e_vol_r);

   // Accumulates the same matrix product as copy_mat_2_2_v. With l2l and r2r at 1, l2r and r2l at
   // 0.5, and inputs 0.4 and 0.2, dst_1 grows by 0.5 and dst_2 by 0.4.
   static void mix_mat_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &vol);
   static void mix_mat_2_2_vlr (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol);
   static void mix_mat_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol);

   static void mix_1_2i (float *dst, const float *src, int nbr_spl);
   static void mix_1_2i_v (float *dst, const float *src, int nbr_spl, float vol);
   static void mix_1_2i_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_1_2i_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_2_2i (float *dst, const float *src_1, const float *src_2, int nbr_spl);
   static void mix_2_2i_v (float *dst, const float *src_1, const float *src_2, int nbr_spl, float vol);
   static void mix_2_2i_vlr (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void mix_2_2i_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void mix_2i_1 (float *dst, const float *src, int nbr_spl);
   static void mix_2i_1_v (float *dst, const float *src, int nbr_spl, float vol);
   static void mix_2i_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_2i_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_2i_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl);
   static void mix_2i_2_v (float *dst_1, float *dst_2, const float *src, int nbr_spl, float vol);
   static void mix_2i_2_vlr (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_2i_2_vlrauto (float *dst_1, float *dst_2, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_ni1_1 (float *dst, const float *src, int nbr_spl, int src_stride);

   static void mult_1_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl);
   static void mult_ip_1_1 (float *dst, const float *src, int nbr_spl);
   static void mult_ip_1_2 (float *dst_1, float *dst_2, const float *src, int nbr_spl);
   static void mult_ip_2_2 (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl);

   // The vector version does not call this kernel: it zeroes whole chunks with memset and passes
   // the rest to fill.
   static void clear (float *dst, int nbr_spl);
   // Frames of nbr_chn values followed by nbr_pad untouched values
   static void clear_nim (float *dst, int nbr_spl, int nbr_chn, int nbr_pad);
   // Simd uses this with a value of 0 for the 0 to 15 samples after its last zeroed chunk, so a
   // count of 0 must stay valid.
   static void fill (float *dst, int nbr_spl, float val);
   static void fill_lr (float *dst, int nbr_spl, float s_val, float e_val);
   static void fill_lrauto (float *dst, int nbr_spl, float s_val, float e_val);

   static void add_cst_1_1 (float *dst, int nbr_spl, float val);
   static void add_cst_1_2 (float *dst_1, float *dst_2, int nbr_spl, float val);
   // dst [i] = src [i] * mul_val + add_val
   static void linop_cst_1_1 (float *dst, const float *src, int nbr_spl, float mul_val, float add_val);
   // With no source argument, dst is both input and output. The product comes before the sum: 2
   // with mul_val 3 and add_val 1 gives 7, not 9.
   static void linop_cst_ip_1 (float *dst, int nbr_spl, float mul_val, float add_val);
   // (dst_1 [i], dst_2 [i]) = (dst_1 [i] + dst_2 [i], dst_1 [i] - dst_2 [i])
   static void add_sub_ip_2_2 (float *dst_1, float *dst_2, int nbr_spl);
   // dst [i] = init_val + sum of src_ptr_arr [c] [i]^2 over the sources
   static void sum_square_n_1 (float *dst, const float * const src_ptr_arr [], int nbr_spl, int nbr_src, float init_val);
   // vol applies to the finished total, init_val included. Sources 3 and 4 with init_val 1 and vol
   // 0.5 give (1 + 9 + 16) * 0.5 = 13. A caller who wants an unscaled offset must divide it by vol
   // beforehand.
   static void sum_square_n_1_v (float *dst, const float * const src_ptr_arr [], int nbr_spl, int nbr_src, float init_val, float vol);
};

} // namespace mix
} // namespace dsp
} // namespace mfx
