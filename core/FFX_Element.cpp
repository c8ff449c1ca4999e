/*
 * Copies and frees a control element, whose curve belongs to one element alone, and derives a
 * button's behaviour from its parameter array. The momentary test combines the cell grid with the
 * latch flag.
 */
#include "core/FFX_Element.h"

#include "core/files/OutsideName.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <cmath>

FFX_Element::FFX_Element (const FFX_Element &source, bool)
:  FFX_Element (source)
{
   // The defaulted copy has duplicated the pointer; left in place, both destructors would delete
   // one curve.
   FFX_CURVE = nullptr;
}

FFX_Element::~FFX_Element ()
{
   delete FFX_CURVE;
}

juce::String FFX_Element::text_of (const char (&text) [TEXT_SIZE])
{
   // The framework takes only strict UTF-8.
   return _outside_chars_to_string (text, TEXT_SIZE);
}

FFX_Button_Grid FFX_get_Button_Grid (const float (&param) [FFX_Element::NBR_PARAM])
{
   const float factor = param [FFX_PARAM_GRID_TIMES_10] > 0.5f ? 10.f : 1.f;
   auto read = [&] (int index)
   {
      const float p = param [index];
      // NaN passes through a clamp and has no valid int conversion, so it reads as 0. A columns
      // value of 0.25 gives floor (2.25) + 1 = 3, or 23 with the factor of ten.
      return (std::isnan (p) ? 0.f : std::clamp (p, 0.f, 1.f)) * factor;
   };
   FFX_Button_Grid grid;
   grid.columns = int (std::floor (read (FFX_PARAM_GRID_COLUMNS) * 9.f)) + 1;
   grid.rows = int (std::floor (read (FFX_PARAM_GRID_ROWS) * 9.f)) + 1;
   grid.extra = int (std::floor (read (FFX_PARAM_GRID_EXTRA_ROW) * 9.f));
   return grid;
}

bool FFX_is_Latching (const float (&param) [FFX_Element::NBR_PARAM])
{
   return param [FFX_PARAM_BUTTON_LATCH] > 0.5f;
}

bool FFX_is_Momentary_Button (int32_t type, const float (&param) [FFX_Element::NBR_PARAM])
{
   const FFX_Button_Grid grid = FFX_get_Button_Grid (param);
   return type == FFX_TYPE_BUTTON && grid.columns * grid.rows < 2 && ! FFX_is_Latching (param);
}
