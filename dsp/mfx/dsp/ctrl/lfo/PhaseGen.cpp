/*
 * Advances a phase by a per-sample step that is recomputed whenever the period or sample rate
 * changes.
 */
#include "mfx/dsp/ctrl/lfo/PhaseGen.h"

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

void PhaseGen::set_sample_freq (double sample_freq)
{
   _sample_freq = sample_freq;
   update_step ();
}

void PhaseGen::set_period (double per)
{
   _period = per;
   update_step ();
}

void PhaseGen::tick (int nbr_spl)
{
   _phase += nbr_spl * _step;
   if (_phase >= 1)
   {
      // Floor also covers ticks longer than a cycle: 2.3 becomes 0.3.
      _phase -= std::floor (_phase);
   }
}

void PhaseGen::update_step ()
{
   _step = 1.0 / (_period * _sample_freq);
}

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
