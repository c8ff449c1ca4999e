/*
 * Turns mouse input on the surface into parameter changes, hover help and the menu that copies a
 * morph shape into the engine. Every pointer position is tested against the element list, whose
 * coordinates are fractions of the surface size. A press records which button or knob it took, and
 * drag and release work from that record rather than from a new hit test. The morph menu runs in
 * stages: release_knob arms it with a copy of the curve, run_morph_menu shows it, and the chosen
 * answer either posts the copy or discards it.
 */
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "core/COMMAND_POST.h"
#include "core/TAVO_HOST_PARAM.h"
#include "gui/shell/TAVO_GUI_MAIN.h"
#include "gui/surface/VELQ_Update_Query.h"
#include "gui/widgets/Parent_Command.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

namespace
{

bool is_modifier_press (const juce::ModifierKeys &mods)
{
   return mods.isShiftDown () || mods.isCtrlDown () || mods.isAltDown () || mods.isCommandDown ()
      || mods.isRightButtonDown ();
}

bool is_fine_press (const juce::ModifierKeys &mods)
{
   return mods.isShiftDown () || mods.isRightButtonDown ();
}

bool name_contains (const FFX_Element &element, const char *part)
{
   return FFX_Element::text_of (element.FFX_NAME).containsIgnoreCase (part);
}

// NaN needs its own test because std::clamp would hand it straight back, every comparison with it
// being false.
float clamp_01 (float v)
{
   return std::isnan (v) ? 0.f : std::clamp (v, 0.f, 1.f);
}

} // namespace

// The left and top edges count as inside, the right and bottom edges do not, so two elements that
// share an edge cannot both claim the same pixel.
bool TAVO_OPENGL_FINAL_FX::hit_rectangle (const FFX_Element &e, juce::Point <int> p) const
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   const float x = float (p.x);
   const float y = float (p.y);
   return e.FFX_X * w <= x && x < (e.FFX_X + e.FFX_W) * w && e.FFX_Y * h <= y && y < (e.FFX_Y + e.FFX_H) * h;
}

// The radius comes from the element's width alone: a knob 0.1 wide on a 1000 pixel surface answers
// within 30 pixels of its centre, less than the 50 pixels to its side edge. The height only places
// the centre.
bool TAVO_OPENGL_FINAL_FX::hit_disc (const FFX_Element &e, juce::Point <int> p) const
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   const float dx = float (p.x) - (e.FFX_X + e.FFX_W * 0.5f) * w;
   const float dy = float (p.y) - (e.FFX_Y + e.FFX_H * 0.5f) * h;
   return std::sqrt (dx * dx + dy * dy) < 0.3f * e.FFX_W * w;
}

// The first element hit in list order wins. hover_index remembers it, so the help command goes out
// when the pointer enters another control and not on each movement inside one.
void TAVO_OPENGL_FINAL_FX::mouseMove (const juce::MouseEvent &event)
{
   if (FFX_ALL_ELEMENTS == nullptr)
      return;
   const juce::Point <int> p = event.getPosition ();
   for (size_t i = 0; i < FFX_ALL_ELEMENTS->size (); ++i)
   {
      const FFX_Element *e = (*FFX_ALL_ELEMENTS) [i];
      if (e == nullptr)
         continue;
      bool hit = false;
      if (e->FFX_TYPE == FFX_TYPE_CURVE || e->FFX_TYPE == FFX_TYPE_CURVE_MORPH || e->FFX_TYPE == FFX_TYPE_BUTTON)
         hit = hit_rectangle (*e, p);
      else if (e->FFX_TYPE == FFX_TYPE_KNOB)
         hit = hit_disc (*e, p);
      if (! hit)
         continue;
      if (hover_index == int (i))
         return;
      hover_index = int (i);
      const juce::String name = FFX_Element::text_of (e->FFX_NAME);
      // The help text is what follows the last double colon, so "Cut:1::Filter cutoff" yields
      // "Filter cutoff".
      const int at = name.lastIndexOf ("::");
      if (at >= 0)
      {
         hover_text = name.substring (at + 2);
         post_command_to_parent (*this, TAVO_GUI_MAIN::CMD_HOVER_HELP);
      }
      return;
   }
   // Reached when nothing is under the pointer. Setting the index back to -1 means the empty text
   // is posted once and not again until a control has been entered.
   if (hover_index != -1)
   {
      hover_text = juce::String ();
      hover_index = -1;
      post_command_to_parent (*this, TAVO_GUI_MAIN::CMD_HOVER_HELP);
   }
}

void TAVO_OPENGL_FINAL_FX::mouseDown (const juce::MouseEvent &event)
{
   if (! audio_alive)
      audio_notice_level = 1.f;
   // This reset and the audio notice above come before the early returns, so a swallowed click or
   // a press on empty ground triggers them too.
   frame_planner.anim_time = 0.f;
   // run_morph_menu sets this flag while its menu is open, so that a click landing on the surface
   // meanwhile does not also work a control.
   if (swallow_next_click)
   {
      swallow_next_click = false;
      return;
   }
   if (FFX_ALL_ELEMENTS == nullptr)
      return;
   const juce::Point <int> p = event.getPosition ();
   for (size_t i = 0; i < FFX_ALL_ELEMENTS->size (); ++i)
   {
      FFX_Element *e = (*FFX_ALL_ELEMENTS) [i];
      if (e == nullptr)
         continue;
      if (e->FFX_TYPE == FFX_TYPE_BUTTON)
      {
         // A false result means the press missed the button, or all parts of a grid, and the
         // search goes on to later elements.
         if (press_button (int (i), *e, p, event.mods))
            return;
      }
      else if (e->FFX_TYPE == FFX_TYPE_KNOB && hit_disc (*e, p))
      {
         press_knob (int (i), *e, event);
         return;
      }
   }
}

bool TAVO_OPENGL_FINAL_FX::press_button (int index, FFX_Element &e, juce::Point <int> p, const juce::ModifierKeys &mods)
{
   const Grid_Counts grid = get_Button_Grid_Counts (e);
   // Fewer than two cells means a single button, which is hit as a whole; from two cells up the
   // press has to land on one of the parts.
   if (grid.columns * grid.rows < 2)
   {
      if (! hit_rectangle (e, p))
         return false;
      post_command_to_parent (*this, TAVO_GUI_MAIN::CMD_CONTROL_CHANGED);
      button_down = true;
      button_index = index;
      if (! is_latching (e))
      {
         // The second argument follows the gesture: 1 opens it at the press, 0 moves the value, 2
         // closes it at the release. A latching button uses 3 for its whole change and gets no
         // release call.
         Set_Parameter_from_GUI (index, 1, 1.f);
         hold_press_for_engine (index);
         return true;
      }
      if (e.FFX_POS_CURRENT_IN >= 0.5f)
      {
         Set_Parameter_from_GUI (index, 3, 0.f);
         // Switching a latching button off with a modifier or the right button held also switches
         // off the other buttons whose names contain "SOLO:". Switching one on ignores the
         // modifiers.
         if (is_modifier_press (mods))
         {
            for (size_t j = 0; j < FFX_ALL_ELEMENTS->size (); ++j)
            {
               const FFX_Element *other = (*FFX_ALL_ELEMENTS) [j];
               if (int (j) != index && other != nullptr && other->FFX_TYPE == FFX_TYPE_BUTTON
                   && name_contains (*other, "SOLO:"))
                  Set_Parameter_from_GUI (int (j), 3, 0.f);
            }
         }
      }
      else
         Set_Parameter_from_GUI (index, 3, 1.f);
      return true;
   }

   std::vector <FFX_Element *> *parts = get_Button_Sub_Element (&e, grid.columns, grid.rows, grid.extra,
      e.FFX_PARAM [FFX_PARAM_GRID_INSET_X], e.FFX_PARAM [FFX_PARAM_GRID_INSET_Y]);
   bool hit = false;
   if (parts != nullptr && parts->size () >= 2)
   {
      // Parts are spread evenly over 0 to 1. A grid of 4 by 2 without extra parts has last = 7, so
      // its fourth part, j = 3, sends 3 / 7, about 0.429. Since a grid has at least two cells,
      // last is not 0 when there are no extras.
      const float last = float (grid.columns * grid.rows + grid.extra - 1);
      for (size_t j = 0; j < parts->size (); ++j)
      {
         if (! hit_rectangle (*(*parts) [j], p))
            continue;
         hit = true;
         post_command_to_parent (*this, TAVO_GUI_MAIN::CMD_CONTROL_CHANGED);
         button_down = true;
         button_index = index;
         // Tells mouseUp that the chosen part's value has to stay, where a momentary button would
         // go back to 0.
         button_multi = true;
         Set_Parameter_from_GUI (index, 1, float (j) / last);
      }
   }
   delete_Button_Sub_Element (parts);
   return hit;
}

// Records everything mouseDrag needs: the starting value, the pointer's place on the screen and
// the kind of drag. The gesture opened here has to be closed by release_knob or
// drop_element_references.
void TAVO_OPENGL_FINAL_FX::press_knob (int index, FFX_Element &e, const juce::MouseEvent &event)
{
   drag_start_value = float (e.FFX_POS_CURRENT_IN);
   const juce::Point <int> screen = event.getScreenPosition ();
   press_screen_x = screen.x;
   press_screen_y = screen.y;
   if (mouse_hide)
      platform.keys.set_unbounded_movement (event.source, true);
   fine_drag = is_fine_press (event.mods);
   knob_drag_active = true;
   drag_index = index;
   drag_steps = -1;
   fine_pulse_phase = 0.f;
   fine_pulse = 0.f;
   // The step count is stored in hundredths, so 0.05 means 5 steps. Counts outside 3 to 99 leave
   // the knob continuous. A stepped knob gives up fine dragging, and with it the morph menu, which
   // needs a fine press.
   const int steps = int (std::floor (e.FFX_PARAM [FFX_PARAM_STEPS] * 100.f));
   if (steps >= 3 && steps <= 99)
   {
      drag_steps = steps;
      fine_drag = false;
   }
   // A host parameter with a list of choices overrides the element's own step count. With two
   // choices drag_steps is 2, which mouseDrag treats like an unstepped knob.
   if (HOST_PARAMS != nullptr && e.FFX_HOST_PARAM >= 0 && e.FFX_HOST_PARAM < int (HOST_PARAMS->size ()))
   {
      const TAVO_HOST_PARAM *record = (*HOST_PARAMS) [size_t (e.FFX_HOST_PARAM)];
      if (record != nullptr && record->is_choice && record->param_choice != nullptr
          && record->param_choice->choices.size () > 1)
      {
         drag_steps = record->param_choice->choices.size ();
         fine_drag = false;
      }
   }
   Set_Parameter_from_GUI (index, 1, drag_start_value);
}

void TAVO_OPENGL_FINAL_FX::mouseDrag (const juce::MouseEvent &event)
{
   if (! knob_drag_active || drag_index < 0)
      return;
   const int dy = event.getScreenY () - press_screen_y;
   // Screen y grows downward, so moving up makes delta negative and raises the value. The full
   // range takes about 172 pixels, or 10000 in a fine drag.
   float delta = float (dy) * (fine_drag ? 0.0001f : 0.0058f);
   // Fewer steps make the knob quicker: 5 steps triple the rate, for a full range in about 57
   // pixels, while 30 steps halve it.
   if (! fine_drag && drag_steps >= 3)
      delta *= 15.f / float (drag_steps);
   float v = drag_start_value - delta;
   if (v <= 0.f)
   {
      v = 0.f;
      // Moves the anchor so that the value is exactly 0 at the present pointer position, and
      // turning back acts at once. From 0.2, dragging 50 pixels down gives delta 0.29 and a new
      // anchor of 0.29; 10 pixels back up then gives 0.29 - 0.232 = 0.058. The upper limit works
      // the same way.
      drag_start_value = delta;
   }
   else if (v >= 1.f)
   {
      v = 1.f;
      drag_start_value = delta + 1.f;
   }
   const bool now = Set_Parameter_from_GUI (drag_index, 0, v);
   if (fine_drag || now)
      repaint ();
}

void TAVO_OPENGL_FINAL_FX::mouseUp (const juce::MouseEvent &event)
{
   if (button_down)
   {
      // The element is looked up again because only its index was kept since the press.
      if (element_at (button_index) != nullptr)
      {
         const bool grid = button_multi;
         // A latching single button made its whole change at the press.
         if (grid || ! is_latching (*element_at (button_index)))
         {
            if (grid)
               button_multi = false;
            else
               Set_Parameter_from_GUI (button_index, 0, 0.f);
            Set_Parameter_from_GUI (button_index, 2, 0.f);
            post_command_to_parent (*this, TAVO_GUI_MAIN::CMD_CONTROL_CHANGED);
         }
      }
      button_down = false;
      button_index = -1;
   }
   if (knob_drag_active)
      release_knob (event);
}

void TAVO_OPENGL_FINAL_FX::release_knob (const juce::MouseEvent &event)
{
   const int index = drag_index;
   FFX_Element *e = index >= 0 ? element_at (index) : nullptr;
   if (index >= 0)
      post_command_to_parent (*this, TAVO_GUI_MAIN::CMD_CONTROL_CHANGED);
   if (e != nullptr)
   {
      // Brings the wheel's running value in line with the drag, so that wheel steps on a stepped
      // knob continue from where it was left.
      wheel_value = clamp_01 (e->FFX_POS_CURRENT_IN);
      const juce::Point <int> screen = event.getScreenPosition ();
      const float distance = std::hypot (float (screen.x - press_screen_x), float (screen.y - press_screen_y));
      // Screen positions are whole pixels, so a rounded distance of 0 means the pointer was let go
      // on the very pixel it was pressed on.
      const bool morph_click = fine_drag && std::lround (distance) == 0 && name_contains (*e, "MORPHMENUSRC1");
      if (mouse_hide)
      {
         platform.keys.set_unbounded_movement (event.source, false);
         platform.keys.set_cursor (*this, juce::MouseCursor::NoCursor);
         cursor_restore_pending = true;
      }
      const int target = morph_click ? find_morph_target (index) : -1;
      if (target >= 0 && _get_VELQ_Is_an_Update ())
      {
         cursor_restore_pending = false;
         platform.keys.set_cursor (*this, juce::MouseCursor::NormalCursor);
         // The knob's gesture is closed before the menu is armed, so the parameter is not left
         // open while the menu waits for an answer.
         Set_Parameter_from_GUI (index, 2, 0.f);
         set_FFX_Label_Value (index, nullptr, true);
         arm_morph_menu (target, float (e->FFX_POS_CURRENT_IN));
      }
      else
      {
         Set_Parameter_from_GUI (index, 2, 0.f);
         set_FFX_Label_Value (index, nullptr, true);
      }
   }
   drag_index = -1;
   knob_drag_active = false;
   fine_drag = false;
}

// Closes open gestures and forgets each index and pointer into the element list. It has to run
// while the list still holds the elements those indexes were taken from.
void TAVO_OPENGL_FINAL_FX::drop_element_references ()
{
   if (knob_drag_active)
   {
      if (drag_index >= 0)
         Set_Parameter_from_GUI (drag_index, 2, 0.f);
      if (mouse_hide)
      {
         // There is no mouse event to take the source from here, so the desktop's main mouse
         // stands in for it.
         platform.keys.set_unbounded_movement (juce::Desktop::getInstance ().getMainMouseSource (), false);
         cursor_restore_pending = true;
      }
   }
   knob_drag_active = false;
   drag_index = -1;
   fine_drag = false;
   if (button_down)
   {
      // A latching single button made its whole change at the press.
      const FFX_Element *e = element_at (button_index);
      if (e != nullptr && (button_multi || ! is_latching (*e)))
         Set_Parameter_from_GUI (button_index, 2, 0.f);
   }
   button_down = false;
   button_index = -1;
   button_multi = false;
   wheel_index = -1;
   wheel_active = false;
   wheel_glow_index = -1;
   hover_index = -1;
   morph_menu_pending = false;
   discard_morph ();
}

// The last matching element wins, and -1 means none. The curve test is what lets arm_morph_menu
// use FFX_CURVES at this index without checking it again.
int TAVO_OPENGL_FINAL_FX::find_morph_target (int dragged) const
{
   int target = -1;
   for (size_t i = 0; i < FFX_ALL_ELEMENTS->size () && i < size_t (MAX_ELEMENTS); ++i)
   {
      const FFX_Element *e = (*FFX_ALL_ELEMENTS) [i];
      if (int (i) != dragged && e != nullptr && e->FFX_TYPE == FFX_TYPE_CURVE_MORPH
          && name_contains (*e, "MORPHMENUDST1") && FFX_CURVES [i] != nullptr)
         target = int (i);
   }
   return target;
}

void TAVO_OPENGL_FINAL_FX::mouseDoubleClick (const juce::MouseEvent &event)
{
   if (FFX_ALL_ELEMENTS == nullptr)
      return;
   const juce::Point <int> p = event.getPosition ();
   for (size_t i = 0; i < FFX_ALL_ELEMENTS->size (); ++i)
   {
      FFX_Element *e = (*FFX_ALL_ELEMENTS) [i];
      if (e == nullptr || e->FFX_TYPE != FFX_TYPE_KNOB || ! hit_disc (*e, p))
         continue;
      const juce::String name = FFX_Element::text_of (e->FFX_NAME);
      const juce::String short_name = name.upToFirstOccurrenceOf (":", false, false);
      // Note knobs, known by the part of the name before the first colon, move an octave: up on
      // the right half, down on the left. Other knobs return to their default.
      if (short_name.containsIgnoreCase ("Note"))
      {
         const float centre = (e->FFX_X + e->FFX_W * 0.5f) * float (getWidth ());
         const int step = float (p.x) >= centre ? 12 : -12;
         const float value = e->FFX_POS_CURRENT_IN;
         int note = 0;
         if (value >= 1.f)
            note = 127;
         else if (value > 0.f)
            note = std::clamp (int (std::floor ((value + 0.003937008f) * 127.f)), 0, 127);
         note = std::clamp (note + step, 0, 127);
         // Both ends are set exactly instead of through the rounded factor 1 / 127. Note 72 gives
         // about 0.5669.
         const float v = note == 0 ? 0.f : note == 127 ? 1.f : float (note) * 0.007874016f;
         Set_Parameter_from_GUI (int (i), 0, v);
      }
      else
         Set_Parameter_from_GUI (int (i), 0, e->FFX_POS_DEFAULT);
      wheel_value = clamp_01 (e->FFX_POS_DEFAULT);
      knob_drag_active = false;
      return;
   }
}

void TAVO_OPENGL_FINAL_FX::mouseWheelMove (const juce::MouseEvent &event, const juce::MouseWheelDetails &wheel)
{
   if (! use_mouse_wheel || FFX_ALL_ELEMENTS == nullptr)
      return;
   const float scale = event.mods.isShiftDown () ? 0.05f : 0.5f;
   float d = wheel.deltaY * scale;
   // JUCE sets isReversed when the system has inverted the scroll direction; negating undoes that,
   // so the wheel turns a knob the same way under either setting.
   if (wheel.isReversed)
      d = -d;
   const juce::Point <int> p = event.getPosition ();
   for (size_t i = 0; i < FFX_ALL_ELEMENTS->size (); ++i)
   {
      FFX_Element *e = (*FFX_ALL_ELEMENTS) [i];
      if (e == nullptr || e->FFX_TYPE != FFX_TYPE_KNOB || ! hit_disc (*e, p))
         continue;
      wheel_active = true;
      wheel_glow_index = int (i);
      wheel_glow = 4.f;
      const float step_param = e->FFX_PARAM [FFX_PARAM_STEPS];
      const int steps = int (std::floor (step_param * 100.f));
      float v = 0.f;
      if (step_param >= 1.f || step_param <= 0.f || steps < 3)
         v = clamp_01 (e->FFX_POS_CURRENT_IN + d * 0.333f);
      else
      {
         // A stepped knob adds wheel movement to an unsnapped running value. A delta of 0.1 moves
         // it by only 0.01665, which snapping from the current position would lose each time.
         // Moving to another knob reloads the value.
         if (wheel_index != int (i))
         {
            wheel_value = clamp_01 (e->FFX_POS_CURRENT_IN);
            wheel_index = int (i);
         }
         wheel_value = wheel_value + d * 0.333f;
         v = snap_to_steps (step_param, clamp_01 (wheel_value));
      }
      Set_Parameter_from_GUI (int (i), 0, v);
   }
}

// Returning true marks the key as used, so JUCE does not offer it to the parent components.
bool TAVO_OPENGL_FINAL_FX::keyPressed (const juce::KeyPress &)
{
   return true;
}

bool TAVO_OPENGL_FINAL_FX::keyStateChanged (bool)
{
   return true;
}

// JUCE's default passes modifier changes on to the parent; this empty override ends them here.
void TAVO_OPENGL_FINAL_FX::modifierKeysChanged (const juce::ModifierKeys &)
{
}

bool TAVO_OPENGL_FINAL_FX::is_latching (const FFX_Element &e)
{
   return FFX_is_Latching (e.FFX_PARAM);
}

// Copies the curve into a shape this object owns, so later changes to the curve do not alter what
// the menu offers. Target has to come from find_morph_target. An earlier shape that was never used
// is deleted first.
void TAVO_OPENGL_FINAL_FX::arm_morph_menu (int target, float position)
{
   const TAVO_SHAPE_Short *curve = FFX_CURVES [target];
   delete morph_shape;
   morph_shape = new TAVO_SHAPE_Store ();
   morph_shape->clear_segments ();
   for (const TAVO_SHAPE_SEGMENT_Short *s : curve->segments)
      if (s != nullptr)
         morph_shape->add_segment (s->X1, s->Y1, s->CX, s->CY, s->X2, s->Y2);
   morph_shape->ST = curve->ST;
   morph_shape->SP = curve->SP;
   morph_shape->LI = false;
   morph_target = (*FFX_ALL_ELEMENTS) [size_t (target)];
   morph_target_count = morph_target->FFX_SHAPE_COUNT;
   morph_can_insert = morph_target_count < 10;
   morph_position = position;
   morph_menu_pending = true;
}

// Rounds the knob position to one of the slots 0 to count - 2. With count 6 there are n = 4
// intervals, and position 0.6 gives (0.6 + 0.125) * 4 = 2.9, so slot 2. The n == 0 test also keeps
// the division below from dividing by zero.
int TAVO_OPENGL_FINAL_FX::morph_insert_index (int count, float position)
{
   if (count < 2)
      return 0;
   const int n = count - 2;
   if (position >= 1.f)
      return n;
   if (position <= 0.f || n == 0)
      return 0;
   return std::clamp (int (std::floor ((position + 0.5f / float (n)) * float (n))), 0, n);
}

void TAVO_OPENGL_FINAL_FX::run_morph_menu ()
{
   morph_menu_pending = false;
   juce::PopupMenu menu;
   menu.addItem (1, "INSERT THIS MORPH", morph_can_insert);
   menu.addItem (2, "START WITH THIS MORPH");
   swallow_next_click = true;
   // The answer may arrive after this component is gone; the safe pointer then reads as null and
   // the callback does nothing.
   juce::Component::SafePointer <TAVO_OPENGL_FINAL_FX> self (this);
   platform.dialogs.popup_menu (menu, [self] (int choice)
   {
      if (self != nullptr)
         self->morph_menu_chosen (choice);
   });
}

void TAVO_OPENGL_FINAL_FX::morph_menu_chosen (int choice)
{
   swallow_next_click = false;
   if ((choice != 1 && choice != 2) || morph_shape == nullptr || morph_target == nullptr)
   {
      discard_morph ();
      return;
   }
   if (choice == 1)
   {
      post_morph (CMD_ENGINE_INSERT_SHAPE, morph_insert_index (morph_target_count, morph_position));
      return;
   }
   juce::Component::SafePointer <TAVO_OPENGL_FINAL_FX> self (this);
   platform.dialogs.ok_cancel ("Delete All Current Shapes ?", "Delete All Current Shapes, and start with this morph shape ?",
      [self] (bool ok)
   {
      if (self == nullptr)
         return;
      // Both pointers are tested again because drop_element_references may have discarded the
      // morph while the question was open.
      if (ok && self->morph_shape != nullptr && self->morph_target != nullptr)
         self->post_morph (CMD_ENGINE_REPLACE_ALL_SHAPES, 0);
      else
         self->discard_morph ();
   });
}

void TAVO_OPENGL_FINAL_FX::post_morph (int code, int insert_index)
{
   // The engine takes the shape over.
   TAVO_SHAPE_Store *shape = morph_shape;
   // Cleared before posting so that a later discard_morph cannot delete a shape the engine now
   // owns. Callers have to make sure morph_target is set, as its IDs address the message.
   morph_shape = nullptr;
   ___POST (true, code, false, 0, morph_target->ID_LV, 0, morph_target->ID_SG, 0.f, 0.f, 0.f, insert_index, 0, 0, shape, nullptr);
   morph_target = nullptr;
}

// Harmless when nothing is held. The shape is owned here and deleted; the target belongs to the
// element list and is only forgotten.
void TAVO_OPENGL_FINAL_FX::discard_morph ()
{
   delete morph_shape;
   morph_shape = nullptr;
   morph_target = nullptr;
}
