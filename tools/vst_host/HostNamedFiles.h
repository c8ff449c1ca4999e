#pragma once

#include "HostOptions.h"

// The files a run names, told apart as the system finds them: no two of
// the files it writes (--out, --write-input, --save-state, --screenshot)
// may be one file, and none may be a file it reads (--in, --load-state,
// --script, the plug-in), by any path: a symbolic link, a hard link,
// "dir/../name". Otherwise one output would replace the other, or the
// input it is made from. A device written through (/dev/null) replaces
// nothing and may be named by several. Why not, or empty.
juce::String host_files_apart (const HostOptions &opt);
