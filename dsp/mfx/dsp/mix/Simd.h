/*
 * Declares block kernels over float buffers as static functions of a class template, so a caller
 * selects the whole set through one type. The class has no data members, so a gain that moves
 * across several blocks has to be carried by the caller, with the end value of one block passed as
 * the start value of the next. Sources come in as const pointers, and the length nbr_spl goes with
 * every call.
 */
#pragma once

#include "mfx/dsp/StereoLevel.h"

namespace mfx
{
namespace dsp
{
namespace mix
{

// SSE versions of some Fpu kernels, same results within float rounding.
// VD and VS tag the alignment of destinations and sources; only the
// 16-byte-aligned form (fstb::DataAlign <true> for both) exists.
template <class VD, class VS>
class Simd
{
public:
   // There is no separate source here: data is both the input and the place of the result.
   static void scale_1_v (float *data, int nbr_spl, float vol);
   static void scale_1_vlr (float *data, int nbr_spl, float s_vol, float e_vol);
   static void scale_1_vlrauto (float *data, int nbr_spl, float s_vol, float e_vol);
   static void scale_2_v (float *data_1, float *data_2, int nbr_spl, float vol);
   // Both channels share one pair of gains; different gains per channel take one single-channel
   // call each.
   static void scale_2_vlr (float *data_1, float *data_2, int nbr_spl, float s_vol, float e_vol);

   static void copy_1_1 (float *dst, const float *src, int nbr_spl);
   static void copy_1_1_v (float *dst, const float *src, int nbr_spl, float vol);
   static void copy_1_1_vlr (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void copy_1_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void copy_2_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl);
   static void copy_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, float s_vol, float e_vol);
   static void copy_xfade_2_1_vlrauto (float *dst, const float *src_1, const float *src_2, int nbr_spl, float s_xf, float e_xf);
   // Takes one StereoLevel for each end of the block, where mix_mat_2_2_v takes a single one for
   // all of it.
   static void copy_mat_2_2_vlrauto (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &s_vol, const StereoLevel &e_vol);
   static void copy_2_2i (float *dst, const float *src_1, const float *src_2, int nbr_spl);

   static void mix_1_1 (float *dst, const float *src, int nbr_spl);
   static void mix_1_1_v (float *dst, const float *src, int nbr_spl, float vol);
   static void mix_1_1_vlrauto (float *dst, const float *src, int nbr_spl, float s_vol, float e_vol);
   static void mix_2_1 (float *dst, const float *src_1, const float *src_2, int nbr_spl);
   static void mix_mat_2_2_v (float *dst_1, float *dst_2, const float *src_1, const float *src_2, int nbr_spl, const StereoLevel &vol);

   static void clear (float *dst, int nbr_spl);
   static void add_sub_ip_2_2 (float *dst_1, float *dst_2, int nbr_spl);
   // At most 64 sources
   static void sum_square_n_1 (float *dst, const float * const src_ptr_arr [], int nbr_spl, int nbr_src, float init_val);
   // Neither the pointer table nor the samples behind it can be written through src_ptr_arr.
   static void sum_square_n_1_v (float *dst, const float * const src_ptr_arr [], int nbr_spl, int nbr_src, float init_val, float vol);
};

} // namespace mix
} // namespace dsp
} // namespace mfx
