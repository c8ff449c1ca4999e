#include "../support/FtzScope.h"
#include "effects/vstn/NoiseVostane.h"
#include "effects/vstn/FilterBankSimd.h"
#include "effects/vstn/NoiseVostaneDesc.h"
#include "fstb/AllocAlign.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/piapi/EventTs.h"
#include "mfx/piapi/ProcInfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace
{

using mfx::pi::vstn::NoiseVostane;
using mfx::pi::vstn::NoiseVostaneDesc;
typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

constexpr int  _blk = 64;

// Stereo noise at 48 kHz with every band gating (gains between 0 and 1),
// in 64-sample blocks. ctrl_flag: the FX slot's noise type with its
// control block (matrix on two bands, no taps, no removed part); otherwise
// the stereo pair only. tail_flag: the noise stops after the settling loop
// and two seconds of silence run before timing, which then measures the
// decaying tail with flush-to-zero set as the processor sets it.
void  bench_noise_vostane (benchmark::State &state, bool lookahead_flag, bool ctrl_flag, bool tail_flag)
{
   const velq_bench::FtzScope ftz (tail_flag);
   mfx::PluginPoolHostMini host;
   NoiseVostane   fx (host);
   int            latency = lookahead_flag ? 1 : 0;
   fx.reset (48000, _blk, latency);

   // Input: a loop of noise long enough for the envelopes to settle
   const int      len = _blk * 1024;
   BufAlign       in0 (len);
   BufAlign       in1 (len);
   uint32_t       s = 1;
   for (int i = 0; i < len; ++i)
   {
      s = s * 1664525u + 1013904223u;
      in0 [size_t (i)] = float (int32_t (s)) * (0.25f / 2147483648.f);
      s = s * 1664525u + 1013904223u;
      in1 [size_t (i)] = float (int32_t (s)) * (0.25f / 2147483648.f);
   }

   std::array <BufAlign, NoiseVostane::Out_CTRL> out;
   for (auto &buf : out)
   {
      buf.assign (_blk, 0.f);
   }
   std::array <float, 64> ctrl_in {};
   for (int b = 0; b < 8; ++b)
   {
      ctrl_in [size_t (b)]     = -1;
      ctrl_in [size_t (8 + b)] = 0.5f;
   }
   ctrl_in [2]  = 5;
   ctrl_in [10] = 0.75f;
   ctrl_in [6]  = 1;
   ctrl_in [14] = 0.2f;
   ctrl_in [49] = 1;
   std::array <float, 64> ctrl = ctrl_in;
   std::array <float *, NoiseVostane::Out_NBR_ELT> dst_arr;
   for (int e = 0; e < NoiseVostane::Out_CTRL; ++e)
   {
      dst_arr [size_t (e)] = out [size_t (e)].data ();
   }
   dst_arr [NoiseVostane::Out_CTRL] = ctrl.data ();

   // Thresholds where the band levels of this noise sit: every gate half open
   const NoiseVostaneDesc  desc;
   std::array <mfx::piapi::EventTs, 9> evt_arr;
   std::array <const mfx::piapi::EventTs *, 9> evt_ptr_arr;
   const double   lvl_arr [9] = { 0.01, 2, 1.4, 1, 1.4, 2, 2.8, 4, 5.6 };
   for (int i = 0; i < 9; ++i)
   {
      evt_arr [size_t (i)].type = mfx::piapi::EventType_PARAM;
      evt_arr [size_t (i)].evt.param = {
         mfx::piapi::ParamCateg_GLOBAL, 0, i,
         float (desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, i).conv_nat_to_nrm (lvl_arr [i]))
      };
      evt_ptr_arr [size_t (i)] = &evt_arr [size_t (i)];
   }

   mfx::piapi::ProcInfo proc;
   proc.dst_arr     = dst_arr.data ();
   proc.nbr_chn_in  = 2;
   proc.nbr_chn_out = ctrl_flag ? int (NoiseVostane::Out_NBR_ELT) : 2;
   proc.nbr_spl     = _blk;
   proc.evt_arr     = evt_ptr_arr.data ();
   proc.nbr_evt     = 9;

   int            pos = 0;
   auto           run_block = [&] ()
   {
      const float *  src_arr [2] = { in0.data () + pos, in1.data () + pos };
      proc.src_arr = src_arr;
      ctrl = ctrl_in;
      fx.process_block (proc);
      proc.nbr_evt = 0;
      pos += _blk;
      if (pos >= len)
      {
         pos = 0;
      }
   };
   for (int blk = 0; blk < len / _blk; ++blk)
   {
      run_block ();
   }
   if (tail_flag)
   {
      std::fill (in0.begin (), in0.end (), 0.f);
      std::fill (in1.begin (), in1.end (), 0.f);
      for (int blk = 0; blk < 2 * 48000 / _blk; ++blk)
      {
         run_block ();
      }
   }

   for (auto _ : state)
   {
      run_block ();
      benchmark::DoNotOptimize (out [0] [0]);
   }
   state.counters ["ns_per_frame"] = benchmark::Counter (
      double (state.iterations ()) * _blk,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert
   );
}

// The stereo pair without look-ahead on each build of the band split up to
// the processor's widest, so that processors without the wider ones can be
// judged from this one.
void  bench_noise_vostane_isa (benchmark::State &state)
{
   using mfx::pi::vstn::FilterBankSimd;
   const auto     isa = FilterBankSimd::Isa (state.range (0));
   FilterBankSimd::limit_isa (isa);
   if (FilterBankSimd::get_isa () != isa)
   {
      FilterBankSimd::limit_isa (FilterBankSimd::Isa_V4);
      state.SkipWithError ("the processor lacks this build");
      return;
   }
   bench_noise_vostane (state, false, false, false);
   FilterBankSimd::limit_isa (FilterBankSimd::Isa_V4);
}

} // namespace

BENCHMARK (bench_noise_vostane_isa)->ArgName ("isa")->DenseRange (0, 2);
BENCHMARK_CAPTURE (bench_noise_vostane, lookahead_off_stereo, false, false, false);
BENCHMARK_CAPTURE (bench_noise_vostane, lookahead_on_stereo, true, false, false);
BENCHMARK_CAPTURE (bench_noise_vostane, lookahead_off_ctrl, false, true, false);
BENCHMARK_CAPTURE (bench_noise_vostane, lookahead_on_ctrl, true, true, false);
BENCHMARK_CAPTURE (bench_noise_vostane, lookahead_off_stereo_tail, false, false, true);
BENCHMARK_CAPTURE (bench_noise_vostane, lookahead_on_ctrl_tail, true, true, true);
