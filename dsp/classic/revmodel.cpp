/*
 * Feeds each input sample to the combs in parallel, sums their delayed outputs, passes the sum
 * through the all-passes in turn and mixes the result with the dry input. The constructor shares
 * out one storage array among the delay lines. A changed room size, damping, wet level, width or
 * mode reaches processmono only after update has run, while the dry level is read directly.
 */
#include "classic/revmodel.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr float FIXED_GAIN = 0.015f;

// Zero and denormal numbers (exponent bits all clear) read as 0.
inline float undenormalise (float x)
{
   uint32_t bits;
   std::memcpy (&bits, &x, sizeof (bits));
   return ((bits & 0x7F800000u) == 0) ? 0.f : x;
}

} // namespace

revmodel::revmodel ()
{
   // Combs take the first 11024 floats, all-passes the remaining 1563. The pointers aim into this
   // very object, so a member-wise copy would still use the old one's buffers.
   float *ptr = _storage.data ();
   for (int k = 0; k < NBR_COMBS; ++ k)
   {
      comb &c = _comb_arr [size_t (k)];
      c._buffer  = ptr;
      c._bufsize = COMB_LEN [k];
      ptr += COMB_LEN [k];
   }
   for (int k = 0; k < NBR_APS; ++ k)
   {
      allpass &a = _ap_arr [size_t (k)];
      a._buffer  = ptr;
      a._bufsize = AP_LEN [k];
      ptr += AP_LEN [k];
   }

   _wet = 1;
   update ();
   _roomsize = 0.84f;
   update ();
   _dry = 0;
   update ();
   _damp = 0.2f;
   update ();
   _width = 1;
   update ();
   _mode = 0;
   update ();

   mute ();
}

void revmodel::update ()
{
   _wet1 = (_width * 0.5f + 0.5f) * _wet;
   if (_mode >= 0.5f)
   {
      // With no input, full feedback and no damping, each comb repeats its content unchanged.
      _roomsize1 = 1;
      _damp1     = 0;
      _gain      = 0;
   }
   else
   {
      _roomsize1 = _roomsize;
      _damp1     = _damp;
      _gain      = FIXED_GAIN;
   }
   for (auto &c : _comb_arr)
   {
      c._feedback = _roomsize1;
      c._damp1    = _damp1;
      c._damp2    = 1 - _damp1;
   }
}

void revmodel::mute ()
{
   if (_mode >= 0.5f)
   {
      return;
   }
   // The combs' _filterstore and the positions are kept here, unlike in restart.
   std::fill (_storage.begin (), _storage.end (), 0.f);
}

void revmodel::restart ()
{
   std::fill (_storage.begin (), _storage.end (), 0.f);
   for (auto &c : _comb_arr)
   {
      c._filterstore = 0;
      c._bufidx = 0;
   }
   for (auto &a : _ap_arr)
   {
      a._bufidx = 0;
   }
}

void revmodel::processmono (float *buf, unsigned int nbr_spl)
{
   for (unsigned int i = 0; i < nbr_spl; ++ i)
   {
      const float x = buf [i];
      const float in = x * _gain;
      float acc = 0;
      for (auto &c : _comb_arr)
      {
         // Read before the write below, so the delay is exactly _bufsize samples: an impulse comes
         // back from the shortest comb 1116 samples later.
         const float y = undenormalise (c._buffer [c._bufidx]);
         c._filterstore = undenormalise (c._filterstore * c._damp1 + y * c._damp2);
         c._buffer [c._bufidx] = in + c._filterstore * c._feedback;
         if (++ c._bufidx >= c._bufsize)
         {
            c._bufidx = 0;
         }
         acc += y;
      }
      for (auto &a : _ap_arr)
      {
         const float b = undenormalise (a._buffer [a._bufidx]);
         const float out = b - acc;
         a._buffer [a._bufidx] = acc + b * a._feedback;
         if (++ a._bufidx >= a._bufsize)
         {
            a._bufidx = 0;
         }
         acc = out;
      }
      buf [i] = acc * _wet1 + x * _dry;
   }
}
