#include "gui/shell/VELQ_Update_Install.h"

#include "core/Design_Document.h"
#include "core/TAVO_Engine_Lifecycle.h"
#include "core/Engine_FX_Chain.h"
#include "core/files/BoundedFileRead.h"
#include "core/files/OutsideArchive.h"
#include "core/files/OutsideName.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{

const juce::String update_prefix ()
{
   return juce::String (TAVO_Engine_Lifecycle::PRODUCT_NAME) + "_UPDATE_";
}

// What an update archive may hold, checked against the sizes it declares
// before anything is read or written.
constexpr int MAX_ENTRIES = 16;
constexpr juce::int64 MAX_TOTAL = juce::int64 (64) * 1024 * 1024;
// Sixteen central records with their names take a few kilobytes; this
// leaves room for extra fields and a comment of the largest size.
constexpr juce::int64 MAX_DIRECTORY = 1024 * 1024;
// The entries, their local headers and the directory: an archive beyond
// this cannot hold an update, and is not opened.
constexpr Outside_Archive::Limits LIMITS { MAX_TOTAL + 2 * MAX_DIRECTORY, MAX_DIRECTORY };

// Streams the entry into the file, which must end up exactly as long as
// the entry claims; an empty entry makes an empty file.
bool stream_entry (juce::ZipFile &archive, int index, juce::int64 size, const juce::File &to)
{
   const std::unique_ptr <juce::InputStream> in (archive.createStreamForEntry (index));
   if (in == nullptr)
      return false;
   juce::FileOutputStream out (to);
   if (! out.openedOk ())
      return false;
   char chunk [65536];
   juce::int64 written = 0;
   for (;;)
   {
      // One byte past the claimed size shows an entry that lies about it.
      const int n = in->read (chunk, int (std::min <juce::int64> (size + 1 - written, juce::int64 (sizeof (chunk)))));
      if (n <= 0)
         break;
      written += n;
      if (written > size || ! out.write (chunk, size_t (n)))
         return false;
   }
   out.flush ();
   return written == size && out.getStatus ().wasOk ();
}

bool is_update_document_name (const juce::String &name)
{
   return name.endsWithIgnoreCase (".txt") && name.startsWith (update_prefix ())
      && ! name.containsIgnoreCase ("ReadMe");
}

// The document loads as the engine loads it: the text, the document and
// every count the loader checks.
bool is_design_document (const juce::File &file)
{
   juce::MemoryBlock bytes;
   juce::String text;
   if (_read_file_bounded (file, TAVO_Engine_Lifecycle::UPDATE_MAX_TEXT, bytes) != Bounded_Read::ok
       || ! _outside_text_to_string (static_cast <const char *> (bytes.getData ()), bytes.getSize (), text))
      return false;
   const std::unique_ptr <juce::XmlElement> document = _get_Design_Document_XML (text.trim ());
   return document != nullptr && document->getTagName ().equalsIgnoreCase ("DFX")
      && Engine_FX_Chain::check_XML_TAVO_FX (document->getFirstChildElement ());
}

struct Staged
{
   juce::File staged;
   juce::File target;
   juce::File backup;
   bool moved = false;
};

// Moves every staged file into place, keeping what it replaces until all
// are in; on a failure, puts everything back.
bool move_into_place (std::vector <Staged> &files)
{
   bool ok = true;
   for (Staged &f : files)
   {
      if (f.target.exists () && ! f.target.moveFileTo (f.backup))
      {
         ok = false;
         break;
      }
      if (! f.staged.moveFileTo (f.target))
      {
         if (f.backup.existsAsFile ())
            f.backup.moveFileTo (f.target);
         ok = false;
         break;
      }
      f.moved = true;
   }
   if (ok)
      return true;
   for (Staged &f : files)
   {
      if (! f.moved)
         continue;
      f.target.deleteFile ();
      if (f.backup.existsAsFile ())
         f.backup.moveFileTo (f.target);
   }
   return false;
}

} // namespace

int VELQ_Update_Install::update_number_of (const juce::String &name)
{
   const juce::String prefix = update_prefix ();
   if (! name.startsWith (prefix))
      return -1;
   const int n = TAVO_Engine_Lifecycle::Engine_Update_Number (name.substring (prefix.length ()));
   return n >= TAVO_Engine_Lifecycle::UPDATE_FIRST && n <= TAVO_Engine_Lifecycle::UPDATE_LAST ? n : -1;
}

bool VELQ_Update_Install::install (const juce::File &archive_file, const juce::File &updates_folder)
{
   if (! updates_folder.isDirectory ())
      return false;
   // A pipe, a device or an archive beyond the limits is refused unopened.
   Outside_Archive outside (archive_file, LIMITS);
   if (outside.status () != Outside_Archive::Status::ok)
      return false;
   juce::ZipFile &archive = outside.zip ();
   const int count = archive.getNumEntries ();
   if (count > MAX_ENTRIES)
      return false;
   const juce::String readme_name = archive_file.getFileNameWithoutExtension () + "_ReadMe.txt";

   // Every name and size is checked before anything is written.
   struct Planned
   {
      int index;
      juce::int64 size;
      bool document;
      juce::File target;
   };
   std::vector <Planned> plan;
   juce::int64 total = 0;
   bool has_document = false;
   for (int i = 0; i < count; ++i)
   {
      const juce::ZipFile::ZipEntry *entry = archive.getEntry (i);
      if (entry == nullptr || entry->isSymbolicLink)
         return false;
      // The name as the archive holds it, all of it: checked before any
      // string work is done on it.
      const std::string &raw = outside.raw_name (i);
      juce::File target;
      if (raw.find_first_of ("/\\") != std::string::npos || ! _join_outside_name (updates_folder, raw, target)
          || target.getParentDirectory () != updates_folder)
         return false;
      const juce::String name = target.getFileName ();
      for (const Planned &earlier : plan)
         if (earlier.target == target)
            return false;
      const bool document = is_update_document_name (name);
      if (document && update_number_of (name.upToLastOccurrenceOf (".", false, false)) < 0)
         return false;
      const juce::int64 limit = name == readme_name ? MAX_README : TAVO_Engine_Lifecycle::UPDATE_MAX_TEXT;
      if (entry->uncompressedSize < 0 || entry->uncompressedSize > limit)
         return false;
      total += entry->uncompressedSize;
      if (total > MAX_TOTAL)
         return false;
      has_document = has_document || document;
      plan.push_back ({ i, entry->uncompressedSize, document, target });
   }
   if (! has_document)
      return false;

   const juce::File staging = updates_folder.getNonexistentChildFile (".staging", "", false);
   if (! staging.createDirectory ())
      return false;
   std::vector <Staged> files;
   bool ok = true;
   for (size_t i = 0; i < plan.size () && ok; ++i)
   {
      Staged f;
      f.staged = staging.getChildFile (juce::String (int (i)) + ".new");
      f.backup = staging.getChildFile (juce::String (int (i)) + ".old");
      f.target = plan [i].target;
      ok = ! f.target.isDirectory () && stream_entry (archive, plan [i].index, plan [i].size, f.staged)
         && (! plan [i].document || is_design_document (f.staged));
      files.push_back (f);
   }
   ok = ok && move_into_place (files);
   staging.deleteRecursively ();
   return ok;
}
