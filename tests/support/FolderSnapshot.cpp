/*
 * Walks a folder tree into a map keyed by relative path.
 */
#include "support/FolderSnapshot.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velq_test
{

std::map <std::string, std::string> snapshot_folder (const std::string &path)
{
   namespace fs = std::filesystem;
   std::map <std::string, std::string> out;
   std::error_code ec;
   // A folder that cannot be opened gives an empty map; an error on the way ends the walk with
   // what was gathered so far.
   for (fs::recursive_directory_iterator it (path, ec), end; ! ec && it != end; it.increment (ec))
   {
      const fs::path &p = it->path ();
      const std::string key = fs::relative (p, path).string ();
      // Asked first, because is_directory () follows links and would record a link to a folder as
      // "dir".
      if (it->is_symlink ())
      {
         out [key] = "link:" + fs::read_symlink (p).string ();
      }
      else if (it->is_directory ())
      {
         out [key] = "dir";
      }
      else
      {
         std::ifstream in (p, std::ios::binary);
         out [key] = std::string (std::istreambuf_iterator <char> (in), std::istreambuf_iterator <char> ());
      }
   }
   return out;
}

} // namespace velq_test
