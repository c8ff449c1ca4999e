/*
 * Gives number conversions one shared C locale object, either passed directly to the parsing
 * functions or installed on the calling thread by a scope.
 */
#include "fstb/txt/LocaleC.h"

#include <cstdlib>

namespace fstb
{
namespace txt
{

locale_t LocaleC::get () noexcept
{
   // Created on the first call, once even with concurrent callers, then reused.
   static const locale_t loc = ::newlocale (LC_ALL_MASK, "C", locale_t (0));

   return loc;
}

LocaleC::Scope::Scope () noexcept
:  _prev (::uselocale (get ()))
{
}

LocaleC::Scope::~Scope ()
{
   ::uselocale (_prev);
}

double LocaleC::strtod (const char *txt_0, char **end_ptr_ptr) noexcept
{
   return ::strtod_l (txt_0, end_ptr_ptr, get ());
}

long LocaleC::strtol (const char *txt_0, char **end_ptr_ptr, int base) noexcept
{
   return ::strtol_l (txt_0, end_ptr_ptr, base, get ());
}

long long LocaleC::strtoll (const char *txt_0, char **end_ptr_ptr, int base) noexcept
{
   return ::strtoll_l (txt_0, end_ptr_ptr, base, get ());
}

} // namespace txt
} // namespace fstb
