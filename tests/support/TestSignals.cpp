/*
 * Generates test signals and measures levels, tones, frequencies and echoes in them. The functions
 * share no state, so equal arguments give equal results. The vector forms pass on to the pointer
 * forms, and results in decibels go through to_db, which bounds silence at a finite value.
 */
#include "support/TestSignals.h"

#include <algorithm>
#include <cmath>

namespace velq_test
{

std::vector<float> make_sine (int length, double freq_hz, double sample_rate, double amplitude, double phase)
{
   // A negative length gives an empty signal.
   std::vector<float> out (size_t (std::max (length, 0)));
   const double w = 2.0 * M_PI * freq_hz / sample_rate;
   for (size_t i = 0; i < out.size (); ++i)
      out [i] = float (amplitude * std::sin (w * double (i) + phase));
   return out;
}

std::vector<float> make_impulse (int length, int position, float amplitude)
{
   std::vector<float> out (size_t (std::max (length, 0)), 0.0f);
   if (position >= 0 && position < length)
      out [size_t (position)] = amplitude;
   return out;
}

std::vector<float> make_noise (int length, uint32_t seed, float amplitude)
{
   std::vector<float> out (size_t (std::max (length, 0)));
   // Xorshift never leaves the state 0, so seed 0 is replaced by 1 and gives the same noise as
   // seed 1.
   uint32_t s = seed ? seed : 1u;
   for (auto &v : out)
   {
      // xorshift32: small, reproducible and independent of the C library
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      v = amplitude * (float (double (s) / 4294967295.0) * 2.0f - 1.0f);
   }
   return out;
}

double rms (const float *data, int length)
{
   if (length <= 0)
      return 0.0;
   double sum = 0.0;
   for (int i = 0; i < length; ++i)
      sum += double (data [i]) * double (data [i]);
   return std::sqrt (sum / double (length));
}

Level_Range window_levels (const float *data, int win, int nbr_win)
{
   // Start values that the first window replaces; with no windows they are returned as they are.
   Level_Range r { 1e300, 0.0 };
   for (int w = 0; w < nbr_win; ++w)
   {
      const double lvl = rms (data + size_t (w) * size_t (win), win);
      r.lo = std::min (r.lo, lvl);
      r.hi = std::max (r.hi, lvl);
   }
   return r;
}

double Level_Range::spread_db () const
{
   // The floor avoids a division by zero: hi 1 over a silent window reads 600 dB.
   return to_db (hi / std::max (lo, 1e-30));
}

double rms (const std::vector<float> &data)
{
   return rms (data.data (), int (data.size ()));
}

double to_db (double linear)
{
   return 20.0 * std::log10 (std::max (linear, 1e-30));
}

double peak (const std::vector<float> &data)
{
   double p = 0.0;
   for (float v : data)
      p = std::max (p, double (std::fabs (v)));
   return p;
}

double goertzel (const float *data, int length, double freq_hz, double sample_rate)
{
   if (length <= 0)
      return 0.0;
   const double w = 2.0 * M_PI * freq_hz / sample_rate;
   const double coeff = 2.0 * std::cos (w);
   double s1 = 0.0;
   double s2 = 0.0;
   for (int i = 0; i < length; ++i)
   {
      const double s0 = double (data [i]) + coeff * s1 - s2;
      s2 = s1;
      s1 = s0;
   }
   // The last two states give the squared magnitude without complex arithmetic. Rounding can push
   // it slightly below zero, hence the clamp before the root. A sine of amplitude A over whole
   // periods has the magnitude A * length / 2, which the factor 2 / length turns back into A.
   const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
   return 2.0 * std::sqrt (std::max (power, 0.0)) / double (length);
}

double goertzel (const std::vector<float> &data, double freq_hz, double sample_rate)
{
   return goertzel (data.data (), int (data.size ()), freq_hz, sample_rate);
}

double tone_gain_db (const std::vector<float> &in, const std::vector<float> &out, double freq_hz, double sample_rate, int beg)
{
   // The length comes from in alone, so out must be at least as long.
   const int len = int (in.size ()) - beg;
   return to_db (
        goertzel (out.data () + beg, len, freq_hz, sample_rate)
      / goertzel (in.data () + beg, len, freq_hz, sample_rate)
   );
}

std::complex<double> tone_bin (const float *data, int length, double freq_hz, double sample_rate)
{
   if (length <= 0)
      return 0.0;
   const double w = 2.0 * M_PI * freq_hz / sample_rate;
   std::complex<double> sum = 0.0;
   for (int i = 0; i < length; ++i)
      sum += double (data [i]) * std::polar (1.0, -w * double (i));
   // A sine of phase p correlates to -i/2 * length * e^(ip); the factor i turns the angle back to
   // p.
   return sum * (2.0 / double (length)) * std::complex<double> (0.0, 1.0);
}

double zero_crossing_frequency (const float *data, int length, double sample_rate)
{
   double first = -1.0;
   double last = -1.0;
   int count = 0;
   for (int i = 1; i < length; ++i)
   {
      if (data [i - 1] < 0.0f && data [i] >= 0.0f)
      {
         // The straight line between the two samples gives the fraction: -1 followed by 3 crosses
         // at -1 / (-1 - 3) = 0.25 after sample i - 1.
         const double t = double (i - 1) + double (data [i - 1]) / (double (data [i - 1]) - double (data [i]));
         if (count == 0)
            first = t;
         last = t;
         ++count;
      }
   }
   if (count < 2)
      return 0.0;
   // Crossings bound one period fewer than their count: at samples 10, 110 and 210 and a rate of
   // 48000 this gives 2 * 48000 / 200 = 480 Hz.
   return double (count - 1) * sample_rate / (last - first);
}

Echo echo_at (const std::vector<float> &x, double t, int half_width)
{
   const int from = std::max (0, int (t) - half_width);
   const int to = std::min (int (x.size ()), int (t) + half_width + 1);
   double sum = 0;
   double moment = 0;
   for (int k = from; k < to; ++k)
   {
      sum += x [k];
      moment += double (x [k]) * (k - from);
   }
   // Positions are weighted by signed sample value, counted from the window's start: with from =
   // 90, a 1 at sample 100 and a 3 at 101 give 90 + 43 / 4 = 100.75.
   return Echo { sum, from + moment / sum };
}

double response_peak (const std::vector<float> &impulse_response, double sample_rate, double f_lo, double f_hi, double step_hz)
{
   double best_f = f_lo;
   double best_mag = -1.0;
   for (double f = f_lo; f <= f_hi; f += step_hz)
   {
      const double mag = goertzel (impulse_response, f, sample_rate);
      // Strictly greater, so the lowest of equally strong frequencies wins.
      if (mag > best_mag)
      {
         best_mag = mag;
         best_f = f;
      }
   }
   return best_f;
}

} // namespace velq_test
