#pragma once

#include "gui/shape_editor/Curve_View_Shader_Sources.h"
#include "gui/surface/Shader_Fill.h"
#include "modulation/TAVO_SHAPE_Short.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

class TAVO_SHAPE_Short;

// One fill of a curve-view frame: a program, its uniforms and the pixel
// rectangle, cut to the target (never empty).
struct Curve_View_Pass
{
   Curve_View_Program program;
   juce::Rectangle <int> area;
   Shader_Uniforms uniforms;
};

// What the curve view's frame reads, taken once per frame inside the render
// phase. Fades are those of the view's timer; the zone fades are indexed as
// the view's zone marks.
struct Curve_View_Snapshot
{
   static constexpr int NBR_TILES = 48;
   static constexpr int NBR_ZONES = 11;
   enum Zone : int
   {
      LEFT_EDGE = 0,
      RIGHT_EDGE,
      MOVE_OR_COPY,
      MOVE,
      COPY,
      MIDDLE,
      EXPAND_LEFT,
      EXPAND_RIGHT,
      REPEAT_LEFT,
      REPEAT_RIGHT,
      OP_RUNNING
   };

   juce::Rectangle <int> clip;        // C, the target in pixels
   float scale = 1.f;                 // the context's rendering scale
   int sg_mode = 1;
   int tool_mode = 0;
   bool ansnap = false;
   bool snap_on = false;
   float snap_fade = 0.f;
   uint32_t colors [8] = {};
   bool color_fallback = false;
   int grid_x = 16;
   int grid_y = 16;

   float zoom_x = 0.946f;
   float zoom_y = 0.8514f;
   float scale_x = 300.f;
   float scale_y = 300.f;
   float mouse_x = 0.f;               // curve coordinates
   float mouse_y = 0.f;
   float play_pos = 0.f;
   bool playing = false;
   float out_value = 0.f;
   float follow_pos = 0.f;
   float follow_in = 0.f;
   float tilt = 0.f;
   float tilt_view = 0.f;
   float block_l = 0.f;
   float block_r = 0.f;
   bool block_mode = false;
   float zone_fades [NBR_ZONES] = {};
   float op_l = 0.f;
   float op_r = 0.f;
   float block_flash = 0.f;
   float flash_l = 0.f;
   float flash_r = 0.f;
   float function_hover_fade = 0.f;
   float tile_range [NBR_TILES] [2] = {};
   float tile_flash [NBR_TILES] = {};
   float hover_sel_point_fade = 0.f;  // fs

   float hover_point_fade = 0.f;
   float hover_point_2_fade = 0.f;
   float select_zone_fade = 0.f;
   int sticky = 0;
   bool start_drag = false;
   float block_fade_2 = 0.f;
   float selection_fade = 0.f;
   float sel_rect [4] = {};
   float sel_rect_fade = 0.f;
   float intro_fade = 0.f;
   float outside_fade = 0.f;
   bool ends_linked = false;
   float ffx18 = 0.f;
   float ffx19 = 0.f;

   float ST = 0.f;                    // 0 for a copy without segments
   // The frame's own copy of the segments, snapped, the last one marked.
   std::vector <TAVO_SHAPE_SEGMENT_Short> segments;
};

// The plan builder of the curve view's frames: pure, no OpenGL. It keeps the
// render thread's own state from frame to frame (the monitor fingerprint,
// the frames still to skip, the flicker-glow count and the glows' random
// generator) and turns a snapshot into the fills that render () executes.
class Curve_View_Planner
{
public:
   enum class Start
   {
      black,         // clear to opaque black, nothing more
      transparent,   // clear to transparent black, nothing more
      draw
   };

   // Steps 2 and 3: the cover and WAV mode, then the monitor check.
   Start begin (float cover, int sg_mode, juce::Point <int> monitor_origin);

   // Snaps the copy's x values to whole pixels of a target width wide
   // (written back into the copy), marks the last segment and appends a
   // copy of every record to out.
   static void copy_segments (TAVO_SHAPE_Short &copy, int width, std::vector <TAVO_SHAPE_SEGMENT_Short> &out);

   // The frame's fills; sets play_x and glow_count.
   void plan (Curve_View_Snapshot &snapshot, std::vector <Curve_View_Pass> &out);

   static int hash_of (juce::Point <int> origin) { return origin.y * origin.y + (origin.x + origin.y) * (origin.x + origin.y); }

   int monitor_hash = 0;
   int skip_frames = -1;
   int glow_count = 16;
   float play_x = 0.f;
   // The flicker glows' times: the render thread's own generator.
   juce::Random random;

private:
   void add (Curve_View_Program program, juce::Rectangle <int> area, Shader_Uniforms uniforms);
   float X (float u) const { return u * _sx + _ox; }
   float Y (float v) const { return v * _sy + _oy; }
   juce::Rectangle <int> band_x (float x) const;
   juce::Rectangle <int> columns (float a, float b) const;
   juce::Rectangle <int> square (float cx, float cy, float side) const;
   void arrow (float px, float py, juce::Colour colour, float angle, float c_dist, float notch, float skew,
               float reduce, float aa, juce::Rectangle <int> area);

   void plan_grid ();
   void plan_lines ();
   void plan_start_marker ();
   void plan_level_box ();
   void plan_block ();
   void plan_block_frame (int x, int w, float alpha);
   void plan_block_range (float lo, float hi, float fs);
   void plan_segments ();
   void plan_frame ();
   void plan_points ();

   Curve_View_Snapshot *_s = nullptr;
   std::vector <Curve_View_Pass> *_out = nullptr;
   juce::Rectangle <int> _c;
   juce::Rectangle <int> _g;
   float _sx = 1.f;
   float _ox = 0.f;
   float _sy = 1.f;
   float _oy = 0.f;
   float _mx = 0.f;
   float _my = 0.f;
};

using Curve_View_Programs = std::unique_ptr <juce::OpenGLGraphicsContextCustomShader> [NBR_CURVE_VIEW_PROGRAMS];

// The executor: fills the passes in order on the graphics context with the
// view's programs (all of them present); the passes' uniforms are moved out.
void Curve_View_Execute (std::vector <Curve_View_Pass> &passes, juce::LowLevelGraphicsContext &graphics,
                         const Curve_View_Programs &programs);
