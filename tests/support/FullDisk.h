#pragma once

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

namespace velq_test
{

// A folder where writes run out of room, made in one of two ways:
//  small_disk  on a file system of its own, a few kilobytes large, filled
//              up: the disk is really full (ENOSPC). Mounting it needs the
//              right to mount (root, as in CI); elsewhere ready () is false.
//  size_limit  a plain folder, with a limit on the size of every file the
//              process writes while the disk is "full": writes come up
//              short or fail (EFBIG) through the same system calls, for any
//              user. The disk itself keeps its room, and the limit holds
//              for every file of the process: the test writes nothing else
//              meanwhile.
class FullDisk
{
public:
   enum class Way
   {
      small_disk,
      size_limit
   };

   // kilobytes: the size of the small disk.
   FullDisk (Way way, size_t kilobytes);
   ~FullDisk ();
   FullDisk (const FullDisk &) = delete;
   FullDisk &operator = (const FullDisk &) = delete;

   bool ready () const { return _ready; }
   // The folder, with a trailing slash.
   const std::string &path () const { return _path; }
   // Whether the file system itself has no room left, as a look at its
   // free space tells; under the size limit it has.
   bool out_of_room () const { return _way == Way::small_disk; }

   // From now on a write fails, except that one file of up to room bytes
   // still fits.
   void fill (size_t room = 0);
   // Writes fit again.
   void make_room ();

private:
   Way _way;
   std::string _path;
   bool _ready = false;
   bool _mounted = false;
   std::unique_ptr <FileSizeLimit> _limit;
};

// Both ways, for a test run in each, named after them.
inline auto full_disk_ways ()
{
   return ::testing::Values (FullDisk::Way::small_disk, FullDisk::Way::size_limit);
}
std::string full_disk_way_name (const ::testing::TestParamInfo <FullDisk::Way> &info);

} // namespace velq_test
