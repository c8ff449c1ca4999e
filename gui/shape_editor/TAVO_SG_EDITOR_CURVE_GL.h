#pragma once

#include "core/FFX_Element.h"
#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"
#include "gui/shape_editor/Curve_View_Frame_Plan.h"
#include "gui/shape_editor/Curve_View_Shader_Sources.h"
#include "gui/surface/Surface_Hand_Over.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <memory>
#include <vector>

class fast_Bezier;
class SG;
class SHAPE_DRAW_Data;
class TAVO_SHAPE;
class TAVO_SHAPE_Short;

// The shape editor's large curve view: one curve of the edited shape
// generator, edited with the pointer on the message thread and drawn on the
// render thread from a copy that the 3 ms timer refills. An edit reaches the
// engine through the parent (5004) at most once per tick.
//
// Threads: the timer's phase and the render's phase exclude each other
// (hand_over: UPDATING is the timer's, RENDERING the render's); the drawing
// copy has a hand-over of its own (copy_hand_over: UPDATING while the timer
// writes it, RENDERING while a frame reads it) inside draw_lock. What the
// timer writes the render reads inside its phase; what the handlers and the
// root write and the render reads is a relaxed atomic.
class TAVO_SG_EDITOR_CURVE_GL : public juce::OpenGLAppComponent, public POST_COMMAND, public juce::Timer
{
public:
   static constexpr int TIMER_MS = 3;
   static constexpr int NBR_COLORS = 8;
   static constexpr int NBR_TILES = 48;
   static constexpr int NBR_RND = 4;

   // Hit kinds of the curve's hit test.
   enum Hit_Kind : int
   {
      HIT_NONE = 0,
      HIT_CURVE,
      HIT_POINT,
      HIT_CONTROL,
      HIT_END
   };

   // Tool modes.
   enum Tool : int
   {
      TOOL_POINTS = 0,
      TOOL_LINE_PENCIL = 1,
      TOOL_SHAPED_STEP_PENCIL = 2,
      TOOL_STEP_PENCIL = 3,
      TOOL_BLOCK = 4
   };

   // Block operations (block_op holds the zone that started one).
   enum Block_Op : int
   {
      OP_NONE = 0,
      OP_MOVE = 2,
      OP_COPY = 3,
      OP_REPEAT_LEFT = 6,
      OP_EXPAND_LEFT = 7,
      OP_REPEAT_RIGHT = 9,
      OP_EXPAND_RIGHT = 10
   };

   // The block zones' marks, each with its fade.
   enum Zone_Mark : int
   {
      ZM_LEFT_EDGE = 0,  // zones 5..7
      ZM_RIGHT_EDGE,     // zones 8..10
      ZM_MOVE_OR_COPY,   // zone 2 or 3
      ZM_MOVE,           // 2
      ZM_COPY,           // 3
      ZM_MIDDLE,         // 4
      ZM_EXPAND_LEFT,    // 7
      ZM_EXPAND_RIGHT,   // 10
      ZM_REPEAT_LEFT,    // 6
      ZM_REPEAT_RIGHT,   // 9
      ZM_OP_RUNNING,     // a MOVE or COPY runs
      NBR_ZONE_MARKS
   };

   // The hover and drag marks of points and controls (point indices).
   enum Point_Index : int
   {
      PI_HOVER_START = 0,
      PI_DRAG_START,
      PI_HOVER_END,
      PI_DRAG_END,
      PI_HOVER_CONTROL,
      PI_DRAG_CONTROL,
      NBR_POINT_INDICES
   };

   // seed_source draws the four seeds of the randomisers.
   TAVO_SG_EDITOR_CURVE_GL (const Editor_Platform &platform, juce::Random seed_source = juce::Random ());
   // Detaches the OpenGL context first, then frees what the view owns.
   ~TAVO_SG_EDITOR_CURVE_GL () override;

   // The root and the panel.
   void update_SG_Current (SG *sg);
   void reset_SG_SHAPE_SELECT ();
   void Snapshot_for_Capture ();

   // The block editor's selection and snap lists.
   void Reselect ();
   void Generate_Move_All_Select_Grid (bool with_offset);
   void Generate_Move_All_Block_Grid ();
   // The nearest list value, the first of equals; 0.5 for an empty list.
   static float snap_to_list (const std::vector <float> &list, float v);

   // The function buttons' transforms (op 1..14) and the randomisers.
   void Global_Functions (TAVO_SHAPE *shape, int op);
   void Global_Functions_ONLY_01 (TAVO_SHAPE *shape, int op);
   // kind 0 re-order, 1 random curve, 2 random sequence, 3 randomize.
   void Randomize (TAVO_SHAPE *shape, int kind, bool flag = false);
   // Lights both points of every segment; the timer fades them out.
   void flash_all (TAVO_SHAPE *shape);
   // SMOOTH's chop grid for a repeat count.
   static int smooth_grid (int repeats);
   // The randomisers' steps: from the tempo division under tempo sync, else grid.
   static int tempo_steps (float sync, float rate, int grid);

   // Component.
   void mouseMove (const juce::MouseEvent &e) override;
   void mouseEnter (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;
   void mouseDrag (const juce::MouseEvent &e) override;
   void mouseUp (const juce::MouseEvent &e) override;
   void mouseDoubleClick (const juce::MouseEvent &e) override;
   void mouseWheelMove (const juce::MouseEvent &e, const juce::MouseWheelDetails &wheel) override;
   void resized () override;
   void initialise () override;
   void shutdown () override;
   void render () override;
   void paint (juce::Graphics &g) override;
   void timerCallback () override;

   // Gestures in drawing-area pixels (X, Y from the area's top-left corner).
   void GL_mouseDown (float X, float Y);
   void GL_mouseDrag (float X, float Y, int dx, int dy, float press_X, float press_Y);

   // A view position in drawing-area pixels.
   juce::Point <float> to_area (juce::Point <float> view_px) const;
   // The hit test at (nx, ny) with the given size; sets hit_x, hit_y,
   // hit_index and returns the kind (an index outside the curve: none).
   int hit_test (float nx, float ny, int width, int height);

   // Identity and the edited generator.
   int32_t SG_id [4] = { 0, 0, 0, 0 };
   SG *SG_current = nullptr;                 // not owned
   SHAPE_DRAW_Data *draw_data = nullptr;     // owned

   // Hand-over with the render thread.
   Surface_Hand_Over hand_over;
   Surface_Hand_Over copy_hand_over;
   juce::CriticalSection draw_lock;
   Relaxed_Rectangle monitor_area;
   uint32_t last_tick_ms = 0;
   Relaxed_Atomic <float> play_x { 0.f };

   // Drag state shown by the panel.
   bool is_dragging = false;
   float drag_cells = 0.f;
   int hint_id = 0;
   float wheel_accu = 0.5f;

   // Set by the panel.
   int hover_slot = -1;
   int hover_slot_last = -1;
   float hover_slot_fade = 0.f;
   Relaxed_Atomic <int> tool_mode { TOOL_POINTS };

   // Copied from the SG every tick.
   int grid_x = 16;
   int grid_y = 16;
   bool snap_on = false;
   float snap_fade = 0.f;
   float intro_fade = 0.f;
   int shape_index = 0;
   // Read by the render thread before its phase starts.
   Relaxed_Atomic <int> sg_mode { 1 };
   bool ends_linked = false;
   uint32_t colors [NBR_COLORS] = {};
   bool color_fallback = false;
   float ffx18 = 0.f;
   float ffx19 = 0.f;

   // Written by the root from the engine's feed.
   Relaxed_Atomic <float> out_value { 0.f };
   Relaxed_Atomic <float> follow_pos { 0.f };
   Relaxed_Atomic <float> follow_in { 0.f };
   Relaxed_Atomic <float> play_pos { 0.f };
   Relaxed_Atomic <bool> playing { false };

   // Block editor's vertical move.
   Relaxed_Atomic <float> tilt { 0.f };
   Relaxed_Atomic <float> tilt_view { 0.f };
   float tilt_fade_neg = 0.f;
   float tilt_fade_pos = 0.f;
   float phase100 = 0.f;

   // SMOOTH applied repeatedly (set by the panel).
   int repeat_count = -1;
   float repeat_flash = 0.f;

   bool just_erased = false;
   // Render's own: the programs, from initialise () to shutdown (), and the
   // plan builder, which keeps monitor_hash, skip_frames and glow_count.
   Curve_View_Programs shaders;
   Curve_View_Planner frame_planner;

   // Curves, all owned. The render thread never reads these.
   TAVO_SHAPE *edited_shape = nullptr;
   TAVO_SHAPE *preview_shape = nullptr;
   TAVO_SHAPE *capture_shape = nullptr;
   bool show_preview = false;
   bool function_hover = false;
   float function_hover_fade = 0.f;

   // Layout.
   float zoom = 1.f;
   Relaxed_Atomic <float> zoom_x { 0.946f };
   Relaxed_Atomic <float> zoom_y { 0.8514f };
   Relaxed_Atomic <float> scale_x { 300.f };
   Relaxed_Atomic <float> scale_y { 300.f };
   float press_px [2] = { 0.f, 0.f };
   // Written by the root's veil.
   Relaxed_Atomic <float> cover { 1.f };

   // The copy the render draws, guarded by draw_lock and copy_hand_over.
   TAVO_SHAPE_Short *draw_copy = nullptr;
   int engine_update = 0;
   fast_Bezier *bezier = nullptr;            // the editor's, not owned

   // Hit test.
   float hit_x = 0.f;
   float hit_y = 0.f;
   int hit_index = -1;
   int inserted_index = -1;
   int hit_kind = HIT_NONE;

   // Pencil and pointer.
   float pencil_col [2] = { 0.f, 0.f };
   float pencil_y = 1.f;
   Relaxed_Atomic <float> mouse_xy [2] = { 0.f, 0.f };
   float hover_point_fade = 0.f;
   bool hover_point = false;
   float select_zone_fade = 0.f;
   bool select_zone = false;
   float hover_point_2_fade = 0.f;
   bool hover_point_2 = false;

   // Block editor.
   Relaxed_Atomic <bool> block_mode { false };
   float block_fade = 0.f;
   int axis_lock = 0;
   Relaxed_Atomic <float> block_l { 0.f };
   Relaxed_Atomic <float> block_r { 0.f };
   Relaxed_Atomic <bool> start_drag { false };
   float start_at_press = 0.f;
   int block_zone = 0;
   Relaxed_Atomic <float> block_flash { 0.f };
   Relaxed_Atomic <float> flash_l { 0.f };
   Relaxed_Atomic <float> flash_r { 0.f };
   int block_op = OP_NONE;
   Relaxed_Atomic <float> op_l { 0.f };
   Relaxed_Atomic <float> op_r { 0.f };
   float op_last = 0.f;
   Relaxed_Atomic <float> tile_range [NBR_TILES] [2];
   Relaxed_Atomic <float> tile_flash [NBR_TILES];
   int tile_pos = 0;
   // Block content, whole copy, prepared copy, copy with a hole.
   TAVO_SHAPE *op_shapes [4] = {};
   std::vector <float> *block_grid = nullptr;
   std::vector <float> *select_grid = nullptr;
   std::vector <float> *snap_list_x = nullptr;
   float press_col_px = 0.f;
   std::vector <float> *snap_list_y = nullptr;
   float press_row_px = 0.f;
   bool zone_marks [NBR_ZONE_MARKS] = {};
   float zone_fades [NBR_ZONE_MARKS] = {};

   // Point drags: stickiness and shake detection.
   Relaxed_Atomic <int> sticky { 0 };
   uint32_t shake_ms = 0;
   uint32_t shake_toggle_ms = 0;
   float shake_x = 0.f;
   float prev_drag_x = 0.f;
   float prev_drag_dx = 0.f;
   float press_x0 = 0.f;
   float press_y0 = 0.f;

   // Selection.
   bool selection_done = true;
   bool selecting = false;
   float block_fade_2 = 0.f;
   bool edge_l_drag = false;
   bool edge_r_drag = false;
   Relaxed_Atomic <float> sel_rect [4] = { 0.f, 0.f, 0.f, 0.f };
   bool sel_rect_shown = false;
   float sel_rect_fade = 0.f;
   float selection_fade = 0.f;
   float seg_fade_dirty = 0.f;
   bool hover_sel_point = false;
   float hover_sel_point_fade = 0.f;
   bool hover_sel_control = false;
   float hover_sel_control_fade = 0.f;
   int point_indices [NBR_POINT_INDICES] = { -1, -1, -1, -1, -1, -1 };
   bool point_lit = false;
   float point_lit_fade = 0.f;
   Relaxed_Atomic <bool> ansnap { false };

   // Value label of the hovered or dragged point.
   bool value_label_shown = false;
   float value_label_fade = 0.f;
   int value_label_number = 0;
   float value_label_xy [2] = { 0.f, 0.f };

   // Randomisers.
   juce::Random rnd [NBR_RND];
   int64_t rnd_base [NBR_RND] = {};
   // Where RANDOMIZE re-seeds the four generators from.
   juce::Random seeds;

   // Pencil strokes and pointer moves.
   bool pencil_stroke = false;
   float pencil_last [2] = { 0.f, 0.f };
   bool pencil_armed = false;
   float last_move_px [2] = { 0.f, 0.f };
   float move_delta [2] = { 0.f, 0.f };
   bool seg_fades_running = false;
   float point_drag_fade = 0.f;
   bool point_drag = false;
   float outside_fade = 0.f;
   bool mouse_outside = false;

   // Click overlay.
   bool click_overlay = false;
   // The engine's note offset for the generator shown (record 523).
   int note_offset = 0;
   float click_flash_l = 0.f;
   float click_flash_r = 0.f;
   bool click_double = false;
   bool click_shift = false;
   float click_shift_fade = 0.f;
   float click_px [2] = { 0.f, 0.f };

private:
   // The view's drawing area, truncated to whole pixels and at least 1.
   int area_width () const;
   int area_height () const;
   // Whether this view and every parent are visible.
   bool shown () const;
   void set_hint (int id);
   void set_cursor (juce::MouseCursor::StandardCursorType cursor);
   void record_click (const juce::MouseEvent &e, bool is_double);
   void load_current_curve ();
   void clear_point_indices ();
   void set_drag_snap_lists (float nx, float ny, float point_x, float point_value);
   void clear_drag_marks ();
   bool any_drag_mark () const;
   void start_shake (float X);

   // The drag steps.
   void drag_pencil (float X, float Y);
   void pencil_step (float x, float y, bool single);
   void drag_points (float X, int dx, int dy, int snap_x, int snap_y);
   void drag_selection (float X, float Y, float press_X, float press_Y);

   // The block editor.
   bool shift_held () const;
   float snap_unless_shift (const std::vector <float> &list, float v) const;
   void set_curve_from (const TAVO_SHAPE *source);
   void free_op_shapes ();
   bool op_shapes_ready () const;
   int compute_block_zone (float nx, float ny) const;
   void block_hover (float nx, float ny, bool on_point);
   void block_press ();
   void prepare_block_op (int zone);
   bool fill_repeat_tiles (bool left);
   void drag_block_op (int dx);
   void take_from (const TAVO_SHAPE *source, float from, float to);
   void add_tile_flash (float a, float b, float origin);
   void drag_start_marker (int dx);
   void drag_block_point (float X, float Y, int dx, int dy);
   void snap_edges (float &moving, float &fixed) const;
   void drag_block_edge (float X, int dx);
   void drag_block_selection (float X, float press_X);
   void block_release (bool unmoved);
   void clear_block_with_flash ();
   bool block_double_click_start (float X, float Y);
   void block_double_click ();

   // The shape functions.
   void smooth_whole (TAVO_SHAPE *shape);
   void flip_horizontal (TAVO_SHAPE *shape);
   void flip_vertical (TAVO_SHAPE *shape);
   void mirror (TAVO_SHAPE *shape);
   void randomize_reorder (TAVO_SHAPE *shape);

   // The tick's steps.
   void tick_colors ();
   void tick_draw_copy ();
   void tick_fades (float dt);
   void tick_segment_flashes (float dt);
   void tick_segment_highlights (float dt);
   void tick_value_label (float dt);

   // The frame's snapshot of the view, inside the render phase.
   void take_snapshot (Curve_View_Snapshot &s, juce::Rectangle <int> clip, float scale);
   void paint_texts (juce::Graphics &g, int width, int height);

   Curve_View_Snapshot frame_snapshot;
   std::vector <Curve_View_Pass> frame_passes;

   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_SG_EDITOR_CURVE_GL)
};
