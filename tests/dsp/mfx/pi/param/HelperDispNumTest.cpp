/*
 * Checks how HelperDispNum turns a natural value into text and text back into a value, for each
 * display preset under test. Tables of cases go through make_disp (), which configures an object,
 * and then through to_str () or conv_from_str (). Display is checked for scaling, rounding and
 * cutting to a maximum length, and reading for clamping to the range and for refusal of bad text.
 * The fraction search, find_frac (), is also tested directly, because the fraction display depends
 * on how it rounds.
 */
#include "mfx/pi/param/HelperDispNum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using mfx::pi::param::HelperDispNum;

// The infinity sign in UTF-8. It takes three bytes, which matters when a text is cut to a length.
const char inf_0 [] = "\xE2\x88\x9E";

// Builds a configured object for one case. The format is set before the preset, so the cases also
// show that choosing a preset doesn't replace the format. The range is what conv_from_str ()
// clamps its result to.
HelperDispNum make_disp (HelperDispNum::Preset preset, const char *format_0, double val_min, double val_max)
{
   HelperDispNum disp;
   disp.set_print_format (format_0);
   disp.set_preset (preset);
   disp.set_range (val_min, val_max);

   return disp;
}

// Returns the displayed text as a string. The buffer has one byte more than the default length,
// for the terminating null, so max_len must not exceed 1024.
std::string to_str (const HelperDispNum &disp, double val, long max_len = 1024)
{
   char txt_0 [1024 + 1];
   disp.conv_to_str (val, txt_0, max_len);

   return txt_0;
}

TEST (HelperDispNum, DisplaysByPreset)
{
   struct Case
   {
      HelperDispNum::Preset _preset;
      const char *          _format;
      double                _val;
      std::string           _expected;
   };
   // The expected texts follow from simple sums. A ratio of 0.5 is 12 * log2 (0.5) = -12
   // semitones, or -1200 cents. Note 59.9 is nearest to 60, so it shows as C5 less 10 cents and
   // not as B4 plus 90. With the inverted ratio, 0.0625 is below 1, so its reciprocal 16 goes on
   // the left: 16.0:1. An integer display takes 2.5 up to 3 and 2.49 down to 2, and the base 1
   // variant adds 1 to the value.
   const Case cases [] =
   {
      { HelperDispNum::Preset_FLOAT_STD,        "%.3f",   0.5,       "0.500"     },
      { HelperDispNum::Preset_FLOAT_PERCENT,    "%5.1f",  0.5,       " 50.0"     },
      { HelperDispNum::Preset_FLOAT_MILLI,      "%.1f",   0.25,      "250.0"     },
      { HelperDispNum::Preset_FLOAT_MICRO,      "%4.0f",  0.001,     "1000"      },
      { HelperDispNum::Preset_DB,               "%+5.1f", 1,         " +0.0"     },
      { HelperDispNum::Preset_DB,               "%.2f",   0.5,       "-6.02"     },
      { HelperDispNum::Preset_DB,               "%.2f",   0,         std::string ("-") + inf_0 },
      { HelperDispNum::Preset_DB_FROM_LOG2,     "%.2f",   1,         "6.02"      },
      { HelperDispNum::Preset_INT_BASE_0,       "%.0f",   2.5,       "3"         },
      { HelperDispNum::Preset_INT_BASE_0,       "%.0f",   2.49,      "2"         },
      { HelperDispNum::Preset_INT_BASE_1,       "%.0f",   0,         "1"         },
      { HelperDispNum::Preset_MIDI_NOTE,        "%f",     69,        " A5"       },
      { HelperDispNum::Preset_MIDI_NOTE,        "%f",     60,        " C5"       },
      { HelperDispNum::Preset_MIDI_NOTE,        "%f",     48,        " C4"       },
      { HelperDispNum::Preset_MIDI_NOTE,        "%f",     61,        "C#5"       },
      { HelperDispNum::Preset_MIDI_NOTE,        "%f",     60.25,     " C5+25"    },
      { HelperDispNum::Preset_MIDI_NOTE,        "%f",     59.9,      " C5-10"    },
      { HelperDispNum::Preset_MIDI_NOTE,        "%f",     -1,        " B-1"      },
      { HelperDispNum::Preset_RATIO_SEMITONES,  "%.1f",   2,         "12.0"      },
      { HelperDispNum::Preset_RATIO_CENTS,      "%.0f",   0.5,       "-1200"     },
      { HelperDispNum::Preset_FREQ_NOTE,        "%f",     440,       " A5"       },
      { HelperDispNum::Preset_FREQ_NOTE,        "%f",     261.6256,  " C5"       },
      { HelperDispNum::Preset_FREQ_NOTE,        "%f",     880,       " A6"       },
      { HelperDispNum::Preset_FRAC,             "%f",     2.3333,    "2 1/3"     },
      { HelperDispNum::Preset_FRAC,             "%f",     0.25,      "1/4"       },
      { HelperDispNum::Preset_FRAC,             "%f",     3,         "3"         },
      { HelperDispNum::Preset_FRAC,             "%f",     0,         "0"         },
      { HelperDispNum::Preset_FRAC,             "%f",     12.75,     "12 3/4"    },
      { HelperDispNum::Preset_FRAC,             "%f",     -2.5,      "-2 1/2"    },
      { HelperDispNum::Preset_FRAC,             "%f",     -0.25,     "-1/4"      },
      { HelperDispNum::Preset_RATIO,            "%.1f",   2,         "2.0:1"     },
      { HelperDispNum::Preset_RATIO,            "%.1f",   0.5,       "1:2.0"     },
      { HelperDispNum::Preset_RATIO,            "%.1f",   0,         "0"         },
      { HelperDispNum::Preset_RATIO_INV,        "%.1f",   4,         "1:4.0"     },
      { HelperDispNum::Preset_RATIO_INV,        "%.1f",   0.0625,    "16.0:1"    },
      { HelperDispNum::Preset_RATIO_INV,        "%.1f",   1,         "1:1.0"     },
      { HelperDispNum::Preset_RATIO_INV,        "%.1f",   0,         inf_0       }
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE ("preset " + std::to_string (c._preset) + ", " + std::to_string (c._val));
      // The range is wide enough to hold each value in the table, so the limits have no influence
      // on the texts.
      const HelperDispNum disp = make_disp (c._preset, c._format, -1e9, 1e9);
      EXPECT_EQ (to_str (disp, c._val), c._expected);
   }
}

TEST (HelperDispNum, PresetKeepsFormatAndOutOfRangePresetChangesNothing)
{
   HelperDispNum disp = make_disp (HelperDispNum::Preset_FLOAT_PERCENT, "%.2f", 0, 1);
   // 15 is not a valid preset. The percent scaling set before must survive the call: 0.125 * 100
   // gives 12.50, still with the two decimals of the format.
   disp.set_preset (HelperDispNum::Preset (15));
   EXPECT_EQ (to_str (disp, 0.125), "12.50");
}

TEST (HelperDispNum, DbDisplayOfNegativeScaleShowsPlusInfinity)
{
   HelperDispNum disp = make_disp (HelperDispNum::Preset_DB, "%.1f", 0, 1);
   // The factor equals -20 / ln (10), the usual decibel factor with its sign reversed. The
   // logarithm of 0 is minus infinity, so the negative factor turns the result into plus infinity,
   // and the sign must be shown accordingly.
   disp.set_scale (-8.685889638065035);
   EXPECT_EQ (to_str (disp, 0), std::string ("+") + inf_0);
}

TEST (HelperDispNum, TextIsCutToTheMaximumLength)
{
   const HelperDispNum disp = make_disp (HelperDispNum::Preset_FLOAT_STD, "%.4f", 0, 10);
   // The full text is 3.1416. It is cut after three characters and not rounded again to fit. A
   // length of 0 gives an empty text here.
   EXPECT_EQ (to_str (disp, 3.14159, 3), "3.1");
   EXPECT_EQ (to_str (disp, 3.14159, 0), "");

   // Never half a character
   const HelperDispNum db = make_disp (HelperDispNum::Preset_DB, "%.1f", 0, 1);
   // The full text is a minus sign and the infinity sign, 1 + 3 = 4 bytes. The limit counts bytes,
   // so with 3 of them the infinity sign doesn't fit and is dropped as a whole.
   EXPECT_EQ (to_str (db, 0, 3), "-");
}

TEST (HelperDispNum, FractionRoundsUpToAWhole)
{
   const HelperDispNum disp = make_disp (HelperDispNum::Preset_FRAC, "%f", 0, 100);
   // When the best fraction within the length is equal to 1, it must be carried into the whole
   // part. 0.999 gives 1 and 1.999 gives 2, not a text such as 1 2/2.
   EXPECT_EQ (to_str (disp, 0.999, 4), "1");
   EXPECT_EQ (to_str (disp, 1.999, 5), "2");
}

TEST (HelperDispNum, FindFrac)
{
   struct Case
   {
      double _frac;
      long   _max_len;
      long   _num;
      long   _den;
   };
   // The result is a compromise between precision and length. With one digit each, 0.3 can't be
   // 3/10, and 2/7 = 0.286 is closer than 1/3 = 0.333. For 0.5625 the exact 9/16 gives way to 5/9
   // = 0.556, yet 1/16 and 1/64 are accepted because their numerator is 1. Zero comes back as 0/2,
   // so a caller must test the numerator and not expect a denominator of 1.
   const Case cases [] =
   {
      { 1.0 / 3,  10, 1, 3  },
      { 0.7,      10, 7, 10 },
      { 0.0625,   10, 1, 16 },
      { 0.999,     3, 2, 2  },   // Rounds up: the caller shows the next integer
      { 0,        10, 0, 2  },
      // Wide numerators: large numerators over 16 and up are not worth it
      { 0.5625,    8, 5, 9  },
      { 0.3,       1, 2, 7  },   // One digit each
      { 0.015625, 10, 1, 64 }
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (std::to_string (c._frac) + " / " + std::to_string (c._max_len));
      // Neither -1 is an expected result, so an output left unwritten makes the case fail.
      long num = -1;
      long den = -1;
      HelperDispNum::find_frac (num, den, c._frac, c._max_len);
      EXPECT_EQ (num, c._num);
      EXPECT_EQ (den, c._den);
   }
}

TEST (HelperDispNum, ParsesByPreset)
{
   struct Case
   {
      HelperDispNum::Preset _preset;
      const char *          _txt;
      double                _expected;
   };
   // The minimum is small but not zero. A text that means 0 or a negative value must come back as
   // exactly this number, which shows that the result was clamped to the range.
   const double val_min = 1e-7;
   // Reading reverses the display and is more tolerant: spaces in front are skipped, a unit after
   // the number is ignored, and "oo" stands for the infinity sign. E1 is note 16, so E1+08 is 16 +
   // 8 cents = 16.08; taken as octal, 08 would stop at the 0 and lose the cents. +1000 dB is a
   // factor of 10^50, brought down to the maximum of 1000. 1:oo is a ratio of 0, which is clamped
   // to the minimum, while oo:oo counts as 1.
   const Case cases [] =
   {
      { HelperDispNum::Preset_FLOAT_STD,       " 0.5",        0.5               },
      { HelperDispNum::Preset_FLOAT_PERCENT,   "50",          0.5               },
      { HelperDispNum::Preset_FLOAT_MILLI,     "250 ms",      0.25              },
      { HelperDispNum::Preset_DB,              "0",           1                 },
      { HelperDispNum::Preset_DB,              "-6.0205999132796", 0.5              },
      { HelperDispNum::Preset_DB,              "-\xE2\x88\x9E", val_min         },
      { HelperDispNum::Preset_DB,              "-oo",         val_min           },
      { HelperDispNum::Preset_DB,              "+1000",       1e3               },  // Clamped to the maximum
      { HelperDispNum::Preset_INT_BASE_0,      "17",          17                },
      { HelperDispNum::Preset_INT_BASE_1,      "2",           1                 },
      { HelperDispNum::Preset_MIDI_NOTE,       "C5",          60                },
      { HelperDispNum::Preset_MIDI_NOTE,       " A5",         69                },
      { HelperDispNum::Preset_MIDI_NOTE,       "A#4",         58                },
      { HelperDispNum::Preset_MIDI_NOTE,       "C#5",         61                },
      { HelperDispNum::Preset_MIDI_NOTE,       " C5+25",      60.25             },
      { HelperDispNum::Preset_MIDI_NOTE,       " E1+08",      16.08             },   // As displayed, not octal
      { HelperDispNum::Preset_MIDI_NOTE,       " E1-09",      15.91             },
      { HelperDispNum::Preset_MIDI_NOTE,       "B-1",         val_min           },  // -1, clamped
      { HelperDispNum::Preset_FREQ_NOTE,       " A5",         440               },
      { HelperDispNum::Preset_FREQ_NOTE,       "A4",          220               },
      { HelperDispNum::Preset_FRAC,            "2 1/3",       2 + 1.0 / 3       },
      { HelperDispNum::Preset_FRAC,            "1/4",         0.25              },
      { HelperDispNum::Preset_FRAC,            "3",           3                 },
      { HelperDispNum::Preset_FRAC,            "-2 1/2",      val_min           },
      { HelperDispNum::Preset_RATIO,           "2:1",         2                 },
      { HelperDispNum::Preset_RATIO,           "1:4",         0.25              },
      { HelperDispNum::Preset_RATIO,           "3",           3                 },
      { HelperDispNum::Preset_RATIO,           "oo:oo",       1                 },
      { HelperDispNum::Preset_RATIO,           "1:\xE2\x88\x9E", val_min        },
      { HelperDispNum::Preset_RATIO_INV,       "1:4",         4                 },
      { HelperDispNum::Preset_RATIO_INV,       "16:1",        0.0625            },
      { HelperDispNum::Preset_RATIO_INV,       "1:4.0",       4                 },
      { HelperDispNum::Preset_RATIO_INV,       "\xE2\x88\x9E", val_min          }
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (std::string ("preset ") + std::to_string (c._preset) + ": " + c._txt);
      const HelperDispNum disp = make_disp (c._preset, "%f", val_min, 1e3);
      double val = -1;
      EXPECT_EQ (disp.conv_from_str (c._txt, val), 0);
      // The tolerance is relative to the expected value. This works because no expected value is
      // 0; the smallest is the minimum of the range.
      EXPECT_NEAR (val, c._expected, 1e-9 * std::fabs (c._expected));
   }
}

TEST (HelperDispNum, NegativeFractionReadsBackAsDisplayed)
{
   const HelperDispNum disp = make_disp (HelperDispNum::Preset_FRAC, "%f", -10, 10);
   // The sign covers the whole number and not just its integer part: -2 1/2 is -(2 + 1/2) = -2.5,
   // where adding the fraction to -2 would give -1.5. -0.25 has no integer part, so its sign
   // stands before the fraction itself. The range reaches below zero so that clamping doesn't hide
   // the result.
   for (double v : { -2.5, -0.25, -7.75 })
   {
      double back = 0;
      ASSERT_EQ (disp.conv_from_str (to_str (disp, v).c_str (), back), 0);
      EXPECT_DOUBLE_EQ (back, v);
   }
}

TEST (HelperDispNum, RejectsUnreadableText)
{
   struct Case
   {
      HelperDispNum::Preset _preset;
      const char *          _txt;
   };
   // Reading must fail for text that holds no number, for a number too large for its type, and for
   // a result that isn't finite. The C library's strtod () accepts "inf" and "nan", so these two
   // need a refusal of their own. A zero denominator is refused too, in a fraction as in a ratio.
   // An infinite ratio fails whichever way it is written: oo:1 in normal order, 0:1 in inverted
   // order.
   const Case cases [] =
   {
      { HelperDispNum::Preset_FLOAT_STD,   ""                      },
      { HelperDispNum::Preset_FLOAT_STD,   "abc"                   },
      { HelperDispNum::Preset_FLOAT_STD,   "inf"                   },
      { HelperDispNum::Preset_FLOAT_STD,   "nan"                   },
      { HelperDispNum::Preset_INT_BASE_0,  "x1"                    },
      { HelperDispNum::Preset_INT_BASE_0,  "99999999999999999999"  },   // Overflow
      { HelperDispNum::Preset_MIDI_NOTE,   "H5"                    },
      { HelperDispNum::Preset_MIDI_NOTE,   "C"                     },
      { HelperDispNum::Preset_MIDI_NOTE,   "C99999999999999999999" },
      { HelperDispNum::Preset_FRAC,        ""                      },
      { HelperDispNum::Preset_FRAC,        "x"                     },
      { HelperDispNum::Preset_FRAC,        "1/0"                   },
      { HelperDispNum::Preset_FRAC,        "2 1/0"                 },
      { HelperDispNum::Preset_RATIO,       ""                      },
      { HelperDispNum::Preset_RATIO,       "1:0"                   },
      { HelperDispNum::Preset_RATIO,       "4:"                    },
      { HelperDispNum::Preset_RATIO,       "abc"                   },
      { HelperDispNum::Preset_RATIO,       "\xE2\x88\x9E:1"        },   // Infinite ratio
      { HelperDispNum::Preset_RATIO_INV,   "0:1"                   }
   };
   for (const auto &c : cases)
   {
      SCOPED_TRACE (std::string ("preset ") + std::to_string (c._preset) + ": " + c._txt);
      const HelperDispNum disp = make_disp (c._preset, "%f", 0, 100);
      // The starting value lies outside the range 0 to 100, so neither a valid result nor a
      // clamped one could be mistaken for it. A failed reading must leave it untouched.
      double val = 1234;
      EXPECT_EQ (disp.conv_from_str (c._txt, val), HelperDispNum::_err_conv);
      EXPECT_EQ (val, 1234);
   }

}

} // namespace
