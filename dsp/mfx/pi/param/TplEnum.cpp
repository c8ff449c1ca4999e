/*
 * Splits a "\n"-separated list into labels, then converts between label index, normalised position
 * and text. The constructor alone fills the vector; the conversions only read it, and the natural
 * range follows from its size.
 */
#include "mfx/pi/param/TplEnum.h"

#include "fstb/snprintf4all.h"
#include "fstb/txt/utf8/ConvNum.h"
#include "fstb/txt/utf8/fnc.h"
#include "mfx/pi/param/Tools.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace param
{

TplEnum::TplEnum (const char *val_list_0, const char *name_0, const char *unit_0, int group_index, const char *format_0)
:  DescInfo (Range_DISCRETE, name_0, unit_0, group_index)
,  _label_list ()
,  _format (format_0)
{
   assert (val_list_0 != nullptr);

   for (const char *pos_0 = val_list_0; ; )
   {
      const char *end_0 = std::strchr (pos_0, '\n');
      if (end_0 == nullptr)
      {
         // The last label has no newline after it and runs to the terminator, so even an empty
         // list gives one label and the vector is never empty.
         _label_list.emplace_back (pos_0);
         break;
      }
      _label_list.emplace_back (pos_0, end_0);
      pos_0 = end_0 + 1;
   }
}

int TplEnum::get_nbr_labels () const noexcept
{
   return int (_label_list.size ());
}

double TplEnum::do_get_nat_min () const
{
   return 0;
}

double TplEnum::do_get_nat_max () const
{
   return double (_label_list.size () - 1);
}

std::string TplEnum::do_conv_nat_to_str (double nat, int len) const
{
   const int index = int (std::nearbyint (float (nat)));
   assert (index >= 0 && index < get_nbr_labels ());

   char full_0 [Tools::_max_txt_len + 1];
   fstb::snprintf4all (
      full_0, sizeof (full_0), _format.c_str (), _label_list [size_t (index)].c_str ()
   );
   char txt_0 [Tools::_max_txt_len + 1];
   // The extra 1 is for the terminator: len 8 gives 9, len 0 gives 1025, the full buffer.
   fstb::txt::utf8::strncpy_0 (
      txt_0, full_0, size_t (Tools::limit_len (len, Tools::_max_txt_len)) + 1
   );

   return txt_0;
}

bool TplEnum::do_conv_str_to_nat (double &nat, const std::string &txt) const
{
   // Labels are tried in list order and the first one found wins. An error other than "not found"
   // stops the search and leaves nat unchanged.
   for (size_t index = 0; index < _label_list.size (); ++index)
   {
      long pos = -1;
      const fstb::txt::utf8::Err ret = fstb::txt::utf8::strstr_ci (
         txt.c_str (), _label_list [index].c_str (), pos
      );
      if (ret == fstb::txt::utf8::Err_OK)
      {
         nat = double (index);
         return true;
      }
      else if (ret != fstb::txt::utf8::Err_NOT_FOUND)
      {
         return false;
      }
   }

   // With no label found, the text may be an index: among 3 labels "2" is accepted, "3" refused.
   int64_t val = 0;
   if (   fstb::txt::utf8::ConvNum::conv_str_to_int64 (val, txt.c_str ())
       && val >= 0
       && val < int64_t (_label_list.size ()))
   {
      nat = double (val);
      return true;
   }

   return false;
}

double TplEnum::do_conv_nrm_to_nat (double nrm) const
{
   // Rounds to the nearest index: with 4 labels, 0.6 gives 1.8 + 0.5, floored to 2.
   return std::floor (nrm * double (_label_list.size () - 1) + 0.5);
}

double TplEnum::do_conv_nat_to_nrm (double nat) const
{
   return std::floor (nat + 0.5) / double (_label_list.size () - 1);
}

} // namespace param
} // namespace pi
} // namespace mfx
