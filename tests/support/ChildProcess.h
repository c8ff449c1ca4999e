#pragma once

#include <functional>

namespace velq_test
{

enum class Child_Result
{
   returned,     // the work ended and the child exited cleanly
   failed,       // the child crashed or exited with an error
   hung          // still running when the wait ended; it was killed
};

// Runs the work in a forked child, so that a hang or a runaway allocation
// cannot stall or exhaust the test program: the child may map max_megabytes
// beyond what the program maps already, and is killed after max_seconds. The work
// must not need other threads of the test program.
Child_Result run_in_child (const std::function <void ()> &work, int max_seconds, int max_megabytes);

} // namespace velq_test
