/*
 * Measures test signals held in JUCE buffers: mean power in fixed windows of each second, samples
 * that are not finite, and the place of the first channel's peak.
 */
#include "HostLevels.h"

#include <cmath>

namespace
{

// Within each second: the bursts sound for the first half.
constexpr double TONE_FROM = 0.1;
constexpr double TONE_TO = 0.45;
constexpr double PAUSE_FROM = 0.6;
constexpr double PAUSE_TO = 0.95;

// The 1e-40 keeps the logarithm finite: pure zeros give -400 dB, the same as when no window was
// counted.
double to_db (double sum_squares, double count)
{
   if (count <= 0.0)
      return -400.0;
   return 10.0 * std::log10 (sum_squares / count + 1e-40);
}

} // namespace

NoisyLevels measure_noisy_levels (const juce::AudioBuffer<float> &signal, double sample_rate, int offset,
                                  double from_seconds)
{
   double tone = 0.0;
   double tone_n = 0.0;
   double pause = 0.0;
   double pause_n = 0.0;
   const int n = signal.getNumSamples ();
   auto add = [&] (double begin_s, double end_s, double &sum, double &count)
   {
      const int begin = int (std::lround (begin_s * sample_rate)) + offset;
      const int end = int (std::lround (end_s * sample_rate)) + offset;
      // The loop below checks the seconds without the offset, so a shifted window can still leave
      // the buffer; it is then dropped whole, not cut short.
      if (begin < 0 || end > n)
         return;
      for (int ch = 0; ch < std::min (2, signal.getNumChannels ()); ++ch)
      {
         const float *x = signal.getReadPointer (ch);
         for (int i = begin; i < end; ++i)
            sum += double (x [i]) * double (x [i]);
         count += double (end - begin);
      }
   };
   // Starts at the next whole second: 1.2 gives 2. Power is summed over all windows before the
   // conversion, so the result is no mean of decibels.
   for (double s = std::ceil (from_seconds); (s + 1.0) * sample_rate <= double (n); s += 1.0)
   {
      add (s + TONE_FROM, s + TONE_TO, tone, tone_n);
      add (s + PAUSE_FROM, s + PAUSE_TO, pause, pause_n);
   }
   return { to_db (tone, tone_n), to_db (pause, pause_n) };
}

int count_nonfinite (const juce::AudioBuffer<float> &signal)
{
   int bad = 0;
   for (int ch = 0; ch < signal.getNumChannels (); ++ch)
   {
      const float *x = signal.getReadPointer (ch);
      for (int i = 0; i < signal.getNumSamples (); ++i)
         bad += std::isfinite (x [i]) ? 0 : 1;
   }
   return bad;
}

int peak_position (const juce::AudioBuffer<float> &signal, int length)
{
   const float *x = signal.getReadPointer (0);
   int best = 0;
   for (int i = 1; i < std::min (length, signal.getNumSamples ()); ++i)
   {
      // Strictly greater, so the first of equal peaks wins; an empty signal gives 0.
      if (std::fabs (x [i]) > std::fabs (x [best]))
         best = i;
   }
   return best;
}
