/*
 * Computes the capacitor voltage one sample at a time. The setters only store values and raise
 * _stale_flag; process_block() rebuilds the derived coefficients when it finds the flag up, then
 * passes the samples through process_sample(). That method combines the input with the channel's
 * history from _s, and leaves the history ready for the next sample.
 */
#include "effects/dclip/DiodeModel.h"


#include <cassert>

namespace mfx
{
namespace pi
{
namespace dclip
{




void  DiodeModel::set_sample_freq (float sample_freq)
{
   assert (sample_freq > 0);

   _fs4        = sample_freq;
   _m4fs4      = -4 * sample_freq;
   _stale_flag = true;
}



void  DiodeModel::set_capa (float capa)
{
   assert (capa > 0);

   _c          = capa;
   _stale_flag = true;
}



void  DiodeModel::set_diodes (const DiodeParam &param)
{
   _diode_param = param;
   _stale_flag  = true;
}



void  DiodeModel::clear_buffers ()
{
   _s.fill (0);
}



void  DiodeModel::process_block (float * const data_arr [], int nbr_chn, int nbr_spl)
{
   assert (nbr_chn >= 1 && nbr_chn <= _max_nbr_chn);
   assert (nbr_spl == 0 || data_arr != nullptr);

   if (_stale_flag)
   {
      update_coef ();
   }

   if (nbr_chn == 2)
   {
      float *        d0_ptr = data_arr [0];
      float *        d1_ptr = data_arr [1];
      float          s0 = _s [0];
      float          s1 = _s [1];
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         d0_ptr [pos] = process_sample (d0_ptr [pos], s0);
         d1_ptr [pos] = process_sample (d1_ptr [pos], s1);
      }
      _s [0] = s0;
      _s [1] = s1;
   }
   else
   {
      float *        d_ptr = data_arr [0];
      float          s = _s [0];
      for (int pos = 0; pos < nbr_spl; ++pos)
      {
         d_ptr [pos] = process_sample (d_ptr [pos], s);
      }
      _s [0] = s;
   }
}



float DiodeModel::process_sample (float x, float &s) const
{
   // _k2 is positive, so the sign of u is also that of the voltage. It picks the one diode to
   // model; the current of the other is neglected.
   const float    u   = _k1 * x - s;
   const int      pol = (u < 0) ? 1 : 0;
   const float    p   = _k2 * u + _is_rp [pol];
   // The circuit gives y = p - Is Rp exp (y / nVt), so w = (p - y) / nVt satisfies w + ln w = a.
   // With the default values, from rest and x = 1, p is 1 / 8.76 = 0.114 V and a about -24.8: w is
   // almost 0 and y stays at 0.114 V.
   const float    a   = p * _inv_nvt [pol] + _l [pol];
   const float    w   = compute_omega (a);
   const float    y   = p - _nvt [pol] * w;
   // This history scales with the rate, so a value built at another rate does not fit.
   s = _m4fs4 * y - s;

   return y;
}



void  DiodeModel::update_coef ()
{
   const float    rc = _r * _c;
   const float    d  = 1 + 2 * _fs4 * rc;
   const float    rp = _r / d;
   _k1 = 1 / rc;
   _k2 = rc / d;
   for (int pol = 0; pol < 2; ++pol)
   {
      const float    sigma = (pol == 0) ? 1.f : -1.f;
      const float    is    = _diode_param [size_t (pol * 2)];
      const float    nvt   = _diode_param [size_t (pol * 2 + 1)] * _vt;
      _is_rp [pol]   = sigma * is * rp;
      _nvt [pol]     = sigma * nvt;
      _inv_nvt [pol] = sigma / nvt;
      // The logarithm needs a saturation current and an emission coefficient above 0.
      _l [pol]       = fast_ln (is * rp / nvt);
   }
   _stale_flag = false;
}



} // namespace dclip
} // namespace pi
} // namespace mfx
