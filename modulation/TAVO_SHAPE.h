#pragma once

#include "modulation/TAVO_SHAPE_SEGMENT.h"

#include <vector>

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
   void remove_segment (int i);
   // Splits segment i at (x, y) and returns the second half, not yet in the
   // list; nullptr when x lies outside the segment.
   TAVO_SHAPE_SEGMENT *split_segment (int i, float x, float y, bool mark);
   // Removes the marked segments; returns whether there were any.
   bool remove_marked ();
};
