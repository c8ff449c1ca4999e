/*
 * Makes a temporary folder and lets writes fail there, through a small tmpfs mounted on it and
 * filled up, or through a FileSizeLimit. The constructor only prepares the folder; fill () starts
 * the shortage and make_room () ends it. A failed mkdtemp or mount leaves ready () false.
 */
#include "support/FullDisk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace velq_test
{

namespace
{

const char FILLER [] = ".filler";

// Appends to the file until the disk takes no more, in blocks and then
// byte by byte.
void write_until_full (const std::string &path)
{
   std::FILE *file = std::fopen (path.c_str (), "ab");
   if (file == nullptr)
      return;
   const std::vector <char> block (512, 'x');
   // Flushed after each block, since fwrite alone could succeed into the buffer and hide that the
   // disk is full.
   while (std::fwrite (block.data (), 1, block.size (), file) == block.size () && std::fflush (file) == 0)
   {
   }
   // Single bytes use up a gap too small for a whole block.
   while (std::fputc ('x', file) != EOF && std::fflush (file) == 0)
   {
   }
   std::fclose (file);
}

} // namespace

FullDisk::FullDisk (Way way, size_t kilobytes)
   : _way (way)
{
   char folder [] = "/tmp/velq_full_disk_XXXXXX";
   if (mkdtemp (folder) == nullptr)
      return;
   _path = std::string (folder) + "/";
   if (way == Way::size_limit)
   {
      _ready = true;
      return;
   }
   const std::string options = "size=" + std::to_string (kilobytes) + "k";
   // When this fails, _path is already set, so the destructor still removes the folder.
   _mounted = (mount ("tmpfs", folder, "tmpfs", 0, options.c_str ()) == 0);
   _ready = _mounted;
}

FullDisk::~FullDisk ()
{
   make_room ();
   if (_path.empty ())
      return;
   const std::string folder = _path.substr (0, _path.size () - 1);
   // MNT_DETACH takes the mount away even while files on it are open, which leaves a plain folder
   // to remove.
   if (_mounted)
      umount2 (folder.c_str (), MNT_DETACH);
   std::error_code ignored;
   std::filesystem::remove_all (folder, ignored);
}

void FullDisk::fill (size_t room)
{
   if (_way == Way::size_limit)
   {
      _limit = std::make_unique <FileSizeLimit> (room);
      return;
   }
   // Room kept aside while the rest fills up.
   const std::string spare = _path + ".spare";
   // The spare file takes its room before the filler can, and is deleted afterwards: with room
   // 4096, about that much comes free again.
   if (room > 0)
   {
      if (std::FILE *file = std::fopen (spare.c_str (), "wb"))
      {
         const std::vector <char> bytes (room, 's');
         std::fwrite (bytes.data (), 1, bytes.size (), file);
         std::fclose (file);
      }
   }
   write_until_full (_path + FILLER);
   std::remove (spare.c_str ());
}

void FullDisk::make_room ()
{
   _limit.reset ();
   if (_mounted)
      std::remove ((_path + FILLER).c_str ());
}

std::string full_disk_way_name (const ::testing::TestParamInfo <FullDisk::Way> &info)
{
   return (info.param == FullDisk::Way::small_disk) ? "small_disk" : "size_limit";
}

} // namespace velq_test
