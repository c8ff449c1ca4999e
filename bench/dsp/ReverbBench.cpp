/*
 * Times two reverbs on the same noise, fed equally to left and right: one FreeverbCore handling
 * two channels, and a pair of mono revmodel objects. Both benchmarks follow one order: set the
 * parameters, play a second of noise, optionally play a minute of silence, then time single
 * blocks. The timed loop continues from the state this leaves, so the warm-up decides what is
 * measured.
 */
#include "../support/FtzScope.h"
#include "classic/revmodel.h"
#include "fstb/AllocAlign.h"
#include "mfx/dsp/spat/fv/FreeverbCore.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

// The two reverb cores at 48 kHz in 64-sample blocks, ns per stereo frame.
// "tail" runs silence long after an excitation, where unflushed states turn
// denormal; "ftz" sets flush-to-zero and denormals-are-zero while timing.

namespace
{

constexpr double FS = 48000;
constexpr int BLK = 64;

typedef std::vector<float, fstb::AllocAlign<float, 16> > BufAlign;

using velq_bench::FtzScope;

BufAlign make_noise (int len)
{
   // The fixed seed gives both reverbs the same excitation in every run.
   std::minstd_rand gen (1);
   std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
   BufAlign buf (static_cast <size_t> (len));
   for (auto &x : buf)
   {
      x = dist (gen);
   }
   return buf;
}

void set_rate (benchmark::State &state)
{
   state.counters ["ns_per_frame"] = benchmark::Counter (
      double (state.iterations ()) * BLK,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert
   );
}

// Seconds of silence after the excitation, before timing
constexpr int TAIL_SEC = 60;

void BM_FreeverbCore (benchmark::State &state)
{
   const bool tail_flag = (state.range (0) != 0);
   // This object lives until the function returns, so the warm-up and the silence run under it as
   // well as the timed blocks.
   const FtzScope ftz (state.range (1) != 0);
   mfx::dsp::spat::fv::FreeverbCore core;
   core.set_sample_freq (FS);
   core.set_feedback (0.84f);
   core.set_damp (0.2f);
   const BufAlign noise = make_noise (BLK * 16);
   const BufAlign silence (BLK, 0.f);
   BufAlign dst_l (BLK);
   BufAlign dst_r (BLK);
   // Scratch space, shared by the two channels because they are processed one after the other.
   BufAlign tmp (BLK);
   auto run = [&] (const float *src) {
      core.process_block (0, dst_l.data (), src, tmp.data (), BLK);
      core.process_block (1, dst_r.data (), src, tmp.data (), BLK);
   };
   // 48000 / 64 = 750 blocks, one second. The noise holds 16 blocks and b & 15 wraps around it:
   // block 17 reads from sample 64 again.
   for (int b = 0; b < int (FS) / BLK; ++ b)
   {
      run (noise.data () + (b & 15) * BLK);
   }
   if (tail_flag)
   {
      // 60 * 48000 / 64 = 45000 blocks, run untimed so that the state has decayed before the loop
      // starts.
      for (int b = 0; b < TAIL_SEC * int (FS) / BLK; ++ b)
      {
         run (silence.data ());
      }
   }
   int b = 0;
   for (auto _ : state)
   {
      run (tail_flag ? silence.data () : noise.data () + (b & 15) * BLK);
      ++ b;
      benchmark::DoNotOptimize (dst_l.data ());
      benchmark::DoNotOptimize (dst_r.data ());
   }
   set_rate (state);
}

void BM_revmodel_pair (benchmark::State &state)
{
   const bool tail_flag = (state.range (0) != 0);
   const FtzScope ftz (state.range (1) != 0);
   auto rev_l = std::make_unique<revmodel> ();
   auto rev_r = std::make_unique<revmodel> ();
   for (auto *rev : { rev_l.get (), rev_r.get () })
   {
      rev->_roomsize = 0.84f;
      rev->_wet = 3;
      // Comes after the parameter writes, since Freeverb derives its working values from them in
      // update ().
      rev->update ();
   }
   const BufAlign noise = make_noise (BLK * 16);
   BufAlign buf_l (BLK);
   BufAlign buf_r (BLK);
   auto run = [&] (int b, bool silent) {
      // processmono takes a single buffer for input and output, so the input has to be written
      // anew before each block. This fill runs inside the timed loop too and is part of the
      // figure, unlike in the FreeverbCore benchmark, which reads its source directly.
      for (int i = 0; i < BLK; ++ i)
      {
         const float x = silent ? 0.f : noise [size_t ((b & 15) * BLK + i)];
         buf_l [size_t (i)] = x;
         buf_r [size_t (i)] = x;
      }
      rev_l->processmono (buf_l.data (), BLK);
      rev_r->processmono (buf_r.data (), BLK);
   };
   for (int b = 0; b < int (FS) / BLK; ++ b)
   {
      run (b, false);
   }
   if (tail_flag)
   {
      for (int b = 0; b < TAIL_SEC * int (FS) / BLK; ++ b)
      {
         run (b, true);
      }
   }
   int b = 0;
   for (auto _ : state)
   {
      // In the tail case b has no effect on the input, which stays silent.
      run (b, tail_flag);
      ++ b;
      benchmark::DoNotOptimize (buf_l.data ());
      benchmark::DoNotOptimize (buf_r.data ());
   }
   set_rate (state);
}

BENCHMARK (BM_FreeverbCore)
   ->ArgNames ({ "tail", "ftz" })
   ->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 1, 1 });
BENCHMARK (BM_revmodel_pair)
   ->ArgNames ({ "tail", "ftz" })
   ->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 1, 1 });

} // namespace
