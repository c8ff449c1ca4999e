#pragma once

// Table of normalised Bezier curves y(x) through (0, 0) and (1, 1) whose two
// inner control points coincide in (cx, cy), for cx and cy on a 0.1 grid and
// x on a 0.001 grid. A segment is evaluated by blending the four curves
// around its control, so no cubic is ever solved at run time.
//
// A lookup writes the one-entry cache, so an instance belongs to one thread.
class TAVO_SHAPE_SEGMENT;

class fast_Bezier
{
public:
   static constexpr int NBR_CTRL = 11;
   static constexpr int NBR_POS  = 1001;

   fast_Bezier ();
   // A copy shares the table contents but starts with an empty cache.
   fast_Bezier (const fast_Bezier &other);
   fast_Bezier &operator = (const fast_Bezier &other);

   float get_Y_01_from_X_01_DATA (float x, float X1, float X2, float Y1, float Y2, float CX, float CY, float dX, float dY);
   // The editor's curve probe: the segment's curve at x as a fraction of its
   // box height (0 at Y1, 1 at Y2), or -1 unless X1 <= x < X2.
   float get_Y_01_from_X_01_for_testing_mouse (const TAVO_SHAPE_SEGMENT *segment, float x);

   float DATA [NBR_CTRL] [NBR_CTRL] [NBR_POS];

   float last_CX;
   float last_CY;
   float last_fx;
   float last_fy;
   const float *last_rows [4];

private:
   void fill_DATA ();
   void reset_cache ();
   void select_rows (float CX, float CY);
   // The blended normalised curve at t in 0..1 for the control pair, through
   // the cache.
   float curve_fraction (float t, float CX, float CY);
};
