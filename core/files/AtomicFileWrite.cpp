#include "core/files/AtomicFileWrite.h"

#include <cstdio>

bool _write_file_atomically (const juce::File &target, const void *data, size_t size)
{
   const juce::File folder = target.getParentDirectory ();
   if (! folder.isDirectory ())
      return false;

   const juce::File temp = folder.getNonexistentChildFile ("." + target.getFileName () + ".tmp", "", false);
   bool ok = false;
   {
      juce::FileOutputStream out (temp);
      ok = out.openedOk () && out.write (data, size);
      out.flush ();
      ok = ok && out.getStatus ().wasOk ();
   }
   // A short write sets no error status: only the size on disk tells.
   ok = ok && temp.getSize () == juce::int64 (size);
   // rename() replaces the target in one step, unlike a delete and a move.
   ok = ok && std::rename (temp.getFullPathName ().toRawUTF8 (), target.getFullPathName ().toRawUTF8 ()) == 0;
   if (! ok)
      temp.deleteFile ();
   return ok;
}
