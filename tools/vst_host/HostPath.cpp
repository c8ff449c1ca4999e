#include "HostPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

std::string host_absolute_path (const juce::String &path)
{
   const std::string given = path.toStdString ();
   if (! given.empty () && given [0] == '/')
      return given;
   return juce::File::getCurrentWorkingDirectory ().getFullPathName ().toStdString () + "/" + given;
}

bool host_resolve_path (const juce::String &path, std::string &resolved, juce::String &error)
{
   const std::string full = host_absolute_path (path);
   const auto slash = full.find_last_of ('/');
   const std::string name = full.substr (slash + 1);
   // A name that is itself a folder's step is resolved with the rest.
   const bool whole = name.empty () || name == "." || name == "..";
   const std::string folder = whole ? full : (slash == 0 ? std::string ("/") : full.substr (0, slash));
   char real [PATH_MAX];
   if (::realpath (folder.c_str (), real) == nullptr)
   {
      error = juce::String (juce::CharPointer_UTF8 (std::strerror (errno)));
      return false;
   }
   resolved = real;
   if (! whole)
      resolved += (resolved == "/" ? "" : "/") + name;
   return true;
}
