/*
 * Converts a parameter's natural value to display text and parses such text back. On the way out
 * the value goes through an optional natural logarithm, then a scale and an offset, and the
 * display mode picks the writer. On the way in the mode's parser recovers the displayed number,
 * the offset, scale and logarithm are undone in reverse order, and the result is clamped to the
 * range. Both directions read the same settings, so a text must be parsed under the settings that
 * produced it.
 */
#include "mfx/pi/param/HelperDispNum.h"

#include "fstb/snprintf4all.h"
#include "fstb/txt/LocaleC.h"
#include "fstb/txt/utf8/fnc.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace param
{

namespace
{

// One row of settings for set_preset. The print format and the range are not part of a preset and
// keep their current values.
struct PresetData
{
   double   _scale;
   double   _offset;
   bool     _log_flag;
   HelperDispNum::DispMode
            _mode;
};

const PresetData preset_list [HelperDispNum::Preset_NBR_ELT] =
{
   { 1,                   0,                  false, HelperDispNum::DispMode_FLOAT     },
   { 100,                 0,                  false, HelperDispNum::DispMode_FLOAT     },
   { 1000,                0,                  false, HelperDispNum::DispMode_FLOAT     },
   { 1000000,             0,                  false, HelperDispNum::DispMode_FLOAT     },
   { 8.685889638065035,   0,                  true,  HelperDispNum::DispMode_FLOAT     }, // 20 / ln 10
   { 6.020599913279624,   0,                  false, HelperDispNum::DispMode_FLOAT     }, // 20 * log10 2
   { 1,                   0,                  false, HelperDispNum::DispMode_INT       },
   { 1,                   1,                  false, HelperDispNum::DispMode_INT       },
   { 1,                   0,                  false, HelperDispNum::DispMode_NOTE      },
   { 17.312340490667562,  0,                  true,  HelperDispNum::DispMode_FLOAT     }, // 12 / ln 2
   { 1731.2340490667561,  0,                  true,  HelperDispNum::DispMode_FLOAT     }, // 1200 / ln 2
   { 17.312340490667562, -36.37631656229591,  true,  HelperDispNum::DispMode_NOTE      }, // 440 Hz = note 69
   { 1,                   0,                  false, HelperDispNum::DispMode_FRAC      },
   { 1,                   0,                  false, HelperDispNum::DispMode_RATIO     },
   { 1,                   0,                  false, HelperDispNum::DispMode_RATIO_INV }
};

constexpr size_t max_part_len = 64;

// Divides by 10 until one digit is left, so 0 gives 1 and 1234 gives 4. Callers pass a magnitude:
// a negative i would skip the loop and give 1.
int count_digits (int64_t i) noexcept
{
   int nbr = 1;
   while (i >= 10)
   {
      i /= 10;
      ++ nbr;
   }

   return nbr;
}

} // namespace

const char * const HelperDispNum::_note_0_list [12] =
{
   "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
};

// conv_to_str writes entry 0 only, while has_inf accepts either entry when text is parsed.
const char * const HelperDispNum::_inf_0_list [2] =
{
   "\xE2\x88\x9E", "oo"
};

// Must stay in ascending order, because find_frac stops at the first denominator that is too wide.
// It also tests for position 11, the value 16, so an insertion before it moves that threshold.
const int HelperDispNum::den_list [21] =
{
   2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 20, 24, 32, 48, 64, 96, 128, 192, 256
};

void HelperDispNum::set_preset (Preset preset) noexcept
{
   // A value outside the enum leaves the settings as they were.
   if (preset >= 0 && preset < Preset_NBR_ELT)
   {
      const PresetData &data = preset_list [preset];
      _scale    = data._scale;
      _offset   = data._offset;
      _log_flag = data._log_flag;
      _mode     = data._mode;
   }
}

void HelperDispNum::set_scale (double scale) noexcept
{
   _scale = scale;
}

void HelperDispNum::set_offset (double offset) noexcept
{
   _offset = offset;
}

// These bounds only act in conv_from_str. conv_to_str shows a value outside them as it is.
void HelperDispNum::set_range (double val_min, double val_max) noexcept
{
   _val_min = val_min;
   _val_max = val_max;
}

void HelperDispNum::set_print_format (const char *format_0)
{
   assert (format_0 != nullptr);
   // Copied, so the caller's buffer need not outlive the call. print passes a double to this
   // format, which must therefore hold one floating-point conversion.
   _format = format_0;
}

void HelperDispNum::set_display_mode (DispMode mode) noexcept
{
   assert (mode >= 0 && mode < DispMode_NBR_ELT);
   _mode = mode;
}

void HelperDispNum::set_log (bool log_flag) noexcept
{
   _log_flag = log_flag;
}

double HelperDispNum::get_val_min () const noexcept
{
   return _val_min;
}

double HelperDispNum::get_val_max () const noexcept
{
   return _val_max;
}

void HelperDispNum::conv_to_str (double val, char *txt_0, long max_len) const
{
   assert (txt_0 != nullptr);
   assert (max_len >= 0);

   std::string txt;
   // The logarithm of 0 is minus infinity, which a negative scale turns into plus infinity. It is
   // written directly as the numeric formats have no use for it.
   if (_log_flag && val == 0)
   {
      txt  = (_scale < 0) ? "+" : "-";
      txt += _inf_0_list [0];
   }
   else
   {
      const double x = _log_flag ? std::log (val) : val;
      // Zero has to be caught before conv_to_str_ratio, which divides by the magnitude of values
      // below 1.
      if (_mode == DispMode_RATIO && x == 0)
      {
         txt = "0";
      }
      else if (_mode == DispMode_RATIO_INV && x == 0)
      {
         txt = _inf_0_list [0];
      }
      else
      {
         const double disp = x * _scale + _offset;
         switch (_mode)
         {
         case DispMode_INT:
            // Rounds halves upwards, so 2.5 gives 3 and -2.5 gives -2. The integer goes back to
            // double because print formats a double.
            txt = print (double (int64_t (std::floor (disp + 0.5))));
            break;
         case DispMode_NOTE:
            conv_to_str_note (txt, disp);
            break;
         case DispMode_FRAC:
            conv_to_str_frac (txt, disp, max_len);
            break;
         case DispMode_RATIO:
         case DispMode_RATIO_INV:
            conv_to_str_ratio (txt, disp);
            break;
         default:
            txt = print (disp);
            break;
         }
      }
   }

   // The size includes the terminating zero, hence max_len + 1.
   fstb::txt::utf8::strncpy_0 (txt_0, txt.c_str (), size_t (max_len) + 1);
}

int HelperDispNum::conv_from_str (const char *txt_0, double &val) const
{
   assert (txt_0 != nullptr);

   double v = 0;
   // In log mode the infinity text stands for the natural value 0, so v keeps its 0 and goes
   // straight to the clamp.
   if (! (_log_flag && has_inf (txt_0)))
   {
      double disp = 0;
      int    ret  = 0;
      char * end_0 = nullptr;
      switch (_mode)
      {
      case DispMode_FLOAT:
         disp = fstb::txt::LocaleC::strtod (txt_0, &end_0);
         // Only the start must be numeric: "12 dB" reads as 12. The finite test is needed since
         // strtod also accepts "inf" and "nan".
         if (end_0 == txt_0 || ! std::isfinite (disp))
         {
            ret = _err_conv;
         }
         break;
      case DispMode_INT:
         {
            // strtoll reports an overflow through errno but does not reset it on success, so an
            // older ERANGE would be taken for a failure.
            errno = 0;
            const long long i = fstb::txt::LocaleC::strtoll (txt_0, &end_0, 10);
            if (end_0 == txt_0 || errno == ERANGE)
            {
               ret = _err_conv;
            }
            disp = double (i);
         }
         break;
      case DispMode_NOTE:
         ret = conv_from_str_note (txt_0, disp);
         break;
      case DispMode_FRAC:
         ret = conv_from_str_frac (txt_0, disp);
         break;
      case DispMode_RATIO:
      case DispMode_RATIO_INV:
         ret = conv_from_str_ratio (txt_0, disp);
         break;
      default:
         ret = _err_conv;
         break;
      }
      if (ret != 0)
      {
         return ret;
      }

      // Reverse of x * _scale + _offset. With the one-based integer preset, "1" gives back 0.
      v = (disp - _offset) / _scale;
      if (_log_flag)
      {
         v = std::exp (v);
      }
   }

   // Text beyond the range is no error: it gives the nearest bound, so "3" in a range of 0 to 1
   // gives 1.
   val = (v < _val_min) ? _val_min : std::min (_val_max, v);

   return 0;
}

// Pairs each denominator with its nearest numerator and keeps the pair with the smallest error.
// max_len counts the digits of both terms without the slash. Callers must expect a numerator of 0
// as well as one equal to the denominator: 0.95 with max_len 2 gives 2/2.
void HelperDispNum::find_frac (long &num, long &den, double frac, long max_len) noexcept
{
   const long nbr_dig_num = (max_len < 2) ? 1 : std::min (max_len / 2, 4L);
   const long nbr_dig_den = std::max (1L, std::min (max_len - max_len / 2, 4L));
   const long num_lim     = long (std::pow (10, nbr_dig_num));
   const long den_lim     = long (std::pow (10, nbr_dig_den));
   // Largest denominator when it borrows one digit from the numerator.
   const long den_lim_2   = 10 * den_lim - 1;

   double best_err = 1;
   num = 0;
   den = 1;
   for (int pos = 0; pos < int (sizeof (den_list) / sizeof (den_list [0])); ++pos)
   {
      const long q = den_list [pos];
      const long p = long (std::nearbyint (float (double (q) * frac)));
      // Stops when a term exceeds its digits, unless the numerator leaves one unused for the
      // denominator. With max_len 4, 5/128 may still be tried but 11/128 ends the search.
      if (   (q >= den_lim || p >= num_lim)
          && (10 * p >= num_lim || q > den_lim_2))
      {
         break;
      }
      const double err = std::fabs (frac - double (p) / double (q));
      // The strict comparison keeps the smallest denominator among equals, so 0.5 stays 1/2 and
      // does not become 2/4.
      if (err < best_err)
      {
         // With wide numerators, large numerators over large denominators
         // are not worth their length.
         if (num_lim >= 100 && pos >= 11 && p > 8)
         {
            // For example 0.34375 with max_len 4 stops before 11/32 and keeps 7/20.
            break;
         }
         best_err = err;
         num      = p;
         den      = q;
      }
   }
}

// Writes the ratio against a 1, with the other term brought to 1 or above by inverting values
// below 1. For 0.5 that term is 2: it comes after the 1 in DispMode_RATIO and before it in
// DispMode_RATIO_INV.
void HelperDispNum::conv_to_str_ratio (std::string &txt, double disp) const
{
   const bool   small_flag = (disp < 1);
   const double mag        = std::fabs (disp);
   const bool   one_first  = (_mode == DispMode_RATIO) ? small_flag : ! small_flag;
   const double x          = small_flag ? 1 / mag : mag;
   if (one_first)
   {
      txt = "1:" + print (x);
   }
   else
   {
      txt = print (x) + ":1";
   }
}

// Splits the value into the nearest note and a remainder in hundredths. 69.08 gives note 69,
// octave 5, index 9 and 8 cents, written " A5+08".
void HelperDispNum::conv_to_str_note (std::string &txt, double disp) const
{
   const float  note_flt = std::nearbyint (float (disp));
   const int    note     = int (note_flt);
   // floor keeps the table index within 0 to 11 for negative notes: -1 gives octave -1 and index
   // 11, where a truncating division would give index -1.
   const int    octave   = int (std::floor (double (note) / 12));
   const int    cents    = int (std::nearbyint ((float (disp) - note_flt) * 100.f));

   char cents_0 [32] = "";
   if (cents != 0)
   {
      // The forced sign separates the cents from the octave digits, and conv_from_str_note relies
      // on it to find where the octave ends.
      fstb::snprintf4all (cents_0, sizeof (cents_0), "%+03d", cents);
   }
   char buf_0 [64];
   fstb::snprintf4all (
      buf_0, sizeof (buf_0), "%2s%d%s",
      _note_0_list [note - octave * 12], octave, cents_0
   );
   txt = buf_0;
}

// The magnitude is shown as an integer and a fraction, with the sign in
// front, so that negative values keep their sign and read back.
void HelperDispNum::conv_to_str_frac (std::string &txt, double disp, long max_len) const
{
   const double mag      = std::fabs (disp);
   int64_t      i        = int64_t (std::floor (mag));
   long         len_left = (i > 0) ? max_len - count_digits (i) : max_len;
   long         num      = 0;
   long         den      = 1;
   // One character is set aside for the slash.
   find_frac (num, den, mag - double (i), len_left - 1);
   // The fraction was rounded up to a whole, so it is carried into the integer: 0.95 found as 2/2
   // becomes "1". The second search, on 0, resets the numerator.
   if (num >= den)
   {
      ++ i;
      len_left = max_len - count_digits (i);
      find_frac (num, den, 0, len_left - 1);
   }

   char buf_0 [64];
   txt.clear ();
   // A lone fraction shows no leading 0, but a value without any fraction still needs its integer,
   // even if it is 0.
   const bool int_flag = (num == 0 || i > 0);
   if (int_flag)
   {
      fstb::snprintf4all (
         buf_0, sizeof (buf_0), "%lld", static_cast <long long> ((disp < 0) ? -i : i)
      );
      txt = buf_0;
   }
   if (num > 0)
   {
      if (int_flag)
      {
         // The sign is already on the integer here. Without an integer it must go before the
         // fraction, so -0.5 gives "-1/2".
         txt += " ";
      }
      else if (disp < 0)
      {
         txt += "-";
      }
      fstb::snprintf4all (buf_0, sizeof (buf_0), "%ld%s%ld", num, "/", den);
      txt += buf_0;
   }
}

std::string HelperDispNum::print (double x) const
{
   // Large because a fixed notation such as "%f" writes every digit before the point, over 300 of
   // them for the largest doubles.
   char buf_0 [2048];
   fstb::snprintf4all (buf_0, sizeof (buf_0), _format.c_str (), x);

   return buf_0;
}

int HelperDispNum::conv_from_str_note (const char *txt_0, double &disp) const
{
   // From the end so that "A#" is found before "A"
   int         index = 0;
   const char *pos_0 = nullptr;
   for (int k = 11; k >= 0 && pos_0 == nullptr; --k)
   {
      pos_0 = std::strstr (txt_0, _note_0_list [k]);
      index = k;
   }
   if (pos_0 == nullptr)
   {
      return _err_conv;
   }
   // Skips the name just found, so that the octave is read from the character after it.
   pos_0 += std::strlen (_note_0_list [index]);

   // Decimal: the cents are shown with leading zeros ("+08"), which a
   // base prefix detection would read as octal.
   char *end_0 = nullptr;
   errno = 0;
   const long octave = fstb::txt::LocaleC::strtol (pos_0, &end_0, 10);
   if (end_0 == pos_0 || errno == ERANGE)
   {
      return _err_conv;
   }
   const double note = index + 12.0 * double (octave);

   pos_0 = end_0;
   const long cents = fstb::txt::LocaleC::strtol (pos_0, &end_0, 10);
   // The cents are optional. "A5+08" gives 9 + 12 * 5 + 0.08 = 69.08, and "A5" gives 69.
   disp = (end_0 != pos_0) ? note + double (cents) / 100 : note;

   return 0;
}

// Reads up to three numbers and lets their count decide the meaning: a plain value, a numerator
// and denominator, or an integer followed by a fraction.
int HelperDispNum::conv_from_str_frac (const char *txt_0, double &disp) const
{
   double      term_arr [3];
   int         nbr_terms = 0;
   const char *pos_0     = txt_0;
   while (nbr_terms < 3)
   {
      char * end_0 = nullptr;
      const double x = fstb::txt::LocaleC::strtod (pos_0, &end_0);
      if (end_0 == pos_0)
      {
         break;
      }
      term_arr [nbr_terms] = x;
      ++ nbr_terms;
      pos_0 = end_0;
      // strtod skips blanks by itself but would stop at a slash.
      while (*pos_0 == '/' || *pos_0 == ' ')
      {
         ++ pos_0;
      }
   }

   constexpr double div_min = 1e-9;
   switch (nbr_terms)
   {
   case 1:
      disp = term_arr [0];
      break;
   case 2:
      if (std::fabs (term_arr [1]) <= div_min)
      {
         return _err_conv;
      }
      disp = term_arr [0] / term_arr [1];
      break;
   case 3:
      {
         if (std::fabs (term_arr [2]) <= div_min)
         {
            return _err_conv;
         }
         // "-2 1/2" is -2.5, as it is displayed
         const double frac = term_arr [1] / term_arr [2];
         // signbit also sees the sign of a negative zero, so "-0 1/2" gives -0.5.
         disp = std::signbit (term_arr [0]) ? term_arr [0] - frac : term_arr [0] + frac;
      }
      break;
   default:
      return _err_conv;
   }

   return 0;
}

// Reads two terms around a colon, or one term taken against 1. "1:2" gives 0.5 in DispMode_RATIO
// and 2 in DispMode_RATIO_INV, which undoes the order chosen by conv_to_str_ratio.
int HelperDispNum::conv_from_str_ratio (const char *txt_0, double &disp) const
{
   std::string part_arr [2];
   int         nbr_parts = 1;
   const char *colon_0   = std::strchr (txt_0, ':');
   if (colon_0 != nullptr)
   {
      part_arr [0].assign (txt_0, std::min (size_t (colon_0 - txt_0), max_part_len));
      part_arr [1] = colon_0 + 1;
      nbr_parts    = 2;
   }
   else if (txt_0 [0] == '\0')
   {
      return _err_conv;
   }
   else
   {
      part_arr [0] = txt_0;
   }

   // An infinite term makes the other one 0, whatever their order.
   double term_arr [2] = { 1, 1 };
   bool   inf_arr [2]  = { false, false };
   for (int k = 0; k < nbr_parts; ++k)
   {
      const char *part_0 = part_arr [k].c_str ();
      inf_arr [k] = has_inf (part_0);
      if (! inf_arr [k])
      {
         char * end_0 = nullptr;
         term_arr [k] = fstb::txt::LocaleC::strtod (part_0, &end_0);
         if (end_0 == part_0 || ! std::isfinite (term_arr [k]))
         {
            return _err_conv;
         }
      }
   }
   for (int k = 0; k < 2; ++k)
   {
      if (inf_arr [k])
      {
         term_arr [1 - k] = 0;
      }
   }
   // "0:0" and two infinite terms have no defined quotient and are read as 1:1.
   if (term_arr [0] == 0 && term_arr [1] == 0)
   {
      term_arr [0] = 1;
      term_arr [1] = 1;
   }
   // The swap comes before the zero test, so that a lone infinity gives 0 / 1 = 0 in this mode and
   // an error in the other.
   if (_mode == DispMode_RATIO_INV)
   {
      std::swap (term_arr [0], term_arr [1]);
   }
   if (term_arr [1] == 0)
   {
      return _err_conv;
   }
   disp = term_arr [0] / term_arr [1];

   return 0;
}

// Searches the whole text, so a sign or blanks before the infinity text do not matter.
bool HelperDispNum::has_inf (const char *txt_0) noexcept
{
   return (   std::strstr (txt_0, _inf_0_list [0]) != nullptr
           || std::strstr (txt_0, _inf_0_list [1]) != nullptr);
}

} // namespace param
} // namespace pi
} // namespace mfx
