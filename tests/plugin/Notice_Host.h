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

// How a host answers a notice, through the effect record it is handed: it
// reads the value back (getParameter), or writes it (setParameter) and then
// reads it.
enum class Late_Answer
{
   read,
   write
};

// What a closed record answered inside that notice.
struct Closed_Answers
{
   bool answered = false;
   float parameter = -1.f;
   intptr_t dispatched = -1;
   // effGetParamName left the host's text as it was.
   bool name_kept = false;
   // processReplacing and processDoubleReplacing wrote silence.
   bool silent = false;
};

// A trigger press's notice of a threshold waits for the host's lock while
// the host, holding it, suspends and closes the plug-in. The notice reaches
// the host once effClose returned and the host let go of its lock, the one
// call that may come late; the host answers it through the record it is
// handed, which must answer that and every other call neutrally: 0 for
// getParameter and the dispatcher, silence from both process calls.
int close_while_notice_waits (Late_Answer answer, std::atomic <uint64_t> &progress);

// The host writes a threshold while the plug-in's notice of that threshold
// (after a trigger press) waits for the host's lock, its value read, as a
// value (setParameter) or as a text (effString2Parameter), each of
// `rounds` times on a new instance: the host must end holding the value the
// plug-in holds.
int write_while_notice_waits (bool by_text, int rounds, std::atomic <uint64_t> &progress);

// A host whose automate call writes back the threshold it is told, in
// steps of its own, on the call's own thread and under its lock: after a
// trigger press it holds what the plug-in holds, each threshold told once,
// as the write answers the notice and is no host write the notice met.
int answer_with_write (std::atomic <uint64_t> &progress);

// Seeded rounds of a control thread's calls (writes by value and by text,
// trigger presses, state restores, effEditIdle, and, with a display, the
// editor opened and closed, each now and then with the lock held on over
// the plug-in's notices) and a second host thread's writes, with audio
// running, each under the lock: no call may hang, and after each round the
// host's controls (its last write, or the last notice since) must hold
// what the plug-in holds.
int mixed_rounds (uint32_t seed, int rounds, std::atomic <uint64_t> &progress);

} // namespace notice_host
