/*
 * Copies, appends and searches UTF-8 text by whole decoded characters, so that neither a cut nor a
 * match position falls inside a multi-byte sequence.
 */
#include "fstb/txt/utf8/fnc.h"

#include "fstb/txt/unicode/CharData.h"

#include <cstring>

namespace fstb
{
namespace txt
{
namespace utf8
{

void strncpy_0 (char *dst_ptr, const char *src_ptr, size_t size) noexcept
{
   if (size == 0)
   {
      return;
   }

   size_t pos = 0;
   while (src_ptr [pos] != '\0')
   {
      char32_t c   = 0;
      int      len = 0;
      // The >= keeps one byte for the terminating zero: with size 4 and pos 2, a two-byte
      // character would end at 4 and is dropped whole.
      if (   Codec8::decode_char (c, len, src_ptr + pos) != Err_OK
          || pos + size_t (len) >= size)
      {
         break;
      }
      std::memcpy (dst_ptr + pos, src_ptr + pos, size_t (len));
      pos += size_t (len);
   }
   dst_ptr [pos] = '\0';
}

void strncat_0 (char *dst_ptr, const char *src_ptr, size_t size) noexcept
{
   const size_t len = ::strnlen (dst_ptr, size);
   // Without a zero in the first size bytes, len equals size and dst_ptr is left as it is.
   if (len < size)
   {
      strncpy_0 (dst_ptr + len, src_ptr, size - len);
   }
}

Err strstr_ci (const char *txt_ptr, const char *sub_ptr, long &pos) noexcept
{
   if (sub_ptr [0] == '\0')
   {
      return Err_OK;
   }

   long start = 0;
   while (txt_ptr [start] != '\0')
   {
      long txt_pos   = start;
      long sub_pos   = 0;
      int  start_len = 0;
      bool match     = true;
      while (match && sub_ptr [sub_pos] != '\0')
      {
         // The text ran out during a partial match. Later starts have even fewer characters left,
         // so the whole search can end here.
         if (txt_ptr [txt_pos] == '\0')
         {
            pos = -1;
            return Err_NOT_FOUND;
         }
         char32_t c_txt   = 0;
         char32_t c_sub   = 0;
         int      len_txt = 0;
         int      len_sub = 0;
         Err      ret     = Codec8::decode_char (c_txt, len_txt, txt_ptr + txt_pos);
         if (ret == Err_OK)
         {
            ret = Codec8::decode_char (c_sub, len_sub, sub_ptr + sub_pos);
         }
         if (ret != Err_OK)
         {
            pos = -1;
            return ret;
         }
         if (txt_pos == start)
         {
            // Kept from the first character compared, so that a failed attempt moves on by one
            // whole character.
            start_len = len_txt;
         }
         match = (   unicode::CharData::to_upper (c_txt)
                  == unicode::CharData::to_upper (c_sub));
         txt_pos += len_txt;
         sub_pos += len_sub;
      }
      if (match)
      {
         pos = start;
         return Err_OK;
      }
      start += start_len;
   }

   pos = -1;

   return Err_NOT_FOUND;
}

} // namespace utf8
} // namespace txt
} // namespace fstb
