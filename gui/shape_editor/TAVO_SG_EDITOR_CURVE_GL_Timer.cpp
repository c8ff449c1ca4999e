// The curve view's 3 ms tick: what the panel shows of a drag, the values
// the render draws with, the drawing copy and the edit sent to the engine.

#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "gui/widgets/Level_Colors.h"
#include "gui/widgets/Parent_Command.h"
#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Short.h"

#include <algorithm>
#include <cmath>

namespace
{

// Moves the fade towards 1 at up per second while rising, else towards 0
// at down per second; tells whether it moved.
bool step_fade (float &fade, bool rising, float up, float down, float dt)
{
   // The clamp lands exactly on 0 or 1, so the comparison turns false once the fade rests and
   // callers stop repainting. At 9.9 per second a 3 ms tick moves it by about 0.03, a full run in
   // roughly 0.1 s.
   const float before = fade;
   fade = std::clamp (fade + (rising ? up : -down) * dt, 0.f, 1.f);
   return fade != before;
}

// A level that only falls, towards 0; tells whether it moved.
bool fall (float &level, float rate, float dt)
{
   // Resting at 0 reports no movement, while the step that reaches 0 still counts as one, so the
   // final state gets drawn too.
   if (level <= 0.f)
      return false;
   level = std::max (0.f, level - rate * dt);
   return true;
}

uint32_t argb (juce::Colour c)
{
   return c.getARGB ();
}

// A stored 0 stands for "not set" and gives way to the colour of the level. Fully transparent
// black can therefore not be chosen here.
uint32_t or_level (int32_t color, int level)
{
   return (color != 0) ? uint32_t (color) : argb (_get_Level_Color (level));
}

} // namespace

void TAVO_SG_EDITOR_CURVE_GL::timerCallback ()
{
   // A hidden or disabled editor neither animates nor sends.
   if (! shown () || ! isEnabled ())
      return;

   // 1.
   monitor_area = platform.display.monitor_area (*this);
   // The difference is taken in unsigned 32 bits, so it stays right when the counter wraps: from
   // 0xfffffffe to 3 gives 5 ms, a dt of 0.005.
   const uint32_t now = platform.clock.millisecond_counter ();
   const float dt = float (uint32_t (now - last_tick_ms)) * 0.001f;
   last_tick_ms = now;

   // 2.
   if (click_overlay)
   {
      // The |= keeps evaluating its right side, where || would skip the remaining fades as soon as
      // one had moved.
      bool moved = fall (click_flash_l, 3.4f, dt);
      moved |= fall (click_flash_r, 3.4f, dt);
      moved |= step_fade (click_shift_fade, click_shift, 3.4f, 3.4f, dt);
      if (moved)
         repaint ();
   }

   // 3.
   if (is_dragging)
   {
      const float L = block_l;
      const float R = block_r;
      const bool span = block_op == OP_REPEAT_LEFT || block_op == OP_REPEAT_RIGHT || block_op == OP_EXPAND_LEFT
                        || block_op == OP_EXPAND_RIGHT || edge_l_drag || edge_r_drag || selecting;
      // Clearing first makes a drag that covers nothing post 5089. A span counts without sign:
      // 0.25 to 0.5 on a grid of 16 is 4 cells. A move or copy keeps its direction: from op_l 0.5
      // back to 0.25 is -4.
      drag_cells = 0.f;
      if (span)
      {
         if (L != R && grid_x > 0)
            drag_cells = std::fabs (R - L) * float (grid_x);
      }
      else if ((block_op == OP_MOVE || block_op == OP_COPY) && L != op_l)
         drag_cells = (L - op_l) * float (grid_x);
      post_command_to_parent (*this, (drag_cells != 0.f) ? 5088 : 5089);
   }

   // 4.
   hand_over.begin_update ();

   // 5.
   if (SG_current != nullptr && SG_current->data != nullptr)
   {
      const SG_DATA &d = *SG_current->data;
      // The two helper grids are derived from grid_x, so they are rebuilt when it changes and not
      // on each tick. grid_x has to be stored before the calls.
      if (d.SG_GRID_X != grid_x)
      {
         grid_x = d.SG_GRID_X;
         Generate_Move_All_Select_Grid (false);
         Generate_Move_All_Block_Grid ();
      }
      grid_y = d.SG_GRID_Y;
      snap_on = (d.SG_GRID_SNAP == 1);
      sg_mode = d.SG_MODE;
   }
   ends_linked = edited_shape->LI;

   // 6.
   tick_colors ();

   // 7.
   tick_draw_copy ();

   // 8.
   if (engine_update != 0)
   {
      // However many edits set engine_update since the last tick, the parent gets one 5004. An
      // edit flagged while the editor is hidden or disabled stays pending, because the early
      // return leaves the flag alone.
      post_command_to_parent (*this, 5004);
      engine_update = 0;
   }

   // 9. to 13.
   tick_fades (dt);
   // Has to follow tick_fades, since a dragged point copies the point_drag_fade computed there in
   // this same tick.
   tick_segment_flashes (dt);
   tick_segment_highlights (dt);
   tick_value_label (dt);
   step_fade (hover_sel_point_fade, hover_sel_point, 9.9f, 9.9f, dt);
   step_fade (hover_sel_control_fade, hover_sel_control, 9.9f, 9.9f, dt);
   step_fade (point_lit_fade, point_lit, 9.9f, 9.9f, dt);

   // Pairs with begin_update above. Nothing between the two may return early, or the update would
   // stay open.
   hand_over.end_update ();
}

void TAVO_SG_EDITOR_CURVE_GL::tick_colors ()
{
   // Generators shown as 5 bring their own colours, the others get a fixed set. The indices of c
   // and colors don't run in parallel: c [4] feeds colors [5] and c [5] feeds colors [7]. c [1]
   // acts as the switch for c [0], so a background of 0 can be meant.
   const SG_DATA *d = (SG_current != nullptr) ? SG_current->data : nullptr;
   if (d != nullptr && d->SG_GUI_SHOWS_AS == 5)
   {
      const int32_t *c = d->SG_COLOR;
      const int level = d->SG_COLOR_DEFAULT;
      colors [0] = (c [1] != 0) ? uint32_t (c [0]) : 0xff000000u;
      colors [1] = or_level (c [8], level);
      colors [2] = or_level (c [9], level);
      colors [4] = or_level (c [12], level);
      color_fallback = (c [3] == 0);
      colors [3] = or_level (c [3], level);
      colors [5] = (c [4] != 0) ? uint32_t (c [4]) : 0xffddddddu;
      colors [6] = (c [6] != 0) ? uint32_t (c [6]) : argb (juce::Colours::green);
      colors [7] = (c [5] != 0) ? uint32_t (c [5]) : argb (juce::Colours::darkgrey.withAlpha (juce::uint8 (0x80)));
   }
   else
   {
      color_fallback = true;
      colors [0] = 0xff0d0d0du;
      colors [1] = 0xff2d2d2du;
      colors [2] = argb (juce::Colours::grey);
      colors [3] = argb (juce::Colours::seagreen);
      colors [4] = argb (juce::Colours::seagreen);
      colors [5] = argb (juce::Colours::white);
      colors [6] = argb (juce::Colours::green);
      colors [7] = argb (juce::Colours::darkgrey.withAlpha (juce::uint8 (0x80)));
   }
   // Copied for both colour sets. Without data the last values stay.
   if (d != nullptr)
   {
      ffx18 = d->FFX_PARAM [18];
      ffx19 = d->FFX_PARAM [19];
   }
}

void TAVO_SG_EDITOR_CURVE_GL::tick_draw_copy ()
{
   copy_hand_over.begin_update ();
   {
      // The lock is held for the whole update, so a reader that takes draw_lock never meets a
      // half-written shape. A preview replaces the edited shape in the drawing alone; edited_shape
      // itself is left as it is.
      const juce::ScopedLock lock (draw_lock);
      draw_copy->update (show_preview ? preview_shape : edited_shape);
   }
   copy_hand_over.end_update ();
}

void TAVO_SG_EDITOR_CURVE_GL::tick_fades (float dt)
{
   step_fade (intro_fade, true, 5.5f, 5.5f, dt);
   // The overlay shows these two: with a GL context attached it is painted
   // only when asked.
   bool overlay_moved = step_fade (block_fade, block_mode, 5.5f, 5.5f, dt);
   step_fade (snap_fade, snap_on, 7.f, 7.f, dt);
   step_fade (block_fade_2, block_mode, 4.9f, 4.9f, dt);
   if (repeat_flash > 0.f)
   {
      // From 1 the flash lasts about 1.3 s. The count is dropped on the tick that ends it, so it
      // stays available as long as the flash can be seen.
      fall (repeat_flash, 0.76f, dt);
      if (repeat_flash <= 0.f)
         repeat_count = -1;
   }
   step_fade (function_hover_fade, function_hover, 4.9f, 4.9f, dt);
   float flash = block_flash;
   fall (flash, 4.9f, dt);
   block_flash = flash;
   // A tilt of exactly 0 lets both fades fall; otherwise the sign picks the one that rises, faster
   // than it would fall.
   step_fade (tilt_fade_neg, tilt < 0.f, 8.9f, 4.9f, dt);
   step_fade (tilt_fade_pos, tilt > 0.f, 8.9f, 4.9f, dt);

   if (block_mode)
   {
      phase100 += 0.4f * dt;
      if (phase100 > 100.f)
         phase100 -= 100.f;
      for (Relaxed_Atomic <float> &tile : tile_flash)
      {
         // fall needs a plain float to change, so the atomic is read into a local and written
         // back.
         float f = tile;
         fall (f, 2.9f, dt);
         tile = f;
      }
      // One read of the zone keeps the marks consistent with each other. Zones overlap on purpose:
      // 7 lights both the left edge and the expand-left mark, 6 the left edge and repeat-left.
      const int z = block_zone;
      zone_marks [ZM_LEFT_EDGE] = (z >= 5 && z <= 7);
      zone_marks [ZM_RIGHT_EDGE] = (z >= 8 && z <= 10);
      zone_marks [ZM_MOVE_OR_COPY] = (z == 2 || z == 3);
      zone_marks [ZM_MOVE] = (z == 2);
      zone_marks [ZM_COPY] = (z == 3);
      zone_marks [ZM_MIDDLE] = (z == 4);
      zone_marks [ZM_EXPAND_LEFT] = (z == 7);
      zone_marks [ZM_EXPAND_RIGHT] = (z == 10);
      zone_marks [ZM_REPEAT_LEFT] = (z == 6);
      zone_marks [ZM_REPEAT_RIGHT] = (z == 9);
      zone_marks [ZM_OP_RUNNING] = (block_op == OP_MOVE || block_op == OP_COPY);
   }
   else
      std::fill (std::begin (zone_marks), std::end (zone_marks), false);
   // Runs outside block mode as well, where the marks are all false, so that lit zones fade out
   // instead of freezing.
   for (int m = 0; m < NBR_ZONE_MARKS; ++m)
   {
      const bool edge = (m == ZM_LEFT_EDGE || m == ZM_RIGHT_EDGE);
      step_fade (zone_fades [m], zone_marks [m], edge ? 8.9f : 6.3f, 4.9f, dt);
   }

   step_fade (sel_rect_fade, sel_rect_shown, 4.9f, 4.9f, dt);
   overlay_moved |= step_fade (hover_slot_fade, hover_slot >= 0, 2.9f, 2.9f, dt);
   if (overlay_moved)
      repaint ();
   step_fade (selection_fade, selection_done, 4.9f, 4.9f, dt);
   step_fade (hover_point_fade, hover_point, 4.9f, 4.9f, dt);
   if (! block_mode)
      select_zone = false;
   step_fade (select_zone_fade, select_zone, 4.9f, 4.9f, dt);
   step_fade (hover_point_2_fade, hover_point_2, 2.9f, 2.9f, dt);
   step_fade (point_drag_fade, point_drag, 12.f, 5.f, dt);
   step_fade (outside_fade, mouse_outside, 1.3f, 1.3f, dt);
}

void TAVO_SG_EDITOR_CURVE_GL::tick_segment_flashes (float dt)
{
   // A pass in which no flash changed clears this flag, also during a drag whose fade has settled.
   // Whatever changes a drag flag must set it again, or the flashes stand still.
   if (! seg_fades_running)
      return;
   bool moved = false;
   for (TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
   {
      auto follow = [&] (float &flash, bool dragged)
      {
         const float before = flash;
         if (dragged)
            flash = point_drag_fade;
         else
            fall (flash, 3.9f, dt);
         moved |= (flash != before);
      };
      follow (seg->display_start, seg->drag_start);
      follow (seg->display_end, seg->drag_end);
   }
   seg_fades_running = moved;
}

void TAVO_SG_EDITOR_CURVE_GL::tick_segment_highlights (float dt)
{
   if (seg_fade_dirty == 0.f)
      return;
   // Cleared before the pass and raised again by a segment that still moves, so the scan stops by
   // itself one tick after the last highlight settles.
   seg_fade_dirty = 0.f;
   const auto &segs = edited_shape->segments;
   for (int i = 0; i < int (segs.size ()); ++i)
   {
      TAVO_SHAPE_SEGMENT *seg = segs [i];
      auto is = [&] (Point_Index hovered, Point_Index dragged)
      {
         return point_indices [hovered] == i || point_indices [dragged] == i;
      };
      bool moved = step_fade (seg->highlight_start, seg->sel_start || is (PI_HOVER_START, PI_DRAG_START), 8.f, 4.f, dt);
      moved |= step_fade (seg->highlight_end, seg->sel_end || is (PI_HOVER_END, PI_DRAG_END), 8.f, 4.f, dt);
      moved |= step_fade (seg->highlight_handle, seg->sel_handle || is (PI_HOVER_CONTROL, PI_DRAG_CONTROL), 8.f, 4.f, dt);
      if (moved)
         seg_fade_dirty = 1.f;
   }
}

void TAVO_SG_EDITOR_CURVE_GL::tick_value_label (float dt)
{
   const auto &segs = edited_shape->segments;
   const int n = int (segs.size ());
   auto valid = [n] (int i) { return i >= 0 && i < n; };
   bool found = false;
   float x = 0.f;
   float value = 0.f;
   // The first valid index wins: start points before end points, and within each pair the hovered
   // one before the dragged one. An index outside the list means no such point.
   for (Point_Index k : { PI_HOVER_START, PI_DRAG_START })
   {
      if (! found && valid (point_indices [k]))
      {
         x = segs [point_indices [k]]->X1;
         value = segs [point_indices [k]]->Y1;
         found = true;
      }
   }
   for (Point_Index k : { PI_HOVER_END, PI_DRAG_END })
   {
      if (! found && valid (point_indices [k]))
      {
         x = segs [point_indices [k]]->X2;
         value = segs [point_indices [k]]->Y2;
         found = true;
      }
   }
   // With nothing found the position is kept, so the label fades out where it stood.
   value_label_shown = found;
   if (found)
   {
      value_label_xy [0] = x;
      value_label_xy [1] = value;
      // The label is compared in steps of 1/96: 0.5 gives 48. Movement within one step causes no
      // repaint.
      const int number = int (std::floor (value * 96.f));
      if (number != value_label_number)
      {
         value_label_number = number;
         repaint ();
      }
   }
   if (step_fade (value_label_fade, value_label_shown, 9.9f, 9.9f, dt))
      repaint ();
}
