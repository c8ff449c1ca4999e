// The plug-in in a raw VST 2.4 host that closes it from inside one of its
// own callbacks. The host runs in a child process that a watchdog ends,
// with every thread's stack, once it stops moving; the sanitizer build shows
// a use of what the close freed, and tsan_closing, under ThreadSanitizer, a
// free not ordered after a call's last touch.

#include "plugin/Closing_Host.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace
{

constexpr int STALL_SECONDS = 30;
constexpr int MAX_SECONDS = 180;

// Each case's host in a child of its own, which must return with every
// check passed.
template <typename Cases, typename Host>
void expect_each_returns (const Cases &cases, const Host &host)
{
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c.name);
      EXPECT_EQ (velq_test::run_watched ([&] (std::atomic <uint64_t> &progress) { return host (c, progress); },
                                         STALL_SECONDS, MAX_SECONDS), velq_test::Child_Result::returned);
   }
}

} // namespace

// effClose made from the automate call on the plug-in's notice thread (of
// an editor's gesture, or of a threshold that the host's trigger press
// learned), from the automate call inside a restore on the host's thread,
// or from the time call inside a block on the audio thread: the close never
// waits for the call it is made from, the plug-in closes (inside the host's
// call into it where there is one only once that call returned), and
// nothing reaches the host after effClose returned.
TEST (Closing_Hosts, ACloseFromInsideACallbackNeverWaitsForIt)
{
   const struct
   {
      closing_host::From from;
      const char *name;
   } cases [] = {
      { closing_host::From::notice, "the notice thread's automate call" },
      { closing_host::From::learned, "the notice thread's automate call after the host's press" },
      { closing_host::From::restore, "an automate call inside effSetChunk" },
      { closing_host::From::block, "a time call inside processReplacing" },
   };
   expect_each_returns (cases, [] (const auto &c, std::atomic <uint64_t> &progress) {
      return closing_host::close_from_callback (c.from, progress);
   });
}

// Two instances whose notice threads are in the host at once, each with an
// editor's gesture: A's automate call closes B while B's call is under way,
// or while B's closes A. A close never waits out the second given to a
// late call for a call that is closing too, both plug-ins close, and
// nothing reaches the host for an instance after its effClose returned.
TEST (Closing_Hosts, ACloseAcrossInstancesNeverWaitsForACallThatIsClosing)
{
   const struct
   {
      closing_host::Across across;
      const char *name;
   } cases [] = {
      { closing_host::Across::a_into_b, "A closes B" },
      { closing_host::Across::crossed, "A closes B, B closes A" },
   };
   expect_each_returns (cases, [] (const auto &c, std::atomic <uint64_t> &progress) {
      return closing_host::close_across (c.across, progress);
   });
}
