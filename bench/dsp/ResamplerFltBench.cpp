#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"
#include "rsplold/ResamplerFlt.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

// One wavetable oscillator (a saw frame) rendering 64-sample blocks; the
// figure is ns per output sample (the rate only names the pitch: 48 kHz).

namespace
{

using namespace rsplold;

class Osc
{
public:
   Osc ()
   {
      std::vector <float> frame (1024);
      for (int k = 0; k < 1024; ++k)
      {
         frame [size_t (k)] = -1.0f + float (k) / 512;
      }
      _mm.set_periodic (true);
      _mm.init_sample (MipMapFlt::WAVETABLE_LEN, MipMapFlt::WAVETABLE_MARGIN, MipMapFlt::WAVETABLE_MARGIN,
         MipMapFlt::WAVETABLE_NBR_TABLES, MipMapFlt::_decim_coef_arr, MipMapFlt::NBR_DECIM_COEFS);
      _mm.fill_sample (frame.data (), 1024);
      _rs.set_sample (_mm);
      _rs.set_interp (_pack);
      _rs.clear_buffers ();
   }

   InterpPack _pack;
   MipMapFlt _mm;
   ResamplerFlt _rs;
};

// range (0): pitch; range (1): 1 to alternate with pitch - 1 every block
// (a level boundary: every block is a fade); range (2): 1 for scalar reads.
void BM_ResamplerFlt (benchmark::State &state)
{
   Osc osc;
   const int64_t pitch = state.range (0);
   const bool alternate = state.range (1) != 0;
   osc._rs.force_scalar (state.range (2) != 0);
   osc._rs.set_pitch (pitch);
   float buf [64];
   osc._rs.interpolate_block (buf, 64);
   osc._rs.interpolate_block (buf, 64);
   int64_t block = 0;
   for (auto _ : state)
   {
      if (alternate)
      {
         osc._rs.set_pitch (pitch - (block & 1));
         ++block;
      }
      osc._rs.interpolate_block (buf, 64);
      benchmark::DoNotOptimize (buf);
   }
   state.counters ["ns_per_spl"] = benchmark::Counter (
      double (state.iterations ()) * 64, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Oversampled (1.7 kHz), at the output rate (30 Hz), and fading.
BENCHMARK (BM_ResamplerFlt)
   ->ArgNames ({ "pitch", "fade", "scalar" })
   ->Args ({ 5 * 65536 + 12345, 0, 0 })
   ->Args ({ -40000, 0, 0 })
   ->Args ({ 4 * 65536, 1, 0 })
   ->Args ({ 5 * 65536 + 12345, 0, 1 })
   ->Args ({ -40000, 0, 1 })
   ->Args ({ 4 * 65536, 1, 1 });

} // namespace
