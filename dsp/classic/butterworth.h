#pragma once

#include <cstdint>

// Second-order Butterworth-type section in double precision with 128-sample
// histories (only the two most recent samples are read). The classic
// distortion runs it as a high-pass here and as a low-pass in its own step,
// reading the fields directly.
class butterworth
{
public:
   static constexpr int _hist_len = 128;   // Power of 2

   butterworth (double cutoff_hz, double sample_rate);
   butterworth (const butterworth &other) = delete;
   butterworth & operator = (const butterworth &other) = delete;
   ~butterworth ();

   // High-pass with its -3 dB point at sample_rate / 2 - cutoff. A result
   // that is not finite restarts the filter from silence and gives 0.
   double hp2_butterworth (double x);
   // Clears both histories and recomputes the coefficients; the last
   // output stays.
   void Clear_Buffers ();

   double *hist_out = nullptr;   // Owned, _hist_len entries
   double *hist_in  = nullptr;   // Owned, _hist_len entries
   double C  = 0;
   double a0 = 0;
   double a1 = 0;
   double a2 = 0;
   double b1 = 0;
   double b2 = 0;
   double cutoff = 0;            // Hz
   uint32_t pos = 0;             // Sample count; histories at pos mod 128
   double last_out = 0;
   double sample_rate = 0;       // Hz

private:
   void Compute_Coefs ();
};
