#pragma once

#include <juce_core/juce_core.h>

// Installs a dropped update archive into the "Updates" folder. A file that
// is no regular file, or an archive larger than its entries could make it,
// is refused unopened. Every entry is checked before anything is written:
// more than 16 entries or 64 MB in all, an entry that is a link, names a
// folder or fails the outside-name check (a leading "~" and a NUL anywhere
// in the name included), an update document numbered outside 101
// to 199 or that the design loader would refuse, a read-me beyond 64 KB,
// an entry longer than it claims, or no update document at all refuses the
// archive. The entries are streamed to a staging folder first (an empty
// one as an empty file) and moved into place only when all of them are
// written, so that a refusal or a failed write leaves the folder as it was.
class VELQ_Update_Install
{
public:
   static constexpr juce::int64 MAX_README = 64 * 1024;

   // The update number of a file name (without extension) that starts with
   // the product's update prefix, read as the engine reads it; -1 outside
   // 101 to 199.
   static int update_number_of (const juce::String &name_without_extension);

   // True when the archive's entries are all in the folder.
   static bool install (const juce::File &archive, const juce::File &updates_folder);
};
