#include "HostSignals.h"

#include "core/files/AtomicFileWrite.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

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

bool write_host_wav (const juce::String &path, const juce::AudioBuffer<float> &buffer, double sample_rate,
                     juce::String &error)
{
   const juce::File file = juce::File::getCurrentWorkingDirectory ().getChildFile (path);
   if (file.isDirectory ())
   {
      error = "it is a folder";
      return false;
   }
   // The whole file is made in memory first and then put in place in one
   // rename: a write that fails leaves the old file, which may be the input.
   juce::MemoryBlock bytes;
   {
      auto *stream = new juce::MemoryOutputStream (bytes, false);
      juce::WavAudioFormat wav;
      std::unique_ptr<juce::AudioFormatWriter> writer (
         wav.createWriterFor (stream, sample_rate, unsigned (buffer.getNumChannels ()), 32, {}, 0));
      if (writer == nullptr)
      {
         delete stream;
         error = "no WAV writer for " + juce::String (buffer.getNumChannels ()) + " channels at this rate";
         return false;
      }
      if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples ()))
      {
         error = "the samples could not be encoded";
         return false;
      }
   }
   errno = 0;
   if (! _write_file_atomically (file, bytes.getData (), bytes.getSize ()))
   {
      const int cause = errno;
      error = ! file.getParentDirectory ().isDirectory () ? juce::String ("its folder does not exist")
              : cause != 0                                ? juce::String (std::strerror (cause))
                                                          : juce::String ("the disk took less than the whole file");
      error += "; nothing was changed";
      return false;
   }
   return true;
}
