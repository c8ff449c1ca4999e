#pragma once

#include <sndfile.h>

#include <string>
#include <vector>

// Audio files in memory that the decoder's own library writes and reads,
// for formats that no byte builder here writes.
struct Memory_File
{
   std::string bytes;
   sf_count_t  at = 0;

   // The library's calls on such a file.
   static SF_VIRTUAL_IO io ();
};

// A tone of that many frames, different on every channel, encoded in the
// format given as the library names formats.
std::string encoded (int format, int channels, int frames, int rate);
// These 16-bit samples, interleaved, encoded so.
std::string encoded_pcm16 (int format, int channels, const std::vector<short> &pcm, int rate);

// The frames the library gives for a file, read in pieces of the given
// size until it gives none; -1 where it does not open it.
long long decoded_frames (const std::string &bytes, int piece);
