#include "HostSignals.h"

#include <cmath>

juce::AudioBuffer<float> make_host_signal (const juce::String &kind, double sample_rate, double seconds)
{
   const int n = int (std::lround (sample_rate * seconds));
   juce::AudioBuffer<float> buf (2, n);
   buf.clear ();
   juce::Random rng (12345);
   const double two_pi = 2.0 * juce::MathConstants<double>::pi;

   for (int i = 0; i < n; ++i)
   {
      const double t = double (i) / sample_rate;
      float l = 0.0f;
      float r = 0.0f;
      if (kind == "sine")
      {
         l = r = float (0.5 * std::sin (two_pi * 440.0 * t));
      }
      else if (kind == "noise")
      {
         l = 0.5f * (rng.nextFloat () * 2.0f - 1.0f);
         r = 0.5f * (rng.nextFloat () * 2.0f - 1.0f);
      }
      else if (kind == "impulse")
      {
         l = r = (i % int (sample_rate) == 0) ? 1.0f : 0.0f;
      }
      else if (kind == "ramp")
      {
         // A line across the whole length, falling on the right: every
         // sample tells where it was, and which channel.
         l = float (0.9 * (2.0 * double (i) / double (n) - 1.0));
         r = -l;
      }
      else if (kind == "noisy")
      {
         // Tone bursts (half a second on, half off) over a steady hiss at
         // about -46 dBFS: what a noise gate is for.
         const bool on = std::fmod (t, 1.0) < 0.5;
         const double env = on ? std::min (1.0, std::fmod (t, 1.0) * 200.0) : 0.0;
         const double tone = 0.3 * std::sin (two_pi * 220.0 * t) + 0.15 * std::sin (two_pi * 330.0 * t)
                           + 0.08 * std::sin (two_pi * 1760.0 * t);
         l = float (env * tone) + 0.005f * (rng.nextFloat () * 2.0f - 1.0f);
         r = float (env * tone) + 0.005f * (rng.nextFloat () * 2.0f - 1.0f);
      }
      buf.setSample (0, i, l);
      buf.setSample (1, i, r);
   }
   return buf;
}
