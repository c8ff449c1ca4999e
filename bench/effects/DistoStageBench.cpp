/*
 * Measures the distortion stage alone, called directly with no plug-in host or parameter events.
 * Type, gain, bias and filter frequency are set before the reset. Input noise is generated before
 * the timed loop, which then walks through it one block at a time, so only processing and a little
 * index work are timed.
 */
#include "effects/dist2/DistoStage.h"
#include "fstb/AllocAlign.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

constexpr int  _blk = 64;

// One stage on stereo noise at 48 kHz in 64-sample blocks, driven 10 times
// into the given type
void  bench_disto_stage (benchmark::State &state, int type)
{
   mfx::pi::dist2::DistoStage stage;
   stage.set_type (float (type));
   stage.set_gain (10);
   stage.set_bias (0.3f);
   stage.set_lpf_freq (20480);
   double         latency = 0;
   stage.reset (48000, _blk, latency);

   const int      len = _blk * 1024;
   BufAlign       in0 (len);
   BufAlign       in1 (len);
   uint32_t       s = 1;
   for (int i = 0; i < len; ++i)
   {
      // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same noise in every
      // run; the signed cast and scale bring it to -0.25..0.25.
      s = s * 1664525u + 1013904223u;
      in0 [size_t (i)] = float (int32_t (s)) * (0.25f / 2147483648.f);
      s = s * 1664525u + 1013904223u;
      in1 [size_t (i)] = float (int32_t (s)) * (0.25f / 2147483648.f);
   }
   BufAlign       out0 (_blk);
   BufAlign       out1 (_blk);
   float *        dst_arr [2] = { out0.data (), out1.data () };

   int            pos = 0;
   for (auto _ : state)
   {
      const float *  src_arr [2] = { in0.data () + pos, in1.data () + pos };
      stage.process_block (dst_arr, src_arr, _blk, 2);
      benchmark::DoNotOptimize (out0 [0]);
      pos += _blk;
      // The last block starts at 65472; adding 64 reaches 65536, so reading restarts at 0.
      if (pos >= len)
      {
         pos = 0;
      }
   }
   state.counters ["ns_per_frame"] = benchmark::Counter (
      double (state.iterations ()) * _blk,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert
   );
}

} // namespace

BENCHMARK_CAPTURE (bench_disto_stage, porridge, int (mfx::pi::dist2::DistoStage::Type_PORRIDGE));
BENCHMARK_CAPTURE (bench_disto_stage, tanh, int (mfx::pi::dist2::DistoStage::Type_TANH));
BENCHMARK_CAPTURE (bench_disto_stage, belt, int (mfx::pi::dist2::DistoStage::Type_BELT));
