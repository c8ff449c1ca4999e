#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// What a WAV file's chunks say, walked by the host itself before the audio
// is decoded: the decoder takes a header's data length as it stands and
// names no reason for a header it cannot follow.
struct Host_Wav_Header
{
   bool          is_wav         = false;   // a RIFF, RF64 or BW64 file of the WAVE form
   juce::String  fault;                    // why the file mode does not take it; empty: it does
   std::uint64_t claimed_frames = 0;       // as the data chunk (or the ds64 chunk) gives them
};

// Walks the chunks of the file open at fd (file_size bytes), reading only
// the headers.
Host_Wav_Header check_wav_header (int fd, std::int64_t file_size);
