#pragma once

#include <juce_core/juce_core.h>

// Effect type numbers 0 .. 87: 0 .. 11 classic engines, 12 the main noise
// effect, 13 .. 59 placeholders without an engine, 60 .. 87 effect modules.
constexpr int FX_TYPE_COUNT = 88;
constexpr int FX_TYPE_MAIN_NOISE = 12;
constexpr int FX_TYPE_FIRST_PLACEHOLDER = 13;
constexpr int FX_TYPE_LAST_PLACEHOLDER = 59;
constexpr int FX_TYPE_FIRST_MODULE = 60;

struct FX_Type_Info
{
   const char *name;         // untranslated literal
   int param_count;
   int dry_wet_index;        // -1 for the placeholders
   int on_index;             // -1 for the placeholders
   int knob_columns;         // c of the knob layout
   int knob_first_position;  // one-row layouts: panel position of parameter i is i + this
   bool knob_two_rows;
   bool placeholder;
};

// Null for numbers outside 0 .. 87.
const FX_Type_Info *FX_get_Type_Info (int type);

// 0 for numbers outside 0 .. 87.
int FX_get_Param_Count (int type);

// Appends the type's translated name to text; appends nothing for an
// invalid number and never clears the text.
void _GET_FX_NAME (juce::String &text, int type);
