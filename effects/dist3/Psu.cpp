/*
 * Runs the supply model sample by sample: a rectified sine charges two rails, and the signal
 * passes the positive one, then, inverted, the negative one. The setters can come in any order,
 * since update_derived waits until it has a usable rate and mains frequency.
 */
#include "effects/dist3/Psu.h"

#include "fstb/Approx.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"

#include <cassert>
#include <cmath>
#include <initializer_list>

namespace mfx
{
namespace pi
{
namespace dist3
{

namespace
{

// Time constant of the rails' rise, s
constexpr double  _rise_time = 6e-5;

} // namespace



void  Psu::set_sample_freq (float sample_freq)
{
   assert (sample_freq > 0);

   _sample_freq = sample_freq;
   const float    coef = float (dsp::dyn::EnvFollowerARHelper::compute_coef (_rise_time, double (sample_freq)));
   _sm_pos._coef = coef;
   _sm_neg._coef = coef;
   update_derived ();
}



void  Psu::set_amp (float amp)
{
   _amp = amp;
}



void  Psu::set_mains_freq (float freq)
{
   _mains_freq = freq;
   update_derived ();
}



void  Psu::clear_buffers ()
{
   for (Smoother *sm_ptr : { &_sm_pos, &_sm_neg })
   {
      sm_ptr->_last = 0;
      sm_ptr->_s    = 0;
      sm_ptr->_y    = 0;
   }
   _q_pos = 0;
   _q_neg = 0;
   _phase = 0;
}



void  Psu::process_block (float data [], int nbr_spl)
{
   constexpr float   scale = 1.f / 4294967296.f;

   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const float    p = float (_phase) * scale;
      const float    x = std::fabs (fstb::Approx::sin_turn (p)) * _amp;
      // Unsigned addition wraps at a full turn, where signed overflow would be undefined. Read as
      // signed, the phase spans -0.5 to 0.5 turn.
      _phase = int32_t (uint32_t (_phase) + uint32_t (_phase_step));

      float          v = data [pos];
      process_polarity (_sm_pos, _q_pos, v, x);
      v = -v;
      process_polarity (_sm_neg, _q_neg, v, x);
      data [pos] = -v;
   }
}



// Half a mains period leaves lambda of the charge that nothing refills.
void  Psu::update_derived ()
{
   if (_sample_freq > 0 && _lambda > 0 && _mains_freq > 0)
   {
      // At 176400 Hz and 50 Hz, n is 1764 samples and _kq about 2545. Draining the full rail
      // voltage multiplies the charge by e per sample, hence by _lambda after n.
      const float    n = 0.5f * _sample_freq / _mains_freq;
      const float    e = std::exp (std::log (_lambda) / n);
      _kv = 1 - e;
      _kq = 1 / (1 - e);
      _phase_step = int32_t (uint32_t (std::llrint (
         double (_mains_freq) * 4294967296.0 / double (_sample_freq)
      )));
   }
}



} // namespace dist3
} // namespace pi
} // namespace mfx
