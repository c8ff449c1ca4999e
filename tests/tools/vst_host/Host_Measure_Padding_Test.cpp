// Padding that a gain moved off its grid: an export's dithered padding,
// normalised afterwards and saved again at 16 or 24 bits or as float, is
// no part of the noise, and the noise reads as before the gain, moved by
// it; a recording's own faint white hiss, or a quiet lead-in that a louder
// noise follows from the first part on, stays the recording's noise.

#include "Measure_Test_Support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace measure_test;

namespace
{

constexpr double RATE = 44100;
const double PAD_S = 1.0;
const double GAP_S = 0.6;

std::vector<float> zeros (double seconds)
{
   return std::vector<float> (size_t (seconds * RATE), 0.0f);
}

// A recording of 12 s: a noise of a colour at noise_db, another in each
// channel, and loud parts over it (30 dB, or over dB) from first_s on,
// pauses of 2.7 s and more between them, its last 1.5 s and more the
// noise alone. Returns where the middle of its second pause lies.
int recording (Stereo &audio, double noise_db, unsigned seed, Colour colour = Colour::pink, double first_s = 1.0,
               double over = 30.0)
{
   const int length = int (12.0 * RATE);
   audio = { noise_at (colour, length, seed, noise_db), noise_at (colour, length, seed + 1, noise_db) };
   Stereo parts { zeros (10.5), zeros (10.5) };
   const auto pauses = add_bursts (parts, RATE, first_s, 1.5, seed + 2);
   const float loud = float (std::pow (10.0, (noise_db + over) / 20.0));
   for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < parts [size_t (c)].size (); ++i)
         audio [size_t (c)] [i] += loud * parts [size_t (c)] [i];
   return (pauses [1].first + pauses [1].second) / 2;
}

// The recording as an editor exports it: digital silence of pad_s at each
// end and of GAP_S edited in at gap_at (none where it is 0), then all of
// it to bits with plain triangular dither, or to 16 bits with shaped
// dither.
Stereo exported (const Stereo &audio, int gap_at, int bits, bool shaped, unsigned seed, double pad_s = PAD_S)
{
   Stereo out;
   for (int c = 0; c < 2; ++c)
   {
      const auto &x = audio [size_t (c)];
      auto &y = out [size_t (c)];
      y = zeros (pad_s);
      y.insert (y.end (), x.begin (), x.begin () + gap_at);
      const auto gap = zeros (gap_at > 0 ? GAP_S : 0.0);
      y.insert (y.end (), gap.begin (), gap.end ());
      y.insert (y.end (), x.begin () + gap_at, x.end ());
      const auto end = zeros (pad_s);
      y.insert (y.end (), end.begin (), end.end ());
   }
   if (shaped)
      shaped_dither (out, seed);
   else
      dither (out, bits, seed);
   return out;
}

// How a file normalised after its export was saved: at 16 bits with
// triangular dither again, at 24 bits rounded or with dither again, or
// as float.
enum class Save
{
   pcm16,
   pcm24,
   pcm24_dithered,
   float32
};

void save (const juce::File &file, Stereo audio, double gain_db, Save how, unsigned seed)
{
   const float gain = float (std::pow (10.0, gain_db / 20.0));
   for (auto &channel : audio)
      for (auto &x : channel)
         x *= gain;
   switch (how)
   {
   case Save::pcm16:
      dither (audio, 16, seed);
      write_pcm_wav (file, audio, 2, RATE, 16);
      break;
   case Save::pcm24:
      for (auto &channel : audio)
         for (auto &x : channel)
            x = float (std::nearbyint (double (x) * 8388608.0) / 8388608.0);
      write_pcm_wav (file, audio, 2, RATE, 24);
      break;
   case Save::pcm24_dithered:
      dither (audio, 24, seed);
      write_pcm_wav (file, audio, 2, RATE, 24);
      break;
   case Save::float32:
      write_float_wav (file, audio, 2, RATE);
      break;
   }
}

struct Export_Kind
{
   const char *name;
   int bits;
   bool shaped;
   double noise_db;
};

const Export_Kind EXPORTS [] = {
   { "16-bit", 16, false, -66.0 },
   { "16-bit shaped", 16, true, -66.0 },
   { "20-bit in 24", 20, false, -66.0 },
   { "8-bit in 16", 8, false, -40.0 },
};

struct Gain_Case
{
   int export_kind;   // of EXPORTS
   double gain_db;
   Save how;
   const char *padding;   // what the padding: line names
};

// The export's level moved by the gain, and the dither that a save at 16
// bits adds (white, at the power of plain dither of 16 bits: floor, in
// dB), power added: where the gain pushes the noise near that dither, the
// pauses hold both.
Levels moved (const Levels &before, double gain_db, const Levels *floor)
{
   Levels out {};
   for (int b = 0; b < BANDS; ++b)
      out [size_t (b)] = 10.0 * std::log10 (std::pow (10.0, (before [size_t (b)] + gain_db) / 10.0)
                                            + (floor ? std::pow (10.0, (*floor) [size_t (b)] / 10.0) : 0.0));
   return out;
}

// Exports of 16 bits with plain and shaped dither, of 20 bits in a 24-bit
// file and of 8 bits in a 16-bit one, padded at both ends and in a pause,
// each normalised by a gain of -20 to +12 dB and saved at 16 bits (dithered
// again), 24 bits (rounded or dithered again) or as float: the padding is
// left out and named, and every band reads within 1 dB of the same export
// before its gain, moved by it (and where the save dithered again, with
// that dither added). Each export before its gain reads as its recording
// cut of the padding.
TEST (Measure_Padding_After_Gain, IsLeftOutAndTheNoiseMovesByTheGain)
{
   velq_test::ScratchFolder folder;
   // The dither a save at 16 bits adds, as the gate's followers read it.
   const int floor_length = int (4.0 * RATE);
   const Stereo white { noise_at (Colour::white, floor_length, 301u, -96.33),
                        noise_at (Colour::white, floor_length, 302u, -96.33) };
   write_float_wav (folder.file ("floor.wav"), white, 2, RATE);
   const auto floor_run = measure (folder, { "--measure", "floor.wav" });
   ASSERT_EQ (floor_run.exit_code, 0) << floor_run.err;
   const Levels floor = printed_levels (floor_run.out);

   std::vector<Stereo> exports;
   std::vector<Levels> before;
   for (size_t e = 0; e < std::size (EXPORTS); ++e)
   {
      const auto &kind = EXPORTS [e];
      const unsigned seed = 310u + 10u * unsigned (e);
      Stereo audio;
      const int gap_at = recording (audio, kind.noise_db, seed);
      exports.push_back (exported (audio, gap_at, kind.bits, kind.shaped, seed + 3));
      Stereo cut = audio;
      if (kind.shaped)
         shaped_dither (cut, seed + 4);
      else
         dither (cut, kind.bits, seed + 4);
      const int depth = kind.bits > 16 ? 24 : 16;
      write_pcm_wav (folder.file ("cut.wav"), cut, 2, RATE, depth);
      write_pcm_wav (folder.file ("export.wav"), exports.back (), 2, RATE, depth);
      const auto reference = measure (folder, { "--measure", "cut.wav" });
      const auto result = measure (folder, { "--measure", "export.wav" });
      ASSERT_EQ (result.exit_code, 0) << kind.name << "\n" << result.err;
      EXPECT_NE (result.out.find ("padding: left out as no part of the recording: "), std::string::npos)
         << kind.name << "\n" << result.out;
      const Levels expected = printed_levels (reference.out);
      before.push_back (printed_levels (result.out));
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (before.back () [size_t (b)], expected [size_t (b)], 1.0) << kind.name << ", band " << b << "\n" << result.out;
   }

   const Gain_Case cases [] = {
      { 0, -0.1, Save::pcm16, "dither at -" },
      { 0, -0.1, Save::pcm24, "the dither of 16-bit samples, scaled by -0.1 dB" },
      { 0, -0.1, Save::float32, "the dither of 16-bit samples, scaled by -0.1 dB" },
      { 0, -1.0, Save::pcm16, "dither at -" },
      { 0, -1.0, Save::pcm24, "the dither of 16-bit samples, scaled by -1.0 dB" },
      { 0, -1.0, Save::pcm24_dithered, "the dither of 16-bit samples, scaled by -1.0 dB" },
      { 0, -1.0, Save::float32, "the dither of 16-bit samples, scaled by -1.0 dB" },
      { 0, 3.0, Save::pcm16, "dither at -" },
      { 0, 3.0, Save::pcm24, "the dither of 16-bit samples, scaled by +3.0 dB" },
      { 0, 3.0, Save::float32, "the dither of 16-bit samples, scaled by +3.0 dB" },
      { 0, 6.0, Save::pcm16, "dither at -" },
      { 0, 6.0, Save::pcm24, "the dither of 15-bit samples" },
      { 0, 6.0, Save::float32, "the dither of 15-bit samples" },
      { 0, 12.0, Save::pcm16, "dither at -" },
      { 0, 12.0, Save::pcm24, "the dither of 14-bit samples" },
      { 0, 12.0, Save::float32, "the dither of 14-bit samples" },
      { 0, -20.0, Save::pcm16, "the dither of 16-bit samples" },
      { 0, -20.0, Save::pcm24, "the dither of 19-bit samples, scaled by -1." },
      { 0, -20.0, Save::pcm24_dithered, "the dither of 19-bit samples, scaled by -1.9 dB" },
      { 0, -20.0, Save::float32, "the dither of 19-bit samples, scaled by -1.9 dB" },
      { 1, -1.0, Save::pcm16, "the dither of 16-bit samples" },
      { 1, 3.0, Save::pcm24, "the dither of 16-bit samples, scaled by +3.0 dB" },
      { 1, 6.0, Save::float32, "the dither of 15-bit samples" },
      { 2, 0.0, Save::pcm24, "the dither of 20-bit samples" },
      { 2, -3.0, Save::float32, "the dither of 20-bit samples, scaled by -3.0 dB" },
      { 2, -3.0, Save::pcm24_dithered, "the dither of 20-bit samples, scaled by -3.0 dB" },
      { 3, -6.0, Save::pcm16, "the dither of 9-bit samples" },
      { 3, 0.0, Save::float32, "the dither of 8-bit samples" },
   };
   for (size_t i = 0; i < std::size (cases); ++i)
   {
      const auto &c = cases [i];
      const std::string name = std::string (EXPORTS [c.export_kind].name) + " " + std::to_string (c.gain_db) + " dB saved as "
                               + std::to_string (int (c.how));
      save (folder.file ("normalised.wav"), exports [size_t (c.export_kind)], c.gain_db, c.how, 400u + unsigned (i));
      const auto result = measure (folder, { "--measure", "normalised.wav" });
      if (result.exit_code != 0)
      {
         ADD_FAILURE () << name << "\n" << result.err;
         continue;
      }
      EXPECT_NE (result.out.find (std::string ("padding: left out as no part of the recording: ")), std::string::npos)
         << name << "\n" << result.out;
      EXPECT_NE (result.out.find (std::string (" s of ") + c.padding), std::string::npos) << name << "\n" << result.out;
      const Levels expected = moved (before [size_t (c.export_kind)], c.gain_db, c.how == Save::pcm16 ? &floor : nullptr);
      const Levels measured = printed_levels (result.out);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << name << ", band " << b << "\n" << result.out;
   }
}

// What no grid shows is padding only where the recording is not. A
// recording whose own noise is a faint white hiss at -90 dBFS (16 bits),
// a few dB over the dither of its bits in its pauses between the parts, is
// measured as that hiss, as the hiss alone reads; so is a quiet hiss in
// the lead-in that a louder noise follows from the first part on, or from
// 0.2 s before it: no padding, the noise joins with the part, and less
// than the quarter of a second of the recording's noise lies between.
TEST (Measure_Padding_After_Gain, AFaintHissOfTheRecordingIsItsNoise)
{
   velq_test::ScratchFolder folder;
   const int length = int (12.0 * RATE);
   const Stereo hiss { noise_at (Colour::white, length, 501u, -90.0), noise_at (Colour::white, length, 502u, -90.0) };
   Stereo alone = hiss;
   dither (alone, 16, 503u);
   write_pcm_wav (folder.file ("alone.wav"), alone, 2, RATE, 16);
   const auto reference = measure (folder, { "--measure", "alone.wav" });
   ASSERT_EQ (reference.exit_code, 0) << reference.err;
   const Levels expected = printed_levels (reference.out);

   // The louder noise joins where the first part starts, at 2 s, or 0.2 s
   // before it; the parts stand 30 dB over it. Or the parts are steady
   // pink noise of 0.7 to 1.5 s, 34 to 45 dB over the hiss, as steady as a
   // noise: no noise that the hiss was put between.
   struct Hiss_Case
   {
      const char *name;
      double room_db;   // the louder noise; 0: none
      double joins_s;
      double parts_over;
      bool steady_parts;
   };
   for (const auto &c : { Hiss_Case { "hiss", 0.0, 0.0, 30.0, false }, Hiss_Case { "joins", -70.0, 2.0, 50.0, false },
                          Hiss_Case { "joins before", -70.0, 1.8, 50.0, false },
                          Hiss_Case { "steady parts", 0.0, 0.0, 0.0, true } })
   {
      Stereo audio;
      recording (audio, -90.0, 501u, Colour::white, 2.0, c.parts_over);
      if (c.steady_parts)
      {
         audio = hiss;
         const double pi = std::acos (-1.0);
         const double at [] = { 0.81, 4.87, 7.35 };
         const double span [] = { 1.48, 0.72, 1.46 };
         const double over [] = { 36.4, 44.7, 33.6 };
         for (int k = 0; k < 3; ++k)
         {
            const int first = int (at [k] * RATE);
            const int n = int (span [k] * RATE);
            const Stereo part { noise_at (Colour::pink, n, 521u + unsigned (k), over [k] - 90.0),
                                noise_at (Colour::pink, n, 531u + unsigned (k), over [k] - 90.0) };
            for (int ch = 0; ch < 2; ++ch)
               for (int i = 0; i < n; ++i)
                  audio [size_t (ch)] [size_t (first + i)] += float (std::pow (std::sin (pi * i / n), 0.3)) * part [size_t (ch)] [size_t (i)];
         }
      }
      if (c.room_db < 0.0)
      {
         const Stereo room { noise_at (Colour::pink, length, 511u, c.room_db), noise_at (Colour::pink, length, 512u, c.room_db) };
         for (int ch = 0; ch < 2; ++ch)
            for (int i = int (c.joins_s * RATE); i < length; ++i)
               audio [size_t (ch)] [size_t (i)] += room [size_t (ch)] [size_t (i)];
      }
      dither (audio, 16, 503u);
      write_pcm_wav (folder.file ("recording.wav"), audio, 2, RATE, 16);
      const auto result = measure (folder, { "--measure", "recording.wav" });
      ASSERT_EQ (result.exit_code, 0) << c.name << "\n" << result.err;
      EXPECT_EQ (result.out.find ("padding:"), std::string::npos) << c.name << "\n" << result.out;
      const Levels measured = printed_levels (result.out);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << c.name << ", band " << b << "\n" << result.out;
   }
}

// A stretch named over padding and the noise beside it takes the noise,
// saying where the padding it leaves out lies: at the start of a recording
// padded with 3 s, and over a gap edited into a pause. One that holds
// nothing but padding is refused, naming where it lies: inside padding
// that a gain moved off its grid, or that a save at 16 bits dithered
// again, as inside any other.
TEST (Measure_Padding_After_Gain, AStretchOverPaddingSaysWhereItLies)
{
   velq_test::ScratchFolder folder;
   Stereo audio;
   const int gap_at = recording (audio, -66.0, 601u);
   write_pcm_wav (folder.file ("ends.wav"), exported (audio, 0, 16, false, 604u, 3.0), 2, RATE, 16);
   const Stereo gapped = exported (audio, gap_at, 16, false, 605u);
   write_pcm_wav (folder.file ("gapped.wav"), gapped, 2, RATE, 16);
   save (folder.file ("gain24.wav"), gapped, -1.0, Save::pcm24, 606u);
   save (folder.file ("gain16.wav"), gapped, -1.0, Save::pcm16, 607u);
   const double gap_s = PAD_S + gap_at / RATE;
   const std::string around = std::to_string (gap_s - 0.4) + ",1.4";
   const std::pair<std::vector<std::string>, std::string> taken [] = {
      { { "ends.wav", "2.5,1" }, R"(noise: from 2\.5 s for 1 s, as given; left out, the dither of 16-bit samples from 2\.500 s to 2\.9\d\d s, padding that is no part of the recording)" },
      { { "gapped.wav", around }, R"(noise: from [0-9.]+ s for 1\.4 s, as given; left out, the dither of 16-bit samples from [0-9.]+ s to [0-9.]+ s, padding that is no part of the recording)" },
   };
   for (const auto &c : taken)
   {
      const auto result = measure (folder, { "--measure", c.first [0], "--stretch", c.first [1] });
      EXPECT_EQ (result.exit_code, 0) << c.first [0] << "\n" << result.err;
      std::smatch line;
      EXPECT_TRUE (std::regex_search (result.out, line, std::regex (c.second + "\n"))) << result.out;
   }
   const std::pair<std::vector<std::string>, std::string> refused [] = {
      { { "gain24.wav", "0.2,0.5" },
        R"(error: --stretch 0\.2,0\.5: gain24\.wav holds the dither of 16-bit samples, scaled by -1\.0 dB from 0\.200 s to 0\.700 s, padding .*)" },
      { { "gain16.wav", "0.2,0.5" },
        R"(error: --stretch 0\.2,0\.5: gain16\.wav holds dither at -9\d\.\d dBFS from 0\.200 s to 0\.700 s, padding .*)" },
   };
   for (const auto &c : refused)
   {
      const auto result = measure (folder, { "--measure", c.first [0], "--stretch", c.first [1] });
      EXPECT_EQ (result.exit_code, 1) << c.first [0] << "\n" << result.out;
      EXPECT_TRUE (result.out.empty ()) << result.out;
      EXPECT_TRUE (std::regex_match (result.err, std::regex (c.second + "\n"))) << result.err;
   }
}

// A file brought to another rate, as scripts/run.sh brings a file under
// 44.1 kHz: linear interpolation will do, leaving the padding's dither off
// any grid and its top smoothed away, as a resampler does.
Stereo brought_to (const Stereo &audio, double from, double to)
{
   Stereo out;
   for (int c = 0; c < 2; ++c)
   {
      const auto &x = audio [size_t (c)];
      auto &y = out [size_t (c)];
      y.resize (size_t (double (x.size () - 1) * to / from));
      for (size_t j = 0; j < y.size (); ++j)
      {
         const double at = double (j) * from / to;
         const size_t i = size_t (at);
         const double part = at - double (i);
         y [j] = float ((1.0 - part) * x [i] + part * x [std::min (i + 1, x.size () - 1)]);
      }
   }
   return out;
}

// The recording exported at its rate with dither shaped as under 44.1 kHz
// (export.wav), its copy at 44.1 kHz (copy.wav), and the noise alone
// through the same export and copy (alone.wav).
void write_export_and_copies (const velq_test::ScratchFolder &folder, Stereo audio, Stereo alone, double rate, unsigned seed)
{
   shaped_dither (audio, seed, true);
   write_pcm_wav (folder.file ("export.wav"), audio, 2, rate, 16);
   write_float_wav (folder.file ("copy.wav"), brought_to (audio, rate, RATE), 2, RATE);
   shaped_dither (alone, seed + 1, true);
   write_float_wav (folder.file ("alone.wav"), brought_to (alone, rate, RATE), 2, RATE);
}

// An export at 16 kHz whose dither is shaped as at rates under 44.1 kHz,
// its power low in the spectrum, padded after the recording: brought to
// 44.1 kHz, where its padding is the quietest steady sound and on no
// grid, and measured with the padding of the export left out, the copy's
// noise reads as the noise alone's copy, and the padding is named.
TEST (Measure_Padding_After_Gain, ShapedDitherOfALowerRateIsLeftOutOfTheCopy)
{
   velq_test::ScratchFolder folder;
   const double rate = 16000.0;
   const int length = int (12.0 * rate);
   const Stereo noise { noise_at (Colour::pink, length, 701u, -66.0), noise_at (Colour::pink, length, 702u, -66.0) };
   Stereo audio = noise;
   Stereo parts { std::vector<float> (size_t (10.5 * rate), 0.0f), std::vector<float> (size_t (10.5 * rate), 0.0f) };
   add_bursts (parts, rate, 1.0, 1.5, 703u);
   const float loud = float (std::pow (10.0, -36.0 / 20.0));
   for (int c = 0; c < 2; ++c)
   {
      for (size_t i = 0; i < parts [size_t (c)].size (); ++i)
         audio [size_t (c)] [i] += loud * parts [size_t (c)] [i];
      audio [size_t (c)].resize (size_t (length + int (1.0 * rate)), 0.0f);
   }
   write_export_and_copies (folder, audio, noise, rate, 704u);

   const auto reference = measure (folder, { "--measure", "alone.wav" });
   ASSERT_EQ (reference.exit_code, 0) << reference.err;
   const auto result = measure (folder, { "--measure", "copy.wav", "--padding-of", "export.wav" });
   ASSERT_EQ (result.exit_code, 0) << result.err;
   EXPECT_NE (result.out.find ("padding: left out as no part of the recording: "), std::string::npos) << result.out;
   EXPECT_NE (result.out.find (" in export.wav\n"), std::string::npos) << result.out;
   const Levels expected = printed_levels (reference.out);
   const Levels measured = printed_levels (result.out);
   for (int b = 0; b < BANDS; ++b)
      EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << "band " << b << "\n" << result.out << result.err;
}

// The same at 8 kHz over a whine that drifts by 2 %, the phrases 0.3 to
// 0.6 s apart: too close for the followers to fall to the noise in the
// pauses, so that the export's noise is found by the bands' own levels,
// and its padding with it; the copy is measured with that padding left
// out, as the noise alone (measured whole) reads.
TEST (Measure_Padding_After_Gain, ShapedDitherOfALowerRateIsLeftOutOfACopyWithShortPauses)
{
   velq_test::ScratchFolder folder;
   const double rate = 8000.0;
   const int length = int (10.0 * rate);
   const double pi = std::acos (-1.0);
   Stereo noise { noise_at (Colour::pink, length, 711u, -66.0), noise_at (Colour::pink, length, 712u, -66.0) };
   // A whine whose pitch drifts by 2 % over the file.
   double phase = 0.0;
   const float whine = float (std::pow (10.0, -66.0 / 20.0) * std::sqrt (2.0));
   for (int i = 0; i < length; ++i)
   {
      phase += 2.0 * pi * 1537.0 * (1.0 + 0.02 * i / length) / rate;
      for (auto &channel : noise)
         channel [size_t (i)] += whine * float (std::sin (phase));
   }
   Stereo audio = noise;
   const std::vector<float> voice = measure_test::noise (Colour::pink, length, 713u);
   for (auto &channel : audio)
      add_phrases (channel, voice, rate, { 1.3, { 1.0, 2.0 }, { 0.3, 0.6 }, 2.3, 2.0 }, 714u);
   for (auto &channel : audio)
      channel.resize (size_t (length + int (2.5 * rate)), 0.0f);
   write_export_and_copies (folder, audio, noise, rate, 715u);

   const auto reference = measure (folder, { "--measure", "alone.wav", "--stretch", "0.5,9" });
   ASSERT_EQ (reference.exit_code, 0) << reference.err;
   const auto result = measure (folder, { "--measure", "copy.wav", "--padding-of", "export.wav" });
   ASSERT_EQ (result.exit_code, 0) << result.err;
   EXPECT_NE (result.out.find (" in export.wav\n"), std::string::npos) << result.out;
   const Levels expected = printed_levels (reference.out);
   const Levels measured = printed_levels (result.out);
   for (int b = 0; b < BANDS; ++b)
      EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << "band " << b << "\n" << result.out << result.err;
}

// Phrases 0.3 to 0.6 s apart over a pink hiss at 11.025 kHz, the hiss
// alone for no quarter of a second before the first or for 0.6 s after the
// last, 2.5 s of silence at each end (and 0.6 s edited into a pause),
// exported with dither shaped as under 44.1 kHz, then +10 dB and a save at
// 16 bits that dithers again: the padding lies over dither's level, of no
// white noise's profile, 30 dB under the hiss, and the pauses are too
// short for the followers to fall to the hiss. The padding lies only where
// the recording is not, far under the pauses' noise: it is left out and
// named, and the hiss is read in the pauses by the bands' own levels,
// within 2 dB of the hiss alone through the same export and save (pauses
// this short read within 1 dB only by chance).
TEST (Measure_Padding_After_Gain, LiftedShapedDitherAroundShortPausesIsLeftOut)
{
   const double rate = 11025.0;
   const int length = int (12.0 * rate);
   const int pad = int (2.5 * rate);
   for (const bool gap : { false, true })
   {
      velq_test::ScratchFolder folder;
      Stereo alone { noise_at (Colour::pink, length, 721u, -60.0), noise_at (Colour::pink, length, 722u, -60.0) };
      const std::vector<float> voice = measure_test::noise (Colour::pink, length, 723u);
      Stereo recording = alone;
      for (auto &channel : recording)
         add_phrases (channel, voice, rate, { 0.15, { 1.0, 2.0 }, { 0.3, 0.6 }, 2.3, 2.0 }, 724u);
      // The phrases lie alike in both channels.
      auto bare = [&] (size_t i) { return recording [0] [i] == alone [0] [i]; };
      size_t last = size_t (length);
      while (last > 0 && bare (last - 1))
         --last;
      size_t pause = size_t (length / 2);
      while (! std::all_of (recording [0].begin () + std::ptrdiff_t (pause), recording [0].begin () + std::ptrdiff_t (pause + size_t (0.4 * rate)),
                            [&] (const float &x) { return bare (size_t (&x - recording [0].data ())); }))
         ++pause;
      Stereo audio;
      for (int c = 0; c < 2; ++c)
      {
         auto &x = recording [size_t (c)];
         x.resize (last + size_t (0.6 * rate));
         if (gap)
            x.insert (x.begin () + std::ptrdiff_t (pause + size_t (0.2 * rate)), size_t (0.6 * rate), 0.0f);
         audio [size_t (c)].assign (size_t (pad), 0.0f);
         audio [size_t (c)].insert (audio [size_t (c)].end (), x.begin (), x.end ());
         audio [size_t (c)].resize (audio [size_t (c)].size () + size_t (pad), 0.0f);
      }
      lifted_shaped_dither (audio, 725u, 10.0);
      lifted_shaped_dither (alone, 727u, 10.0);
      write_pcm_wav (folder.file ("speech.wav"), audio, 2, rate, 16);
      write_pcm_wav (folder.file ("alone.wav"), alone, 2, rate, 16);
      expect_as_alone (folder, "speech.wav", gap ? "at the ends and in a gap" : "at the ends", 2.0);
   }
}

// Padding that a save at 16 bits dithered again lies on the file's own
// grid a little over plain dither's power, the finer dither of an export
// at 17 or 18 bits, lifted by a gain, added to the save's: it lies at the
// bound it is told by, and chance lifts a frame or two of it over, here
// and there. A recording whose hiss lies some 12 dB over that dither, so
// exported with padding at its ends and in a gap, then normalised and
// saved at 16 bits, is measured as its hiss alone through the same export
// and save reads; the padding is left out whole, not taken for the
// quietest steady sound. So is a rumble far over the dither low down and
// under it at the top, where the pauses hold the same dither as the
// padding; and a faint pink hiss as loud as a coarser export's dither over
// all the bands, over it low down alone, whose frames beside the padding
// are as dither-like.
TEST (Measure_Padding_After_Gain, ADitheredAgainPaddingIsLeftOutWhole)
{
   velq_test::ScratchFolder folder;
   const struct
   {
      const char *name;
      int bits;
      bool shaped;
      double noise_db;
      double gain_db;
      Colour colour;
   } cases [] = {
      { "18 bits, +6.6 dB", 18, false, -84.0, 6.6, Colour::white },
      { "18 bits, +4.5 dB", 18, false, -86.0, 4.5, Colour::white },
      { "17 bits, +3 dB", 17, false, -84.0, 3.0, Colour::white },
      { "18 bits, +9 dB", 18, false, -88.0, 9.0, Colour::white },
      { "16 bits shaped, +4.5 dB", 16, true, -84.0, 4.5, Colour::white },
      { "15 bits, -3 dB, a rumble", 15, false, -74.0, -3.0, Colour::brown },
      { "16 bits, +4.5 dB, a rumble", 16, false, -80.0, 4.5, Colour::brown },
      { "14 bits, -7.3 dB, a faint pink hiss", 14, false, -85.0, -7.3, Colour::pink },
   };
   for (size_t i = 0; i < std::size (cases); ++i)
   {
      const auto &c = cases [i];
      const unsigned seed = 810u + 10u * unsigned (i);
      Stereo audio;
      const int gap_at = recording (audio, c.noise_db, seed, c.colour, 1.0, 45.0);
      const int length = int (audio [0].size ());
      Stereo alone { noise_at (c.colour, length, seed, c.noise_db), noise_at (c.colour, length, seed + 1, c.noise_db) };
      if (c.shaped)
         shaped_dither (alone, seed + 5);
      else
         dither (alone, c.bits, seed + 5);
      save (folder.file ("alone.wav"), alone, c.gain_db, Save::pcm16, seed + 6);
      save (folder.file ("normalised.wav"), exported (audio, gap_at, c.bits, c.shaped, seed + 3), c.gain_db, Save::pcm16, seed + 7);
      expect_as_alone (folder, "normalised.wav", c.name);
   }
}


// Shaped dither, as at rates under 44.1 kHz, at the ends of a file that a
// gain of +2 to +6 dB lifted and a save at 16 bits dithered again, beside
// a rumble or a pink hiss that it nearly masks: as loud as the pauses,
// within 3 dB, and under them low down alone. It is padding all the same,
// and the noise is measured as it reads alone through the same export and
// save.
TEST (Measure_Padding_After_Gain, PaddingAsLoudAsThePausesButUnderThemLowDownIsLeftOut)
{
   velq_test::ScratchFolder folder;
   const struct
   {
      const char *name;
      double noise_db;
      double gain_db;
      Colour colour;
   } cases [] = {
      { "a rumble, +4 dB", -84.0, 4.0, Colour::brown },
      { "a rumble, +6 dB", -90.0, 6.0, Colour::brown },
      { "pink, +2 dB", -84.0, 2.0, Colour::pink },
      { "a rumble whose frames swing down to it, +4 dB", -86.0, 4.0, Colour::brown },
   };
   for (size_t i = 0; i < std::size (cases); ++i)
   {
      const auto &c = cases [i];
      const unsigned seed = 1210u + 10u * unsigned (i);
      Stereo audio;
      recording (audio, c.noise_db, seed, c.colour, 1.0, 40.0);
      const int length = int (audio [0].size ());
      Stereo alone { noise_at (c.colour, length, seed, c.noise_db), noise_at (c.colour, length, seed + 1, c.noise_db) };
      shaped_dither (alone, seed + 5, true);
      Stereo padded;
      for (int ch = 0; ch < 2; ++ch)
      {
         auto &x = audio [size_t (ch)];
         auto &y = padded [size_t (ch)];
         y = zeros (1.8);
         y.insert (y.end (), x.begin (), x.end ());
         y.resize (y.size () + size_t (1.8 * RATE), 0.0f);
      }
      shaped_dither (padded, seed + 3, true);
      save (folder.file ("alone.wav"), alone, c.gain_db, Save::pcm16, seed + 6);
      save (folder.file ("normalised.wav"), padded, c.gain_db, Save::pcm16, seed + 7);
      expect_as_alone (folder, "normalised.wav", c.name);
   }
}

// Shaped dither that a gain of +9 or +12 dB lifted, then saved at 16 bits
// with plain dither again, lies 9 to 12 dB over dither's level: no frame
// of it is dither-like. At the file's ends, and in a gap edited into a
// pause with the noise on each side, far under the noise of the pauses
// between the parts (a rumble), it is padding all the same, named as a
// sound placed so, and the rumble is measured as it reads alone through
// the same export and save. A stretch named inside that padding is the
// user's word and taken.
TEST (Measure_Padding_After_Gain, ASoundAtTheEndsAloneFarUnderTheNoiseIsLeftOut)
{
   velq_test::ScratchFolder folder;
   for (const auto& [gain_db, gap] : { std::pair (9.0, false), std::pair (12.0, false), std::pair (12.0, true) })
   {
      const std::string name = "shaped, +" + std::to_string (gain_db) + " dB" + (gap ? ", a gap" : "");
      const unsigned seed = 1010u + unsigned (gain_db) + (gap ? 7u : 0u);
      Stereo audio;
      const int gap_at = recording (audio, -60.0, seed, Colour::brown, 1.0, 30.0);
      const int length = int (audio [0].size ());
      Stereo alone { noise_at (Colour::brown, length, seed, -60.0), noise_at (Colour::brown, length, seed + 1, -60.0) };
      shaped_dither (alone, seed + 5, true);
      Stereo padded;
      for (int c = 0; c < 2; ++c)
      {
         auto &x = audio [size_t (c)];
         auto &y = padded [size_t (c)];
         y = zeros (1.5);
         y.insert (y.end (), x.begin (), x.begin () + gap_at);
         y.resize (y.size () + size_t (gap ? GAP_S * RATE : 0.0), 0.0f);
         y.insert (y.end (), x.begin () + gap_at, x.end ());
         y.resize (y.size () + size_t (1.5 * RATE), 0.0f);
      }
      shaped_dither (padded, seed + 3, true);
      save (folder.file ("alone.wav"), alone, gain_db, Save::pcm16, seed + 6);
      save (folder.file ("normalised.wav"), padded, gain_db, Save::pcm16, seed + 7);
      expect_as_alone (folder, "normalised.wav", name);
      const auto result = measure (folder, { "--measure", "normalised.wav" });
      EXPECT_TRUE (std::regex_search (result.out, std::regex ("padding: left out as no part of the recording: [2-4]\\.[0-9]{2} s of a sound at -[0-9.]+ dBFS that lies only where the recording is not, under its noise")))
         << name << "\n" << result.out;
      const auto named = measure (folder, { "--measure", "normalised.wav", "--stretch", "0.2,1" });
      EXPECT_EQ (named.exit_code, 0) << name << "\n" << named.err;
      EXPECT_NE (named.out.find ("noise: from 0.2 s for 1 s, as given"), std::string::npos) << name << "\n" << named.out;
   }
}

// An editor that cuts a pause short, padding its middle, keeps a little of
// the pause on each side: 0.22 s of it, or 0.45 s after a part that the
// gate's followers still fall from there. Exported at 16 bits and saved
// at 16 bits after a gain, the padding a white noise on the file's own
// grid a few dB over plain dither; or exported at 22.05 kHz with the
// dither shaped as at rates under 44.1 kHz and saved as float after a
// gain. Each is measured as the noise alone through the same export and
// save reads, the gap left out as padding.
TEST (Measure_Padding_After_Gain, AGapCutCloseToThePartsIsLeftOut)
{
   velq_test::ScratchFolder folder;
   const struct
   {
      const char *name;
      double rate;
      bool shaped;
      Save how;
      double gain_db;
      double keep_s;   // of the pause on each side of the gap
   } cases [] = {
      { "dithered again, 0.22 s kept", RATE, false, Save::pcm16, 4.5, 0.22 },
      { "dithered again, 0.45 s kept", RATE, false, Save::pcm16, 4.5, 0.45 },
      { "shaped at 22.05 kHz, 0.22 s kept", 22050.0, true, Save::float32, 10.0, 0.22 },
      { "shaped at 22.05 kHz, 0.45 s kept", 22050.0, true, Save::float32, 10.0, 0.45 },
   };
   for (size_t i = 0; i < std::size (cases); ++i)
   {
      const auto &c = cases [i];
      const unsigned seed = 910u + 10u * unsigned (i);
      const int length = int (12.0 * c.rate);
      const Stereo alone { noise_at (Colour::white, length, seed, -66.0), noise_at (Colour::white, length, seed + 1, -66.0) };
      Stereo audio = alone;
      Stereo parts { std::vector<float> (size_t (10.5 * c.rate), 0.0f), std::vector<float> (size_t (10.5 * c.rate), 0.0f) };
      const auto pauses = add_bursts (parts, c.rate, 1.0, 1.5, seed + 2);
      const float loud = float (std::pow (10.0, (-66.0 + 45.0) / 20.0));
      for (int ch = 0; ch < 2; ++ch)
         for (size_t k = 0; k < parts [size_t (ch)].size (); ++k)
            audio [size_t (ch)] [k] += loud * parts [size_t (ch)] [k];
      // The second pause, from its part's end to the next part's start.
      const int settled = int (1.2 * gate_rate (c.rate));
      const int keep = int (c.keep_s * c.rate);
      for (auto &channel : audio)
         std::fill (channel.begin () + pauses [1].first - settled + keep, channel.begin () + pauses [1].second - keep, 0.0f);
      Stereo export_alone = alone;
      if (c.shaped)
      {
         shaped_dither (audio, seed + 3, true);
         shaped_dither (export_alone, seed + 4, true);
      }
      else
      {
         dither (audio, 16, seed + 3);
         dither (export_alone, 16, seed + 4);
      }
      const float gain = float (std::pow (10.0, c.gain_db / 20.0));
      for (Stereo *x : { &audio, &export_alone })
         for (auto &channel : *x)
            for (auto &v : channel)
               v *= gain;
      if (c.how == Save::pcm16)
      {
         dither (audio, 16, seed + 5);
         dither (export_alone, 16, seed + 6);
         write_pcm_wav (folder.file ("cut.wav"), audio, 2, c.rate, 16);
         write_pcm_wav (folder.file ("alone.wav"), export_alone, 2, c.rate, 16);
      }
      else
      {
         write_float_wav (folder.file ("cut.wav"), audio, 2, c.rate);
         write_float_wav (folder.file ("alone.wav"), export_alone, 2, c.rate);
      }
      expect_as_alone (folder, "cut.wav", c.name);
   }
}

// The floor of a recording of length frames exported whole to bits: the
// dither's white (a quarter of the step squared) and the recording's own
// noise under it, with its seeds, moved by the gain; as the measure
// reads it.
Levels coarse_floor (const velq_test::ScratchFolder &folder, int length, int bits, Colour own, double own_db, double gain_db,
                     unsigned seed)
{
   const double step = std::pow (2.0, 1 - bits);
   const double floor_db = 10.0 * std::log10 (step * step / 4.0);
   Stereo floor { noise_at (Colour::white, length, seed + 5, floor_db), noise_at (Colour::white, length, seed + 6, floor_db) };
   for (int ch = 0; ch < 2; ++ch)
   {
      const auto noise = noise_at (own, length, seed + unsigned (ch), own_db);
      for (int k = 0; k < length; ++k)
         floor [size_t (ch)] [size_t (k)] += noise [size_t (k)];
   }
   save (folder.file ("floor.wav"), floor, gain_db, Save::float32, seed + 7);
   const auto reference = measure (folder, { "--measure", "floor.wav", "--stretch", "0.5,10" });
   EXPECT_EQ (reference.exit_code, 0) << reference.err;
   return printed_levels (reference.out);
}

// A recording exported whole to 8 to 10 bits: its noise lies far under
// the dither, which fills the pauses between the parts as it does the
// padding at the ends, and then a gain and a save. The dither is the floor
// of the whole recording, the noise its pauses hold: it is measured, not
// refused as padding, at the level of plain dither of that step (white, a
// quarter of the step squared) with the noise under it, scaled by the
// gain. So too where a pink or brown noise lies only 10 to 15 dB under
// the dither, lifting some frames of the pauses over its bound and
// leaving the rest under it: the pauses are measured whole, not in the
// few frames over.
TEST (Measure_Padding_After_Gain, ACoarseExportsDitherIsItsFloor)
{
   velq_test::ScratchFolder folder;
   const struct
   {
      const char *name;
      int bits;
      double gain_db;
      Save how;
      Colour own;
      double own_db;
      unsigned seed;
   } cases [] = {
      { "9 bits, +9.5 dB, 16-bit", 9, 9.5, Save::pcm16, Colour::pink, -80.0, 990 },
      { "10 bits, -6 dB, float", 10, -6.0, Save::float32, Colour::pink, -80.0, 1000 },
      { "8 bits, +2 dB, 24-bit", 8, 2.0, Save::pcm24, Colour::pink, -80.0, 1010 },
      { "8 bits, pink at -60, -13 dB, 24-bit", 8, -13.0, Save::pcm24, Colour::pink, -60.0, 1030 },
      { "8 bits, pink at -58, -13 dB, 24-bit", 8, -13.0, Save::pcm24, Colour::pink, -58.0, 1040 },
      { "8 bits, brown at -61, -13 dB, 24-bit", 8, -13.0, Save::pcm24, Colour::brown, -61.0, 1050 },
   };
   for (const auto &c : cases)
   {
      const unsigned seed = c.seed;
      Stereo audio;
      recording (audio, c.own_db, seed, c.own, 1.0, -18.0 - c.own_db);
      save (folder.file ("coarse.wav"), exported (audio, 0, c.bits, false, seed + 3), c.gain_db, c.how, seed + 4);
      const Levels expected = coarse_floor (folder, int (audio [0].size ()), c.bits, c.own, c.own_db, c.gain_db, seed);
      const auto result = measure (folder, { "--measure", "coarse.wav" });
      ASSERT_EQ (result.exit_code, 0) << c.name << "\n" << result.err;
      const Levels measured = printed_levels (result.out);
      for (int b = 0; b < BANDS; ++b)
         EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << c.name << ", band " << b << "\n" << result.out;
   }
}

// A 1 kHz tone at -40 dBFS over a brown noise at -83 dBFS that stops as
// the second part starts, exported whole through 9-bit dither, then -4 dB
// and a 24-bit save: after the tone, the pause and the tail hold that
// dither alone, as the gaps an editor leaves do, but fill the pause from
// part to part. That is the recording's quieter noise: it is measured
// there, as the dither and the brown noise alone read through the same
// export, and the tone before is told.
TEST (Measure_Padding_After_Gain, TheQuieterSideAtACoarseExportsFloorIsMeasured)
{
   velq_test::ScratchFolder folder;
   const unsigned seed = 1200u;
   const int bits = 9;
   const double gain_db = -4.0;
   const int length = int (12.0 * RATE);
   Stereo audio { noise_at (Colour::brown, length, seed, -83.0), noise_at (Colour::brown, length, seed + 1, -83.0) };
   Stereo parts { zeros (10.5), zeros (10.5) };
   const int stops = add_bursts (parts, RATE, 1.0, 1.5, seed + 2) [0].second;
   for (int c = 0; c < 2; ++c)
      for (size_t i = 0; i < parts [size_t (c)].size (); ++i)
         audio [size_t (c)] [i] += 0.1f * parts [size_t (c)] [i];
   const float tone = float (std::pow (10.0, -40.0 / 20.0) * std::sqrt (2.0));
   const int ramp = int (0.05 * RATE);
   for (auto &channel : audio)
      for (int k = 0; k < stops; ++k)
         channel [size_t (k)] += tone * float (std::sin (2.0 * M_PI * 1000.0 * k / RATE)) * float (std::min (1.0, double (stops - k) / ramp));
   save (folder.file ("left.wav"), exported (audio, 0, bits, false, seed + 3), gain_db, Save::pcm24, seed + 4);
   const Levels expected = coarse_floor (folder, length, bits, Colour::brown, -83.0, gain_db, seed);
   const auto result = measure (folder, { "--measure", "left.wav" });
   ASSERT_EQ (result.exit_code, 0) << result.err;
   EXPECT_NE (result.err.find ("the noise changes: in the pauses from "), std::string::npos) << result.err;
   const Levels measured = printed_levels (result.out);
   for (int b = 0; b < BANDS; ++b)
      EXPECT_NEAR (measured [size_t (b)], expected [size_t (b)], 1.0) << "band " << b << "\n" << result.out << result.err;
}

} // namespace
