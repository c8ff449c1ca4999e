#pragma once

#include <sys/resource.h>

#include <cstddef>

namespace velq_test
{

// Caps the size of any file the process writes while the object lives, so
// that writes fail or come up short even for a user whom folder permissions
// do not stop. The signal such a write raises is ignored meanwhile.
class FileSizeLimit
{
public:
   explicit FileSizeLimit (size_t bytes);
   ~FileSizeLimit ();
   FileSizeLimit (const FileSizeLimit &) = delete;
   FileSizeLimit &operator = (const FileSizeLimit &) = delete;

private:
   rlimit _previous;
   void (*_previous_handler) (int);
};

} // namespace velq_test
