#include "gui/platform/Fonts.h"

#include <algorithm>
#include <cmath>

#define VELQ_FONT_FAMILIES \
   "Arial", "Arial Black", "Comic Sans MS", "Courier New", "Georgia", "Impact", \
   "Lucida Console", "Lucida Sans Unicode", "Palatino Linotype", "Tahoma", "Times New Roman", "Trebuchet MS", \
   "Verdana", "Symbol", "MS Serif", "MS Sans Serif", "Webdings", "Wingdings"

const char *const FONT_FAMILIES [FONT_FAMILY_COUNT] = { VELQ_FONT_FAMILIES };

// The family list repeats once per style, in the order of TAVO_all_font_style, so index /
// FONT_FAMILY_COUNT gives the style.
const char *const TAVO_all_fonts [TAVO_ALL_FONTS_COUNT] = {
   VELQ_FONT_FAMILIES, VELQ_FONT_FAMILIES, VELQ_FONT_FAMILIES
};

#undef VELQ_FONT_FAMILIES

const char *const TAVO_all_font_style [3] = { "Regular", "Italic", "Bold" };

int TAVO_font_index (float value)
{
   if (value >= 1.f)
      return TAVO_ALL_FONTS_COUNT - 1;
   // Written as a negation so that NaN also lands on entry 0 instead of reaching the conversion to
   // int.
   if (! (value > 0.f))
      return 0;
   // The offset is half a step, so this rounds to the nearest entry: with 54 entries, 0.4 gives
   // 21.2 + 0.5, hence 21, which is Courier New in Italic.
   const int i = int (std::floor ((value + 0.009433962f) * float (TAVO_ALL_FONTS_COUNT - 1)));
   return std::clamp (i, 0, TAVO_ALL_FONTS_COUNT - 1);
}

juce::Font Fonts::table_font (float value, float height)
{
   const int i = TAVO_font_index (value);
   return font (TAVO_all_fonts [i], height, TAVO_all_font_style [i / FONT_FAMILY_COUNT]);
}

juce::Font Fonts::font (const juce::String &requested, float height, const juce::String &style)
{
   juce::Font f (installed_family (requested), height, juce::Font::plain);
   f.setTypefaceStyle (style);
   return f;
}

namespace
{

const char *const SERIF [] = { "Georgia", "Palatino Linotype", "Times New Roman", "MS Serif" };
const char *const FIXED [] = { "Courier New", "Lucida Console" };

constexpr int STAND_IN_COUNT = 4;
const char *const SANS_STAND_INS [STAND_IN_COUNT] = { "Liberation Sans", "DejaVu Sans", "Noto Sans", "FreeSans" };
const char *const SERIF_STAND_INS [STAND_IN_COUNT] = { "Liberation Serif", "DejaVu Serif", "Noto Serif", "FreeSerif" };
const char *const FIXED_STAND_INS [STAND_IN_COUNT] = { "Liberation Mono", "DejaVu Sans Mono", "Noto Sans Mono", "FreeMono" };

template <size_t N>
bool is_one_of (const juce::String &family, const char *const (&names) [N])
{
   for (const char *n : names)
   {
      if (family.equalsIgnoreCase (n))
         return true;
   }
   return false;
}

} // namespace

System_Fonts::System_Fonts ()
:  _installed (juce::Font::findAllTypefaceNames ())
{
}

juce::String System_Fonts::installed_family (const juce::String &requested)
{
   const auto known = _chosen.find (requested);
   if (known != _chosen.end ())
      return known->second;

   // An installed name is taken in the system's own spelling, as the match ignores case.
   juce::String chosen;
   if (_installed.contains (requested, true))
      chosen = _installed [_installed.indexOf (requested, true)];
   else
   {
      const char *const *stand_ins = SANS_STAND_INS;
      if (is_one_of (requested, SERIF))
         stand_ins = SERIF_STAND_INS;
      else if (is_one_of (requested, FIXED))
         stand_ins = FIXED_STAND_INS;
      for (int i = 0; i < STAND_IN_COUNT && chosen.isEmpty (); ++i)
      {
         if (_installed.contains (stand_ins [i]))
            chosen = stand_ins [i];
      }
      // Last resort: the first installed family, or the requested name itself when the list is
      // empty.
      if (chosen.isEmpty ())
         chosen = _installed.isEmpty () ? requested : _installed [0];
   }
   _chosen [requested] = chosen;
   return chosen;
}
