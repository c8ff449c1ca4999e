// The block editor: zones around the block, the block operations (MOVE,
// COPY, REPEAT, EXPAND), edge and START drags, point moves inside the block,
// the block's selection and the snap lists.

#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "gui/widgets/Parent_Command.h"
#include "modulation/TAVO_SHAPE.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// Slots of op_shapes. prepare_block_op fills them from the curve at press time, and drag_block_op
// rebuilds the edited curve from them at each step, so rounding does not add up over a long drag.
enum Op_Shape : int
{
   // The block's own range, stretched to 0..1 by cut_range.
   OS_CONTENT = 0,
   OS_WHOLE,
   // Depends on the operation: for MOVE the curve with break points at both block edges, for
   // REPEAT the curve with tiles laid out to the border.
   OS_PREPARED,
   // The curve with the block's range replaced by the flat piece; MOVE and a shrinking EXPAND
   // start from it.
   OS_HOLE
};

// Narrower blocks would make thousands of REPEAT tiles; the curve's own
// repair merges break points closer than this anyway.
constexpr float MIN_REPEAT_WIDTH = 0.001f;

void sort_unique (std::vector <float> &list)
{
   // Sorting must come first, because std::unique drops equal values only where they are
   // neighbours. Values that differ by a rounding error both stay.
   std::sort (list.begin (), list.end ());
   list.erase (std::unique (list.begin (), list.end ()), list.end ());
}

// The offset of x from the grid of n cells: x reduced into 0..1/n.
float grid_offset (float x, int n)
{
   const float cell = 1.f / float (n);
   float o = x;
   if (o >= 0.f)
   {
      // Steps down one cell at a time until below zero, then goes back one. With n = 4, x = 0.3
      // gives 0.05, then -0.2, then 0.05 again. A negative x skips the loop and ends as 0 below.
      while (o >= 0.f)
         o -= cell;
      o += cell;
   }
   o = std::min (o, cell);
   // An offset this small counts as lying on the grid, so add_offset_grid adds nothing and the
   // list gets no near-doubles of the plain grid lines.
   if (o < 0.0001f)
      o = 0.f;
   return o;
}

// Adds the grid shifted so that one of its lines falls on x. For x = 0.3 and n = 4 the offset is
// 0.05 and the entries are 0.05, 0.3, 0.55 and 0.8; 1.05 is dropped. n must be at least 1.
void add_offset_grid (std::vector <float> &list, float x, int n)
{
   const float o = grid_offset (x, n);
   if (o <= 0.f)
      return;
   for (int k = 0; k <= n; ++k)
   {
      const float v = float (k) / float (n) + o;
      if (v > 0.f && v < 1.f)
         list.push_back (v);
   }
}

std::unique_ptr <TAVO_SHAPE> flat_zero ()
{
   auto flat = std::make_unique <TAVO_SHAPE> ();
   flat->segments.push_back (new TAVO_SHAPE_SEGMENT (0.f, 0.f, 0.5f, 0.5f, 1.f, 0.f));
   return flat;
}

// The part [from, to] of source stretched to 0..1; the range constructor
// takes whole segments, so a copy is chopped at both ends first.
std::unique_ptr <TAVO_SHAPE> cut_range (const TAVO_SHAPE *source, float from, float to, fast_Bezier *table, bool *ok)
{
   // The chops add break points, so they go into a copy and source stays as it was. The result of
   // the range constructor comes back through ok, which callers check before they use the piece.
   TAVO_SHAPE chopped (source);
   chopped.Chop_Segment (from, table);
   chopped.Chop_Segment (to, table);
   return std::make_unique <TAVO_SHAPE> (&chopped, from, to, ok);
}

// Puts piece stretched into [x1, x2] of shape.
void insert_piece (TAVO_SHAPE *shape, const TAVO_SHAPE *piece, float x1, float x2, fast_Bezier *table)
{
   // Both edges need a break point before the range is replaced, or a segment crossing an edge
   // would be affected outside x1..x2 as well. The repair comes last, once the new segments are in
   // place.
   shape->Chop_Segment (x1, table);
   shape->Chop_Segment (x2, table);
   shape->insert_shape_STEP_no_repare (piece, x1, x2, true);
   shape->Repare_in_case_lot_of_point_mess (true);
}

} // namespace

// Nearest entry by distance; on a tie the earlier one wins, which is the lower one in a sorted
// list. An empty list gives 0.5 whatever v is, so the lists must be built before a drag snaps on
// them.
float TAVO_SG_EDITOR_CURVE_GL::snap_to_list (const std::vector <float> &list, float v)
{
   if (list.empty ())
      return 0.5f;
   float best = 0.5f;
   float best_d = 1000.f;
   for (float x : list)
   {
      const float d = std::fabs (x - v);
      if (d < best_d)
      {
         best_d = d;
         best = x;
      }
   }
   return best;
}

bool TAVO_SG_EDITOR_CURVE_GL::shift_held () const
{
   // Asks for the present key state instead of one kept from the press, so Shift can switch
   // snapping off and on in the middle of a drag.
   return platform.keys.real_time_modifiers ().isShiftDown ();
}

float TAVO_SG_EDITOR_CURVE_GL::snap_unless_shift (const std::vector <float> &list, float v) const
{
   return shift_held () ? v : snap_to_list (list, v);
}

void TAVO_SG_EDITOR_CURVE_GL::set_curve_from (const TAVO_SHAPE *source)
{
   // The swap keeps the edited_shape object itself and exchanges its segment list. The old
   // segments then belong to the local copy, so segment pointers taken before this call must not
   // be used after it.
   TAVO_SHAPE copy (source);
   std::swap (edited_shape->segments, copy.segments);
   // The swap moves the segments alone, so these three values have to be carried over one by one.
   edited_shape->LI = source->LI;
   edited_shape->ST = source->ST;
   edited_shape->SP = source->SP;
}

// Deletes the four working shapes, which the editor owns. The null left in each slot is what
// op_shapes_ready tests, and it makes a second call harmless.
void TAVO_SG_EDITOR_CURVE_GL::free_op_shapes ()
{
   for (TAVO_SHAPE *&s : op_shapes)
   {
      delete s;
      s = nullptr;
   }
}

bool TAVO_SG_EDITOR_CURVE_GL::op_shapes_ready () const
{
   return std::all_of (std::begin (op_shapes), std::end (op_shapes), [] (const TAVO_SHAPE *s) { return s != nullptr; });
}

// Zones.

int TAVO_SG_EDITOR_CURVE_GL::compute_block_zone (float nx, float ny) const
{
   const float L = block_l;
   const float R = block_r;
   // A negative ST is shown one full width further right: -0.25 is hit at 0.75.
   float st = edited_shape->ST;
   if (st < 0.f)
      st += 1.f;
   // This has to come before the outside test, since the marker lies at negative ny and would
   // otherwise be reported as 12.
   if (ny >= -1.f && ny < -0.002106f && nx >= st && nx < st + 0.01404f)
      return 11;
   if (nx < 0.f || nx > 1.f || ny < 0.f || ny > 1.f)
      return 12;
   // Both edges at 0 mean that there is no block, so the rest of the area is free for a new
   // selection.
   if (L == 0.f && R == 0.f)
      return 0;
   // The handle is centred 0.03 outside the edge and reaches 0.04 to both sides. With L = 0.4 it
   // covers 0.33 to 0.41, which overlaps the edge zone, so the handles are tested first.
   if (ny < 0.1f && std::fabs (nx - (L - 0.03f)) < 0.04f)
      return 6;
   if (ny < 0.1f && std::fabs (nx - (R + 0.03f)) < 0.04f)
      return 9;
   if (ny > 0.9f && std::fabs (nx - (L - 0.03f)) < 0.04f)
      return 7;
   if (ny > 0.9f && std::fabs (nx - (R + 0.03f)) < 0.04f)
      return 10;
   // On a block narrower than 1/14 the edge zones move outwards by 0.02. With L = 0.4 and R = 0.45
   // they cover 0.36 to 0.40 and 0.45 to 0.49, which leaves the inside free for the bands below.
   const float e = (R - L < 1.f / 14.f) ? 0.02f : 0.f;
   if (std::fabs (nx - (L - e)) < 0.02f)
      return 5;
   if (std::fabs (nx - (R + e)) < 0.02f)
      return 8;
   // A block over the full width has no room to move, so it gets none of the inner bands and falls
   // through to 0.
   if (! (L == 0.f && R == 1.f) && nx > L && nx < R)
   {
      if (std::fabs (ny - 0.125f) < 0.1f)
         return 3;
      if (std::fabs (ny - 0.875f) < 0.1f)
         return 2;
      if (std::fabs (ny - 0.5f) < 0.1f)
         return 4;
   }
   return 0;
}

void TAVO_SG_EDITOR_CURVE_GL::block_hover (float nx, float ny, bool on_point)
{
   // Kept for block_press, which acts on the zone of the last hover and does not work it out
   // again. It is updated even when a point under the mouse decides the cursor.
   block_zone = compute_block_zone (nx, ny);
   if (on_point)
   {
      set_cursor (juce::MouseCursor::PointingHandCursor);
      return;
   }
   select_zone = false;
   using C = juce::MouseCursor;
   switch (block_zone)
   {
      case 0:
         select_zone = true;
         set_cursor (C::IBeamCursor);
         // Shows the I-beam where a selection would start. Generate_Move_All_Select_Grid later
         // reads this same value for its mouse offset.
         mouse_xy [0] = snap_unless_shift (*select_grid, nx);
         set_hint (7);
         break;
      case 2: set_cursor (C::DraggingHandCursor); set_hint (12); break;
      case 3: set_cursor (C::DraggingHandCursor); set_hint (13); break;
      case 5: set_cursor (C::LeftRightResizeCursor); set_hint (14); break;
      case 6: set_cursor (C::LeftRightResizeCursor); set_hint (15); break;
      case 7: set_cursor (C::LeftRightResizeCursor); set_hint (16); break;
      case 8: set_cursor (C::LeftRightResizeCursor); set_hint (17); break;
      case 9: set_cursor (C::LeftRightResizeCursor); set_hint (18); break;
      case 10: set_cursor (C::LeftRightResizeCursor); set_hint (19); break;
      case 11: set_cursor (C::PointingHandCursor); set_hint (20); break;
      case 12:
         set_cursor (C::NormalCursor);
         mouse_xy [0] = snap_unless_shift (*select_grid, nx);
         post_command_to_parent (*this, 5089);
         break;
      case 4: post_command_to_parent (*this, 5089); break;
      default: break;
   }
}

// Press.

void TAVO_SG_EDITOR_CURVE_GL::block_press ()
{
   const float L = block_l;
   const float R = block_r;
   const bool has_block = (L != R);
   const int zone = block_zone;
   if (has_block && (zone == OP_MOVE || zone == OP_COPY))
   {
      prepare_block_op (zone);
      return;
   }
   // The list is built with the mouse offset here, so that the place of the press is itself a snap
   // position.
   if (! has_block || zone < 5 || zone > 10)
   {
      selecting = true;
      Generate_Move_All_Select_Grid (true);
   }
   switch (zone)
   {
      case 5:
         edge_l_drag = true;
         // The opposite edge is parked in sel_rect, where drag_block_edge reads it as the fixed
         // one.
         sel_rect [2] = R;
         break;
      case 8:
         edge_r_drag = true;
         sel_rect [0] = L;
         break;
      case 11:
         start_drag = true;
         // The marker drag adds the mouse distance to this value. The list is built again without
         // the mouse offset, because zone 11 has just passed through the selecting branch above.
         start_at_press = edited_shape->ST;
         Generate_Move_All_Select_Grid (false);
         break;
      case OP_REPEAT_LEFT:
      case OP_EXPAND_LEFT:
      case OP_REPEAT_RIGHT:
      case OP_EXPAND_RIGHT:
         if (has_block)
            prepare_block_op (zone);
         break;
      default:
         break;
   }
}

// Builds the four working shapes for one operation and arms it. If a step fails, the shapes are
// freed and block_op is left alone, so the drag finds no prepared shapes and changes nothing.
void TAVO_SG_EDITOR_CURVE_GL::prepare_block_op (int zone)
{
   free_op_shapes ();
   const float L = block_l;
   const float R = block_r;
   const float w = R - L;
   const bool repeat = (zone == OP_REPEAT_LEFT || zone == OP_REPEAT_RIGHT);
   // A width of 0.0005, for example, would need up to 2000 tiles. MOVE, COPY and EXPAND insert the
   // content once, so the limit does not apply to them.
   bool ok = ! (repeat && w < MIN_REPEAT_WIDTH);
   if (ok)
   {
      op_shapes [OS_CONTENT] = cut_range (edited_shape, L, R, bezier, &ok).release ();
      op_shapes [OS_WHOLE] = new TAVO_SHAPE (edited_shape);
      op_shapes [OS_PREPARED] = new TAVO_SHAPE (edited_shape);
      op_shapes [OS_HOLE] = new TAVO_SHAPE (edited_shape);
      insert_piece (op_shapes [OS_HOLE], flat_zero ().get (), L, R, bezier);
   }
   if (ok && zone == OP_MOVE)
   {
      // Gives the curve shown when the block is dragged back to its origin break points at both
      // edges; its course stays that of the press.
      op_shapes [OS_PREPARED]->Chop_Segment (L, bezier);
      op_shapes [OS_PREPARED]->Chop_Segment (R, bezier);
   }
   if (ok && repeat)
      ok = fill_repeat_tiles (zone == OP_REPEAT_LEFT);
   if (! ok)
   {
      free_op_shapes ();
      return;
   }
   // Set after the last step that can fail. op_l and op_r keep the press position, because block_l
   // and block_r change during the drag.
   block_op = zone;
   op_l = L;
   op_r = R;
   // The last position of the edge that moves, used to tell which tiles a drag step added or took
   // back.
   op_last = (zone == OP_REPEAT_RIGHT) ? R : L;
   // Built once per press from the untouched curve; later drag steps change the break points, but
   // the snap positions stay put.
   Generate_Move_All_Block_Grid ();
}

// Lays copies of the block side by side from its edge to the border, in the prepared shape. The
// drag later reveals as much of them as it needs. The loop ends because w is at least
// MIN_REPEAT_WIDTH here.
bool TAVO_SG_EDITOR_CURVE_GL::fill_repeat_tiles (bool left)
{
   const float L = block_l;
   const float R = block_r;
   const float w = R - L;
   TAVO_SHAPE *prepared = op_shapes [OS_PREPARED];
   const TAVO_SHAPE *content = op_shapes [OS_CONTENT];
   for (int k = 1;; ++k)
   {
      // Tile [a, b], counted outwards from the block.
      const float a = left ? L - float (k) * w : R + float (k - 1) * w;
      const float b = left ? L - float (k - 1) * w : R + float (k) * w;
      // The tile lies wholly beyond the border, so the row is complete. This is the exit when the
      // tiles fit exactly.
      if (left ? b <= 0.f : a >= 1.f)
         return true;
      if (left ? a >= 0.f : b <= 1.f)
      {
         insert_piece (prepared, content, a, b, bezier);
         continue;
      }
      // A border tile keeps the repetition periodic: the content's part that
      // lies next to the block.
      bool ok = true;
      // With L = 0.3 and R = 0.5, the second tile to the left would be [-0.1, 0.1]. It is cut to
      // [0, 0.1] and filled with the block's last 0.1, from 0.4 to 0.5. To the right, the block's
      // first part is used instead.
      const float x1 = left ? 0.f : a;
      const float x2 = left ? b : 1.f;
      // At least 0.01 of the curve is cut out even if the gap is smaller, so a gap of 0.004
      // receives 0.01 of content squeezed into it.
      const std::unique_ptr <TAVO_SHAPE> part = left ? cut_range (edited_shape, std::min (R - b, R - 0.01f), R, bezier, &ok)
                                                     : cut_range (edited_shape, L, std::max (L + (1.f - a), L + 0.01f), bezier, &ok);
      if (! ok)
         return false;
      insert_piece (prepared, part.get (), x1, x2, bezier);
      return true;
   }
}

// Drag.

void TAVO_SG_EDITOR_CURVE_GL::drag_block_op (int dx)
{
   if (! op_shapes_ready ())
      return;
   const float L0 = op_l;
   const float R0 = op_r;
   const float w = R0 - L0;
   const float shift_x = float (dx) / scale_x;
   const TAVO_SHAPE *content = op_shapes [OS_CONTENT];
   const TAVO_SHAPE *whole = op_shapes [OS_WHOLE];
   const TAVO_SHAPE *prepared = op_shapes [OS_PREPARED];
   const TAVO_SHAPE *hole = op_shapes [OS_HOLE];

   switch (block_op)
   {
      case OP_MOVE:
      case OP_COPY:
      {
         const float x = snap_unless_shift (*block_grid, shift_x + L0);
         // The upper limit keeps the whole block inside the curve: a block 0.2 wide can start at
         // 0.8 at most.
         const float newL = std::clamp (x, 0.f, 1.f - w);
         // Snapping often yields the same position for many mouse events, and the rebuild is
         // skipped then.
         if (newL == block_l)
            break;
         const float newR = std::min (1.f, newL + w);
         // At the origin nothing is inserted, which spares the curve a needless cut and repair.
         if (newL == L0)
            set_curve_from ((block_op == OP_MOVE) ? prepared : whole);
         else
         {
            // MOVE leaves the flat hole behind at the old place, while COPY keeps the original
            // there.
            set_curve_from ((block_op == OP_MOVE) ? hole : whole);
            insert_piece (edited_shape, content, newL, newR, bezier);
         }
         block_l = newL;
         block_r = newR;
         break;
      }
      case OP_REPEAT_LEFT:
      {
         const float newL = std::clamp (snap_unless_shift (*block_grid, shift_x + L0), 0.f, L0);
         // Flashes tiles on a real change alone; op_last must be updated after the call, which
         // needs the old value.
         if (newL != op_last)
         {
            add_tile_flash (op_last, newL, L0);
            op_last = newL;
         }
         set_curve_from (whole);
         // The tiles are already laid out, so any position works, even in the middle of a tile.
         // With newL equal to L0 nothing is taken and the plain curve remains.
         take_from (prepared, newL, L0);
         // The block grows with the repetition, so after release it covers the original and its
         // tiles.
         block_l = newL;
         block_r = std::min (1.f, R0);
         break;
      }
      case OP_REPEAT_RIGHT:
      {
         const float newR = std::clamp (snap_unless_shift (*block_grid, shift_x + R0), R0, 1.f);
         if (newR != op_last)
         {
            add_tile_flash (op_last, newR, R0);
            op_last = newR;
         }
         set_curve_from (whole);
         take_from (prepared, R0, newR);
         block_l = L0;
         block_r = newR;
         break;
      }
      case OP_EXPAND_LEFT:
      {
         const float newL = std::clamp (snap_unless_shift (*block_grid, shift_x + L0), 0.f, R0 - 0.01f);
         // When the block shrinks, the strip between L0 and newL is given up and must be flat, so
         // the hole is the base. When it grows, the content covers the old range anyway.
         set_curve_from ((newL > L0) ? hole : whole);
         edited_shape->Chop_Segment (newL, bezier);
         edited_shape->Chop_Segment (R0, bezier);
         if (newL != L0)
            insert_piece (edited_shape, content, newL, R0, bezier);
         block_l = newL;
         break;
      }
      case OP_EXPAND_RIGHT:
      {
         // Mirror case of the left side: the left edge stays, and the block keeps a width of at
         // least 0.01.
         const float newR = std::clamp (snap_unless_shift (*block_grid, shift_x + R0), L0 + 0.01f, 1.f);
         set_curve_from ((newR < R0) ? hole : whole);
         edited_shape->Chop_Segment (L0, bezier);
         edited_shape->Chop_Segment (newR, bezier);
         if (newR != R0)
            insert_piece (edited_shape, content, L0, newR, bezier);
         block_r = newR;
         break;
      }
      default:
         break;
   }
}

void TAVO_SG_EDITOR_CURVE_GL::take_from (const TAVO_SHAPE *source, float from, float to)
{
   // Written this way round so that a NaN is refused along with an empty or reversed range.
   if (! (to > from))
      return;
   bool ok = true;
   // Source and target use the same x range, so the piece lands where it was cut. If the cut
   // fails, the edited curve stays as it is.
   const std::unique_ptr <TAVO_SHAPE> part = cut_range (source, from, to, bezier, &ok);
   if (ok)
      insert_piece (edited_shape, part.get (), from, to, bezier);
}

// One ring entry: the tiles (of the block's width, counted from origin) that
// the step from a to b added or took back.
void TAVO_SG_EDITOR_CURVE_GL::add_tile_flash (float a, float b, float origin)
{
   const float w = op_r - op_l;
   // The range is widened to whole tiles. With origin 0.5, width 0.2 and a step from 0.5 to 0.85
   // it becomes 0.5 to 0.9. The 0.0001 stops a rounding error at a tile border from adding the
   // neighbouring tile.
   const float lo = origin + std::floor ((std::min (a, b) - origin) / w + 0.0001f) * w;
   const float hi = origin + std::ceil ((std::max (a, b) - origin) / w - 0.0001f) * w;
   tile_range [tile_pos] [0] = std::clamp (lo, 0.f, 1.f);
   tile_range [tile_pos] [1] = std::clamp (hi, 0.f, 1.f);
   tile_flash [tile_pos] = 1.f;
   // Advances after writing, so once the ring is full the oldest flash is overwritten.
   tile_pos = (tile_pos + 1) % NBR_TILES;
}

void TAVO_SG_EDITOR_CURVE_GL::drag_start_marker (int dx)
{
   float v = float (dx) / scale_x + start_at_press;
   // The list covers 0..1, so a negative position is snapped one width higher and moved back: -0.3
   // becomes 0.7, snaps to, say, 0.75, and ends as -0.25.
   if (! shift_held ())
      v = (v < 0.f) ? snap_to_list (*select_grid, v + 1.f) - 1.f : snap_to_list (*select_grid, v);
   edited_shape->ST = std::clamp (v, -1.f, 1.f);
}

void TAVO_SG_EDITOR_CURVE_GL::drag_block_point (float X, float Y, int dx, int dy)
{
   const float L = block_l;
   const float R = block_r;
   const int ax = std::abs (dx);
   const int ay = std::abs (dy);
   // The drag locks to one direction once it leads the other by more than 4 pixels, as with dx = 9
   // and dy = 4. The lock then holds until it is reset, as block_release does after a move.
   if (axis_lock == 0)
   {
      if (ax - ay > 4)
         axis_lock = 1;
      else if (ay - ax > 4)
         axis_lock = 2;
   }
   if (axis_lock == 0)
   {
      set_hint (9);
      // Until the lock, the point follows the leading direction alone, with a tie going to
      // horizontal.
      if (ax >= ay)
         edited_shape->Drag (dx, 0, 0, 0, selection_done, L, R, 0.f, 0.f);
      else
         edited_shape->Drag (0, dy, 0, 0, selection_done, L, R, 0.f, 0.f);
   }
   else if (axis_lock == 1)
   {
      set_hint (11);
      int ddx = dx;
      if (snap_on)
      {
         // The snap target comes from the absolute mouse position and is turned back into a pixel
         // distance from the press column, since Drag is given distances.
         const float target = snap_to_list (*snap_list_x, std::clamp (X / scale_x, 0.f, 1.f));
         ddx = int (std::round (target * scale_x - press_col_px));
      }
      edited_shape->Drag (ddx, 0, 0, 0, selection_done, L, R, 0.f, 0.f);
   }
   else
   {
      set_hint (10);
      // While the drag is locked to vertical, sideways movement tilts the selection. The first 17
      // pixels or so do nothing (13 * 17 = 221, below 230.5), so a slightly slanted drag does not
      // tilt by accident.
      float t = 13.f * float (dx);
      if (t >= 0.f)
         t = std::max (0.f, t - 230.5f);
      else
         t = std::min (0.f, t + 230.5f);
      const float a = -t / scale_x;
      // A square that keeps its sign: small movements give fine control, larger ones grow quickly.
      // An a of -0.05 gives -0.0025.
      const float tl = a * std::fabs (a);
      tilt = tl;
      float view = -71.f * float (dx) / scale_x;
      // The shown tilt is scaled back as the real one grows, reaching zero at a tilt of 0.2.
      if (tl != 0.f)
         view *= std::clamp (1.f - std::fabs (5.f * tl), 0.f, 1.f);
      tilt_view = view;
      int ddy = dy;
      if (snap_on)
      {
         // Y counts downwards in pixels and curve values count upwards, hence the 1 - here and
         // again on the way back.
         const float target = snap_to_list (*snap_list_y, std::clamp (1.f - Y / scale_y, 0.f, 1.f));
         ddy = int (std::round ((1.f - target) * scale_y - press_row_px));
      }
      edited_shape->Drag (0, ddy, 0, 0, selection_done, L, R, tl, 0.f);
   }

   const auto &segs = edited_shape->segments;
   const int is = point_indices [PI_DRAG_START];
   const int ie = point_indices [PI_DRAG_END];
   // The dragged point may be the start of one segment or the end of another. The indices are
   // checked against the present list, and mouse_xy then follows the point instead of the raw
   // mouse.
   if (is >= 0 && is < int (segs.size ()))
   {
      mouse_xy [0] = segs [is]->X1;
      mouse_xy [1] = segs [is]->Y1;
   }
   else if (ie >= 0 && ie < int (segs.size ()))
   {
      mouse_xy [0] = segs [ie]->X2;
      mouse_xy [1] = segs [ie]->Y2;
   }
}

// Both edges on the grid while the select list is short, else the moving one
// on the list; clamped to 0..1.
void TAVO_SG_EDITOR_CURVE_GL::snap_edges (float &moving, float &fixed) const
{
   // With no block, inner break points or offsets, this means a grid of up to 3 cells, which gives
   // 4 entries.
   if (select_grid->size () < 5)
   {
      const int g = std::max (1, grid_x);
      // Rounds to the nearest grid line: with g = 8, 0.3 becomes 2.4, then 2, then 0.25.
      auto round_to_grid = [g] (float v)
      { return std::clamp (std::floor (v * float (g) + 0.5f), 0.f, float (g)) / float (g); };
      moving = round_to_grid (moving);
      fixed = round_to_grid (fixed);
   }
   else
      moving = snap_unless_shift (*select_grid, moving);
   moving = std::clamp (moving, 0.f, 1.f);
   fixed = std::clamp (fixed, 0.f, 1.f);
}

void TAVO_SG_EDITOR_CURVE_GL::drag_block_edge (float X, int dx)
{
   set_cursor (juce::MouseCursor::IBeamCursor);
   // A small jitter during a click must not move the edge.
   if (std::abs (dx) <= 7)
      return;
   sel_rect_shown = true;
   float moving = X / scale_x;
   float fixed = edge_l_drag ? sel_rect [2] : sel_rect [0];
   snap_edges (moving, fixed);
   if (edge_l_drag)
   {
      // An edge dragged onto or past the fixed one keeps its last position, so the edges cannot
      // swap and a block cannot collapse to nothing.
      if (moving >= fixed)
         moving = block_l;
      block_l = moving;
      block_r = fixed;
   }
   else
   {
      if (moving <= fixed)
         moving = block_r;
      block_l = fixed;
      block_r = moving;
   }
   // The rectangle follows the block, because block_release takes the final edges from it. It
   // reaches slightly past 0 and 1 vertically so that points on the border fall inside.
   sel_rect [0] = block_l;
   sel_rect [1] = -0.0002f;
   sel_rect [2] = block_r;
   sel_rect [3] = 1.0002f;
}

void TAVO_SG_EDITOR_CURVE_GL::drag_block_selection (float X, float press_X)
{
   if (std::fabs (X - press_X) <= 7.f)
      return;
   sel_rect_shown = true;
   float moving = X / scale_x;
   // The press edge where the I-beam showed it.
   float fixed = (select_grid->size () < 5) ? press_X / scale_x : snap_unless_shift (*select_grid, press_X / scale_x);
   snap_edges (moving, fixed);
   // The drag may go either way from the press, so the edges are sorted here. A zero width selects
   // no points.
   sel_rect [0] = std::min (moving, fixed);
   sel_rect [1] = -0.0002f;
   sel_rect [2] = std::max (moving, fixed);
   sel_rect [3] = 1.0002f;
   block_l = sel_rect [0];
   block_r = sel_rect [2];
   const float w = sel_rect [2] - sel_rect [0];
   if (w > 0.f)
      edited_shape->Selection_Point_Select ({ sel_rect [0], sel_rect [1], w, sel_rect [3] - sel_rect [1] }, false, true,
                                            false);
}

// Release and double-click.

void TAVO_SG_EDITOR_CURVE_GL::block_release (bool unmoved)
{
   if (block_op != OP_NONE)
   {
      const float L = block_l;
      const float R = block_r;
      // Must happen before the moved branch below, which reads the block back from sel_rect and
      // would otherwise restore stale edges.
      sel_rect [0] = L;
      sel_rect [2] = R;
      for (TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
         seg->clear_Selection ();
      if (R - L != 0.f)
         edited_shape->Selection_Point_Select ({ L, -0.01f, R - L, 1.02f }, false, true, false);
      selection_done = true;
      seg_fade_dirty = 1.f;
      block_op = OP_NONE;
   }
   if (! unmoved)
   {
      const float a = std::clamp (std::min (sel_rect [0].load (), sel_rect [2].load ()), 0.f, 1.f);
      const float b = std::clamp (std::max (sel_rect [0].load (), sel_rect [2].load ()), 0.f, 1.f);
      block_l = a;
      block_r = b;
      // Has to be set before Reselect, which chooses between the block's edges and sel_rect by
      // this flag.
      block_mode = true;
      axis_lock = 0;
      selection_done = false;
      pencil_armed = false;
      tool_mode = TOOL_BLOCK;
      Reselect ();
      post_command_to_parent (*this, 5084);
      return;
   }
   clear_block_with_flash ();
   tool_mode = TOOL_BLOCK;
   post_command_to_parent (*this, 5084);
   Generate_Move_All_Select_Grid (false);
}

void TAVO_SG_EDITOR_CURVE_GL::clear_block_with_flash ()
{
   block_flash = 1.f;
   // The old edges are saved for the flash before they are cleared; both edges at 0 then stand for
   // no block.
   flash_l = float (block_l);
   flash_r = float (block_r);
   block_l = 0.f;
   block_r = 0.f;
   sel_rect [0] = 0.f;
   sel_rect [2] = 0.f;
   for (TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
      seg->clear_Selection ();
}

// Resets START to 0 when the double-click hits its marker, and returns true for a hit. With sx =
// 800, sy = 500 and ST = 0.5 the hit range is 380 up to, but not including, 420 pixels.
bool TAVO_SG_EDITOR_CURVE_GL::block_double_click_start (float X, float Y)
{
   const float sx = scale_x;
   const float sy = scale_y;
   float m = edited_shape->ST * sx;
   if (m < 0.f)
      m += sx;
   const float lo = std::round (m - sy / 25.f);
   const float hi = lo + std::round (2.f * sy / 25.f);
   const float tx = std::trunc (X);
   const float ty = std::trunc (Y);
   if (ty >= -100.f && ty <= -1.f && tx >= lo && tx < hi)
   {
      edited_shape->ST = 0.f;
      return true;
   }
   return false;
}

void TAVO_SG_EDITOR_CURVE_GL::block_double_click ()
{
   // Toggles: without a block the whole curve becomes the block, otherwise the block is dropped.
   if (block_l == block_r)
   {
      block_l = 0.f;
      block_r = 1.f;
      sel_rect [0] = 0.f;
      sel_rect [2] = 1.f;
      edited_shape->Selection_Point_Select ({ -0.0001f, -0.0001f, 1.0002f, 1.0002f }, false, true, false);
   }
   else
      clear_block_with_flash ();
}

// Selection and snap lists.

void TAVO_SG_EDITOR_CURVE_GL::Reselect ()
{
   const float L = block_l;
   const float R = block_r;
   if (block_mode && L == 0.f && R == 0.f)
   {
      for (TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
         seg->clear_Selection ();
      return;
   }
   const float left = block_mode ? L : sel_rect [0].load ();
   const float right = block_mode ? R : sel_rect [2].load ();
   float width = right - left;
   // Widened a little so that points lying exactly at 1 are still inside the rectangle.
   if (right == 1.f)
      width += 0.0001f;
   for (TAVO_SHAPE_SEGMENT *seg : edited_shape->segments)
      seg->clear_Selection ();
   if (width != 0.f)
      edited_shape->Selection_Point_Select ({ left, -0.01f, width, 1.02f }, ! block_mode, block_mode && right != 1.f,
                                            false);
   if (block_mode)
      Generate_Move_All_Select_Grid (false);
   seg_fade_dirty = 1.f;
}

void TAVO_SG_EDITOR_CURVE_GL::Generate_Move_All_Select_Grid (bool with_offset)
{
   std::vector <float> &list = *select_grid;
   const int n = std::max (1, grid_x);
   list.clear ();
   const auto &segs = edited_shape->segments;
   // Starts at 1 because the curve's left end is already covered by the grid line at 0.
   for (size_t i = 1; i < segs.size (); ++i)
      list.push_back (segs [i]->X1);
   for (int k = 0; k <= n; ++k)
      list.push_back (float (k) / float (n));
   if (with_offset)
      add_offset_grid (list, mouse_xy [0], n);
   const float L = block_l;
   const float R = block_r;
   // Shifted grids through both edges let an edge move by whole cells while it keeps its own
   // offset from the grid.
   if (! (L == 0.f && R == 0.f))
   {
      add_offset_grid (list, L, n);
      add_offset_grid (list, R, n);
   }
   sort_unique (list);
}

void TAVO_SG_EDITOR_CURVE_GL::Generate_Move_All_Block_Grid ()
{
   std::vector <float> &list = *block_grid;
   const int n = std::max (1, grid_x);
   const float L = block_l;
   const float R = block_r;
   const float w = R - L;
   list.clear ();
   const auto &segs = edited_shape->segments;
   for (size_t i = 1; i < segs.size (); ++i)
   {
      const float x = segs [i]->X1;
      list.push_back (x);
      // Positions are meant for the block's left edge. Subtracting the width lets the right edge
      // meet the break point: with x = 0.7 and w = 0.2, a left edge at 0.5 puts the right one at
      // 0.7.
      if (x > 0.f && x < 1.f)
         list.push_back (std::min (x - w, 1.f));
   }
   for (int k = 0; k <= n; ++k)
      list.push_back (float (k) / float (n));
   add_offset_grid (list, L, n);
   // A block too narrow to repeat gets no multiples either: about 1/w of
   // them would make every MOVE, COPY or EXPAND press stall or run out of
   // memory.
   if (w >= MIN_REPEAT_WIDTH)
   {
      // Multiples, not sums: no drift over many steps.
      for (int k = 1; L - float (k) * w > 0.f; ++k)
         list.push_back (L - float (k) * w);
      // The first multiple is the block's own right edge, so drags of that edge can snap back to
      // their origin.
      for (int k = 1; L + float (k) * w < 1.f; ++k)
         list.push_back (L + float (k) * w);
   }
   sort_unique (list);
}
