#pragma once

#include <atomic>
#include <cstdint>

// Raw VST 2.4 hosts of the plug-in linked into this program that serialise
// every call of their control thread with one recursive lock and take that
// lock in every callback that does not come from their audio thread: the
// calls into them that the plug-in makes on its own (the notices of what it
// changed itself, the editor's gestures) wait for that lock while the host
// holds it. Their audio thread runs outside the lock, as hosts run their
// processing. Each returns the number of failed checks, prints what it
// counted, and counts its steps in progress.
namespace notice_host
{

// What the host calls, holding its lock, once the plug-in's notices of the
// thresholds that a trigger press (NOISE GATE) learned wait for that lock.
enum class Held_Call
{
   // effEditIdle with no editor open.
   editor_idle,
   // effEditGetRect and effEditOpen on a window of the host's own, some
   // effEditIdle, effEditClose (needs a display).
   editor_open,
   // The audio stopped, effMainsChanged 0, effClose.
   close
};

// The press, then, while its notices wait for the lock, the held call: it
// returns. The notices reach the host once it lets go of its lock (the
// close's not any more); then, unless it closed, the host's last notice of
// each threshold carries the value the plug-in holds.
int call_while_notices_wait (Held_Call call, std::atomic <uint64_t> &progress);

} // namespace notice_host
