/*
 * Makes a uniquely named folder under the system's temporary folder, hands out paths inside it,
 * and removes the whole tree on destruction.
 */
#include "support/ScratchFolder.h"

#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace velq_test
{

ScratchFolder::ScratchFolder ()
{
   std::string templ = (std::filesystem::temp_directory_path () / "velq-scratch-XXXXXX").string ();
   // mkdtemp replaces the X's in place, so templ holds the real name only after this call.
   if (mkdtemp (templ.data ()) == nullptr)
      throw std::runtime_error ("cannot create a scratch folder");
   _path = templ;
}

ScratchFolder::~ScratchFolder ()
{
   // Errors of the removal land here instead of being thrown out of the destructor.
   std::error_code ec;
   std::filesystem::remove_all (_path, ec);
}

juce::File ScratchFolder::file (const juce::String &name) const
{
   return juce::File (juce::String (_path)).getChildFile (name);
}

juce::File ScratchFolder::make_fifo (const juce::String &name) const
{
   const juce::File f = file (name);
   if (::mkfifo (f.getFullPathName ().toRawUTF8 (), 0600) != 0)
      throw std::runtime_error ("cannot create a named pipe");
   return f;
}

} // namespace velq_test
