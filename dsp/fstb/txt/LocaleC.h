#pragma once

#include <locale.h>

namespace fstb
{
namespace txt
{

// The "C" locale, so that number texts never follow the process locale (a
// host may run with a comma as decimal separator).
class LocaleC
{
public:
   static locale_t
                  get () noexcept;

   // Makes the C locale the calling thread's locale for its lifetime.
   class Scope
   {
   public:
                  Scope () noexcept;
                  ~Scope ();
                  Scope (const Scope &other) = delete;
                  Scope (Scope &&other)      = delete;
      Scope &     operator = (const Scope &other) = delete;
      Scope &     operator = (Scope &&other)      = delete;

   private:
      locale_t    _prev;
   };

   static double  strtod (const char *txt_0, char **end_ptr_ptr) noexcept;
   static long    strtol (const char *txt_0, char **end_ptr_ptr, int base) noexcept;
   static long long
                  strtoll (const char *txt_0, char **end_ptr_ptr, int base) noexcept;
};

} // namespace txt
} // namespace fstb
