/*
 * Redirects XDG_CONFIG_HOME to a new temporary folder, then restores the earlier value, or unsets
 * the variable where there was none, and deletes the folder.
 */
#include "support/TempUserFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace velq_test
{

TempUserFolder::TempUserFolder ()
{
   const char *prev = std::getenv ("XDG_CONFIG_HOME");
   _had_previous = (prev != nullptr);
   // Copied, because the pointer from getenv may not outlive the setenv below.
   if (_had_previous)
      _previous = prev;

   std::string templ = (std::filesystem::temp_directory_path () / "velq-user-XXXXXX").string ();
   if (mkdtemp (templ.data ()) == nullptr)
      throw std::runtime_error ("cannot create a temporary user folder");
   _path = templ;
   setenv ("XDG_CONFIG_HOME", _path.c_str (), 1);
}

TempUserFolder::~TempUserFolder ()
{
   if (_had_previous)
      setenv ("XDG_CONFIG_HOME", _previous.c_str (), 1);
   else
      unsetenv ("XDG_CONFIG_HOME");
   std::error_code ec;
   std::filesystem::remove_all (_path, ec);
}

} // namespace velq_test
