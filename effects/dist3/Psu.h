#pragma once

#include <cstdint>

namespace mfx
{
namespace pi
{
namespace dist3
{

// A sagging power supply: full-wave rectified mains charge a positive and
// a negative rail; the signal drains the charge of the rail of its sign,
// and each rail limits its half of the signal with a soft knee from 0.75
// to 1.25 times the rail voltage.
class Psu
{
public:
   // Rail voltage: falls at once, rises through two one-pole stages
   class Smoother
   {
   public:
      inline void    follow (float t);

      float          _last = 0;
      float          _s    = 0;
      float          _y    = 0;   // Rail voltage
      float          _coef = 1;
   };

   // The rate the supply runs at (four times the host rate)
   void           set_sample_freq (float sample_freq);
   // Peak of the rectified mains
   void           set_amp (float amp);
   // Hz
   void           set_mains_freq (float freq);
   // Rails discharged, phase at 0
   void           clear_buffers ();
   // Phase advance per sample, a full turn being 2^32
   int32_t        get_phase_step () const { return _phase_step; }

   void           process_block (float data [], int nbr_spl);

   // One rail's step on a sample v of its own sign; x: the rectified mains
   inline void    process_polarity (Smoother &sm, float &q, float &v, float x) const;

private:
   static inline float
                  limit (float v, float y);
   void           update_derived ();

   float          _sample_freq = 0;
   float          _lambda      = 0.5f;  // Left after half a mains period
   float          _mains_freq  = 50;    // Hz
   float          _amp         = 10;
   float          _kq          = 1;     // Charge per volt
   float          _kv          = 1;     // Volt per charge
   Smoother       _sm_pos;
   Smoother       _sm_neg;
   float          _q_pos       = 0;
   float          _q_neg       = 0;
   int32_t        _phase       = 0;     // Full turn: 2^32
   int32_t        _phase_step  = 0;

}; // class Psu



void  Psu::Smoother::follow (float t)
{
   _last = t;
   if (t < _y)
   {
      _s = t;
      _y = t;
   }
   else
   {
      _s += (t - _s) * _coef;
      _y += (_s - _y) * _coef;
   }
}



void  Psu::process_polarity (Smoother &sm, float &q, float &v, float x) const
{
   if (x > sm._y)
   {
      // Charging
      sm.follow (x);
      const float    y = sm._y;
      q = _kq * y;
      v = limit (v, y);
   }
   else
   {
      v = limit (v, sm._y);
      if (v > 0)
      {
         q -= v;
         sm.follow (q * _kv);
      }
   }
}



// Soft limit of v under a rail y: identity up to 0.75 y, y from 1.25 y on,
// a parabola between that meets both with the same slope
float Psu::limit (float v, float y)
{
   if (v <= 0.75f * y)
   {
      return v;
   }
   if (v >= 1.25f * y)
   {
      return y;
   }
   const float    w = 1 - 2 * (v - 0.75f * y) / y;
   return 0.75f * y + 0.25f * y * (1 - w * w);
}



} // namespace dist3
} // namespace pi
} // namespace mfx
