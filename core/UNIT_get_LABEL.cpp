#include "core/UNIT_get_LABEL.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace
{

juce::String tr (const char *utf8_0)
{
   return juce::translate (juce::String (juce::CharPointer_UTF8 (utf8_0)));
}

// Fixed-point with the given decimals, or up to six significant digits for
// none, always with a point: to_chars ignores every locale.
void append_number (juce::String &text, double x, int decimals)
{
   char buf [384];
   const std::to_chars_result res = (decimals > 0)
      ? std::to_chars (buf, buf + sizeof (buf), x, std::chars_format::fixed, decimals)
      : std::to_chars (buf, buf + sizeof (buf), x, std::chars_format::general, 6);
   text += juce::String (buf, size_t (res.ptr - buf));
}

void append_number (juce::String &text, double x, int decimals, const char *unit_0)
{
   append_number (text, x, decimals);
   text += tr (unit_0);
}

// The entry nearest to v × (m − 1), halves going up, in single precision.
int list_index (float v, int m)
{
   if (v >= 1.0f)
      return m - 1;
   if (v <= 0.0f)
      return 0;
   const float steps = float (m - 1);
   const float pos = std::floor ((v + 1.0f / (2.0f * steps)) * steps);
   // Not a number gives the first entry rather than an undefined cast.
   if (! (pos >= 0.0f))
      return 0;
   return (pos >= steps) ? m - 1 : int (pos);
}

template <size_t M>
void append_from_list (juce::String &text, const char *const (&list) [M], float v)
{
   text += tr (list [list_index (v, int (M))]);
}

double fourth_power (float v)
{
   const double d = v;
   return (d * d) * (d * d);
}

// The dry and the wet share in percent, "=" in the exact middle.
void append_share (juce::String &text, float value, float dry, float wet)
{
   if (value == 0.5f)
   {
      text += tr ("=");
      return;
   }
   append_number (text, std::min (100.0f, dry), 1);
   text += "-";
   append_number (text, std::min (100.0f, wet), 1);
}

void append_multiplier (juce::String &text, float v, float top)
{
   if (v == 0.0f)
   {
      text += tr ("Off");
      return;
   }
   text += tr ("x");
   append_number (text, std::clamp (1.0f + (top - 1.0f) * v, 1.0f, top), 1);
}

const char *const note_names [] =
{
   "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
};

const char *const divisions [] =
{
   "4 Bars", "3 Bars", "2.5 Bars", "2 Bars", "1.667 Bar", "1.5 Bar", "1.333 Bar", "1 Bar",
   "3/4 Bar", "2/3 Bar", "1/2 Bar", "1/3 Bar", "4th", "5th", "6th", "7th", "8th", "9th",
   "10th", "11th", "12th", "13th", "14th", "15th", "16th"
};

const char *const sync_kinds [] =
{
   "---", "Sec", "Bar", "Hz", "Note", "Futur1", "Futur2", "Futur3", "Futur4", "Futur5"
};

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

const char *const off_on [] = { "OFF", "ON" };

const char *const ring_sources [] =
{
   "OFF", "RING", "RING-12", "FLUX", "FLUX-12", "OSC", "OSC-12"
};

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

const char *const vowels [] =
{
   "i", "\xC3\xA9", "\xC3\xA8", "a", "u", "eu", "\xC5\x93", "ou", "au", "o"
};

const char *const vowel_sets [] = { "Call", "GD", "G&A" };

const char *const ladder_modes [] =
{
   "LP4", "LP2", "BP4", "BP2", "HP4", "HP2", "N4", "N2", "N2X", "PEAK", "ENV"
};

static_assert (std::size (divisions) == 25);
static_assert (std::size (operators) == 48);
static_assert (std::size (waveforms) == 39);
static_assert (std::size (scales) == 38);
static_assert (std::size (first_names) == 34);
static_assert (std::size (second_names) == 30);
static_assert (std::size (grids) == 14);

} // namespace

void UNIT_note_to_string (juce::String &text, int note)
{
   // Floored, so that no note can index outside the name table.
   const int pitch = ((note % 12) + 12) % 12;
   const int octave = (note - pitch) / 12 - 2;
   text += tr (note_names [pitch]);
   text += juce::String (octave);
}

void UNIT_getString_Time_Second_or_MS (juce::String &text, float seconds)
{
   if (seconds >= 1.0f)
      append_number (text, seconds, 2, " s");
   else if (seconds > 0.0f && seconds < 0.005f)
      append_number (text, std::round (seconds * 1000000.0f) * 0.001f, 3, " ms");
   else
      append_number (text, std::round (seconds * 1000.0f), 0, " ms");
}

void UNIT_getString_Hz (juce::String &text, float hz)
{
   append_number (text, hz, 2, " Hz");
}

void UNIT_getString_Percent (juce::String &text, float value)
{
   append_number (text, value * 100.0f, 1, " %");
}

void UNIT_getString_Percent_BI (juce::String &text, float value)
{
   append_number (text, value * 200.0f - 100.0f, 1, " %");
}

void UNIT_getString_Percent_BI_05 (juce::String &text, float value)
{
   append_number (text, value * 100.0f - 50.0f, 1, " %");
}

void UNIT_getString_Pan (juce::String &text, float value)
{
   if (std::abs (value - 0.5f) < 0.01f)
   {
      text += tr ("Center");
   }
   else if (value < 0.5f)
   {
      text += tr ("L");
      append_number (text, (0.5f - value) * 200.0f, 1);
   }
   else
   {
      text += tr ("R");
      append_number (text, (value - 0.5f) * 200.0f, 1);
   }
}

void UNIT_getString_Active (juce::String &text, float value)
{
   text += tr (value < 0.5f ? "Off" : "On");
}

void UNIT_getString_Percent_DW (juce::String &text, float value)
{
   append_share (text, value, (1.0f - value) * 200.0f, value * 200.0f);
}

void UNIT_getString_dB (juce::String &text, float gain)
{
   const float db = 20.0f * std::log10 (gain);
   if (db < -96.0f)
      text += tr ("-inf.");
   else
      append_number (text, db, 1, " dB");
}

void UNIT_getString_RINGMOD_FREQUENCY (juce::String &text, float value)
{
   append_number (text, 1.0f + 7999.0f * value, 1, "ms");
}

void UNIT_getString_VFILTER_FREQ (juce::String &text, float value)
{
   append_number (text, 9.0f + 2891.0f * value, 1, "Hz");
}

void UNIT_getString_FLANGER_POS (juce::String &text, float value)
{
   append_number (text, 25.0f + 2975.0f * value, 1, "Hz");
}

void UNIT_getString_PHASER_POS (juce::String &text, float value)
{
   append_number (text, 50.0f + 4950.0f * value, 1, "ms");
}

void UNIT_getString_QZ_COLORME_FORMANT_NUM (juce::String &text, float value)
{
   text += tr (value < 0.5f ? "2 Formants" : "3 Formants");
}

void UNIT_getString_QZ_COLORME_VOWELS (juce::String &text, float value)
{
   append_from_list (text, vowels, value);
}

void UNIT_getString_QZ_COLORME_VOWELS_N_SET (juce::String &text, float value)
{
   append_from_list (text, vowel_sets, value);
}

void UNIT_getString_TAVO_UNIT_QZ_MOOGLPF_MODE (juce::String &text, float value)
{
   append_from_list (text, ladder_modes, value);
}

void UNIT_getString_CrossFade (juce::String &text, float value)
{
   append_share (text, value, (1.0f - value) * 100.0f, value * 100.0f);
}

void UNIT_getString_CrossFadeSqr (juce::String &text, float value)
{
   const float s = std::sqrt (value);
   append_share (text, value, (1.0f - s) * 100.0f, s * 100.0f);
}

void UNIT_getString_Mult_100 (juce::String &text, float value)
{
   append_multiplier (text, value, 100.0f);
}

void UNIT_getString_Mult_10 (juce::String &text, float value)
{
   append_multiplier (text, value, 10.0f);
}

void UNIT_getString_MOOGFILTER_FREQ (juce::String &text, float value)
{
   append_number (text, 20.0 + 9980.0 * fourth_power (value), 1, "Hz");
}

void UNIT_getString_NOISE_VOSTANE_GAIN (juce::String &text, float value)
{
   append_number (text, 12.0f * value - 6.0f, 1, " dB");
}

void UNIT_get_LABEL (juce::String &text, int kind, float value)
{
   switch (kind)
   {
   case 0:
   case 4:
      UNIT_getString_Time_Second_or_MS (text, float (8.0 * fourth_power (value)));
      break;
   case 1:  append_from_list (text, divisions, value); break;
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
   case 13: append_number (text, (value - 0.5f) * 24.0f, 2); break;
   case 14: UNIT_getString_dB (text, value); break;
   case 15: append_from_list (text, waveforms, value); break;
   case 16: UNIT_getString_RINGMOD_FREQUENCY (text, value); break;
   case 17:
   {
      const int index = list_index (value, 17);
      if (index == 0)
      {
         text += tr ("Off");
      }
      else
      {
         text += tr ("WS ");
         text += juce::String (index);
      }
      break;
   }
   case 18: text += tr ("Unused"); break;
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
   case 55: text += tr ("x16"); break;
   case 56: append_from_list (text, second_names, value); break;
   case 57: append_from_list (text, grids, value); break;
   case 58:
      append_number (text, (value - 0.5f) * 96.0f, 2, " dB");
      break;
   case 59: UNIT_getString_MOOGFILTER_FREQ (text, value); break;
   case 60: UNIT_getString_NOISE_VOSTANE_GAIN (text, value); break;
   case 61:
   case 62: text += juce::String (list_index (value, 16) + 1); break;
   case 63:
   {
      const int index = list_index (value, 11);
      text += (index == 0) ? tr ("Off") : juce::String (index);
      break;
   }
   default:
      // 26 to 40, 49, 51 (the empty text) and kinds outside 0 to 63.
      break;
   }
}
