// The plug-in in raw VST 2.4 hosts that take no lock and take a while over
// each notice, as hosts that update an automation lane or a window there
// do. Each host runs in a child process that a watchdog ends, with every
// thread's stack, once it stops moving; the sanitizer build shows a write
// into a record the host freed.

#include "plugin/Slow_Host.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int STALL_SECONDS = 30;
constexpr int MAX_SECONDS = 300;
constexpr int ROUNDS = 4;

} // namespace

// A host frees its record of the plug-in once effClose returns and finds
// it, in its callback, through resvd1 (as Ardour does) or resvd2 (as the
// framework's own host does): no call may be in its hands after effClose
// returned, or come later, whether a restore's notices or the editor's
// gestures are under way, and whether the call takes 5 or 30 ms.
TEST (Slow_Hosts, NoCallOutlivesTheClose)
{
   for (const slow_host::Record_Field field : { slow_host::Record_Field::reserved1, slow_host::Record_Field::reserved2 })
   {
      for (const slow_host::Told told : { slow_host::Told::restore, slow_host::Told::gestures })
      {
         for (const int work_ms : { 5, 30 })
         {
            SCOPED_TRACE (std::string (field == slow_host::Record_Field::reserved1 ? "resvd1, " : "resvd2, ")
                          + (told == slow_host::Told::restore ? "a restore's notices, " : "gestures, ")
                          + std::to_string (work_ms) + " ms");
            EXPECT_EQ (velq_test::run_watched ([=] (std::atomic <uint64_t> &progress) {
               return slow_host::close_while_told (field, told, work_ms, ROUNDS, progress);
            }, STALL_SECONDS, MAX_SECONDS), velq_test::Child_Result::returned);
         }
      }
   }
}

// An editor drag of 5000 steps while the host takes a millisecond over each
// call: the host ends out of touch mode, holding the plug-in's value.
TEST (Slow_Hosts, ADragThroughAFullQueueEndsItsGesture)
{
   EXPECT_EQ (velq_test::run_watched ([] (std::atomic <uint64_t> &progress) {
      return slow_host::drag_while_slow (progress);
   }, STALL_SECONDS, MAX_SECONDS), velq_test::Child_Result::returned);
}

// A trigger the engine resets before the notice thread runs: the host
// recording automation still hears the press.
TEST (Slow_Hosts, APressUndoneBeforeTheHostHearsItIsHeard)
{
   EXPECT_EQ (velq_test::run_watched ([] (std::atomic <uint64_t> &progress) {
      return slow_host::press_undone_while_slow (progress);
   }, STALL_SECONDS, MAX_SECONDS), velq_test::Child_Result::returned);
}
