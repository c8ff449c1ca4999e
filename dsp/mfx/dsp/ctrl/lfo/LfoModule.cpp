/*
 * Runs one oscillator through an interface pointer and passes its value through an optional hold,
 * then optional smoothing. The setters record each value as well as forwarding it, so that
 * apply_settings() can replay them all on a new oscillator. _osc_ptr points either into
 * _osc_storage, where the object is built and destroyed by hand, or to the custom oscillator owned
 * by its unique_ptr, and _type tells which. destroy_osc() must therefore run before _type changes.
 * tick() moves the state forward, while get_val() just reads the last active stage.
 */
#include "mfx/dsp/ctrl/lfo/LfoModule.h"

#include "fstb/Approx.h"
#include "fstb/fnc.h"
#include "mfx/dsp/ctrl/lfo/OscNPhase.h"
#include "mfx/dsp/ctrl/lfo/OscNoiseFlt.h"
#include "mfx/dsp/ctrl/lfo/OscParabola.h"
#include "mfx/dsp/ctrl/lfo/OscSaw.h"
#include "mfx/dsp/ctrl/lfo/OscSine.h"
#include "mfx/dsp/ctrl/lfo/OscSquare.h"
#include "mfx/dsp/ctrl/lfo/OscTri.h"
#include "mfx/dsp/ctrl/lfo/OscVariSlope.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

LfoModule::LfoModule ()
{
   place_osc <OscSine> ();
   apply_settings ();
   set_phase (0);
}

LfoModule::~LfoModule ()
{
   destroy_osc ();
}

void LfoModule::set_sample_freq (double sample_freq)
{
   _sample_freq = sample_freq;
   _osc_ptr->set_sample_freq (sample_freq);
   // Hold step and smoothing pole both depend on the period counted in samples, so a new rate
   // recomputes them.
   set_snh (_snh_ratio);
   set_smooth (_smooth_ratio);
}

void LfoModule::set_period (double per)
{
   _period = per;
   _osc_ptr->set_period (per);
   set_smooth (_smooth_ratio);
   set_snh (_snh_ratio);
}

void LfoModule::set_type (Type type)
{
   if (type == _type)
   {
      return;
   }
   // Checked before anything is destroyed, so that a refused type leaves the running oscillator
   // untouched.
   const bool has_osc =
         (type >= Type_SINE && type < Type_CUSTOM)
      || (type == Type_CUSTOM && _custom_osc_uptr);
   if (! has_osc)
   {
      return;
   }

   const double phase = _osc_ptr->get_phase ();
   destroy_osc ();
   build_osc (type);
   _type = type;
   apply_settings ();
   // The phase goes in after the settings, because OscNPhase derives its counter from the phase
   // using the speed and phase count that the variations set.
   _osc_ptr->set_phase (phase);
   _snh_pos = phase;
   _snh_val = _osc_ptr->get_val ();
}

void LfoModule::set_custom_osc (std::unique_ptr <OscInterface> osc_uptr)
{
   // While another type runs, the custom oscillator is only stored, and null drops the stored one.
   if (_type != Type_CUSTOM)
   {
      _custom_osc_uptr = std::move (osc_uptr);
   }
   else if (osc_uptr)
   {
      // Read first: the assignment below destroys the oscillator that _osc_ptr still points to.
      const double phase = _osc_ptr->get_phase ();
      _custom_osc_uptr = std::move (osc_uptr);
      _osc_ptr = _custom_osc_uptr.get ();
      apply_settings ();
      _osc_ptr->set_phase (phase);
      _snh_pos = phase;
      _snh_val = _osc_ptr->get_val ();
   }
}

void LfoModule::tick (int nbr_spl)
{
   int first = nbr_spl;
   if (_snh_flag)
   {
      // Stop at the hold's wrap, so the block sees the value taken there.
      const double end = nbr_spl * _snh_step + _snh_pos;
      // With _snh_pos = 0.75, a step of 1/64 and 32 samples, end is 1.25 and k is 1, so the first
      // part is 0.25 * 64 = 16 samples and the second the other 16. If the hold wraps several
      // times within the block, k picks the last wrap.
      const double k = std::floor (end);
      if (k >= 1)
      {
         const double up_to_wrap = std::ceil ((k - _snh_pos) / _snh_step);
         first = (up_to_wrap < nbr_spl) ? std::max (int (up_to_wrap), 1) : nbr_spl;
      }
   }
   advance (first);
   if (nbr_spl - first > 0)
   {
      advance (nbr_spl - first);
   }
}

double LfoModule::get_val () const
{
   // The smoother is fed by the hold, so when it is on its third stage is the final output.
   if (_smooth_flag)
   {
      return _smooth_state [2];
   }
   if (_snh_flag)
   {
      return _snh_val;
   }
   return _osc_ptr->get_val ();
}

double LfoModule::get_phase () const
{
   return _osc_ptr->get_phase ();
}

void LfoModule::set_phase (double phase)
{
   _osc_ptr->set_phase (phase);
   // The hold follows the oscillator's phase and takes a fresh value at once, while the smoothing
   // state stays and glides to it.
   _snh_pos = phase;
   _snh_val = _osc_ptr->get_val ();
}

void LfoModule::set_chaos (double chaos)
{
   _chaos = chaos;
   _osc_ptr->set_chaos (chaos);
}

void LfoModule::set_phase_dist (double dist)
{
   _phase_dist = dist;
   _osc_ptr->set_phase_dist (dist);
}

void LfoModule::set_phase_dist_offset (double ofs)
{
   _phase_dist_ofs = ofs;
   _osc_ptr->set_phase_dist_offset (ofs);
}

void LfoModule::set_sign (bool inv)
{
   _inv = inv;
   _osc_ptr->set_sign (inv);
}

void LfoModule::set_polarity (bool unipolar)
{
   _unipolar = unipolar;
   _osc_ptr->set_polarity (unipolar);
}

void LfoModule::set_variation (int param, double val)
{
   // Only these two are recorded for replay; another index still reaches the current oscillator.
   if (param == 0 || param == 1)
   {
      _variation [param] = val;
   }
   _osc_ptr->set_variation (param, val);
}

void LfoModule::set_snh (double ratio)
{
   _snh_ratio = ratio;
   if (ratio > 1e-6)
   {
      // Switching on captures the current value. When already on, the held value stays until the
      // next wrap.
      if (! _snh_flag)
      {
         _snh_val = _osc_ptr->get_val ();
      }
      // Part of a hold per sample: a ratio of 0.25 with a 1 s period at 48000 Hz gives 1/12000.
      _snh_step = 1 / (ratio * _period * _sample_freq);
      _snh_flag = true;
   }
   else
   {
      _snh_step = 0;
      _snh_flag = false;
   }
}

void LfoModule::set_smooth (double ratio)
{
   _smooth_ratio = ratio;
   if (ratio > 0)
   {
      // The stages start from the present output, so that switching on does not ramp up from old
      // contents. When already on, they are kept.
      if (! _smooth_flag)
      {
         const double v = _snh_flag ? _snh_val : _osc_ptr->get_val ();
         for (double &s : _smooth_state)
         {
            s = v;
         }
      }
      // Pole of a one-pole filter, each of the three taking a third of the
      // time, through the fast 2^x.
      const float len = float (ratio * _period * _sample_freq);
      // The 0.1 keeps the divisor above zero for very short times. A length of 4410 samples gives
      // 2^(-5.75 / 1890.1), about 0.9979.
      _smooth_coef = fstb::Approx::exp2 (-5.75f / (len * 0.42857143f + 0.1f));
      _smooth_flag = true;
   }
   else
   {
      _smooth_coef = 0;
      _smooth_flag = false;
   }
}

void LfoModule::restart ()
{
   // Has to come before _type is reset, since it decides from _type whether the object is in the
   // storage. An installed custom oscillator stays owned and can be selected again.
   destroy_osc ();
   _period = 1.0;
   _chaos = 0;
   _phase_dist = 0.5;
   _phase_dist_ofs = 0;
   _inv = false;
   _unipolar = false;
   _variation [0] = 0;
   _variation [1] = 0;
   _snh_ratio = 0;
   _smooth_ratio = 0;
   _type = Type_SINE;
   _snh_flag = false;
   _smooth_flag = false;
   _snh_pos = 0;
   _snh_step = 0;
   _snh_val = 0;
   std::fill (std::begin (_smooth_state), std::end (_smooth_state), 0.0);
   _smooth_coef = 0;
   place_osc <OscSine> ();
   apply_settings ();
   set_phase (0);
}

void LfoModule::clear_buffers ()
{
   // The oscillator is cleared first, so that the hold and the smoother start from its value after
   // clearing.
   _osc_ptr->clear_buffers ();
   _snh_pos = 0;
   const double v = _osc_ptr->get_val ();
   _snh_val = v;
   for (double &s : _smooth_state)
   {
      s = v;
   }
}

void LfoModule::build_osc (Type type)
{
   switch (type)
   {
   case Type_SINE:       place_osc <OscSine> ();              break;
   case Type_TRIANGLE:   place_osc <OscTri> ();               break;
   case Type_SQUARE:     place_osc <OscSquare> ();            break;
   case Type_SAW:        place_osc <OscSaw> ();               break;
   case Type_PARABOLA:   place_osc <OscParabola> ();          break;
   case Type_N_PHASE:    place_osc <OscNPhase> (false);       break;
   case Type_BIPHASE:    place_osc <OscNPhase> (true);        break;
   case Type_VARISLOPE:  place_osc <OscVariSlope> ();         break;
   case Type_NOISE_FLT1: place_osc <OscNoiseFlt <1> > ();     break;
   case Type_NOISE_FLT2: place_osc <OscNoiseFlt <2> > ();     break;
   // Reached for Type_CUSTOM; set_type() has already checked that an oscillator is installed.
   default:              _osc_ptr = _custom_osc_uptr.get ();  break;
   }
}

template <class T, class... Args>
void LfoModule::place_osc (Args &&... args)
{
   static_assert (sizeof (T) <= STORAGE_SIZE, "oscillator too large for the module's storage");
   static_assert (alignof (T) <= STORAGE_ALIGN, "oscillator alignment above the storage's");
   // The previous oscillator is gone by this point, so an exception would leave _osc_ptr null.
   static_assert (std::is_nothrow_constructible <T, Args...>::value, "building an oscillator must not fail");
   _osc_ptr = new (_osc_storage) T (std::forward <Args> (args)...);
}

void LfoModule::destroy_osc ()
{
   // A custom oscillator belongs to its unique_ptr and is only let go here. One in the storage
   // needs an explicit destructor call, as it was made by placement new.
   if (_type != Type_CUSTOM && _osc_ptr != nullptr)
   {
      _osc_ptr->~OscInterface ();
   }
   _osc_ptr = nullptr;
}

// The oscillator takes the module's rate, period (which also recomputes
// smoothing and hold) and every setting given so far.
void LfoModule::apply_settings ()
{
   _osc_ptr->set_sample_freq (_sample_freq);
   set_period (_period);
   _osc_ptr->set_chaos (_chaos);
   _osc_ptr->set_phase_dist (_phase_dist);
   _osc_ptr->set_phase_dist_offset (_phase_dist_ofs);
   _osc_ptr->set_sign (_inv);
   _osc_ptr->set_polarity (_unipolar);
   _osc_ptr->set_variation (0, _variation [0]);
   _osc_ptr->set_variation (1, _variation [1]);
}

void LfoModule::advance (int nbr_spl)
{
   _osc_ptr->tick (nbr_spl);
   if (_smooth_flag)
   {
      const double in = _snh_flag ? _snh_val : _osc_ptr->get_val ();
      // One step stands for nbr_spl steps with a constant input: a coefficient of 0.5 over 2
      // samples gives g = 0.75, as two halvings of the distance would. The later stages take the
      // block's end value of the stage before as their input.
      const double g = 1 - fstb::pow_uint (_smooth_coef, nbr_spl);
      _smooth_state [0] += (in                - _smooth_state [0]) * g;
      _smooth_state [1] += (_smooth_state [0] - _smooth_state [1]) * g;
      _smooth_state [2] += (_smooth_state [1] - _smooth_state [2]) * g;
   }
   if (_snh_flag)
   {
      // Runs after the smoothing, so a value taken at the wrap reaches the smoother on the next
      // call; tick() splits the block for that reason.
      _snh_pos += nbr_spl * _snh_step;
      if (_snh_pos >= 1)
      {
         // Keeps the fraction past the wrap, so the hold's rate does not drift.
         _snh_pos -= std::floor (_snh_pos);
         _snh_val = _osc_ptr->get_val ();
      }
   }
}

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
