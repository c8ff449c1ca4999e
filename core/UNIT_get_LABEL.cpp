/*
 * Turns a value, for most kinds from 0 to 1, into the text that shows it. UNIT_get_LABEL picks a
 * formatter or a name list by the unit kind; formatters scale the value for append_number, lists
 * pick an entry through list_index, and both end in UNIT_Text::append, where the length limit is
 * kept. The juce::String forms at the end run the same functions on a temporary buffer, so the two
 * forms give the same text. The name lists are constant, and the only outside state read is the
 * framework's current translation table.
 */
#include "core/UNIT_get_LABEL.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>

// Only the terminator is written: the bytes after it stay uninitialised, and nothing may read past
// _length.
UNIT_Text::UNIT_Text ()
{
   _text [0] = '\0';
}

// Makes the buffer ready for a new text. The formatters only append, so a buffer used again
// without this call keeps its old text in front.
void UNIT_Text::clear ()
{
   _length = 0;
   _text [0] = '\0';
}

// Keeps two rules for the whole class: _length never exceeds SIZE - 1, and a terminator follows
// the last byte, so c_str can be read at any time. Bytes that do not fit are dropped without a
// signal to the caller.
void UNIT_Text::append (const char *utf8, size_t n)
{
   // One byte stays reserved for the terminator: with 120 bytes held, 7 more fit. A full buffer
   // gives 0 and the text stays as it is.
   size_t k = std::min (n, SIZE - 1 - _length);
   // A text cut short ends with a whole character.
   if (k < n)
   {
      // utf8 [k] is the first byte left out, readable because k < n. If it is a continuation byte
      // (binary 10xxxxxx), the cut lies inside a character, so k moves back to that character's
      // first byte. With room for one byte of a two-byte character, k goes from 1 to 0 and nothing
      // is added.
      while (k > 0 && (static_cast <unsigned char> (utf8 [k]) & 0xC0u) == 0x80u)
         -- k;
   }
   std::memcpy (_text + _length, utf8, k);
   _length += k;
   _text [_length] = '\0';
}

void UNIT_Text::append (const char *utf8_0)
{
   append (utf8_0, std::strlen (utf8_0));
}

// The word is its own lookup key, so its blanks count: " Hz" and "Hz" are two different entries
// for a translation table.
void UNIT_Text::append_word (const char *utf8_0)
{
   // No translation table is installed as a rule; only one would make the
   // framework's lookup (which allocates and locks) change anything.
   if (juce::LocalisedStrings::getCurrentMappings () == nullptr)
   {
      append (utf8_0);
      return;
   }
   // The translated string must stay alive in a local, since append reads straight from its
   // memory.
   const juce::String word = juce::translate (juce::String (juce::CharPointer_UTF8 (utf8_0)));
   append (word.toRawUTF8 ());
}

namespace
{

// Fixed-point with the given decimals, or up to six significant digits for
// none, always with a point: to_chars ignores every locale.
void append_number (UNIT_Text &text, double x, int decimals)
{
   // The largest double has 309 digits before the point; with sign, point and the at most 3
   // decimals used in this code it still fits, so the result's error code needs no check.
   char buf [384];
   // The general format drops trailing zeros, so 250 reads "250", and it turns to an exponent from
   // a million on ("1e+06"). Here it only serves whole milliseconds, which stay far below that.
   const std::to_chars_result res = (decimals > 0)
      ? std::to_chars (buf, buf + sizeof (buf), x, std::chars_format::fixed, decimals)
      : std::to_chars (buf, buf + sizeof (buf), x, std::chars_format::general, 6);
   // to_chars writes no terminator, so the length comes from the end pointer it returns.
   text.append (buf, size_t (res.ptr - buf));
}

void append_number (UNIT_Text &text, double x, int decimals, const char *unit_0)
{
   append_number (text, x, decimals);
   text.append_word (unit_0);
}

void append_int (UNIT_Text &text, int x)
{
   // A 32-bit int needs at most 11 characters, sign included.
   char buf [16];
   const std::to_chars_result res = std::to_chars (buf, buf + sizeof (buf), x);
   text.append (buf, size_t (res.ptr - buf));
}

// The entry nearest to v × (m − 1), halves going up, in single precision.
int list_index (float v, int m)
{
   // Values at or beyond either end are settled first, so an overshooting value still gives an
   // entry of the list.
   if (v >= 1.0f)
      return m - 1;
   if (v <= 0.0f)
      return 0;
   const float steps = float (m - 1);
   // Adding half a step before the floor rounds to the nearest entry. For v = 0.3 and m = 11 there
   // are 10 steps: (0.3 + 0.05) × 10 = 3.5, which gives entry 3.
   const float pos = std::floor ((v + 1.0f / (2.0f * steps)) * steps);
   // Not a number gives the first entry rather than an undefined cast.
   if (! (pos >= 0.0f))
      return 0;
   // The last half step below 1 reaches steps itself, which is the last entry; the test also keeps
   // rounding in single precision from going past it.
   return (pos >= steps) ? m - 1 : int (pos);
}

// The list's length is taken from the array type, so index and list cannot disagree. It also sets
// the step width: adding or removing an entry moves the values at which the others appear.
template <size_t M>
void append_from_list (UNIT_Text &text, const char *const (&list) [M], float v)
{
   text.append_word (list [list_index (v, int (M))]);
}

// Squaring twice in double gives a curve that is flat near 0: half the travel gives 0.0625 of the
// range, which leaves fine steps for short times and low frequencies.
double fourth_power (float v)
{
   const double d = v;
   return (d * d) * (d * d);
}

// The dry and the wet share in percent, "=" in the exact middle.
void append_share (UNIT_Text &text, float value, float dry, float wet)
{
   if (value == 0.5f)
   {
      text.append_word ("=");
      return;
   }
   append_number (text, std::min (100.0f, dry), 1);
   text.append ("-");
   append_number (text, std::min (100.0f, wet), 1);
}

// Only an exact 0 reads "Off"; the smallest value above it already reads "x1.0". From there the
// factor grows in a straight line up to top, and the clamp holds it there for values beyond 1.
void append_multiplier (UNIT_Text &text, float v, float top)
{
   if (v == 0.0f)
   {
      text.append_word ("Off");
      return;
   }
   text.append_word ("x");
   append_number (text, std::clamp (1.0f + (top - 1.0f) * v, 1.0f, top), 1);
}

// Indexed by the note's remainder modulo 12, so the list must start at C and hold twelve names.
const char *const note_names [] =
{
   "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
};

// Ordered from longest to shortest. With 24 steps, 0 reads "4 Bars", 0.5 reads entry 12, "4th",
// and 1 reads "16th".
const char *const divisions [] =
{
   "4 Bars", "3 Bars", "2.5 Bars", "2 Bars", "1.667 Bar", "1.5 Bar", "1.333 Bar", "1 Bar",
   "3/4 Bar", "2/3 Bar", "1/2 Bar", "1/3 Bar", "4th", "5th", "6th", "7th", "8th", "9th",
   "10th", "11th", "12th", "13th", "14th", "15th", "16th"
};

// The order matches UNIT_RATE_LABEL_KINDS in the header: entry 1, "Sec", goes with kind 0 (times),
// entry 2, "Bar", with kind 1 (divisions), entry 3, "Hz", with kind 2 and entry 4, "Note", with
// kind 3. Reordering one means reordering the other.
const char *const sync_kinds [] =
{
   "---", "Sec", "Bar", "Hz", "Note", "Futur1", "Futur2", "Futur3", "Futur4", "Futur5"
};

// An entry's place is its meaning, at index / 47 of the value range. Renaming an entry in place
// leaves the others where they are; inserting one shifts them.
const char *const operators [] =
{
   "Thru", "+", "+05", "-", "-05", "Mult", "MultBi", "MultTop", "Min", "Max", "Input",
   "InLvl", "SubIn", "SubLvl", "CrossFade", "CrFdSqr", "DryWet", "Variz", "Mult100",
   "Mult10", "Derive", "RETIME", "Invert", "PLAYSTOP", "Div16",
   "Futur08", "Futur09", "Futur10", "Futur11", "Futur12", "Futur13", "Futur14", "Futur15",
   "Futur16", "Futur17", "Futur18", "Futur19", "Futur20", "Futur21", "Futur22", "Futur23",
   "Futur24", "Futur25", "Futur26", "Futur27", "Futur28", "Futur29", "Futur30"
};

const char *const waveforms [] =
{
   "Sine 1", "Sine 2", "Sine 3", "Tri 1", "Tri 2", "Tri 3",
   "FM 1", "FM 2", "FM 3", "FM 4", "FM 5", "FM 6", "FM 7", "FM 8", "FM 9",
   "Log 1", "Log 2", "Log 3", "Ell 1", "Ell 2", "Ell 3",
   "Saw 1", "Saw 2", "Saw 3", "Saw MiMo", "Saw Ar26", "Saw Jup8", "Saw Pro5",
   "Square 1", "Square 2", "Square 3", "Squ MiMo", "Squ Ar26", "Squ Jup8", "Squ Pro5",
   "Pulse 1", "Pulse 2", "Pulse 3", "Pulse 4"
};

const char *const bends [] =
{
   "BEND OFF", "BEND 1", "BEND 2", "BEND 3", "BEND 4", "BEND 5", "BEND 6", "BEND 7", "BEND 8"
};

const char *const scales [] =
{
   "Off", "Octave", "I-V", "I-IV", "I-IV-V", "Tetra.", "Tetra.m", "Trit.", "Pent.1",
   "Pent.2", "Pent.3", "Pent.4", "Pent.5", "Miyako", "Iwato", "Hiraj", "Insen", "Whole",
   "Blues", "Enigma", "Persian", "Ionian", "Dorian", "Phryg", "Lydian", "Mixol", "Aeol",
   "Locr", "Harm m", "Melo m", "Phryg 6", "Lydi A", "Lydi D", "Mixo b6", "Locr 2", "Alt m",
   "Harm M", "Chromat"
};

// With two entries the only step lies at 0.5, as in UNIT_getString_Active, but these words are in
// capitals and so are separate translation keys.
const char *const off_on [] = { "OFF", "ON" };

const char *const ring_sources [] =
{
   "OFF", "RING", "RING-12", "FLUX", "FLUX-12", "OSC", "OSC-12"
};

// Entry 0 stands for off, so the names proper start at 1; second_names has no such entry and
// starts with a name at 0.
const char *const first_names [] =
{
   "OFF", "Draugr", "Abol", "Eiger", "Khomsa", "Riosar", "Toge", "Iolaus", "Koyopa",
   "Velmira", "Aegir", "Maepi", "Kostel", "Dagon", "Orbitar", "Chura", "Wadiru", "Iztok",
   "Isagel", "Ugari", "Sazum", "Ruvo", "Dopere", "Ramajay", "Pegasi", "Thestia", "Hairu",
   "Bagan", "Arkas", "Kereru", "Andrelo", "Albmi", "Perwana", "Amateru"
};

const char *const second_names [] =
{
   "Phobetor", "Arber", "Naqa", "Isli", "Vytis", "Drukyu", "Yaga", "Jebus", "Guarani",
   "Kavian", "Bendida", "Awasis", "Hiisi", "Melqui", "Hamarik", "Asye", "Veles", "Temrik",
   "Cuptor", "Inayel", "Eyek", "Xolotl", "Magor", "Neri", "Lete", "Haik", "Sullun", "Pirx",
   "Lunep", "Teber"
};

const char *const grids [] =
{
   "Off", "2", "3", "4", "6", "8", "12", "16", "24", "32", "48", "64", "Grid X", "Points"
};

// The accented entries are spelled as UTF-8 bytes, so they do not depend on the encoding the
// compiler assumes for the source. Each takes two bytes, which append keeps together when it cuts.
const char *const vowels [] =
{
   "i", "\xC3\xA9", "\xC3\xA8", "a", "u", "eu", "\xC5\x93", "ou", "au", "o"
};

const char *const vowel_sets [] = { "Call", "GD", "G&A" };

const char *const ladder_modes [] =
{
   "LP4", "LP2", "BP4", "BP2", "HP4", "HP2", "N4", "N2", "N2X", "PEAK", "ENV"
};

// A changed length would give stored values other names without any error, so the build stops here
// instead. Whoever changes a list on purpose must change its count too.
static_assert (std::size (divisions) == 25);
static_assert (std::size (operators) == 48);
static_assert (std::size (waveforms) == 39);
static_assert (std::size (scales) == 38);
static_assert (std::size (first_names) == 34);
static_assert (std::size (second_names) == 30);
static_assert (std::size (grids) == 14);

} // namespace

void UNIT_note_to_string (UNIT_Text &text, int note)
{
   // Floored, so that no note can index outside the name table.
   const int pitch = ((note % 12) + 12) % 12;
   // Taking the pitch off first makes the division exact, below 0 as well. Note 60 has pitch 0 and
   // octave 60 / 12 - 2 = 3, "C3"; note -1 has pitch 11 and octave -12 / 12 - 2 = -3, "B-3".
   const int octave = (note - pitch) / 12 - 2;
   text.append_word (note_names [pitch]);
   append_int (text, octave);
}

void UNIT_getString_Time_Second_or_MS (UNIT_Text &text, float seconds)
{
   if (seconds >= 1.0f)
      append_number (text, seconds, 2, " s");
   else if (seconds > 0.0f && seconds < 0.005f)
      append_number (text, std::round (seconds * 1000000.0f) * 0.001f, 3, " ms");
   else
      append_number (text, std::round (seconds * 1000.0f), 0, " ms");
}

void UNIT_getString_Hz (UNIT_Text &text, float hz)
{
   append_number (text, hz, 2, " Hz");
}

void UNIT_getString_Percent (UNIT_Text &text, float value)
{
   append_number (text, value * 100.0f, 1, " %");
}

// Centred percent: 0 reads -100, 0.5 reads 0 and 0.75 reads "50.0 %".
void UNIT_getString_Percent_BI (UNIT_Text &text, float value)
{
   append_number (text, value * 200.0f - 100.0f, 1, " %");
}

// Centred like the one above but with half the span, -50 to 50, so 0.75 reads "25.0 %".
void UNIT_getString_Percent_BI_05 (UNIT_Text &text, float value)
{
   append_number (text, value * 100.0f - 50.0f, 1, " %");
}

void UNIT_getString_Pan (UNIT_Text &text, float value)
{
   // Values within 0.01 of the middle count as centre, so a control need not hit 0.5 exactly, and
   // the smallest side shown is about 2. Further out the distance is scaled to 100 at the end:
   // 0.25 reads "L50.0".
   if (std::abs (value - 0.5f) < 0.01f)
   {
      text.append_word ("Center");
   }
   else if (value < 0.5f)
   {
      text.append_word ("L");
      append_number (text, (0.5f - value) * 200.0f, 1);
   }
   else
   {
      text.append_word ("R");
      append_number (text, (value - 0.5f) * 200.0f, 1);
   }
}

void UNIT_getString_Active (UNIT_Text &text, float value)
{
   text.append_word (value < 0.5f ? "Off" : "On");
}

// Each share rises twice as fast as in a plain crossfade and relies on the cap in append_share: at
// 0.25 the dry share is 150, shown as 100, and the text is "100.0-50.0".
void UNIT_getString_Percent_DW (UNIT_Text &text, float value)
{
   append_share (text, value, (1.0f - value) * 200.0f, value * 200.0f);
}

// Takes a linear gain: 1 reads "0.0 dB" and 0.5 reads "-6.0 dB". A gain of 0 makes the logarithm
// minus infinity, which the limit of -96 dB catches along with very small gains.
void UNIT_getString_dB (UNIT_Text &text, float gain)
{
   const float db = 20.0f * std::log10 (gain);
   if (db < -96.0f)
      text.append_word ("-inf.");
   else
      append_number (text, db, 1, " dB");
}

void UNIT_getString_RINGMOD_FREQUENCY (UNIT_Text &text, float value)
{
   append_number (text, 1.0f + 7999.0f * value, 1, "ms");
}

// A straight line from 9 to 2900: 0.5 reads "1454.5Hz".
void UNIT_getString_VFILTER_FREQ (UNIT_Text &text, float value)
{
   append_number (text, 9.0f + 2891.0f * value, 1, "Hz");
}

// A straight line from 25 to 3000: 0.5 reads "1512.5Hz".
void UNIT_getString_FLANGER_POS (UNIT_Text &text, float value)
{
   append_number (text, 25.0f + 2975.0f * value, 1, "Hz");
}

void UNIT_getString_PHASER_POS (UNIT_Text &text, float value)
{
   append_number (text, 50.0f + 4950.0f * value, 1, "ms");
}

void UNIT_getString_QZ_COLORME_FORMANT_NUM (UNIT_Text &text, float value)
{
   text.append_word (value < 0.5f ? "2 Formants" : "3 Formants");
}

void UNIT_getString_QZ_COLORME_VOWELS (UNIT_Text &text, float value)
{
   append_from_list (text, vowels, value);
}

void UNIT_getString_QZ_COLORME_VOWELS_N_SET (UNIT_Text &text, float value)
{
   append_from_list (text, vowel_sets, value);
}

void UNIT_getString_TAVO_UNIT_QZ_MOOGLPF_MODE (UNIT_Text &text, float value)
{
   append_from_list (text, ladder_modes, value);
}

// The two shares add up to 100: 0.25 reads "75.0-25.0".
void UNIT_getString_CrossFade (UNIT_Text &text, float value)
{
   append_share (text, value, (1.0f - value) * 100.0f, value * 100.0f);
}

// The root raises the wet share early: 0.64 has the root 0.8 and reads "20.0-80.0".
void UNIT_getString_CrossFadeSqr (UNIT_Text &text, float value)
{
   const float s = std::sqrt (value);
   append_share (text, value, (1.0f - s) * 100.0f, s * 100.0f);
}

void UNIT_getString_Mult_100 (UNIT_Text &text, float value)
{
   append_multiplier (text, value, 100.0f);
}

// 0.5 gives 1 + 9 × 0.5 and reads "x5.5".
void UNIT_getString_Mult_10 (UNIT_Text &text, float value)
{
   append_multiplier (text, value, 10.0f);
}

// From 20 to 10000 along the fourth power: 0.5 gives 20 + 9980 × 0.0625 = 643.75, shown as
// "643.8Hz".
void UNIT_getString_MOOGFILTER_FREQ (UNIT_Text &text, float value)
{
   append_number (text, 20.0 + 9980.0 * fourth_power (value), 1, "Hz");
}

void UNIT_getString_NOISE_VOSTANE_GAIN (UNIT_Text &text, float value)
{
   append_number (text, 12.0f * value - 6.0f, 1, " dB");
}

// The kind numbers are fixed by the callers and the header's rate table, so a case keeps its
// number. Lists hold a value beyond 0 to 1 at their end entry, but most formulas carry on: 1.5 of
// kind 7 reads "150.0 %".
void UNIT_get_LABEL (UNIT_Text &text, int kind, float value)
{
   switch (kind)
   {
   // Up to 8 seconds along the fourth power: 0.5 gives 8 × 0.0625 = 0.5 s and reads "500 ms", 1
   // reads "8.00 s".
   case 0:
   case 4:
      UNIT_getString_Time_Second_or_MS (text, float (8.0 * fourth_power (value)));
      break;
   case 1:  append_from_list (text, divisions, value); break;
   // From 0.125 to 1000 Hz on the same curve: 0.5 reads "62.62 Hz".
   case 2:
      UNIT_getString_Hz (text, float (0.125 + 999.875 * fourth_power (value)));
      break;
   case 3:  UNIT_note_to_string (text, list_index (value, 128)); break;
   case 5:  append_from_list (text, sync_kinds, value); break;
   case 6:  append_from_list (text, operators, value); break;
   case 7:
   case 47: UNIT_getString_Percent (text, value); break;
   case 8:  UNIT_getString_Percent_BI (text, value); break;
   case 9:  UNIT_getString_Percent_BI_05 (text, value); break;
   case 10: UNIT_getString_Pan (text, value); break;
   case 11: UNIT_getString_Active (text, value); break;
   case 12: UNIT_getString_Percent_DW (text, value); break;
   // Kinds 13, 45 and 46 differ only in span, 12, 24 and 36 to each side of the middle, and show
   // no unit: 0.75 reads "6.00", "12.00" and "18.00".
   case 13: append_number (text, (value - 0.5f) * 24.0f, 2); break;
   case 14: UNIT_getString_dB (text, value); break;
   case 15: append_from_list (text, waveforms, value); break;
   case 16: UNIT_getString_RINGMOD_FREQUENCY (text, value); break;
   case 17:
   {
      // Entry 0 is off and the other 16 are numbered from 1: 0.5 gives index 8 and reads "WS 8".
      const int index = list_index (value, 17);
      if (index == 0)
      {
         text.append_word ("Off");
      }
      else
      {
         text.append_word ("WS ");
         append_int (text, index);
      }
      break;
   }
   case 18: text.append_word ("Unused"); break;
   case 19: UNIT_getString_VFILTER_FREQ (text, value); break;
   case 20: UNIT_getString_FLANGER_POS (text, value); break;
   case 21: UNIT_getString_PHASER_POS (text, value); break;
   case 22: UNIT_getString_QZ_COLORME_FORMANT_NUM (text, value); break;
   case 23: UNIT_getString_QZ_COLORME_VOWELS (text, value); break;
   case 24: UNIT_getString_QZ_COLORME_VOWELS_N_SET (text, value); break;
   case TAVO_UNIT_QZ_MOOGLPF_MODE:
      UNIT_getString_TAVO_UNIT_QZ_MOOGLPF_MODE (text, value);
      break;
   case 41: UNIT_getString_CrossFade (text, value); break;
   case 42: UNIT_getString_CrossFadeSqr (text, value); break;
   case 43: UNIT_getString_Mult_100 (text, value); break;
   case 44: UNIT_getString_Mult_10 (text, value); break;
   case 45: append_number (text, (value - 0.5f) * 48.0f, 2); break;
   case 46: append_number (text, (value - 0.5f) * 72.0f, 2); break;
   case 48: append_from_list (text, bends, value); break;
   case 50: append_from_list (text, scales, value); break;
   case 52: append_from_list (text, off_on, value); break;
   case 53: append_from_list (text, ring_sources, value); break;
   case 54: append_from_list (text, first_names, value); break;
   case 55: text.append_word ("x16"); break;
   case 56: append_from_list (text, second_names, value); break;
   case 57: append_from_list (text, grids, value); break;
   // Spans 48 dB to each side: 0.25 reads "-24.00 dB".
   case 58:
      append_number (text, (value - 0.5f) * 96.0f, 2, " dB");
      break;
   case 59: UNIT_getString_MOOGFILTER_FREQ (text, value); break;
   case 60: UNIT_getString_NOISE_VOSTANE_GAIN (text, value); break;
   // Sixteen steps counted from 1, so the index is raised by one: 0 reads "1" and 1 reads "16".
   case 61:
   case 62: append_int (text, list_index (value, 16) + 1); break;
   case 63:
   {
      // Off and then 1 to 10; the index is shown as it is, because entry 0 is taken by "Off".
      const int index = list_index (value, 11);
      if (index == 0)
         text.append_word ("Off");
      else
         append_int (text, index);
      break;
   }
   default:
      // 26 to 40, 49, 51 (the empty text) and kinds outside 0 to 63.
      break;
   }
}

// The same texts appended to a framework string.
namespace
{

// Calls fill once, at once, on an empty buffer and adds the result to what text already holds. The
// buffer's limit of 127 bytes therefore holds for each label here too, though not for the string
// as a whole.
template <typename F>
void append_label (juce::String &text, F &&fill)
{
   UNIT_Text t;
   fill (t);
   text += juce::String (juce::CharPointer_UTF8 (t.c_str ()));
}

} // namespace

// Here and in the forms below, the UNIT_Text argument selects the fixed-buffer overload; passing
// text instead would make the function call itself without end.
void UNIT_note_to_string (juce::String &text, int note)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_note_to_string (t, note); });
}

void UNIT_getString_Time_Second_or_MS (juce::String &text, float seconds)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Time_Second_or_MS (t, seconds); });
}

void UNIT_getString_Hz (juce::String &text, float hz)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Hz (t, hz); });
}

void UNIT_getString_Percent (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Percent (t, value); });
}

void UNIT_getString_Percent_BI (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Percent_BI (t, value); });
}

void UNIT_getString_Percent_BI_05 (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Percent_BI_05 (t, value); });
}

void UNIT_getString_Pan (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Pan (t, value); });
}

void UNIT_getString_Active (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Active (t, value); });
}

void UNIT_getString_Percent_DW (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Percent_DW (t, value); });
}

void UNIT_getString_dB (juce::String &text, float gain)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_dB (t, gain); });
}

void UNIT_getString_RINGMOD_FREQUENCY (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_RINGMOD_FREQUENCY (t, value); });
}

void UNIT_getString_VFILTER_FREQ (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_VFILTER_FREQ (t, value); });
}

void UNIT_getString_FLANGER_POS (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_FLANGER_POS (t, value); });
}

void UNIT_getString_PHASER_POS (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_PHASER_POS (t, value); });
}

void UNIT_getString_QZ_COLORME_FORMANT_NUM (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_QZ_COLORME_FORMANT_NUM (t, value); });
}

void UNIT_getString_QZ_COLORME_VOWELS (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_QZ_COLORME_VOWELS (t, value); });
}

void UNIT_getString_QZ_COLORME_VOWELS_N_SET (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_QZ_COLORME_VOWELS_N_SET (t, value); });
}

void UNIT_getString_TAVO_UNIT_QZ_MOOGLPF_MODE (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_TAVO_UNIT_QZ_MOOGLPF_MODE (t, value); });
}

void UNIT_getString_CrossFade (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_CrossFade (t, value); });
}

void UNIT_getString_CrossFadeSqr (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_CrossFadeSqr (t, value); });
}

void UNIT_getString_Mult_100 (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Mult_100 (t, value); });
}

void UNIT_getString_Mult_10 (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_Mult_10 (t, value); });
}

void UNIT_getString_MOOGFILTER_FREQ (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_MOOGFILTER_FREQ (t, value); });
}

void UNIT_getString_NOISE_VOSTANE_GAIN (juce::String &text, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_getString_NOISE_VOSTANE_GAIN (t, value); });
}

// A label made of several pieces, such as "WS " and its number, is gathered in one buffer and
// added in one go. A kind without a text leaves the buffer empty, and text keeps its content.
void UNIT_get_LABEL (juce::String &text, int kind, float value)
{
   append_label (text, [=] (UNIT_Text &t) { UNIT_get_LABEL (t, kind, value); });
}
