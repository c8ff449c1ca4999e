/*
 * Answers lookups by effect type number with the type's name, parameter count, special parameter
 * positions and knob layout. A sparse list of rows is expanded at compile time into an array of
 * pointers indexed by type, so a lookup is one range check and one load. Numbers without a row of
 * their own lead to one shared placeholder entry. The count and name functions both go through
 * FX_get_Type_Info, which keeps the range check in one place.
 */
#include "fxslot/FX_Type_Catalogue.h"

namespace
{

// Each row carries its own number, so the list can jump from 12 to 60 and a row's position in it
// has no meaning.
struct Named_Type
{
   int type;
   FX_Type_Info info;
};

// name, parameters, Dry/Wet, On, knob columns, first knob position, two rows, placeholder
constexpr Named_Type named_types[] = {
   {  0, { "Delay",                      6,  2,  5, 10, 2, false, false } },
   {  1, { "Filter",                     6,  4,  5, 10, 2, false, false } },
   {  2, { "Distortion",                 5,  3,  4, 10, 2, false, false } },
   {  3, { "Flanger/Chorus",             6,  4,  5, 10, 2, false, false } },
   {  4, { "Phaser",                     5,  3,  4, 10, 2, false, false } },
   {  5, { "Reverb",                     4,  2,  3, 10, 2, false, false } },
   {  6, { "Volume",                     6,  3,  4, 10, 2, false, false } },
   {  7, { "Ring/Amp Mod",              11,  6,  7, 10, 2, false, false } },
   {  8, { "Bit/Samplerate",             6,  4,  5, 10, 2, false, false } },
   {  9, { "Live Control",              12, 10, 11, 12, 1, false, false } },
   { 10, { "ZuviVove",                   9,  7,  8, 10, 1, false, false } },
   { 11, { "Flux",                      11,  9, 10, 10, 2, false, false } },
   { 12, { "Variz Vostane",             34, 32, 33, 43, 0, true,  false } },
   { 60, { "Quenzel Color Me",          16, 14, 15, 18, 1, false, false } },
   { 61, { "Quenzel Compex",             9,  7,  8, 10, 1, false, false } },
   { 62, { "Quenzel Delay",             12, 10, 11, 13, 1, false, false } },
   { 63, { "Quenzel Diode Clipper",      6,  4,  5, 10, 2, false, false } },
   { 64, { "Quenzel Dist 3",            16, 14, 15, 16, 0, true,  false } },
   { 65, { "Quenzel Dist APF",           5,  3,  4, 10, 2, false, false } },
   { 66, { "Quenzel Disto 2X",          20, 18, 19, 26, 0, true,  false } },
   { 67, { "Quenzel Disto PWM",          3,  1,  2, 10, 2, false, false } },
   { 68, { "Quenzel Disto PWM 2",        5,  3,  4, 10, 2, false, false } },
   { 69, { "Quenzel Disto Simple",       5,  3,  4, 10, 2, false, false } },
   { 70, { "Quenzel Dist Tone",          5,  3,  4, 10, 2, false, false } },
   { 71, { "Quenzel Flancho",           13, 11, 12, 15, 1, false, false } },
   { 72, { "Quenzel Freeverb",          10,  8,  9, 11, 1, false, false } },
   { 73, { "Quenzel Frequency Shifter",  3,  1,  2, 10, 2, false, false } },
   { 74, { "Quenzel Harmonic Tremolo",  22, 20, 21, 28, 0, true,  false } },
   { 75, { "Quenzel Hyper Comb",        28, 26, 27, 36, 0, true,  false } },
   { 76, { "Quenzel Moog LPF",          12, 10, 11, 14, 1, false, false } },
   { 77, { "Quenzel Variz Vostane",     11,  9, 10, 13, 1, false, false } },
   { 78, { "Quenzel Variz Tessaline",   27, 25, 26, 36, 0, true,  false } },
   { 79, { "Quenzel Phaser",            17, 15, 16, 23, 0, true,  false } },
   { 80, { "Quenzel Phaser 2",          20, 18, 19, 26, 0, true,  false } },
   { 81, { "Quenzel Pitch Shifter",      4,  2,  3, 10, 2, false, false } },
   { 82, { "Quenzel Skool Mood",        21, 19, 20, 27, 0, true,  false } },
   { 83, { "Quenzel Speaker Emulator",   9,  7,  8, 11, 1, false, false } },
   { 84, { "Quenzel Squeezer",           7,  5,  6, 10, 2, false, false } },
   { 85, { "Quenzel Tremolo",            7,  5,  6, 10, 2, false, false } },
   { 86, { "Quenzel Wah",                4,  2,  3, 10, 2, false, false } },
   { 87, { "Quenzel Wah 2",              4,  2,  3, 10, 2, false, false } },
};

// The indices of -1 mean there is no such parameter, so a caller must test them before using them
// as an index.
constexpr FX_Type_Info placeholder_info = { "--", 1, -1, -1, 10, 2, false, true };

struct Type_Table
{
   // Points into constants of static storage, so a pointer handed out stays valid for the whole
   // run and is never freed by the caller.
   const FX_Type_Info *by_type [FX_TYPE_COUNT] {};

   constexpr Type_Table ()
   {
      // The placeholder goes everywhere first and the named rows then overwrite it; in the other
      // order they would be lost.
      for (int t = 0; t < FX_TYPE_COUNT; ++t)
      {
         by_type [t] = &placeholder_info;
      }
      for (const Named_Type &n : named_types)
      {
         // A row numbered outside the array would stop the build, because this runs as a constant
         // expression. Two rows with the same number would compile, and the later one would win.
         by_type [n.type] = &n.info;
      }
   }
};

constexpr Type_Table type_table;

} // namespace

const FX_Type_Info *FX_get_Type_Info (int type)
{
   // One unsigned comparison covers both ends: -1 turns into a huge value and fails like 88 does,
   // while 0 and 87 pass.
   if (static_cast <unsigned int> (type) >= static_cast <unsigned int> (FX_TYPE_COUNT))
   {
      return nullptr;
   }
   return type_table.by_type [type];
}

int FX_get_Param_Count (int type)
{
   const FX_Type_Info *info = FX_get_Type_Info (type);
   // A placeholder counts as valid here: type 20 gives 1, type 12 gives 34 and type 88 gives 0.
   return (info != nullptr) ? info->param_count : 0;
}

void _GET_FX_NAME (juce::String &text, int type)
{
   const FX_Type_Info *info = FX_get_Type_Info (type);
   if (info != nullptr)
   {
      // Translated at each call, so the text follows the language mapping in force at that moment.
      text += juce::translate (info->name);
   }
}
