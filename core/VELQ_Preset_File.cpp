/*
 * Turns a preset's XML document into one line of text and back. Saving wraps the XML in binary
 * form, zips it as a single entry, encodes the zip as Base64 and hands the finished line to the
 * atomic writer; only when that write fails is the disk asked why. Loading takes the same steps
 * backwards and stops at the first one that fails, with the code for that failure. Each step works
 * on the memory block filled by the step before, and no state is kept between calls.
 */
#include "core/VELQ_Preset_File.h"

#include "core/COMMAND_POST.h"
#include "core/files/AtomicFileWrite.h"
#include "core/files/BinaryXml.h"
#include "core/files/BoundedFileRead.h"

#include <algorithm>
#include <cstring>

namespace
{

const char END_MARK [] = "END";

// Characters of UTF-8 text: every byte that does not continue a character.
juce::int64 count_characters (const char *text, size_t size)
{
   // The two-byte character C3 A9 counts once: C3 & C0 is C0, while A9 & C0 is 80 and is skipped.
   juce::int64 n = 0;
   for (size_t i = 0; i < size; ++i)
   {
      if ((static_cast <unsigned char> (text [i]) & 0xC0) != 0x80)
         ++n;
   }
   return n;
}

// Checked before the body becomes text, which must not meet broken UTF-8.
bool is_base64_text (const char *text, size_t size)
{
   // Only the alphabet is checked, so an empty body or a misplaced "=" passes here and is left to
   // the decoder.
   for (size_t i = 0; i < size; ++i)
   {
      const char c = text [i];
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
                   || c == '+' || c == '/' || c == '=';
      if (! ok)
         return false;
   }
   return true;
}


// The single entry's bytes, or the failure code.
int read_archive (const juce::MemoryBlock &zip, juce::MemoryBlock &entry_bytes)
{
   juce::MemoryInputStream zip_stream (zip, false);
   juce::ZipFile archive (zip_stream);
   // Bytes that are no zip archive show up here as zero entries.
   if (archive.getNumEntries () != 1)
      return CMD_GUI_PRESET_ARCHIVE;
   const juce::ZipFile::ZipEntry *entry = archive.getEntry (0);
   if (entry == nullptr || ! VELQ_is_plain_zip_entry (*entry)
       || entry->uncompressedSize < 0 || entry->uncompressedSize > VELQ_PRESET_MAX_ENTRY)
      return CMD_GUI_PRESET_ARCHIVE;

   const std::unique_ptr <juce::InputStream> in (archive.createStreamForEntry (0));
   if (in == nullptr)
      return CMD_GUI_PRESET_PERMISSION;
   // The size in the archive may lie: read until the stream ends, never
   // more than one byte beyond the declared size, so that a small archive
   // cannot make the audio thread inflate megabytes.
   {
      const juce::int64 limit = entry->uncompressedSize;
      // The stream trims entry_bytes to the bytes written when it is destroyed, so this block must
      // close before the size is compared below.
      juce::MemoryOutputStream out (entry_bytes, false);
      char chunk [16384];
      for (;;)
      {
         // Room is at least 1, because going past the limit returns. With a limit of 20000, full
         // reads ask for 16384 and then 3617 bytes; a total of 20001 shows that the entry is
         // longer than declared.
         const juce::int64 room = limit + 1 - juce::int64 (out.getDataSize ());
         const int n = in->read (chunk, int (std::min <juce::int64> (room, juce::int64 (sizeof (chunk)))));
         if (n <= 0)
            break;
         out.write (chunk, size_t (n));
         if (juce::int64 (out.getDataSize ()) > limit)
            return CMD_GUI_PRESET_ARCHIVE;
      }
   }
   // Too few bytes means that inflating broke off early; too many were refused in the loop.
   if (juce::int64 (entry_bytes.getSize ()) != entry->uncompressedSize)
      return CMD_GUI_PRESET_PERMISSION;
   return 0;
}

// Why the file at the absolute path could not take size bytes, asked once
// the write failed: the write itself tells no more than that.
int why_not_written (const juce::File &file, size_t size)
{
   const juce::File folder = file.getParentDirectory ();
   if (! folder.isDirectory ())
      return VELQ_PRESET_NO_FOLDER;
   if (file.isDirectory ())
      return VELQ_PRESET_IS_FOLDER;
   if (! folder.hasWriteAccess ())
      return VELQ_PRESET_NO_PERMISSION;
   if (folder.getBytesFreeOnVolume () < juce::int64 (size))
      return VELQ_PRESET_DISK_FULL;
   return VELQ_PRESET_NOT_WRITTEN;
}

int write_preset_file (const juce::XmlElement &preset, const juce::String &header, const juce::String &path)
{
   if (! juce::File::isAbsolutePath (path))
      return VELQ_PRESET_NO_FOLDER;
   const juce::File file (path);
   const juce::String name = file.getFileNameWithoutExtension ();

   juce::MemoryBlock document;
   _copyXmlToBinary (preset, document);

   juce::MemoryBlock zip;
   {
      juce::ZipFile::Builder builder;
      // The builder owns the stream, but the stream only refers to document, which must therefore
      // live until writeToStream is done.
      builder.addEntry (new juce::MemoryInputStream (document, false), 9, name + ".xml", juce::Time::getCurrentTime ());
      juce::MemoryOutputStream out (zip, false);
      if (! builder.writeToStream (out, nullptr))
         return VELQ_PRESET_NOT_WRITTEN;
   }

   juce::MemoryOutputStream text;
   text << header << ":";
   if (! juce::Base64::convertToBase64 (text, zip.getData (), zip.getSize ()))
      return VELQ_PRESET_NOT_WRITTEN;
   text << ":" << END_MARK << name;
   if (_write_file_atomically (file, text.getData (), text.getDataSize ()))
      return VELQ_PRESET_WRITTEN;
   return why_not_written (file, text.getDataSize ());
}

} // namespace

const char *VELQ_Preset_Write_Reason (int failure)
{
   switch (failure)
   {
   case VELQ_PRESET_NO_FOLDER:     return "its folder does not exist";
   case VELQ_PRESET_IS_FOLDER:     return "a folder has its name";
   case VELQ_PRESET_NO_PERMISSION: return "there is no permission to write to its folder";
   case VELQ_PRESET_DISK_FULL:     return "the disk is full";
   default:                        return "the file could not be written";
   }
}

juce::String VELQ_Preset_Not_Saved_Text (const juce::String &name, const char *reason)
{
   return "Could not save Preset \"" + name + "\": " + reason + ".";
}

bool _write_VELQ_Preset_File (const juce::XmlElement &preset, const juce::String &header, const juce::String &path,
                              int *failure)
{
   const int result = write_preset_file (preset, header, path);
   if (failure != nullptr)
      *failure = result;
   return result == VELQ_PRESET_WRITTEN;
}

int _read_VELQ_Preset_File (const juce::String &path, const juce::String &header,
                            std::unique_ptr <juce::XmlElement> &document)
{
   document.reset ();
   if (path.isEmpty () || ! juce::File::isAbsolutePath (path))
      return CMD_GUI_PRESET_MISSING;
   const juce::File file (path);
   // A device or a pipe is no preset; an unreadable file reads as no text.
   juce::MemoryBlock bytes;
   const Bounded_Read read = _read_file_bounded (file, VELQ_PRESET_MAX_TEXT, bytes);
   if (read == Bounded_Read::missing || read == Bounded_Read::not_regular)
      return CMD_GUI_PRESET_MISSING;
   if (read == Bounded_Read::too_large)
      return CMD_GUI_PRESET_ARCHIVE;
   const char *text = static_cast <const char *> (bytes.getData ());
   VELQ_Preset_Line line;
   if (const int code = _split_VELQ_Preset_Line (text, bytes.getSize (), header, line))
      return code;

   const char *body = text + line.body;
   const size_t body_size = line.body_end - line.body;
   if (! is_base64_text (body, body_size))
      return CMD_GUI_PRESET_BASE64;
   juce::MemoryBlock zip;
   {
      juce::MemoryOutputStream out (zip, false);
      if (! juce::Base64::convertFromBase64 (out, juce::String (body, body_size)))
         return CMD_GUI_PRESET_BASE64;
   }

   juce::MemoryBlock entry;
   if (const int code = read_archive (zip, entry))
      return code;
   // An entry without bytes, or one that holds no XML, still returns 0 and leaves document null,
   // so the caller has to test both. The cast to int holds because read_archive lets through at
   // most VELQ_PRESET_MAX_ENTRY bytes, 16 MiB.
   if (entry.getSize () > 0)
      document = _getXmlFromBinary (entry.getData (), int (entry.getSize ()));
   return 0;
}

size_t _VELQ_Preset_Text_Start (const char *bytes, size_t size)
{
   return (size >= 3 && std::memcmp (bytes, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;
}

// The length is checked first, then the end mark, then the header, so a text that fails in several
// ways gets the earliest code; line is set only on success. For the header "AB", the text
// "AB:UEsDBA==:ENDLead" gives text 0, body 3, body_end 11 and name 15; a byte-order mark adds 3 to
// each.
int _split_VELQ_Preset_Line (const char *bytes, size_t size, const juce::String &header, VELQ_Preset_Line &line)
{
   const size_t start = _VELQ_Preset_Text_Start (bytes, size);
   const char *text = bytes + start;
   const size_t length = size - start;
   if (count_characters (text, length) < 10)
      return CMD_GUI_PRESET_TOO_SHORT;

   const char *first = static_cast <const char *> (std::memchr (text, ':', length));
   // This is the first colon after the header's, so colons in the stored name do not move it.
   const char *second = (first == nullptr) ? nullptr
      : static_cast <const char *> (std::memchr (first + 1, ':', size_t (text + length - first - 1)));
   const size_t mark = std::strlen (END_MARK);
   // The bytes left after the colon are counted before memcmp reads them, so a text cut off inside
   // the mark is not read past its end.
   if (second == nullptr || size_t (text + length - second - 1) < mark || std::memcmp (second + 1, END_MARK, mark) != 0)
      return CMD_GUI_PRESET_NO_END;

   const char *expected = header.toRawUTF8 ();
   // The lengths must match as well, or the header "AB" would accept a file that begins with "A:".
   if (size_t (first - text) != std::strlen (expected) || std::memcmp (text, expected, size_t (first - text)) != 0)
      return CMD_GUI_PRESET_HEADER;

   line.text = start;
   line.body = size_t (first + 1 - bytes);
   line.body_end = size_t (second - bytes);
   line.name = line.body_end + 1 + mark;
   return 0;
}

bool VELQ_is_plain_zip_entry (const juce::ZipFile::ZipEntry &entry)
{
   // Without separators, only "." and ".." themselves name folders: a file
   // may well be called "Wow..Nice".
   const juce::String &name = entry.filename;
   return ! entry.isSymbolicLink && name.isNotEmpty () && ! name.containsChar ('/') && ! name.containsChar ('\\')
      && name != ".." && name != ".";
}
