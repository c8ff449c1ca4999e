#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

// Display texts of normalised values. Every function appends to the text it
// is given and never clears it; fixed words go through juce::translate.
// Numbers never follow the process locale. Each comes in two forms: into a
// framework string, and into a fixed buffer, which allocates nothing (the
// audio thread's labels).

// A fixed text buffer; a text that does not fit is cut after its last whole
// character.
class UNIT_Text
{
public:
   static constexpr size_t SIZE = 128;

   UNIT_Text ();
   void clear ();
   void append (const char *utf8, size_t n);
   void append (const char *utf8_0);
   // A fixed word, translated when a translation table is installed.
   void append_word (const char *utf8_0);
   const char *c_str () const { return _text; }
   size_t size () const { return _length; }

private:
   char _text [SIZE];
   size_t _length = 0;
};

// Unit kinds, 0 to 63; only the ladder-filter mode is named by its callers.
enum TAVO_UNIT : int32_t
{
   TAVO_UNIT_QZ_MOOGLPF_MODE = 25
};

// The kind in which a rate value reads, by the generator's sync kind (0 to 9).
inline constexpr std::array <int32_t, 10> UNIT_RATE_LABEL_KINDS { 7, 0, 1, 2, 3, 7, 7, 7, 7, 7 };

// The same for any sync kind; 0 outside 0 to 9.
inline constexpr int32_t UNIT_rate_label_kind (int sync)
{
   return (sync >= 0 && sync < int (UNIT_RATE_LABEL_KINDS.size ())) ? UNIT_RATE_LABEL_KINDS [size_t (sync)] : 0;
}

// Kinds without a text (26 to 40, 49, 51, negative or above 63) append nothing.
void UNIT_get_LABEL (juce::String &text, int kind, float value);

// Note names from "C-2" (0) to "G8" (127).
void UNIT_note_to_string (juce::String &text, int note);

void UNIT_getString_Time_Second_or_MS (juce::String &text, float seconds);
void UNIT_getString_Hz (juce::String &text, float hz);
void UNIT_getString_Percent (juce::String &text, float value);
void UNIT_getString_Percent_BI (juce::String &text, float value);
void UNIT_getString_Percent_BI_05 (juce::String &text, float value);
void UNIT_getString_Pan (juce::String &text, float value);
void UNIT_getString_Active (juce::String &text, float value);
void UNIT_getString_Percent_DW (juce::String &text, float value);
void UNIT_getString_dB (juce::String &text, float gain);
void UNIT_getString_RINGMOD_FREQUENCY (juce::String &text, float value);
void UNIT_getString_VFILTER_FREQ (juce::String &text, float value);
void UNIT_getString_FLANGER_POS (juce::String &text, float value);
void UNIT_getString_PHASER_POS (juce::String &text, float value);
void UNIT_getString_QZ_COLORME_FORMANT_NUM (juce::String &text, float value);
void UNIT_getString_QZ_COLORME_VOWELS (juce::String &text, float value);
void UNIT_getString_QZ_COLORME_VOWELS_N_SET (juce::String &text, float value);
void UNIT_getString_TAVO_UNIT_QZ_MOOGLPF_MODE (juce::String &text, float value);
void UNIT_getString_CrossFade (juce::String &text, float value);
void UNIT_getString_CrossFadeSqr (juce::String &text, float value);
void UNIT_getString_Mult_100 (juce::String &text, float value);
void UNIT_getString_Mult_10 (juce::String &text, float value);
void UNIT_getString_MOOGFILTER_FREQ (juce::String &text, float value);
void UNIT_getString_NOISE_VOSTANE_GAIN (juce::String &text, float value);

// The same into a fixed buffer.
void UNIT_get_LABEL (UNIT_Text &text, int kind, float value);
void UNIT_note_to_string (UNIT_Text &text, int note);
void UNIT_getString_Time_Second_or_MS (UNIT_Text &text, float seconds);
void UNIT_getString_Hz (UNIT_Text &text, float hz);
void UNIT_getString_Percent (UNIT_Text &text, float value);
void UNIT_getString_Percent_BI (UNIT_Text &text, float value);
void UNIT_getString_Percent_BI_05 (UNIT_Text &text, float value);
void UNIT_getString_Pan (UNIT_Text &text, float value);
void UNIT_getString_Active (UNIT_Text &text, float value);
void UNIT_getString_Percent_DW (UNIT_Text &text, float value);
void UNIT_getString_dB (UNIT_Text &text, float gain);
void UNIT_getString_RINGMOD_FREQUENCY (UNIT_Text &text, float value);
void UNIT_getString_VFILTER_FREQ (UNIT_Text &text, float value);
void UNIT_getString_FLANGER_POS (UNIT_Text &text, float value);
void UNIT_getString_PHASER_POS (UNIT_Text &text, float value);
void UNIT_getString_QZ_COLORME_FORMANT_NUM (UNIT_Text &text, float value);
void UNIT_getString_QZ_COLORME_VOWELS (UNIT_Text &text, float value);
void UNIT_getString_QZ_COLORME_VOWELS_N_SET (UNIT_Text &text, float value);
void UNIT_getString_TAVO_UNIT_QZ_MOOGLPF_MODE (UNIT_Text &text, float value);
void UNIT_getString_CrossFade (UNIT_Text &text, float value);
void UNIT_getString_CrossFadeSqr (UNIT_Text &text, float value);
void UNIT_getString_Mult_100 (UNIT_Text &text, float value);
void UNIT_getString_Mult_10 (UNIT_Text &text, float value);
void UNIT_getString_MOOGFILTER_FREQ (UNIT_Text &text, float value);
void UNIT_getString_NOISE_VOSTANE_GAIN (UNIT_Text &text, float value);
