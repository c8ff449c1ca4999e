// The plug-in in a raw VST 2.4 host that closes it from inside one of its
// own callbacks. The host runs in a child process that a watchdog ends,
// with every thread's stack, once it stops moving; the sanitizer build shows
// a use of what the close freed.

#include "plugin/Closing_Host.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace
{

constexpr int STALL_SECONDS = 30;
constexpr int MAX_SECONDS = 180;

} // namespace

// effClose made from the automate call on the plug-in's notice thread, from
// the automate call inside a restore on the host's thread, or from the time
// call inside a block on the audio thread: the close never waits for the
// call it is made from, the plug-in closes (inside the host's call into it
// where there is one only once that call returned), and nothing reaches the
// host after effClose returned.
TEST (Closing_Hosts, ACloseFromInsideACallbackNeverWaitsForIt)
{
   const struct
   {
      closing_host::From from;
      const char *name;
   } cases [] = {
      { closing_host::From::notice, "the notice thread's automate call" },
      { closing_host::From::restore, "an automate call inside effSetChunk" },
      { closing_host::From::block, "a time call inside processReplacing" },
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.name);
      EXPECT_EQ (velq_test::run_watched ([&c] (std::atomic <uint64_t> &progress) {
         return closing_host::close_from_callback (c.from, progress);
      }, STALL_SECONDS, MAX_SECONDS), velq_test::Child_Result::returned);
   }
}
