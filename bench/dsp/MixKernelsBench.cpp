/*
 * Runs the same mixing calls through two kernel classes, Fpu and an aligned Simd, so that their
 * figures can be compared label by label. A macro turns a label and a call expression into a
 * function template over the kernel class K and registers it for both classes at 64 and 1024
 * samples. The calls work on a fresh Bufs made once per run, before the timed loop.
 */
#include "fstb/AllocAlign.h"
#include "fstb/DataAlign.h"
#include "mfx/dsp/StereoLevel.h"
#include "mfx/dsp/mix/Fpu.h"
#include "mfx/dsp/mix/Simd.h"

#include <benchmark/benchmark.h>

#include <vector>

// SSE kernels against their scalar twins, in ns per sample (one channel
// sample; the two-channel kernels process two per count).

namespace
{

using namespace mfx::dsp;
using namespace mfx::dsp::mix;

// SimdA is told that its data is aligned, so buffers given to it need this 16-byte allocator; a
// plain vector does not promise that by its type.
typedef std::vector<float, fstb::AllocAlign<float, 16> > BufAlign;
typedef Simd<fstb::DataAlign<true>, fstb::DataAlign<true> > SimdA;

class Bufs
{
public:
   // Twice the count leaves room for a kernel that touches two samples per count in one buffer.
   explicit Bufs (int n)
   :  _a (n * 2, 0.5f), _b (n * 2, 0.25f), _c (n * 2, -0.125f), _d (n * 2, 0.75f)
   {
      // These point into this object's own vectors, so a copied Bufs would still refer to the
      // original's data.
      _src_arr [0] = _a.data ();
      _src_arr [1] = _b.data ();
   }
   BufAlign _a, _b, _c, _d;
   const float *_src_arr [2];
};

void set_rate (benchmark::State &state, int nbr_spl)
{
   state.counters ["ns_per_spl"] = benchmark::Counter (
      double (state.iterations ()) * nbr_spl,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert
   );
}

// The call is pasted as text and may use K, b, n, lv0 and lv1. Its commas are harmless inside the
// parentheses of the call, and the void casts silence warnings where the levels go unused.
#define MIX_BENCH(label, call) \
   template <class K> \
   void BM_##label (benchmark::State &state) \
   { \
      const int n = int (state.range (0)); \
      Bufs b (n); \
      const StereoLevel lv0 (1.f, 0.2f, 0.1f, 0.9f); \
      const StereoLevel lv1 (0.5f, 0.f, 0.3f, 1.f); \
      (void) lv0; (void) lv1; \
      for (auto _ : state) \
      { \
         call; \
         benchmark::ClobberMemory (); \
      } \
      set_rate (state, n); \
   } \
   BENCHMARK_TEMPLATE (BM_##label, Fpu)->Arg (64)->Arg (1024); \
   BENCHMARK_TEMPLATE (BM_##label, SimdA)->Arg (64)->Arg (1024);

MIX_BENCH (copy_1_1_vlrauto, K::copy_1_1_vlrauto (b._a.data (), b._b.data (), n, 0.25f, 0.75f))
MIX_BENCH (mix_1_1_v, K::mix_1_1_v (b._a.data (), b._b.data (), n, 0.5f))
MIX_BENCH (mix_1_1_vlrauto, K::mix_1_1_vlrauto (b._a.data (), b._b.data (), n, 0.75f, 0.25f))
// A flat ramp keeps the data from decaying into denormals.
MIX_BENCH (scale_1_vlr, K::scale_1_vlr (b._a.data (), n, 1.0f, 1.0f))
MIX_BENCH (copy_2_2_vlrauto, K::copy_2_2_vlrauto (b._c.data (), b._d.data (), b._a.data (), b._b.data (), n, 0.25f, 0.75f))
MIX_BENCH (copy_mat_2_2_vlrauto, K::copy_mat_2_2_vlrauto (b._c.data (), b._d.data (), b._a.data (), b._b.data (), n, lv0, lv1))
MIX_BENCH (copy_xfade_2_1_vlrauto, K::copy_xfade_2_1_vlrauto (b._c.data (), b._a.data (), b._b.data (), n, 0.1f, 0.9f))
MIX_BENCH (copy_2_2i, K::copy_2_2i (b._c.data (), b._a.data (), b._b.data (), n))
MIX_BENCH (add_sub_ip_2_2, K::add_sub_ip_2_2 (b._a.data (), b._b.data (), n))
MIX_BENCH (sum_square_n_1_v, K::sum_square_n_1_v (b._c.data (), b._src_arr, n, 2, 1e-9f, 0.5f))

} // namespace
