/*
 * Formats through vsnprintf while a scope object holds the calling thread in the C locale,
 * restored on return.
 */
#include "fstb/snprintf4all.h"

#include "fstb/txt/LocaleC.h"

#include <cstdarg>
#include <cstdio>

namespace fstb
{

int snprintf4all (char *buf_ptr, size_t size, const char *format_0, ...) noexcept
{
   const txt::LocaleC::Scope loc_scope;

   va_list ap;
   va_start (ap, format_0);
   const int ret = std::vsnprintf (buf_ptr, size, format_0, ap);
   va_end (ap);

   return ret;
}

} // namespace fstb
