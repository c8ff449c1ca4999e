/*
 * Describes one parameter of an effect type for its control: the displayed name, mode, unit,
 * default and knob rectangle. FX_Describe_Param checks type and index against the catalogue, takes
 * the parameter's row from the table and then has FX_Knob_Rect place the knob. The layout is one
 * row of columns, or two rows of small knobs, with On at the left end and Dry/Wet at the right.
 */
#include "fxslot/FX_Param_Binding.h"

#include "fxslot/FX_Param_Table.h"
#include "fxslot/FX_Type_Catalogue.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace
{

constexpr float knob_row_width = 0.78f;
constexpr float knob_margin = 0.1166f;
constexpr float small_knob_w = 0.04587156f;

struct Position_Exception
{
   int type;
   int index;
   int position;
};

// Parameters that the one-row layout places out of order: the extras of the
// ring modulator and the loop effect sit beside the switch.
constexpr Position_Exception position_exceptions[] = {
   {  7,  8, 1 },   // "Scale"
   {  7,  9, 8 },   // "Flux"
   {  7, 10, 9 },   // "Volume"
   { 11,  8, 1 },   // "Volume"
};

// On and Dry/Wet are settled first, then the exceptions, and the remaining indexes follow in order
// from the type's first position.
int one_row_position (const FX_Type_Info &info, int type, int index)
{
   if (index == info.on_index)
   {
      return 0;
   }
   if (index == info.dry_wet_index)
   {
      return info.knob_columns;
   }
   for (const Position_Exception &e : position_exceptions)
   {
      if (e.type == type && e.index == index)
      {
         return e.position;
      }
   }
   return index + info.knob_first_position;
}

} // namespace

void FX_Knob_Rect (int type, int index, float &x, float &y, float &w, float &h)
{
   const FX_Type_Info &info = *FX_get_Type_Info (type);
   const float col_w = knob_row_width / static_cast <float> (info.knob_columns);
   const bool on_or_dry_wet = (index == info.on_index || index == info.dry_wet_index);

   if (info.knob_two_rows && ! on_or_dry_wet)
   {
      // Two parameters share a column, the even index on top.
      const int column = index / 2 + 1;
      const int row = index % 2;
      // Index 5 falls in column 3, bottom row: its centre is 0.75 down and its top edge at 0.5.
      const float centre_x = 2.0f * col_w * static_cast <float> (column) + knob_margin;
      const float centre_y = 0.25f + 0.5f * static_cast <float> (row);
      w = small_knob_w;
      h = 0.5f;
      x = centre_x - w / 2.0f;
      y = centre_y - 0.25f;
      return;
   }

   const int position = one_row_position (info, type, index);
   // With 6 columns col_w is 0.13, so position 3 is centred at 0.5066 and a one-row knob there
   // starts at 0.4416. Dry/Wet is centred at 0.8966 for any column count.
   const float centre_x = static_cast <float> (position) * col_w + knob_margin;
   if (info.knob_two_rows)
   {
      w = small_knob_w;
      h = 0.5f;
      y = 0.25f;
   }
   else
   {
      w = col_w;
      h = 0.85f;
      y = 0.5f - 0.425f;
   }
   x = centre_x - w / 2.0f;
}

bool FX_Describe_Param (int type, int index, FX_Param_Description &desc)
{
   const FX_Type_Info *info = FX_get_Type_Info (type);
   if (info == nullptr || index < 0 || index >= info->param_count)
   {
      return false;
   }
   const FX_Param_Row *row_ptr = FX_get_Param_Row (type, index);
   // Both checks come before the first write to desc.
   if (row_ptr == nullptr)
   {
      return false;
   }
   const FX_Param_Row &row = *row_ptr;

   juce::String type_name;
   _GET_FX_NAME (type_name, type);
   char type_name_utf8 [512];
   type_name.copyToUTF8 (type_name_utf8, sizeof (type_name_utf8));

   const juce::String full_name = juce::String::fromUTF8 (row.name)
      + juce::translate (":")
      + juce::String::fromUTF8 (type_name_utf8);
   full_name.copyToUTF8 (desc.name, sizeof (desc.name));

   desc.writes_kind = ! info->placeholder;
   desc.mode = (row.kind == FX_SHOWS_META) ? 6 : 0;
   desc.shows_as = row.kind;
   desc.unit = row.unit;
   desc.def = row.def;
   desc.is_on = (std::strcmp (row.name, "On") == 0);
   // The match is exact, so the "Main D/W" row of type 6 is not taken for it.
   desc.is_dry_wet = (std::strcmp (row.name, "Dry/Wet") == 0);
   FX_Knob_Rect (type, index, desc.x, desc.y, desc.w, desc.h);

   return true;
}
