#include "gui/shell/TAVO_GUI_MAIN.h"

#include "core/COMMAND_POST.h"
#include "core/FFX_Element.h"
#include "core/TAVO_Engine_Lifecycle.h"
#include "core/VELQ_PREFERENCES.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_COMMON.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"
#include "gui/shape_editor/TAVO_SG_EDITOR_PROPS.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_VUMETER.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
float clamp_level (float v)
{
   return std::isfinite (v) ? std::clamp (v, 0.f, 1.f) : 0.f;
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

void TAVO_GUI_MAIN::apply_preference (int index, bool on)
{
   TAVO_OPENGL_FINAL_FX *surface = final_fx;
   switch (index)
   {
   case VELQ_PREFERENCE_Allow_ESC_Key:
      if (shape_editor != nullptr && shape_editor->tool_panel != nullptr)
         shape_editor->tool_panel->escape_closes = on;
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
   boxes.swap (pending_boxes);
   for (const Box &box : boxes)
      platform.dialogs.message_box (box.title, box.text, [] {});
}

void TAVO_GUI_MAIN::begin_surface_update ()
{
   final_fx->hand_over.begin_update ();
   final_fx->monitor_area = platform.display.monitor_area (*this);
}

void TAVO_GUI_MAIN::take_surface_elements (COMMAND_POST &record)
{
   auto *list = static_cast <std::vector <FFX_Element *> *> (record.payload);
   // A refused list stays the record's, so that its deletion frees it.
   if (list->size () >= size_t (TAVO_OPENGL_FINAL_FX::MAX_ELEMENTS))
      return;
   begin_surface_update ();
   final_fx->clear_and_delete_FFX_ALL_ELEMENTS ();
   final_fx->FFX_ALL_ELEMENTS = static_cast <std::vector <FFX_Element *> *> (record.take_payload ());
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
         if (preset_bar != nullptr && record->text != nullptr)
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
      case CMD_GUI_VALUE_LABEL:
         if (final_fx != nullptr)
            final_fx->set_FFX_Label_Value (record->i1, record->text, record->i2 == 1);
         record->free_text ();
         break;
      case CMD_GUI_TREE_REBUILT:
         if (preset_bar != nullptr && record->text != nullptr)
         {
            std::fill (std::begin (preset_bar->design_name), std::end (preset_bar->design_name), char (0));
            std::strncpy (preset_bar->design_name, record->text, sizeof (preset_bar->design_name) - 1);
         }
         record->free_text ();
         repaint ();
         break;
      case CMD_GUI_PRESET_HEADER:
      case CMD_GUI_PRESET_NO_END:
      case CMD_GUI_PRESET_BASE64:
      case CMD_GUI_PRESET_ARCHIVE:
      case CMD_GUI_PRESET_ERROR_5:
         pending_boxes.push_back ({ "Failed to Load...", "Could not load Preset...(error " + juce::String (record->code - CMD_GUI_PRESET_HEADER + 1) + ")" });
         break;
      case CMD_GUI_PRESET_PERMISSION:
         pending_boxes.push_back ({ "Failed to Load...", "There was an error loading this file, it could be a permission problem, please check your permissions.(error 6)" });
         break;
      case CMD_GUI_EDITOR_CLOSED:
         close_shape_editor ();
         break;
      case CMD_GUI_PREFERENCE:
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
