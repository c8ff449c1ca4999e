/*
 * Moves values between on-screen elements and host parameters, and builds the cells of button
 * grids. A value from the screen is cleaned, snapped to the element's steps, written to the
 * parameter its FFX_HOST_PARAM selects and announced through HOST_TELLER. The gesture flag in the
 * parameter's record then decides whether the element's own positions follow at once. Elements are
 * reached by index through element_at, whose null result callers must handle. Grid cells are
 * separate heap objects that must go back through delete_Button_Sub_Element.
 */
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "core/Host_Teller.h"
#include "core/TAVO_HOST_PARAM.h"
#include "fstb/txt/utf8/fnc.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

bool name_begins_with_plus_or_star (const FFX_Element &element)
{
   return element.FFX_NAME [0] == '+' || element.FFX_NAME [0] == '*';
}

// Applies a change mode to a host parameter object and tells the host
// through the engine: the framework's own notifying calls hold the
// parameter's lock while the host runs, which the host's setParameter
// takes under the host's lock. The gesture mark is left to the caller.
void apply_mode (Host_Teller *host, juce::AudioProcessorParameter &param, int mode, float v)
{
   // Without a host the parameter still takes its value and only the notice is dropped.
   const auto tell = [&] (Host_Notice_Queue::Kind kind)
   {
      if (host != nullptr)
         host->Host_Tell (param, kind, v);
   };
   // BEGIN goes out before the value is set and END after the last VALUE, so the host sees each
   // edit inside its gesture. Mode 2 leaves the parameter untouched, and mode 3 is a complete
   // gesture in one call.
   switch (mode)
   {
   case 0:
      param.setValue (v);
      tell (Host_Notice_Queue::VALUE);
      break;
   case 1:
      tell (Host_Notice_Queue::BEGIN);
      param.setValue (v);
      tell (Host_Notice_Queue::VALUE);
      break;
   case 2:
      tell (Host_Notice_Queue::END);
      break;
   case 3:
      tell (Host_Notice_Queue::BEGIN);
      param.setValue (v);
      tell (Host_Notice_Queue::VALUE);
      tell (Host_Notice_Queue::END);
      break;
   default:
      break;
   }
}

// Modes 0 and 3 leave the flag as it was, so a single value or a one-call gesture neither opens
// nor closes a held one.
void mark_gesture (TAVO_HOST_PARAM &record, int mode)
{
   if (mode == 1)
      record.editor_gesture.store (true);
   else if (mode == 2)
      record.editor_gesture.store (false);
}

} // namespace

// Rounds v to the nearest of steps evenly spaced values from 0 to 1. With step_param 0.05 there
// are 5 steps and n is 4, so v = 0.3 gives floor ((0.3 + 0.125) * 4) = 1 and returns 0.25. Two
// steps or fewer, or a step_param outside 0 to 1, leave v continuous.
float TAVO_OPENGL_FINAL_FX::snap_to_steps (float step_param, float v)
{
   const int steps = int (std::floor (step_param * 100.f));
   if (steps <= 2 || step_param <= 0.f || step_param >= 1.f)
      return v;
   const int n = steps - 1;
   int index = 0;
   if (v >= 1.f)
      index = n;
   else if (v > 0.f)
      index = std::clamp (int (std::floor ((v + 0.5f / float (n)) * float (n))), 0, n);
   // The ends are returned as exact constants because index * (1 / n) may round to something other
   // than 1.
   if (index == n)
      return 1.f;
   if (index == 0)
      return 0.f;
   return float (index) * (1.f / float (n));
}

FFX_Element *TAVO_OPENGL_FINAL_FX::element_at (int index) const
{
   if (FFX_ALL_ELEMENTS == nullptr || index < 0 || index >= int (FFX_ALL_ELEMENTS->size ()))
      return nullptr;
   return (*FFX_ALL_ELEMENTS) [size_t (index)];
}

// The result tells whether the element's name begins with '+' or '*', not whether a parameter was
// written: an element without a usable host parameter still returns true for such a name.
bool TAVO_OPENGL_FINAL_FX::Set_Parameter_from_GUI (int index, int mode, float value)
{
   if (HOST_PARAMS == nullptr)
      return false;
   FFX_Element *element = element_at (index);
   if (element == nullptr)
      return false;
   // A non-number counts as 0.
   float v = std::isnan (value) ? 0.f : std::clamp (value, 0.f, 1.f);
   const bool result = name_begins_with_plus_or_star (*element);
   const int host = element->FFX_HOST_PARAM;
   if (host < 0 || host >= int (HOST_PARAMS->size ()))
      return result;
   v = snap_to_steps (element->FFX_PARAM [FFX_PARAM_STEPS], v);
   TAVO_HOST_PARAM *record = (*HOST_PARAMS) [size_t (host)];
   if (record == nullptr)
      return result;
   if (record->is_choice)
   {
      if (record->param_choice == nullptr)
         return result;
      apply_mode (HOST_TELLER, *record->param_choice, mode, v);
      // A choice parameter returns here, so its element's positions are not touched by this call.
      mark_gesture (*record, mode);
      return result;
   }
   if (record->param_float == nullptr)
      return result;
   apply_mode (HOST_TELLER, *record->param_float, mode, v);
   mark_gesture (*record, mode);
   // The flag was updated just above, so mode 1 already passes this test and mode 2 no longer
   // does. Modes 0 and 3 pass only inside a gesture opened earlier. With has_follow set, only the
   // input position is written and the two output positions keep their values.
   if (record->editor_gesture.load ())
   {
      element->FFX_POS_CURRENT_IN = v;
      if (! record->has_follow)
      {
         element->FFX_POS_CURRENT_OUT = v;
         element->FFX_POS_FOLLOW_OUT = v;
      }
   }
   return result;
}

void TAVO_OPENGL_FINAL_FX::hold_press_for_engine (int index)
{
   const FFX_Element *element = element_at (index);
   if (HOST_PARAMS == nullptr || element == nullptr)
      return;
   const int host = element->FFX_HOST_PARAM;
   if (host < 0 || host >= int (HOST_PARAMS->size ()) || (*HOST_PARAMS) [size_t (host)] == nullptr)
      return;
   (*HOST_PARAMS) [size_t (host)]->press_pending.store (true);
}

// New text is stored first; a null text or a release then ends the display for '+' elements. A
// release that brings new text therefore still leaves that text in FFX_LABEL_HELD.
void TAVO_OPENGL_FINAL_FX::set_FFX_Label_Value (int index, const char *text, bool release)
{
   FFX_Element *element = element_at (index);
   if (element == nullptr)
      return;
   if (text != nullptr && std::strcmp (text, element->FFX_LABEL_TEXT) != 0)
   {
      fstb::txt::utf8::strncpy_0 (element->FFX_LABEL_TEXT, text, sizeof (element->FFX_LABEL_TEXT));
      // The copy takes the size of FFX_LABEL_HELD, so FFX_LABEL_TEXT must be at least as large.
      std::memcpy (element->FFX_LABEL_HELD, element->FFX_LABEL_TEXT, sizeof (element->FFX_LABEL_HELD));
      if (name_begins_with_plus_or_star (*element))
         repaint ();
   }
   if (text != nullptr && ! release)
      return;
   if (element->FFX_NAME [0] == '+')
   {
      // Only the live text is emptied; the held copy stays available while the flash value is set.
      element->FFX_LABEL_TEXT [0] = '\0';
      element->FFX_LABEL_FLASH = element->FFX_TYPE == FFX_TYPE_BUTTON ? 3.f : 1.f;
      repaint ();
   }
}

// Returns a new vector of new elements that the caller owns, or null when there is no element or
// no cell. The order matters to anyone indexing it: the extra row at the bottom comes first, then
// the full rows from the bottom up, each from left to right.
std::vector <FFX_Element *> *TAVO_OPENGL_FINAL_FX::get_Button_Sub_Element (const FFX_Element *element, int columns, int rows, int extra, float inset_x, float inset_y)
{
   if (element == nullptr)
      return nullptr;
   const int all_rows = rows + (extra > 0 ? 1 : 0);
   if (all_rows * columns <= 0)
      return nullptr;
   const float cell_w = element->FFX_W / float (columns);
   const float cell_h = element->FFX_H / float (all_rows);
   // An inset of 1 takes 35 % of the cell on each side, so a cell 100 wide yields a part 30 wide.
   const float pad_x = cell_w * 0.35f * inset_x;
   const float pad_y = cell_h * 0.35f * inset_y;
   auto *parts = new std::vector <FFX_Element *> ();
   parts->reserve (size_t (std::max (rows, 0) * columns + std::max (extra, 0)));
   auto add_part = [&] (float x, float y)
   {
      auto *part = new FFX_Element (*element, true);
      part->FFX_X = x;
      part->FFX_Y = y;
      part->FFX_W = cell_w - 2.f * pad_x;
      part->FFX_H = cell_h - 2.f * pad_y;
      parts->push_back (part);
   };
   if (extra > 0)
   {
      const float y = float (rows) * cell_h + pad_y + element->FFX_Y;
      for (int k = 0; k < extra; ++k)
      {
         // A short extra row is centred: with 4 columns 100 wide and 2 extras, the cells start at
         // 100 and 200. From columns upwards, the extras divide the whole width evenly instead.
         const float x = extra >= columns
            ? float (k) * (element->FFX_W / float (extra)) + pad_x + element->FFX_X
            : float (k) * cell_w + pad_x + float (columns - extra) * 0.5f * cell_w + element->FFX_X;
         add_part (x, y);
      }
   }
   for (int r = rows - 1; r >= 0; --r)
      for (int c = 0; c < columns; ++c)
         add_part (float (c) * cell_w + pad_x + element->FFX_X, float (r) * cell_h + pad_y + element->FFX_Y);
   return parts;
}

void TAVO_OPENGL_FINAL_FX::delete_Button_Sub_Element (std::vector <FFX_Element *> *parts)
{
   if (parts == nullptr)
      return;
   for (FFX_Element *part : *parts)
      delete part;
   delete parts;
}

TAVO_OPENGL_FINAL_FX::Grid_Counts TAVO_OPENGL_FINAL_FX::get_Button_Grid_Counts (const FFX_Element &element)
{
   return FFX_get_Button_Grid (element.FFX_PARAM);
}
