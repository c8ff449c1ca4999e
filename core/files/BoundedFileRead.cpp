#include "core/files/BoundedFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace
{

// Closes the descriptor when the read ends, however it ends.
struct Descriptor
{
   explicit Descriptor (int fd_) : fd (fd_) {}
   ~Descriptor () { if (fd >= 0) ::close (fd); }
   Descriptor (const Descriptor &) = delete;
   Descriptor &operator = (const Descriptor &) = delete;
   int fd;
};

} // namespace

Bounded_Read _read_file_bounded (const juce::File &file, juce::int64 max_size, juce::MemoryBlock &out)
{
   out.reset ();
   struct stat info {};
   if (::stat (file.getFullPathName ().toRawUTF8 (), &info) != 0)
      return (errno == ENOENT || errno == ENOTDIR) ? Bounded_Read::missing : Bounded_Read::unreadable;
   if (S_ISDIR (info.st_mode))
      return Bounded_Read::missing;
   if (! S_ISREG (info.st_mode))
      return Bounded_Read::not_regular;
   if (info.st_size > max_size)
      return Bounded_Read::too_large;

   // Non-blocking, so that a pipe swapped in after the test cannot stall
   // the open; the descriptor is checked again below.
   Descriptor d (::open (file.getFullPathName ().toRawUTF8 (), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
   if (d.fd < 0)
      return Bounded_Read::unreadable;
   if (::fstat (d.fd, &info) != 0)
      return Bounded_Read::unreadable;
   if (! S_ISREG (info.st_mode))
      return Bounded_Read::not_regular;

   char chunk [65536];
   for (;;)
   {
      const ssize_t n = ::read (d.fd, chunk, sizeof (chunk));
      if (n < 0)
      {
         if (errno == EINTR)
            continue;
         out.reset ();
         return Bounded_Read::unreadable;
      }
      if (n == 0)
         return Bounded_Read::ok;
      if (juce::int64 (out.getSize ()) + n > max_size)
      {
         out.reset ();
         return Bounded_Read::too_large;
      }
      out.append (chunk, size_t (n));
   }
}

Bounded_Read _read_stream_bounded (juce::InputStream &in, juce::int64 max_size, juce::MemoryBlock &out)
{
   out.reset ();
   char chunk [65536];
   for (;;)
   {
      const juce::int64 room = max_size + 1 - juce::int64 (out.getSize ());
      const int n = in.read (chunk, int (std::min <juce::int64> (room, juce::int64 (sizeof (chunk)))));
      if (n <= 0)
         return Bounded_Read::ok;
      out.append (chunk, size_t (n));
      if (juce::int64 (out.getSize ()) > max_size)
      {
         out.reset ();
         return Bounded_Read::too_large;
      }
   }
}
