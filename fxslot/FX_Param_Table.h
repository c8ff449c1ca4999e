#pragma once

// Display kinds of a parameter's control (SG_GUI_SHOWS_AS).
constexpr int FX_SHOWS_KNOB = 0;
constexpr int FX_SHOWS_BIPOLAR = 1;
constexpr int FX_SHOWS_TRIGGER = 2;
constexpr int FX_SHOWS_SWITCH = 3;
constexpr int FX_SHOWS_META = 11;

struct FX_Param_Row
{
   const char *name;   // not translated
   int kind;           // display kind
   int unit;           // unit kind of the label formatter
   float def;          // default normalised value
};

// The row of parameter index of an effect type; the placeholders 13 .. 59
// share one "NA" row. Null outside the type's parameters or for an
// invalid type.
const FX_Param_Row *FX_get_Param_Row (int type, int index);

// Number of rows the table holds for the type (0 for an invalid type).
int FX_get_Param_Row_Count (int type);
