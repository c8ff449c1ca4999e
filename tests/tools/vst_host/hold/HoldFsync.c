// Preloaded into the host by a test: the fsync of a file whose path holds
// $VELQ_HOLD_FSYNC makes the file $VELQ_HOLD_MARK and never returns, so
// that the test acts at that very point of the host's work, whatever the
// machine's speed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int fsync (int fd)
{
   const char *pattern = getenv ("VELQ_HOLD_FSYNC");
   if (pattern != NULL && *pattern != '\0')
   {
      char link [64];
      char path [4096];
      snprintf (link, sizeof link, "/proc/self/fd/%d", fd);
      const ssize_t n = readlink (link, path, sizeof path - 1);
      if (n > 0)
      {
         path [n] = '\0';
         const char *mark = getenv ("VELQ_HOLD_MARK");
         if (strstr (path, pattern) != NULL && mark != NULL)
         {
            close (open (mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
            for (;;)
               pause ();
         }
      }
   }
   int (*next) (int) = (int (*) (int)) dlsym (RTLD_NEXT, "fsync");
   return next (fd);
}
