/*
 * Decodes one UTF-8 character: the lead byte gives the length, then each continuation byte adds
 * six bits.
 */
#include "fstb/txt/utf8/Codec8.h"

namespace fstb
{
namespace txt
{
namespace utf8
{

int Codec8::get_char_seq_len (unsigned char lead) noexcept
{
   if (lead < 0x80)
   {
      return 1;
   }
   else if (lead < 0xC2)
   {
      // Continuation bytes, plus 0xC0 and 0xC1, which could only start overlong forms of ASCII.
      return 0;
   }
   else if (lead < 0xE0)
   {
      return 2;
   }
   else if (lead < 0xF0)
   {
      return 3;
   }
   else if (lead < 0xF5)
   {
      return 4;
   }

   return 0;
}

Err Codec8::decode_char (char32_t &c, int &len, const char *seq_ptr) noexcept
{
   const auto lead = static_cast <unsigned char> (seq_ptr [0]);
   len = get_char_seq_len (lead);
   if (len == 0)
   {
      return Err_INVALID_LEAD_BYTE;
   }

   static const unsigned char lead_mask [5] = { 0, 0x7F, 0x1F, 0x0F, 0x07 };
   char32_t code = lead & lead_mask [len];
   for (int pos = 1; pos < len; ++pos)
   {
      const auto b = static_cast <unsigned char> (seq_ptr [pos]);
      // A terminating zero fails this test too, so no byte after it is read. On this path len is
      // already set but c is not.
      if ((b & 0xC0) != 0x80)
      {
         return Err_TRUNCATED_SEQUENCE;
      }
      code = (code << 6) | (b & 0x3F);
   }
   c = code;

   return Err_OK;
}

} // namespace utf8
} // namespace txt
} // namespace fstb
