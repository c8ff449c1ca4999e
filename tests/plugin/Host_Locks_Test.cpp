// The plug-in in raw VST 2.4 hosts that lock as real hosts do, with blocks
// running, triggers pressed, preset saves and loads in flight and the
// plug-in released and resumed: no call into the host may hold what the
// host or the audio thread waits for. Each host runs in a child process
// that a watchdog ends, with every thread's stack, once it stops moving.

#include "plugin/Lock_Host.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace
{

// Watchdogs only: no action takes seconds even on a loaded machine, so a
// stall this long is a hang.
constexpr int STALL_SECONDS = 30;
constexpr int MAX_SECONDS = 180;
constexpr int PLAY_SECONDS = 12;

velq_test::Child_Result play (lock_host::Kind kind, uint32_t seed)
{
   return velq_test::run_watched ([&] (std::atomic <uint64_t> &progress) {
      return lock_host::play (kind, seed, PLAY_SECONDS, progress);
   }, STALL_SECONDS, MAX_SECONDS);
}

} // namespace

// The automate callback takes the host's mutex, which the host holds around
// its resume, suspend and chunk calls.
TEST (Host_Locks, AHostMutexAroundResumeAndChunksMeetsNoHang)
{
   EXPECT_EQ (play (lock_host::Kind::mutex, 5u), velq_test::Child_Result::returned);
}

// The automate callback asks for the state or restores one, at once.
TEST (Host_Locks, AStateCallFromInsideAutomateMeetsNoHang)
{
   EXPECT_EQ (play (lock_host::Kind::reentrant, 9u), velq_test::Child_Result::returned);
}

// A host that saves between two blocks, or while the plug-in is released,
// gets the state without the plug-in waiting for a block.
TEST (Host_Locks, AStateAskedWhenNoBlockCanComeIsTakenAtOnce)
{
   const velq_test::Child_Result result = velq_test::run_watched (
      [] (std::atomic <uint64_t> &progress) { return lock_host::chunk_times (progress); }, STALL_SECONDS, MAX_SECONDS);
   EXPECT_EQ (result, velq_test::Child_Result::returned);
}
