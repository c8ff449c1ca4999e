/*
 * Outputs a sine read at a main phase plus an offset that grows with each whole step of a counter.
 * do_tick() advances both, and do_get_val() combines them. update() derives the speeds from the
 * rate, period and variations, so a change to one of these has to call it.
 */
#include "mfx/dsp/ctrl/lfo/OscNPhase.h"

#include "fstb/Approx.h"

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// These match what update() gives for 1 s at 44100 Hz with zero variations.
OscNPhase::OscNPhase (bool two_phase) noexcept
:  _phase_step (two_phase ? 1.0 / 44100 : 1.0 / 88200)
,  _step_phase_ofs (two_phase ? 0.0 : 0.5)
,  _two_phase (two_phase)
{
}

void OscNPhase::do_set_sample_freq (double sample_freq)
{
   _sample_freq = sample_freq;
   update ();
}

void OscNPhase::do_set_period (double per)
{
   _period = per;
   update ();
}

void OscNPhase::do_set_phase (double phase)
{
   _phase = phase;
   // May exceed _nbr_phases until the next do_tick() folds it: 2 phases at speed 4 and phase 0.75
   // give 6.
   _count = _nbr_phases * (_speed_mult * phase);
}

void OscNPhase::do_set_variation (int param, double val)
{
   if (do_is_using_variation (param))
   {
      _var [param] = val;
      update ();
   }
}

bool OscNPhase::do_is_using_variation (int param) const
{
   return param == 0 || param == 1;
}

void OscNPhase::do_tick (int nbr_spl)
{
   _phase += nbr_spl * _phase_step;
   if (_phase >= 1)
   {
      _phase -= std::floor (_phase);
   }
   _count += nbr_spl * _count_step;
   if (_count >= _nbr_phases)
   {
      _count = std::fmod (_count, double (_nbr_phases));
   }
}

double OscNPhase::do_get_val () const
{
   // With 4 phases, a count of 2.6 and a phase of 0.1, this is 2 * 0.25 + 0.1 = 0.6.
   double p = std::floor (float (_count)) * _step_phase_ofs + _phase;
   if (p >= 1)
   {
      p -= std::floor (p);
   }
   p = _dist.process (p);
   return apply_sign_polarity (fstb::Approx::sin_phase (float (p)), _inv, _unipolar);
}

void OscNPhase::update ()
{
   _speed_mult = fstb::Approx::exp2 (float (_var [0] * 8));
   const double per_spl = _period * _sample_freq;
   if (_two_phase)
   {
      _nbr_phases     = 2;
      _step_phase_ofs = _var [1];
      _phase_step     = 2 / (_nbr_phases * per_spl);
   }
   else
   {
      // Kept to 2 .. 8 so that a variation outside 0 .. 1 cannot divide by 0.
      const float n_flt = std::nearbyint (float (_var [1] * 6 + 2));
      // A var1 of 0.5 gives 5 phases; NaN fails both comparisons and gives 2.
      _nbr_phases     = (n_flt >= 8) ? 8 : (n_flt >= 2) ? int32_t (n_flt) : 2;
      _step_phase_ofs = 1.0f / float (_nbr_phases);
      _phase_step     = 1 / (_nbr_phases * per_spl);
   }
   _count_step = _speed_mult / per_spl;
}

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
