/*
 * Times recursive filtering: a 4x upsampler feeding a 4x downsampler, and a pack of 2 to 16
 * peaking biquad stages on two channels. Coefficients and buffers are made before the timed loops,
 * so the loops hold little but the block calls. They read the same 64 tone samples again and
 * again, while the filter objects live outside the loop and are not reset between blocks.
 */
#include "fstb/DataAlign.h"
#include "mfx/dsp/iir/BiquadPackSimd.h"
#include "mfx/dsp/iir/Coefs4x.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Recursive filters and 4x oversampling on a stereo pair in 64-sample
// blocks, in ns per stereo frame.

namespace
{

using namespace mfx::dsp::iir;

constexpr int _blk = 64;

void set_rate (benchmark::State &state, int nbr_frames)
{
   // kIsRate with kInvert yields time divided by the count, so the count must cover all
   // iterations: 1000 iterations of 64 frames in 640 us give 10 ns.
   state.counters ["ns_per_frame"] = benchmark::Counter (
      double (state.iterations ()) * nbr_frames,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert
   );
}

// A steady tone keeps the signal away from denormals.
std::vector<float> make_tone (int len)
{
   std::vector<float> buf (size_t (len), 0.f);
   for (int i = 0; i < len; ++ i)
   {
      buf [i] = 0.5f * float (std::sin (double (i) * 0.0731));
   }
   return buf;
}

void BM_Oversampling4x_UpDown (benchmark::State &state)
{
   const Coefs4x &coefs = Coefs4x::use_std ();
   Upsampler4xSimd<3, 8> up [2];
   Downsampler4xSimd<3, 8> dn [2];
   for (int c = 0; c < 2; ++ c)
   {
      up [c].set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
      dn [c].set_coefs (coefs._coef_42.data (), coefs._coef_21.data ());
   }
   std::vector<float> src [2] = { make_tone (_blk), make_tone (_blk) };
   // One channel at the 4x rate, 64 * 4 = 256 samples. Both channels share it, so each must be
   // downsampled before the next one is upsampled.
   std::vector<float> ovr (_blk * 4);
   std::vector<float> dst (_blk);
   for (auto _ : state)
   {
      for (int c = 0; c < 2; ++ c)
      {
         up [c].process_block (ovr.data (), src [c].data (), _blk);
         dn [c].process_block (dst.data (), ovr.data (), _blk);
      }
      benchmark::ClobberMemory ();
   }
   set_rate (state, _blk);
}
BENCHMARK (BM_Oversampling4x_UpDown);

// Peaking sections at several frequencies, as an equaliser would use.
void BM_BiquadPack (benchmark::State &state)
{
   const int nbr_stages = int (state.range (0));
   BiquadPackSimd<fstb::DataAlign<true>, fstb::DataAlign<true> > pack;
   pack.set_config_internal (nbr_stages, 2);
   for (int s = 0; s < nbr_stages; ++ s)
   {
      // Centres rise by half from stage to stage: 100 Hz, 150 Hz, 225 Hz.
      const double w  = 2 * M_PI * 100 * std::pow (1.5, s) / 48000;
      const double al = std::sin (w) / 2;
      // The gain at the centre is g squared, 1.96 or about 5.8 dB, because al is multiplied by g
      // in b and divided by it in a.
      const double g  = 1.4;
      const double a0 = 1 + al / g;
      const float b [3] = { float ((1 + al * g) / a0), float (-2 * std::cos (w) / a0), float ((1 - al * g) / a0) };
      // Dividing both sets by a0 makes the leading feedback coefficient exactly 1.
      const float a [3] = { 1, float (-2 * std::cos (w) / a0), float ((1 - al / g) / a0) };
      pack.set_biquad (s, 0, b, a, false);
      pack.set_biquad (s, 1, b, a, false);
   }
   std::vector<float> src [2] = { make_tone (_blk), make_tone (_blk) };
   std::vector<float> dst [2] = { std::vector<float> (_blk), std::vector<float> (_blk) };
   float *dst_arr [2] = { dst [0].data (), dst [1].data () };
   const float *src_arr [2] = { src [0].data (), src [1].data () };
   for (auto _ : state)
   {
      pack.process_block (dst_arr, src_arr, _blk);
      benchmark::ClobberMemory ();
   }
   set_rate (state, _blk);
}
BENCHMARK (BM_BiquadPack)->Arg (2)->Arg (3)->Arg (8)->Arg (16);

} // namespace
