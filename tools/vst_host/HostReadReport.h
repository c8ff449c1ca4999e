#pragma once

#include "HostAudioHeader.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// What the file mode tells of a file it reads, in its own words: the
// decoder's texts name its internals ("SF_INFO struct incomplete").

// "1 frame", "2 frames".
juce::String frames_text (std::uint64_t n);

// Why the decoder would not open a file, from the error code it gave.
juce::String decoder_refusal (int code);

// How a file's audio ended against what its header claims.
struct Host_Read_End
{
   std::optional<std::uint64_t> claimed;            // the frames the header states, if it states them
   std::uint64_t                read = 0;           // the frames decoded
   // The audio ended at damage where the file goes on, not at its end.
   bool                         damaged = false;
};

// The frames a file claims: as its header walk found them, or else as the
// decoder counts them (decoder_frames), where it knows them.
std::optional<std::uint64_t> stated_length (const Host_Audio_Header &header, std::int64_t decoder_frames);

// The warning for a file damaged, or holding fewer frames than its header
// claims; or empty.
juce::String read_end_warning (const Host_Read_End &end);
