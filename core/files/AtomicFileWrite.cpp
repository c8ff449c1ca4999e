#include "core/files/AtomicFileWrite.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Longest name of one folder entry on the file systems we run on.
constexpr size_t MAX_NAME_BYTES = 255;

bool write_all (int fd, const void *data, size_t size)
{
   const char *p = static_cast <const char *> (data);
   while (size > 0)
   {
      const ssize_t n = ::write (fd, p, size);
      if (n < 0 && errno == EINTR)
         continue;
      // A short write that makes no progress is a full disk or a size limit.
      if (n <= 0)
         return false;
      p += n;
      size -= size_t (n);
   }
   return true;
}

// The temporary name of a target with this unique part.
juce::String name_for (const juce::String &target_name, const juce::String &unique)
{
   const juce::String name = "." + target_name + "." + unique + ".tmp";
   // A name near the system's limit must still be writable.
   return (name.getNumBytesAsUTF8 () <= MAX_NAME_BYTES) ? name : ".velq." + unique + ".tmp";
}

} // namespace

juce::String _atomic_write_temporary_name (const juce::String &target_name)
{
   static std::atomic <juce::uint32> counter { 0 };
   const juce::String unique = juce::String::toHexString (juce::int64 (::getpid ())) + "-"
      + juce::String::toHexString (juce::int64 (counter.fetch_add (1)));
   return name_for (target_name, unique);
}

int _atomic_write_temporary_writer (const juce::String &file_name, const juce::String &target_name)
{
   const juce::String long_form = "." + target_name + ".";
   const juce::String short_form = ".velq.";
   const juce::String unique = file_name.startsWith (long_form)   ? file_name.substring (long_form.length ())
                             : file_name.startsWith (short_form) ? file_name.substring (short_form.length ())
                                                                 : juce::String ();
   if (! unique.endsWith (".tmp"))
      return 0;
   const juce::String pid = unique.upToFirstOccurrenceOf ("-", false, false);
   const juce::String count = unique.dropLastCharacters (4).fromFirstOccurrenceOf ("-", false, false);
   // As toHexString writes them: lower-case digits, no leading zero; a
   // process id fits in 22 bits.
   const auto hex = [] (const juce::String &t, int digits) {
      return t.isNotEmpty () && t.length () <= digits && t [0] != '0' && t.containsOnly ("0123456789abcdef");
   };
   if (! hex (pid, 7) || ! (count == "0" || hex (count, 8)) || name_for (target_name, unique.dropLastCharacters (4)) != file_name)
      return 0;
   return pid.getHexValue32 ();
}

Atomic_Write_Outcome _write_file_atomically_outcome (const juce::File &target, const void *data, size_t size)
{
   const juce::File folder = target.getParentDirectory ();
   if (! folder.isDirectory ())
      return Atomic_Write_Outcome::failed;

   // Created only when no such file exists, never opened as one another
   // writer holds: two writers never share a temporary file.
   juce::File temp;
   int fd = -1;
   for (int attempt = 0; attempt < ATOMIC_WRITE_NAME_ATTEMPTS && fd < 0; ++attempt)
   {
      temp = folder.getChildFile (_atomic_write_temporary_name (target.getFileName ()));
      fd = ::open (temp.getFullPathName ().toRawUTF8 (), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 && errno != EEXIST)
         return Atomic_Write_Outcome::failed;
   }
   if (fd < 0)
      return Atomic_Write_Outcome::failed;

   struct stat written {};
   bool ok = write_all (fd, data, size) && ::fstat (fd, &written) == 0 && written.st_size == off_t (size);
   // Some file systems report a failed write only when the file is closed.
   ok = (::close (fd) == 0) && ok;
   // rename() replaces the target in one step, unlike a delete and a move.
   ok = ok && std::rename (temp.getFullPathName ().toRawUTF8 (), target.getFullPathName ().toRawUTF8 ()) == 0;
   if (! ok)
   {
      ::unlink (temp.getFullPathName ().toRawUTF8 ());
      return Atomic_Write_Outcome::failed;
   }
   struct stat now {};
   if (::stat (target.getFullPathName ().toRawUTF8 (), &now) != 0 || now.st_dev != written.st_dev
       || now.st_ino != written.st_ino)
      return Atomic_Write_Outcome::overtaken;
   return Atomic_Write_Outcome::written;
}

bool _write_file_atomically (const juce::File &target, const void *data, size_t size)
{
   return _write_file_atomically_outcome (target, data, size) != Atomic_Write_Outcome::failed;
}
