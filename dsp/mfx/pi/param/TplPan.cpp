/*
 * Converts a pan position between its natural value, a piecewise linear normalised scale and a
 * side-plus-percentage text. The two numeric conversions share their breakpoints and must be
 * changed together. Parsing accepts the displayed text as well as bare natural values.
 */
#include "mfx/pi/param/TplPan.h"

#include "fstb/snprintf4all.h"
#include "fstb/txt/LocaleC.h"
#include "fstb/txt/utf8/fnc.h"
#include "mfx/pi/param/Tools.h"

#include <algorithm>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

namespace
{

constexpr long max_txt_len = 1023;

bool is_blank (char c) noexcept
{
   return (c == ' ' || (c >= '\t' && c <= '\r'));
}

} // namespace

TplPan::TplPan (const char *name_0, int group_index)
:  DescInfo (Range_CONTINUOUS, name_0, "%", group_index)
{
}

double TplPan::do_get_nat_min () const
{
   return -1;
}

double TplPan::do_get_nat_max () const
{
   return 1;
}

std::string TplPan::do_conv_nat_to_str (double nat, int len) const
{
   // The sign is dropped here and shown as a letter: -0.5 gives "L 50". Values that round to 0
   // percent, such as 0.004, show "Mid" on either side.
   const int percent = int (std::nearbyint (float (std::fabs (nat)) * 100.f));

   char full_0 [64];
   if (percent == 0)
   {
      fstb::snprintf4all (full_0, sizeof (full_0), "%s", "Mid");
   }
   else
   {
      fstb::snprintf4all (
         full_0, sizeof (full_0), "%s%3d", (nat < 0) ? "L" : "R", percent
      );
   }
   char txt_0 [max_txt_len + 1];
   fstb::txt::utf8::strncpy_0 (
      txt_0, full_0, size_t (Tools::limit_len (len, max_txt_len)) + 1
   );

   return txt_0;
}

// "L 50" and "R 50" are percentages, as they are displayed. A bare number
// is the natural value.
bool TplPan::do_conv_str_to_nat (double &nat, const std::string &txt) const
{
   size_t beg = 0;
   size_t end = txt.size ();
   while (beg < end && is_blank (txt [beg]))
   {
      ++ beg;
   }
   while (end > beg && is_blank (txt [end - 1]))
   {
      -- end;
   }
   if (beg == end)
   {
      return false;
   }
   std::string low (txt, beg, end - beg);
   // Lowers ASCII letters only, so the tests below need a single case.
   for (auto &c : low)
   {
      if (c >= 'A' && c <= 'Z')
      {
         c = char (c - 'A' + 'a');
      }
   }

   double val = 0;
   const char lead = low [0];
   if (lead == 'l' || lead == 'r' || lead == '-' || (lead >= '0' && lead <= '9'))
   {
      const bool  side_flag = (lead == 'l' || lead == 'r');
      const char *num_0     = low.c_str () + (side_flag ? 1 : 0);
      char *      end_0     = nullptr;
      val = fstb::txt::LocaleC::strtod (num_0, &end_0);
      // Refuses a side letter without a number, and infinities or NaN. Text after the number is
      // ignored, so "R 50%" gives 0.5.
      if (end_0 == num_0 || ! std::isfinite (val))
      {
         return false;
      }
      if (side_flag)
      {
         // "L 50" becomes 50 / -100 = -0.5.
         val /= (lead == 'l') ? -100 : 100;
      }
   }
   else if (low != "mid")
   {
      return false;
   }

   // "R 150" is limited to 1, and "mid" arrives here with val still 0. Failures returned earlier,
   // leaving nat unchanged.
   nat = std::clamp (val, -1.0, 1.0);

   return true;
}

double TplPan::do_conv_nrm_to_nat (double nrm) const
{
   // The slopes are 0.5, 4, 2, 4 and 0.5, symmetric around the centre. Adjacent segments meet at
   // the breakpoints: at 0.125 both formulas give -0.9375. Changing one offset alone would make
   // the position jump.
   if (nrm < 0.125)
   {
      return 0.5 * nrm - 1;
   }
   else if (nrm < 0.21875)
   {
      return 4 * nrm - 1.4375;
   }
   else if (nrm <= 0.78125)
   {
      return 2 * nrm - 1;
   }
   else if (nrm < 0.875)
   {
      return 4 * nrm - 2.5625;
   }

   return 0.5 * nrm + 0.5;
}

double TplPan::do_conv_nat_to_nrm (double nat) const
{
   // The limits are the natural values at the breakpoints of the opposite conversion: 0.21875
   // there gives -0.5625 here. For example, -0.5 gives 0.25, which converts back to -0.5.
   if (nat < -0.9375)
   {
      return 2 * nat + 2;
   }
   else if (nat < -0.5625)
   {
      return 0.25 * nat + 0.359375;
   }
   else if (nat <= 0.5625)
   {
      return 0.5 * nat + 0.5;
   }
   else if (nat < 0.9375)
   {
      return 0.25 * nat + 0.640625;
   }

   return 2 * nat - 1;
}

} // namespace param
} // namespace pi
} // namespace mfx
