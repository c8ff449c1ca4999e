/*
 * Builds repeatable test recordings, writes them with libsndfile, runs the host on them and reads
 * the band levels back from its printed text. Noise, bursts and phrases are made as floats, then a
 * dither function puts them on a bit depth's grid before a WAV writer stores them. Randomness
 * comes from generators seeded by the caller, so the same arguments repeat the same signal with
 * the same library. The final comparison needs alone.wav to be in the folder already.
 */
#include "Measure_Test_Support.h"

#include "Host_Run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <sstream>

namespace measure_test
{

double gate_rate (double rate)
{
   return std::max (rate, 44100.0);
}

velq_test::Program_Result measure (const velq_test::ScratchFolder &folder, const std::vector<std::string> &args)
{
   // Unlike the host_run launchers, this passes no plug-in path: args are the whole command line.
   return velq_test::run_program (VELQ_HOST, args, folder.file ("").getFullPathName ().toStdString (), host_run::MAX_SECONDS,
                                  host_run::MAX_HEAP_MB);
}

void write_float_wav (const juce::File &file, const Stereo &audio, int channels, double rate, int format)
{
   SF_INFO info {};
   info.samplerate = int (rate);
   info.channels = channels;
   info.format = format | SF_FORMAT_FLOAT;
   SNDFILE *sf = sf_open (file.getFullPathName ().toRawUTF8 (), SFM_WRITE, &info);
   // A failed ASSERT returns from this helper only; the calling test runs on.
   ASSERT_NE (sf, nullptr);
   std::vector<float> frames;
   for (size_t i = 0; i < audio [0].size (); ++i)
      for (int c = 0; c < channels; ++c)
         frames.push_back (audio [size_t (c)] [i]);
   sf_writef_float (sf, frames.data (), sf_count_t (audio [0].size ()));
   sf_close (sf);
}

void write_pcm_wav (const juce::File &file, const Stereo &audio, int channels, double rate, int bits)
{
   SF_INFO info {};
   info.samplerate = int (rate);
   info.channels = channels;
   info.format = SF_FORMAT_WAV | (bits == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24);
   SNDFILE *sf = sf_open (file.getFullPathName ().toRawUTF8 (), SFM_WRITE, &info);
   ASSERT_NE (sf, nullptr);
   std::vector<int> frames;
   // Samples are scaled to the full 32-bit range, of which the file keeps the top bits. The upper
   // clamp is one 24-bit step under full scale: 1.0 becomes 2147483392, while 2147483648 would not
   // fit an int.
   for (size_t i = 0; i < audio [0].size (); ++i)
      for (int c = 0; c < channels; ++c)
         frames.push_back (int (std::lround (std::clamp (double (audio [size_t (c)] [i]), -1.0, 1.0 - 1.0 / 8388608.0) * 2147483648.0)));
   sf_writef_int (sf, frames.data (), sf_count_t (audio [0].size ()));
   sf_close (sf);
}

void dither (Stereo &audio, int bits, unsigned seed)
{
   std::mt19937 rng (seed);
   // Two draws of up to half a step each add up to the triangular spread of one step either way.
   // Silence so comes out as -1, 0 or 1 step.
   std::uniform_real_distribution<double> step (-0.5, 0.5);
   const double steps = std::ldexp (1.0, bits - 1);
   for (auto &channel : audio)
      for (auto &x : channel)
         x = float (std::nearbyint (x * steps + step (rng) + step (rng)) / steps);
}


std::vector<float> noise (Colour colour, int length, unsigned seed)
{
   std::mt19937 rng (seed);
   std::normal_distribution<double> normal;
   std::vector<double> x (static_cast<size_t> (length));
   double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, walk = 0;
   for (auto &v : x)
   {
      // One draw per sample whatever the colour, so equal seeds give the colours the same
      // underlying noise.
      const double w = normal (rng);
      switch (colour)
      {
      case Colour::white:
         v = w;
         break;
      case Colour::pink:
         // A sum of first-order sections whose slopes add up to -3 dB an
         // octave over the audio band.
         b0 = 0.99886 * b0 + w * 0.0555179;
         b1 = 0.99332 * b1 + w * 0.0750759;
         b2 = 0.96900 * b2 + w * 0.1538520;
         b3 = 0.86650 * b3 + w * 0.3104856;
         b4 = 0.55000 * b4 + w * 0.5329522;
         b5 = -0.7616 * b5 - w * 0.0168980;
         v = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
         // Set after v is summed, so this term reaches the output one sample late.
         b6 = w * 0.115926;
         break;
      case Colour::brown:
         // The factor under 1 leaks the sum away slowly; a plain running sum would drift without
         // bound.
         walk = 0.998 * walk + w;
         v = walk;
         break;
      }
   }
   double power = 0;
   for (const double v : x)
      power += v * v;
   // Scaled by the RMS measured over the whole length, so a longer run with the same seed is not
   // sample for sample an extension of a shorter one.
   const double scale = 0.03 / std::sqrt (power / length);
   std::vector<float> out (static_cast<size_t> (length));
   for (size_t i = 0; i < x.size (); ++i)
      out [i] = float (x [i] * scale);
   return out;
}

double c_number (const char *text)
{
   // Stays -1 when the text doesn't start with a number.
   double v = -1.0;
   std::from_chars (text, text + std::strlen (text), v);
   return v;
}

double db (double power)
{
   return 10.0 * std::log10 (power);
}

Levels printed_levels (const std::string &out)
{
   Levels levels {};
   int found = 0;
   std::istringstream lines (out);
   for (std::string line; std::getline (lines, line);)
   {
      if (line.rfind ("param ", 0) != 0)
         continue;
      std::istringstream words (line);
      std::string word;
      int index = -1;
      words >> word >> index;
      // Each word overwrites the last, so the one just before dBFS is what stays. Halving the
      // index maps parameters to bands: 14 fills band 7.
      while (words >> word && word != "dBFS")
         levels [size_t (index / 2)] = c_number (word.c_str ());
      ++found;
   }
   // A wrong count fails the test but still returns; bands without a line stay 0.
   EXPECT_EQ (found, BANDS) << out;
   return levels;
}

std::vector<std::pair<int, int>> add_bursts (Stereo &audio, double rate, double from_s, double pause_s, unsigned seed)
{
   const int length = int (audio [0].size ());
   const std::vector<float> loud = noise (Colour::white, length, seed);
   // In frames of the file: at 22050 Hz this is 52920, which lasts 2.4 s there.
   const int settled = int (1.2 * gate_rate (rate));
   std::vector<std::pair<int, int>> pauses;
   const double pi = std::acos (-1.0);
   int at = int (from_s * rate);
   for (int k = 0; at < length; ++k)
   {
      // Burst lengths cycle through 0.6, 0.7 and 0.8 s, while tones and pauses cycle by four, so
      // the pairings vary.
      const int burst = int ((0.6 + 0.1 * (k % 3)) * rate);
      for (int i = 0; i < burst && at + i < length; ++i)
      {
         // Half a sine starts each burst from zero and brings it back, without a click.
         const double fade = std::sin (pi * i / burst);
         const float x = float (fade * (30.0 * loud [size_t (at + i)] + 0.5 * std::sin (2 * pi * 440.0 * (1 + k % 4) * i / rate)));
         audio [0] [size_t (at + i)] += x;
         audio [1] [size_t (at + i)] += 0.7f * x;
      }
      at += burst;
      const int pause = settled + int ((pause_s + 0.2 * (k % 4)) * rate);
      // Only pauses that end inside the file are returned, as first frame and one past the last.
      // With pause_s 1 the stretches last 1.0, 1.2, 1.4 and 1.6 s.
      if (at + pause <= length)
         pauses.emplace_back (at + settled, at + pause);
      at += pause;
   }
   return pauses;
}

void add_phrases (std::vector<float> &x, const std::vector<float> &voice, double rate, const Phrases &phrases, unsigned seed)
{
   const double pi = std::acos (-1.0);
   std::mt19937 rng (seed);
   std::uniform_real_distribution<double> part (phrases.part_s.first, phrases.part_s.second);
   std::uniform_real_distribution<double> pause (phrases.pause_s.first, phrases.pause_s.second);
   for (double t = phrases.from_s; t + phrases.end_s < double (x.size ()) / rate;)
   {
      const int first = int (t * rate);
      const int n = std::min (int (part (rng) * rate), int (x.size ()) - first);
      // The root makes the power, not the amplitude, follow half a sine. voice is read at x's own
      // positions, so it must be at least as long as x.
      for (int i = 0; i < n; ++i)
         x [size_t (first + i)] += float (phrases.gain * std::pow (std::sin (pi * i / n), 0.5) * voice [size_t (first + i)]);
      t += n / rate + pause (rng);
   }
}

std::vector<float> noise_at (Colour colour, int length, unsigned seed, double db_fs)
{
   std::vector<float> x = noise (colour, length, seed);
   // noise comes at RMS 0.03, so that is divided out: -50 dB needs a gain of about 0.105.
   const float gain = float (std::pow (10.0, db_fs / 20.0) / 0.03);
   for (auto &v : x)
      v *= gain;
   return x;
}

void shaped_dither (Stereo &audio, unsigned seed, bool low, int order)
{
   std::mt19937 rng (seed);
   std::uniform_real_distribution<double> step (-0.5, 0.5);
   const double steps = 32768.0;
   for (auto &channel : audio)
   {
      double e1 = 0, e2 = 0, e3 = 0, e4 = 0;
      for (auto &x : channel)
      {
         // Past errors are subtracted from the next samples with the filter's weights. An error of
         // one step comes back as -4, 6, -4 and 1 steps in the high shape, as 2 and 1 in the low
         // one. order matters only when low is set.
         const double fed = ! low ? 4.0 * e1 - 6.0 * e2 + 4.0 * e3 - e4 : order == 3 ? -3.0 * e1 - 3.0 * e2 - e3 : -2.0 * e1 - e2;
         const double want = x * steps - fed;
         const double got = std::nearbyint (want + step (rng) + step (rng));
         e4 = e3;
         e3 = e2;
         e2 = e1;
         // Taken against want, so the error fed back holds the dither as well as the rounding. The
         // older errors must be shifted first, or this one would overwrite e1 before it is passed
         // on.
         e1 = got - want;
         x = float (got / steps);
      }
   }
}

void lifted_shaped_dither (Stereo &audio, unsigned seed, double gain_db, int order)
{
   shaped_dither (audio, seed, true, order);
   const float gain = float (std::pow (10.0, gain_db / 20.0));
   for (auto &channel : audio)
      for (auto &x : channel)
         x *= gain;
   // The gain took the samples off the 16-bit grid; this puts them back on it, with draws of their
   // own from the next seed.
   dither (audio, 16, seed + 1);
}

void expect_as_alone (const velq_test::ScratchFolder &folder, const std::string &file, const std::string &name, double within)
{
   const auto reference = measure (folder, { "--measure", "alone.wav" });
   ASSERT_EQ (reference.exit_code, 0) << name << "\n" << reference.err;
   const auto result = measure (folder, { "--measure", file });
   ASSERT_EQ (result.exit_code, 0) << name << "\n" << result.err;
   // Levels alone could agree without any padding being found, so the printed notice is checked
   // too.
   EXPECT_NE (result.out.find ("padding: left out as no part of the recording: "), std::string::npos) << name << "\n"
                                                                                                  << result.out;
   const Levels expected = printed_levels (reference.out);
   const Levels measured = printed_levels (result.out);
   for (int b = 0; b < BANDS; ++b)
      EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], within) << name << ", band " << b << "\n" << result.out;
}

} // namespace measure_test
