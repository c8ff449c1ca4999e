#pragma once

#include <cstddef>
#include <string>

namespace velq_test
{

// A folder on a file system of its own, only a few kilobytes large, so that
// a write runs out of room as on a full disk. Mounting needs the right to
// mount (root, as in CI); without it mounted () is false and the test skips.
class SmallDisk
{
public:
   explicit SmallDisk (size_t kilobytes);
   ~SmallDisk ();
   SmallDisk (const SmallDisk &) = delete;
   SmallDisk &operator = (const SmallDisk &) = delete;

   bool mounted () const { return _mounted; }
   // The mounted folder, with a trailing slash.
   const std::string &path () const { return _path; }
   // Fills what room is left with a file of its own, so that the next
   // write of any size fails.
   void fill ();

private:
   std::string _path;
   bool _mounted = false;
};

} // namespace velq_test
