#pragma once

#include <vector>

class fast_Bezier;
class TAVO_SHAPE;
class TAVO_SHAPE_Short;

// One stored segment: start point, curve control relative to the segment's
// box, end point.
struct TAVO_SHAPE_SEGMENT_Store
{
   float X1;
   float Y1;
   float CX;
   float CY;
   float X2;
   float Y2;
};

// The engine form of a curve: what the shape generators keep, the engine
// evaluates and the files and messages carry. Owns its segments.
class TAVO_SHAPE_Store
{
public:
   // The default curve: a straight ramp from (0, 0) to (1, 1). A reader
   // that fills a shape itself starts with clear_segments ().
   TAVO_SHAPE_Store ();
   explicit TAVO_SHAPE_Store (const TAVO_SHAPE_Store *source);
   explicit TAVO_SHAPE_Store (const TAVO_SHAPE *source);
   ~TAVO_SHAPE_Store ();
   TAVO_SHAPE_Store (const TAVO_SHAPE_Store &) = delete;
   TAVO_SHAPE_Store &operator = (const TAVO_SHAPE_Store &) = delete;

   // Value at x in 0..1; may move the first start and the last end to the
   // edges in place. Allocates nothing.
   float get_value_at_X_Position (float x, fast_Bezier *table);

   void update_to_SHAPE (TAVO_SHAPE *target) const;
   void copy_from_store (const TAVO_SHAPE_Store *source);
   void copy_to_short (TAVO_SHAPE_Short *target) const;
   void chop_on_grid (int N, fast_Bezier *table);
   // What copying an editable shape into a store, chopping it and copying it
   // back gives, without the copies.
   static void chop_on_grid (TAVO_SHAPE *shape, int N, fast_Bezier *table);

   // Resamples on a grid of N cells (N >= 1; below, no segment is left)
   // through the values at the grid lines, keeping the shape's own break
   // points that lie on a line, so its jumps there stay vertical. Break
   // points between lines disappear.
   void chop_on_grid_keep_vertical (int N, fast_Bezier *table);

   void add_segment (float X1, float Y1, float CX, float CY, float X2, float Y2);
   void clear_segments ();

   std::vector <TAVO_SHAPE_SEGMENT_Store *> segments;
   bool LI = false;
   float ST = 0.f;
   float SP = 1.f;
   // Three further values a shape can carry to the editor (for a band's
   // curve: final gain, pre-matrix gain, peak hold).
   float values [3] = {};
};
