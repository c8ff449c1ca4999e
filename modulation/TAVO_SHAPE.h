#pragma once

#include "modulation/TAVO_SHAPE_SEGMENT.h"

#include <vector>

class fast_Bezier;

// A rectangle in view coordinates normalised to 0..1, y growing downward:
// the editor's selection area.
struct TAVO_SHAPE_Area
{
   float x;
   float y;
   float width;
   float height;
};

// The editable form of a curve: what the editor's operations and the engine's
// curve recording work on. Owns its segments. A shape is well formed when its
// segments are in x order, each ends where the next starts, the first starts
// at x 0 and the last ends at x 1; a segment may be vertical (a jump).
class TAVO_SHAPE
{
public:
   TAVO_SHAPE () = default;
   // Deep copy, selection included.
   explicit TAVO_SHAPE (const TAVO_SHAPE *source);
   // The source mirrored left to right (rotate false) or turned by half a turn
   // about the centre (rotate true).
   TAVO_SHAPE (const TAVO_SHAPE *source, bool rotate);
   // The part of the source between from and to, stretched to 0..1. ok is
   // false when from >= to (the whole shape is taken) or nothing remains.
   TAVO_SHAPE (const TAVO_SHAPE *source, float from, float to, bool *ok);
   ~TAVO_SHAPE ();
   TAVO_SHAPE (const TAVO_SHAPE &) = delete;
   TAVO_SHAPE &operator = (const TAVO_SHAPE &) = delete;

   // Takes ownership of the segment.
   void insert_segment (TAVO_SHAPE_SEGMENT *segment, int position);
   void clear_segments ();

   // Repair and local edits.
   void Repare_in_case_lot_of_point_mess (bool deep);
   void Clean_Segment (bool merge_lines, bool any_height);
   void remove_all_flat_point ();
   bool remove_point_X1 (int i);
   void insert_point_in_segment (int i, float x, float y, bool mark);
   void insert_shape_STEP_no_repare (const TAVO_SHAPE *piece, float x1, float x2, bool mark);

   // Shape-wide transforms.
   void function_SMOOTH ();
   void function_REMOVE_TANGEANTE (float eps);
   void function_Normalize (float lo, float hi);

   // Editing with the mouse. Mouse positions are normalised to the view with
   // y growing downward; the point (X, Y) lies at (X, 1 - Y). Distances are
   // in units of the view's height. The table given is the editor's own: a
   // lookup writes its cache. None of these repairs the shape.

   // Hit test: 0 nothing, 1 the curve, 2 a start point, 3 a curve control,
   // 4 the last end point. Writes the segment index and the point hit; a
   // miss may still write the index of the segment under the mouse and the
   // nearest curve point when it was measured.
   int get_X_Y_From_shape (float mx, float my, int width, int height, float *x, float *y, int *index, fast_Bezier *table, bool points_only);
   void Selection_Point_Select (const TAVO_SHAPE_Area &area, bool with_handles, bool trim_edges, bool add);
   // For index 0 toggles LI; switching it on moves the first start point to
   // (0, last end value). The flag is not read.
   void link_unlink (int index, bool flag);
   // -1 for an empty shape, 0.5 in a gap.
   float get_value_at_X_Position (float x, fast_Bezier *table);

   // Drags: set up on mouse down, Drag with the total pixel offset at every
   // move. Allocate nothing; the editor repairs on mouse up.
   void Drag_Start_X1 (int index, int width, int height);
   // The part of the set-up that a grabbed point shares with the selection
   // around it: every selected start point but grabbed (-1: none), the last
   // end point when selected, and the group's common range. The editor's own
   // set-up of a grabbed end point calls it too.
   void Drag_Start_Selection (int grabbed, int width, int height);
   // last is not read.
   void Drag (int dx, int dy, int grid_x, int grid_y, bool move, float from, float to, float tilt, float last);

   // Drawing. Each ends with the deep repair, except Chop_Segment.
   // Makes x a break point, keeping the curve's form.
   void Chop_Segment (float x, fast_Bezier *table);
   // A straight segment over the cell x1..x2 that joins the curve on the
   // side away from the mouse.
   void draw_step_Lin (float x1, float x2, float xm, float y, fast_Bezier *table);
   // A level segment at y over x1..x2.
   void draw_step_H (float x1, float x2, float y, fast_Bezier *table);
   // The shape's course twice; nothing beyond 128 segments.
   void function_DIV (fast_Bezier *table);
   // Rolls the break points right by the last segment's width or left by the
   // first's.
   void do_Shift (bool right);

   int drag_index = 0;
   bool drag_end_point = false;
   float drag_x = 0.f;
   float drag_y = 0.f;
   bool LI = false;
   float ST = 0.f;
   float SP = 1.f;
   std::vector <TAVO_SHAPE_SEGMENT *> segments;

private:
   int count () const { return int (segments.size ()); }
   // 0 at or left of 0, the last at or right of 1, else the first segment
   // holding x; -1 when none does.
   int segment_under (float x) const;
   void remove_segment (int i);
   // Splits segment i at (x, y) and returns the second half, not yet in the
   // list; nullptr when x lies outside the segment.
   TAVO_SHAPE_SEGMENT *split_segment (int i, float x, float y, bool mark);
   // Removes the marked segments; returns whether there were any.
   bool remove_marked ();
   // Puts a straight segment from height a to b into x1..x2, then repairs
   // deeply.
   void put_line (float x1, float x2, float a, float b);
   // The end value of the sloping segment that ends at x, and the start
   // value of the one that starts there; otherwise when there is none.
   float value_arriving_at (float x, float otherwise) const;
   float value_leaving_from (float x, float otherwise) const;
   void drag_set_up_start (int j, int width, int height);
   // The parts of Drag.
   void drag_start_of (int i, int dx, int dy, int grid_x, int grid_y, bool move, float from, float to, float tilt);
   void drag_end_of (int i, int dx, int dy, int grid_x, int grid_y, bool move, float from, float to, float tilt);
   static void drag_handle_of (TAVO_SHAPE_SEGMENT *seg, int dx, int dy, int grid_x, int grid_y);
};
