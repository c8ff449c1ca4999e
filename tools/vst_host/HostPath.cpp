/*
 * Makes paths absolute against a folder recorded once, then lets realpath resolve the folder part.
 * host_take_working_folder fills a static record that host_absolute_path reads for relative paths,
 * and host_resolve_path builds on that result.
 */
#include "HostPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace
{

struct Working_Folder
{
   std::string path;    // empty when it could not be taken
   int         error = 0;
};

Working_Folder &working_folder ()
{
   static Working_Folder folder;
   return folder;
}

juce::String system_reason (int err)
{
   return juce::String (juce::CharPointer_UTF8 (std::strerror (err)));
}

} // namespace

void host_take_working_folder ()
{
   Working_Folder &folder = working_folder ();
   // With a null buffer getcwd allocates the text itself, so it is freed here once copied.
   char *taken = ::getcwd (nullptr, 0);
   if (taken == nullptr)
   {
      folder.error = errno;
      return;
   }
   folder.path = taken;
   std::free (taken);
}

bool host_absolute_path (const juce::String &path, std::string &absolute, juce::String &error)
{
   const std::string given = path.toStdString ();
   if (! given.empty () && given [0] == '/')
   {
      absolute = given;
      return true;
   }
   const Working_Folder &folder = working_folder ();
   if (folder.path.empty ())
   {
      error = folder.error == ENOENT ? juce::String ("the folder the host was started in no longer exists, so a relative path "
                                                     "names nothing: give the path from /")
                                     : "the folder the host was started in cannot be found (" + system_reason (folder.error)
                                          + "): give the path from /";
      return false;
   }
   // The root already ends in a slash: "x" gives "/x" from "/", and "/a/x" from "/a".
   absolute = given.empty () ? folder.path : folder.path + (folder.path == "/" ? "" : "/") + given;
   return true;
}

bool host_resolve_path (const juce::String &path, std::string &resolved, juce::String &error)
{
   std::string full;
   if (! host_absolute_path (path, full, error))
      return false;
   const auto slash = full.find_last_of ('/');
   const std::string name = full.substr (slash + 1);
   // A name that is itself a folder's step is resolved with the rest.
   const bool whole = name.empty () || name == "." || name == "..";
   // "/a/link/x" resolves "/a/link" and puts "x" back, so x itself need not exist. "/x" has its
   // slash at 0 and keeps "/" as folder, where substr would give an empty one. "/a/b/" or "/a/.."
   // goes to realpath whole, so all of it must exist.
   const std::string folder = whole ? full : (slash == 0 ? std::string ("/") : full.substr (0, slash));
   char real [PATH_MAX];
   if (::realpath (folder.c_str (), real) == nullptr)
   {
      error = system_reason (errno);
      return false;
   }
   resolved = real;
   if (! whole)
      resolved += (resolved == "/" ? "" : "/") + name;
   return true;
}
