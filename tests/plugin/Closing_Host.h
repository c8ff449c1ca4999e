#pragma once

#include <atomic>
#include <cstdint>

// A raw VST 2.4 host of the plug-in linked into this program that closes
// the plug-in from inside one of its own callbacks, on the thread the
// callback comes on, and then touches nothing of it. Returns the number of
// failed checks, prints what it counted, and counts its steps in progress.
namespace closing_host
{

// The callback the host closes from.
enum class From
{
   // The automate call of an editor's change, on the plug-in's notice
   // thread.
   notice,
   // The automate call of a threshold that a trigger press (NOISE GATE),
   // written on the host's thread, learned from the blocks of its audio
   // thread, on the plug-in's notice thread; the host stops its audio
   // before it closes.
   learned,
   // The automate call of a threshold a state restore changed, inside
   // effSetChunk on the host's own thread.
   restore,
   // The time call of a block, inside processReplacing on the host's audio
   // thread.
   block
};

// effClose from that callback must return without waiting for the call it
// is made from, and the plug-in must close: at once, or, where the call
// came from inside a call of the host's into the plug-in, as soon as that
// call returns. Nothing may reach the host once effClose returned.
int close_from_callback (From from, std::atomic <uint64_t> &progress);

// Which of two instances, A and B, closes which from its notice thread's
// automate call, both calls under way at once (an editor's gesture on
// each).
enum class Across
{
   // A's call closes B while B's call is under way.
   a_into_b,
   // A's call closes B while B's call closes A.
   crossed
};

// Each effClose returns without waiting out the second a late call is
// given for the other's call where that call is closing too (the entry
// counts the waits that ran out; each close takes a few milliseconds, which
// the host prints), both plug-ins close, and nothing reaches the host for
// an instance once its effClose returned.
int close_across (Across across, std::atomic <uint64_t> &progress);

} // namespace closing_host
