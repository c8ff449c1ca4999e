// Installing a dropped preset pack archive.
#include "gui/presets/TAVO_GUI_PRESET.h"

#include "core/VELQ_Preset_File.h"
#include "core/files/BoundedFileRead.h"
#include "core/files/VELQ_PATHS.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{

const char PRODUCT_NAME [] = "VELQ Variz Vostane";
const char PACK_KEY [] = "VELQ Variz Vostane_PACK_";
constexpr int MAX_PACK_PRESETS = 1000;
constexpr juce::int64 MAX_PACK_BYTES = juce::int64 (256) * 1024 * 1024;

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

Entry_Kind classify (const juce::ZipFile::ZipEntry &entry)
{
   const juce::String name = entry.filename.replaceCharacter ('\\', '/');
   if (entry.isSymbolicLink || name.startsWithChar ('/') || (name.length () >= 2 && name [1] == ':'))
      return Entry_Kind::refused;
   juce::StringArray parts;
   parts.addTokens (name, "/", {});
   for (const juce::String &part : parts)
      if (part == "..")
         return Entry_Kind::refused;
   if (name.endsWithChar ('/') || name.startsWith ("__MACOSX/"))
      return Entry_Kind::skipped;
   parts.removeEmptyStrings ();
   for (const juce::String &part : parts)
      if (part == "." || part.startsWithChar ('.'))
         return Entry_Kind::skipped;
   if (! name.endsWithIgnoreCase (".txt"))
      return Entry_Kind::skipped;
   return Entry_Kind::preset;
}

// One preset entry, read within its limit, on its way into the pack.
struct Staged
{
   juce::String relative;   // below the pack folder, separators "/"
   juce::File staged;
};

// Reads every preset entry into the staging folder; false when the archive
// is to be refused.
bool stage_entries (juce::ZipFile &zip, const juce::File &staging, std::vector <Staged> &out)
{
   juce::int64 total = 0;
   for (int i = 0; i < zip.getNumEntries (); ++i)
   {
      const juce::ZipFile::ZipEntry *entry = zip.getEntry (i);
      const Entry_Kind kind = classify (*entry);
      if (kind == Entry_Kind::refused)
         return false;
      if (kind == Entry_Kind::skipped)
         continue;
      if (int (out.size ()) >= MAX_PACK_PRESETS)
         return false;
      const std::unique_ptr <juce::InputStream> in (zip.createStreamForEntry (i));
      juce::MemoryBlock bytes;
      if (in == nullptr || _read_stream_bounded (*in, VELQ_PRESET_MAX_TEXT, bytes) != Bounded_Read::ok)
         return false;
      total += juce::int64 (bytes.getSize ());
      if (total > MAX_PACK_BYTES)
         return false;
      const juce::File staged = staging.getChildFile ("entry" + juce::String (i));
      if (! staged.replaceWithData (bytes.getData (), bytes.getSize ()))
         return false;
      out.push_back ({ entry->filename.replaceCharacter ('\\', '/'), staged });
   }
   return true;
}

// Every folder between the pack folder and the target must be a real
// folder (or not there yet), and the target no link and no folder.
bool target_is_safe (const juce::File &pack_folder, const juce::String &relative)
{
   juce::StringArray parts;
   parts.addTokens (relative, "/", {});
   parts.removeEmptyStrings ();
   juce::File at = pack_folder;
   for (int i = 0; i < parts.size (); ++i)
   {
      at = at.getChildFile (parts [i]);
      if (is_link (at))
         return false;
      const bool last = (i == parts.size () - 1);
      if (exists_at_all (at) && (last ? at.isDirectory () : ! at.isDirectory ()))
         return false;
   }
   return true;
}

// Extracts the archive's presets into the pack folder; the number of
// presets, or -1 when the archive was refused (nothing written then).
int extract_pack (const juce::File &archive, const juce::File &presets, const juce::File &pack_folder)
{
   juce::ZipFile zip (archive);
   // A hidden staging folder in the presets folder: same file system, so
   // the final moves are renames.
   const juce::File staging = presets.getNonexistentChildFile (".pack-staging", {}, false);
   if (! staging.createDirectory ())
      return -1;
   std::vector <Staged> entries;
   bool ok = stage_entries (zip, staging, entries) && ! entries.empty ();
   if (ok && pack_folder != presets)
      ok = ! is_link (pack_folder) && (! exists_at_all (pack_folder) || pack_folder.isDirectory ());
   for (const Staged &e : entries)
      ok = ok && target_is_safe (pack_folder, e.relative);
   if (ok)
   {
      for (const Staged &e : entries)
      {
         const juce::File target = pack_folder.getChildFile (e.relative);
         // A rename replaces a same-named preset in one step.
         ok = ok && target.getParentDirectory ().createDirectory ()
                 && std::rename (e.staged.getFullPathName ().toRawUTF8 (), target.getFullPathName ().toRawUTF8 ()) == 0;
      }
   }
   staging.deleteRecursively (false);
   return ok ? int (entries.size ()) : -1;
}

} // namespace

void TAVO_GUI_PRESET::import_PRESET_Pack (juce::String path)
{
   const juce::File archive (path);
   if (! archive.existsAsFile ())
      return;
   const juce::String key (PACK_KEY);
   const juce::String name = archive.getFileNameWithoutExtension ();
   const juce::String pack = name.replace (key, {}, false);
   // A pack name that would leave the presets folder is no pack name.
   if (! name.containsIgnoreCase (key) || pack.startsWithChar ('.') || pack.containsAnyOf ("/\\"))
   {
      platform.dialogs.message_box ("Not a Preset PACK",
                                    "This file is not a Preset PACK. \n\nPlease choose another file.\n\n\n"
                                    "Note : file name should start with \n\"" + key + "\".",
                                    nullptr);
      return;
   }

   juce::String presets_path;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets_path);
   const juce::File presets (presets_path);
   const juce::File pack_folder = pack.isEmpty () ? presets : presets.getChildFile (pack);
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
