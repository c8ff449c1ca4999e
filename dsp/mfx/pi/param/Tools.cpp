/*
 * Prepares parameter names for display: it picks among variants separated by line breaks, shortens
 * them, and inserts a group number into a format. Lengths are measured in UTF-8 characters while
 * the text is cut in bytes, so the helpers convert between the two.
 */
#include "mfx/pi/param/Tools.h"

#include "fstb/snprintf4all.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace param
{

namespace
{

// Points into the source text without owning it, so it must not outlive that text.
struct Variant
{
   const char *_ptr;
   long        _nbr_bytes;
   long        _nbr_chars;
};

// A byte that cannot lead a longer sequence counts as 1, so scans move forward even through
// malformed text.
long get_char_len (unsigned char lead) noexcept
{
   return
        (lead >= 0xC2 && lead <= 0xDF) ? 2
      : (lead >= 0xE0 && lead <= 0xEF) ? 3
      : (lead >= 0xF0 && lead <= 0xF4) ? 4
      :                                  1;
}

// Byte length of the first nbr_chars characters, within nbr_bytes
long get_prefix_bytes (const char *txt_ptr, long nbr_bytes, long nbr_chars) noexcept
{
   long pos = 0;
   for (long c = 0; c < nbr_chars && pos < nbr_bytes; ++c)
   {
      pos += get_char_len (static_cast <unsigned char> (txt_ptr [pos]));
   }

   // A sequence cut short at the end could carry pos past the text, hence the limit.
   return (pos < nbr_bytes) ? pos : nbr_bytes;
}

long count_chars (const char *txt_ptr, long nbr_bytes) noexcept
{
   long nbr_chars = 0;
   for (long pos = 0; pos < nbr_bytes; ++nbr_chars)
   {
      pos += get_char_len (static_cast <unsigned char> (txt_ptr [pos]));
   }

   return nbr_chars;
}

} // namespace

// Returns the longest variant that fits, the first one on a tie. For "Frequency\nFreq\nF", a
// max_len of 5 gives "Freq". If none fits, the shortest is cut on a character boundary. Empty
// variants are skipped.
std::string Tools::print_name_bestfit (long max_len, const char *src_0)
{
   assert (src_0 != nullptr);

   // The first variant stays the candidate until a better one is seen.
   Variant fit   { nullptr, 0, 0 };
   Variant shortest { nullptr, 0, 0 };
   for (const char *pos_0 = src_0; ; )
   {
      const char *end_0 = std::strchr (pos_0, '\n');
      const long  len   = (end_0 != nullptr) ? long (end_0 - pos_0) : long (std::strlen (pos_0));
      if (len > 0)
      {
         const Variant var { pos_0, len, count_chars (pos_0, len) };
         if (   var._nbr_chars <= max_len
             && (fit._ptr == nullptr || var._nbr_chars > fit._nbr_chars))
         {
            fit = var;
         }
         if (shortest._ptr == nullptr || var._nbr_chars < shortest._nbr_chars)
         {
            shortest = var;
         }
      }
      if (end_0 == nullptr)
      {
         break;
      }
      pos_0 = end_0 + 1;
   }

   if (fit._ptr != nullptr)
   {
      return std::string (fit._ptr, size_t (fit._nbr_bytes));
   }
   if (shortest._ptr != nullptr)
   {
      const long nbr_bytes = get_prefix_bytes (
         shortest._ptr, shortest._nbr_bytes, std::max (max_len, 0L)
      );
      return std::string (shortest._ptr, size_t (nbr_bytes));
   }

   return std::string ();
}

std::string Tools::get_name_variant (int len, const std::string &names)
{
   // A length of 0 returns the whole list, line breaks included.
   return (len == 0) ? names : print_name_bestfit (len, names.c_str ());
}

// Puts group_index into each integer conversion and keeps its flags and width, so "%02d" with 3
// gives "03". Other conversions are copied as they are.
std::string Tools::format_with_group (const char *format_0, int group_index)
{
   assert (format_0 != nullptr);

   std::string txt;
   const char *pos_0 = format_0;
   while (*pos_0 != '\0')
   {
      if (*pos_0 != '%')
      {
         txt += *pos_0;
         ++ pos_0;
         continue;
      }
      if (pos_0 [1] == '%')
      {
         txt += '%';
         pos_0 += 2;
         continue;
      }

      // Conversion: flags, width, precision, length modifiers, type
      const char *spec_0 = pos_0;
      ++ pos_0;
      pos_0 += std::strspn (pos_0, "-+ #0");
      pos_0 += std::strspn (pos_0, "0123456789");
      if (*pos_0 == '.')
      {
         ++ pos_0;
         pos_0 += std::strspn (pos_0, "0123456789");
      }
      // Taken before the length modifiers, because the argument is an int: "%ld" is printed with
      // "%d".
      const std::string spec_int (spec_0, pos_0);
      pos_0 += std::strspn (pos_0, "hljzt");
      const char type = *pos_0;
      // strchr also matches the terminating zero, so the end of the text is tested first.
      if (type != '\0' && std::strchr ("diouxXc", type) != nullptr)
      {
         char buf_0 [256];
         fstb::snprintf4all (buf_0, sizeof (buf_0), (spec_int + type).c_str (), group_index);
         txt += buf_0;
         ++ pos_0;
      }
      else
      {
         txt.append (spec_0, pos_0);
      }
   }

   return txt;
}

long Tools::limit_len (int len, long lim) noexcept
{
   // A len of 0 or less means no limit of its own: with lim 10, 0 gives 10 and 5 gives 5.
   return (len >= 1 && len < lim) ? len : lim;
}

} // namespace param
} // namespace pi
} // namespace mfx
