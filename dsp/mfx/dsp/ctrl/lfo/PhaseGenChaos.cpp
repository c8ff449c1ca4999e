/*
 * Adds random detours to a steady phase. In tick, the inner generator moves first; the interval
 * counter then runs towards the next event, and waits while an event's position runs from -1 to 1
 * and sets the offset that get_phase adds. The draws share one random state, so their order
 * determines the sequence of events.
 */
#include "mfx/dsp/ctrl/lfo/PhaseGenChaos.h"

#include "fstb/ParkMiller.h"

#include <algorithm>
#include <cmath>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

namespace
{

constexpr double INV_2P31 = 1.0 / 2147483648.0;

} // namespace

void PhaseGenChaos::set_sample_freq (double sample_freq)
{
   _phase_gen.set_sample_freq (sample_freq);
   update_interval ();
}

void PhaseGenChaos::set_period (double per)
{
   _phase_gen.set_period (per);
   update_interval ();
}

void PhaseGenChaos::set_chaos (double chaos)
{
   const float amount = std::floor (float (chaos * CHAOS_MAX));
   // Chaos 0.5 gives 128 of 256; amounts below 1 give 0.
   _chaos = (amount >= 1) ? int32_t (std::min (amount, float (CHAOS_MAX))) : 0;
   if (_chaos < 1)
   {
      _event_running = false;
      _event_pos     = 0;
      _phase_ofs     = 0;
   }
}

void PhaseGenChaos::tick (int nbr_spl)
{
   _phase_gen.tick (nbr_spl);
   if (_chaos < 1)
   {
      return;
   }

   if (! _event_running && nbr_spl >= 1)
   {
      _interval_pos += std::min (_interval_len - _interval_pos, nbr_spl);
      if (_interval_pos >= _interval_len)
      {
         start_event ();
      }
   }

   // The whole tick counts, also for an event that started within it.
   _event_pos += nbr_spl * _event_step;
   if (_event_pos > 1)
   {
      // A slide ends at offset 1 or -1, a whole cycle, so dropping to 0 leaves no jump.
      _event_running = false;
      _event_step    = 0;
      _event_pos     = 0;
      _phase_ofs     = 0;
      _interval_pos  = 0;
      return;
   }

   if (_event_running)
   {
      const double x = _event_pos;
      if (_event_kind == 1)
      {
         // Smooth step from 0 to 1: one whole cycle skipped.
         _phase_ofs = x * 0.25 * (3 - x * x) + 0.5;
      }
      else
      {
         const double b = 1 - x * x;
         _phase_ofs = b * b * _bump_amp;
      }
      if (_event_neg == 1)
      {
         _phase_ofs = -_phase_ofs;
      }
   }
}

double PhaseGenChaos::get_phase () const
{
   double p = _phase_gen.get_phase ();
   if (_chaos > 0)
   {
      // The offset can reach -1, so adding 1 keeps the sum from going negative before the wrap.
      p += _phase_ofs + 1;
      while (p >= 1)
      {
         p -= 1;
      }
   }
   return p;
}

void PhaseGenChaos::clear_buffers ()
{
   _interval_pos  = 0;
   _event_pos     = 0;
   _event_step    = 0;
   _phase_ofs     = 0;
   _event_running = false;
   _rnd_state     = fstb::ParkMiller::SEED;
}

void PhaseGenChaos::update_interval ()
{
   const float per_spl = float (_phase_gen.get_period ()) * float (_phase_gen.get_sample_freq ());
   const float len = std::nearbyint (per_spl * (2.0f / 3.0f));
   // Limited before the cast, as a float beyond the int32_t range has no defined conversion. 44100
   // Hz and 1 s give 29400 samples.
   _interval_len = (len < 2e9f) ? int32_t (std::max (len, 0.0f)) : 2000000000;
   _interval_pos = 0;
}

void PhaseGenChaos::start_event ()
{
   _interval_pos  = 0;
   _event_running = true;

   // Duration: 0.25 to 4 periods, short ones more likely.
   const double u = fstb::ParkMiller::draw (_rnd_state) * INV_2P31;
   const double w = ((2.1875 * u + 1.25) * u + 0.3125) * u + 0.25;
   const float per_spl = float (_phase_gen.get_period () * _phase_gen.get_sample_freq ());
   // The position covers 2 units, from -1 to 1, in per_spl * w samples: 11025 for w = 0.25 at
   // 44100 Hz and a 1 s period.
   _event_step = 2 / (per_spl * w);
   _event_pos  = -1;

   const uint32_t r = fstb::ParkMiller::draw (_rnd_state);
   // Chaos 64 picks a slide for 64 of the 256 byte values, chaos 256 for all of them.
   _event_kind = ((r & 255u) < uint32_t (_chaos)) ? 1 : 0;
   if (_event_kind == 1)
   {
      // A short slide only skips forward.
      _event_neg = (w < 1) ? 0 : int32_t (fstb::ParkMiller::draw (_rnd_state) & 1u);
   }
   else
   {
      const float a = float (fstb::ParkMiller::draw (_rnd_state) * INV_2P31);
      _bump_amp  = a * a;
      _event_neg = int32_t (fstb::ParkMiller::draw (_rnd_state) & 1u);
   }
}

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
