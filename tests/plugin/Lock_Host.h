#pragma once

#include <atomic>
#include <cstdint>

// A raw VST 2.4 host of the plug-in linked into this program, reached
// through its VST entry and spoken to in the interface's numbers only
// (raw_vst.h), that locks as real hosts do. The editor's part is played by
// a thread that the engine counts as an open editor and that hands it the
// editor's records (preset saves and loads, randomise, the parameter
// refresh) as the editor's exchange does.
namespace lock_host
{

// How the host answers the plug-in's automate, begin-edit and end-edit calls.
enum class Kind
{
   // Takes the host's mutex, which the host holds around its own resume,
   // suspend and chunk calls. A call from another thread than the host's
   // control thread first lets the control thread take the mutex and enter
   // the plug-in (a chunk get or set, a resume while released, or a write
   // of the very parameter the call names), then waits for the mutex: the
   // order in which a host that loses the race meets the plug-in, every
   // time.
   mutex,
   // Asks the plug-in for its state, or hands it one, from inside the call.
   reentrant
};

// Plays a seeded random schedule for about the given time: blocks on an
// audio thread all along, trigger presses (NOISE GATE, CLEANING GATE,
// TRANSIENT GATE), a user's click on another control (its gesture told as
// the editor tells it), preset loads with randomise, the parameter refresh
// and a save, with blocks running or with the plug-in released, chunk gets
// and sets, releases and resumes. One step in progress per action. The
// host's controls follow its own writes and what it is told, from any
// thread; its states leave them as they are. Prints what came on which
// thread and how often a call told the host back a value it wrote itself;
// returns the number of failed checks.
int play (Kind kind, uint32_t seed, int seconds, std::atomic <uint64_t> &progress);

// effGetChunk from the audio thread between two blocks, and with the
// plug-in released: prints the times and fails when the plug-in slept
// waiting for a block; returns the number of failed checks.
int chunk_times (std::atomic <uint64_t> &progress);

} // namespace lock_host
