#include "effects/dclip/DiodeModel.h"

#include "fstb/Approx.h"

#include <cassert>

namespace mfx
{
namespace pi
{
namespace dclip
{

namespace
{

constexpr float   _ln2    = 0.69314718f;
constexpr float   _log2_e = 1.44269504f;

float fast_ln (float x)
{
   return _ln2 * fstb::Approx::log2 (x);
}

float fast_exp (float x)
{
   return fstb::Approx::exp2 (x * _log2_e);
}

} // namespace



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
   _s = 0;
}



void  DiodeModel::process_block (float data [], int nbr_spl)
{
   assert (nbr_spl == 0 || data != nullptr);

   if (_stale_flag)
   {
      update_coef ();
   }

   float          s = _s;
   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const float    u   = _k1 * data [pos] - s;
      const int      pol = (u < 0) ? 1 : 0;
      const float    p   = _k2 * u + _is_rp [pol];
      const float    a   = p * _inv_nvt [pol] + _l [pol];
      const float    w   = compute_omega (a);
      const float    y   = p - _nvt [pol] * w;
      data [pos] = y;
      s = _m4fs4 * y - s;
   }
   _s = s;
}



float DiodeModel::compute_omega (float a)
{
   float          w3 = 0;
   if (a >= 8)
   {
      w3 = a - fast_ln (a);
   }
   else if (a > -3.3414595f)
   {
      w3 = ((-0.0013142931f * a + 0.047759313f) * a + 0.36319527f) * a + 0.63131833f;
   }

   return w3 - (w3 - fast_exp (a - w3)) / (w3 + 1);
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
      _l [pol]       = fast_ln (is * rp / nvt);
   }
   _stale_flag = false;
}



} // namespace dclip
} // namespace pi
} // namespace mfx
