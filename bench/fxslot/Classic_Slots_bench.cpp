#include "fxslot/FX_Param_Values.h"
#include "fxslot/Live_Control_Keys.h"
#include "fxslot/Rurode_FX_BitRed.h"
#include "fxslot/Rurode_FX_Delay.h"
#include "fxslot/Rurode_FX_Distortion.h"
#include "fxslot/Rurode_FX_Filter.h"
#include "fxslot/Rurode_FX_Flanger.h"
#include "fxslot/Rurode_FX_Flux.h"
#include "fxslot/Rurode_FX_Freeverb.h"
#include "fxslot/Rurode_FX_Phaser.h"
#include "fxslot/Rurode_FX_Reverb.h"
#include "fxslot/Rurode_FX_RingMod.h"
#include "fxslot/Rurode_FX_Volume_Pedal.h"
#include "fxslot/Rurode_FX_oldFilter.h"

#include "modulation/fast_Bezier.h"

#include <benchmark/benchmark.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr double RATE = 48000.0;
constexpr int N = 64;

// The parameters of one slice: each one value (stride 0) unless made to
// glide over the slice.
struct Params
{
   static constexpr int COUNT = 12;

   Params ()
   {
      for (int i = 0; i < COUNT; ++i)
      {
         values [i].fill (0.0f);
         params [i] = FX_Param_Values { values [i].data (), 0 };
      }
   }

   void set (int i, float v)
   {
      values [i].fill (v);
      params [i].stride = 0;
   }

   // A glide from lo to hi over the slice.
   void glide (int i, float lo, float hi)
   {
      for (int k = 0; k <= N; ++k)
      {
         values [i][k] = lo + (hi - lo) * float (k) / N;
      }
      params [i].stride = 1;
   }

   std::array <std::array <float, N + 1>, COUNT> values;
   FX_Param_Values params [COUNT];
};

struct Noise
{
   Noise ()
   : left (N * 64)
   , right (N * 64)
   {
      std::minstd_rand gen (1);
      std::uniform_real_distribution <float> dist (-0.5f, 0.5f);
      for (size_t k = 0; k < left.size (); ++k)
      {
         left [k] = dist (gen);
         right [k] = dist (gen);
      }
   }

   // The next slice of noise into l and r.
   void next (float *l, float *r)
   {
      std::copy (left.begin () + pos, left.begin () + pos + N, l);
      std::copy (right.begin () + pos, right.begin () + pos + N, r);
      pos = (pos + N) % left.size ();
   }

   std::vector <float> left;
   std::vector <float> right;
   size_t pos = 0;
};

void per_frame (benchmark::State &state)
{
   state.counters ["ns_per_frame"] = benchmark::Counter (
      double (state.iterations ()) * N, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// count slices of noise into l and r, each processed by process ().
template <class Process>
void feed (Noise &noise, float *l, float *r, int count, Process process)
{
   for (int i = 0; i < count; ++i)
   {
      noise.next (l, r);
      process ();
   }
}

// One slice of noise per iteration through process (left, right), timed
// per stereo frame.
template <class Process>
void run_slices (benchmark::State &state, Process process)
{
   Noise noise;
   float l [N];
   float r [N];
   for (auto _ : state)
   {
      noise.next (l, r);
      process (l, r);
      benchmark::DoNotOptimize (l);
   }
   per_frame (state);
}

// Time glides over each slice between 0.4 and 0.6 (about 1.2 to 6 s).
void delay_slot (benchmark::State &state)
{
   Rurode_FX_Delay dly (RATE);
   dly.set_Samplerate (RATE, 0);
   Params p;
   p.glide (Rurode_FX_Delay::P_TIME, 0.4f, 0.6f);
   p.set (Rurode_FX_Delay::P_FEEDBACK, 0.5f);
   p.set (Rurode_FX_Delay::P_DRY_WET, 0.5f);
   p.set (Rurode_FX_Delay::P_SEND, 1.0f);
   p.set (Rurode_FX_Delay::P_LR, 0.3f);
   p.set (Rurode_FX_Delay::P_ON, 1.0f);
   run_slices (state, [&] (float *l, float *r) { dly.filter_Delay (l, r, p.params, N); });
}

// The slice that switches the Delay back on just after its fade-out ended:
// it clears the rest of both 384000-sample lines. Time per slice.
void delay_switch_on_slice (benchmark::State &state)
{
   Rurode_FX_Delay dly (RATE);
   dly.set_Samplerate (RATE, 0);
   Params p;
   p.set (Rurode_FX_Delay::P_TIME, 0.5f);
   p.set (Rurode_FX_Delay::P_DRY_WET, 0.5f);
   p.set (Rurode_FX_Delay::P_SEND, 1.0f);
   p.set (Rurode_FX_Delay::P_LR, 0.5f);
   Noise noise;
   float l [N];
   float r [N];
   for (auto _ : state)
   {
      state.PauseTiming ();
      p.set (Rurode_FX_Delay::P_ON, 1.0f);
      feed (noise, l, r, 4, [&] { dly.filter_Delay (l, r, p.params, N); });
      p.set (Rurode_FX_Delay::P_ON, 0.0f);
      while (! dly.is_clear_pending ())
      {
         noise.next (l, r);
         dly.filter_Delay (l, r, p.params, N);
      }
      p.set (Rurode_FX_Delay::P_ON, 1.0f);
      noise.next (l, r);
      state.ResumeTiming ();
      dly.filter_Delay (l, r, p.params, N);
      benchmark::DoNotOptimize (l);
   }
}

// Cutoff glides over each slice.
void filter_slot (benchmark::State &state)
{
   Rurode_FX_Filter flt (RATE);
   Params p;
   p.glide (Rurode_FX_Filter::P_CUTOFF, 0.2f, 0.7f);
   p.set (Rurode_FX_Filter::P_RESONANCE, 0.6f);
   p.set (Rurode_FX_Filter::P_TYPE, 0.3f);
   p.set (Rurode_FX_Filter::P_LR, 0.4f);
   p.set (Rurode_FX_Filter::P_DRY_WET, 0.8f);
   p.set (Rurode_FX_Filter::P_ON, 1.0f);
   run_slices (state, [&] (float *l, float *r) { flt.filter_Filter (l, r, p.params, N); });
}

// Level, Pan and Dry/Wet glide over each slice, the dry signal taken from
// the plug-in input.
void volume_slot (benchmark::State &state)
{
   Rurode_FX_Volume_Pedal vol (RATE);
   Params p;
   p.glide (Rurode_FX_Volume_Pedal::P_LEVEL, 0.2f, 0.9f);
   p.glide (Rurode_FX_Volume_Pedal::P_PAN, 0.3f, 0.7f);
   p.set (Rurode_FX_Volume_Pedal::P_MAIN_DW, 1.0f);
   p.glide (Rurode_FX_Volume_Pedal::P_DRY_WET, 0.4f, 0.8f);
   p.set (Rurode_FX_Volume_Pedal::P_ON, 1.0f);
   Noise noise;
   float l [N];
   float r [N];
   float main_l [N];
   float main_r [N];
   bool sync = false;
   for (auto _ : state)
   {
      noise.next (l, r);
      noise.next (main_l, main_r);
      vol.filter_Volume (l, r, main_l, main_r, p.params, &sync, N);
      benchmark::DoNotOptimize (l);
   }
   per_frame (state);
}

// Gain glides over each slice, both paths blended.
void distortion_slot (benchmark::State &state)
{
   Rurode_FX_Distortion dist (RATE);
   Params p;
   p.glide (Rurode_FX_Distortion::P_GAIN, 0.1f, 0.6f);
   p.set (Rurode_FX_Distortion::P_LEVEL, 0.8f);
   p.set (Rurode_FX_Distortion::P_COLOR, 0.4f);
   p.set (Rurode_FX_Distortion::P_DRY_WET, 0.7f);
   p.set (Rurode_FX_Distortion::P_ON, 1.0f);
   run_slices (state, [&] (float *l, float *r) { dist.filter_Distortion (l, r, p.params, N); });
}

// Position glides over each slice, with feedback and a stereo offset.
void flanger_slot (benchmark::State &state)
{
   Rurode_FX_Flanger flg (RATE);
   Params p;
   p.glide (Rurode_FX_Flanger::P_POSITION, 0.2f, 0.7f);
   p.set (Rurode_FX_Flanger::P_FEEDBACK, 0.6f);
   p.set (Rurode_FX_Flanger::P_INVERT, 0.0f);
   p.set (Rurode_FX_Flanger::P_LR, 0.4f);
   p.set (Rurode_FX_Flanger::P_DRY_WET, 0.5f);
   p.set (Rurode_FX_Flanger::P_ON, 1.0f);
   run_slices (state, [&] (float *l, float *r) { flg.filter_Flanger (l, r, p.params, N); });
}

// Position glides over each slice, with feedback and a stereo offset.
void phaser_slot (benchmark::State &state)
{
   Rurode_FX_Phaser pha (RATE);
   Params p;
   p.glide (Rurode_FX_Phaser::P_POSITION, 0.2f, 0.7f);
   p.set (Rurode_FX_Phaser::P_FEEDBACK, 0.6f);
   p.set (Rurode_FX_Phaser::P_LR, 0.4f);
   p.set (Rurode_FX_Phaser::P_DRY_WET, 0.5f);
   p.set (Rurode_FX_Phaser::P_ON, 1.0f);
   run_slices (state, [&] (float *l, float *r) { pha.filter_Phaser (l, r, p.params, N); });
}

enum class Ring_Case { ring, ring_osc_every_slice, flux_mode };

// Note 69 (440 Hz) at "L/R" 0.4, the fades settled. "FLUX" plays the
// default note (17.3 Hz, a loop of 5542 frames) and absorbs a quarter of
// new input every slice.
void ring_mod_slot (benchmark::State &state, Ring_Case c)
{
   using RM = Rurode_FX_RingMod;
   fast_Bezier bezier;
   auto ring = std::make_unique <RM> (RATE, &bezier);
   const bool flux = (c == Ring_Case::flux_mode);
   Params p;
   p.set (RM::P_NOTE, flux ? 0.1f : 69.0f / 127.0f);
   p.set (RM::P_PITCH, 0.5f);
   p.set (RM::P_LR, 0.4f);
   p.set (RM::P_MODULATION, flux ? 3.0f / 6.0f : 1.0f / 6.0f);
   p.set (RM::P_DRY_WET, 1.0f);
   p.set (RM::P_ON, 1.0f);
   p.set (RM::P_FLUX, 1.0f);
   p.set (RM::P_VOLUME, 1.0f);
   int trig [67] = {};
   trig [0] = 1;
   trig [66] = 1;
   Noise noise;
   float l [N];
   float r [N];
   for (int i = 0; i < 100; ++i)
   {
      noise.next (l, r);
      ring->filter_RingMod (l, r, p.params, trig, N);
      trig [0] = 0;
      trig [66] = 0;
   }
   int osc = 0;
   run_slices (state, [&] (float *left, float *right)
   {
      if (c == Ring_Case::ring_osc_every_slice)
      {
         osc = (osc + 1) % RM::NBR_OSC;
         p.set (RM::P_OSC, float (osc) / 38.0f);
      }
      ring->filter_RingMod (left, right, p.params, trig, N);
   });
}

// Note 69, "Points" flags every 20 slices, a loop absorbing new input.
void flux_slot (benchmark::State &state)
{
   Rurode_FX_Flux flux (RATE);
   Params p;
   p.set (Rurode_FX_Flux::P_NOTE, 69.0f / 127.0f);
   p.set (Rurode_FX_Flux::P_PITCH, 0.5f);
   p.set (Rurode_FX_Flux::P_LR, 0.4f);
   p.set (Rurode_FX_Flux::P_TRIGS, 1.0f);
   p.set (Rurode_FX_Flux::P_FLUX, 0.5f);
   p.set (Rurode_FX_Flux::P_VOLUME, 1.0f);
   p.set (Rurode_FX_Flux::P_DRY_WET, 1.0f);
   p.set (Rurode_FX_Flux::P_ON, 1.0f);
   int trig [67] = {};
   int count = 0;
   run_slices (state, [&] (float *l, float *r)
   {
      const int flag = (++count % 20 == 0) ? 1 : 0;
      trig [10] = flag;
      trig [66] = flag;
      flux.filter_Flux (l, r, p.params, trig, N);
   });
}

// Building a ring modulator: tables, frames and 78 oscillators.
void ring_mod_build (benchmark::State &state)
{
   fast_Bezier bezier;
   for (auto _ : state)
   {
      auto ring = std::make_unique <Rurode_FX_RingMod> (RATE, &bezier);
      benchmark::DoNotOptimize (ring.get ());
   }
}

// Dry/Wet glides over each slice, the colour stage blending low-pass and
// plain.
void reverb_slot (benchmark::State &state)
{
   Rurode_FX_Freeverb rev (RATE);
   Params p;
   p.set (Rurode_FX_Freeverb::P_SIZE, 0.7f);
   p.set (Rurode_FX_Freeverb::P_COLOR, 0.3f);
   p.glide (Rurode_FX_Freeverb::P_DRY_WET, 0.3f, 0.6f);
   p.set (Rurode_FX_Freeverb::P_ON, 1.0f);
   run_slices (state, [&] (float *l, float *r) { rev.filter_Reverb (l, r, p.params, N); });
}

// Curve 8, quantiser and sample-and-hold at mid settings, Level gliding.
void bitred_slot (benchmark::State &state)
{
   Rurode_FX_BitRed bit (RATE);
   Params p;
   p.set (Rurode_FX_BitRed::P_BIT, 0.5f);
   p.set (Rurode_FX_BitRed::P_SAMPLE, 0.5f);
   p.set (Rurode_FX_BitRed::P_WS, 0.5f);
   p.glide (Rurode_FX_BitRed::P_LEVEL, 0.4f, 0.9f);
   p.set (Rurode_FX_BitRed::P_DRY_WET, 0.7f);
   p.set (Rurode_FX_BitRed::P_ON, 1.0f);
   run_slices (state, [&] (float *l, float *r) { bit.filter_BitRed (l, r, p.params, N); });
}

// The type's defaults with the colour stage running and Send gliding.
void set_zuvivove (Params &p)
{
   const float defaults [] = { 0.5f, 1.0f, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f };
   for (int i = 0; i <= Rurode_FX_Reverb::P_ON; ++i)
   {
      p.set (i, defaults [i]);
   }
   p.glide (Rurode_FX_Reverb::P_SEND, 0.6f, 1.0f);
}

void zuvivove_slot (benchmark::State &state)
{
   Rurode_FX_Reverb rev (RATE);
   Params p;
   set_zuvivove (p);
   run_slices (state, [&] (float *l, float *r) { rev.filter_ZuviVove (l, r, p.params, N); });
}

// The slice in which a fade-out ends and the ZuviVove clears its memory.
// Time per slice.
void zuvivove_clearing_slice (benchmark::State &state)
{
   Rurode_FX_Reverb rev (RATE);
   Params p;
   set_zuvivove (p);
   Noise noise;
   float l [N];
   float r [N];
   for (auto _ : state)
   {
      state.PauseTiming ();
      const auto slice = [&] { rev.filter_ZuviVove (l, r, p.params, N); };
      p.set (Rurode_FX_Reverb::P_ON, 1.0f);
      feed (noise, l, r, 4, slice);
      // 200 samples of fade-out: the fourth slice ends it
      p.set (Rurode_FX_Reverb::P_ON, 0.0f);
      feed (noise, l, r, 3, slice);
      noise.next (l, r);
      state.ResumeTiming ();
      rev.filter_ZuviVove (l, r, p.params, N);
      benchmark::DoNotOptimize (l);
      if (rev.get_fade () != 0.0f)
      {
         state.SkipWithError ("the fade-out did not end in the timed slice");
         break;
      }
   }
}

// Keys idle, past the start-up, a song waiting at marker 0 (its
// announcement falls due every 2.7 s).
void live_control_idle (benchmark::State &state)
{
   Rurode_FX_oldFilter lc (RATE);
   Live_Control_Keys keys;
   juce::MidiBuffer midi;
   midi.ensureSize (1024);
   Params p;
   p.set (Rurode_FX_oldFilter::P_ON, 1.0f);
   run_slices (state, [&] (float *l, float *r) { lc.filter_Live_Control (l, r, p.params, keys, midi, 0, N); });
}

// The slice in which a single Page Down resolves and starts the song
// (nine messages): each iteration restores the engine as it was just
// before that slice.
void live_control_gesture (benchmark::State &state)
{
   Rurode_FX_oldFilter ready (RATE);
   Live_Control_Keys keys;
   juce::MidiBuffer midi;
   midi.ensureSize (1024);
   Params p;
   p.set (Rurode_FX_oldFilter::P_ON, 1.0f);
   float l [N] = {};
   float r [N] = {};
   const auto slice = [&] (Rurode_FX_oldFilter &lc) { lc.filter_Live_Control (l, r, p.params, keys, midi, 0, N); };
   for (int i = 0; i < Rurode_FX_oldFilter::START_UP_SLICES; ++i)
   {
      slice (ready);
   }
   keys.set_Page_Down (true);
   for (int i = 0; i < 14; ++i)
   {
      slice (ready);
   }
   keys.set_Page_Down (false);
   // On until the next slice resolves the press.
   for (;;)
   {
      Rurode_FX_oldFilter probe = ready;
      slice (probe);
      const bool resolves = ! midi.isEmpty ();
      midi.clear ();
      if (resolves)
      {
         break;
      }
      slice (ready);
   }

   Rurode_FX_oldFilter lc = ready;
   run_slices (state, [&] (float *left, float *right)
   {
      lc = ready;
      midi.clear ();
      lc.filter_Live_Control (left, right, p.params, keys, midi, 0, N);
   });
   if (midi.getNumEvents () != 9)
   {
      state.SkipWithError ("the timed slice did not start the song");
   }
}

} // namespace

BENCHMARK (delay_slot);
BENCHMARK (delay_switch_on_slice)->Unit (benchmark::kMicrosecond);
BENCHMARK (filter_slot);
BENCHMARK (volume_slot);
BENCHMARK (distortion_slot);
BENCHMARK (flanger_slot);
BENCHMARK (phaser_slot);
BENCHMARK_CAPTURE (ring_mod_slot, ring, Ring_Case::ring);
BENCHMARK_CAPTURE (ring_mod_slot, ring_osc_every_slice, Ring_Case::ring_osc_every_slice);
BENCHMARK_CAPTURE (ring_mod_slot, flux_mode, Ring_Case::flux_mode);
BENCHMARK (flux_slot);
BENCHMARK (ring_mod_build)->Unit (benchmark::kMillisecond);
BENCHMARK (reverb_slot);
BENCHMARK (bitred_slot);
BENCHMARK (zuvivove_slot);
BENCHMARK (zuvivove_clearing_slice)->Unit (benchmark::kMicrosecond);
BENCHMARK (live_control_idle);
BENCHMARK (live_control_gesture);
