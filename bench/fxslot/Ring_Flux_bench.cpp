#include "fxslot/FX_Param_Values.h"
#include "fxslot/Rurode_FX_Flux.h"
#include "fxslot/Rurode_FX_RingMod.h"
#include "modulation/fast_Bezier.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr double RATE = 48000.0;
constexpr int SLICE = 64;

// Eleven constant parameters with the given values.
struct Params
{
   explicit Params (std::vector <float> init)
   {
      for (size_t i = 0; i < init.size (); ++i)
      {
         store [i] [0] = init [i];
         values [i] = FX_Param_Values { store [i], 0 };
      }
   }
   float store [11] [65] {};
   FX_Param_Values values [11] {};
};

// Stereo noise, looped through slice by slice.
struct Signal
{
   Signal ()
   {
      std::minstd_rand gen (1);
      std::uniform_real_distribution <float> dist (-0.5f, 0.5f);
      for (size_t k = 0; k < left.size (); ++k)
      {
         left [k] = dist (gen);
         right [k] = dist (gen);
      }
   }
   void next (float *l, float *r)
   {
      std::copy (left.begin () + long (pos), left.begin () + long (pos + SLICE), l);
      std::copy (right.begin () + long (pos), right.begin () + long (pos + SLICE), r);
      pos = (pos + SLICE) % left.size ();
   }
   std::vector <float> left = std::vector <float> (SLICE * 64);
   std::vector <float> right = std::vector <float> (SLICE * 64);
   size_t pos = 0;
};

void per_frame (benchmark::State &state)
{
   state.counters ["ns_per_frame"] = benchmark::Counter (
      double (state.iterations ()) * SLICE, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

enum class Ring_Case { ring_steady, ring_osc_every_slice, flux_mode };

// Type 7 at Dry/Wet 1 after its fades have settled.
void ring_slices (benchmark::State &state, Ring_Case c)
{
   fast_Bezier bezier;
   Rurode_FX_RingMod ring (RATE, &bezier);
   const bool flux = (c == Ring_Case::flux_mode);
   // The loop at the default note (17.3 Hz: 5542 frames) absorbs a quarter
   // of new input every slice.
   const float note = flux ? 0.1f : 69.0f / 127.0f;
   const float mode = flux ? 3.0f / 6.0f : 1.0f / 6.0f;
   // Note, Pitch, OSC, Variz, L/R, Modulation, Dry/Wet, On, Scale, Flux, Volume
   Params p ({ note, 0.5f, 0.0f, 0.0f, 0.4f, mode, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f });
   Signal sig;
   float l [SLICE];
   float r [SLICE];
   int trig [67] = {};
   trig [0] = 1;
   trig [66] = 1;
   for (int i = 0; i < 100; ++i)
   {
      sig.next (l, r);
      ring.filter_RingMod (l, r, p.values, trig, SLICE);
      trig [0] = 0;
      trig [66] = 0;
   }
   int osc = 0;
   for (auto _ : state)
   {
      if (c == Ring_Case::ring_osc_every_slice)
      {
         osc = (osc + 1) % Rurode_FX_RingMod::NBR_OSC;
         p.store [Rurode_FX_RingMod::P_OSC] [0] = float (osc) / 38.0f;
      }
      sig.next (l, r);
      ring.filter_RingMod (l, r, p.values, trig, SLICE);
      benchmark::DoNotOptimize (l);
   }
   per_frame (state);
}

// Type 11 at 440 Hz with "Points" triggers every 20 slices and a slowly
// absorbing loop.
void flux_type_slices (benchmark::State &state)
{
   Rurode_FX_Flux flux (RATE);
   // Note, Pitch, OSC, Variz, L/R, Trigs, Scale, Flux, Volume, Dry/Wet, On
   Params p ({ 69.0f / 127.0f, 0.5f, 0.0f, 0.0f, 0.4f, 1.0f, 0.0f, 0.5f, 1.0f, 1.0f, 1.0f });
   Signal sig;
   float l [SLICE];
   float r [SLICE];
   int trig [67] = {};
   int count = 0;
   for (auto _ : state)
   {
      const int flag = (++count % 20 == 0) ? 1 : 0;
      trig [10] = flag;
      trig [66] = flag;
      sig.next (l, r);
      flux.filter_Flux (l, r, p.values, trig, SLICE);
      benchmark::DoNotOptimize (l);
   }
   per_frame (state);
}

void ring_build (benchmark::State &state)
{
   fast_Bezier bezier;
   for (auto _ : state)
   {
      auto ring = std::make_unique <Rurode_FX_RingMod> (RATE, &bezier);
      benchmark::DoNotOptimize (ring.get ());
   }
}

} // namespace

BENCHMARK_CAPTURE (ring_slices, ring_steady, Ring_Case::ring_steady);
BENCHMARK_CAPTURE (ring_slices, ring_osc_every_slice, Ring_Case::ring_osc_every_slice);
BENCHMARK_CAPTURE (ring_slices, flux_mode, Ring_Case::flux_mode);
BENCHMARK (flux_type_slices);
BENCHMARK (ring_build)->Unit (benchmark::kMillisecond);
