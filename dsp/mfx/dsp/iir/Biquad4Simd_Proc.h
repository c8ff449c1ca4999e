#pragma once

#include "mfx/dsp/iir/Biquad4SimdData.h"

namespace mfx
{
namespace dsp
{
namespace iir
{

// Kernels of four-lane biquad units. Every lane computes
// y = b0*x + b1*x1 + b2*x2 - a1*y1 - a2*y2 in this order, so a lane gives
// the same samples as a scalar Biquad. VD and VS state the alignment of
// destination and source buffers (fstb::DataAlign); the kernels move whole
// frames and work with any alignment. dst may equal src everywhere.
template <class VD, class VS>
class Biquad4Simd_Proc
{
public:
   // One channel through lanes 0 to 3 in series; the output is the
   // cascade applied to the input four samples earlier.
   static void process_block_serial_latency (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl);

   // Interleaved stereo frames: lanes 0 and 1 are the first stage of the
   // left and right channels, lanes 2 and 3 their second stage. The output
   // lags the input by one frame.
   static void process_block_2x2_latency (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl);

   // Serial cascade without latency. Blocks of up to 4 samples go sample by
   // sample; longer ones through the pre-roll, the latency form and the
   // post-roll.
   static void process_block_serial_immediate (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl);
   // Feeds src [0..3] into the pipeline: stage k gets its first input k
   // samples late, stages without valid input stay as they are.
   static void process_block_serial_immediate_pre (Biquad4SimdData &data, const float src [4]);
   // Completes the pipeline and writes the last four outputs.
   static void process_block_serial_immediate_post (Biquad4SimdData &data, float dst [4]);

   // Interleaved stereo frames through both stages without latency
   static void process_block_2x2_immediate (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl);

   // Four interleaved channels, one biquad each
   static void process_block_parallel (Biquad4SimdData &data, float dst [], const float src [], int nbr_spl);
};

} // namespace iir
} // namespace dsp
} // namespace mfx

#include "mfx/dsp/iir/Biquad4Simd_Proc.hpp"
