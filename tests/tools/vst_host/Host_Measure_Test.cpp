// The host's measuring mode (--measure) against the gate itself: the level
// it prints for each band is the level the running gate's follower reads
// on the same audio, at every rate, and the noise it finds among wanted
// sound is the noise of the pauses, padding left out; what holds no noise
// alone is refused, and a noise that changes is told.

#include "Host_Run.h"
#include "Measure_Test_Support.h"
#include "Wav_Builder.h"

#include "effects/vstn/NoiseVostaneHarness.h"
#include "support/CommaLocale.h"
#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace measure_test;

namespace
{

// The audio as a FLAC file of 16-bit samples, as the library writes it.
void write_flac (const juce::File &file, const Stereo &audio, double rate)
{
   SF_INFO info {};
   info.samplerate = int (rate);
   info.channels = 2;
   info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
   SNDFILE *sf = sf_open (file.getFullPathName ().toRawUTF8 (), SFM_WRITE, &info);
   ASSERT_NE (sf, nullptr);
   std::vector<float> frames;
   for (size_t i = 0; i < audio [0].size (); ++i)
      for (const auto &channel : audio)
         frames.push_back (channel [i]);
   sf_writef_float (sf, frames.data (), sf_count_t (audio [0].size ()));
   sf_close (sf);
}

// The gate's linked follower, read from the meters that the running
// module writes back after each block (ControlBlock's Out_METER): the
// follower's power bent by the band-level law and a power per band.
Levels follower_from_meters (const velq_test::NoiseVostaneHarness::CtrlBlock &ctrl)
{
   static const double bend [BANDS] = { 0.9, 0.8, 0.8, 0.7, 0.6, 0.45, 0.4, 0.35 };
   Levels env {};
   for (int b = 0; b < BANDS; ++b)
   {
      const double nrm = std::pow (double (ctrl [size_t (16 + b)]), 1.0 / bend [b]);
      env [size_t (b)] = nrm < 0.25 ? nrm / 64.0 : std::exp (std::log (4096.0) * (nrm - 0.25) / 0.75) / 256.0;
   }
   return env;
}

// The running gate on the audio, both channels as the host feeds them (a
// mono file's one twice), in the plug-in's slices: the follower's mean
// power in each band over the samples of each stretch [from, to).
std::vector<Levels> gate_follower (const Stereo &audio, double rate, const std::vector<std::pair<int, int>> &stretches)
{
   velq_test::NoiseVostaneHarness gate (gate_rate (rate));
   std::vector<Levels> sum (stretches.size (), Levels {});
   std::vector<int> count (stretches.size (), 0);
   const int length = int (audio [0].size ());
   for (int pos = 0; pos + 64 <= length; pos += 64)
   {
      gate.process_block (audio [0].data () + pos, audio [1].data () + pos, 64);
      const Levels env = follower_from_meters (gate.get_ctrl_out ());
      for (size_t s = 0; s < stretches.size (); ++s)
         if (pos >= stretches [s].first && pos + 64 <= stretches [s].second)
         {
            for (int b = 0; b < BANDS; ++b)
               sum [s] [size_t (b)] += env [size_t (b)];
            ++count [s];
         }
   }
   for (size_t s = 0; s < stretches.size (); ++s)
      for (auto &v : sum [s])
         v /= std::max (count [s], 1);
   return sum;
}

// The printed value of parameter index, from the --param line.
double printed_setting (const std::string &out, int index)
{
   const std::string key = "--param " + std::to_string (index) + "=";
   const size_t at = out.rfind (key);
   EXPECT_NE (at, std::string::npos) << out;
   return at == std::string::npos ? -1.0 : c_number (out.c_str () + at + key.size ());
}

struct Noise_Case
{
   double rate;
   Colour colour;
   int channels;
};

class Measure_Against_Gate : public ::testing::TestWithParam<Noise_Case>
{
};

// A steady noise alone: each band's level is the level the gate's own
// follower reads on it, within 0.5 dB, at rates below, at and above
// 44.1 kHz, for noises whose power falls across the bands at 0, 3 and
// 6 dB an octave.
TEST_P (Measure_Against_Gate, EachBandReadsAsTheGatesFollower)
{
   const Noise_Case c = GetParam ();
   velq_test::ScratchFolder folder;
   const int length = int (c.rate * 12.0);
   Stereo audio { noise (c.colour, length, 7u), noise (c.colour, length, 8u) };
   if (c.channels == 1)
      audio [1] = audio [0];
   write_float_wav (folder.file ("noise.wav"), audio, c.channels, c.rate);

   const auto result = measure (folder, { "--measure", "noise.wav" });
   ASSERT_EQ (result.exit_code, 0) << result.err;
   EXPECT_NE (result.err.find ("warning: noise.wav holds nothing but a steady noise"), std::string::npos) << result.err;
   const Levels measured = printed_levels (result.out);

   // The follower settles within a second of the start.
   const Levels gate = gate_follower (audio, c.rate, { { int (c.rate), length } }) [0];
   for (int b = 0; b < BANDS; ++b)
      EXPECT_NEAR (measured [size_t (b)], db (gate [size_t (b)]), 0.5) << "band " << b << "\n" << result.out;
}

std::string case_name (const ::testing::TestParamInfo<Noise_Case> &info)
{
   static const char *const colours [] = { "white", "pink", "brown" };
   return std::string (colours [int (info.param.colour)]) + "_" + std::to_string (int (info.param.rate)) + "_"
          + (info.param.channels == 1 ? "mono" : "stereo");
}

INSTANTIATE_TEST_SUITE_P (Rates, Measure_Against_Gate,
                          ::testing::Values (Noise_Case { 8000, Colour::white, 2 }, Noise_Case { 8000, Colour::pink, 2 },
                                             Noise_Case { 8000, Colour::brown, 1 }, Noise_Case { 44100, Colour::white, 2 },
                                             Noise_Case { 44100, Colour::pink, 1 }, Noise_Case { 44100, Colour::brown, 2 },
                                             Noise_Case { 48000, Colour::white, 1 }, Noise_Case { 48000, Colour::pink, 2 },
                                             Noise_Case { 48000, Colour::brown, 2 }, Noise_Case { 96000, Colour::white, 2 },
                                             Noise_Case { 96000, Colour::pink, 2 }, Noise_Case { 96000, Colour::brown, 2 }),
                          case_name);

// The follower's mean power over stretches, in dB, band by band.
Levels mean_over (const Stereo &audio, double rate, const std::vector<std::pair<int, int>> &stretches)
{
   const auto each = gate_follower (audio, rate, stretches);
   Levels level {};
   for (int b = 0; b < BANDS; ++b)
   {
      double power = 0;
      for (const auto &p : each)
         power += p [size_t (b)];
      level [size_t (b)] = db (power / double (each.size ()));
   }
   return level;
}

struct Pause_Case
{
   double rate;
   Colour colour;
   double swing_db;   // a slow swing of the noise's level, each way
};

// Bursts of a loud sound over a noise, with pauses between them: the level
// found is the noise's level over all of its pauses as the follower reads
// it there, within 0.5 dB in every band, SUB too, not the quietest of many
// noisy measures: for noises that fall by 3 and 6 dB an octave, and for
// one whose level swings slowly by 3 dB each way, which no band's width
// may cut where it is loud.
TEST (Measure_Finds_Noise, TheNoiseOfAllThePausesWithoutBias)
{
   for (const Pause_Case c : { Pause_Case { 22050, Colour::pink, 0.0 }, Pause_Case { 48000, Colour::pink, 0.0 },
                               Pause_Case { 44100, Colour::brown, 0.0 }, Pause_Case { 44100, Colour::pink, 3.0 } })
   {
      velq_test::ScratchFolder folder;
      const int length = int (c.rate * 30.0);
      Stereo audio { noise (c.colour, length, 21u), noise (c.colour, length, 22u) };
      const double pi = std::acos (-1.0);
      for (auto &channel : audio)
         for (int i = 0; i < length; ++i)
            channel [size_t (i)] *= float (std::pow (10.0, c.swing_db * std::sin (2 * pi * i / c.rate / 7.0) / 20.0));
      const auto pauses = add_bursts (audio, c.rate, 0.5, 0.5, 23u);
      for (auto &channel : audio)
         for (auto &x : channel)
            x *= 0.01f;
      write_float_wav (folder.file ("bursts.wav"), audio, 2, c.rate);

      const auto result = measure (folder, { "--measure", "bursts.wav" });
      ASSERT_EQ (result.exit_code, 0) << result.err;
      EXPECT_TRUE (result.err.empty ()) << result.err;
      const Levels measured = printed_levels (result.out);
      const Levels in_pauses = mean_over (audio, c.rate, pauses);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], in_pauses [size_t (b)], 0.5)
            << "band " << b << " at " << c.rate << " Hz, colour " << int (c.colour) << ", swing " << c.swing_db << " dB\n"
            << result.out;
   }
}

struct Pad_Case
{
   const char *name;
   int bits;
   double seconds;   // of padding at each end
   bool dithered;    // or digital silence
   double offset;    // under the dither, the recording too
   double fade;      // seconds of the recording faded in from the padding
};

// A recording padded as an editor exports it, at each end: digital
// silence, the dither of its 16 or 24 bits for 0.3 to 3 s, dither over an
// offset, a fade-in from dither or from the file's start. The padding and
// the fade are no part of its noise: every band reads within 1 dB of the
// recording with them cut off. A stretch over the dither alone has no
// noise to measure, as digital silence has none; over it in part, the
// noise beside it is taken.
TEST (Measure_Padding, IsNoPartOfTheNoise)
{
   const double rate = 44100;
   const int length = int (rate * 12.0);
   Stereo core { noise (Colour::pink, length, 61u), noise (Colour::pink, length, 62u) };
   // A lead of noise, faded in where a case fades.
   add_bursts (core, rate, 2.5, 0.5, 63u);
   for (auto &channel : core)
      for (auto &x : channel)
         x *= 0.03f;
   const Pad_Case cases [] = {
      { "zeros", 16, 3.0, false, 0.0, 0.0 },       { "dither16-0.3", 16, 0.3, true, 0.0, 0.0 },
      { "dither16-1", 16, 1.0, true, 0.0, 0.0 },   { "dither16-3", 16, 3.0, true, 0.0, 0.0 },
      { "dither24-3", 24, 3.0, true, 0.0, 0.0 },   { "offset-1", 16, 1.0, true, 1.0 / 4096.0, 0.0 },
      { "fade-from-dither", 16, 1.0, true, 0.0, 2.0 }, { "fade-from-start", 16, 0.0, true, 0.0, 2.0 },
   };
   for (const auto &c : cases)
   {
      velq_test::ScratchFolder folder;
      const int pad = int (c.seconds * rate);
      Stereo cut = core;
      Stereo padded;
      for (int ch = 0; ch < 2; ++ch)
      {
         for (auto &x : cut [size_t (ch)])
            x += float (c.offset);
         padded [size_t (ch)].assign (size_t (length + 2 * pad), float (c.offset));
         for (int i = 0; i < length; ++i)
         {
            const double fade = c.fade > 0.0 ? std::min (1.0, i / (c.fade * rate)) : 1.0;
            padded [size_t (ch)] [size_t (pad + i)] = float (c.offset + fade * (core [size_t (ch)] [size_t (i)]));
         }
      }
      dither (cut, c.bits, 64u);
      if (c.dithered)
         dither (padded, c.bits, 65u);
      else
      {
         // Digital silence added after the dither.
         Stereo middle;
         for (int ch = 0; ch < 2; ++ch)
            middle [size_t (ch)].assign (padded [size_t (ch)].begin () + pad, padded [size_t (ch)].begin () + pad + length);
         dither (middle, c.bits, 65u);
         for (int ch = 0; ch < 2; ++ch)
            std::copy (middle [size_t (ch)].begin (), middle [size_t (ch)].end (), padded [size_t (ch)].begin () + pad);
      }
      write_pcm_wav (folder.file ("cut.wav"), cut, 2, rate, c.bits);
      write_pcm_wav (folder.file ("padded.wav"), padded, 2, rate, c.bits);

      const auto reference = measure (folder, { "--measure", "cut.wav" });
      const auto result = measure (folder, { "--measure", "padded.wav" });
      ASSERT_EQ (result.exit_code, 0) << c.name << "\n" << result.err;
      const Levels expected = printed_levels (reference.out);
      const Levels measured = printed_levels (result.out);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << c.name << ", band " << b << "\n" << result.out;
      if (c.dithered)
      {
         EXPECT_NE (result.out.find ("padding: left out as no part of the recording: "), std::string::npos) << c.name << "\n" << result.out;
      }

      if (std::string (c.name) == "dither16-3")
      {
         // Over the dither alone, refused where it lies; in part, the
         // noise beside it taken and the dither left out, where it lies.
         const auto over = measure (folder, { "--measure", "padded.wav", "--stretch", "0.5,1" });
         EXPECT_EQ (over.exit_code, 1) << over.out;
         EXPECT_TRUE (over.out.empty ()) << over.out;
         EXPECT_EQ (over.err.rfind ("error: --stretch 0.5,1: padded.wav holds the dither of 16-bit samples from 0.500 s to 1.500 s, padding", 0), 0u)
            << over.err;
         const auto part = measure (folder, { "--measure", "padded.wav", "--stretch", "2.5,1" });
         EXPECT_EQ (part.exit_code, 0) << part.err;
         EXPECT_NE (part.out.find ("as given; left out, the dither of 16-bit samples from 2.500 s to 2.9"), std::string::npos) << part.out;
      }
   }
}

// A held note of an organ: eight harmonics.
void add_note (std::vector<float> &x, double rate, double frequency, int from, int to, double amplitude)
{
   const double pi = std::acos (-1.0);
   for (int i = from; i < to; ++i)
   {
      const double t = double (i - from) / rate;
      const double shape = std::min ({ 1.0, t / 0.05, double (to - i) / rate / 0.1 });
      double s = 0;
      for (int k = 1; k <= 8; ++k)
         s += std::sin (2 * pi * frequency * k * t + k) / k;
      x [size_t (i)] += float (amplitude * shape * s);
   }
}

// Music without a pause: held chords over a faint hiss, a soft passage
// 18 dB under the rest. Its quietest steady stretch is the soft chords, as
// steady as a noise in level; they are not taken for the noise. And one
// chord held throughout is one steady sound, no noise either.
TEST (Measure_Finds_Noise, HeldChordsAreNoNoise)
{
   const double rate = 44100;
   const double semitone = std::pow (2.0, 1.0 / 12.0);
   struct Piece
   {
      const char *name;
      std::vector<std::vector<int>> chords;   // semitones from middle C, 2 s each
      std::vector<double> levels;             // each chord's amplitude
      const char *refusal;
   };
   const std::vector<Piece> pieces {
      { "music.wav",
        { { -12, 0, 4, 7 }, { -7, 0, 5, 9 }, { -10, 2, 5, 9 }, { -8, 4, 7, 11 }, { -7, 5, 9, 12 }, { -5, 2, 7, 11 } },
        { 0.05, 0.05, 0.006, 0.006, 0.006, 0.05 },
        "error: no stretch of music.wav holds the noise alone: its quietest steady sound" },
      { "chord.wav", { { -12, 0, 4, 7 }, { -12, 0, 4, 7 }, { -12, 0, 4, 7 } }, { 0.05, 0.05, 0.05 },
        "error: chord.wav is one steady sound throughout, with tones in" } };
   for (const auto &piece : pieces)
   {
      velq_test::ScratchFolder folder;
      const int chord_length = int (2.0 * rate);
      const int length = chord_length * int (piece.chords.size ()) + int (0.1 * rate);
      Stereo audio { noise (Colour::pink, length, 31u), noise (Colour::pink, length, 32u) };
      for (auto &channel : audio)
         for (auto &x : channel)
            x *= 0.01f;
      for (size_t k = 0; k < piece.chords.size (); ++k)
         for (const int s : piece.chords [k])
            for (auto &channel : audio)
               add_note (channel, rate, 261.63 * std::pow (semitone, s), int (k) * chord_length,
                         int (k + 1) * chord_length + int (0.1 * rate), piece.levels [k]);
      write_float_wav (folder.file (piece.name), audio, 2, rate);

      const auto result = measure (folder, { "--measure", piece.name });
      EXPECT_EQ (result.exit_code, 1) << result.out;
      EXPECT_TRUE (result.out.empty ()) << result.out;
      EXPECT_EQ (result.err.rfind (piece.refusal, 0), 0u) << result.err;
      EXPECT_NE (result.err.find ("--stretch START,LENGTH"), std::string::npos) << result.err;
      EXPECT_NE (result.err.find ("--param"), std::string::npos) << result.err;
   }
}

// A note of partials k = 1 to count at frequency * k with amplitudes
// 1 / k^tilt, shaped by an envelope from the note's start; each partial a
// turning phasor, far cheaper than a sine a sample.
void add_partials (std::vector<float> &x, double rate, double frequency, int count, double tilt,
                   const std::vector<float> &envelope)
{
   const double pi = std::acos (-1.0);
   for (int k = 1; k <= count && frequency * k < rate / 2.5; ++k)
   {
      const double w = 2 * pi * frequency * k / rate;
      const double c = std::cos (w);
      const double s = std::sin (w);
      double re = std::cos (double (k));
      double im = std::sin (double (k));
      const float a = float (1.0 / std::pow (double (k), tilt));
      const size_t n = std::min (x.size (), envelope.size ());
      for (size_t i = 0; i < n; ++i)
      {
         x [i] += a * envelope [i] * float (im);
         const double next = re * c - im * s;
         im = re * s + im * c;
         re = next;
      }
   }
}

// A struck note: eight partials a little sharp of the harmonics, each
// dying the faster the higher it lies, as a piano's do.
void add_struck (std::vector<float> &x, double rate, double frequency, const std::vector<float> &envelope)
{
   const double pi = std::acos (-1.0);
   for (int k = 1; k <= 8 && frequency * k < rate / 2.5; ++k)
   {
      const double w = 2 * pi * frequency * k * (1.0 + 0.0004 * k * k) / rate;
      const double fall = std::exp (-(0.8 + 0.4 * k) * frequency / 261.63 / rate);
      double re = std::cos (double (k)) / k;
      double im = std::sin (double (k)) / k;
      const double c = std::cos (w) * fall;
      const double s = std::sin (w) * fall;
      const size_t n = std::min (x.size (), envelope.size ());
      for (size_t i = 0; i < n; ++i)
      {
         x [i] += envelope [i] * float (im);
         const double next = re * c - im * s;
         im = re * s + im * c;
         re = next;
      }
   }
}

enum class Instrument
{
   organ,   // eight harmonics held
   pad,     // three detuned saws, 7 cents apart
   piano    // struck, dying
};

// Six triads, each step a semitone over C3, played in turn.
const int TRIADS [6][3] = { { 0, 4, 7 }, { 5, 9, 12 }, { 7, 11, 14 }, { 2, 5, 9 }, { 9, 12, 16 }, { 4, 7, 11 } };

// A triad of notes steps semitones over C3, as the instrument plays it,
// shaped by the envelope, its peak at 1.
std::vector<float> triad (const int (&steps) [3], Instrument instrument, double rate, const std::vector<float> &envelope)
{
   std::vector<float> chord (envelope.size (), 0.0f);
   for (const int step : steps)
   {
      const double f = 130.81 * std::pow (2.0, step / 12.0);
      if (instrument == Instrument::pad)
         for (const double cents : { -7.0, 0.0, 7.0 })
            add_partials (chord, rate, f * std::pow (2.0, cents / 1200.0), 8, 1.5, envelope);
      else if (instrument == Instrument::piano)
         add_struck (chord, rate, f, envelope);
      else
         add_partials (chord, rate, f, 8, 1.0, envelope);
   }
   float peak = 0.0f;
   for (const float x : chord)
      peak = std::max (peak, std::fabs (x));
   for (float &x : chord)
      x /= peak;
   return chord;
}

struct Music_Case
{
   double hold;    // seconds each chord
   double depth;   // of the soft passage, dB
   double soft;    // its seconds, from a third of the piece
   double hiss;    // dBFS
   Instrument instrument;
   double fan = 0.0;   // a fan's steady tone at 4.1 kHz, dBFS; 0: none
};

// Music without a pause, 16 s: chords of three notes from C3 to G4,
// changing every 0.5 to 8 s, each note of eight harmonics, a pad of
// detuned saws or struck, their peaks at -10 dBFS, a soft passage 18 to
// 30 dB down lasting 2 s to half of the piece, white hiss under all of it
// at -65 to -55 dBFS, and a fan's steady tone over it, high in the
// spectrum, or none. Its quietest steady sound is the soft passage, a
// chord at a change, or the low partials of a struck chord that has died
// into the hiss but for them, dying slowly beside the fan's steady line
// (too close together to stand out); none is
// taken for the noise, and the refusal names no stretch to measure in its
// place; a stretch named in the soft passage is refused where its notes
// change or die away within it, and taken with its tones said in one held
// chord.
TEST (Measure_Finds_Noise, MusicWithoutAPauseIsRefused)
{
   const double rate = 44100;
   const int length = int (16.0 * rate);
   using I = Instrument;
   const Music_Case cases [] = { { 0.5, 25, 4.0, -55, I::organ }, { 1, 18, 3.2, -60, I::organ }, { 2, 25, 6.0, -55, I::organ },
                                 { 4, 30, 8.0, -55, I::organ },   { 8, 30, 4.0, -65, I::organ }, { 2, 25, 2.0, -55, I::pad },
                                 { 1, 30, 8.0, -60, I::pad },     { 2, 18, 8.0, -55, I::piano },
                                 { 4, 20, 8.0, -60, I::piano, -40 } };
   for (const auto &c : cases)
   {
      velq_test::ScratchFolder folder;
      Stereo music { std::vector<float> (size_t (length), 0.0f), std::vector<float> (size_t (length), 0.0f) };
      const int hold = int (c.hold * rate);
      const int soft_from = int (length / 3.0 / hold) * hold;
      const int soft_to = soft_from + int (c.soft * rate);
      for (int at = 0, k = 0; at < length; at += hold, ++k)
      {
         // Each chord sounds 0.1 s into the next.
         const int span = std::min (hold + int (0.1 * rate), length - at);
         std::vector<float> envelope (size_t (span), 0.0f);
         for (int i = 0; i < span; ++i)
            envelope [size_t (i)] = float (std::min ({ 1.0, i / rate / (c.instrument == I::piano ? 0.003 : 0.05),
                                                       (hold + 0.1 * rate - i) / rate / 0.1 }));
         const std::vector<float> chord = triad (TRIADS [k % 6], c.instrument, rate, envelope);
         const double gain = std::pow (10.0, (-10.0 - (at >= soft_from && at < soft_to ? c.depth : 0.0)) / 20.0);
         for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < span; ++i)
               music [size_t (ch)] [size_t (at + i)] += float (gain * chord [size_t (i)] * (ch == 0 ? 1.0 : 0.9));
      }
      Stereo audio { noise (Colour::white, length, 71u), noise (Colour::white, length, 72u) };
      for (int ch = 0; ch < 2; ++ch)
         for (int i = 0; i < length; ++i)
            audio [size_t (ch)] [size_t (i)] = float (audio [size_t (ch)] [size_t (i)] / 0.03 * std::pow (10.0, c.hiss / 20.0)
                                                      + music [size_t (ch)] [size_t (i)]
                                                      + (c.fan < 0.0 ? std::sqrt (2.0) * std::pow (10.0, c.fan / 20.0)
                                                                          * std::sin (2.0 * std::acos (-1.0) * 4113.0 * i / rate) : 0.0));
      write_float_wav (folder.file ("music.wav"), audio, 2, rate);

      const auto result = measure (folder, { "--measure", "music.wav" });
      const std::string which = std::string (c.instrument == I::pad ? "pad" : c.instrument == I::piano ? "piano" : "organ") + ", chords of " + std::to_string (c.hold) + " s, "
                                + std::to_string (c.depth) + " dB down for " + std::to_string (c.soft) + " s, hiss at "
                                + std::to_string (c.hiss) + " dBFS" + (c.fan < 0.0 ? ", a fan" : "") + "\n";
      EXPECT_EQ (result.exit_code, 1) << which << result.out;
      EXPECT_TRUE (result.out.empty ()) << which << result.out;
      EXPECT_EQ (result.err.rfind ("error: no stretch of music.wav holds the noise alone: its quietest steady sound", 0), 0u)
         << which << result.err;
      EXPECT_EQ (result.err.find ("longest stretch"), std::string::npos) << which << result.err;

      // A stretch named in the soft passage, past the followers' fall, is
      // the user's word: refused where its notes change, beat or die away
      // within it, taken with its tones said where it lies in one held
      // organ chord.
      const double named_from = double (soft_from) / rate + 1.5;
      const std::string inside = std::to_string (named_from) + ",1";
      const bool held = c.instrument == I::organ && int ((named_from + 1.0) * rate) / hold == int (named_from * rate) / hold;
      const auto named = measure (folder, { "--measure", "music.wav", "--stretch", inside });
      if (held)
      {
         EXPECT_EQ (named.exit_code, 0) << which << named.err;
         EXPECT_NE (named.out.find ("as given; it holds tones in "), std::string::npos) << which << named.out;
      }
      else
      {
         EXPECT_EQ (named.exit_code, 1) << which << named.out;
         EXPECT_EQ (named.err.rfind ("error: --stretch " + inside + ": the stretch holds tones in ", 0), 0u) << which << named.err;
      }
   }
}

// Music with a gap, 25 s: chords from the start to 11 s and from 13 s to
// the end (an organ's or a piano's of 2 s, six triads in turn, so that
// each comes back), over a brown noise at -50 dBFS, alone in the gap. The noise is measured in the gap, and no change of it is
// told: a chord lies as steady as a noise from the gap to the file's end,
// and a piano's dying low partials lie steady over the brown noise in
// some bands, as a rumble that moves from pause to pause does; but their
// lines come and go from one run to the next, or die away, as notes do.
TEST (Measure_Finds_Noise, MusicWithGapsTellsNoChangeOfTheNoise)
{
   const double rate = 44100;
   const int length = int (25.0 * rate);
   struct Case
   {
      Instrument instrument;
      double hold;
   };
   for (const Case c : { Case { Instrument::organ, 2.0 }, Case { Instrument::piano, 2.0 } })
   {
      velq_test::ScratchFolder folder;
      std::vector<float> music (size_t (length), 0.0f);
      int k = 0;
      for (const auto &section : { std::pair<double, double> { 0.0, 11.0 }, std::pair<double, double> { 13.0, 25.0 } })
         for (double t = section.first; t < section.second - 1e-9; t += c.hold, ++k)
         {
            const int at = int (t * rate);
            const int span = std::min (int ((c.hold + 0.1) * rate), length - at);
            std::vector<float> envelope (size_t (span), 0.0f);
            for (int i = 0; i < span; ++i)
               envelope [size_t (i)] = float (std::min ({ 1.0, i / rate / (c.instrument == Instrument::piano ? 0.003 : 0.05), (span - i) / rate / 0.1 }));
            const std::vector<float> chord = triad (TRIADS [k % 6], c.instrument, rate, envelope);
            for (int i = 0; i < span; ++i)
               music [size_t (at + i)] += float (std::pow (10.0, -10.0 / 20.0) * chord [size_t (i)]);
         }
      Stereo alone { noise_at (Colour::brown, length, 81u, -50.0), noise_at (Colour::brown, length, 82u, -50.0) };
      Stereo audio = alone;
      for (int ch = 0; ch < 2; ++ch)
         for (int i = 0; i < length; ++i)
            audio [size_t (ch)] [size_t (i)] += music [size_t (i)] * (ch == 0 ? 1.0f : 0.9f);
      write_float_wav (folder.file ("music.wav"), audio, 2, rate);
      write_float_wav (folder.file ("alone.wav"), alone, 2, rate);

      const std::string which = c.instrument == Instrument::piano ? "piano\n" : "organ\n";
      const auto reference = measure (folder, { "--measure", "alone.wav" });
      ASSERT_EQ (reference.exit_code, 0) << which << reference.err;
      const auto result = measure (folder, { "--measure", "music.wav" });
      ASSERT_EQ (result.exit_code, 0) << which << result.err;
      EXPECT_EQ (result.err.find ("the noise changes"), std::string::npos) << which << result.err;
      const Levels expected = printed_levels (reference.out);
      const Levels measured = printed_levels (result.out);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << which << "band " << b << "\n" << result.out;
   }
}

// Music with a gap of 2.5 s at 16 kHz: an organ's chords of 2 s at
// -30 dBFS from the start to 8 s and from 10.5 s to 18 s, over a pink
// hiss at -60 dBFS, 2 s of silence at each end, exported with dither
// shaped as under 44.1 kHz, then +10 dB and a save at 16 bits that
// dithers again: the padding, of a shape but over dither's level, is left
// out, and the hiss is measured in the gap, within 1 dB of the hiss alone
// through the same export and save.
TEST (Measure_Finds_Noise, MusicWithAGapPastLiftedShapedDitherAtItsEnds)
{
   velq_test::ScratchFolder folder;
   const double rate = 16000;
   const int length = int (18.0 * rate);
   const int pad = int (2.0 * rate);
   std::vector<float> music (size_t (length), 0.0f);
   int k = 0;
   for (const auto &section : { std::pair<double, double> { 0.0, 8.0 }, std::pair<double, double> { 10.5, 18.0 } })
      for (double t = section.first; t < section.second - 1e-9; t += 2.0, ++k)
      {
         const int at = int (t * rate);
         const int span = std::min (int (std::min (2.1, section.second - t) * rate), length - at);
         std::vector<float> envelope (size_t (span), 0.0f);
         for (int i = 0; i < span; ++i)
            envelope [size_t (i)] = float (std::min ({ 1.0, i / rate / 0.05, (span - i) / rate / 0.1 }));
         const std::vector<float> chord = triad (TRIADS [k % 6], Instrument::organ, rate, envelope);
         for (int i = 0; i < span; ++i)
            music [size_t (at + i)] += float (std::pow (10.0, -30.0 / 20.0) * chord [size_t (i)]);
      }
   Stereo alone { noise_at (Colour::pink, length, 91u, -60.0), noise_at (Colour::pink, length, 92u, -60.0) };
   Stereo audio;
   for (int ch = 0; ch < 2; ++ch)
   {
      audio [size_t (ch)].assign (size_t (pad), 0.0f);
      for (int i = 0; i < length; ++i)
         audio [size_t (ch)].push_back (alone [size_t (ch)] [size_t (i)] + music [size_t (i)] * (ch == 0 ? 1.0f : 0.9f));
      audio [size_t (ch)].resize (size_t (length + 2 * pad), 0.0f);
   }
   lifted_shaped_dither (audio, 93u, 10.0);
   lifted_shaped_dither (alone, 95u, 10.0);
   write_pcm_wav (folder.file ("music.wav"), audio, 2, rate, 16);
   write_pcm_wav (folder.file ("alone.wav"), alone, 2, rate, 16);
   expect_as_alone (folder, "music.wav", "organ chords with a gap");
}

// Held chords without a pause over a hiss at -60 dBFS, at 8 kHz, padded
// with 1.2 s of silence at each end and exported at 16 bits with dither
// shaped low and steeply, as at rates under 44.1 kHz; then +8 dB and a
// save at 16 bits that dithers again, which hides the gain: the padding's
// frames lie over dither's level, of its shape. The recording is notes
// throughout and the padding no noise of its own: refused, not measured
// at the padding.
TEST (Measure_Finds_Noise, MusicPastShapedDitherAtItsEndsIsRefused)
{
   velq_test::ScratchFolder folder;
   const double rate = 8000;
   const int pad = int (1.2 * rate);
   const int chord = int (2.0 * rate);
   const int music = chord * 6;
   const int length = pad + music + pad;
   Stereo audio { std::vector<float> (size_t (length), 0.0f), std::vector<float> (size_t (length), 0.0f) };
   const auto hiss_l = noise (Colour::white, music, 91u);
   const auto hiss_r = noise (Colour::white, music, 92u);
   for (int i = 0; i < music; ++i)
   {
      audio [0] [size_t (pad + i)] = hiss_l [size_t (i)] / 0.03f * 0.001f;
      audio [1] [size_t (pad + i)] = hiss_r [size_t (i)] / 0.03f * 0.001f;
   }
   for (int k = 0; k < 6; ++k)
      for (const int step : TRIADS [k])
         for (auto &channel : audio)
            add_note (channel, rate, 130.81 * std::pow (2.0, step / 12.0), pad + k * chord,
                      std::min (pad + (k + 1) * chord + int (0.1 * rate), pad + music), k == 2 || k == 3 ? 0.004 : 0.04);
   lifted_shaped_dither (audio, 93u, 8.0, 3);
   write_pcm_wav (folder.file ("music.wav"), audio, 2, rate, 16);

   const auto result = measure (folder, { "--measure", "music.wav" });
   EXPECT_EQ (result.exit_code, 1) << result.out;
   EXPECT_TRUE (result.out.empty ()) << result.out;
   EXPECT_EQ (result.err.rfind ("error: no stretch of music.wav holds the noise alone: its quietest steady sound", 0), 0u) << result.err;
}

// Bursts of a voice's band with pauses of 2 s over a pink hiss at -70 dBFS,
// and a hum at 50 and 150 Hz, -61 dBFS, in the pauses alone or throughout:
// the hum is noise either way, read in the pauses as the gate's follower
// reads it there, SUB and LOW too.
TEST (Measure_Finds_Noise, AHumInThePausesIsNoise)
{
   const double rate = 44100;
   const int length = int (rate * 24.0);
   const double pi = std::acos (-1.0);
   for (const bool throughout : { false, true })
   {
      velq_test::ScratchFolder folder;
      Stereo audio { noise (Colour::pink, length, 81u), noise (Colour::pink, length, 82u) };
      for (auto &channel : audio)
         for (auto &x : channel)
            x *= 0.01f;
      Stereo bursts { std::vector<float> (size_t (length), 0.0f), std::vector<float> (size_t (length), 0.0f) };
      const auto pauses = add_bursts (bursts, rate, 0.5, 0.8, 83u);
      // Where no burst sounds, 1; under the bursts 0; 50 ms between.
      std::vector<float> between (size_t (length), 1.0f);
      const int edge = int (0.05 * rate);
      for (int i = 0; i < length; ++i)
      {
         const bool sounds = bursts [0] [size_t (i)] != 0.0f;
         between [size_t (i)] = sounds ? 0.0f : std::min (1.0f, i > 0 ? between [size_t (i) - 1] + 1.0f / float (edge) : 1.0f);
      }
      for (int i = length - 2; i >= 0; --i)
         between [size_t (i)] = std::min (between [size_t (i)], between [size_t (i) + 1] + 1.0f / float (edge));
      // The bursts high-passed at 300 Hz (two one-pole sections), as a
      // voice leaves the mains' low lines bare.
      const double pole = std::exp (-2 * pi * 300.0 / rate);
      for (auto &channel : bursts)
      {
         double in1 = 0, out1 = 0, in2 = 0, out2 = 0;
         for (auto &x : channel)
         {
            out1 = pole * (out1 + x - in1);
            in1 = x;
            out2 = pole * (out2 + out1 - in2);
            in2 = out1;
            x = float (out2);
         }
      }
      for (int ch = 0; ch < 2; ++ch)
         for (int i = 0; i < length; ++i)
         {
            const double t = i / rate;
            const double hum = 0.0013 * (std::sin (2 * pi * 50.0 * t) + 0.3 * std::sin (2 * pi * 150.0 * t + 1.0));
            audio [size_t (ch)] [size_t (i)] += float (0.01 * bursts [size_t (ch)] [size_t (i)] + hum * (throughout ? 1.0 : between [size_t (i)]));
         }
      write_float_wav (folder.file ("hum.wav"), audio, 2, rate);

      const auto result = measure (folder, { "--measure", "hum.wav" });
      ASSERT_EQ (result.exit_code, 0) << (throughout ? "throughout\n" : "in the pauses\n") << result.err;
      const Levels measured = printed_levels (result.out);
      const Levels in_pauses = mean_over (audio, rate, pauses);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], in_pauses [size_t (b)], 0.5)
            << (throughout ? "throughout" : "in the pauses") << ", band " << b << "\n" << result.out;
   }
}

// One steady sound with tones is one steady sound however it starts: a hum
// at 50, 150 and 250 Hz over a floor at -80 dBFS, a 1 kHz sine alone,
// started at once (their start rings through the bands for a second, the
// followers falling from it) or faded in. No measure tells it from a held
// chord: refused.
TEST (Measure_Finds_Noise, OneSteadySoundWithTonesIsRefusedHoweverItStarts)
{
   const double rate = 44100;
   const int length = int (rate * 10.0);
   const double pi = std::acos (-1.0);
   for (const bool hum : { true, false })
      for (const bool faded : { false, true })
      {
         velq_test::ScratchFolder folder;
         Stereo audio { noise (Colour::white, length, 91u), noise (Colour::white, length, 92u) };
         for (auto &channel : audio)
            for (int i = 0; i < length; ++i)
            {
               const double t = i / rate;
               const double tone = hum ? 0.05 * (std::sin (2 * pi * 50.0 * t) + std::sin (2 * pi * 150.0 * t) + std::sin (2 * pi * 250.0 * t))
                                       : 0.3 * std::sin (2 * pi * 1000.0 * t);
               channel [size_t (i)] = float ((hum ? channel [size_t (i)] / 0.03 * 1e-4 : 0.0) + tone * (faded ? std::min (1.0, t) : 1.0));
            }
         write_float_wav (folder.file ("steady.wav"), audio, 2, rate);

         const auto result = measure (folder, { "--measure", "steady.wav" });
         EXPECT_EQ (result.exit_code, 1) << hum << faded << "\n" << result.out;
         EXPECT_TRUE (result.out.empty ()) << hum << faded << "\n" << result.out;
         EXPECT_EQ (result.err.rfind ("error: steady.wav is one steady sound throughout, with tones in", 0), 0u)
            << hum << faded << "\n" << result.err;
      }
}

// A noise that changes is told, where and by how much, with what the
// pauses there will keep and the way out: a room noise at -60 dBFS that
// rises to -45 half-way; one that swings slowly by 5 dB each way, as wind
// does; one that a recorder's automatic gain raises by 12 dB in every
// pause. A steady one is not (TheNoiseOfAllThePausesWithoutBias).
TEST (Measure_Finds_Noise, ANoiseThatChangesIsTold)
{
   const double rate = 44100;
   const int length = int (rate * 30.0);
   const double pi = std::acos (-1.0);
   struct Change
   {
      const char *name;
      const char *says;
   };
   for (const Change c : { Change { "rises", "it lies 15." }, Change { "swings", "its level moves by " },
                           Change { "pumps", "within most pauses, as a recorder's automatic gain raises it" } })
   {
      velq_test::ScratchFolder folder;
      Stereo audio { noise (Colour::pink, length, 101u), noise (Colour::pink, length, 102u) };
      Stereo bursts { std::vector<float> (size_t (length), 0.0f), std::vector<float> (size_t (length), 0.0f) };
      add_bursts (bursts, rate, 0.5, 1.0, 103u);
      double gain_db = 0.0;
      for (int i = 0; i < length; ++i)
      {
         const double t = i / rate;
         const bool sounds = bursts [0] [size_t (i)] != 0.0f;
         if (std::string (c.name) == "rises")
            gain_db = t < 15.0 ? 0.0 : 15.0;
         else if (std::string (c.name) == "swings")
            gain_db = 5.0 * std::sin (2 * pi * t / 9.0);
         else
            gain_db = sounds ? 0.0 : std::min (12.0, gain_db + 8.0 / rate);
         for (int ch = 0; ch < 2; ++ch)
            audio [size_t (ch)] [size_t (i)] = float (0.03 * (audio [size_t (ch)] [size_t (i)] * std::pow (10.0, gain_db / 20.0)
                                                              + bursts [size_t (ch)] [size_t (i)]));
      }
      write_float_wav (folder.file ("changes.wav"), audio, 2, rate);

      const auto result = measure (folder, { "--measure", "changes.wav" });
      EXPECT_EQ (result.exit_code, 0) << c.name << "\n" << result.err;
      EXPECT_EQ (result.err.rfind ("warning: changes.wav: the noise changes: ", 0), 0u) << c.name << "\n" << result.err;
      EXPECT_NE (result.err.find (c.says), std::string::npos) << c.name << "\n" << result.err;
      EXPECT_TRUE (std::regex_search (result.err, std::regex ("will fall about [0-9]+ dB only; .*--offset [0-9]+"))) << c.name << "\n" << result.err;
      if (std::string (c.name) == "rises")
      {
         EXPECT_TRUE (std::regex_search (result.err, std::regex ("in the pauses from 1[5-7]\\.[0-9]+ s to 2[89]\\.[0-9]+ s"))) << result.err;
         // Thresholds far under the louder noise leave it whole: said so.
         const auto under = measure (folder, { "--measure", "changes.wav", "--offset", "-15" });
         EXPECT_NE (under.err.find ("and they will not fall at all; "), std::string::npos) << under.err;
         EXPECT_EQ (under.err.find ("-0 dB"), std::string::npos) << under.err;
      }
   }
}

// Tone bursts of half a second at 300 to 2000 Hz, one every 2 s from 1 s,
// over a white hiss at -66 dBFS.
std::vector<float> tone_bursts_over_hiss (int length, double rate, unsigned hiss_seed, unsigned pitch_seed)
{
   const double pi = std::acos (-1.0);
   std::vector<float> x = noise_at (Colour::white, length, hiss_seed, -66.0);
   std::mt19937 rng (pitch_seed);
   std::uniform_real_distribution<double> pitch (300.0, 2000.0);
   const int burst = int (0.5 * rate);
   for (double t = 1.0; (t + 0.5) * rate < length; t += 2.0)
   {
      const double f = pitch (rng);
      for (int i = 0; i < burst; ++i)
         x [size_t (int (t * rate) + i)] += float (0.25 * std::pow (std::sin (pi * i / burst), 2.0) * std::sin (2 * pi * f * i / rate));
   }
   return x;
}

// A noise of a spectrum of its own that joins half-way, at any level up to
// the parts': tone bursts over a hiss at -66 dBFS, and from 8 s a tone at
// 100 Hz or 1 kHz, or a rumble, 25 to 35 dB over the hiss in its bands,
// or a pink noise so loud that the bursts hardly stand 10 dB over it.
// Each is told, with where it joins; the hiss is measured where it lies
// alone. The louder such a noise, the more it lifted the pauses' level
// over the bands, so that they read as parts and went untold.
TEST (Measure_Finds_Noise, ALoudNoiseThatJoinsIsTold)
{
   const double rate = 44100;
   const int length = int (rate * 16.0);
   const double pi = std::acos (-1.0);
   struct Joins
   {
      const char *name;
      double db;
   };
   for (const Joins j : { Joins { "tone100", -35.0 }, Joins { "tone1000", -40.0 }, Joins { "tone100", -30.0 }, Joins { "rumble", -35.0 },
                         Joins { "hiss", -18.0 }, Joins { "hiss", -22.0 } })
   {
      velq_test::ScratchFolder folder;
      std::vector<float> x = tone_bursts_over_hiss (length, rate, 131u, 133u);
      const std::vector<float> rumble = noise_at (std::string (j.name) == "hiss" ? Colour::pink : Colour::brown, length, 132u, j.db);
      const double hz = std::string (j.name) == "tone100" ? 100.0 : 1000.0;
      for (int i = int (8.0 * rate); i < length; ++i)
      {
         const double on = std::min (1.0, (i - 8.0 * rate) / (0.05 * rate));
         x [size_t (i)] += float (on * (std::string (j.name) == "rumble" || std::string (j.name) == "hiss" ? double (rumble [size_t (i)])
                                                                          : std::sqrt (2.0) * std::pow (10.0, j.db / 20.0) * std::sin (2 * pi * hz * i / rate)));
      }
      write_float_wav (folder.file ("joins.wav"), { x, x }, 1, rate);
      const auto result = measure (folder, { "--measure", "joins.wav" });
      const std::string which = std::string (j.name) + " at " + std::to_string (j.db) + " dBFS\n";
      ASSERT_EQ (result.exit_code, 0) << which << result.err;
      EXPECT_TRUE (std::regex_search (result.err, std::regex ("warning: joins\\.wav: the noise changes: in the pauses from [89]\\.[0-9]{3} s")))
         << which << result.err;
   }
}

// A tone that comes and goes: tone bursts over a hiss at -66 dBFS, and a
// tone at 1 kHz from 6 s to 12 s, at -60 or -40 dBFS. Its pauses lie
// between pauses of the hiss alone, as a held chord's do in music with
// gaps, but its line holds under the bursts there too: it is told.
TEST (Measure_Finds_Noise, AToneThatComesAndGoesIsTold)
{
   const double rate = 44100;
   const int length = int (rate * 20.0);
   const double pi = std::acos (-1.0);
   for (const double db : { -60.0, -40.0 })
   {
      velq_test::ScratchFolder folder;
      std::vector<float> x = tone_bursts_over_hiss (length, rate, 141u, 142u);
      for (int i = int (6.0 * rate); i < int (12.0 * rate); ++i)
      {
         const double on = std::min ({ 1.0, (i - 6.0 * rate) / (0.05 * rate), (12.0 * rate - i) / (0.05 * rate) });
         x [size_t (i)] += float (on * std::sqrt (2.0) * std::pow (10.0, db / 20.0) * std::sin (2 * pi * 1000.0 * i / rate));
      }
      write_float_wav (folder.file ("tone.wav"), { x, x }, 1, rate);
      const auto result = measure (folder, { "--measure", "tone.wav" });
      ASSERT_EQ (result.exit_code, 0) << db << " dBFS\n" << result.err;
      EXPECT_NE (result.err.find ("warning: tone.wav: the noise changes: "), std::string::npos) << db << " dBFS\n" << result.err;
   }
}

// A steady line of lines: harmonics 1 to count of mains, the odd ones
// stronger, as a transformer's hum; RMS at db_fs.
std::vector<float> hum_at (int length, double rate, double mains, int count, double db_fs)
{
   const double pi = std::acos (-1.0);
   std::vector<double> x (static_cast<size_t> (length), 0.0);
   double power = 0.0;
   for (int k = 1; k <= count; ++k)
   {
      const double a = (k % 2 == 1 ? 1.0 : 0.5) / std::sqrt (double (k));
      power += a * a / 2.0;
      for (int i = 0; i < length; ++i)
         x [size_t (i)] += a * std::sin (2 * pi * mains * k * i / rate + k);
   }
   const double gain = std::pow (10.0, db_fs / 20.0) / std::sqrt (power);
   std::vector<float> out (static_cast<size_t> (length));
   for (int i = 0; i < length; ++i)
      out [size_t (i)] = float (gain * x [size_t (i)]);
   return out;
}

// One loud part from from_s for part_s, as a voice's: a noise 30 dB and
// more over the noise, its tone changing.
void add_part (Stereo &audio, double rate, double from_s, double part_s, unsigned seed)
{
   const double pi = std::acos (-1.0);
   const int at = int (from_s * rate);
   const int span = int (part_s * rate);
   const std::vector<float> loud = noise (Colour::pink, span, seed);
   for (int i = 0; i < span; ++i)
   {
      const double fade = std::sin (pi * i / span);
      const double pitch = 180.0 * (1.0 + 0.3 * std::sin (2 * pi * i / rate * 1.5));
      const float x = float (fade * (0.3 * loud [size_t (i)] + 0.02 * std::sin (2 * pi * pitch * i / rate)));
      audio [0] [size_t (at + i)] += x;
      audio [1] [size_t (at + i)] += 0.8f * x;
   }
}

// Every band of a measure's output within tolerance of the levels
// expected, SUB up to as far over as it says it may read.
void expect_within (const std::string &out, const Levels &expected, double tolerance, const std::string &name)
{
   const Levels measured = printed_levels (out);
   std::smatch said;
   const bool high = std::regex_search (out, said, std::regex ("settling: SUB's follower [^\n]* it may read up to ([0-9.]+) dB high"));
   const double bound = high ? c_number (said [1].str ().c_str ()) : 0.0;
   for (int b = 0; b < BANDS; ++b)
   {
      const double off = measured [size_t (b)] - expected [size_t (b)];
      EXPECT_TRUE (off >= -tolerance && off <= tolerance + (b == 0 ? bound : 0.0)) << name << ", band " << b << " off by " << off << "\n" << out;
   }
}

// Parts 0.4 to 0.8 s apart, as conversational speech pauses, a
// fifth of a second of the noise before the first and after the last:
// SUB's follower settles in no pause, the other bands do. Measured, every
// band within 2 dB of the noise alone, SUB but for as many dB high as it
// says it may read; not refused for one band.
TEST (Measure_Finds_Noise, ShortPausesAreMeasured)
{
   const double rate = 44100;
   const int length = int (rate * 14.0);
   for (const bool hum : { false, true })
   {
      velq_test::ScratchFolder folder;
      std::vector<float> alone = noise_at (Colour::pink, length, 141u, -62.0);
      if (hum)
      {
         const std::vector<float> h = hum_at (length, rate, 50.0, 5, -60.0);
         for (int i = 0; i < length; ++i)
            alone [size_t (i)] += h [size_t (i)];
      }
      std::vector<float> x = alone;
      add_phrases (x, noise (Colour::pink, length, 142u), rate, { 0.2, { 0.6, 1.2 }, { 0.4, 0.8 }, 1.4, 8.0 }, 143u);
      write_float_wav (folder.file ("short.wav"), { x, x }, 1, rate);
      write_float_wav (folder.file ("alone.wav"), { alone, alone }, 1, rate);
      const auto result = measure (folder, { "--measure", "short.wav" });
      ASSERT_EQ (result.exit_code, 0) << (hum ? "hum\n" : "hiss\n") << result.err;
      const auto whole = measure (folder, { "--measure", "alone.wav", "--stretch", "0.5,13" });
      ASSERT_EQ (whole.exit_code, 0) << whole.err;
      expect_within (result.out, printed_levels (whole.out), 2.0, hum ? "hum" : "hiss");
   }
}

// A deep rumble, as of traffic or an air duct: white noise through a high
// pass at 15 Hz and a low pass at 60 Hz, so that its power lies in a hump
// a few bins of the long spectra wide.
std::vector<float> rumble_at (int length, double rate, unsigned seed, double db_fs)
{
   const double pi = std::acos (-1.0);
   std::vector<double> x (size_t (length), 0.0);
   std::mt19937 rng (seed);
   std::normal_distribution<double> gauss;
   for (auto &v : x)
      v = gauss (rng);
   for (const auto& [hz, high] : { std::pair (15.0, true), std::pair (60.0, false) })
   {
      // A Butterworth section of the second order (bilinear).
      const double k = std::tan (pi * hz / rate);
      const double norm = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
      const double b0 = high ? norm : k * k * norm;
      const double b1 = high ? -2.0 * b0 : 2.0 * b0;
      const double a1 = 2.0 * (k * k - 1.0) * norm;
      const double a2 = (1.0 - std::sqrt (2.0) * k + k * k) * norm;
      double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
      for (auto &v : x)
      {
         const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
         x2 = x1;
         x1 = v;
         y2 = y1;
         y1 = y;
         v = y;
      }
   }
   double power = 0.0;
   for (const double v : x)
      power += v * v / length;
   const double gain = std::pow (10.0, db_fs / 20.0) / std::sqrt (power);
   std::vector<float> out (size_t (length), 0.0f);
   for (size_t i = 0; i < out.size (); ++i)
      out [i] = float (gain * x [i]);
   return out;
}

// Speech over a deep rumble at -75 dBFS, saved at 16 bits: a lead-in of
// 1.6 s, then phrases 0.3 to 0.9 s apart. The rumble's hump, some 8 bins of the lead-in's long
// spectrum wide, is no line of a note that no other pause holds: the
// lead-in is measured with the pauses, each band within 1 dB of the rumble
// alone (SUB within the bound it says).
TEST (Measure_Finds_Noise, ARumblesHumpIsNoLine)
{
   const double rate = 44100;
   const int length = int (rate * 12.0);
   for (const unsigned seed : { 2610u, 2700u, 2780u })
   {
      velq_test::ScratchFolder folder;
      const std::vector<float> alone = rumble_at (length, rate, seed, -75.0);
      std::vector<float> x = alone;
      add_phrases (x, noise (Colour::pink, length, seed + 1), rate, { 1.6, { 1.0, 2.5 }, { 0.3, 0.9 }, 3.5, 3.0 }, seed + 2);
      Stereo saved { x, x };
      Stereo saved_alone { alone, alone };
      dither (saved, 16, seed + 3);
      dither (saved_alone, 16, seed + 4);
      write_pcm_wav (folder.file ("speech.wav"), saved, 1, rate, 16);
      write_pcm_wav (folder.file ("alone.wav"), saved_alone, 1, rate, 16);
      const auto result = measure (folder, { "--measure", "speech.wav" });
      ASSERT_EQ (result.exit_code, 0) << seed << "\n" << result.err;
      EXPECT_EQ (result.out.find ("of notes that no other stretch holds"), std::string::npos) << seed << "\n" << result.out;
      const auto whole = measure (folder, { "--measure", "alone.wav", "--stretch", "0.5,11" });
      ASSERT_EQ (whole.exit_code, 0) << whole.err;
      expect_within (result.out, printed_levels (whole.out), 1.0, std::to_string (seed));
   }
}

// Parts 0.3 to 0.5 s apart over a pink hiss at -70 dBFS, a lead-in of
// 1.5 s before them. A 100 Hz tone at -50 dBFS, in the lead-in and the
// first pauses, leaves at 5 s: told, and the hiss of the pauses after it
// measured within 1 dB, though no follower falls to it there. So is a
// 50 Hz tone at -66 dBFS, in SUB alone, the parts 0.3 to 0.9 s apart: a
// pause too short for SUB's follower to fall in, between ones where it
// falls, tells nothing either way. The same file without the tone, and
// one whose lead-in follows digital silence (the followers rise from it,
// under the hiss), hold no quieter pauses. A stretch named over the
// lead-in, the louder side, tells the pauses of the hiss alone under it.
TEST (Measure_Finds_Noise, ANoiseThatLeavesWhereThePausesAreShortIsTold)
{
   const double rate = 44100;
   const int length = int (rate * 14.0);
   const double pi = std::acos (-1.0);
   struct Case
   {
      const char *name;
      bool tone;
      double silence_s;
      double tone_hz;
      double tone_db;
      double pauses_to_s;
   };
   for (const Case c : { Case { "leaves", true, 0.0, 100.0, -50.0, 0.5 }, Case { "in SUB", true, 0.0, 50.0, -66.0, 0.9 },
                         Case { "steady", false, 0.0, 0.0, 0.0, 0.5 }, Case { "after silence", false, 0.5, 0.0, 0.0, 0.5 } })
   {
      velq_test::ScratchFolder folder;
      const std::vector<float> alone = noise_at (Colour::pink, length, 151u, -70.0);
      std::vector<float> x = alone;
      if (c.tone)
         for (int i = 0; i < int (5.0 * rate); ++i)
         {
            const double off = std::min (1.0, (5.0 * rate - i) / (0.1 * rate));
            x [size_t (i)] += float (off * std::sqrt (2.0) * std::pow (10.0, c.tone_db / 20.0) * std::sin (2 * pi * c.tone_hz * i / rate));
         }
      const std::vector<float> voice = noise (Colour::white, length, 152u);
      std::mt19937 rng (153u);
      std::uniform_real_distribution<double> part (0.6, 1.2);
      std::uniform_real_distribution<double> pause (0.3, c.pauses_to_s);
      for (double t = 1.5; t + 1.4 < length / rate;)
      {
         const int first = int (t * rate);
         const int n = int (part (rng) * rate);
         for (int i = 0; i < n; ++i)
            x [size_t (first + i)] += float (8.0 * std::pow (std::sin (pi * i / n), 0.5) * voice [size_t (first + i)]);
         t += n / rate + pause (rng);
      }
      std::fill (x.begin (), x.begin () + int (c.silence_s * rate), 0.0f);
      write_float_wav (folder.file ("leaves.wav"), { x, x }, 1, rate);
      const auto result = measure (folder, { "--measure", "leaves.wav" });
      ASSERT_EQ (result.exit_code, 0) << c.name << "\n" << result.err;
      const bool told = std::regex_search (
         result.err, std::regex ("warning: leaves\\.wav: the noise changes: in the pauses from ([5-9]\\.[0-9]{3} s to 1[0-4]\\.[0-9]{3} s it "
                                 "lies [0-9.]+ dB under the noise measured|0\\.[0-9]{3} s to [1-5]\\.[0-9]{3} s it lies above)"));
      EXPECT_EQ (told, c.tone) << c.name << "\n" << result.err;
      if (! c.tone)
      {
         EXPECT_EQ (result.err.find ("under the noise measured"), std::string::npos) << c.name << "\n" << result.err;
      }
      else
      {
         write_float_wav (folder.file ("alone.wav"), { alone, alone }, 1, rate);
         const auto whole = measure (folder, { "--measure", "alone.wav", "--stretch", "0.5,13" });
         ASSERT_EQ (whole.exit_code, 0) << whole.err;
         const Levels measured = printed_levels (result.out);
         const Levels expected = printed_levels (whole.out);
         for (int b = 0; b < BANDS; ++b)
            EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << "band " << b << "\n" << result.out << result.err;
      }
      // Named over the lead-in, the tone with the hiss: the pauses of the
      // hiss alone lie under it, and are told.
      const auto named = measure (folder, { "--measure", "leaves.wav", "--stretch", "0.6,0.8" });
      ASSERT_EQ (named.exit_code, 0) << c.name << "\n" << named.err;
      EXPECT_EQ (named.err.find ("dB under the noise measured") != std::string::npos, c.tone) << c.name << "\n" << named.err;
   }
}

// Phrases 0.4 to 0.5 s apart, a pink hiss at -88 dBFS under them, loud
// enough that no follower falls to it in a pause; a 100 Hz tone at
// -64 dBFS in the lead-in and the first pause leaves at 2.8 s. The hiss
// of the pauses after it is measured within 1 dB by the bands' own
// levels there, and the tone told where it was found (the lead-in), with
// half a second of digital silence at the ends too.
TEST (Measure_Finds_Noise, TheQuieterNoiseOfShortPausesIsMeasured)
{
   const double rate = 44100;
   const int length = int (rate * 12.0);
   const double pi = std::acos (-1.0);
   for (const double silence_s : { 0.0, 0.5 })
   {
      velq_test::ScratchFolder folder;
      const std::vector<float> left = noise_at (Colour::pink, length, 161u, -88.0);
      const std::vector<float> right = noise_at (Colour::pink, length, 162u, -88.0);
      Stereo x { left, right };
      for (int i = 0; i < int (2.8 * rate); ++i)
      {
         const double off = std::min (1.0, (2.8 * rate - i) / (0.1 * rate));
         const float tone = float (off * std::sqrt (2.0) * std::pow (10.0, -64.0 / 20.0) * std::sin (2 * pi * 100.0 * i / rate));
         x [0] [size_t (i)] += tone;
         x [1] [size_t (i)] += tone;
      }
      // Phrases with syllables, four a second.
      const std::vector<float> voice = noise (Colour::pink, length, 163u);
      for (const auto &part : { std::make_pair (0.37, 2.3), std::make_pair (2.8, 4.9), std::make_pair (5.4, 8.2),
                                std::make_pair (8.6, 11.3) })
      {
         const int first = int (part.first * rate);
         const int n = int ((part.second - part.first) * rate);
         for (int i = 0; i < n; ++i)
         {
            const double syllables = 0.55 + 0.45 * std::sin (2 * pi * 4.0 * i / rate);
            const float v = float (8.0 * std::pow (std::sin (pi * i / n), 0.5) * syllables * syllables * voice [size_t (first + i)]);
            x [0] [size_t (first + i)] += v;
            x [1] [size_t (first + i)] += v;
         }
      }
      const int pad = int (silence_s * rate);
      for (auto &channel : x)
      {
         channel.insert (channel.begin (), size_t (pad), 0.0f);
         channel.insert (channel.end (), size_t (pad), 0.0f);
      }
      write_float_wav (folder.file ("leaves.wav"), x, 2, rate);
      write_float_wav (folder.file ("alone.wav"), { left, right }, 2, rate);
      const auto result = measure (folder, { "--measure", "leaves.wav" });
      ASSERT_EQ (result.exit_code, 0) << silence_s << "\n" << result.err;
      const auto whole = measure (folder, { "--measure", "alone.wav", "--stretch", "0.5,11" });
      ASSERT_EQ (whole.exit_code, 0) << whole.err;
      const Levels measured = printed_levels (result.out);
      const Levels expected = printed_levels (whole.out);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << silence_s << ", band " << b << "\n" << result.out << result.err;
      EXPECT_TRUE (std::regex_search (result.err, std::regex ("warning: leaves\\.wav: the noise changes: in the pauses from 0\\.[0-9]{3} s to "
                                                              "[01]\\.[0-9]{3} s it lies above the level measured by [0-9.]+ dB in SUB")))
         << silence_s << "\n" << result.err;
   }
}

struct Line_Case
{
   const char *name;
   double rate;
   int channels;
   double mains;      // 0: no hum
   int harmonics;
   double hum_db;
   double whine_hz;   // 0: no whine
   double whine_db;
   double hiss_db;    // pink, another in each channel
   double room_db;    // brown; 0: none
   bool memo;         // one part, the noise before and after it
   int whine_harmonics = 1;   // a fan's blade tone has some, 4 dB apart
   double drift = 0.0;        // of the whine's pitch, each way, over the file
   double vibrato = 0.0;      // each way, at 0.7 Hz
};

// Lines that keep their frequencies through the pauses, wherever they lie
// in the spectrum, are the recording's noise with what lies under them:
// mains hum of 50 or 60 Hz with 3 to 10 harmonics over room tone and a
// hiss that differs in each channel, or over a faint floor alone; a whine
// high in the spectrum over a pink hiss; a memo of one part with the same
// lines before and after it; a fan's blade tone and its harmonics, or a
// whine, whose pitch drifts by a percent or two over the file, or wavers,
// in proportion to itself. Each band reads within 1 dB of the noise alone,
// measured whole; a stretch named over a pause of the drifting fan, or
// over the whole of the fan alone, is taken, its tones said.
TEST (Measure_Finds_Noise, LinesThatKeepTheirFrequenciesAreNoise)
{
   const Line_Case cases [] = {
      { "mains-50-10-room-hiss", 48000, 2, 50, 10, -60, 0, 0, -63, -62, false },
      { "mains-60-3-alone", 44100, 2, 60, 3, -58, 0, 0, -90, 0, false },
      { "mains-50-6-mono", 44100, 1, 50, 6, -62, 0, 0, -66, -64, false },
      { "whine-12k", 44100, 2, 0, 0, 0, 12000, -66, -60, 0, false },
      { "whine-15.6k", 44100, 1, 0, 0, 0, 15600, -66, -60, 0, false },
      { "memo-hum", 44100, 1, 50, 5, -60, 0, 0, -72, 0, true },
      { "memo-whine", 48000, 2, 0, 0, 0, 8000, -64, -62, 0, true },
      { "fan-600-drifting", 44100, 1, 0, 0, 0, 600, -62, -66, 0, false, 4, 0.015, 0.0 },
      { "fan-1200-drifting", 44100, 2, 0, 0, 0, 1200, -62, -66, 0, false, 4, 0.01, 0.0 },
      { "whine-3150-wavering", 44100, 1, 0, 0, 0, 3150, -64, -66, 0, false, 1, 0.0, 0.003 },
      { "whine-15.6k-drifting", 44100, 1, 0, 0, 0, 15600, -64, -62, 0, false, 1, 0.002, 0.0 },
   };
   const double pi = std::acos (-1.0);
   for (const auto &c : cases)
   {
      velq_test::ScratchFolder folder;
      const int length = int (c.rate * (c.memo ? 6.0 : 20.0));
      Stereo hiss { noise_at (Colour::pink, length, 111u, c.hiss_db), noise_at (Colour::pink, length, 112u, c.hiss_db) };
      const std::vector<float> room = c.room_db < 0.0 ? noise_at (Colour::brown, length, 113u, c.room_db)
                                                      : std::vector<float> (size_t (length), 0.0f);
      const std::vector<float> hum = c.mains > 0.0 ? hum_at (length, c.rate, c.mains, c.harmonics, c.hum_db)
                                                   : std::vector<float> (size_t (length), 0.0f);
      // The whine's phase, its pitch drifting slowly over the file and
      // wavering at 0.7 Hz, each in proportion to itself.
      std::vector<double> whine (size_t (length), 0.0);
      double phase = 0.0;
      for (int i = 0; c.whine_hz > 0.0 && i < length; ++i)
      {
         const double t = i / c.rate;
         phase += 2 * pi * c.whine_hz / c.rate
                  * (1.0 + c.drift * std::sin (2 * pi * t / (1.3 * length / c.rate) + 0.4) + c.vibrato * std::sin (2 * pi * 0.7 * t));
         for (int h = 1; h <= c.whine_harmonics && h * c.whine_hz < 0.45 * c.rate; ++h)
            whine [size_t (i)] += std::sqrt (2.0) * std::pow (10.0, (c.whine_db - 4.0 * (h - 1)) / 20.0) * std::sin (h * phase + h);
      }
      Stereo noise_alone;
      for (int ch = 0; ch < 2; ++ch)
      {
         noise_alone [size_t (ch)].resize (size_t (length));
         for (int i = 0; i < length; ++i)
            noise_alone [size_t (ch)] [size_t (i)] = float (hiss [size_t (c.channels == 1 ? 0 : ch)] [size_t (i)]
                                                            + room [size_t (i)] + hum [size_t (i)] + whine [size_t (i)]);
      }
      Stereo audio = noise_alone;
      if (c.memo)
         add_part (audio, c.rate, 1.5, 3.0, 114u);
      else
      {
         Stereo bursts { std::vector<float> (size_t (length), 0.0f), std::vector<float> (size_t (length), 0.0f) };
         add_bursts (bursts, c.rate, 0.8, 0.6, 115u);
         for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
               audio [size_t (ch)] [size_t (i)] += 0.01f * bursts [size_t (ch)] [size_t (i)];
      }
      if (c.channels == 1)
         audio [1] = audio [0];
      write_float_wav (folder.file ("lines.wav"), audio, c.channels, c.rate);

      const auto result = measure (folder, { "--measure", "lines.wav" });
      ASSERT_EQ (result.exit_code, 0) << c.name << "\n" << result.err;
      const Levels measured = printed_levels (result.out);
      const Levels whole = mean_over (noise_alone, c.rate, { { int (gate_rate (c.rate)), length } });
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], whole [size_t (b)], 1.0) << c.name << ", band " << b << "\n" << result.out;
      if (c.drift > 0.01)
      {
         // The pause before the first burst holds the fan alone.
         const auto named = measure (folder, { "--measure", "lines.wav", "--stretch", "0.1,0.6" });
         EXPECT_EQ (named.exit_code, 0) << c.name << "\n" << named.err;
         EXPECT_NE (named.out.find ("as given; it holds tones in "), std::string::npos) << c.name << "\n" << named.out;
         // The fan alone, named over the whole file as its pitch drifts.
         write_float_wav (folder.file ("alone.wav"), noise_alone, c.channels, c.rate);
         const auto alone = measure (folder, { "--measure", "alone.wav", "--stretch", "0.5,19" });
         EXPECT_EQ (alone.exit_code, 0) << c.name << "\n" << alone.err;
         EXPECT_NE (alone.out.find ("as given; it holds tones in "), std::string::npos) << c.name << "\n" << alone.out;
      }
   }
}

// Padding is what the file's format adds and no recording chain does.
// Noise-shaped dither, however large its samples at the top of the
// spectrum, lies under plain dither where a noise would lie: 3 s of it at
// each end of an export are left out, and the noise reads as the same
// export cut. A rumble at -84 dBFS in a 16-bit file moves less than a few
// steps in a piece, and lies far over the dither where it lies: it is the
// recording's noise, read as the follower reads it in the pauses.
TEST (Measure_Padding, ShapedDitherIsPaddingARumbleIsNot)
{
   const double rate = 44100;
   const int length = int (rate * 14.0);
   {
      velq_test::ScratchFolder folder;
      Stereo core { noise_at (Colour::pink, length, 121u, -58), noise_at (Colour::pink, length, 122u, -58) };
      Stereo bursts { std::vector<float> (size_t (length), 0.0f), std::vector<float> (size_t (length), 0.0f) };
      add_bursts (bursts, rate, 1.5, 0.8, 123u);
      for (int ch = 0; ch < 2; ++ch)
         for (int i = 0; i < length; ++i)
            core [size_t (ch)] [size_t (i)] += 0.01f * bursts [size_t (ch)] [size_t (i)];
      const int pad = int (3.0 * rate);
      Stereo padded;
      for (int ch = 0; ch < 2; ++ch)
      {
         padded [size_t (ch)].assign (size_t (length + 2 * pad), 0.0f);
         std::copy (core [size_t (ch)].begin (), core [size_t (ch)].end (), padded [size_t (ch)].begin () + pad);
      }
      Stereo cut = core;
      shaped_dither (padded, 124u);
      shaped_dither (cut, 125u);
      write_pcm_wav (folder.file ("shaped.wav"), padded, 2, rate, 16);
      write_pcm_wav (folder.file ("cut.wav"), cut, 2, rate, 16);
      const auto reference = measure (folder, { "--measure", "cut.wav" });
      const auto result = measure (folder, { "--measure", "shaped.wav" });
      ASSERT_EQ (result.exit_code, 0) << result.err;
      EXPECT_NE (result.out.find ("padding: left out as no part of the recording: 5.9"), std::string::npos) << result.out;
      const Levels expected = printed_levels (reference.out);
      const Levels measured = printed_levels (result.out);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << "band " << b << "\n" << result.out;
   }
   {
      velq_test::ScratchFolder folder;
      Stereo audio { noise_at (Colour::brown, length, 126u, -84), noise_at (Colour::brown, length, 127u, -84) };
      Stereo bursts { std::vector<float> (size_t (length), 0.0f), std::vector<float> (size_t (length), 0.0f) };
      const auto pauses = add_bursts (bursts, rate, 0.5, 0.8, 128u);
      for (int ch = 0; ch < 2; ++ch)
         for (int i = 0; i < length; ++i)
            audio [size_t (ch)] [size_t (i)] += 0.01f * bursts [size_t (ch)] [size_t (i)];
      dither (audio, 16, 129u);
      write_pcm_wav (folder.file ("rumble.wav"), audio, 2, rate, 16);
      const auto result = measure (folder, { "--measure", "rumble.wav" });
      ASSERT_EQ (result.exit_code, 0) << result.err;
      EXPECT_EQ (result.out.find ("padding:"), std::string::npos) << result.out;
      const Levels measured = printed_levels (result.out);
      const Levels in_pauses = mean_over (audio, rate, pauses);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], in_pauses [size_t (b)], 1.0) << "band " << b << "\n" << result.out;
   }
}

// A hum that switches on for a third of the file, over room tone: the
// noise is measured where it is off, and SUB, where the hum lies far over
// it, is told with where, by how much and the threshold for that part; a
// call given those thresholds takes it there, and says so.
TEST (Measure_Finds_Noise, AHumThatSwitchesOnIsTold)
{
   const double rate = 44100;
   const int length = int (rate * 30.0);
   velq_test::ScratchFolder folder;
   Stereo audio { noise_at (Colour::pink, length, 131u, -63), noise_at (Colour::pink, length, 132u, -63) };
   const std::vector<float> hum = hum_at (length, rate, 60.0, 3, -60);
   Stereo bursts { std::vector<float> (size_t (length), 0.0f), std::vector<float> (size_t (length), 0.0f) };
   add_bursts (bursts, rate, 0.5, 0.8, 133u);
   for (int ch = 0; ch < 2; ++ch)
      for (int i = 0; i < length; ++i)
         audio [size_t (ch)] [size_t (i)] += 0.01f * bursts [size_t (ch)] [size_t (i)]
                                             + (i >= length / 3 && i < 2 * length / 3 ? hum [size_t (i)] : 0.0f);
   write_float_wav (folder.file ("fridge.wav"), audio, 2, rate);
   const auto result = measure (folder, { "--measure", "fridge.wav" });
   ASSERT_EQ (result.exit_code, 0) << result.err;
   EXPECT_TRUE (std::regex_search (result.err, std::regex ("warning: fridge.wav: the noise changes: in the pauses from "
                                                           "1[0-2]\\.[0-9]+ s to 1[89]\\.[0-9]+ s it lies above the level "
                                                           "measured by [0-9.]+ dB in SUB.*, and there SUB will fall about [0-9]+ dB only.*--param 0=")))
      << result.err;
   // Given the thresholds it suggests, the hum's pauses are taken, and the
   // call says so in place of the warning.
   std::smatch suggested;
   ASSERT_TRUE (std::regex_search (result.err, suggested, std::regex ("thresholds? at its level there, ((--param [0-9]+=[0-9.e-]+ ?)+),")))
      << result.err;
   std::vector<std::string> given { "--measure", "fridge.wav" };
   std::istringstream words (suggested [1].str ());
   for (std::string word; words >> word;)
      given.push_back (word);
   const auto taken = measure (folder, given);
   ASSERT_EQ (taken.exit_code, 0) << taken.err;
   EXPECT_EQ (taken.err.find ("the noise changes"), std::string::npos) << taken.err;
   EXPECT_TRUE (std::regex_search (taken.out, std::regex ("change: in the pauses from [0-9.]+ s to [0-9.]+ s the noise lies above the "
                                                          "level measured by .*: the thresholds given take it there")))
      << taken.out;
}

// Tone bursts a second long over a hiss, a second apart: each burst
// stands in a band or two only, steady, and is a wanted part, not a
// noise that comes and goes in those bands.
TEST (Measure_Finds_Noise, ToneBurstsInABandAreNoChangeOfTheNoise)
{
   const double rate = 44100;
   const int length = int (rate * 30.0);
   const double pi = std::acos (-1.0);
   velq_test::ScratchFolder folder;
   Stereo audio { noise_at (Colour::pink, length, 181u, -55), noise_at (Colour::pink, length, 182u, -55) };
   for (auto &channel : audio)
      for (int i = 0; i < length; ++i)
         if ((i / int (rate)) % 2 == 0)
            channel [size_t (i)] += float (0.1 * std::sin (2 * pi * 440.0 * i / rate));
   write_float_wav (folder.file ("beeps.wav"), audio, 2, rate);
   const auto result = measure (folder, { "--measure", "beeps.wav" });
   ASSERT_EQ (result.exit_code, 0) << result.err;
   EXPECT_TRUE (result.err.empty ()) << result.err;
}

// Short files of white noise alone, as long as the least the measure
// takes and a little more, are measured whole: no chance peak of the
// noise is taken for a line.
TEST (Measure_Refusals, ShortNoiseAloneIsMeasured)
{
   velq_test::ScratchFolder folder;
   for (unsigned seed = 0; seed < 16; ++seed)
   {
      const int length = 12288 + int (seed) * 45;
      const Stereo audio { noise (Colour::white, length, 140u + seed), noise (Colour::white, length, 160u + seed) };
      write_float_wav (folder.file ("short.wav"), audio, 2, 44100);
      const auto result = measure (folder, { "--measure", "short.wav" });
      EXPECT_EQ (result.exit_code, 0) << length << " frames\n" << result.err;
      EXPECT_NE (result.out.find ("noise: the whole file"), std::string::npos) << length << " frames\n" << result.out;
   }
}

// A stretch named just after a part holds the gate's follower falling from
// it: that is left out, and the stretch reads as one named after the
// follower settled, within 1 dB; one too short for what is left is
// refused, naming where the noise alone starts; one from just after the
// click of a file's abrupt start names that click.
TEST (Measure_Stretch, AFollowerStillFallingIsLeftOut)
{
   const double rate = 44100;
   const int length = int (rate * 12.0);
   velq_test::ScratchFolder folder;
   Stereo audio { noise_at (Colour::pink, length, 171u, -66), noise_at (Colour::pink, length, 172u, -66) };
   add_part (audio, rate, 1.0, 2.0, 173u);
   write_float_wav (folder.file ("after.wav"), audio, 2, rate);
   const auto settled = measure (folder, { "--measure", "after.wav", "--stretch", "4.5,2" });
   ASSERT_EQ (settled.exit_code, 0) << settled.err;
   const Levels expected = printed_levels (settled.out);
   for (const double after : { 0.0, 0.05, 0.2, 0.5, 0.9 })
   {
      char start [32];
      std::snprintf (start, sizeof start, "%g,3", 3.0 + after);
      const auto result = measure (folder, { "--measure", "after.wav", "--stretch", start });
      ASSERT_EQ (result.exit_code, 0) << start << "\n" << result.err;
      const Levels measured = printed_levels (result.out);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << start << ", band " << b << "\n" << result.out;
   }
   const auto short_one = measure (folder, { "--measure", "after.wav", "--stretch", "3.02,0.3" });
   EXPECT_EQ (short_one.exit_code, 1) << short_one.out;
   EXPECT_TRUE (std::regex_search (short_one.err, std::regex ("^error: --stretch 3.02,0.3: the gate's follower still falls from "
                                                              "the sound before it until about 3\\.[0-9]{3} s, where the "
                                                              "noise alone starts")))
      << short_one.err;

   // A noise that starts at once, its first sample far from 0 (a brown
   // noise's wander): its click rings in the low bands, and a stretch from
   // just after it names that, not a sound before it.
   std::vector<float> brown = noise_at (Colour::brown, length, 174u, -40);
   const float step = 0.02f - brown [0];
   for (auto &x : brown)
      x += step;
   write_float_wav (folder.file ("click.wav"), { brown, brown }, 1, rate);
   const auto click = measure (folder, { "--measure", "click.wav", "--stretch", "0.05,2" });
   ASSERT_EQ (click.exit_code, 0) << click.err;
   EXPECT_TRUE (std::regex_search (click.out, std::regex ("noise: from 0\\.05 s for 2 s, as given \\(its first 0\\.[0-9]{3} s left out, "
                                                          "where the gate's follower still falls from the click where the file starts\\)")))
      << click.out;
}

// The threshold law at the points the README gives (10, 20 and 30 % at
// -56.124, -50.103 and -43.348 dBFS, 25 % at 1/256, 100 % at 16), reached
// through the offset from a measured stretch; and a setting far down the
// linear part printed precisely enough to stay within 0.1 dB. In a comma
// locale alike.
TEST (Measure_Settings, FollowTheThresholdLawToItsLowestLevels)
{
   velq_test::ScratchFolder folder;
   const double rate = 48000;
   const int length = int (rate * 3.0);
   Stereo audio { noise (Colour::white, length, 41u), noise (Colour::white, length, 42u) };
   write_float_wav (folder.file ("hiss.wav"), audio, 2, rate);
   const auto plain = measure (folder, { "--measure", "hiss.wav", "--stretch", "1,1.5" });
   ASSERT_EQ (plain.exit_code, 0) << plain.err;
   const double level = printed_levels (plain.out) [3];

   velq_test::CommaLocale comma;
   ASSERT_TRUE (comma.is_active ()) << comma.get_message ();
   ::setenv ("LC_ALL", "de_DE.UTF-8", 1);
   const struct
   {
      double at_db;
      double setting;
   } points [] = { { -56.124, 0.1 }, { -50.103, 0.2 }, { -43.348, 0.3 }, { -48.165, 0.25 }, { 24.082, 1.0 }, { 40.0, 1.0 } };
   for (const auto &p : points)
   {
      char offset [32];
      *std::to_chars (offset, offset + sizeof offset - 1, p.at_db - level, std::chars_format::fixed, 6).ptr = '\0';
      const auto r = measure (folder, { "--measure", "hiss.wav", "--stretch", "1,1.5", "--offset", offset });
      ASSERT_EQ (r.exit_code, 0) << r.err;
      // The level is printed to 0.01 dB, which the offset carries: 0.005 dB
      // moves a setting by at most 1.5e-4 (at 25 %).
      EXPECT_NEAR (printed_setting (r.out, 6), p.setting, 1.5e-4) << "at " << p.at_db << " dBFS\n" << r.out;
   }
   // 90 dB under the noise, on the linear part: the printed value gives
   // back the level within 0.1 dB.
   const auto low = measure (folder, { "--measure", "hiss.wav", "--stretch", "1,1.5", "--offset", "-90" });
   ::unsetenv ("LC_ALL");
   ASSERT_EQ (low.exit_code, 0) << low.err;
   const double setting = printed_setting (low.out, 6);
   EXPECT_NEAR (20.0 * std::log10 (setting / 64.0), level - 90.0, 0.1) << low.out;
   EXPECT_FALSE (std::regex_search (low.out, std::regex ("[0-9],[0-9]"))) << low.out;
}

// A threshold given with --param takes the place of the measured one in
// its row and in the --param options, the others as measured, the offset
// moving those alone: the options printed are those that run.
TEST (Measure_Settings, GivenThresholdsStandWhereTheyRun)
{
   velq_test::ScratchFolder folder;
   const double rate = 48000;
   const int length = int (rate * 3.0);
   Stereo audio { noise (Colour::white, length, 61u), noise (Colour::white, length, 62u) };
   write_float_wav (folder.file ("hiss.wav"), audio, 2, rate);
   const auto measured = measure (folder, { "--measure", "hiss.wav", "--stretch", "1,1.5", "--offset", "3" });
   ASSERT_EQ (measured.exit_code, 0) << measured.err;
   const auto given = measure (folder, { "--measure", "hiss.wav", "--stretch", "1,1.5", "--offset", "3", "--param",
                                         "4=0.3", "--param", "14=5e-2" });
   ASSERT_EQ (given.exit_code, 0) << given.err;
   EXPECT_TRUE (std::regex_search (given.out, std::regex ("\nparam 4  LOW MID +-[0-9.]+ dBFS  threshold  30.00 %  0.3  as given\n")))
      << given.out;
   EXPECT_TRUE (std::regex_search (given.out, std::regex ("\nparam 14 HIGHER +-[0-9.]+ dBFS  threshold   5.00 %  0.05  as given\n")))
      << given.out;
   for (int band = 0; band < BANDS; ++band)
   {
      const int index = 2 * band;
      const double expected = index == 4 ? 0.3 : index == 14 ? 0.05 : printed_setting (measured.out, index);
      EXPECT_EQ (printed_setting (given.out, index), expected) << "parameter " << index << "\n" << given.out;
   }
   // The levels are still those measured.
   EXPECT_EQ (printed_levels (given.out), printed_levels (measured.out));
}

// A stretch given is measured as given, or refused with the reason: past
// the file's end, over digital silence, shorter than the quarter of a
// second the measure takes a noise from, a start no file reaches; and a
// file of digital silence, or of no audio at all, has no noise to find.
TEST (Measure_Stretch, RefusedWhereItHoldsNoNoise)
{
   velq_test::ScratchFolder folder;
   const double rate = 44100;
   const int length = int (rate * 3.0);
   Stereo audio { noise (Colour::pink, length, 51u), noise (Colour::pink, length, 52u) };
   std::fill (audio [0].begin () + int (1.0 * rate), audio [0].begin () + int (1.5 * rate), 0.0f);
   std::fill (audio [1].begin () + int (1.0 * rate), audio [1].begin () + int (1.5 * rate), 0.0f);
   write_float_wav (folder.file ("gap.wav"), audio, 2, rate);
   Stereo silent { std::vector<float> (size_t (length), 0.0f), std::vector<float> (size_t (length), 0.0f) };
   write_float_wav (folder.file ("silent.wav"), silent, 1, rate);
   host_run::write_bytes (folder.file ("eight.wav"), wav_bytes::plain (8, 4800, 48000));
   // Files of no frames, properly finished: a data chunk of 0 bytes, a
   // STREAMINFO of 0 frames and no block.
   host_run::write_bytes (folder.file ("empty.wav"), wav_bytes::riff (wav_bytes::fmt (1, 2, 48000, 16) + wav_bytes::chunk ("data", "")));
   host_run::write_bytes (folder.file ("empty.flac"), wav_bytes::flac (2, 4096, 0, 48000));
   host_run::write_bytes (folder.file ("deep.flac"), wav_bytes::flac_of_depth (2, 32, 4096, 2, 48000));

   const struct
   {
      std::vector<std::string> args;
      int exit_code;
      const char *says;
   } cases [] = {
      { { "--measure", "gap.wav", "--stretch", "2,1" }, 0, "noise: from 2 s for 1 s, as given" },
      // An offset as given, not rounded to 6 digits (+100 dB).
      { { "--measure", "gap.wav", "--stretch", "2,1", "--offset", "99.99999" }, 0, "offset: +99.99999 dB:" },
      // A frame too long: ends the millisecond does not tell apart, in frames.
      { { "--measure", "gap.wav", "--stretch", "0,3.0000227" }, 1,
        "error: --stretch 0,3.0000227: the stretch runs past the end of gap.wav, which ends at 3.000 s (132300 frames), before "
        "3.000 s (132301 frames)" },
      // The measure is no file mode.
      { { "--measure", "eight.wav" }, 1,
        "error: cannot read eight.wav: 8 channels: only mono and stereo files are read, as the plug-in takes two channels" },
      { { "--measure", "gap.wav", "--stretch", "4,1" }, 1, "error: --stretch 4,1: the stretch starts past the end of gap.wav, which ends at 3.000 s" },
      { { "--measure", "gap.wav", "--stretch", "2.5,1" }, 1, "error: --stretch 2.5,1: the stretch runs past the end of gap.wav, which ends at 3.000 s, before 3.500 s" },
      { { "--measure", "gap.wav", "--stretch", "0.5,1" }, 1, "error: --stretch 0.5,1: gap.wav holds digital silence from 1.0" },
      { { "--measure", "gap.wav", "--stretch", "1,0.0001" }, 1, "error: --stretch 1,0.0001: shorter than the quarter of a second" },
      { { "--measure", "gap.wav", "--stretch", "0.5,0.2499" }, 1, "error: --stretch 0.5,0.2499: shorter than the quarter of a second the measure takes a noise from: name 0.25 seconds or more" },
      { { "--measure", "gap.wav", "--stretch", "0.5,0.25" }, 0, "noise: from 0.5 s for 0.25 s, as given" },
      { { "--measure", "gap.wav", "--stretch", "1e400,1" }, 1, "error: --stretch 1e400,1: the start must lie between 0 and 1000000000 seconds" },
      { { "--measure", "silent.wav" }, 1, "error: silent.wav holds nothing but digital silence" },
      // Nothing at all is no digital silence.
      { { "--measure", "empty.wav" }, 1,
        "error: empty.wav holds no audio (0 frames): no noise to measure; give the thresholds with --param\n" },
      { { "--measure", "empty.flac" }, 1,
        "error: empty.flac holds no audio (0 frames): no noise to measure; give the thresholds with --param\n" },
      { { "--measure", "empty.wav", "--stretch", "0,1" }, 1,
        "error: empty.wav holds no audio (0 frames): no noise to measure; give the thresholds with --param\n" },
      { { "--measure", "deep.flac" }, 1,
        "error: cannot read deep.flac: its sample depth of 32 bits is not read: the decoder reads FLAC of 8, 16 or 24 bits\n" },
      { { "--measure", "gap.wav", "--stretch", "1:30,2" }, 1, "error: --stretch 1:30,2: 1:30 is not a number" },
      { { "--measure", "gap.wav", "--stretch", "2,0" }, 1, "error: --stretch 2,0: the length must be more than 0" },
      { { "--measure", "gap.wav", "--offset", "0,5" }, 1, "error: --offset 0,5: 0,5 is not a number: write its decimal point as a point, 0.5" },
      { { "--measure", "gap.wav", "--offset", "120" }, 1, "error: --offset 120: the offset must lie between -100 and 100 dB" },
      { { VELQ_PLUGIN_SO, "--measure", "gap.wav" }, 1, "error: --measure loads no plug-in" },
      { { "--measure", "gap.wav", "--out", "x.wav" }, 1, "error: --measure takes no --out" },
      { { "--measure", "gap.wav", "--param", "17=1" }, 1, "error: --measure takes thresholds alone with --param (0, 2, ... 14): parameter 17" },
      // Which of two would hold is a guess: the last was taken.
      { { "--measure", "gap.wav", "--measure", "silent.wav" }, 1, "error: --measure is given twice (gap.wav and silent.wav): give it once" },
      { { "--measure", "gap.wav", "--stretch", "2,1", "--stretch", "0.5,1" }, 1, "error: --stretch is given twice (2,1 and 0.5,1): give it once" },
      { { "--measure", "gap.wav", "--offset", "3", "--offset", "-3" }, 1, "error: --offset is given twice (3 and -3): give it once" },
      { { VELQ_PLUGIN_SO, "--stretch", "1,1" }, 1, "error: --stretch, --offset and --padding-of go with --measure" },
   };
   for (const auto &c : cases)
   {
      const auto r = measure (folder, c.args);
      EXPECT_EQ (r.exit_code, c.exit_code) << c.says << "\n" << r.err;
      const std::string &said = c.exit_code == 0 ? r.out : r.err;
      EXPECT_NE (said.find (c.says), std::string::npos) << said;
      if (c.exit_code != 0)
      {
         EXPECT_TRUE (r.out.empty ()) << r.out;
      }
   }
}

} // namespace

namespace
{

// A FLAC file whose STREAMINFO gives block sizes its blocks do not have,
// with a tag after its last frame, is heard to its last frame: its last
// block of 640 frames was lost, and with it the measure's last read.
TEST (Measure_Reads, AFlacFileToItsLastFrame)
{
   velq_test::ScratchFolder folder;
   const double rate = 48000;
   const int length = int (rate * 3.0);
   const Stereo audio { noise (Colour::pink, length, 61u), noise (Colour::pink, length, 62u) };
   write_flac (folder.file ("noise.flac"), audio, rate);
   std::string bytes = host_run::read_bytes (folder.file ("noise.flac"));
   ASSERT_GT (bytes.size (), 12u);
   bytes.replace (8, 4, std::string ("\x10\x00\xFF\xFF", 4));
   host_run::write_bytes (folder.file ("noise.flac"), bytes + "TAG" + std::string (125, '\0'));

   const auto result = measure (folder, { "--measure", "noise.flac" });
   ASSERT_EQ (result.exit_code, 0) << result.err;
   EXPECT_EQ (result.out.rfind ("measured: noise.flac, 48000 Hz, 2 channels, 3.000 s\n", 0), 0u) << result.out;
   EXPECT_EQ (result.err.find ("damaged"), std::string::npos) << result.err;
}

} // namespace

namespace
{

// A sample that is no finite number, or beyond what any recording holds,
// is taken out as silence before the measure hears it, as the plug-in
// takes it out of its input: the band split's filters kept it for the
// rest of the file (every band -inf and a threshold of 0, or half the file
// measured, or a false refusal). The levels are those of the rest of the
// file, and a warning says how many there were and where.
TEST (Measure_Hostile_Samples, AreHeardAsSilenceAndNamed)
{
   velq_test::ScratchFolder folder;
   const double rate = 44100;
   const int length = int (rate * 10.0);
   const Stereo clean { noise (Colour::pink, length, 71u), noise (Colour::pink, length, 72u) };
   write_float_wav (folder.file ("clean.wav"), clean, 2, rate);
   const float nan = std::numeric_limits<float>::quiet_NaN ();
   const float inf = std::numeric_limits<float>::infinity ();
   const struct
   {
      const char *name;
      std::function<void (Stereo &)> spoil;
      int format;
      std::vector<std::string> more;
      const char *warning;
   } cases [] = {
      { "nan_at_5s.wav", [nan] (Stereo &a) { a [0] [220500] = a [1] [220500] = nan; }, SF_FORMAT_WAV, {},
        "2 samples are not a finite number or beyond 96 dB over full scale (65536), at 5.000 s" },
      { "nan_at_100.wav", [nan] (Stereo &a) { a [0] [100] = nan; }, SF_FORMAT_WAV, {},
        "1 sample is not a finite number or beyond 96 dB over full scale (65536), at 0.002 s: heard as silence, as the "
        "plug-in takes it; the levels come from the rest of the file" },
      { "huge.wav", [] (Stereo &a) { a [1] [200000] = 1e30f; }, SF_FORMAT_WAV, {},
        "1 sample is not a finite number or beyond 96 dB over full scale (65536), at 4.535 s" },
      { "infinities.wav", [inf] (Stereo &a) { a [1] [132300] = inf; a [0] [308700] = -inf; }, SF_FORMAT_WAV, {},
        "2 samples are not a finite number or beyond 96 dB over full scale (65536), from 3.000 s to 7.000 s: heard as silence, "
        "as the plug-in takes them; the levels come from the rest of the file" },
      // Two flipped bits of a float RF64 file.
      { "flipped.rf64", [] (Stereo &a) { a [0] [100000] = 7.8e35f; a [1] [300000] = -9.6e34f; }, SF_FORMAT_RF64, {},
        "2 samples are not a finite number or beyond 96 dB over full scale (65536), from 2.268 s to 6.803 s" },
      { "stretch_over_nan.wav", [nan] (Stereo &a) { a [0] [220500] = nan; }, SF_FORMAT_WAV, { "--stretch", "4,2" },
        "1 sample is not a finite number or beyond 96 dB over full scale (65536), at 5.000 s" },
   };
   for (const auto &c : cases)
   {
      Stereo spoilt = clean;
      c.spoil (spoilt);
      write_float_wav (folder.file (c.name), spoilt, 2, rate, c.format);
      std::vector<std::string> args { "--measure", c.name };
      args.insert (args.end (), c.more.begin (), c.more.end ());
      const auto result = measure (folder, args);
      ASSERT_EQ (result.exit_code, 0) << c.name << "\n" << result.err;
      EXPECT_NE (result.err.find ("warning: " + std::string (c.name) + ": " + c.warning), std::string::npos) << result.err;
      args [1] = "clean.wav";
      const Levels expected = printed_levels (measure (folder, args).out);
      const Levels measured = printed_levels (result.out);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 0.05) << c.name << " band " << b << "\n" << result.out;
   }
}

// A noise far below any recording's reads its own level, 300 dB under the
// same noise at full level, not a floor of -300 dBFS; one that the
// followers cannot hold at all is refused, not printed as -inf with
// thresholds of 0 that clean nothing.
TEST (Measure_Settings, AFaintNoiseReadsItsTrueLevel)
{
   velq_test::ScratchFolder folder;
   const double rate = 48000;
   const int length = int (rate * 3.0);
   Stereo audio { noise (Colour::white, length, 81u), noise (Colour::white, length, 82u) };
   write_float_wav (folder.file ("hiss.wav"), audio, 2, rate);
   for (auto &channel : audio)
      for (auto &x : channel)
         x *= 1e-15f;
   write_float_wav (folder.file ("faint.wav"), audio, 2, rate);
   for (auto &channel : audio)
      for (auto &x : channel)
         x *= 1e-15f;
   write_float_wav (folder.file ("fainter.wav"), audio, 2, rate);

   const auto hiss = measure (folder, { "--measure", "hiss.wav" });
   const auto faint = measure (folder, { "--measure", "faint.wav" });
   ASSERT_EQ (faint.exit_code, 0) << faint.err;
   EXPECT_EQ (faint.out.find ("-300.00"), std::string::npos) << faint.out;
   const Levels loud = printed_levels (hiss.out);
   const Levels quiet = printed_levels (faint.out);
   for (int b = 0; b < BANDS; ++b)
      EXPECT_NEAR (quiet [size_t (b)], loud [size_t (b)] - 300.0, 0.05) << "band " << b << "\n" << faint.out;

   const auto fainter = measure (folder, { "--measure", "fainter.wav" });
   EXPECT_EQ (fainter.exit_code, 1) << fainter.out;
   EXPECT_TRUE (fainter.out.empty ()) << fainter.out;
   EXPECT_NE (fainter.err.find ("error: the gate's followers hear nothing of fainter.wav's noise in any band"), std::string::npos)
      << fainter.err;
}

// A file too short to measure, or with too little of it free of digital
// silence, says so with the least length; it was said to hold nothing but
// digital silence.
TEST (Measure_Refusals, TooShortSaysSoWithTheLeastLength)
{
   velq_test::ScratchFolder folder;
   const double rate = 44100;
   const auto loud = [] (int frames) {
      Stereo a { noise (Colour::white, frames, 91u), noise (Colour::white, frames, 92u) };
      for (auto &channel : a)
         for (auto &x : channel)
            x *= 10.0f;
      return a;
   };
   Stereo impulse { std::vector<float> (size_t (3 * rate), 0.0f), std::vector<float> (size_t (3 * rate), 0.0f) };
   impulse [0] [44100] = impulse [1] [44100] = 0.9f;
   const struct
   {
      const char *name;
      Stereo audio;
      const char *refusal;   // empty: measured
   } cases [] = {
      { "loud.wav", loud (2000),
        "error: loud.wav holds 2000 frames, too short to measure: a noise is measured over 12288 frames (0.279 s) or more; "
        "give the thresholds with --param\n" },
      { "one.wav", loud (1),
        "error: one.wav holds 1 frame, too short to measure: a noise is measured over 12288 frames (0.279 s) or more; give "
        "the thresholds with --param\n" },
      { "short_by_one.wav", loud (12287),
        "error: short_by_one.wav holds 12287 frames, too short to measure: a noise is measured over 12288 frames (0.279 s) or "
        "more; give the thresholds with --param\n" },
      { "least.wav", loud (12288), "" },
      { "impulse.wav", impulse,
        "error: impulse.wav holds 0 of its frames of 2048 (0.046 s) free of digital silence, too few to measure: a noise is "
        "measured over 6 of them, 12288 frames (0.279 s), or more; give the thresholds with --param\n" },
   };
   for (const auto &c : cases)
   {
      write_float_wav (folder.file (c.name), c.audio, 2, rate);
      const auto result = measure (folder, { "--measure", c.name });
      if (*c.refusal == '\0')
      {
         EXPECT_EQ (result.exit_code, 0) << result.err;
         continue;
      }
      EXPECT_EQ (result.exit_code, 1) << c.name << "\n" << result.out;
      EXPECT_TRUE (result.out.empty ()) << result.out;
      EXPECT_EQ (result.err, c.refusal);
   }

   // In an editor's dither, what is not padding counts: a burst too short
   // is told as such, the dither alone as padding.
   Stereo burst { std::vector<float> (size_t (3 * rate), 0.0f), std::vector<float> (size_t (3 * rate), 0.0f) };
   const Stereo loud_burst = loud (4410);
   for (size_t c = 0; c < 2; ++c)
      std::copy (loud_burst [c].begin (), loud_burst [c].end (), burst [c].begin () + 44100);
   Stereo alone { std::vector<float> (size_t (3 * rate), 0.0f), std::vector<float> (size_t (3 * rate), 0.0f) };
   const struct
   {
      const char *name;
      Stereo *audio;
      const char *refusal;
   } dithered [] = {
      { "burst.wav", &burst,
        "free of padding (digital silence, dither or a constant offset), too few to measure: a noise is measured over 6 of "
        "them" },
      { "dither_alone.wav", &alone, "error: dither_alone.wav holds nothing but padding" },
   };
   for (const auto &c : dithered)
   {
      dither (*c.audio, 16, 7u);
      write_pcm_wav (folder.file (c.name), *c.audio, 2, rate, 16);
      const auto result = measure (folder, { "--measure", c.name });
      EXPECT_EQ (result.exit_code, 1) << c.name << "\n" << result.out;
      EXPECT_NE (result.err.find (c.refusal), std::string::npos) << result.err;
      EXPECT_EQ (result.err.find ("digital silence, too few"), std::string::npos) << result.err;
   }
}

} // namespace
