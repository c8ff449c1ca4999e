#pragma once

#include <atomic>
#include <cstdint>

// Raw VST 2.4 hosts of the plug-in linked into this program that restore
// its state while they hold a lock of their own, the lock their automate,
// begin-edit and end-edit callback takes, and go on holding it into calls
// where the framework's wrapper waits for its message thread. Each returns
// the number of failed checks, prints what it counted, and counts its steps
// in progress.
namespace restore_host
{

// effSetChunk, some blocks, effMainsChanged 0 and effClose, all under one
// hold of a plain mutex.
int close_after_restore (std::atomic <uint64_t> &progress);

// effSetChunk, some blocks and effEditIdle under one hold of a plain mutex,
// with an editor open as far as the engine sees one.
int idle_after_restore (std::atomic <uint64_t> &progress);

// Rounds of a fresh instance each: effSetChunk, then effClose some
// milliseconds later (a seeded 6 to 11), each under a recursive mutex.
int close_soon_after_restore (uint32_t seed, int rounds, std::atomic <uint64_t> &progress);

// The host's time call takes the plain mutex it holds around effSetChunk:
// each restore is made while the audio thread waits in that call.
int restore_while_time_waits (int restores, std::atomic <uint64_t> &progress);

// A restore every half millisecond while 64-frame blocks of a signal the
// gate changes run, paced (a block's time apart, the time call taking
// 50 us) or back to back: no block's output may be its input.
int restores_against_blocks (bool paced, int restores, std::atomic <uint64_t> &progress);

// Thresholds a trigger press wrote are queued for the host while the
// message thread is busy (its step wakes the notice thread); the host,
// under a recursive mutex, suspends the plug-in and closes it: the notices
// reach it inside the suspend, none is left for the notice thread.
int notices_before_suspend (std::atomic <uint64_t> &progress);

// The host sets the band thresholds to 0.6, then, under one hold of a
// recursive mutex, restores a state that holds them at 0.3, lets 300 ms of
// blocks pass, and goes on with effMainsChanged 0 and effClose; or, with an
// editor open as far as the engine sees one, with effEditIdle. It must
// hear of each threshold once, as the plug-in holds it, on its own thread.
int close_after_changing_restore (std::atomic <uint64_t> &progress);
int idle_after_changing_restore (std::atomic <uint64_t> &progress);

// Rounds of a fresh instance each: effSetChunk of a state with the band
// thresholds at 0.3, then effClose 0, 1, ... longest_gap_ms milliseconds
// later, each under a recursive mutex; as above, the host hears of each
// threshold once, on its own thread. The idle form opens an editor as far
// as the engine sees one first, and calls effEditIdle after the gap, before
// the close.
int close_soon_after_changing_restore (int longest_gap_ms, int rounds_per_gap, std::atomic <uint64_t> &progress);
int idle_soon_after_changing_restore (int longest_gap_ms, int rounds_per_gap, std::atomic <uint64_t> &progress);

// The host writes 0.4 to a threshold, then 0.6; its audio thread restores a
// state holding 0.4 while the message thread is busy, so that the notice
// waits in the queue; the host writes 0.4 again, as a value (setParameter) or as the
// text "40" (effString2Parameter), which the framework's wrapper drops as
// the value the plug-in holds, and restores a state holding 0.6. Its
// controls must agree with the plug-in afterwards.
int dropped_equal_write (bool by_text, std::atomic <uint64_t> &progress);

// What the notice thread tells the host: the plug-in's own change (a
// state restored on the audio thread), or an editor gesture.
enum class Teller
{
   notice,
   gesture
};

// A host whose automate call moves its control under its recursive lock
// (its begin and end edit calls take none) holds the lock while the
// notice thread tells it 0.4 for a threshold, waiting for the lock, its
// value read; meanwhile the host restores a state holding 0.8, which the
// plug-in tells inside the restore. The host's last notice must carry the
// value the plug-in holds.
int told_across_a_restore (Teller teller, std::atomic <uint64_t> &progress);

// The same host, rounds of a seeded schedule: a notice or an editor gesture
// on the notice thread, and one or two restores on the host's thread under
// its lock, taken before or after the notice thread's call, with seeded
// pauses. After each round the host's controls must agree with the plug-in.
int told_across_restores_stress (uint32_t seed, int rounds, std::atomic <uint64_t> &progress);

// A host saves its session with the three triggers pressed (NOISE GATE,
// CLEANING GATE, TRANSIENT GATE), once its controls hold what the plug-in
// holds, then reopens it: a new instance, each control given its saved
// value, the state restored. Its controls follow only what the plug-in
// tells it. Every parameter must agree, and only the values the restore
// changed (the triggers, stored released) are told, once each.
int reopened_session (std::atomic <uint64_t> &progress);

} // namespace restore_host
