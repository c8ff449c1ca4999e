/*
 * Computes low-pass coefficients from the cutoff and applies them with the signs of the
 * one-sample-delay terms flipped, which mirrors the response around a quarter of the sample rate
 * and makes it a high-pass; at 44100 Hz a cutoff of 100 puts the -3 dB point at 21950 Hz.
 */
#include "classic/butterworth.h"

#include <cmath>

namespace
{

// The flush constant is the single-precision 1e-18.
constexpr double _anti_denormal = double (1e-18f);
constexpr uint32_t _hist_mask   = butterworth::_hist_len - 1;

} // namespace

butterworth::butterworth (double cutoff_hz, double sample_rate_hz)
:  hist_out (new double [_hist_len] ())
,  hist_in (new double [_hist_len] ())
,  cutoff (cutoff_hz)
,  sample_rate (sample_rate_hz)
{
   Compute_Coefs ();
}

butterworth::~butterworth ()
{
   delete [] hist_out;
   delete [] hist_in;
}

double butterworth::hp2_butterworth (double x)
{
   x = x + _anti_denormal - _anti_denormal;
   hist_in [pos & _hist_mask] = x;

   // At pos 0 the unsigned subtraction wraps and the mask yields 127, a slot that holds zero after
   // a clear.
   const uint32_t p1 = (pos - 1) & _hist_mask;
   const uint32_t p2 = (pos - 2) & _hist_mask;
   const double y =
        a0 * x
      - a1 * hist_in [p1]
      + a2 * hist_in [p2]
      + b1 * hist_out [p1]
      - b2 * hist_out [p2];

   if (std::isfinite (y))
   {
      hist_out [pos & _hist_mask] = y;
      ++ pos;
      last_out = y;
      return y;
   }

   Clear_Buffers ();
   last_out    = 0;
   hist_out [0] = 0;
   // The failed sample counts as one silent sample in slot 0.
   pos         = 1;

   return 0;
}

void butterworth::Clear_Buffers ()
{
   for (int i = 0; i < _hist_len; ++ i)
   {
      hist_out [i] = 0;
      hist_in [i]  = 0;
   }
   pos = 0;
   Compute_Coefs ();
}

void butterworth::Compute_Coefs ()
{
   C  = 1 / std::tan (3.141592654 * cutoff / sample_rate);
   a0 = 1 / (1 + 1.414213562 * C + C * C);
   a1 = 2 * a0;
   a2 = a0;
   b1 = 2 * (1 - C * C) * a0;
   b2 = (1 - 1.414213562 * C + C * C) * a0;
}
