#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// The families the editor asks for, as the design names them.
constexpr int FONT_FAMILY_COUNT = 18;
extern const char *const FONT_FAMILIES [FONT_FAMILY_COUNT];

// The labels' font table: the families three times over, and the typeface
// style of each third.
constexpr int TAVO_ALL_FONTS_COUNT = 3 * FONT_FAMILY_COUNT;
extern const char *const TAVO_all_fonts [TAVO_ALL_FONTS_COUNT];
extern const char *const TAVO_all_font_style [3];

// The table entry a design's font value (nominally 0 .. 1) selects; a value
// that is not a number selects entry 0.
int TAVO_font_index (float value);

// Fonts by requested family name. A system may lack the family: the font
// shown is an installed one that stands for it.
class Fonts
{
public:
   virtual ~Fonts () = default;

   // The family used for a requested one.
   virtual juce::String installed_family (const juce::String &requested) = 0;

   // The requested family at that height, plain style flags, then given the
   // typeface style ("Regular", "Italic", "Bold").
   juce::Font font (const juce::String &requested, float height, const juce::String &style);

   // The family and style of the table entry the font value selects.
   juce::Font table_font (float value, float height);
};

// The requested family when it is installed, else a similar installed one
// (sans-serif, serif or fixed-width), else any installed family.
class System_Fonts : public Fonts
{
public:
   System_Fonts ();

   juce::String installed_family (const juce::String &requested) override;

private:
   juce::StringArray _installed;
   std::map <juce::String, juce::String> _chosen;
};
