/*
 * Decides which byte strings from outside may become text, file names or paths, and turns the
 * accepted ones into strings and files. One UTF-8 scan, valid_prefix, backs every check: names
 * refuse control characters, text allows them except NUL. Splitting a relative path passes each
 * part through the name conversion, and joining builds on that split before it compares the result
 * with the folder. Listing a folder applies the same name rule to what is on disk.
 */
#include "core/files/OutsideName.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace
{

// Longest name of one folder entry on the file systems we run on.
constexpr size_t MAX_PART_BYTES = 255;
// Keeps a joined path well inside what the system accepts.
constexpr size_t MAX_PATH_BYTES = 4000;

bool is_continuation (unsigned char c)
{
   return (c & 0xC0) == 0x80;
}

// The length of the longest run of whole, allowed characters at the start.
size_t valid_prefix (const char *bytes, size_t size, bool controls)
{
   const auto *s = reinterpret_cast <const unsigned char *> (bytes);
   size_t i = 0;
   while (i < size)
   {
      const unsigned char c = s [i];
      uint32_t code = 0;
      size_t extra = 0;
      if (c < 0x80)
      {
         code = c;
      }
      else if (c >= 0xC2 && c <= 0xDF)
      {
         code = c & 0x1Fu;
         extra = 1;
      }
      else if (c >= 0xE0 && c <= 0xEF)
      {
         code = c & 0x0Fu;
         extra = 2;
      }
      else if (c >= 0xF0 && c <= 0xF4)
      {
         code = c & 0x07u;
         extra = 3;
      }
      else
      {
         return i;   // a stray continuation, C0/C1 overlong leads, F5..FF
      }
      // Cannot wrap, since i < size here. A character cut off by the end stops the prefix before
      // its lead byte.
      if (size - i - 1 < extra)
         return i;
      for (size_t k = 1; k <= extra; ++k)
      {
         if (! is_continuation (s [i + k]))
            return i;
         // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then
         // 0x20AC.
         code = (code << 6) | (s [i + k] & 0x3Fu);
      }
      // Shortest form only, no surrogates, nothing beyond the last code point.
      if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000)
          || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
         return i;
      // NUL is refused in both modes. Without controls, 0x7F to 0x9F go too: C2 85 is well-formed
      // but decodes to 0x85 and ends the prefix.
      if (code == 0 || (! controls && (code < 0x20 || (code >= 0x7F && code <= 0x9F))))
         return i;
      // The index moves only past a whole accepted character, so an early return never splits one.
      i += extra + 1;
   }
   return size;
}

bool is_valid_utf8 (const char *bytes, size_t size, bool controls)
{
   return valid_prefix (bytes, size, controls) == size;
}

} // namespace

bool _is_valid_outside_name (const char *bytes, size_t size)
{
   return bytes != nullptr && size > 0 && is_valid_utf8 (bytes, size, false);
}

bool _is_valid_outside_text (const char *bytes, size_t size)
{
   // Empty text is valid even with a null pointer, whereas an empty name is refused.
   return size == 0 || (bytes != nullptr && is_valid_utf8 (bytes, size, true));
}

bool _outside_text_to_string (const char *bytes, size_t size, juce::String &out)
{
   // The length is passed on as an int, so a larger size is refused before the cast. On false, out
   // keeps its old value.
   if (! _is_valid_outside_text (bytes, size) || size > size_t (std::numeric_limits <int>::max ()))
      return false;
   out = size == 0 ? juce::String () : juce::String::fromUTF8 (bytes, int (size));
   return true;
}

// For a fixed-size field that may lack its NUL: reads at most capacity bytes and keeps the valid
// start instead of refusing the whole.
juce::String _outside_chars_to_string (const char *text, size_t capacity)
{
   if (text == nullptr)
      return {};
   const size_t n = valid_prefix (text, ::strnlen (text, capacity), true);
   return n == 0 ? juce::String () : juce::String::fromUTF8 (text, int (n));
}

bool _outside_name_to_string (const char *bytes, size_t size, juce::String &out)
{
   if (! _is_valid_outside_name (bytes, size) || size > size_t (std::numeric_limits <int>::max ()))
      return false;
   // The two-argument form copies exactly these bytes.
   out = juce::String::fromUTF8 (bytes, int (size));
   return true;
}

// Empty parts are dropped, so "a//b/" gives "a" and "b". On false, parts may already hold the
// pieces before the refused one.
bool _split_outside_name (const std::string &relative, juce::StringArray &parts)
{
   parts.clear ();
   if (relative.empty () || relative.size () > MAX_PATH_BYTES)
      return false;
   const char first = relative [0];
   if (first == '~' || first == '/' || first == '\\')
      return false;
   if (relative.size () >= 2 && relative [1] == ':')
      return false;
   size_t start = 0;
   while (start <= relative.size ())
   {
      // A backslash separates too, so the ".." in "a\..\b" is seen as a part and refused.
      size_t end = relative.find_first_of ("/\\", start);
      if (end == std::string::npos)
         end = relative.size ();
      const size_t length = end - start;
      if (length > 0)
      {
         const char *part = relative.data () + start;
         if (length > MAX_PART_BYTES || (length == 1 && part [0] == '.')
             || (length == 2 && part [0] == '.' && part [1] == '.'))
            return false;
         juce::String text;
         if (! _outside_name_to_string (part, length, text))
            return false;
         parts.add (text);
      }
      start = end + 1;
   }
   return ! parts.isEmpty ();
}

bool _join_outside_name (const juce::File &folder, const std::string &relative, juce::File &out)
{
   juce::StringArray parts;
   if (! _split_outside_name (relative, parts))
      return false;
   const juce::String base = folder.getFullPathName ();
   if (! base.startsWithChar ('/'))
      return false;
   // The closing slash makes the prefix test stop at a folder boundary: "/a/bc" does not start
   // with "/a/b/".
   const juce::String inside = base.endsWithChar ('/') ? base : base + "/";
   const juce::File joined (inside + parts.joinIntoString ("/"));
   if (! joined.getFullPathName ().startsWith (inside) || ! joined.isAChildOf (folder))
      return false;
   out = joined;
   return true;
}

// Lists one level, in whatever order the system gives. A folder that cannot be opened yields an
// empty list, and a failure midway ends it with the entries found so far.
juce::Array <juce::File> _list_outside_folder (const juce::File &folder, Outside_Listing kind,
                                               const char *suffix, bool with_hidden)
{
   juce::Array <juce::File> found;
   std::error_code error;
   const juce::String base = folder.getFullPathName ();
   const juce::String inside = base.endsWithChar ('/') ? base : base + "/";
   const std::string path = folder.getFullPathName ().toStdString ();
   std::filesystem::directory_iterator it (path, error), end;
   const std::string wanted = (suffix != nullptr) ? suffix : "";
   for (; ! error && it != end; it.increment (error))
   {
      const std::string name = it->path ().filename ().native ();
      if (name.size () < wanted.size () || name.compare (name.size () - wanted.size (), wanted.size (), wanted) != 0)
         continue;
      if (! with_hidden && ! name.empty () && name [0] == '.')
         continue;
      // Kept apart from the loop's error, so one entry whose kind cannot be read is skipped
      // without ending the listing. Links count as what they point to.
      std::error_code status_error;
      const bool is_kind = (kind == Outside_Listing::files) ? it->is_regular_file (status_error)
                                                            : it->is_directory (status_error);
      if (status_error || ! is_kind)
         continue;
      juce::String text;
      if (! _outside_name_to_string (name.data (), name.size (), text) || name == "." || name == "..")
         continue;
      // Joined as text: the framework reads a leading "~" as the home folder.
      found.add (juce::File (inside + text));
   }
   return found;
}
