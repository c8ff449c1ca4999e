// Installing a dropped preset pack archive.
#include "gui/presets/TAVO_GUI_PRESET.h"

#include "core/VELQ_Preset_File.h"
#include "core/files/BoundedFileRead.h"
#include "core/files/OutsideArchive.h"
#include "core/files/OutsideName.h"
#include "core/files/VELQ_PATHS.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

const char PRODUCT_NAME [] = "VELQ Variz Vostane";
const char PACK_KEY [] = "VELQ Variz Vostane_PACK_";
constexpr int MAX_PACK_PRESETS = 1000;
constexpr juce::int64 MAX_PACK_BYTES = juce::int64 (256) * 1024 * 1024;
// The most central records an end record can count (65535), each with a
// name of a few hundred bytes.
constexpr juce::int64 MAX_PACK_DIRECTORY = juce::int64 (16) * 1024 * 1024;
// The presets, their local headers and the directory: an archive beyond
// this cannot be a pack we take, and is not opened.
constexpr Outside_Archive::Limits PACK_LIMITS { MAX_PACK_BYTES + 2 * MAX_PACK_DIRECTORY, MAX_PACK_DIRECTORY };

bool is_link (const juce::File &f)
{
   struct stat info {};
   return ::lstat (f.getFullPathName ().toRawUTF8 (), &info) == 0 && S_ISLNK (info.st_mode);
}

bool exists_at_all (const juce::File &f)
{
   struct stat info {};
   return ::lstat (f.getFullPathName ().toRawUTF8 (), &info) == 0;
}

enum class Entry_Kind
{
   preset,    // extracted
   skipped,   // folders, hidden entries, other files
   refused    // the whole archive is refused
};

// The entry's name as the archive holds it, all of it (a NUL included),
// checked before any string work is done on it.
std::string raw_name (const Outside_Archive &archive, int index)
{
   std::string name (archive.raw_name (index));
   for (char &c : name)
      if (c == '\\')
         c = '/';
   return name;
}

Entry_Kind classify (const juce::ZipFile::ZipEntry &entry, const std::string &name)
{
   if (entry.isSymbolicLink || name.empty () || name [0] == '/' || name [0] == '~'
       || (name.size () >= 2 && name [1] == ':') || ! _is_valid_outside_name (name.data (), name.size ()))
      return Entry_Kind::refused;
   const juce::String text = juce::String::fromUTF8 (name.data (), int (name.size ()));
   juce::StringArray parts;
   parts.addTokens (text, "/", {});
   for (const juce::String &part : parts)
      if (part == "..")
         return Entry_Kind::refused;
   if (text.endsWithChar ('/') || text.startsWith ("__MACOSX/"))
      return Entry_Kind::skipped;
   parts.removeEmptyStrings ();
   for (const juce::String &part : parts)
      if (part.startsWithChar ('.'))
         return Entry_Kind::skipped;
   if (! text.endsWithIgnoreCase (".txt"))
      return Entry_Kind::skipped;
   return Entry_Kind::preset;
}

// One preset entry on its way into the pack.
struct Staged
{
   juce::StringArray parts;   // below the pack folder
   juce::File staged;
   juce::File target;
   juce::File backup;         // what the target held, while the pack goes in
   bool replaced = false;
   bool moved = false;
};

// Reads every preset entry into the staging folder, an empty entry as an
// empty file; false when the archive is to be refused.
bool stage_entries (Outside_Archive &archive, const juce::File &staging, const juce::File &pack_folder,
                    std::vector <Staged> &out)
{
   juce::ZipFile &zip = archive.zip ();
   juce::int64 total = 0;
   for (int i = 0; i < zip.getNumEntries (); ++i)
   {
      const juce::ZipFile::ZipEntry *entry = zip.getEntry (i);
      if (entry == nullptr)
         return false;
      const std::string name = raw_name (archive, i);
      const Entry_Kind kind = classify (*entry, name);
      if (kind == Entry_Kind::refused)
         return false;
      if (kind == Entry_Kind::skipped)
         continue;
      if (int (out.size ()) >= MAX_PACK_PRESETS)
         return false;
      Staged e;
      if (! _split_outside_name (name, e.parts) || ! _join_outside_name (pack_folder, name, e.target))
         return false;
      // Two entries for one file would leave only the last one, and a file
      // where another entry needs a folder cannot go in with it.
      for (const Staged &earlier : out)
         if (earlier.target == e.target || earlier.target.isAChildOf (e.target) || e.target.isAChildOf (earlier.target))
            return false;
      // The entry must inflate to exactly the size it declares: read one
      // byte past it, no further.
      const juce::int64 declared = entry->uncompressedSize;
      if (declared < 0 || declared > VELQ_PRESET_MAX_TEXT)
         return false;
      const std::unique_ptr <juce::InputStream> in (zip.createStreamForEntry (i));
      juce::MemoryBlock bytes;
      if (in == nullptr || _read_stream_bounded (*in, declared, bytes) != Bounded_Read::ok
          || juce::int64 (bytes.getSize ()) != declared)
         return false;
      total += juce::int64 (bytes.getSize ());
      if (total > MAX_PACK_BYTES)
         return false;
      e.staged = staging.getChildFile ("entry" + juce::String (i));
      e.backup = staging.getChildFile ("old" + juce::String (i));
      {
         juce::FileOutputStream file (e.staged);
         if (! file.openedOk () || (! bytes.isEmpty () && ! file.write (bytes.getData (), bytes.getSize ())))
            return false;
         file.flush ();
         if (file.getStatus ().failed ())
            return false;
      }
      out.push_back (std::move (e));
   }
   return true;
}

// Every folder between the pack folder and the target must be a real
// folder (or not there yet), and the target no link and no folder.
bool target_is_safe (const juce::File &pack_folder, const juce::StringArray &parts)
{
   juce::String at = pack_folder.getFullPathName ();
   for (int i = 0; i < parts.size (); ++i)
   {
      at << "/" << parts [i];
      const juce::File f (at);
      if (is_link (f))
         return false;
      const bool last = (i == parts.size () - 1);
      if (exists_at_all (f) && (last ? f.isDirectory () : ! f.isDirectory ()))
         return false;
   }
   return true;
}

bool rename_file (const juce::File &from, const juce::File &to)
{
   return std::rename (from.getFullPathName ().toRawUTF8 (), to.getFullPathName ().toRawUTF8 ()) == 0;
}

// Creates the folders that the target needs, noting each one made, so
// that a rollback can take them away again.
bool make_folders (const juce::File &pack_folder, const juce::StringArray &parts, juce::Array <juce::File> &made)
{
   juce::String at = pack_folder.getFullPathName ();
   if (! exists_at_all (pack_folder))
   {
      if (! pack_folder.createDirectory ())
         return false;
      made.add (pack_folder);
   }
   for (int i = 0; i < parts.size () - 1; ++i)
   {
      at << "/" << parts [i];
      const juce::File f (at);
      if (exists_at_all (f))
         continue;
      if (! f.createDirectory ())
         return false;
      made.add (f);
   }
   return true;
}

// Moves every staged preset into place, keeping what each replaces until
// all are in; on any failure every move is undone.
bool move_into_place (const juce::File &pack_folder, std::vector <Staged> &entries)
{
   juce::Array <juce::File> made;
   bool ok = true;
   for (Staged &e : entries)
   {
      if (! make_folders (pack_folder, e.parts, made))
      {
         ok = false;
         break;
      }
      if (exists_at_all (e.target))
      {
         if (! rename_file (e.target, e.backup))
         {
            ok = false;
            break;
         }
         e.replaced = true;
      }
      if (! rename_file (e.staged, e.target))
      {
         ok = false;
         break;
      }
      e.moved = true;
   }
   if (ok)
      return true;
   for (auto it = entries.rbegin (); it != entries.rend (); ++it)
   {
      if (it->moved)
         rename_file (it->target, it->staged);
      if (it->replaced)
         rename_file (it->backup, it->target);
   }
   for (int i = made.size (); --i >= 0;)
      ::rmdir (made [i].getFullPathName ().toRawUTF8 ());
   return false;
}

// Extracts the archive's presets into the pack folder; the number of
// presets put in place, or -1 when the archive was refused (the presets
// folder is then as it was).
int extract_pack (const juce::File &archive_file, const juce::File &presets, const juce::File &pack_folder)
{
   // A pipe, a device or an archive beyond the limits is refused unopened.
   Outside_Archive archive (archive_file, PACK_LIMITS);
   if (archive.status () != Outside_Archive::Status::ok)
      return -1;
   // A hidden staging folder in the presets folder: same file system, so
   // the final moves are renames.
   const juce::File staging = presets.getNonexistentChildFile (".pack-staging", {}, false);
   if (! staging.createDirectory ())
      return -1;
   std::vector <Staged> entries;
   bool ok = stage_entries (archive, staging, pack_folder, entries) && ! entries.empty ();
   if (ok && pack_folder != presets)
      ok = ! is_link (pack_folder) && (! exists_at_all (pack_folder) || pack_folder.isDirectory ());
   for (const Staged &e : entries)
      ok = ok && target_is_safe (pack_folder, e.parts);
   ok = ok && move_into_place (pack_folder, entries);
   staging.deleteRecursively (false);
   return ok ? int (entries.size ()) : -1;
}

} // namespace

void TAVO_GUI_PRESET::import_PRESET_Pack (juce::String path)
{
   // The dropped path is outside text: checked before any string work.
   const std::string path_bytes (path.toRawUTF8 ());
   if (! _is_valid_outside_name (path_bytes.data (), path_bytes.size ()))
      return;
   const juce::File archive (path);
   if (! archive.existsAsFile ())
      return;
   const juce::String key (PACK_KEY);
   const juce::String name = archive.getFileNameWithoutExtension ();
   const juce::String pack = name.replace (key, {}, false);
   juce::String presets_path;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets_path);
   const juce::File presets (presets_path);
   juce::File pack_folder = presets;
   // A pack name that would leave the presets folder (or name another
   // user's home) is no pack name.
   const std::string pack_bytes (pack.toRawUTF8 ());
   if (! name.containsIgnoreCase (key) || pack.startsWithChar ('.') || pack.containsAnyOf ("/\\")
       || (! pack_bytes.empty () && ! _join_outside_name (presets, pack_bytes, pack_folder)))
   {
      platform.dialogs.message_box ("Not a Preset PACK",
                                    "This file is not a Preset PACK. \n\nPlease choose another file.\n\n\n"
                                    "Note : file name should start with \n\"" + key + "\".",
                                    nullptr);
      return;
   }

   const int n = extract_pack (archive, presets, pack_folder);
   if (n < 0)
   {
      platform.dialogs.message_box ("Something when wrong when extracting.",
                                    "This file seems to have a problem, extraction went wrong.", nullptr);
      return;
   }

   refresh_preset_list (nullptr);
   juce::Component::SafePointer <TAVO_GUI_PRESET> self (this);
   platform.dialogs.message_box (pack + " PACK added !",
                                 juce::String (n) + " presets added to " + PRODUCT_NAME + ".",
                                 [self] {
                                    if (self != nullptr)
                                       self->refresh_preset_list (nullptr);
                                 });
}
