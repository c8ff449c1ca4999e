#pragma once

#include <juce_core/juce_core.h>

class TAVO_SHAPE_Store;

// The shape clipboard: the file "Clipboard.xml" in the shapes folder, which
// other instances and later sessions paste from, and the last copy made in
// this process, kept in memory as well, so that a paste never gives a shape
// older than the last copy, also when its file could not be written.
// Message thread only.
class Shape_Clipboard
{
public:
   // Keeps the shape as the last copy and writes it to the file; false when
   // the file could not be written (it keeps what it held).
   static bool copy (const TAVO_SHAPE_Store &shape);
   // A new shape for a paste: the file's when another writer replaced the
   // file after the last copy made here, else that copy; the file's when
   // nothing was copied here. Null when there is nothing to paste (also a
   // newer file that cannot be read).
   static TAVO_SHAPE_Store *paste ();
   static juce::String file_path ();
};
