/*
 * Turns each path of a run into a record of what the system finds there, then compares records,
 * not spellings. The inputs are gathered first; each output is then checked against them and
 * against the outputs before it. The first clash ends the search with its message, and an empty
 * string means none.
 */
#include "HostNamedFiles.h"

#include "HostPath.h"

#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

struct Named
{
   // Not owned: the callers here pass string literals, which outlive the lists.
   const char  *option;
   juce::String path;
   bool         is_plugin = false;
   bool         exists = false;
   bool         device = false;
   dev_t        dev = 0;
   ino_t        ino = 0;
   std::string  resolved;   // where a file not yet made would go

   Named (const char *o, const juce::String &p) : option (o), path (p)
   {
      juce::String error;
      std::string full;
      struct stat st {};
      // stat follows symbolic links, so a link takes the device and inode of its target and
      // matches it.
      if (host_absolute_path (path, full, error) && ::stat (full.c_str (), &st) == 0)
      {
         exists = true;
         device = S_ISCHR (st.st_mode);
         dev = st.st_dev;
         ino = st.st_ino;
      }
      else if (! host_resolve_path (path, resolved, error))
         // A folder that cannot be resolved (or one the host was started in
         // that has gone): the path as far as it is known.
         resolved = full.empty () ? path.toStdString () : full;
   }

   bool same_as (const Named &other) const
   {
      if (device || other.device)
         return false;
      // A file that exists cannot be one not yet made, so one found and one missing differ without
      // a look at their paths. Two hard links share device and inode, and match.
      if (exists || other.exists)
         return exists && other.exists && dev == other.dev && ino == other.ino;
      return resolved == other.resolved;
   }

   juce::String named () const { return juce::String (option) + " " + path; }
};

} // namespace

juce::String host_files_apart (const HostOptions &opt)
{
   std::vector<Named> read;
   for (const auto &[option, path] : { std::pair<const char *, juce::String> { "--in", opt.input_wav }, { "--load-state", opt.load_state },
                                       { "--script", opt.script } })
      if (path.isNotEmpty ())
         read.emplace_back (option, path);
   // The plug-in has no option to name; is_plugin picks its wording in the message instead.
   read.emplace_back ("", opt.plugin_path);
   read.back ().is_plugin = true;
   std::vector<Named> written;
   for (const auto &[option, path] : { std::pair<const char *, juce::String> { "--out", opt.output_wav },
                                       { "--write-input", opt.input_copy_wav }, { "--save-state", opt.save_state },
                                       { "--screenshot", opt.screenshot } })
   {
      if (path.isEmpty ())
         continue;
      const Named out (option, path);
      for (const auto &in : read)
         if (out.same_as (in))
            return out.named () + " names " + (in.is_plugin ? "the plug-in " + in.path : "the file that " + in.named () + " reads")
                   + ": writing it would replace that; name another file";
      for (const auto &other : written)
         if (out.same_as (other))
            return other.named () + " and " + out.named () + " name the same file: one would replace the other; name two files";
      // Added only after its own checks, so an output never meets itself and each pair is compared
      // once.
      written.push_back (out);
   }
   return {};
}
