#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <ostream>

namespace velq_test
{

enum class Child_Result
{
   returned,     // the work ended and the child exited cleanly
   failed,       // the child crashed or exited with an error
   hung          // still running when the wait ended; it was killed
};

// For the test framework's messages.
inline void PrintTo (Child_Result result, std::ostream *out)
{
   *out << (result == Child_Result::returned ? "returned" : result == Child_Result::failed ? "failed" : "hung");
}

// Runs the work in a forked child, so that a hang or a runaway allocation
// cannot stall or exhaust the test program: the child may map max_megabytes
// beyond what the program maps already, and is killed after max_seconds,
// once its threads are listed with their stacks. The work must not need
// other threads of the test program.
Child_Result run_in_child (const std::function <void ()> &work, int max_seconds, int max_megabytes);

// Runs the work in a forked child that counts its steps in progress, from
// any of its threads; the work's result is the child's exit status (0: it
// passed). When no step comes for stall_seconds, or the work is still
// running after max_seconds, the child's threads are listed with their
// stacks (through gdb, where it may attach) and the child is killed: hung.
Child_Result run_watched (const std::function <int (std::atomic <uint64_t> &progress)> &work, int stall_seconds,
                          int max_seconds);

} // namespace velq_test
