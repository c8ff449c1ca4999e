#pragma once

#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

#include <juce_core/juce_core.h>
#include <sndfile.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

// What the tests of the measuring mode share: the host run on a folder's
// files, recordings made of seeded noise and loud parts, written as an
// editor writes them, and the levels the host printed.
namespace measure_test
{

constexpr int BANDS = 8;
typedef std::array<double, BANDS> Levels;
typedef std::array<std::vector<float>, 2> Stereo;

// The plug-in runs rates below 44.1 kHz as at 44.1 kHz.
double gate_rate (double rate);

velq_test::Program_Result measure (const velq_test::ScratchFolder &folder, const std::vector<std::string> &args);

void write_float_wav (const juce::File &file, const Stereo &audio, int channels, double rate, int format = SF_FORMAT_WAV);
// Samples on the grid of a bit depth (16 or 24), written as whole numbers
// of it.
void write_pcm_wav (const juce::File &file, const Stereo &audio, int channels, double rate, int bits);

// To a bit depth with triangular dither of a step each way, as an editor
// exports a file, digital silence too.
void dither (Stereo &audio, int bits, unsigned seed);
// To 16 bits with triangular dither of a step each way, its error shaped
// by (1 - 1/z)^4 as an editor's shaped dither is: far under plain dither
// low in the spectrum, 24 dB over it at the top, samples up to 16 steps.
// Low: shaped by (1 + 1/z)^2 as at rates under 44.1 kHz, 12 dB over plain
// dither at the bottom of the spectrum, none left at the top; or, of order
// 3, by (1 + 1/z)^3, 18 dB over it there, no white noise's profile.
void shaped_dither (Stereo &audio, unsigned seed, bool low = false, int order = 2);
// Exported so, shaped low, then gain_db and a save at 16 bits that
// dithers again (seed + 1), which hides the gain.
void lifted_shaped_dither (Stereo &audio, unsigned seed, double gain_db, int order = 2);

enum class Colour
{
   white,
   pink,
   brown
};

// Seeded Gaussian noise of a colour, RMS about 0.03 (-30 dBFS).
std::vector<float> noise (Colour colour, int length, unsigned seed);
// Seeded Gaussian noise of a colour at a level (dB of full scale, RMS).
std::vector<float> noise_at (Colour colour, int length, unsigned seed, double db_fs);

// Bursts of a loud sound, 30 to 40 dB over the noise, added to both
// channels from from_s on, with pauses of pause_s and more between them;
// returns the stretches of the pauses where the followers have settled
// (their release, up to 85 ms of the gate's time, is over well within
// 1.2 s of it; the gate runs a rate under 44.1 kHz as 44.1 kHz, so a
// file's second lasts longer there).
std::vector<std::pair<int, int>> add_bursts (Stereo &audio, double rate, double from_s, double pause_s, unsigned seed);

// Phrases of a voice added to x, gain times it, faded in and out: from
// from_s on, each of part_s (a range drawn from, seeded), pause_s apart
// (likewise), the last starting more than end_s before x ends, cut short
// where it would run past it.
struct Phrases
{
   double from_s;
   std::pair<double, double> part_s;
   std::pair<double, double> pause_s;
   double end_s;
   double gain;
};
void add_phrases (std::vector<float> &x, const std::vector<float> &voice, double rate, const Phrases &phrases, unsigned seed);

// A number as C writes it, whatever the test's own locale.
double c_number (const char *text);
double db (double power);
// The eight band levels (dB) that the measuring mode printed.
Levels printed_levels (const std::string &out);

// The file measured with its padding left out and named, every band
// within 1 dB (or within) of the noise alone through the same export and
// save (alone.wav in folder); name tells the case in a failure.
void expect_as_alone (const velq_test::ScratchFolder &folder, const std::string &file, const std::string &name, double within = 1.0);

} // namespace measure_test
