// The curve view's pointer gestures: hover, press, drag, release and
// double-click.

#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "gui/widgets/Parent_Command.h"
#include "modulation/SHAPE_DRAW_Data.h"
#include "modulation/TAVO_SHAPE.h"

#include <algorithm>
#include <cmath>

namespace
{

// A grid count as a divisor.
int cells (int count)
{
   // A count of 0 or less counts as 1, which keeps every division by it defined and makes 0 to g -
   // 1 a valid clamp range.
   return std::max (1, count);
}

// The pencil's level (ny, 0 at the top), snapped the way a stroke draws it.
float pencil_level (float ny, bool snap, int grid)
{
   // Unsnapped, ny comes back as it is, without a clamp, so a pointer outside the area gives a
   // level below 0 or above 1.
   if (! snap)
      return ny;
   const int g = cells (grid);
   // The extra half cell lets the bottom level be reached before the very edge. With grid 4, ny
   // 0.5 gives floor (2.25) = 2, level 0.5, and from ny 0.89 on the result is 4, level 1. With a
   // plain factor of 4, only ny 1 itself would get there.
   const float k = std::clamp (std::floor (ny * (float (g) + 0.5f)), 0.f, float (g));
   return k / float (g);
}

// Any one of the three flags is enough. The hover code picks its hint by this, so a point shows
// the selected hint even when only its segment's control or far end is selected.
bool segment_marked (const TAVO_SHAPE_SEGMENT *seg)
{
   return seg->sel_start || seg->sel_handle || seg->sel_end;
}

void clear_selection (TAVO_SHAPE *shape)
{
   for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
      seg->clear_Selection ();
}

// Sorted, without exact duplicates.
void fill_snap_list (std::vector <float> &list, int grid, float extra)
{
   // Grid 4 with an extra of 0.3 yields 0, 0.25, 0.3, 0.5, 0.75, 1; an extra of 0.5 adds nothing.
   // The sort has to come before unique, which only drops equal neighbours.
   const int g = cells (grid);
   list.clear ();
   for (int k = 0; k <= g; ++k)
      list.push_back (float (k) / float (g));
   list.push_back (extra);
   std::sort (list.begin (), list.end ());
   list.erase (std::unique (list.begin (), list.end ()), list.end ());
}

// The line pencil leaves slivers at the bottom where a stroke meets a
// column's edge: segments narrower than 0.001 lying below 0.001.
void remove_flat_slivers (TAVO_SHAPE *shape)
{
   // A removal changes the list, so the index and n are stale afterwards: the scan breaks off and
   // starts again from the first segment. With fewer than two segments nothing is removed.
   bool again = true;
   while (again)
   {
      again = false;
      const int n = int (shape->segments.size ());
      for (int i = 0; i < n && n >= 2; ++i)
      {
         const TAVO_SHAPE_SEGMENT *seg = shape->segments [i];
         if (seg->X2 - seg->X1 < 0.001f && seg->Y1 < 0.001f && seg->Y2 < 0.001f)
         {
            // The first point cannot go; the first sliver goes with the next point.
            shape->remove_point_X1 (std::max (i, 1));
            // Another pass runs only if the list really got shorter. Without this test a sliver
            // that remove_point_X1 leaves in place would be found again forever.
            again = int (shape->segments.size ()) < n;
            break;
         }
      }
   }
}

} // namespace

// Ends every point or control drag at once, since any_drag_mark is false from here on. mouseUp
// calls it on both of its left-button paths.
void TAVO_SG_EDITOR_CURVE_GL::clear_drag_marks ()
{
   for (TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
   {
      seg->drag_start = false;
      seg->drag_end = false;
      seg->drag_handle = false;
   }
}

// The marks on the segments are themselves the record that a point or control is held:
// GL_mouseDrag uses this to choose what to move, mouseUp to tell a grabbed point from a press
// elsewhere.
bool TAVO_SG_EDITOR_CURVE_GL::any_drag_mark () const
{
   for (const TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
   {
      if (seg->drag_start || seg->drag_end || seg->drag_handle)
         return true;
   }
   return false;
}

// Arms the shake detector in drag_points. A previous step of 0 makes the first product there 0, so
// the first move can never pass for a change of direction.
void TAVO_SG_EDITOR_CURVE_GL::start_shake (float X)
{
   shake_ms = platform.clock.millisecond_counter ();
   shake_x = X;
   prev_drag_x = X;
   prev_drag_dx = 0.f;
}

// nx and ny are the pointer's position and the other two the point's own. Values grow upward while
// pixels and ny grow downward, hence the 1 - on the vertical side: a point of value 0.75 in a 400
// pixel area lies at row 100.
void TAVO_SG_EDITOR_CURVE_GL::set_drag_snap_lists (float nx, float ny, float point_x, float point_value)
{
   fill_snap_list (*snap_list_x, grid_x, nx);
   press_col_px = point_x * scale_x;
   fill_snap_list (*snap_list_y, grid_y, 1.f - ny);
   press_row_px = (1.f - point_value) * scale_y;
}

// Hover.

void TAVO_SG_EDITOR_CURVE_GL::mouseMove (const juce::MouseEvent &e)
{
   if (click_overlay)
      click_shift = e.mods.isShiftDown ();
   if (getWidth () <= 0 || getHeight () <= 0)
      return;

   const juce::Point <float> p = to_area (e.position);
   const float X = p.x;
   const float Y = p.y;
   const float nx = X / scale_x;
   const float ny = Y / scale_y;
   // The flag outlives any move that shares a coordinate with the last press, so the second click
   // of a double-click on the same spot still finds it and does not select the whole curve.
   if (X != press_x0 && Y != press_y0)
      just_erased = false;
   // All hover state is dropped on each move and the branches below only raise what applies, so an
   // early return leaves no highlight from the previous position.
   show_preview = false;
   hover_point = false;
   hover_point_2 = false;
   hover_sel_point = false;
   hover_sel_control = false;
   point_lit = false;
   mouse_xy [0] = nx;
   // Stored as a curve value with 0 at the bottom, the same direction as Y1 and Y2, which replace
   // it when a point is hovered.
   mouse_xy [1] = 1.f - ny;
   clear_point_indices ();
   seg_fade_dirty = 1.f;
   // A jump is cut to 10 pixels per axis: from 100 to 160 gives 10, not 60. The true position is
   // stored for the next move, so the cut part is not made up later.
   move_delta [0] = std::clamp (X - last_move_px [0], -10.f, 10.f);
   move_delta [1] = std::clamp (Y - last_move_px [1], -10.f, 10.f);
   last_move_px [0] = X;
   last_move_px [1] = Y;

   // With the pencil only the column and level under the pointer matter, so hit testing is skipped
   // and points do not light up.
   if (pencil_armed || pencil_stroke)
   {
      const int g = cells (grid_x);
      // The upper bound keeps the right edge in the last column: with 8 columns, nx 1 gives 8,
      // held to 7, so the column spans 0.875 to 1.
      const int c = std::clamp (int (std::floor (nx * float (g))), 0, g - 1);
      pencil_col [0] = float (c) / float (g);
      pencil_col [1] = float (c + 1) / float (g);
      pencil_y = pencil_level (ny, snap_on, grid_y);
      set_hint (3);
      return;
   }

   int kind = hit_test (nx, ny, getWidth (), getHeight ());
   if (! block_mode)
   {
      if (kind == HIT_CURVE)
      {
         set_cursor (juce::MouseCursor::CrosshairCursor);
         set_hint (4);
      }
      else
         set_cursor (juce::MouseCursor::NormalCursor);
   }

   const auto &segs = edited_shape->segments;
   if (kind == HIT_POINT || kind == HIT_END)
   {
      const int i = hit_index;
      const bool selected = (kind == HIT_POINT) ? segs [i]->sel_start : segs [i]->sel_end;
      // In block mode an unselected point counts as empty space; the change of kind sends it on to
      // the HIT_NONE branch below.
      if (block_mode && ! selected)
         kind = HIT_NONE;
      else
      {
         hover_point = true;
         hover_point_2 = true;
         mouse_xy [0] = (kind == HIT_POINT) ? segs [i]->X1 : segs [i]->X2;
         mouse_xy [1] = (kind == HIT_POINT) ? segs [i]->Y1 : segs [i]->Y2;
         if (block_mode)
         {
            // A selected point outside the block keeps its kind but loses its hover flags, and
            // through hover_point block_hover learns that no point is under the pointer.
            if (mouse_xy [0] < block_l || mouse_xy [0] > block_r)
            {
               hover_point = false;
               hover_point_2 = false;
            }
            else
               set_hint (8);
         }
         else
            set_hint (segment_marked (segs [i]) ? 1 : 0);
         if (hover_point)
         {
            if (selected)
            {
               hover_sel_point = true;
               if (block_mode)
                  set_hint (8);
            }
            else
            {
               point_indices [(kind == HIT_POINT) ? PI_HOVER_START : PI_HOVER_END] = i;
               point_lit = true;
               seg_fade_dirty = 1.f;
            }
         }
      }
   }
   // Not an else, because the point branch above may just have turned kind into HIT_NONE. The
   // column here is always a sixteenth wide, whatever grid_x is: nx 0.3 gives 4, so 0.25 to
   // 0.3125.
   if (kind == HIT_NONE)
   {
      const int c = std::clamp (int (std::floor (nx * 16.f)), 0, 15);
      pencil_col [0] = float (c) / 16.f;
      pencil_col [1] = float (c + 1) / 16.f;
      pencil_y = ny;
      set_hint (5);
   }
   else if (kind == HIT_CONTROL)
   {
      const int i = hit_index;
      if (segs [i]->sel_handle)
         hover_sel_control = true;
      else
      {
         point_indices [PI_HOVER_CONTROL] = i;
         point_lit = true;
         seg_fade_dirty = 1.f;
      }
      set_hint (6);
   }
   // Has to come last, as it needs the final kind and hover_point.
   if (block_mode)
      block_hover (nx, ny, hover_point && (kind == HIT_POINT || kind == HIT_END));
}

// Press.

void TAVO_SG_EDITOR_CURVE_GL::mouseDown (const juce::MouseEvent &e)
{
   // Recorded ahead of the right-button test, so right clicks reach the overlay too. Apart from
   // that a right press does nothing here; mouseUp answers it.
   if (click_overlay)
      record_click (e, false);
   if (e.mods.isRightButtonDown () || getWidth () <= 0 || getHeight () <= 0)
      return;
   const juce::Point <float> p = to_area (e.position);
   press_px [0] = p.x;
   press_px [1] = p.y;
   GL_mouseDown (p.x, p.y);
}

// Decides what the following drag will do and leaves that in the state GL_mouseDrag reads:
// pencil_stroke, drag marks on segments, or selecting. The pencil goes first, then points and
// controls, then the curve line, and last empty space.
void TAVO_SG_EDITOR_CURVE_GL::GL_mouseDown (float X, float Y)
{
   // Compared with the previous press, so this must stay ahead of the two assignments below.
   if (X != press_x0 && Y != press_y0)
      just_erased = false;
   press_x0 = X;
   press_y0 = Y;

   // The press itself draws nothing; it only sets where the stroke begins. Selection and block
   // mode are dropped so that no other kind of drag competes with the stroke.
   if (pencil_armed)
   {
      pencil_stroke = true;
      pencil_last [0] = X;
      pencil_last [1] = Y;
      clear_selection (edited_shape);
      block_mode = false;
      selecting = false;
      selection_done = false;
      return;
   }

   const float nx = X / scale_x;
   const float ny = Y / scale_y;
   const int aw = area_width ();
   const int ah = area_height ();
   int kind = hit_test (nx, ny, aw, ah);
   hit_kind = kind;
   auto &segs = edited_shape->segments;
   const float L = block_l;
   const float R = block_r;

   if (kind == HIT_POINT || kind == HIT_CONTROL || kind == HIT_END)
   {
      const int i = hit_index;
      TAVO_SHAPE_SEGMENT *seg = segs [i];
      if (block_mode && block_zone == 0)
      {
         const float px = (kind == HIT_END) ? seg->X2 : seg->X1;
         // Outside the block and with no block zone hit, the press starts a selection instead of
         // grabbing the point or control.
         if (px < L || px > R)
         {
            selecting = true;
            return;
         }
      }

      if (kind == HIT_CONTROL)
      {
         auto set_up_control = [this] (TAVO_SHAPE_SEGMENT *s)
         {
            s->drag_start = false;
            s->drag_end = false;
            s->drag_handle = true;
            s->drag_CX = s->CX;
            s->drag_CY = s->CY;
            // Turns pixels into a share of the segment's own size, so the control keeps pace with
            // the pointer. With dX 0.25 and scale_x 800 the segment is 200 pixels wide and one
            // pixel counts 0.005. The vertical sign depends on whether the segment falls or rises.
            s->drag_scale_x = 1.f / (std::fabs (s->dX) * scale_x);
            s->drag_scale_y = ((s->Y2 < s->Y1) ? 1.f : -1.f) / (std::fabs (s->dY) * scale_y);
         };
         auto draggable = [] (const TAVO_SHAPE_SEGMENT *s)
         {
            // Flat and vertical segments are refused because set_up_control divides by dX and dY.
            return s->has_handle && s->dX != 0.f && s->dY != 0.f;
         };
         if (draggable (seg))
         {
            set_up_control (seg);
            // Grabbing a selected control takes the other selected ones along; grabbing an
            // unselected one moves it alone.
            if (seg->sel_handle)
            {
               for (TAVO_SHAPE_SEGMENT *other : segs)
               {
                  if (other != seg && other->sel_handle && draggable (other))
                     set_up_control (other);
               }
            }
            clear_point_indices ();
            point_indices [PI_DRAG_CONTROL] = i;
         }
         // Also reached when the control cannot be dragged: such a press starts neither a drag nor
         // a selection.
         return;
      }

      if (kind == HIT_POINT)
      {
         if (! block_mode || seg->sel_start)
         {
            edited_shape->Drag_Start_X1 (i, aw, ah);
            point_drag = true;
            point_indices [PI_DRAG_START] = i;
            axis_lock = 0;
            tilt = 0.f;
            // Any value other than 0 makes the point stick: drag_points ignores small moves until
            // 8 pixels are passed. mouseUp sets it back to 0.
            sticky = 3;
            start_shake (X);
            set_drag_snap_lists (nx, ny, seg->X1, seg->Y1);
            return;
         }
         // An unselected point in block mode is treated as empty space, so the press goes on to
         // block_press.
         kind = HIT_NONE;
      }
      else if (! block_mode || seg->sel_end)
      {
         // The curve's end point: x held at 1.
         edited_shape->drag_index = i;
         edited_shape->drag_end_point = true;
         edited_shape->drag_x = seg->X2;
         edited_shape->drag_y = seg->Y2;
         // Equal bounds of 1 pin x, while y may travel from 0 to 1.
         seg->limit_end [0] = 1.f;
         seg->limit_end [1] = 1.f;
         seg->limit_end [2] = 0.f;
         seg->limit_end [3] = 1.f;
         seg->drag_start = false;
         seg->drag_end = true;
         seg->drag_handle = false;
         seg->drag_X2 = seg->X2;
         seg->drag_Y2 = seg->Y2;
         // Curve units per pixel: 800 pixels make 0.00125 each. The vertical factor is negative
         // because pixels count downward and values upward.
         seg->drag_scale_x = 1.f / float (aw);
         seg->drag_scale_y = -1.f / float (ah);
         if (seg->sel_end)
            edited_shape->Drag_Start_Selection (-1, aw, ah);
         point_drag = true;
         point_indices [PI_DRAG_END] = i;
         axis_lock = 0;
         sticky = 3;
         start_shake (X);
         return;
      }
      else
         kind = HIT_NONE;
   }

   if (kind == HIT_CURVE)
   {
      selecting = true;
      const int i = hit_index;
      edited_shape->insert_point_in_segment (i, hit_x, hit_y, true);
      // The new point starts segment i + 1. When the last segment was hit, that index exists only
      // if the insertion took place, hence the size test.
      if (int (segs.size ()) > i + 1)
      {
         // Remembered so that releasing without a move does not erase the point this very press
         // has made.
         inserted_index = i + 1;
         edited_shape->Drag_Start_X1 (i + 1, aw, ah);
         sticky = 3;
         point_drag = true;
         start_shake (X);
      }
      return;
   }

   if (! block_mode)
   {
      selecting = true;
      Generate_Move_All_Select_Grid (false);
   }
   else
      block_press ();
}

// Drag.

void TAVO_SG_EDITOR_CURVE_GL::mouseDrag (const juce::MouseEvent &e)
{
   // Set before the button test, so a right-button drag also makes mouseUp post its end-of-drag
   // command.
   is_dragging = true;
   if (click_overlay)
   {
      click_px [0] = e.position.x;
      click_px [1] = e.position.y;
      click_shift = e.mods.isShiftDown ();
   }
   if (e.mods.isRightButtonDown () || getWidth () <= 0 || getHeight () <= 0)
      return;
   const juce::Point <float> p = to_area (e.position);
   // Distances are measured from the press, not from the previous event, so rounding to whole
   // pixels does not add up over a long drag.
   const int dx = int (std::round (p.x - press_x0));
   const int dy = int (std::round (p.y - press_y0));
   GL_mouseDrag (p.x, p.y, dx, dy, press_x0, press_y0);
}

void TAVO_SG_EDITOR_CURVE_GL::GL_mouseDrag (float X, float Y, int dx, int dy, float press_X, float press_Y)
{
   select_zone = false;
   engine_update = 2;
   int snap_x = 0;
   int snap_y = 0;
   if (snap_on)
   {
      snap_x = grid_x;
      snap_y = grid_y;
   }
   else if (ansnap && sticky != 0)
      snap_y = 96;

   if (block_mode && block_op != OP_NONE)
      drag_block_op (dx);

   // The order matters: a press on the curve line sets selecting as well as starting a point drag,
   // and the marks are tested first so that the point moves and no selection rectangle opens.
   if (pencil_stroke)
      drag_pencil (X, Y);
   else if (start_drag)
      drag_start_marker (dx);
   else if (any_drag_mark ())
   {
      // A control drag takes the ordinary path even in block mode; only points go through the
      // block's own handling.
      if (block_mode && point_indices [PI_DRAG_CONTROL] < 0)
         drag_block_point (X, Y, dx, dy);
      else
         drag_points (X, dx, dy, snap_x, snap_y);
      seg_fades_running = true;
      if (dx > 3)
         inserted_index = -1;
   }
   else if (edge_l_drag || edge_r_drag || selecting)
   {
      if (edge_l_drag || edge_r_drag)
         drag_block_edge (X, dx);
      else
         drag_selection (X, Y, press_X, press_Y);
      selection_done = true;
      seg_fade_dirty = 1.f;
   }
}

void TAVO_SG_EDITOR_CURVE_GL::drag_pencil (float X, float Y)
{
   const float x = std::trunc (X);
   const float y = std::trunc (Y);
   // Half a column in pixels: 25 for a scale of 800 and 16 columns. It is the longest step that is
   // drawn in one piece.
   const float half = 0.5f * scale_x / float (cells (grid_x));
   const float last_x = pencil_last [0];
   const float last_y = pencil_last [1];
   if (std::fabs (x - last_x) <= half)
      pencil_step (x, y, true);
   else
   {
      // Fast strokes leave no column out: half-column sub-steps.
      const int n = int (std::floor (std::fabs (x - last_x) / half)) + 1;
      for (int k = 1; k <= n; ++k)
      {
         const float t = float (k) / float (n);
         pencil_step (last_x + (x - last_x) * t, last_y + (y - last_y) * t, false);
      }
   }
   pencil_last [0] = x;
   pencil_last [1] = y;
   // Derived values are refreshed once, after all the sub-steps have changed the segments.
   for (TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
      seg->update_Derived ();
   seg_fades_running = true;
}

void TAVO_SG_EDITOR_CURVE_GL::pencil_step (float x, float y, bool single)
{
   const float nx = x / scale_x;
   const float ny = y / scale_y;
   const int g = cells (grid_x);
   int c = std::clamp (int (std::floor (nx * float (g))), 0, g - 1);
   // With peaks on the grid the nearest grid line is taken, not the column under the pointer: with
   // 8 columns nx 0.35 gives 3 instead of 2. The line at the right edge, 8, wraps to 0. Sub-steps
   // of a fast stroke keep the plain column.
   if (tool_mode == TOOL_SHAPED_STEP_PENCIL && draw_data->peak_on_grid && single)
   {
      c = std::clamp (int (std::floor (nx * float (g) + 0.5f)), 0, g);
      if (c == g)
         c = 0;
   }
   const float left = float (c) / float (g);
   const float right = float (c + 1) / float (g);
   pencil_col [0] = left;
   pencil_col [1] = right;
   const float level = pencil_level (ny, snap_on, grid_y);
   pencil_y = level;
   // Column and level are already stored by now, so the pencil's marker follows the pointer even
   // when nothing can be drawn.
   if (bezier == nullptr)
      return;
   switch (tool_mode)
   {
      case TOOL_STEP_PENCIL:
         edited_shape->draw_step_H (left, right, 1.f - level, bezier);
         break;
      case TOOL_SHAPED_STEP_PENCIL:
         // An unsnapped level can leave 0 to 1, so it is held in range here. This tool takes the
         // column's index and the count instead of its left and right bounds.
         draw_data->Insert_Step (c, std::clamp (1.f - level, 0.f, 1.f), -1.f, -1.f, -1.f, 1.f, bezier, 1.f, 0.f,
                                 edited_shape, g);
         break;
      case TOOL_LINE_PENCIL:
         edited_shape->draw_step_Lin (left, right, nx, 1.f - level, bezier);
         // Sub-steps leave the sweep out; mouseUp runs it once more when the stroke ends.
         if (single)
            remove_flat_slivers (edited_shape);
         break;
      default:
         break;
   }
}

void TAVO_SG_EDITOR_CURVE_GL::drag_points (float X, int dx, int dy, int snap_x, int snap_y)
{
   const bool control = point_indices [PI_DRAG_CONTROL] >= 0;

   set_hint (2);
   // A quick shake releases the stickiness, or brings it back.
   const uint32_t now = platform.clock.millisecond_counter ();
   const float d = X - prev_drag_x;
   // A negative product means the pointer turned round. Events without horizontal movement leave
   // prev_drag_dx alone, so a short rest does not hide the turn.
   if (d * prev_drag_dx < 0.f)
   {
      // Time since the last turn, or since the press. Unsigned subtraction stays right when the
      // counter wraps, and t >= 1 is tested before the division by t. A run of 40 pixels in 60 ms
      // has speed 0.67 and counts as a shake, at most one in two seconds.
      const uint32_t t = now - shake_ms;
      if (uint32_t (now - shake_toggle_ms) > 2000u && t >= 1u && t <= 139u
          && std::fabs (X - shake_x) / float (t) > 0.5f)
      {
         sticky = (sticky != 0) ? 0 : 3;
         for (TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
         {
            seg->display_start = 3.f;
            seg->display_end = 3.f;
         }
         shake_toggle_ms = now;
      }
      // Every turn starts a new measurement, whether or not it switched the stickiness.
      shake_ms = now;
      shake_x = X;
   }
   if (d != 0.f)
      prev_drag_dx = d;
   prev_drag_x = X;

   if (! control)
   {
      int selected = 0;
      // Each point is counted as the start of its segment; the curve's end point starts none and
      // is added separately.
      for (const TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
         selected += (seg->sel_start ? 1 : 0);
      if (! edited_shape->segments.empty () && edited_shape->segments.back ()->sel_end)
         ++selected;
      // While the point sticks, sideways moves under 8 pixels are dropped: dx 7 and dy 20 move it
      // straight up or down. At 8 the full distance applies. Vertical moves are held back only
      // when several points are selected.
      if (sticky != 0 && std::abs (dx) < 8)
         dx = 0;
      if (sticky != 0 && std::abs (dy) < 8 && selected > 1)
         dy = 0;
   }
   edited_shape->Drag (dx, dy, snap_x, snap_y, selection_done, block_l, block_r, 0.f, 0.f);
}

void TAVO_SG_EDITOR_CURVE_GL::drag_selection (float X, float Y, float press_X, float press_Y)
{
   if (block_mode)
   {
      drag_block_selection (X, press_X);
      return;
   }
   set_cursor (juce::MouseCursor::CrosshairCursor);
   // Selecting begins after more than 7 pixels sideways, so an unsteady click does not change the
   // selection.
   if (std::fabs (X - press_X) <= 7.f)
      return;
   sel_rect_shown = true;
   sel_rect [0] = press_X / scale_x;
   sel_rect [1] = press_Y / scale_y;
   sel_rect [2] = X / scale_x;
   sel_rect [3] = Y / scale_y;
   // The drag can run in any direction, so the corners are sorted before width and height are
   // taken.
   const float x1 = std::min (sel_rect [0], sel_rect [2]);
   const float x2 = std::max (sel_rect [0], sel_rect [2]);
   const float y1 = std::min (sel_rect [1], sel_rect [3]);
   const float y2 = std::max (sel_rect [1], sel_rect [3]);
   if (x2 - x1 <= 0.f || y2 - y1 <= 0.f)
      return;
   // Asked from the keyboard directly because the mouse event is not passed down to here.
   const bool add = platform.keys.real_time_modifiers ().isShiftDown ();
   edited_shape->Selection_Point_Select ({ x1, y1, x2 - x1, y2 - y1 }, true, false, add);
}

// Release.

void TAVO_SG_EDITOR_CURVE_GL::mouseUp (const juce::MouseEvent &e)
{
   repeat_count = 0;
   // Tested before the flag is cleared, so the command goes out once per drag and not after a
   // plain click.
   if (is_dragging)
      post_command_to_parent (*this, 5089);
   is_dragging = false;
   if (e.mods.isRightButtonDown ())
   {
      post_command_to_parent (*this, 5001);
      return;
   }
   if (getWidth () <= 0 || getHeight () <= 0)
      return;

   const juce::Point <float> p = to_area (e.position);
   const float X = p.x;
   const float Y = p.y;
   // Exact equality: any change of position makes the gesture a drag, and the click actions below
   // are skipped.
   const bool unmoved = (X == press_x0 && Y == press_y0);
   press_px [0] = X;
   press_px [1] = Y;
   axis_lock = 0;
   sticky = 0;
   tilt = 0.f;
   engine_update = 2;
   start_drag = false;
   edge_l_drag = false;
   edge_r_drag = false;
   if (block_mode)
      Generate_Move_All_Select_Grid (false);

   const float nx = X / scale_x;
   const float ny = Y / scale_y;
   if (any_drag_mark ())
   {
      clear_point_indices ();
      seg_fade_dirty = 1.f;
      if (unmoved && hit_test (nx, ny, area_width (), area_height ()) == HIT_POINT)
      {
         // A click on a point erases it, unless it is selected or was just made.
         const int i = hit_index;
         const size_t before = edited_shape->segments.size ();
         if (! edited_shape->segments [i]->sel_start && i != inserted_index)
         {
            edited_shape->remove_point_X1 (i);
            // The removal may be refused, so the count decides. The flag stops a following
            // double-click from selecting the whole curve where the point was.
            if (edited_shape->segments.size () < before)
               just_erased = true;
         }
      }
      inserted_index = -1;
      clear_drag_marks ();
      edited_shape->Repare_in_case_lot_of_point_mess (false);
      point_drag = false;
      sel_rect_shown = false;
      return;
   }

   clear_drag_marks ();
   edited_shape->Repare_in_case_lot_of_point_mess (false);
   point_drag = false;
   // A plain click clears the selection, except on a control. A control that cannot be dragged
   // leaves no marks, so a click on it arrives here and the selection stays.
   if (! block_mode && ! pencil_stroke && unmoved && hit_test (nx, ny, area_width (), area_height ()) != HIT_CONTROL)
      clear_selection (edited_shape);
   if (block_mode && ! pencil_stroke)
      block_release (unmoved);

   sel_rect_shown = false;
   if (pencil_stroke)
   {
      pencil_stroke = false;
      // Fast sub-steps are not swept while drawing, so slivers they left are removed now.
      if (tool_mode == TOOL_LINE_PENCIL)
         remove_flat_slivers (edited_shape);
      engine_update = 2;
   }
   else
      selecting = false;
}

// Double-click.

void TAVO_SG_EDITOR_CURVE_GL::mouseDoubleClick (const juce::MouseEvent &e)
{
   if (click_overlay)
      record_click (e, true);
   if (e.mods.isRightButtonDown () || getWidth () <= 0 || getHeight () <= 0)
      return;
   const juce::Point <float> p = to_area (e.position);
   press_px [0] = p.x;
   press_px [1] = p.y;
   engine_update = 2;
   if (pencil_stroke)
      return;
   // The block gets the first chance at the double-click; a true result ends the handling here.
   if (block_mode && block_double_click_start (p.x, p.y))
      return;

   auto &segs = edited_shape->segments;
   const int kind = hit_test (p.x / scale_x, p.y / scale_y, area_width (), area_height ());
   bool removed = false;
   if (kind == HIT_NONE)
   {
      if (! just_erased && tool_mode == TOOL_POINTS)
      {
         // The rectangle reaches slightly past 1, so points at x 1 or value 1 lie inside it and
         // not on its border.
         edited_shape->Selection_Point_Select ({ 0.f, 0.f, 1.0002f, 1.0002f }, ! block_mode, block_mode, false);
         selection_done = true;
      }
      just_erased = false;
   }
   else if (kind == HIT_POINT)
   {
      const int i = hit_index;
      edited_shape->link_unlink (i, false);
      // Read before anything is removed, while index i still names the clicked point. The first
      // point, index 0, never counts as removed.
      removed = segs [i]->sel_start && i >= 1;
      if (removed)
      {
         edited_shape->remove_point_X1 (i);
         // Every other selected point goes once; the first point stays.
         for (int j = int (segs.size ()) - 1; j >= 1; --j)
         {
            // Walking from the end means a removal does not shift the points still to be visited.
            if (segs [j]->sel_start)
               edited_shape->remove_point_X1 (j);
         }
         clear_selection (edited_shape);
      }
   }
   else if (kind == HIT_CONTROL)
   {
      // The control and every selected one become straight.
      for (int j = 0; j < int (segs.size ()); ++j)
      {
         if (j == hit_index || segs [j]->sel_handle)
         {
            segs [j]->CX = 0.5f;
            segs [j]->CY = 0.5f;
         }
      }
   }
   else if (kind == HIT_END)
      edited_shape->link_unlink (hit_index, false);
   // Left out after a removal and for controls, where the double-click has already had its effect.
   if (block_mode && (kind == HIT_NONE || (kind == HIT_POINT && ! removed) || kind == HIT_END))
      block_double_click ();
}
