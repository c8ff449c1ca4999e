#pragma once

// The kernel entries of the dispatch tables, in table order. Each name is a
// kernel of Fpu; X is applied to every name.
#define mfx_dsp_mix_KERNEL_LIST(X) \
   X (scale_1_v) X (scale_1_vlr) X (scale_1_vlrauto) \
   X (scale_2_v) X (scale_2_vlr) X (scale_2_vlrauto) \
   X (copy_1_1) X (copy_1_1_v) X (copy_1_1_vlr) X (copy_1_1_vlrauto) \
   X (copy_1_2) X (copy_1_2_v) X (copy_1_2_vlr) X (copy_1_2_vlrauto) \
   X (copy_2_1) X (copy_2_1_v) X (copy_2_1_vlr) X (copy_2_1_vlrauto) \
   X (copy_2_2) X (copy_2_2_v) X (copy_2_2_vlr) X (copy_2_2_vlrauto) \
   X (copy_spread_1_2_v) X (copy_spread_1_2_vlr) X (copy_spread_1_2_vlrauto) \
   X (copy_xfade_2_1_v) X (copy_xfade_2_1_vlr) X (copy_xfade_2_1_vlrauto) \
   X (copy_xfade_3_1) \
   X (copy_mat_2_2_v) X (copy_mat_2_2_vlr) X (copy_mat_2_2_vlrauto) \
   X (copy_1_2i) X (copy_1_2i_v) X (copy_1_2i_vlr) X (copy_1_2i_vlrauto) \
   X (copy_2_2i) X (copy_2_2i_v) X (copy_2_2i_vlr) X (copy_2_2i_vlrauto) \
   X (copy_4_4i) X (copy_2_4i2) X (copy_1_ni1) \
   X (copy_2i_1) X (copy_2i_1_v) X (copy_2i_1_vlr) X (copy_2i_1_vlrauto) \
   X (copy_2i_2) X (copy_2i_2_v) X (copy_2i_2_vlr) X (copy_2i_2_vlrauto) \
   X (copy_4i_1) X (copy_4i_4) X (copy_4i2_2) X (copy_ni1_1) X (copy_nip_mip) \
   X (mix_1_1) X (mix_1_1_v) X (mix_1_1_vlr) X (mix_1_1_vlrauto) \
   X (mix_1_2) X (mix_1_2_v) X (mix_1_2_vlr) X (mix_1_2_vlrauto) \
   X (mix_2_1) X (mix_2_1_v) X (mix_2_1_vlr) X (mix_2_1_vlrauto) \
   X (mix_2_2) X (mix_2_2_v) X (mix_2_2_vlr) X (mix_2_2_vlrauto) \
   X (mix_spread_1_2_v) X (mix_spread_1_2_vlr) X (mix_spread_1_2_vlrauto) \
   X (mix_mat_2_2_v) X (mix_mat_2_2_vlr) X (mix_mat_2_2_vlrauto) \
   X (mix_1_2i) X (mix_1_2i_v) X (mix_1_2i_vlr) X (mix_1_2i_vlrauto) \
   X (mix_2_2i) X (mix_2_2i_v) X (mix_2_2i_vlr) X (mix_2_2i_vlrauto) \
   X (mix_2i_1) X (mix_2i_1_v) X (mix_2i_1_vlr) X (mix_2i_1_vlrauto) \
   X (mix_2i_2) X (mix_2i_2_v) X (mix_2i_2_vlr) X (mix_2i_2_vlrauto) \
   X (mix_ni1_1) \
   X (mult_1_1) X (mult_ip_1_1) X (mult_ip_1_2) X (mult_ip_2_2) \
   X (clear) X (clear_nim) X (fill) X (fill_lr) X (fill_lrauto) \
   X (add_cst_1_1) X (add_cst_1_2) X (linop_cst_1_1) X (linop_cst_ip_1) \
   X (add_sub_ip_2_2) X (sum_square_n_1) X (sum_square_n_1_v)

// The entries that have a SIMD kernel, in the order Align::setup replaces them.
#define mfx_dsp_mix_KERNEL_LIST_SIMD(X) \
   X (scale_1_v) X (scale_1_vlr) X (scale_1_vlrauto) X (scale_2_v) X (scale_2_vlr) \
   X (copy_1_1) X (copy_1_1_v) X (copy_1_1_vlr) X (copy_1_1_vlrauto) \
   X (copy_2_1) X (copy_2_2_vlrauto) X (copy_xfade_2_1_vlrauto) \
   X (copy_mat_2_2_vlrauto) X (copy_2_2i) \
   X (mix_1_1) X (mix_1_1_v) X (mix_1_1_vlrauto) X (mix_2_1) X (mix_mat_2_2_v) \
   X (clear) X (add_sub_ip_2_2) X (sum_square_n_1) X (sum_square_n_1_v)
