#include "HostReadReport.h"

#include <sndfile.h>

juce::String frames_text (std::uint64_t n)
{
   return juce::String (juce::uint64 (n)) + (n == 1 ? " frame" : " frames");
}

juce::String decoder_refusal (int code, const Host_Audio_Header &header)
{
   // The decoder takes FLAC of these depths alone, and names no reason for
   // the others, valid as they are (32 bits, 20, 12).
   if (header.flac && header.flac->bits != 8 && header.flac->bits != 16 && header.flac->bits != 24)
      return "its sample depth of " + juce::String (header.flac->bits) + " bits is not read: the decoder reads FLAC of 8, 16 or 24 bits";
   switch (code)
   {
   case SF_ERR_UNRECOGNISED_FORMAT:
      return "not an audio file the decoder knows";
   case SF_ERR_SYSTEM:
      return "the system could not read it";
   case SF_ERR_MALFORMED_FILE:
      return "its header does not fit what follows it: it is damaged, or cut short";
   case SF_ERR_UNSUPPORTED_ENCODING:
      return "its samples are coded in a way the decoder does not read";
   default:
      // The decoder's other codes are its own internals: an MPEG file cut
      // in its first frame gives "possibly a pipe?".
      return "the decoder cannot follow it: it is damaged, or cut short near its start";
   }
}

std::optional<std::uint64_t> stated_length (const Host_Audio_Header &header, std::int64_t decoder_frames)
{
   if (header.states_length)
      return header.claimed_frames;
   // All ones: a length the decoder does not know, as for an Ogg file cut
   // before its last page.
   if (decoder_frames > 0 && decoder_frames != SF_COUNT_MAX)
      return std::uint64_t (decoder_frames);
   return std::nullopt;
}

juce::String read_end_warning (const Host_Read_End &end)
{
   // That explains what is missing; no header or damage is to blame.
   if (end.bytes_at_end < end.bytes_at_open)
      return "it was cut short while it was read, from " + juce::String (juce::int64 (end.bytes_at_open)) + " to "
             + juce::String (juce::int64 (end.bytes_at_end)) + " bytes: " + frames_text (end.read) + (end.read == 1 ? " was read" : " were read");
   if (end.held && end.claimed && *end.held > *end.claimed)
      return "its header states " + frames_text (*end.claimed) + ", its blocks hold " + frames_text (*end.held)
             + ": the decoder reads the " + juce::String (juce::uint64 (*end.claimed)) + " stated";
   if (end.damaged)
      return "it is damaged at frame " + juce::String (juce::uint64 (end.read))
             + (end.claimed ? " of " + juce::String (juce::uint64 (*end.claimed)) : juce::String ()) + ": the frames before the damage are read";
   if (! end.claimed || *end.claimed <= end.read)
      return {};
   return "its header claims " + frames_text (*end.claimed) + ", the file holds " + frames_text (end.read) + ": the frames present are read";
}
