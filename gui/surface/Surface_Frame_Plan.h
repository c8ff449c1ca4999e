#pragma once

#include "core/FFX_Element.h"
#include "gui/surface/Shader_Fill.h"
#include "gui/surface/Surface_Shader_Sources.h"
#include "gui/surface/Surface_Uniforms.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

class TAVO_SHAPE_Short;
class Surface_Hand_Over;
class Surface_Shader_Programs;
struct FFX_Knob_Record;
struct FFX_Button_Record;

// One fill of a frame: a program, its uniforms and the pixel rectangle,
// already cut to the clip bounds (never empty).
struct Surface_Pass
{
   Surface_Program program;
   // The pixels the fill writes.
   juce::Rectangle <int> area;
   Shader_Uniforms uniforms;
   // The fill writes every pixel of its area opaque, whatever lay below.
   bool opaque = false;
   // Later fills read uniforms that this one leaves in its program: it is
   // drawn whole.
   bool whole = false;
   // When not empty, the rectangle handed to the program, of which only
   // area is drawn: a trimmed fill keeps its whole rectangle, so that every
   // pixel it still writes comes out exactly as before.
   juce::Rectangle <int> quad;
};

// What a frame draws after its clears, in order.
struct Surface_Frame_Plan
{
   std::vector <Surface_Pass> passes;
   // The target's height in pixels, for the scissor of trimmed fills.
   int target_height = 0;
};

// What the frame reads of the surface, taken inside the render phase.
// The element list and the curve copies cannot change while it lasts; the
// single values are read once here.
struct Surface_Frame_Snapshot
{
   const std::vector <FFX_Element *> *elements = nullptr;
   TAVO_SHAPE_Short *const *curves = nullptr;   // one per element index up to MAX_ELEMENTS
   juce::Rectangle <int> clip;                   // the target's clip bounds, in pixels
   float scale = 1.f;
   float aspect = 1.f;
   bool show_waveform = true;
   bool show_animation = true;
   bool audio_alive = true;
   int drag_index = -1;
   float drag_glow = 0.f;
   float drag_glow_slow = 0.f;
   float fine_pulse = 1.f;
   float WTSAL_values [FFX_Element::NBR_BANDS] [3] = {};
   // The surface's knob and lit-button records (64 each), filled
   // while knobs and buttons are drawn and read by the deferred passes;
   // created on first use.
   FFX_Knob_Record **knob_records = nullptr;
   FFX_Button_Record **button_records = nullptr;
   // The phase of the surface: a curve view abandons the frame when an
   // update has started.
   const Surface_Hand_Over *hand_over = nullptr;
};

// The plan builder of the surface's frames: pure, no OpenGL. It keeps the
// renderer's own state from frame to frame (the monitor fingerprint and
// black-frame count, the animation clock, the frame counter and the sparkle
// phase) and turns a snapshot into the list of fills, which the surface's
// render () executes.
class Surface_Frame_Planner
{
public:
   static constexpr int MAX_LIST = 128;
   // A fill cut into more pieces than this is drawn whole.
   static constexpr size_t MAX_PIECES = 24;
   static constexpr float ANIM_STEP = 0.05641203f;

   enum class Start
   {
      black,   // clear to opaque black, nothing more
      draw     // go on towards drawing
   };

   Surface_Frame_Planner () = default;
   Surface_Frame_Planner (const Surface_Frame_Planner &) = delete;
   Surface_Frame_Planner &operator = (const Surface_Frame_Planner &) = delete;

   // The start of every frame: the monitor check (a new position gives
   // eight black frames) and the veil.
   Start begin (juce::Point <int> monitor_position, float fade_veil);

   // Whether a frame may draw: the rendering scale, the programs and the
   // context.
   static bool preconditions_hold (float scale, bool all_programs, bool context_is_own);

   // The frame's fills from the snapshot, the layers drawn after every
   // element included; false (and an empty plan) when the target or the
   // list is out of bounds, in which case the frame ends after its clear.
   // Advances the animation clock, the sparkle phase and the frame count.
   bool plan (const Surface_Frame_Snapshot &snapshot, Surface_Frame_Plan &out);

   int32_t monitor_hash = 0;
   int32_t blackout_frames = -1;
   // Reset by a press on the message thread.
   Relaxed_Atomic <float> anim_time { 0.f };
   int32_t frame_count = 0;
   int32_t sparkle_phase = 0;
   // A knob's cursor orb follows the drag glow of the dragged knob only.
   const bool drag_cursor_only = true;
   // Fills are trimmed to where they can change a pixel: the parts that a
   // later opaque fill covers and the rows above a curve segment's reach
   // are left out. Off only to compare with the untrimmed frame.
   bool trim_fills = true;

private:
   // trunc (v) as an integer; a non-number counts as 0 and huge values are
   // held where an int can take them.
   static int trunc_int (float v);
   // A design value read as 0 .. 1, a non-number as 0.
   static float unit (float v);
   // The pixels that a rectangle given in floating-point pixels touches.
   static juce::Rectangle <int> pixels (float x, float y, float w, float h);
   static juce::Rectangle <int> square (float cx, float cy, float side);

   // Adds a fill cut to the clip bounds; an empty area adds nothing.
   void add (Surface_Program program, juce::Rectangle <int> area, Shader_Uniforms uniforms, bool opaque = false);
   // Adds a fill of the rectangle quad that draws only its part shown.
   void add_trimmed (Surface_Program program, juce::Rectangle <int> quad, juce::Rectangle <int> shown,
                     Shader_Uniforms uniforms);
   // Leaves out what later opaque fills cover.
   void cut_covered ();

   void plan_background (const FFX_Element &e);
   void plan_plate (const FFX_Element &e);
   void plan_plate_outline (const Plate_Values &p, bool second);
   void plan_border_screws (const Plate_Values &p);
   void plan_slots (const Plate_Values &p);
   void plan_shape (const FFX_Element &e);
   void plan_front (const FFX_Element &e);

   // The controls and the layers drawn after every element. A curve view
   // returns false when the frame must be abandoned.
   bool plan_curve_view (int index, const FFX_Element &e);
   void plan_knob (int index, const FFX_Element &e);
   void plan_button (int index, const FFX_Element &e);
   void plan_knob_layers ();
   void plan_button_glows ();
   void plan_sparkles ();

   const Surface_Frame_Snapshot *_snapshot = nullptr;
   Surface_Frame_Plan *_out = nullptr;
   Surface_Frame_Values _frame;
   // Knob and lit-button records filled in this frame.
   int _knobs = 0;
   int _lit_buttons = 0;
   // Orb noise and sparkle times: the render thread's own generator.
   juce::Random _random;

   // One button or grid cell, drawn with the proportion given in place of
   // aspect and the value v.
   void plan_button_cell (const FFX_Element &e, float aspect, float v);
   bool updating () const;
   // Fills outer outside inner, as up to four strips.
   void add_ring (Surface_Program program, juce::Rectangle <int> outer, juce::Rectangle <int> inner,
                  const Shader_Uniforms &uniforms);
};

// The executor: fills the plan's passes in order on the graphics context
// with the surface's programs.
void Surface_Frame_Execute (Surface_Frame_Plan &plan, juce::LowLevelGraphicsContext &graphics,
                            const Surface_Shader_Programs &programs);
