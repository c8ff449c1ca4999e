#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

#include <sys/types.h>

// Where a file the host writes goes, whole or not at all.
//  - A regular file, or a name not yet taken: the bytes go to a temporary
//    file beside it, which is flushed to disk and renamed over the target,
//    then the folder is flushed. The replaced file's permission bits (and,
//    where the host may set them, its owner and group) are kept; a new file
//    gets the usual ones that the umask leaves.
//  - A symbolic link: followed; the file it names is replaced so, and the
//    link stays.
//  - A character device that can seek (/dev/null): written through; it is
//    never replaced.
//  - Anything else is refused with its reason before a byte is written: a
//    folder, a name ending in a slash, a named pipe or a device that cannot
//    seek (the header is completed after the audio), a socket, a block
//    device.
// While the temporary file is written its writer holds a lock on it: a run
// that finds a temporary file of its target that no writer holds removes
// it, as a killed host's.
class Host_Output_File
{
public:
   Host_Output_File () = default;
   ~Host_Output_File ();
   Host_Output_File (const Host_Output_File &) = delete;
   Host_Output_File &operator = (const Host_Output_File &) = delete;

   // path: relative to the folder the host was started in. False, with the
   // reason in error.
   bool open (const juce::String &path, juce::String &error);
   // Whether open would take the path, creating nothing: for a file another
   // program writes. False, with the reason in error.
   static bool check (const juce::String &path, juce::String &error);

   // The calls of a writer, as a file's: what failed first is kept.
   std::int64_t write (const void *data, std::int64_t size);
   std::int64_t seek (std::int64_t offset, int whence);
   std::int64_t tell ();
   std::int64_t length ();

   // Why a call failed, or empty while none did.
   juce::String failure () const;
   // The reason of a failed write as the user reads it: a file put in place
   // whole or not at all also says that nothing was changed.
   juce::String reason (const juce::String &why) const;

   // Puts the file in place; false, with the reason in error, when it
   // cannot, and then nothing was changed.
   bool commit (juce::String &error);
   // Removes what was written of a file not yet in place.
   void discard ();

private:
   // Finds where the path goes, or why it may not; a device is opened.
   bool place (const juce::String &path, juce::String &error);
   void release_hold ();

   std::string _name;      // as the user named it
   std::string _target;    // where it goes, links followed
   std::string _temp;      // empty once put in place or removed
   int         _fd = -1;
   int         _hold = -1; // holds the temporary file's lock until it is renamed or removed
   bool        _exists = false;
   mode_t      _mode = 0;  // of the file replaced
   uid_t       _uid = 0;
   gid_t       _gid = 0;
   bool        _through = false;
   int         _errno = 0;
   bool        _short = false;
};
