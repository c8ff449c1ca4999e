// The plug-in in raw VST 2.4 hosts that lock as real hosts do, with blocks
// running, triggers pressed, preset saves and loads in flight and the
// plug-in released and resumed: no call into the host may hold what the
// host or the audio thread waits for. Each host runs in a child process
// that a watchdog ends, with every thread's stack, once it stops moving.

#include "plugin/Lock_Host.h"
#include "plugin/Notice_Host.h"
#include "plugin/Restore_Host.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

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

namespace
{

velq_test::Child_Result watched (const std::function <int (std::atomic <uint64_t> &)> &work,
                                 int max_seconds = MAX_SECONDS)
{
   return velq_test::run_watched (work, STALL_SECONDS, max_seconds);
}

} // namespace

// A host holds its lock from its restore through its suspend and close, or
// through its editor idle, where the framework's wrapper waits for its
// message thread: nothing of the state it set is told back, so nothing on
// that thread waits for the lock.
TEST (Host_Locks, ALockHeldFromARestoreThroughTheCloseMeetsNoHang)
{
   EXPECT_EQ (watched (restore_host::close_after_restore), velq_test::Child_Result::returned);
}

TEST (Host_Locks, ALockHeldFromARestoreThroughEditorIdleMeetsNoHang)
{
   EXPECT_EQ (watched (restore_host::idle_after_restore), velq_test::Child_Result::returned);
}

// A close a few milliseconds after a restore, each under the host's lock,
// instance after instance. An instance takes most of a second to make in
// the sanitizer build: each round counts as a step.
TEST (Host_Locks, ACloseSoonAfterARestoreMeetsNoHang)
{
   EXPECT_EQ (watched ([] (std::atomic <uint64_t> &progress) {
      return restore_host::close_soon_after_restore (7u, 50, progress);
   }, 5 * MAX_SECONDS), velq_test::Child_Result::returned);
}

// A restore of a state that differs from what the host holds, under the
// host's recursive lock, which the host goes on holding into calls where
// the framework's wrapper waits for its message thread: the host hears of
// what the restore changed inside it, on its own thread, and nothing of it
// is left for the message thread.
TEST (Host_Locks, AChangingRestoreUnderTheLockThroughTheCloseMeetsNoHang)
{
   EXPECT_EQ (watched (restore_host::close_after_changing_restore), velq_test::Child_Result::returned);
}

TEST (Host_Locks, AChangingRestoreUnderTheLockThroughEditorIdleMeetsNoHang)
{
   EXPECT_EQ (watched (restore_host::idle_after_changing_restore), velq_test::Child_Result::returned);
}

// 0 to 12 ms between the restore and the close, 20 instances at each.
TEST (Host_Locks, ACloseSoonAfterAChangingRestoreMeetsNoHang)
{
   EXPECT_EQ (watched ([] (std::atomic <uint64_t> &progress) {
      return restore_host::close_soon_after_changing_restore (12, 20, progress);
   }, 5 * MAX_SECONDS), velq_test::Child_Result::returned);
}

// The same with an editor open: effEditIdle 0 to 12 ms after the restore,
// then the close.
TEST (Host_Locks, AnEditorIdleSoonAfterAChangingRestoreMeetsNoHang)
{
   EXPECT_EQ (watched ([] (std::atomic <uint64_t> &progress) {
      return restore_host::idle_soon_after_changing_restore (12, 20, progress);
   }, 5 * MAX_SECONDS), velq_test::Child_Result::returned);
}

// A host write of the value the plug-in holds, which the framework's
// wrapper drops, still counts as what the host holds, whether the host
// writes a value or a text.
TEST (Host_Locks, AWriteTheWrapperDropsStillCountsAsTheHosts)
{
   for (const bool by_text : { false, true })
   {
      SCOPED_TRACE (by_text ? "effString2Parameter" : "setParameter");
      EXPECT_EQ (watched ([by_text] (std::atomic <uint64_t> &progress) {
         return restore_host::dropped_equal_write (by_text, progress);
      }), velq_test::Child_Result::returned);
   }
}

// The notice thread tells the host a value while the host restores a
// state that changes it: whatever the order the host takes them in, its
// last notice carries the value the plug-in holds.
TEST (Host_Locks, TheNewestValueIsToldLast)
{
   for (const restore_host::Teller teller : { restore_host::Teller::notice, restore_host::Teller::gesture })
   {
      SCOPED_TRACE (teller == restore_host::Teller::notice ? "a notice" : "an editor gesture");
      EXPECT_EQ (watched ([teller] (std::atomic <uint64_t> &progress) {
         return restore_host::told_across_a_restore (teller, progress);
      }), velq_test::Child_Result::returned);
   }
}

// The same in rounds of seeded timing: a gesture or a notice against one
// or two restores.
TEST (Host_Locks, TheNewestValueIsToldLastWhateverTheOrder)
{
   EXPECT_EQ (watched ([] (std::atomic <uint64_t> &progress) {
      return restore_host::told_across_restores_stress (3u, 150, progress);
   }), velq_test::Child_Result::returned);
}

// The host's time call takes the lock the host holds around its restore:
// the restore waits for nothing a block holds while it asks for the time.
TEST (Host_Locks, ARestoreWhileTheBlockAsksForTheTimeReturns)
{
   EXPECT_EQ (watched ([] (std::atomic <uint64_t> &progress) {
      return restore_host::restore_while_time_waits (200, progress);
   }), velq_test::Child_Result::returned);
}

// Restores while blocks run: a block that meets one gives silence, never
// its own input.
TEST (Host_Locks, NoBlockThatMeetsARestoreGivesItsInput)
{
   // About one paced block comes per two restores.
   const struct
   {
      bool paced;
      int restores;
   } cases [] = { { true, 3000 }, { false, 600 } };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.paced ? "paced" : "back to back");
      EXPECT_EQ (watched ([&c] (std::atomic <uint64_t> &progress) {
         return restore_host::restores_against_blocks (c.paced, c.restores, progress);
      }), velq_test::Child_Result::returned);
   }
}

// What the plug-in queued for the host before a suspend is told inside the
// suspend: a host that goes on holding its lock into the close finds
// nothing of it left for the notice thread.
TEST (Host_Locks, NoticesQueuedBeforeASuspendAreToldInsideIt)
{
   EXPECT_EQ (watched (restore_host::notices_before_suspend), velq_test::Child_Result::returned);
}

// A host reopens a session it saved with the triggers pressed: its
// controls agree with the plug-in afterwards, and it hears of nothing but
// the triggers the state stores released.
TEST (Host_Locks, AReopenedSessionsControlsHoldWhatThePlugInHolds)
{
   EXPECT_EQ (watched (restore_host::reopened_session), velq_test::Child_Result::returned);
}

// A trigger press's notices of the thresholds it learned wait for the
// lock of a host that holds it around every call and takes it in its
// callbacks, while, holding it, the host idles its editor (none is open),
// opens and closes one, or suspends and closes the plug-in, all calls
// where the framework stops or waits for its message thread: each returns.
TEST (Host_Locks, AnEditorIdleWhileNoticesWaitForTheLockReturns)
{
   EXPECT_EQ (watched ([] (std::atomic <uint64_t> &progress) {
      return notice_host::call_while_notices_wait (notice_host::Held_Call::editor_idle, progress);
   }), velq_test::Child_Result::returned);
}

TEST (Host_Locks, ACloseWhileNoticesWaitForTheLockReturns)
{
   EXPECT_EQ (watched ([] (std::atomic <uint64_t> &progress) {
      return notice_host::call_while_notices_wait (notice_host::Held_Call::close, progress);
   }), velq_test::Child_Result::returned);
}

// Needs a display: ctest runs it under xvfb-run as plugin_editor.
TEST (Host_Locks, AnEditorOpenedWhileNoticesWaitForTheLockReturns)
{
   if (std::getenv ("DISPLAY") == nullptr)
      GTEST_SKIP () << "no display";
   EXPECT_EQ (watched ([] (std::atomic <uint64_t> &progress) {
      return notice_host::call_while_notices_wait (notice_host::Held_Call::editor_open, progress);
   }), velq_test::Child_Result::returned);
}

// The same host, closing under its lock while a notice waits for it,
// answers that notice, which reaches it after effClose returned, through
// the record it is handed: by reading the value back or by writing it. The
// closed record answers that and every other call neutrally.
TEST (Host_Locks, ALateNoticeAnsweredThroughTheClosedRecordFindsItNeutral)
{
   for (const notice_host::Late_Answer answer : { notice_host::Late_Answer::read, notice_host::Late_Answer::write })
   {
      SCOPED_TRACE (answer == notice_host::Late_Answer::read ? "getParameter" : "setParameter");
      EXPECT_EQ (watched ([answer] (std::atomic <uint64_t> &progress) {
         return notice_host::close_while_notice_waits (answer, progress);
      }), velq_test::Child_Result::returned);
   }
}

// The host writes a threshold, by value or by text, while the plug-in's
// notice of that threshold waits for the host's lock, its value read: the
// host ends holding the value the plug-in holds, every time.
TEST (Host_Locks, AHostWriteThatMeetsANoticeOfItEndsWithThePlugInsValue)
{
   for (const bool by_text : { false, true })
   {
      SCOPED_TRACE (by_text ? "effString2Parameter" : "setParameter");
      EXPECT_EQ (watched ([by_text] (std::atomic <uint64_t> &progress) {
         return notice_host::write_while_notice_waits (by_text, 5, progress);
      }), velq_test::Child_Result::returned);
   }
}

// A host that answers a notice by writing the value back in steps of its
// own, from inside the call on its thread, is not told that value again.
TEST (Host_Locks, AWriteFromInsideANoticeOnItsThreadIsNotToldBack)
{
   EXPECT_EQ (watched (notice_host::answer_with_write), velq_test::Child_Result::returned);
}

// Seeded rounds of writes by value and by text from two host threads,
// trigger presses, restores and editor idles (with a display, editors
// opened and closed too: plugin_editor runs it so), audio running: no
// hang, and after each round the host's controls hold what the plug-in
// holds.
TEST (Host_Locks, MixedCallsUnderTheLockMeetNoHangAndEndInAgreement)
{
   for (const uint32_t seed : { 11u, 12u, 13u })
   {
      SCOPED_TRACE (seed);
      EXPECT_EQ (watched ([seed] (std::atomic <uint64_t> &progress) {
         return notice_host::mixed_rounds (seed, 40, progress);
      }), velq_test::Child_Result::returned);
   }
}
