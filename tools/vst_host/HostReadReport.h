#pragma once

#include "HostAudioHeader.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// What the file mode tells of a file it reads, in its own words: the
// decoder's texts name its internals ("SF_INFO struct incomplete").

// "1 frame", "2 frames".
juce::String frames_text (std::uint64_t n);

// Why the decoder would not open a file, from the error code it gave and
// what the file's header says.
juce::String decoder_refusal (int code, const Host_Audio_Header &header);

// How a file's audio ended against what its header claims.
struct Host_Read_End
{
   std::optional<std::uint64_t> claimed;            // the frames the header states, if it states them
   std::uint64_t                read = 0;           // the frames decoded
   // The audio ended at damage where the file goes on, not at its end.
   bool                         damaged = false;
   // The file's bytes when it was opened and when its reading ended: fewer
   // at the end, and it was cut short while it was read.
   std::int64_t                 bytes_at_open = 0;
   std::int64_t                 bytes_at_end = 0;
   // The frames its blocks hold where they are more than the header states
   // and the decoder reads (a FLAC STREAMINFO count too low).
   std::optional<std::uint64_t> held;
};

// The frames a file claims: as its header walk found them, or else as the
// decoder counts them (decoder_frames), where it knows them.
std::optional<std::uint64_t> stated_length (const Host_Audio_Header &header, std::int64_t decoder_frames);

// The warning for a file cut short while it was read, damaged, holding
// fewer frames than its header claims or more than it states; or empty.
juce::String read_end_warning (const Host_Read_End &end);
