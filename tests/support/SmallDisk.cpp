/*
 * Mounts a tmpfs of limited size on a fresh folder under /tmp and can use up its room. The
 * destructor detaches the mount first, then removes the folder.
 */
#include "support/SmallDisk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace velq_test
{

SmallDisk::SmallDisk (size_t kilobytes)
{
   char folder [] = "/tmp/velq_small_disk_XXXXXX";
   if (mkdtemp (folder) == nullptr)
      return;
   // From here a non-empty path means that the folder exists and must be removed, even if the
   // mount fails.
   _path = std::string (folder) + "/";
   const std::string options = "size=" + std::to_string (kilobytes) + "k";
   _mounted = (mount ("tmpfs", folder, "tmpfs", 0, options.c_str ()) == 0);
}

SmallDisk::~SmallDisk ()
{
   if (_path.empty ())
      return;
   const std::string folder = _path.substr (0, _path.size () - 1);
   if (_mounted)
      umount2 (folder.c_str (), MNT_DETACH);
   rmdir (folder.c_str ());
}

void SmallDisk::fill ()
{
   FILE *file = std::fopen ((_path + ".filler").c_str (), "ab");
   if (file == nullptr)
      return;
   const std::vector <char> block (512, 'x');
   // Flushing after each block makes a full disk show here instead of staying hidden in the stdio
   // buffer.
   while (std::fwrite (block.data (), 1, block.size (), file) == block.size () && std::fflush (file) == 0)
   {
   }
   // What a smaller write still fits.
   while (std::fputc ('x', file) != EOF && std::fflush (file) == 0)
   {
   }
   std::fclose (file);
}

} // namespace velq_test
