#pragma once

#include <cstddef>

namespace velq_test
{

// The bytes that the program's heap holds at the moment, all threads
// together, from the allocator in use (the C library's, or a sanitizer's).
size_t heap_bytes_in_use ();

} // namespace velq_test
