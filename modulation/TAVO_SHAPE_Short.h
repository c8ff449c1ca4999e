#pragma once

#include <vector>

class TAVO_SHAPE;

// One segment of the drawing copy, with the absolute curve-control position.
struct TAVO_SHAPE_SEGMENT_Short
{
   float X1 = 0.f;
   float Y1 = 0.f;
   float CX = 0.f;
   float CY = 0.f;
   float X2 = 0.f;
   float Y2 = 0.f;
   bool has_handle = false;
   // Set on the last segment only; the renderer rewrites it.
   bool is_last = false;
   bool sel_start = false;
   bool sel_handle = false;
   bool sel_end = false;
   float highlight_start = 0.f;
   float highlight_handle = 0.f;
   float highlight_end = 0.f;
   float handle_x = 0.f;
   float handle_y = 0.f;
   float display_start = 0.f;
   float display_end = 0.f;
};

// What the editor's drawing code reads; the render thread draws from its own
// copies of it. Owns its segments.
class TAVO_SHAPE_Short
{
public:
   TAVO_SHAPE_Short () = default;
   explicit TAVO_SHAPE_Short (const TAVO_SHAPE_Short *source);
   ~TAVO_SHAPE_Short ();
   TAVO_SHAPE_Short (const TAVO_SHAPE_Short &) = delete;
   TAVO_SHAPE_Short &operator = (const TAVO_SHAPE_Short &) = delete;

   void update (const TAVO_SHAPE *source);
   void clear_segments ();

   std::vector <TAVO_SHAPE_SEGMENT_Short *> segments;
   bool LI = false;
   float ST = 0.f;
   float SP = 1.f;
   float values [3] = {};
};
