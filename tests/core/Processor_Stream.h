#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velq_test
{

// One run of the whole processor with the built-in design over a stereo
// stream: the input, the host's block size and rate, whether the host moves
// thresholds, solos and "NOISE GATE" while it plays, and whether its
// transport runs (with tempo changes) or stands.
struct Stream_Case
{
   bool noise = true;        // plain noise; else tone bursts over hiss
   double rate = 48000.0;
   int block = 64;
   bool automation = false;
   bool playing = false;
   // Writes from outside the blocks: host states restored and editor
   // commands that reread the host's values.
   bool outside = false;
   double seconds = 10.0;

   std::string name () const;
};

// The output, both channels one after the other. Makes its own user folder.
std::vector <float> run_stream (const Stream_Case &c);

// FNV-1a over the bit patterns of the samples.
uint64_t hash_samples (const std::vector <float> &x);

} // namespace velq_test
