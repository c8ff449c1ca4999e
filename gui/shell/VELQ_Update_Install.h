#pragma once

#include <juce_core/juce_core.h>

// Installs a dropped update archive into the "Updates" folder. Every entry
// is checked before anything is written: an entry that is a link or names
// a folder, an update document numbered outside 101 to 199 or that does
// not load as a design, a read-me beyond 64 KB, or no update document at
// all refuses the archive. The entries go to a staging folder first and
// are moved into place only when all of them are written, so that a
// refusal or a failed write leaves the folder as it was.
class VELQ_Update_Install
{
public:
   static constexpr juce::int64 MAX_README = 64 * 1024;

   // The update number of a file name (without extension) that starts with
   // the product's update prefix: its leading digits; -1 without any or
   // beyond 199.
   static int update_number_of (const juce::String &name_without_extension);

   // True when the archive's entries are all in the folder.
   static bool install (const juce::File &archive, const juce::File &updates_folder);
};
