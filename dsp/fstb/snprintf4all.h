#pragma once

#include <cstddef>

namespace fstb
{

// Bounded printf into buf_ptr (always zero-terminated when size >= 1).
// Numbers are formatted in the C locale whatever the process locale is.
int            snprintf4all (char *buf_ptr, size_t size, const char *format_0, ...) noexcept
                  __attribute__ ((format (printf, 3, 4)));

} // namespace fstb
