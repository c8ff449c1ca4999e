#include "gui/shell/VELQ_Update_Install.h"

#include "core/Design_Document.h"
#include "core/TAVO_Engine_Lifecycle.h"
#include "core/VELQ_Preset_File.h"

#include <memory>
#include <vector>

namespace
{

const juce::String update_prefix ()
{
   return juce::String (TAVO_Engine_Lifecycle::PRODUCT_NAME) + "_UPDATE_";
}

// The entry's bytes when it inflates to exactly its declared size, at most
// limit.
bool read_entry (juce::ZipFile &archive, int index, juce::int64 limit, juce::MemoryBlock &bytes)
{
   const juce::ZipFile::ZipEntry *entry = archive.getEntry (index);
   if (entry == nullptr || entry->uncompressedSize < 0 || entry->uncompressedSize > limit)
      return false;
   const std::unique_ptr <juce::InputStream> in (archive.createStreamForEntry (index));
   if (in == nullptr)
      return false;
   juce::MemoryOutputStream out (bytes, false);
   // One byte past the declared size shows an entry that lies about it.
   out.writeFromInputStream (*in, entry->uncompressedSize + 1);
   out.flush ();
   return juce::int64 (bytes.getSize ()) == entry->uncompressedSize;
}

bool is_update_document_name (const juce::String &name)
{
   return name.endsWithIgnoreCase (".txt") && name.startsWith (update_prefix ())
      && ! name.containsIgnoreCase ("ReadMe");
}

// The document loads as the engine loads it.
bool is_design_document (const juce::MemoryBlock &bytes)
{
   const juce::String text = juce::String::fromUTF8 (static_cast <const char *> (bytes.getData ()), int (bytes.getSize ()));
   const std::unique_ptr <juce::XmlElement> document = _get_Design_Document_XML (text.trim ());
   return document != nullptr && document->getTagName ().equalsIgnoreCase ("DFX");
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
   const juce::String digits = name.fromFirstOccurrenceOf (prefix, false, true).initialSectionContainingOnly ("0123456789");
   if (digits.isEmpty () || digits.length () > 3)
      return -1;
   const int n = digits.getIntValue ();
   return n >= TAVO_Engine_Lifecycle::UPDATE_FIRST && n <= TAVO_Engine_Lifecycle::UPDATE_LAST ? n : -1;
}

bool VELQ_Update_Install::install (const juce::File &archive_file, const juce::File &updates_folder)
{
   if (! archive_file.existsAsFile () || ! updates_folder.isDirectory ())
      return false;
   juce::ZipFile archive (archive_file);
   const juce::String readme_name = archive_file.getFileNameWithoutExtension () + "_ReadMe.txt";
   std::vector <std::pair <juce::String, juce::MemoryBlock>> entries;
   bool has_document = false;
   for (int i = 0; i < archive.getNumEntries (); ++i)
   {
      const juce::ZipFile::ZipEntry *entry = archive.getEntry (i);
      if (entry == nullptr || ! VELQ_is_plain_zip_entry (*entry))
         return false;
      const juce::String &name = entry->filename;
      for (const auto &earlier : entries)
         if (earlier.first == name)
            return false;
      const bool document = is_update_document_name (name);
      if (document && update_number_of (name.upToLastOccurrenceOf (".", false, false)) < 0)
         return false;
      const juce::int64 limit = name == readme_name ? MAX_README : TAVO_Engine_Lifecycle::UPDATE_MAX_TEXT;
      juce::MemoryBlock bytes;
      if (! read_entry (archive, i, limit, bytes))
         return false;
      if (document)
      {
         if (! is_design_document (bytes))
            return false;
         has_document = true;
      }
      entries.emplace_back (name, std::move (bytes));
   }
   if (! has_document)
      return false;

   const juce::File staging = updates_folder.getNonexistentChildFile (".staging", "", false);
   if (! staging.createDirectory ())
      return false;
   std::vector <Staged> files;
   bool ok = true;
   for (size_t i = 0; i < entries.size () && ok; ++i)
   {
      Staged f;
      f.staged = staging.getChildFile (juce::String (int (i)) + ".new");
      f.backup = staging.getChildFile (juce::String (int (i)) + ".old");
      f.target = updates_folder.getChildFile (entries [i].first);
      ok = ! f.target.isDirectory () && f.staged.replaceWithData (entries [i].second.getData (), entries [i].second.getSize ());
      files.push_back (f);
   }
   ok = ok && move_into_place (files);
   staging.deleteRecursively ();
   return ok;
}
