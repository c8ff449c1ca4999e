#pragma once

#include <atomic>
#include <cstdint>

// Raw VST 2.4 hosts of the plug-in linked into this program that take no
// lock and take a while over each automate, begin-edit and end-edit call,
// as a host does that updates its automation lane or its window there.
// Each returns the number of failed checks, prints what it counted, and
// counts its steps in progress.
namespace slow_host
{

// Where the host keeps, in the plug-in's effect record, the way to a record
// of its own for that plug-in: resvd1 (reserved1) or resvd2 (reserved2).
enum class Record_Field
{
   reserved1,
   reserved2
};

// What the plug-in tells the host while the host closes it.
enum class Told
{
   // The band thresholds a state restored on the audio thread changed.
   restore,
   // The editor's gestures of a few parameters: begin, value, end each.
   gestures
};

// Rounds of a fresh instance each. The host's callback finds its record
// through the field and writes into it once the call's work_ms are over.
// While the plug-in tells it (told), once a call is under way, the host
// stops its audio, suspends the plug-in (every other round), closes it and
// frees its record as soon as effClose returns. No call may be under way
// then, none may come later; a late one would write into the freed record,
// which AddressSanitizer shows.
int close_while_told (Record_Field field, Told told, int work_ms, int rounds, std::atomic <uint64_t> &progress);

// The editor drags a threshold through thousands of steps, faster than the
// host, which takes a millisecond over each call, can be told of them: the
// host must end out of touch mode (every begin ended) and holding the
// value the plug-in holds.
int drag_while_slow (std::atomic <uint64_t> &progress);

// The editor presses a switch (begin, on, end) and the plug-in sets it off
// again at once, while the host, 5 ms a call, is still hearing the begin:
// the host must hear it on within the gesture, and end holding it off.
int press_undone_while_slow (std::atomic <uint64_t> &progress);

} // namespace slow_host
