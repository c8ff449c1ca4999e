#pragma once

// One segment of the editable shape: the stored six values, their derived
// values, and the editor's selection and drag state.
//
// After any constructor or setter every coordinate lies in 0..1 (values that
// are not numbers excepted), X1 <= X2, and dX, dY and has_handle agree with
// the coordinates.
class TAVO_SHAPE_SEGMENT
{
public:
   TAVO_SHAPE_SEGMENT (float X1, float Y1, float CX, float CY, float X2, float Y2);
   // With turn, the copy is turned by a quarter: every point (x, y) of the
   // curve goes to (y, 1 - x).
   TAVO_SHAPE_SEGMENT (const TAVO_SHAPE_SEGMENT *source, bool turn, bool keep_selection);

   // Point setters: a coordinate that is not finite keeps its old value; the
   // point is clamped to 0..1 and the segment ordered again.
   void set_XY1 (float x, float y);
   void set_XY2 (float x, float y);

   // Point setters for drags: a coordinate that is not finite keeps its old
   // value; with a grid count of 2 or more the point snaps to the grid line
   // nearest inside its range; then it is limited to the range and the
   // segment ordered again.
   void set_XY1_with_limit (float x, float y, float min_x, float max_x, float min_y, float max_y, int grid_x, int grid_y);
   void set_XY2_with_limit (float x, float y, float min_x, float max_x, float min_y, float max_y, int grid_x, int grid_y);
   // Both setters without the final ordering, for a drag that moves several
   // points before the shape is consistent again.
   void place_XY1_with_limit (float x, float y, float min_x, float max_x, float min_y, float max_y, int grid_x, int grid_y);
   void place_XY2_with_limit (float x, float y, float min_x, float max_x, float min_y, float max_y, int grid_x, int grid_y);

   // v on a grid of N cells (N >= 2): the nearest grid line, or the first or
   // last line inside lo..hi when the nearest lies outside, or lo when no
   // line lies inside.
   static float snap_to_grid (float v, float lo, float hi, int N);

   // Orders X1 <= X2 (the y values stay) and recomputes dX, dY, has_handle.
   void update_Derived ();

   // Sets CX, CY to the relative form of the absolute point (px, py) in the
   // segment's box.
   void set_Control_from_Absolute (float px, float py);
   static void get_Relative_Control (float px, float py, float X1, float Y1, float X2, float Y2, float &CX, float &CY);

   void clear_Selection ();

   float X1;
   float Y1;
   float CX;
   float CY;
   float X2;
   float Y2;
   float dX = 0.f;
   float dY = 0.f;
   bool has_handle = false;
   bool remove_mark = false;
   float display_start = 0.f;
   float display_end = 0.f;
   bool drag_start = false;
   bool drag_end = false;
   bool drag_handle = false;
   float drag_X1 = 0.f;
   float drag_Y1 = 0.f;
   float drag_X2 = 0.f;
   float drag_Y2 = 0.f;
   float drag_CX = 0.f;
   float drag_CY = 0.f;
   float drag_scale_x = 1.f;
   float drag_scale_y = 1.f;
   float limit_start [4] = { 0.f, 1.f, 0.f, 1.f };
   float limit_end [4] = { 0.f, 1.f, 0.f, 1.f };
   int link_next = -1;
   int link_prev = -1;
   bool sel_start = false;
   bool sel_handle = false;
   bool sel_end = false;
   // How lit the editor shows the start point, the curve control and the
   // end point (0..1); its timer moves them.
   float highlight_start = 0.f;
   float highlight_handle = 0.f;
   float highlight_end = 0.f;
};
