// The MPEG decoder under libsndfile prints its own notes on stderr ("a
// one-frame stream? Duh..."), which no option of libsndfile turns off, and
// a batch reads stderr for the host's warnings and errors alone. The
// program's own maker of decoder handles, found before the library's by
// the libraries that call it, makes each handle quiet: the process's
// stderr, which other threads write to, is never touched.

#include <mpg123.h>

#include <dlfcn.h>

extern "C" __attribute__ ((visibility ("default"))) mpg123_handle *mpg123_new (const char *decoder, int *error)
{
   using Maker = mpg123_handle *(*) (const char *, int *);
   static const auto library_new = reinterpret_cast<Maker> (::dlsym (RTLD_NEXT, "mpg123_new"));
   if (library_new == nullptr)
   {
      if (error != nullptr)
         *error = MPG123_ERR;
      return nullptr;
   }
   mpg123_handle *handle = library_new (decoder, error);
   if (handle != nullptr)
      mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
   return handle;
}
