/*
 * Smooths one normalised parameter. set_val picks a target and a step per sample, and
 * process_block advances by a whole block at a time, leaving the start and end values for the
 * readers. Conversion to natural units happens on reading, through the descriptor, which must be
 * set by then.
 */
#include "mfx/pi/ParamState.h"

#include <cassert>
#include <cmath>
#include <limits>

namespace mfx
{
namespace pi
{

void ParamState::set_desc (const piapi::ParamDescInterface &desc)
{
   _desc_ptr = &desc;
}

const piapi::ParamDescInterface & ParamState::use_desc () const
{
   assert (_desc_ptr != nullptr);
   return *_desc_ptr;
}

void ParamState::set_sample_freq (double sample_freq)
{
   assert (sample_freq > 0);
   _sample_freq   = sample_freq;
   _ramp_step_mul = compute_ramp_step_mul (_ramp_time, _sample_freq);
}

void ParamState::set_ramp_time (double t)
{
   assert (t >= 0);
   _ramp_time     = t;
   _ramp_step_mul = compute_ramp_step_mul (_ramp_time, _sample_freq);
}

void ParamState::set_val (double val)
{
   if (_ramp_time == 0)
   {
      // The block values are left alone: process_block sees that they differ from the target,
      // moves them and reports the change.
      _ramp_org = val;
      _val_tgt  = val;
      _val_cur  = val;
      _step     = 0;
   }
   else
   {
      // The ramp reaches val in exactly the ramp time from now. A new target
      // never slows down a ramp that keeps its direction.
      const double new_step = (val - _val_cur) * _ramp_step_mul;
      const bool   running  = (_val_tgt != _ramp_org);
      // With a 100-sample ramp from 0 to 1, the step is 0.01. If the target becomes 0.8 when the
      // value is 0.5, the new step would be 0.003; the old one is kept and gets there in 30
      // samples.
      if (! (   running
             && new_step * _step > 0
             && std::fabs (new_step) <= std::fabs (_step)))
      {
         _step = new_step;
      }
      _ramp_org = _val_cur;
      _val_tgt  = val;
   }
}

void ParamState::snap ()
{
   _ramp_org = _val_tgt;
   _val_cur  = _val_tgt;
   _val_beg  = _val_tgt;
   _val_end  = _val_tgt;
   _step     = 0;
}

bool ParamState::process_block (int nbr_spl)
{
   assert (nbr_spl > 0);

   bool notify_flag = false;
   if (_step != 0)
   {
      _val_beg  = _val_cur;
      _val_cur += _step * nbr_spl;
      // Multiplying by the step makes one test serve both directions. It is true on reaching or
      // passing the target, and the value is then put exactly on it.
      if ((_val_cur - _val_tgt) * _step >= 0)
      {
         _val_cur  = _val_tgt;
         _ramp_org = _val_tgt;
         _step     = 0;
      }
      _val_end    = _val_cur;
      notify_flag = true;
   }
   else
   {
      // Also taken on the block after a ramp's last one: the start value still lags there, so it
      // is levelled and reported once more.
      _val_end = _val_tgt;
      if (_val_beg != _val_tgt)
      {
         _val_beg    = _val_tgt;
         notify_flag = true;
      }
   }

   return notify_flag;
}

double ParamState::get_val_beg_nat () const
{
   return use_desc ().conv_nrm_to_nat (_val_beg);
}

double ParamState::get_val_end_nat () const
{
   return use_desc ().conv_nrm_to_nat (_val_end);
}

double ParamState::compute_ramp_step_mul (double ramp_time, double sample_freq)
{
   const double len = ramp_time * sample_freq;
   if (len == 0)
   {
      // Must not be multiplied by a zero distance, which would give NaN; set_val handles a zero
      // ramp time before using it.
      return std::numeric_limits<double>::infinity ();
   }
   return 1.0 / len;
}

} // namespace pi
} // namespace mfx
