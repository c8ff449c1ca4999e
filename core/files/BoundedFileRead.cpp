#include "core/files/BoundedFileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool _read_regular_file_bounded (const juce::File &file, juce::int64 max_size, juce::MemoryBlock &dest)
{
   dest.reset ();
   if (max_size < 0)
      return false;
   // Non-blocking, so that opening a FIFO never waits for a writer; the
   // type is checked on the descriptor itself, not on the name.
   const int fd = ::open (file.getFullPathName ().toRawUTF8 (), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
   if (fd < 0)
      return false;
   struct stat st {};
   bool ok = ::fstat (fd, &st) == 0 && S_ISREG (st.st_mode) && juce::int64 (st.st_size) <= max_size;
   if (ok)
   {
      // The file may grow while it is read: one byte beyond the limit tells.
      juce::MemoryBlock bytes (size_t (max_size) + 1);
      size_t got = 0;
      while (got < bytes.getSize ())
      {
         const ssize_t n = ::read (fd, static_cast <char *> (bytes.getData ()) + got, bytes.getSize () - got);
         if (n < 0 && errno == EINTR)
            continue;
         if (n <= 0)
         {
            ok = (n == 0);
            break;
         }
         got += size_t (n);
      }
      if (ok && got <= size_t (max_size))
      {
         bytes.setSize (got);
         dest.swapWith (bytes);
      }
      else
         ok = false;
   }
   ::close (fd);
   return ok;
}
