#include "effects/dclip/PreClipper.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace dclip
{

namespace
{

// Four-point polyBLAMP residual of a slope break at fraction d of the
// interval between the second and third samples
float blamp_0 (float d)
{
   const float    d2 = d * d;
   return (((-d / 120 + 1.f / 24) * d - 1.f / 12) * d + 1.f / 12) * d2 - d / 24 + 1.f / 120;
}

float blamp_1 (float d)
{
   const float    d2 = d * d;
   return ((d / 40 - 1.f / 12) * d2 + 1.f / 3) * d2 - d / 2 + 7.f / 30;
}

float blamp_2 (float d)
{
   const float    d2 = d * d;
   return (((-d / 40 + 1.f / 24) * d + 1.f / 12) * d + 1.f / 12) * d2 + d / 24 + 1.f / 120;
}

float blamp_3 (float d)
{
   const float    d2 = d * d;
   return d2 * d2 * d / 120;
}

} // namespace



void  PreClipper::set_threshold (float thr)
{
   assert (thr > 0);

   _thr = thr;
}



void  PreClipper::process_block (float data [], int nbr_spl)
{
   assert (nbr_spl == 0 || data != nullptr);

   for (int pos = 0; pos < nbr_spl; ++pos)
   {
      const float    x  = data [pos];
      float          c0 = (x < -_thr) ? -_thr : std::min (_thr, x);

      EventList &    cur = _ring [size_t (_ring_pos)];
      EventList &    prv = _ring [size_t ((_ring_pos + _ring_len - 1) % _ring_len)];
      cur._nbr_evt = 0;

      // q (d) = x1 + b d + a d^2 passes through x2, x1 and x at d = -1, 0, 1.
      // Its crossings with d in [-0.5, 0.5) belong to the two intervals
      // around x1.
      const float    b = 0.5f * (x - _x2);
      const float    a = 0.5f * (x + _x2) - _x1;
      if (a != 0)
      {
         find_crossings (cur, prv, a, b, _x1,  _thr);
         find_crossings (cur, prv, a, b, _x1, -_thr);
      }

      // The list of the interval before x1 is complete now.
      for (int k = 0; k < prv._nbr_evt; ++k)
      {
         const Event &  evt = prv._evt_arr [size_t (k)];
         const float    m   = std::min (std::fabs (evt._slope), _max_slope);
         const float    mu  = (evt._thr < 0) ? -m : m;
         const float    d   = evt._frac;
         _c3 -= mu * blamp_0 (d);
         _c2 -= mu * blamp_1 (d);
         _c1 -= mu * blamp_2 (d);
         c0  -= mu * blamp_3 (d);
      }

      data [pos] = _c3;
      _c3 = _c2;
      _c2 = _c1;
      _c1 = c0;
      _x2 = _x1;
      _x1 = x;
      _ring_pos = (_ring_pos + 1) % _ring_len;
   }
}



void  PreClipper::find_crossings (EventList &cur, EventList &prv, float a, float b, float c, float thr)
{
   const float    disc = b * b - 4 * a * (c - thr);
   if (disc > 0)
   {
      const float    sq     = std::sqrt (disc);
      const float    inv_2a = 0.5f / a;
      add_crossing (cur, prv, a, b, (sq - b) * inv_2a, thr);
      add_crossing (cur, prv, a, b, (-sq - b) * inv_2a, thr);
   }
}



void  PreClipper::add_crossing (EventList &cur, EventList &prv, float a, float b, float r, float thr)
{
   if (r >= -0.5f && r < 0.5f)
   {
      const float    slope = 2 * a * r + b;
      if (r >= 0)
      {
         cur.push (r, thr, slope);
      }
      else
      {
         prv.push (r + 1, thr, slope);
      }
   }
}



void  PreClipper::EventList::push (float frac, float thr, float slope)
{
   if (_nbr_evt < _max_nbr_evt)
   {
      _evt_arr [size_t (_nbr_evt)] = Event { frac, thr, slope };
      ++ _nbr_evt;
   }
}



} // namespace dclip
} // namespace pi
} // namespace mfx
