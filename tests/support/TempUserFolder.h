#pragma once

#include <string>

namespace velq_test
{

// A fresh folder that XDG_CONFIG_HOME points at while the object lives, so
// that user-folder code never touches the real home. Removed afterwards.
class TempUserFolder
{
public:
   TempUserFolder ();
   ~TempUserFolder ();
   TempUserFolder (const TempUserFolder &) = delete;
   TempUserFolder &operator = (const TempUserFolder &) = delete;

   const std::string &path () const { return _path; }

private:
   std::string _path;
   std::string _previous;
   bool _had_previous;
};

} // namespace velq_test
