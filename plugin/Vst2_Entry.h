#pragma once

#include <cstdint>

// What the plug-in's VST entry counted of the closes so far, process-wide:
// for tests that host the plug-in linked in. The library exports none of it.
namespace vst2_entry
{

struct Close_Counts
{
   // Closes that waited for a call of the processor's line into the host
   // under way on another thread, and those of them whose wait ran out
   // before that call came back.
   uint64_t waited;
   uint64_t waited_out;
   // Closes the framework carried out.
   uint64_t done;
};

Close_Counts close_counts ();

} // namespace vst2_entry
