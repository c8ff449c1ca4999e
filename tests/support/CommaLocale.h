#pragma once

#include <filesystem>
#include <string>

namespace velq_test
{

// Gives the process a decimal comma while the object lives: the C library's
// numbers through an installed locale, or one compiled with localedef into a
// temporary folder; C++ streams through the global locale. Both are put back
// to "C" afterwards.
class CommaLocale
{
public:
   CommaLocale ();
   ~CommaLocale ();
   CommaLocale (const CommaLocale &) = delete;
   CommaLocale &operator = (const CommaLocale &) = delete;

   bool is_active () const { return _active_flag; }
   const std::string &get_message () const { return _msg; }

private:
   bool try_installed ();
   void try_generated ();
   bool activate (const char *name_0);

   bool _active_flag = false;
   std::string _msg;
   std::filesystem::path _folder;
};

} // namespace velq_test
