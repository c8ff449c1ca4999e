/*
 * Applies the records the engine sent to the GUI. COMMAND_execute_GUI_POST walks the list, picks a
 * handler by the record's code and clears pending once a record is dealt with. The handlers for
 * the element list, control states and band displays work between begin_surface_update and
 * hand_over.end_update. A payload is either taken over, as with the element list and the
 * generator, or read and then freed. Message boxes are queued in pending_boxes and shown by
 * show_pending_boxes after the walk, since a box may run a nested message loop.
 */
#include "gui/shell/TAVO_GUI_MAIN.h"

#include "core/COMMAND_POST.h"
#include "core/FFX_Element.h"
#include "core/FFX_SG_STATE.h"
#include "core/TAVO_HOST_PARAM.h"
#include "core/TAVO_Engine_Lifecycle.h"
#include "core/VELQ_PREFERENCES.h"
#include "core/VELQ_Preset_File.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_LOAD.h"
#include "gui/shape_editor/TAVO_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/widgets/TAVO_ARRAY.h"
#include "gui/widgets/TAVO_KNOB_SHOW.h"
#include "modulation/SG.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The tool panel's command that selects its block-editing pencil.
constexpr int TOOL_PANEL_BLOCK_PENCIL = 5009;

float clamp_level (float v)
{
   return std::isfinite (v) ? std::clamp (v, 0.f, 1.f) : 0.f;
}

// A generator shown anew starts without a gesture of the old one: no drag,
// hover or block edit in progress and nothing selected.
void clear_pointer_state (TAVO_SG_EDITOR_CURVE_GL &view)
{
   view.pencil_col [0] = 0.f;
   view.pencil_col [1] = 0.f;
   view.pencil_y = 1.f;
   view.mouse_xy [0] = 0.f;
   view.mouse_xy [1] = 0.f;
   view.hover_point = false;
   view.hover_point_fade = 0.f;
   view.hover_point_2 = false;
   view.hover_point_2_fade = 0.f;
   view.select_zone = false;
   view.select_zone_fade = 0.f;
   view.axis_lock = 0;
   view.block_l = 0.f;
   view.block_r = 0.f;
   view.start_drag = false;
   view.start_at_press = 0.f;
   view.block_flash = 0.f;
   view.flash_l = 0.f;
   view.flash_r = 0.f;
   if (view.edited_shape != nullptr)
      for (TAVO_SHAPE_SEGMENT *seg : view.edited_shape->segments)
         seg->clear_Selection ();
}

void set_meter (TAVO_VUMETER *meter, const COMMAND_POST &record, bool no_audio)
{
   if (meter == nullptr)
      return;
   meter->level_l = clamp_level (record.f1);
   meter->level_r = clamp_level (record.f2);
   meter->no_audio = no_audio;
}
}

// Switches one preference on or off in the part of the GUI that acts on it. Parts that do not
// exist are skipped and an unknown index changes nothing, so the editor can run this for the whole
// range of preferences at construction.
void TAVO_GUI_MAIN::apply_preference (int index, bool on)
{
   TAVO_OPENGL_FINAL_FX *surface = final_fx;
   switch (index)
   {
   case VELQ_PREFERENCE_Allow_ESC_Key:
      if (shape_editor != nullptr && shape_editor->props_panel != nullptr)
         shape_editor->props_panel->escape_closes = on;
      break;
   case VELQ_PREFERENCE_show_clicksforOBS:
      if (shape_editor != nullptr && shape_editor->curve_view != nullptr)
         shape_editor->curve_view->click_overlay = on;
      break;
   case VELQ_PREFERENCE_show_Animation: if (surface != nullptr) surface->show_animation = on; break;
   case VELQ_PREFERENCE_show_Flux:      if (surface != nullptr) surface->show_flux = on; break;
   case VELQ_PREFERENCE_MouseWheel:     if (surface != nullptr) surface->use_mouse_wheel = on; break;
   case VELQ_PREFERENCE_Waveform:       if (surface != nullptr) surface->show_waveform = on; break;
   case VELQ_PREFERENCE_MouseHide:      if (surface != nullptr) surface->mouse_hide = on; break;
   default:                             break;
   }
}

void TAVO_GUI_MAIN::show_pending_boxes ()
{
   std::vector <Box> boxes;
   // The queue is emptied before the first box opens. If a box runs a nested message loop and more
   // boxes are queued meanwhile, they go into pending_boxes and not into the vector being walked
   // here.
   boxes.swap (pending_boxes);
   for (const Box &box : boxes)
      platform.dialogs.message_box (box.title, box.text, [] {});
}

// Opens a change of the surface's shared data and refreshes the monitor area within it. Each
// caller must reach hand_over.end_update () on all its paths; an early return belongs before this
// call, as in take_surface_elements.
void TAVO_GUI_MAIN::begin_surface_update ()
{
   final_fx->hand_over.begin_update ();
   final_fx->monitor_area = platform.display.monitor_area (*this);
}

// Replaces the surface's whole element list with the one in the record and rebuilds the curve
// copies that go with it. The caller makes sure that the surface and the payload exist.
void TAVO_GUI_MAIN::take_surface_elements (COMMAND_POST &record)
{
   auto *list = static_cast <std::vector <FFX_Element *> *> (record.payload);
   // A refused list stays the record's, so that its deletion frees it.
   if (list->size () >= size_t (TAVO_OPENGL_FINAL_FX::MAX_ELEMENTS))
      return;
   // References into the old elements have to go before the elements are deleted below.
   final_fx->drop_element_references ();
   begin_surface_update ();
   final_fx->clear_and_delete_FFX_ALL_ELEMENTS ();
   final_fx->FFX_ALL_ELEMENTS = static_cast <std::vector <FFX_Element *> *> (record.take_payload ());
   // The loop covers all slots and not just the new list's length: with 10 elements, slots from 10
   // up get a null element, so their old copies are deleted and stay null.
   for (int i = 0; i < TAVO_OPENGL_FINAL_FX::MAX_ELEMENTS; ++i)
   {
      const FFX_Element *element = (size_t (i) < list->size ()) ? (*list) [size_t (i)] : nullptr;
      const bool curve_kind = element != nullptr
         && (element->FFX_TYPE == FFX_TYPE_CURVE || element->FFX_TYPE == FFX_TYPE_CURVE_MORPH || element->FFX_TYPE == FFX_TYPE_CURVE_EMPTY);
      delete final_fx->FFX_CURVES [i];
      final_fx->FFX_CURVES [i] = nullptr;
      if (curve_kind && element->FFX_CURVE != nullptr)
      {
         final_fx->FFX_CURVES [i] = new TAVO_SHAPE_Short ();
         element->FFX_CURVE->copy_to_short (final_fx->FFX_CURVES [i]);
      }
   }
   final_fx->hand_over.end_update ();
   final_fx->repaint ();
}

// Renews the surface's copy of one curve and reports whether its SP changed. The index must be
// that of an existing element whose FFX_CURVE is set. The first copy has nothing to compare with
// and returns false. If the new copy's SP is 1500 and the old one's was 1, the element's own curve
// gets 1000 and the result is true.
bool TAVO_GUI_MAIN::replace_curve_copy (int index, FFX_Element &element, const TAVO_SHAPE_Store &shape)
{
   TAVO_SHAPE_Short *&slot = final_fx->FFX_CURVES [index];
   const bool had_copy = slot != nullptr;
   const float old_sp = had_copy ? slot->SP : 0.f;
   delete slot;
   slot = new TAVO_SHAPE_Short ();
   shape.copy_to_short (slot);
   if (! had_copy || slot->SP == old_sp)
      return false;
   element.FFX_CURVE->SP = std::clamp (slot->SP, 0.f, 1000.f);
   return true;
}

// Brings one control up to date with the engine: curve copy, positions, grid and run state. An
// index without an element changes nothing, but the record's payload and extra are freed all the
// same.
void TAVO_GUI_MAIN::take_control_state (COMMAND_POST &record)
{
   begin_surface_update ();
   FFX_Element *element = final_fx->element_at (record.i1);
   if (element != nullptr)
   {
      const auto *shape = static_cast <const TAVO_SHAPE_Store *> (record.payload);
      if (shape != nullptr && element->FFX_CURVE != nullptr && replace_curve_copy (record.i1, *element, *shape))
         final_fx->repaint ();
      const std::vector <TAVO_HOST_PARAM *> *params = final_fx->HOST_PARAMS;
      const int p = element->FFX_HOST_PARAM;
      const TAVO_HOST_PARAM *param = (params != nullptr && p >= 0 && size_t (p) < params->size ()) ? (*params) [size_t (p)] : nullptr;
      // A control that is not being dragged takes all three positions, and so does a dragged
      // choice. A dragged control with a follower takes just the two outputs: with f1 at 0.2 and
      // f2 at 0.6, FFX_POS_CURRENT_IN stays where the drag put it and FFX_POS_CURRENT_OUT becomes
      // 0.6. Any other dragged control keeps all three.
      if (record.i1 != final_fx->drag_index)
      {
         element->FFX_POS_CURRENT_IN = record.f1;
         element->FFX_POS_CURRENT_OUT = record.f2;
         element->FFX_POS_FOLLOW_OUT = record.f3;
      }
      else if (param != nullptr && param->is_choice)
      {
         element->FFX_POS_CURRENT_IN = record.f1;
         element->FFX_POS_CURRENT_OUT = record.f2;
         element->FFX_POS_FOLLOW_OUT = record.f3;
      }
      // The user's drag keeps the value; a follower still shows the engine's.
      else if (param != nullptr && param->has_follow)
      {
         element->FFX_POS_CURRENT_OUT = record.f2;
         element->FFX_POS_FOLLOW_OUT = record.f3;
      }
      element->FFX_GRID_X = record.i2;
      element->FFX_GRID_Y = record.i3;
      element->FFX_SHAPE_COUNT = record.shape_count;
      // The extra part is optional; without it the element keeps its previous run state.
      if (const FFX_SG_STATE *run = record.extra)
      {
         std::copy (std::begin (run->FFX_RUN_A), std::end (run->FFX_RUN_A), element->FFX_RUN_A);
         std::copy (std::begin (run->FFX_RUN_B), std::end (run->FFX_RUN_B), element->FFX_RUN_B);
         std::copy (std::begin (run->FFX_RUN_C), std::end (run->FFX_RUN_C), element->FFX_RUN_C);
         element->FFX_RUN_D = run->FFX_RUN_D;
         element->FFX_ANIMATED = run->FFX_ANIMATED;
         element->FFX_HOST_PLAYING = run->FFX_HOST_PLAYING;
      }
   }
   record.free_payload ();
   final_fx->hand_over.end_update ();
   record.free_extra ();
}

// Renews a curve copy like take_control_state, and for an element whose name carries a band tag
// also copies three of the shape's values into that band's row.
void TAVO_GUI_MAIN::take_band_display (COMMAND_POST &record)
{
   begin_surface_update ();
   FFX_Element *element = final_fx->element_at (record.i1);
   const auto *shape = static_cast <const TAVO_SHAPE_Store *> (record.payload);
   if (element != nullptr && shape != nullptr && element->FFX_CURVE != nullptr)
   {
      replace_curve_copy (record.i1, *element, *shape);
      const juce::String name = FFX_Element::text_of (element->FFX_NAME);
      // The tag is matched without regard to case, so a name with ":band2" fills row 2. The search
      // ends at the first band that matches.
      for (int b = 0; b < TAVO_OPENGL_FINAL_FX::NBR_BANDS; ++b)
         if (name.containsIgnoreCase (":BAND" + juce::String (b)))
         {
            for (int k = 0; k < 3; ++k)
               final_fx->WTSAL_values [b] [k] = shape->values [k];
            break;
         }
   }
   record.free_payload ();
   final_fx->hand_over.end_update ();
}

// Makes the record's generator the current one and shows it in the shape editor. sg_current owns
// it; the editor and its panels hold plain pointers. with_layout is set for
// CMD_GUI_EDITOR_GENERATOR, which also brings the note offset and the split and resets the pointer
// state; CMD_GUI_GENERATOR_COPY leaves those as they are.
void TAVO_GUI_MAIN::open_shape_editor (COMMAND_POST &record, bool with_layout)
{
   // The old generator dies while the editor's parts may still point at it, so all of them are
   // given the new one below before they are laid out or shown.
   delete sg_current;
   sg_current = static_cast <SG *> (record.take_payload ());
   if (shape_editor == nullptr)
      return;
   TAVO_SG_EDITOR_COMMON &editor = *shape_editor;
   editor.SG_current = sg_current;
   editor.SG_id [0] = record.a;
   editor.SG_id [1] = record.b;
   editor.SG_id [2] = record.c;
   editor.SG_id [3] = record.d;
   editor.shape_index = TAVO_SG_EDITOR_COMMON::shape_index_from_morph (sg_current);
   if (editor.curve_view != nullptr)
      editor.curve_view->update_SG_Current (sg_current);
   if (editor.load_panel != nullptr)
      editor.load_panel->update_SG_Current (sg_current);
   if (editor.props_panel != nullptr)
      editor.props_panel->update_SG_Current (sg_current);
   if (with_layout)
   {
      if (editor.curve_view != nullptr)
         editor.curve_view->note_offset = record.i2;
      editor.split_ratio = record.f1;
      editor.resized ();
   }
   if (! editor.isVisible ())
   {
      editor.setVisible (true);
      editor.setEnabled (true);
      if (with_layout)
      {
         editor.setWantsKeyboardFocus (true);
         editor.setInterceptsMouseClicks (true, true);
      }
      resized ();
   }
   if (with_layout && editor.curve_view != nullptr)
   {
      // Runs after update_SG_Current, because the selection is cleared on the shape that the view
      // edits by then.
      clear_pointer_state (*editor.curve_view);
      editor.curve_view->Snapshot_for_Capture ();
   }
}

// Hides the shape editor without deleting it or sg_current, so records that arrive later still
// find the generator. The elements' label flash is cleared even if the editor was hidden already.
void TAVO_GUI_MAIN::close_shape_editor ()
{
   if (shape_editor != nullptr && shape_editor->isVisible ())
   {
      shape_editor->setVisible (false);
      resized ();
   }
   if (final_fx == nullptr)
      return;
   if (final_fx->FFX_ALL_ELEMENTS != nullptr)
      for (FFX_Element *element : *final_fx->FFX_ALL_ELEMENTS)
         if (element != nullptr)
            element->FFX_LABEL_FLASH = 0.f;
   final_fx->repaint ();
   resized ();
}

// Stores the new morph position and refreshes what depends on it. The caller has checked
// sg_current. shape_index_from_morph is given just the generator, so the position has to be
// written before the call.
void TAVO_GUI_MAIN::take_morph_position (float position)
{
   sg_current->data->SGC_GUI_CURRENT_IN [SGC_MORPH] = position;
   if (shape_editor == nullptr)
      return;
   shape_editor->shape_index = TAVO_SG_EDITOR_COMMON::shape_index_from_morph (sg_current);
   if (shape_editor->curve_view != nullptr)
      shape_editor->curve_view->reset_SG_SHAPE_SELECT ();
   if (TAVO_SG_EDITOR_LOAD *browser = shape_editor->load_panel)
   {
      for (TAVO_SHAPE_PREVIEW_CONTAINER *slot : browser->morphSlots)
         if (slot != nullptr)
            slot->repaint ();
      if (browser->morphRow != nullptr)
      {
         browser->morphRow->repaint ();
         browser->morphRow->resized ();
      }
   }
   if (shape_editor->props_panel != nullptr)
      shape_editor->props_panel->reset_SG_SHAPE_SELECT ();
}

// Shows the generator's running values in the curve view and on the knobs. The generator's mode
// decides what the first three values mean; in modes other than those listed the view is left
// alone, but the knobs are still updated.
void TAVO_GUI_MAIN::take_live_values (const SG_EDITOR_SGC_FOR_GUI_UPDATE &values)
{
   if (shape_editor == nullptr)
      return;
   const float p1 = values.generator_values [0];
   const float p2 = values.generator_values [1];
   const float p3 = values.generator_values [2];
   TAVO_SG_EDITOR_CURVE_GL *view = shape_editor->curve_view;
   if (view != nullptr && view->SG_current != nullptr && view->SG_current->data != nullptr)
   {
      switch (view->SG_current->data->SG_MODE)
      {
      case SG_MODE_LFO:
      case SG_MODE_SEQ:
         view->play_pos = p1;
         view->out_value = p3;
         view->playing = values.playing;
         break;
      case SG_MODE_FLW:
      {
         // The follower's input as a place on the edited shape, which its
         // start and speed may move.
         float position = p1;
         const TAVO_SHAPE *shape = view->edited_shape;
         // With SP 1 and ST 0 the input is used as it is, so an input of 1 stays at the right end
         // and does not wrap to 0.
         if (shape != nullptr && (shape->SP != 1.f || shape->ST != 0.f))
         {
            // The whole number 2 does not change the fraction taken below. With ST 0.25, SP 2 and
            // p1 0.5, x is 3.25 and the position is 0.25.
            const float x = shape->ST + 2.f + shape->SP * p1;
            position = std::clamp (x - std::floor (x), 0.f, 1.f);
         }
         view->follow_pos = position;
         view->follow_in = p2;
         view->out_value = p3;
         break;
      }
      default:
         break;
      }
   }
   if (TAVO_SG_EDITOR_PROPS *panel = shape_editor->props_panel)
      for (int i = 0; i < TAVO_SG_EDITOR_PROPS::NBR_KNOBS; ++i)
         if (panel->knobs [i] != nullptr)
            panel->knobs [i]->Update_Values_from_engine (values.control_values [i], values.connected_values [i]);
}

// Handles the pending records in list order. A code outside the range or without a case keeps its
// record pending, which leaves the thumbnail records for the editor's Show_Thumbnails. Handlers
// may take or free a record's payload, text and extra, but the record itself stays in the list and
// is not deleted here.
void TAVO_GUI_MAIN::COMMAND_execute_GUI_POST (std::vector <COMMAND_POST *> *records)
{
   if (records == nullptr)
      return;
   for (COMMAND_POST *record : *records)
   {
      if (record == nullptr || ! record->pending || record->code < CMD_GUI_WINDOW_LOCK || record->code > 542)
         continue;
      switch (record->code)
      {
      case CMD_GUI_WINDOW_LOCK:
         set_surface_ratio (record->f1);
         fade_level = 1.05f;
         repaint ();
         resized ();
         break;
      case CMD_GUI_PRESET_SAVED:
         // The result of the write is in i1. A failure queues a box with the reason and tells the
         // preset bar; success refreshes the preset list with the record's text, which is why the
         // text is freed after both branches.
         if (record->i1 != VELQ_PRESET_WRITTEN)
         {
            const juce::String name = (record->text != nullptr) ? juce::String::fromUTF8 (record->text) : juce::String ();
            pending_boxes.push_back ({ "Failed to Save...",
                                       VELQ_Preset_Not_Saved_Text (name, VELQ_Preset_Write_Reason (record->i1)) });
            if (preset_bar != nullptr)
               preset_bar->preset_not_saved ();
         }
         else if (preset_bar != nullptr && record->text != nullptr)
            preset_bar->refresh_preset_list (record->text);
         record->free_text ();
         break;
      case CMD_GUI_INPUT_METER:
         if (preset_bar != nullptr)
            set_meter (preset_bar->input_meter, *record, record->i1 == 1);
         break;
      case CMD_GUI_OUTPUT_METER:
         if (preset_bar != nullptr)
            set_meter (preset_bar->output_meter, *record, false);
         break;
      case CMD_GUI_SCENE:
         if (final_fx != nullptr && record->payload != nullptr)
            take_surface_elements (*record);
         break;
      case CMD_GUI_MASTER_VALUE:
         if (final_fx != nullptr)
            take_control_state (*record);
         record->free_payload ();
         record->free_text ();
         record->free_extra ();
         if (shape_editor != nullptr && shape_editor->isVisible ())
         {
            shape_editor->setVisible (false);
            resized ();
         }
         break;
      case CMD_GUI_DISPLAY_DATA:
         if (final_fx != nullptr)
            take_band_display (*record);
         record->free_payload ();
         record->free_text ();
         record->free_extra ();
         break;
      case CMD_GUI_VALUE_LABEL:
         if (final_fx != nullptr)
            final_fx->set_FFX_Label_Value (record->i1, record->text, record->i2 == 1);
         record->free_text ();
         break;
      case CMD_GUI_TREE_REBUILT:
         if (preset_bar != nullptr && record->text != nullptr)
         {
            // Zeroing the whole field and copying one byte less than its size keeps the name
            // terminated when it is too long to fit; the excess is cut off.
            std::fill (std::begin (preset_bar->header_name), std::end (preset_bar->header_name), char (0));
            std::strncpy (preset_bar->header_name, record->text, sizeof (preset_bar->header_name) - 1);
         }
         record->free_text ();
         repaint ();
         break;
      case CMD_GUI_PRESET_HEADER:
      case CMD_GUI_PRESET_NO_END:
      case CMD_GUI_PRESET_BASE64:
      case CMD_GUI_PRESET_ARCHIVE:
      case CMD_GUI_PRESET_ERROR_5:
         // The number shown counts from CMD_GUI_PRESET_HEADER, which gives error 1, so these codes
         // have to stay consecutive for the numbers to hold.
         pending_boxes.push_back ({ "Failed to Load...", "Could not load Preset...(error " + juce::String (record->code - CMD_GUI_PRESET_HEADER + 1) + ")" });
         break;
      case CMD_GUI_PRESET_PERMISSION:
         pending_boxes.push_back ({ "Failed to Load...", "There was an error loading this file, it could be a permission problem, please check your permissions.(error 6)" });
         break;
      case CMD_GUI_EDITOR_GENERATOR:
      case CMD_GUI_GENERATOR_COPY:
         if (record->payload != nullptr)
            open_shape_editor (*record, record->code == CMD_GUI_EDITOR_GENERATOR);
         break;
      case CMD_GUI_EDITOR_SHAPE:
         if (sg_current != nullptr)
         {
            // The shape is copied into the generator's own store, so the payload can be freed
            // right after. An index out of range or an empty slot is ignored.
            const auto *shape = static_cast <const TAVO_SHAPE_Store *> (record->payload);
            if (shape != nullptr && record->i1 >= 0 && size_t (record->i1) < sg_current->SG_LFO_SHAPE.size ()
                && sg_current->SG_LFO_SHAPE [size_t (record->i1)] != nullptr)
               sg_current->SG_LFO_SHAPE [size_t (record->i1)]->copy_from_store (shape);
            record->free_payload ();
         }
         break;
      case CMD_GUI_MORPH_GESTURE:
      case CMD_GUI_CONTROL_RELEASED:
         if (sg_current != nullptr && shape_editor != nullptr && shape_editor->curve_view != nullptr)
            shape_editor->curve_view->show_preview = false;
         break;
      case CMD_GUI_EDITOR_CURRENT_SHAPE:
         if (sg_current != nullptr)
         {
            if (shape_editor != nullptr && shape_editor->curve_view != nullptr)
            {
               TAVO_SG_EDITOR_CURVE_GL &view = *shape_editor->curve_view;
               const auto *mix = static_cast <const TAVO_SHAPE_Store *> (record->payload);
               // A record without a shape ends the preview; one with a shape overwrites
               // preview_shape and shows it.
               if (mix != nullptr)
               {
                  mix->update_to_SHAPE (view.preview_shape);
                  view.preview_shape->Repare_in_case_lot_of_point_mess (false);
               }
               view.show_preview = (mix != nullptr);
            }
            record->free_payload ();
         }
         break;
      case CMD_GUI_MORPH_POSITION:
         if (sg_current != nullptr)
            take_morph_position (record->f1);
         break;
      case CMD_GUI_PENCIL_MODE_4:
         if (sg_current != nullptr && shape_editor != nullptr && shape_editor->props_panel != nullptr)
            shape_editor->props_panel->postCommandMessage (TOOL_PANEL_BLOCK_PENCIL);
         break;
      case CMD_GUI_SHAPE_SPEED:
         if (sg_current != nullptr && record->i1 >= 0 && size_t (record->i1) < sg_current->SG_LFO_SHAPE.size ())
         {
            // The stored shape is changed, and also the one in the view if it has the same index:
            // with shape_index 1, a record for shape 1 changes both, one for shape 2 just the
            // store.
            if (TAVO_SHAPE_Store *stored = sg_current->SG_LFO_SHAPE [size_t (record->i1)])
               stored->SP = record->f1;
            if (shape_editor != nullptr && shape_editor->shape_index == record->i1 && shape_editor->curve_view != nullptr
                && shape_editor->curve_view->edited_shape != nullptr)
               shape_editor->curve_view->edited_shape->SP = record->f1;
         }
         break;
      case CMD_GUI_REFRESH_MORPH_SLOTS:
         if (shape_editor != nullptr && shape_editor->curve_view != nullptr && shape_editor->curve_view->edited_shape != nullptr)
            shape_editor->curve_view->flash_all (shape_editor->curve_view->edited_shape);
         break;
      case CMD_GUI_EDITOR_CONTROLS:
         if (const auto *values = static_cast <const SG_EDITOR_SGC_FOR_GUI_UPDATE *> (record->payload))
            take_live_values (*values);
         record->free_payload ();
         break;
      case CMD_GUI_CONTROL_LABEL:
         if (shape_editor != nullptr && shape_editor->props_panel != nullptr && record->text != nullptr)
            shape_editor->props_panel->show_hint (juce::String::fromUTF8 (record->text));
         record->free_text ();
         break;
      case CMD_GUI_EDITOR_CLOSED:
         close_shape_editor ();
         break;
      case CMD_GUI_PREFERENCE:
         // The latency preference is not applied to the GUI but queues a restart notice. For the
         // others, i2 equal to 1 means on.
         if (record->i1 == VELQ_PREFERENCE_Latency)
         {
            if (shape_editor != nullptr)
               pending_boxes.push_back ({ juce::String (TAVO_Engine_Lifecycle::PRODUCT_NAME) + " need restart.",
                                          "Changing " + juce::String (TAVO_Engine_Lifecycle::PRODUCT_NAME) + " latency compensation requires a restart.\n\n"
                                          "Please save your project and reload it to activate changes." });
         }
         else
            apply_preference (record->i1, record->i2 == 1);
         break;
      default:
         continue;   // no handler: the record stays pending
      }
      record->pending = false;
   }
}
