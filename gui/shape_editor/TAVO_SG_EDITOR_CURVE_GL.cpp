#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "core/SG_Shape_Index.h"
#include "gui/widgets/Parent_Command.h"
#include "modulation/SG.h"
#include "modulation/SHAPE_DRAW_Data.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{

// Whether the label holds the marker, ignoring case; the label is bytes
// that need not end inside the array.
bool label_has_marker (const char *label, size_t size, const char *marker)
{
   const size_t len = strnlen (label, size);
   const size_t m = std::strlen (marker);
   for (size_t i = 0; i + m <= len; ++i)
   {
      size_t k = 0;
      while (k < m && std::tolower ((unsigned char) label [i + k]) == std::tolower ((unsigned char) marker [k]))
         ++k;
      if (k == m)
         return true;
   }
   return false;
}

} // namespace

TAVO_SG_EDITOR_CURVE_GL::TAVO_SG_EDITOR_CURVE_GL (const Editor_Platform &platform_, juce::Random seed_source)
:  draw_data (new SHAPE_DRAW_Data ())
,  edited_shape (new TAVO_SHAPE ())
,  preview_shape (new TAVO_SHAPE ())
,  draw_copy (new TAVO_SHAPE_Short ())
,  block_grid (new std::vector <float> ())
,  select_grid (new std::vector <float> ())
,  snap_list_x (new std::vector <float> ())
,  snap_list_y (new std::vector <float> ())
,  platform (platform_)
{
   edited_shape->insert_segment (new TAVO_SHAPE_SEGMENT (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f), 0);
   capture_shape = new TAVO_SHAPE (edited_shape);
   draw_copy->update (edited_shape);

   seeds = seed_source;
   for (int k = 0; k < NBR_RND; ++k)
   {
      rnd_base [k] = seeds.nextInt (999999);
      rnd [k].setSeed (rnd_base [k]);
   }

   // The first tick then measures from the view's creation.
   last_tick_ms = platform.clock.millisecond_counter ();
   const juce::Rectangle <int> monitor = platform.display.monitor_area (*this);
   monitor_area = monitor;
   const int mx = monitor.getX ();
   const int my = monitor.getY ();
   frame_planner.monitor_hash = my * my + (mx + my) * (mx + my);

   setOpaque (true);
   startTimer (TIMER_MS);
}

TAVO_SG_EDITOR_CURVE_GL::~TAVO_SG_EDITOR_CURVE_GL ()
{
   // The render thread must stop before anything it reads goes.
   shutdownOpenGL ();
   stopTimer ();
   delete draw_data;
   delete edited_shape;
   delete preview_shape;
   delete capture_shape;
   delete draw_copy;
   for (TAVO_SHAPE *&shape : op_shapes)
   {
      delete shape;
      shape = nullptr;
   }
   delete block_grid;
   delete select_grid;
   delete snap_list_x;
   delete snap_list_y;
}

void TAVO_SG_EDITOR_CURVE_GL::resized ()
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   if (w <= 0.f || h <= 0.f)
      return;
   // The drawing area keeps the same margin on all four sides; a wide,
   // short view would leave it no height, and the mapping divides by it.
   const float sx = std::max (1.f, 0.946f * zoom * w);
   const float sy = std::max (1.f, h - (w - sx));
   zoom_x = 0.946f * zoom;
   scale_x = sx;
   scale_y = sy;
   zoom_y = sy / h;
}

juce::Point <float> TAVO_SG_EDITOR_CURVE_GL::to_area (juce::Point <float> p) const
{
   const float w = float (getWidth ());
   const float h = float (getHeight ());
   if (w <= 0.f || h <= 0.f)
      return {};
   return { ((p.x / w - 0.5f) / zoom_x + 0.5f) * scale_x, ((p.y / h - 0.5f) / zoom_y + 0.5f) * scale_y };
}

int TAVO_SG_EDITOR_CURVE_GL::area_width () const
{
   return std::max (1, int (scale_x));
}

int TAVO_SG_EDITOR_CURVE_GL::area_height () const
{
   return std::max (1, int (scale_y));
}

bool TAVO_SG_EDITOR_CURVE_GL::shown () const
{
   for (const juce::Component *c = this; c != nullptr; c = c->getParentComponent ())
   {
      if (! c->isVisible ())
         return false;
   }
   return true;
}

int TAVO_SG_EDITOR_CURVE_GL::hit_test (float nx, float ny, int width, int height)
{
   if (bezier == nullptr || edited_shape->segments.empty ())
      return HIT_NONE;
   float x = 0.f;
   float y = 0.f;
   int index = -1;
   const int kind = edited_shape->get_X_Y_From_shape (nx, ny, std::max (1, width), std::max (1, height), &x, &y, &index,
                                                      bezier, block_mode);
   if (kind == HIT_NONE || index < 0 || index >= int (edited_shape->segments.size ()))
      return HIT_NONE;
   hit_x = x;
   hit_y = y;
   hit_index = index;
   return kind;
}

void TAVO_SG_EDITOR_CURVE_GL::set_hint (int id)
{
   hint_id = id;
   post_command_to_parent (*this, 5090);
}

void TAVO_SG_EDITOR_CURVE_GL::set_cursor (juce::MouseCursor::StandardCursorType cursor)
{
   platform.keys.set_cursor (*this, cursor);
}

void TAVO_SG_EDITOR_CURVE_GL::clear_point_indices ()
{
   std::fill (std::begin (point_indices), std::end (point_indices), -1);
}

void TAVO_SG_EDITOR_CURVE_GL::load_current_curve ()
{
   if (SG_current == nullptr)
      return;
   const int n = int (SG_current->SG_LFO_SHAPE.size ());
   shape_index = SG_get_Shape_Index (SG_current->data->SGC_GUI_CURRENT_IN [4], n);
   if (shape_index < n && SG_current->SG_LFO_SHAPE [shape_index] != nullptr)
      SG_current->SG_LFO_SHAPE [shape_index]->update_to_SHAPE (edited_shape);
   edited_shape->Repare_in_case_lot_of_point_mess (false);
}

void TAVO_SG_EDITOR_CURVE_GL::update_SG_Current (SG *sg)
{
   if (sg == nullptr || sg->data == nullptr)
      return;
   SG_current = sg;
   const SG_DATA &d = *sg->data;
   SG_id [0] = d.ID_RK;
   SG_id [1] = d.ID_LV;
   SG_id [2] = d.ID_FX;
   SG_id [3] = d.ID_SG;
   const int before = shape_index;
   load_current_curve ();
   if (block_mode)
      Reselect ();
   if (shape_index != before)
      Generate_Move_All_Select_Grid (false);
   ansnap = label_has_marker (d.SG_FINAL_LABEL, sizeof (d.SG_FINAL_LABEL), ":ANSNAP:");
}

void TAVO_SG_EDITOR_CURVE_GL::reset_SG_SHAPE_SELECT ()
{
   repeat_count = -1;
   const int before = shape_index;
   load_current_curve ();
   if (shape_index != before)
      Snapshot_for_Capture ();
   if (block_mode)
      Reselect ();
   if (shape_index != before)
      Generate_Move_All_Select_Grid (false);
}

void TAVO_SG_EDITOR_CURVE_GL::Snapshot_for_Capture ()
{
   delete capture_shape;
   capture_shape = new TAVO_SHAPE (edited_shape);
}

void TAVO_SG_EDITOR_CURVE_GL::mouseEnter (const juce::MouseEvent &)
{
   mouse_outside = false;
}

void TAVO_SG_EDITOR_CURVE_GL::mouseExit (const juce::MouseEvent &)
{
   mouse_outside = true;
   pencil_col [0] = 0.f;
   pencil_col [1] = 0.f;
}

void TAVO_SG_EDITOR_CURVE_GL::record_click (const juce::MouseEvent &e, bool is_double)
{
   click_px [0] = e.position.x;
   click_px [1] = e.position.y;
   click_shift = e.mods.isShiftDown ();
   click_double = is_double;
   if (e.mods.isRightButtonDown ())
      click_flash_r = 1.f;
   else
      click_flash_l = 1.f;
}

void TAVO_SG_EDITOR_CURVE_GL::mouseWheelMove (const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel)
{
   float d = 4.f * wheel.deltaY;
   if (wheel.isReversed)
      d = -d;
   if (e.mods.isShiftDown ())
   {
      zoom = std::clamp (zoom + 2.f * d, 0.6f, 1.f);
      resized ();
      return;
   }
   wheel_accu += d;
   if (wheel_accu > 1.f)
   {
      wheel_accu -= 1.f;
      post_command_to_parent (*this, 5019);
   }
   else if (wheel_accu < 0.f)
   {
      wheel_accu += 1.f;
      post_command_to_parent (*this, 5020);
   }
}

