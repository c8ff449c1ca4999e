/*
 * Points HOME and the working directory at two new temporary folders, and puts both back on
 * destruction before deleting the folders. Both settings belong to the whole process, so objects
 * whose lives overlap must end in reverse order of creation.
 */
#include "support/TempHome.h"

#include "support/FolderSnapshot.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace velq_test
{

namespace
{

std::string make_temp (const char *stem)
{
   std::string templ = (std::filesystem::temp_directory_path () / stem).string ();
   if (mkdtemp (templ.data ()) == nullptr)
      throw std::runtime_error ("cannot create a temporary folder");
   return templ;
}

} // namespace

TempHome::TempHome ()
{
   const char *prev = std::getenv ("HOME");
   // An unset HOME is told apart from an empty one, so that the destructor can unset it again.
   _had_home = (prev != nullptr);
   if (_had_home)
      _previous_home = prev;
   _previous_working = std::filesystem::current_path ().string ();
   _home = make_temp ("velq-home-XXXXXX");
   _working = make_temp ("velq-work-XXXXXX");
   setenv ("HOME", _home.c_str (), 1);
   std::filesystem::current_path (_working);
}

TempHome::~TempHome ()
{
   std::error_code ec;
   std::filesystem::current_path (_previous_working, ec);
   if (_had_home)
      setenv ("HOME", _previous_home.c_str (), 1);
   else
      unsetenv ("HOME");
   std::filesystem::remove_all (_home, ec);
   std::filesystem::remove_all (_working, ec);
}

std::map <std::string, std::string> TempHome::snapshot (const std::string &config) const
{
   std::map <std::string, std::string> all;
   const std::pair <const char *, std::string> roots [] = { { "home/", _home }, { "work/", _working }, { "config/", config } };
   // The prefix keeps equal keys from two folders from overwriting each other in the map.
   for (const auto &root : roots)
      for (const auto &entry : snapshot_folder (root.second))
         all [root.first + entry.first] = entry.second;
   return all;
}

} // namespace velq_test
