#pragma once

class fast_Bezier;
class TAVO_SHAPE;
class TAVO_SHAPE_Store;

// The step pencil's tool: a rise and a fall, stamped into one cell of the
// x grid with its peak at the step's value. Whoever changes the settings
// rebuilds the tool shape with update_from_current_tools.
class SHAPE_DRAW_Data
{
public:
   SHAPE_DRAW_Data ();
   ~SHAPE_DRAW_Data ();
   SHAPE_DRAW_Data (const SHAPE_DRAW_Data &) = delete;
   SHAPE_DRAW_Data &operator = (const SHAPE_DRAW_Data &) = delete;

   void update_from_current_tools ();
   // A stored three-segment tool shape for the current settings: rise, fall,
   // and a level rest at 0. Reuses old when it has three segments, deletes
   // it otherwise; the caller owns the result.
   TAVO_SHAPE_Store *get_store_shape_from_tool (TAVO_SHAPE_Store *old) const;

   // Stamps the tool into cell step of count cells of target at value.
   // The control offsets move the rise's and the fall's controls by
   // (offset - 0.5) when both of a pair are not negative. With repeat 2 or
   // more the cell holds floor(repeat) copies, each peak rise_per_repeat
   // higher than the last.
   void Insert_Step (int step, float value, float rise_dx, float rise_dy, float fall_dx, float fall_dy, fast_Bezier *table,
                     float repeat, float rise_per_repeat, TAVO_SHAPE *target, int count);

   // Moves each stamped step left by its rise, so that its peak falls on the
   // cell's left grid line; a step that then begins before 0 wraps around.
   bool peak_on_grid = false;
   // Widths as fractions of the cell.
   float rise_width = 0.f;
   float rise_CX = 0.5f;
   float rise_CY = 0.5f;
   float fall_width = 1.f;
   float fall_CX = 0.5f;
   float fall_CY = 0.5f;
   TAVO_SHAPE *step_shape = nullptr;
};
