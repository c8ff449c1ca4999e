/*
 * Lowers the process's file size limit and ignores SIGXFSZ, keeping both earlier settings for the
 * destructor.
 */
#include "support/FileSizeLimit.h"

#include <csignal>
#include <stdexcept>

namespace velq_test
{

FileSizeLimit::FileSizeLimit (size_t bytes)
{
   if (::getrlimit (RLIMIT_FSIZE, &_previous) != 0)
      throw std::runtime_error ("cannot read the file size limit");
   _previous_handler = std::signal (SIGXFSZ, SIG_IGN);
   rlimit limit = _previous;
   // The hard limit stays: without privileges, a lowered one could not be raised again.
   limit.rlim_cur = rlim_t (bytes);
   if (::setrlimit (RLIMIT_FSIZE, &limit) != 0)
      throw std::runtime_error ("cannot set the file size limit");
}

FileSizeLimit::~FileSizeLimit ()
{
   ::setrlimit (RLIMIT_FSIZE, &_previous);
   // Last, so that no write meets the lowered limit with the signal active.
   std::signal (SIGXFSZ, _previous_handler);
}

} // namespace velq_test
