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

} // namespace closing_host
