/*
 * Draws random values at a power-of-two fraction of the sample rate and smooths them with NP
 * one-pole low-passes in series. do_tick() counts samples and calls refresh() for each interval
 * that has passed. update() rederives interval, coefficient and gain from the rate and period kept
 * in the phase generator.
 */
#include "mfx/dsp/ctrl/lfo/OscNoiseFlt.h"

#include "fstb/Approx.h"
#include "fstb/ParkMiller.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

template <int NP>
void OscNoiseFlt <NP>::do_set_sample_freq (double sample_freq)
{
   _phase_gen.set_sample_freq (sample_freq);
   update ();
}

template <int NP>
void OscNoiseFlt <NP>::do_set_period (double per)
{
   _phase_gen.set_period (per);
   update ();
}

template <int NP>
void OscNoiseFlt <NP>::do_tick (int nbr_spl)
{
   _phase_gen.tick (nbr_spl);
   _count += nbr_spl;
   if (_count >= _interval)
   {
      // With an interval of 64 and a count reaching 150, rem goes 86, then 22: two refreshes, 22
      // samples carried over.
      int32_t rem = _count - _interval;
      refresh ();
      while (rem >= _interval)
      {
         refresh ();
         rem -= _interval;
      }
      _count = rem;
   }
}

template <int NP>
void OscNoiseFlt <NP>::do_clear_buffers ()
{
   _raw = 0;
   std::fill (std::begin (_state), std::end (_state), 0.0);
   _count     = 0;
   // Reseeding makes the same random sequence start again after each clear.
   _rnd_state = fstb::ParkMiller::SEED;
}

template <int NP>
void OscNoiseFlt <NP>::update ()
{
   const double sample_freq = _phase_gen.get_sample_freq ();

   // About 690 new values per second whatever the rate.
   const float expo = std::nearbyint (float (std::log2 (sample_freq) - 9.5));
   // 44100 Hz gives k = 6, an interval of 64. The cap at 30 keeps the shift within int32_t.
   const int k = (expo >= 1) ? int (std::min (expo, 30.0f)) : 0;
   _interval = int32_t (1) << k;

   const double rate = sample_freq / _interval;
   // Held below half the refresh rate for very short periods.
   const double cutoff = std::min (0.4375 * rate, 1 / _phase_gen.get_period ());
   const float cs = fstb::Approx::sin_turn (float (0.25 - cutoff / rate));
   const float b = 2 - cs;
   _coef = std::sqrt (b * b - 1) + 1 - b;
   // A lower cutoff passes less noise power, which this offsets: a cutoff of rate / 8 gives a gain
   // of 2.
   _gain = std::sqrt (rate / (2 * cutoff));
}

template <int NP>
void OscNoiseFlt <NP>::refresh ()
{
   constexpr double range = 2147483646.0;
   const uint32_t r1 = fstb::ParkMiller::draw (_rnd_state);
   const uint32_t r2 = fstb::ParkMiller::draw (_rnd_state);
   // r2 is the high digit and r1 the low one, for finer steps than a single draw.
   const double u = ((r2 - 1) * range + (r1 - 1)) / (range * range);
   _raw = (u * (_val_high - _val_low) + _val_low) * _gain;
   _state [0] += (_raw - _state [0]) * _coef;
   for (int i = 1; i < NP; ++i)
   {
      _state [i] += (_state [i - 1] - _state [i]) * _coef;
   }
}

// The member templates are defined in this .cpp, so another NP needs its own line here.
template class OscNoiseFlt <1>;
template class OscNoiseFlt <2>;

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
