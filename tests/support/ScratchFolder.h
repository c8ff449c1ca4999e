#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace velq_test
{

// A fresh folder outside the user's folder while the object lives, for
// files that a snapshot of the user's folder must not read: a named pipe
// would block it, a sparse file of gigabytes would fill its memory.
// Removed afterwards.
class ScratchFolder
{
public:
   ScratchFolder ();
   ~ScratchFolder ();
   ScratchFolder (const ScratchFolder &) = delete;
   ScratchFolder &operator = (const ScratchFolder &) = delete;

   juce::File file (const juce::String &name) const;

   // A named pipe of that name, which no one writes: opened for reading
   // without care, it blocks for ever.
   juce::File make_fifo (const juce::String &name) const;

private:
   std::string _path;
};

} // namespace velq_test
