#pragma once

#include "core/files/BoundedFileRead.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

// A zip archive from outside, bounded before the framework's zip reader
// sees it. That reader opens the file by name (which blocks on a pipe),
// reads everything from the central directory's offset to the end of the
// file into memory, however far that is, and cuts an entry's name at a NUL.
// Here the file must be a regular one within the reader's size, opened once
// without blocking; the end record is found as the framework finds it, and
// what the framework would read from it is held to the reader's directory
// limit; each entry's name is kept as the bytes the archive holds.
class Outside_Archive
{
public:
   struct Limits
   {
      juce::int64 max_file;        // the archive's size
      juce::int64 max_directory;   // from the central directory to the end
   };

   enum class Status
   {
      ok,
      missing,       // no such file, or a folder
      not_regular,   // a pipe, a device, a socket
      too_large,     // the file or its directory beyond the limits
      damaged,       // no end record, or a directory the reader cannot take
      unreadable
   };

   Outside_Archive (const juce::File &file, const Limits &limits);
   ~Outside_Archive ();
   Outside_Archive (const Outside_Archive &) = delete;
   Outside_Archive &operator = (const Outside_Archive &) = delete;

   Status status () const { return _status; }

   // With status ok only: the framework's reader over the descriptor that
   // was checked (never reopened by name), and the entries' names, indexed
   // as its entries, NULs and all.
   juce::ZipFile &zip () { return *_zip; }
   const std::string &raw_name (int index) const { return _names [size_t (index)]; }

private:
   Status _status = Status::unreadable;
   std::unique_ptr <juce::ZipFile> _zip;
   std::vector <std::string> _names;
};
