/*
 * Switches the C library's LC_NUMERIC and the global C++ locale to a decimal comma. Installed
 * locales are tried by name first, and localedef is run when none of them works. Both routes end
 * in activate (), which alone sets the active flag.
 */
#include "support/CommaLocale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <string>
#include <unistd.h>

namespace velq_test
{

namespace
{

const char *const names [] =
{
   "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "de_DE", "fr_FR"
};

// German number punctuation for C++ streams. Built here rather than loaded
// by name: glibc leaks a little memory for every named locale it loads
// through LOCPATH.
class CommaPunct : public std::numpunct <char>
{
protected:
   char do_decimal_point () const override { return ','; }
   char do_thousands_sep () const override { return '.'; }
   // Group sizes are character values, not digits: \3 means groups of three, so 1234567 prints as
   // 1.234.567.
   std::string do_grouping () const override { return "\3"; }
};

} // namespace

CommaLocale::CommaLocale ()
{
   if (! try_installed ())
      try_generated ();
}

CommaLocale::~CommaLocale ()
{
   std::locale::global (std::locale::classic ());
   std::setlocale (LC_NUMERIC, "C");
   if (! _folder.empty ())
   {
      ::unsetenv ("LOCPATH");
      std::error_code ec;
      std::filesystem::remove_all (_folder, ec);
   }
}

bool CommaLocale::try_installed ()
{
   for (const char *name_0 : names)
   {
      if (activate (name_0))
         return true;
   }
   return false;
}

void CommaLocale::try_generated ()
{
   _folder = std::filesystem::temp_directory_path ()
      / ("velq_locale_" + std::to_string (::getpid ()));
   std::filesystem::create_directories (_folder);
   const std::string cmd =
        "localedef -i de_DE -f UTF-8 \"" + (_folder / "de_DE.UTF-8").string ()
      + "\" > /dev/null 2>&1";
   const int ret = std::system (cmd.c_str ());
   ::setenv ("LOCPATH", _folder.c_str (), 1);
   // glibc looks for named locales under LOCPATH, so the variable has to be set before this call.
   if (ret != 0 || ! activate ("de_DE.UTF-8"))
      _msg = "no locale with a decimal comma is installed and localedef could not make one";
}

bool CommaLocale::activate (const char *name_0)
{
   // A name being accepted is not enough: the comma itself is checked.
   if (   std::setlocale (LC_NUMERIC, name_0) != nullptr
       && std::strcmp (std::localeconv ()->decimal_point, ",") == 0)
   {
      // A locale built from a facet has no name, so libstdc++ does not hand it to setlocale and
      // the LC_NUMERIC just set stays. The locale object owns the facet and deletes it.
      std::locale::global (std::locale (std::locale::classic (), new CommaPunct));
      _active_flag = true;
      return true;
   }
   std::setlocale (LC_NUMERIC, "C");
   return false;
}

} // namespace velq_test
