#pragma once

// What a slot writes into the property record of parameter i's shape
// generator, apart from the slot's identities.
struct FX_Param_Description
{
   char name [128];       // parameter name, ":" and the type name; UTF-8, whole characters
   bool writes_kind;      // false for the placeholders: mode, display kind and unit keep their defaults
   int mode;              // SG_MODE
   int shows_as;          // SG_GUI_SHOWS_AS (and SG_GUI_SHOWS_IS)
   int unit;              // SG_UNIT
   float def;             // the four position fields
   float x;               // knob rectangle, fractions of the slot's panel
   float y;
   float w;
   float h;
   bool is_on;
   bool is_dry_wet;
};

// False, leaving the description untouched, for an invalid type or an index
// outside the type's parameters.
bool FX_Describe_Param (int type, int index, FX_Param_Description &desc);

// Knob rectangle of parameter index of a valid type.
void FX_Knob_Rect (int type, int index, float &x, float &y, float &w, float &h);
