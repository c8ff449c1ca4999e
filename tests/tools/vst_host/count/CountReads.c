// Preloaded into the host by a test: the bytes the host reads at an offset
// (pread, as its own walks of a file's headers and blocks read), summed and
// written at its exit as a number into the file $VELQ_COUNT_READS, so that
// a test weighs the work of reading a file whatever the machine's speed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

static unsigned long long read_bytes;

static ssize_t counted (const char *name, int fd, void *into, size_t n, off_t pos)
{
   ssize_t (*next) (int, void *, size_t, off_t) = (ssize_t (*) (int, void *, size_t, off_t)) dlsym (RTLD_NEXT, name);
   const ssize_t got = next (fd, into, n, pos);
   if (got > 0)
      __atomic_add_fetch (&read_bytes, (unsigned long long) got, __ATOMIC_RELAXED);
   return got;
}

ssize_t pread (int fd, void *into, size_t n, off_t pos)
{
   return counted ("pread", fd, into, n, pos);
}

ssize_t pread64 (int fd, void *into, size_t n, off_t pos)
{
   return counted ("pread64", fd, into, n, pos);
}

__attribute__ ((destructor)) static void report (void)
{
   const char *path = getenv ("VELQ_COUNT_READS");
   if (path == NULL || *path == '\0')
      return;
   FILE *out = fopen (path, "w");
   if (out == NULL)
      return;
   fprintf (out, "%llu\n", __atomic_load_n (&read_bytes, __ATOMIC_RELAXED));
   fclose (out);
}
