#pragma once

#include <map>
#include <string>

namespace velq_test
{

// A fresh home folder (HOME) and working folder while the object lives, so
// that a name that escapes a target ("~/x", a relative path) lands where a
// test can see it, never in the real home. Both are removed afterwards.
class TempHome
{
public:
   TempHome ();
   ~TempHome ();
   TempHome (const TempHome &) = delete;
   TempHome &operator = (const TempHome &) = delete;

   const std::string &home () const { return _home; }
   const std::string &working () const { return _working; }

   // Everything in the home and working folders and in the folder given
   // (the user's configuration), by "home/", "work/" and "config/" paths.
   std::map <std::string, std::string> snapshot (const std::string &config) const;

private:
   std::string _home;
   std::string _working;
   std::string _previous_home;
   std::string _previous_working;
   bool _had_home;
};

} // namespace velq_test
