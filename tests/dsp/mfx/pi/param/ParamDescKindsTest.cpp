/*
 * Checks the parameter descriptors one kind at a time against values worked out by hand. A
 * descriptor links three forms of a value: a normalised position from 0 to 1, a natural value
 * within the range, and a text. The tests go from one form to the next through the conv_ methods.
 * The mapped kinds hand the step between position and natural value to a mapper class, and the
 * piecewise mapper has to be given its segments before any conversion.
 */
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/MapPseudoLog.h"
#include "mfx/pi/param/MapRatio.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSat.h"
#include "mfx/pi/param/MapSatBipolar.h"
#include "mfx/pi/param/MapSq.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/Tools.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplEnumEvol.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"
#include "mfx/pi/param/TplPan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ratio>
#include <stdexcept>
#include <string>

namespace
{

using namespace mfx::pi::param;
using mfx::piapi::ParamDescInterface;

// The first ratio, 0.995, is the end of the natural range. The range given to the descriptor must
// agree with it, or construction fails.
typedef MapSat <std::ratio <995, 1000>, std::ratio <1, 2> >        MapSatFdbk;
typedef MapSatBipolar <std::ratio <995, 1000>, std::ratio <1, 2> > MapSatBipolarFdbk;

const char inf_0 [] = "\xE2\x88\x9E";

TEST (ParamDescKinds, PrintNameBestfit)
{
   struct Case
   {
      const char * _names;
      long         _max_len;
      std::string  _expected;
   };
   // The longest variant that fits is chosen, wherever it stands in the list. If none fits, the
   // shortest is cut: PW becomes P for a length of 1. Lengths are in characters, so the accented
   // name of three letters fits in 3 although it takes four bytes. The accented literals are split
   // in two because a hexadecimal escape takes in each hex digit that follows, and the letter c is
   // one.
   const Case cases [] =
   {
      { "Pulse Width\nPulse W\nPW",      20, "Pulse Width" },
      { "Pulse Width\nPulse W\nPW",       8, "Pulse W"     },
      { "Pulse Width\nPulse W\nPW",       2, "PW"          },
      { "Pulse Width\nPulse W\nPW",       1, "P"           },
      { "F\nFreq\nFrequency",             5, "Freq"        },   // Shortest first
      { "AB\nCD\nEF",                     2, "AB"          },   // First of equal length
      { "AB\nCD",                         1, "A"           },
      { "\nLong\n\nXY\n",                 3, "XY"          },   // Empty variants are skipped
      { "D\xC3\xA9" "calage\nD\xC3\xA9" "c", 3, "D\xC3\xA9" "c" },   // Counted in characters
      { "D\xC3\xA9" "c",                  2, "D\xC3\xA9"   },
      { "",                               5, ""            }
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (std::string (c._names) + " / " + std::to_string (c._max_len));
      EXPECT_EQ (Tools::print_name_bestfit (c._max_len, c._names), c._expected);
   }
}

TEST (ParamDescKinds, NamesTakeTheGroupNumber)
{
   const TplLin desc (0, 1, "Voice %d finetune\nV%d ftune\nV%dFT 100%%", "cents", 3, "%.0f");
   // A length of 0 means no limit in the descriptors, unlike in HelperDispNum::conv_to_str (),
   // where it gives an empty text.
   EXPECT_EQ (desc.get_name (0), "Voice 3 finetune\nV3 ftune\nV3FT 100%");
   // The number is put in before the variants are measured. "V3 ftune" has 8 characters, while its
   // pattern has 9 and would not fit. In the same way "V3FT 100%" fits in 9, though its pattern
   // has 11 characters.
   EXPECT_EQ (desc.get_name (8), "V3 ftune");
   EXPECT_EQ (desc.get_name (9), "V3FT 100%");
   EXPECT_EQ (desc.get_unit (0), "cents");
   EXPECT_EQ (desc.get_unit (2), "ce");

   // Conversions that take no integer stay as they are.
   const TplPan pan ("Pan %s %02d", 7);
   EXPECT_EQ (pan.get_name (0), "Pan %s 07");
}

TEST (ParamDescKinds, TplLinAndSimple)
{
   TplLin lin (20, 200, "Freq\nF", "Hz", 0, "%.1f");
   lin.set_categ (3);
   lin.set_flags (1);
   EXPECT_EQ (lin.get_range (), ParamDescInterface::Range_CONTINUOUS);
   EXPECT_EQ (lin.get_categ (), 3);
   EXPECT_EQ (lin.get_flags (), 1);
   EXPECT_EQ (lin.get_nat_min (), 20);
   EXPECT_EQ (lin.get_nat_max (), 200);
   // The map is a straight line: 20 + 0.5 * 180 = 110, and back, (65 - 20) / 180 = 0.25.
   EXPECT_DOUBLE_EQ (lin.conv_nrm_to_nat (0.5), 110);
   EXPECT_DOUBLE_EQ (lin.conv_nat_to_nrm (65), 0.25);
   EXPECT_EQ (lin.conv_nat_to_str (110, 0), "110.0");
   EXPECT_EQ (lin.conv_nat_to_str (110, 2), "11");

   double nat = -1;
   EXPECT_TRUE (lin.conv_str_to_nat (nat, "150"));
   EXPECT_EQ (nat, 150);
   // A readable number outside the range is a success and is clamped. Unreadable text returns
   // false and leaves the previous result, here 200, as it was.
   EXPECT_TRUE (lin.conv_str_to_nat (nat, "1000"));
   EXPECT_EQ (nat, 200);
   EXPECT_FALSE (lin.conv_str_to_nat (nat, "abc"));
   EXPECT_EQ (nat, 200);

   const Simple simple ("Mix");
   EXPECT_EQ (simple.get_unit (0), "%");
   EXPECT_EQ (simple.conv_nat_to_str (0.5, 0), " 50.0");
   EXPECT_TRUE (simple.conv_str_to_nat (nat, "25"));
   EXPECT_DOUBLE_EQ (nat, 0.25);
}

TEST (ParamDescKinds, TplInt)
{
   const TplInt desc (1, 8, "Voices", "", 0, "%.0f");
   EXPECT_EQ (desc.get_range (), ParamDescInterface::Range_DISCRETE);
   EXPECT_EQ (desc.get_categ (), 0);
   EXPECT_EQ (desc.conv_nrm_to_nat (0.5), 5);     // floor (3.5 + 0.5) + 1
   // Eight values make seven steps, and 5 is four steps above the minimum.
   EXPECT_DOUBLE_EQ (desc.conv_nat_to_nrm (5), 4.0 / 7);
   EXPECT_EQ (desc.conv_nat_to_str (3.4, 0), "3");
   EXPECT_EQ (desc.conv_nat_to_str (3.5, 0), "4");

   double nat = -1;
   EXPECT_TRUE (desc.conv_str_to_nat (nat, "6"));
   EXPECT_EQ (nat, 6);
   EXPECT_TRUE (desc.conv_str_to_nat (nat, "99"));
   EXPECT_EQ (nat, 8);
   // This kind also writes its output when it fails, unlike TplLin. A caller that wants to keep
   // its old value must look at the return value before using the number.
   EXPECT_FALSE (desc.conv_str_to_nat (nat, "many"));
   EXPECT_EQ (nat, 1);                            // The minimum on failure
}

TEST (ParamDescKinds, TplEnum)
{
   // The first text holds the labels and the second the variants of the name. The natural value is
   // the index of a label, so three labels give a range of 0 to 2.
   const TplEnum desc ("Hard\nSoft\nNone", "F\nFold\nFoldback", "", 0, "%s");
   EXPECT_EQ (desc.get_range (), ParamDescInterface::Range_DISCRETE);
   EXPECT_EQ (desc.get_nat_min (), 0);
   EXPECT_EQ (desc.get_nat_max (), 2);
   EXPECT_EQ (desc.conv_nrm_to_nat (0.5), 1);
   // The position is scaled to the last index and rounded to the nearest: 0.74 * 2 = 1.48 gives 1,
   // and 0.76 * 2 = 1.52 gives 2.
   EXPECT_EQ (desc.conv_nrm_to_nat (0.74), 1);
   EXPECT_EQ (desc.conv_nrm_to_nat (0.76), 2);
   EXPECT_EQ (desc.conv_nat_to_nrm (2), 1);
   EXPECT_EQ (desc.conv_nat_to_str (1, 0), "Soft");
   EXPECT_EQ (desc.conv_nat_to_str (1, 2), "So");

   struct Case
   {
      const char * _txt;
      bool         _ok;
      double       _nat;
   };
   // A text may be a label, with letter case and outer spaces ignored, or an index. An index
   // outside the list is refused and not clamped, unlike the numbers of TplInt.
   const Case cases [] =
   {
      { "soft",        true,  1 },
      { "  NONE ",     true,  2 },
      { "2",           true,  2 },
      { "0",           true,  0 },
      { "7",           false, -1 },
      { "-1",          false, -1 },
      { "medium",      false, -1 },
      { "\xFF" "soft", false, -1 }   // Not UTF-8
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c._txt);
      // -1 is no valid index, so the failing cases also show that the output isn't written.
      double nat = -1;
      EXPECT_EQ (desc.conv_str_to_nat (nat, c._txt), c._ok);
      EXPECT_EQ (nat, c._nat);
   }

   const TplEnum quoted ("A\nB", "Q", "", 0, "[%s]");
   EXPECT_EQ (quoted.conv_nat_to_str (1, 0), "[B]");
}

TEST (ParamDescKinds, TplEnumEvolOrder)
{
   const TplEnumEvol desc (0, "A\nB\nC\nD\nE", "Evol", "", 0, "%s");
   // The labels are not laid out in list order. The first two take the ends 0 and 1, the third the
   // middle, and the next two the quarters 0.25 and 0.75. The two tables are inverses of each
   // other: position 3 of 0 to 4 holds label 4, and label 4 sits at 3 / 4 = 0.75. The natural
   // value remains the index in the list.
   const int    pos_to_label [5] = { 0, 3, 2, 4, 1 };
   const double label_to_pos [5] = { 0, 1, 0.5, 0.25, 0.75 };
   for (int i = 0; i < 5; ++i)
   {
      EXPECT_EQ (desc.conv_nrm_to_nat (i / 4.0), pos_to_label [i]) << i;
      EXPECT_EQ (desc.conv_nat_to_nrm (i), label_to_pos [i]) << i;
   }
   EXPECT_EQ (desc.conv_nat_to_str (3, 0), "D");
   double nat = -1;
   EXPECT_TRUE (desc.conv_str_to_nat (nat, "e"));
   EXPECT_EQ (nat, 4);

   // More labels never move the existing ones.
   const TplEnumEvol more (0, "A\nB\nC\nD\nE\nF\nG\nH\nI", "Evol", "", 0, "%s");
   for (int j = 0; j < 5; ++j)
   {
      EXPECT_EQ (more.conv_nat_to_nrm (j), label_to_pos [j]) << j;
   }
   // With nine labels the new ones go to the eighths between the old positions: the sixth label to
   // 0.125 and the ninth to 0.875. A normalised value stored with the shorter list therefore still
   // selects the same label.
   EXPECT_EQ (more.conv_nat_to_nrm (5), 0.125);
   EXPECT_EQ (more.conv_nat_to_nrm (8), 0.875);

   // Outside 0..1 the nearest end of the table; NaN gives the first label.
   const struct { double _nrm; double _nat; } outside [] =
   {
      { 1.5, 1 }, { 1e300, 1 }, { INFINITY, 1 }, { -0.5, 0 }, { -INFINITY, 0 },
      { NAN, 0 }
   };
   // The top end holds label 1 and not the last label, so 1.5 gives 1. Converting NaN, an infinity
   // or a huge number to an integer is undefined in C++, so such input has to be dealt with before
   // an index is made from it.
   for (const auto &c : outside)
   {
      EXPECT_EQ (desc.conv_nrm_to_nat (c._nrm), c._nat) << c._nrm;
   }
}

TEST (ParamDescKinds, TplPan)
{
   const TplPan desc ("Pan", 0);
   EXPECT_EQ (desc.get_unit (0), "%");
   EXPECT_EQ (desc.get_nat_min (), -1);
   EXPECT_EQ (desc.get_nat_max (), 1);

   // Each pair is a position and its pan value, symmetric about the centre. The average slope is
   // 0.5 in the outer eighths, 4 in the next sections and 2 around the centre. For example, from
   // 0.125 to 0.21875 the pan moves by 0.375 over 0.09375, which is a slope of 4.
   const double breaks [6] [2] =
   {
      { 0, -1 }, { 0.125, -0.9375 }, { 0.21875, -0.5625 },
      { 0.78125, 0.5625 }, { 0.875, 0.9375 }, { 1, 1 }
   };
   for (const auto &b : breaks)
   {
      EXPECT_DOUBLE_EQ (desc.conv_nrm_to_nat (b [0]), b [1]) << b [0];
      EXPECT_DOUBLE_EQ (desc.conv_nat_to_nrm (b [1]), b [0]) << b [1];
   }

   EXPECT_EQ (desc.conv_nat_to_str (desc.conv_nrm_to_nat (0.5), 0), "Mid");
   EXPECT_EQ (desc.conv_nat_to_str (desc.conv_nrm_to_nat (1), 0), "R100");
   // The percentage is padded to three characters, which keeps "L 50" as wide as "R100".
   EXPECT_EQ (desc.conv_nat_to_str (-0.5, 0), "L 50");
   // 0.4 % rounds to 0, and a rounded 0 shows as Mid, without a side. A result that is slightly
   // off centre through rounding errors thus still reads as centred.
   EXPECT_EQ (desc.conv_nat_to_str (0.004, 0), "Mid");
   EXPECT_EQ (desc.conv_nat_to_str (1, 2), "R1");

   struct Case
   {
      const char * _txt;
      bool         _ok;
      double       _nat;
   };
   // A side letter must be followed by a percentage, so "left" and a lone L fail. Without a letter
   // the number is the natural value itself: 0.25 is a quarter to the right and not 0.25 %. Values
   // too far out are clamped, but a leading plus sign is refused.
   const Case cases [] =
   {
      { " Mid ",  true,   0     },
      { "MID",    true,   0     },
      { "L 50",   true,  -0.5   },   // Reads as it is displayed
      { "R 50",   true,   0.5   },
      { "r100",   true,   1     },
      { "L150",   true,  -1     },   // Clamped
      { "0.25",   true,   0.25  },
      { "-2",     true,  -1     },
      { "",       false,  9     },
      { "   ",    false,  9     },
      { "left",   false,  9     },
      { "L",      false,  9     },
      { "Rnan",   false,  9     },
      { "+0.5",   false,  9     },
      { "middle", false,  9     }
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (c._txt);
      // 9 is outside the range of -1 to 1, so it can only remain when nothing was written.
      double nat = 9;
      EXPECT_EQ (desc.conv_str_to_nat (nat, c._txt), c._ok);
      EXPECT_DOUBLE_EQ (nat, c._nat);
   }
}

TEST (ParamDescKinds, MapsWorkedCases)
{
   const TplMapped <MapLog> log_desc (20, 20000, "F", "Hz", HelperDispNum::Preset_FLOAT_STD, 0, "%.0f");
   // Halfway on a logarithmic scale is the geometric mean: sqrt (20 * 20000) = 632.46. In the next
   // line, 2000 is two of the three decades above 20, hence 2/3.
   EXPECT_NEAR (log_desc.conv_nrm_to_nat (0.5), 632.455532033676, 1e-9);
   EXPECT_NEAR (log_desc.conv_nat_to_nrm (2000), 2.0 / 3, 1e-12);
   EXPECT_EQ (log_desc.conv_nrm_to_nat (1.5), 20000);     // Clamped
   EXPECT_EQ (log_desc.conv_nrm_to_nat (-0.5), 20);

   const TplMapped <MapRatio> ratio_desc (0.0625, 4, "Ratio", "", HelperDispNum::Preset_RATIO_INV, 0, "%.1f");
   // This map runs backwards: position 0 gives the maximum and position 1 the minimum. The natural
   // value 1, a ratio of 1:1, lies in the middle.
   const double ratio_pts [3] [2] = { { 0, 4 }, { 0.5, 1 }, { 1, 0.0625 } };
   for (const auto &p : ratio_pts)
   {
      EXPECT_NEAR (ratio_desc.conv_nrm_to_nat (p [0]), p [1], 1e-12) << p [0];
      EXPECT_NEAR (ratio_desc.conv_nat_to_nrm (p [1]), p [0], 1e-12) << p [1];
   }
   EXPECT_EQ (ratio_desc.conv_nat_to_str (4, 0), "1:4.0");

   const TplMapped <MapS <false> > s_desc (0, 1, "S", "", HelperDispNum::Preset_FLOAT_STD, 0, "%f");
   // 2 * 0.25^2 = 0.125, and 0.75 mirrors it: 1 - 0.125 = 0.875.
   EXPECT_DOUBLE_EQ (s_desc.conv_nrm_to_nat (0.25), 0.125);
   EXPECT_DOUBLE_EQ (s_desc.conv_nrm_to_nat (0.75), 0.875);

   const TplMapped <MapPseudoLog> plog_desc (0, 4, "P", "", HelperDispNum::Preset_FLOAT_STD, 0, "%f");
   EXPECT_EQ (plog_desc.conv_nrm_to_nat (0), 0);
   EXPECT_DOUBLE_EQ (plog_desc.conv_nrm_to_nat (1), 4);
   // Subtracting 1 from the exponential lets the curve start at exactly 0, which a true
   // logarithmic scale can't reach. Halfway the result is only about 0.072 of 4.
   EXPECT_DOUBLE_EQ (
      plog_desc.conv_nrm_to_nat (0.5),
      4 * (std::exp (4.0) - 1) / (std::exp (8.0) - 1)
   );

   const TplMapped <MapSq <false> > sq_desc (1, 5, "Q", "", HelperDispNum::Preset_FLOAT_STD, 0, "%f");
   // The square of the position scales the range: 1 + 4 * 0.5^2 = 2.
   EXPECT_DOUBLE_EQ (sq_desc.conv_nrm_to_nat (0.5), 2);

   const TplMapped <MapSatFdbk> sat_desc (0, 0.995, "F", "%", HelperDispNum::Preset_FLOAT_PERCENT, 0, "%5.1f");
   EXPECT_EQ (sat_desc.conv_nrm_to_nat (0), 0);
   // The curve is at 75 % of its maximum halfway: 0.75 * 0.995 = 0.74625. The bipolar map below
   // has its zero at 0.5 and reaches the same value at 0.75, halfway along its positive side.
   EXPECT_DOUBLE_EQ (sat_desc.conv_nrm_to_nat (0.5), 0.74625);
   EXPECT_DOUBLE_EQ (sat_desc.conv_nrm_to_nat (1), 0.995);

   const TplMapped <MapSatBipolarFdbk> satb_desc (-0.995, 0.995, "F", "%", HelperDispNum::Preset_FLOAT_PERCENT, 0, "%5.1f");
   EXPECT_DOUBLE_EQ (satb_desc.conv_nrm_to_nat (0), -0.995);
   EXPECT_EQ (satb_desc.conv_nrm_to_nat (0.5), 0);
   EXPECT_DOUBLE_EQ (satb_desc.conv_nrm_to_nat (1), 0.995);
   EXPECT_DOUBLE_EQ (satb_desc.conv_nrm_to_nat (0.75), 0.74625);
   EXPECT_EQ (satb_desc.conv_nat_to_nrm (0), 0.5);
}

TEST (ParamDescKinds, SaturatingMapsRejectOtherRanges)
{
   struct Case
   {
      double _min;
      double _max;
   };
   // The cases have a wrong maximum, the bipolar range and a wrong minimum. The constructor itself
   // must throw; if it returns, the line after it records the failure.
   for (const Case c : { Case { 0, 1 }, Case { -0.995, 0.995 }, Case { 0.001, 0.995 } })
   {
      try
      {
         TplMapped <MapSatFdbk> desc (c._min, c._max, "F", "", HelperDispNum::Preset_FLOAT_STD, 0, "%f");
         ADD_FAILURE () << "no error for " << c._min << ", " << c._max;
      }
      catch (const std::range_error &e)
      {
         EXPECT_STREQ (e.what (), "MapSat: invalid range");
      }
   }
   for (const Case c : { Case { -1, 1 }, Case { 0, 0.995 }, Case { -0.995, 0.99 } })
   {
      try
      {
         TplMapped <MapSatBipolarFdbk> desc (c._min, c._max, "F", "", HelperDispNum::Preset_FLOAT_STD, 0, "%f");
         ADD_FAILURE () << "no error for " << c._min << ", " << c._max;
      }
      catch (const std::range_error &e)
      {
         // The text differs from the one of the unipolar map and is compared in full, so a change
         // to either message must be made here as well.
         EXPECT_STREQ (e.what (), "ParamMapFdbk: invalid range");
      }
   }
}

TEST (ParamDescKinds, PiecewiseLinLog)
{
   // Two logarithmic segments, shown in dB
   TplMapped <MapPiecewiseLinLog> level (1e-7, 1, "Level", "dB", HelperDispNum::Preset_DB, 0, "%+6.1f");
   // The starting value comes first, then the segments in rising order of position. Each segment
   // begins where the previous one ended and is given by its end position, its end value and
   // whether it is logarithmic. Position 0.5 is two thirds of the first segment: 1e-7 * 1000^(2/3)
   // = 1e-5, or -100 dB.
   level.use_mapper ().set_first_value (1e-7);
   level.use_mapper ().add_segment (0.75, 1e-4, true);
   level.use_mapper ().add_segment (1, 1, true);
   EXPECT_NEAR (level.conv_nrm_to_nat (0.5), 1e-5, 1e-17);
   EXPECT_EQ (level.conv_nat_to_str (level.conv_nrm_to_nat (0.5), 0), "-100.0");
   EXPECT_NEAR (level.conv_nat_to_nrm (1e-2), 0.875, 1e-12);

   // Falls logarithmically to -20, linear through 0, rises to 5000
   TplMapped <MapPiecewiseLinLog> shift (-5000, 5000, "Frequency", "Hz", HelperDispNum::Preset_FLOAT_STD, 0, "%+7.1f");
   auto &m = shift.use_mapper ();
   m.set_first_value (-5000);
   m.add_segment (0.4, -20, true);
   // This segment has to be linear because it crosses zero. A logarithmic one needs two ends of
   // the same sign, both other than zero.
   m.add_segment (0.6, 20, false);
   m.add_segment (1, 5000, true);
   // 0.2 is the middle of the first segment, so the value is the geometric mean of -5000 and -20,
   // about -316.2, with the negative sign kept.
   const double mid_log = -5000 * std::sqrt (20.0 / 5000);
   const double pts [6] [2] =
   {
      { 0, -5000 }, { 0.2, mid_log }, { 0.4, -20 }, { 0.5, 0 }, { 0.55, 10 }, { 1, 5000 }
   };
   for (const auto &p : pts)
   {
      EXPECT_NEAR (shift.conv_nrm_to_nat (p [0]), p [1], 1e-9) << p [0];
      EXPECT_NEAR (shift.conv_nat_to_nrm (p [1]), p [0], 1e-12) << p [1];
   }

   // A falling curve
   TplMapped <MapPiecewiseLinLog> fall (0, 10, "Fall", "", HelperDispNum::Preset_FLOAT_STD, 0, "%f");
   // The values go down while the positions go up, so the way back must find its segment in
   // falling order. 6 is midway from 10 to 2, which gives 0.25; 1 is midway from 2 to 0, which
   // gives 0.75.
   fall.use_mapper ().set_first_value (10);
   fall.use_mapper ().add_segment (0.5, 2, false);
   fall.use_mapper ().add_segment (1, 0, false);
   EXPECT_DOUBLE_EQ (fall.conv_nrm_to_nat (0.25), 6);
   EXPECT_DOUBLE_EQ (fall.conv_nat_to_nrm (6), 0.25);
   EXPECT_DOUBLE_EQ (fall.conv_nat_to_nrm (1), 0.75);

   // The first segment starts at the minimum without a starting point.
   TplMapped <MapPiecewiseLinLog> band (0, 16, "Band", "dB", HelperDispNum::Preset_DB, 0, "%+6.1f");
   // The first segment is linear since its start, the minimum, is 0. Its middle is half of 1/256,
   // that is 1/512.
   band.use_mapper ().add_segment (0.25, 1.0 / 256, false);
   band.use_mapper ().add_segment (1, 16, true);
   EXPECT_EQ (band.conv_nrm_to_nat (0), 0);
   EXPECT_EQ (band.conv_nat_to_str (0, 0), std::string ("-") + inf_0);
   EXPECT_DOUBLE_EQ (band.conv_nrm_to_nat (0.125), 1.0 / 512);
   EXPECT_NEAR (band.conv_nrm_to_nat (1), 16, 1e-12);
}

TEST (ParamDescKinds, PiecewiseLinLogGenLog)
{
   TplMapped <MapPiecewiseLinLog> desc (20, 20000, "F", "Hz", HelperDispNum::Preset_FLOAT_STD, 0, "%f");
   // Three equal parts over a ratio of 1000 put the joints a factor of 10 apart: 20, 200, 2000,
   // 20000. Between joints the line is straight: 1/6 gives 110, the arithmetic mean of 20 and 200,
   // where a true logarithm would give about 63.
   desc.use_mapper ().gen_log (3, 0);
   const double pts [5] [2] =
   {
      { 0, 20 }, { 1.0 / 6, 110 }, { 1.0 / 3, 200 }, { 2.0 / 3, 2000 }, { 1, 20000 }
   };
   for (const auto &p : pts)
   {
      EXPECT_NEAR (desc.conv_nrm_to_nat (p [0]), p [1], 1e-9 * p [1]) << p [0];
      EXPECT_NEAR (desc.conv_nat_to_nrm (p [1]), p [0], 1e-12) << p [1];
   }

   // From 0: a first linear segment to twice the reference max / 2^n
   TplMapped <MapPiecewiseLinLog> zero (0, 16, "Z", "", HelperDispNum::Preset_FLOAT_STD, 0, "%f");
   // The reference is 16 / 2^4 = 1, so the first segment ends at 2, and each later one doubles the
   // value: 4, 8, 16.
   zero.use_mapper ().gen_log (4, 0);
   const double zpts [5] [2] = { { 0, 0 }, { 0.25, 2 }, { 0.5, 4 }, { 0.75, 8 }, { 1, 16 } };
   for (const auto &p : zpts)
   {
      EXPECT_NEAR (zero.conv_nrm_to_nat (p [0]), p [1], 1e-12) << p [0];
   }
}

} // namespace
