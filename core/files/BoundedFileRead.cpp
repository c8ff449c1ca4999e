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

constexpr juce::int64 UNKNOWN_LENGTH_START = 65536;
constexpr int MAX_READ = 1 << 20;

// Reads until read_some gives 0 (the end) or less (a failure) into a block
// sized once from the expected length: growing it by appends would copy the
// whole block at every chunk. The block doubles only when the source gives
// more than it announced, and never beyond one byte past the limit.
template <typename Read_Some>
Bounded_Read read_all (Read_Some read_some, juce::int64 expected, juce::int64 max_size, juce::MemoryBlock &out)
{
   out.reset ();
   juce::int64 capacity = std::min (max_size + 1, expected >= 0 ? expected + 1 : UNKNOWN_LENGTH_START);
   capacity = std::max <juce::int64> (capacity, 1);
   out.setSize (size_t (capacity));
   juce::int64 filled = 0;
   for (;;)
   {
      if (filled == capacity)
      {
         if (capacity > max_size)
         {
            out.reset ();
            return Bounded_Read::too_large;
         }
         capacity = std::min (max_size + 1, capacity * 2);
         out.setSize (size_t (capacity));
      }
      const int n = read_some (static_cast <char *> (out.getData ()) + filled,
                               int (std::min <juce::int64> (capacity - filled, MAX_READ)));
      if (n < 0)
      {
         out.reset ();
         return Bounded_Read::unreadable;
      }
      if (n == 0)
         break;
      filled += n;
   }
   out.setSize (size_t (filled));
   return Bounded_Read::ok;
}

} // namespace

Bounded_Read _open_regular_file (const juce::File &file, juce::int64 max_size, int &fd, juce::int64 &size)
{
   fd = -1;
   size = 0;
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
   Descriptor d (::open (file.getFullPathName ().toRawUTF8 (), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
   if (d.fd < 0)
      return Bounded_Read::unreadable;
   if (::fstat (d.fd, &info) != 0)
      return Bounded_Read::unreadable;
   if (! S_ISREG (info.st_mode))
      return Bounded_Read::not_regular;
   if (info.st_size > max_size)
      return Bounded_Read::too_large;
   size = info.st_size;
   fd = d.fd;
   d.fd = -1;
   return Bounded_Read::ok;
}

Bounded_Read _read_file_bounded (const juce::File &file, juce::int64 max_size, juce::MemoryBlock &out)
{
   out.reset ();
   int fd = -1;
   juce::int64 size = 0;
   const Bounded_Read opened = _open_regular_file (file, max_size, fd, size);
   if (opened != Bounded_Read::ok)
      return opened;
   const Descriptor d (fd);
   // The file may still grow while it is read: the limit holds all the same.
   return read_all ([fd] (char *to, int n)
                    {
                       for (;;)
                       {
                          const ssize_t got = ::read (fd, to, size_t (n));
                          if (got >= 0 || errno != EINTR)
                             return int (got);
                       }
                    },
                    size, max_size, out);
}

Bounded_Read _read_stream_bounded (juce::InputStream &in, juce::int64 max_size, juce::MemoryBlock &out)
{
   // A stream's failure reads as its end, as the framework's streams report it.
   return read_all ([&in] (char *to, int n) { return std::max (0, in.read (to, n)); },
                    in.getNumBytesRemaining (), max_size, out);
}
