/*
 * Turns a snapshot of the surface's elements into an ordered list of rectangular fills, and draws
 * such a list. While begin decides whether a frame is black, plan walks the element list, lets the
 * element types queue their fills through add or add_trimmed, and queues the deferred layers once
 * the list is done. The current snapshot and output plan sit in member pointers that are set only
 * while plan runs, so the helpers work only from within it. Queue order is drawing order, and
 * cut_covered comes last because it needs to see the later opaque fills.
 */
#include "gui/surface/Surface_Frame_Plan.h"

#include "gui/surface/Surface_Shader_Programs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

constexpr float PI = 3.14159265358979f;

} // namespace

// The clamp comes before the cast because converting a float outside the range of int is
// undefined. The cast goes toward zero, so 2.9 gives 2 and -2.9 gives -2.
int Surface_Frame_Planner::trunc_int (float v)
{
   if (! (v == v))
      return 0;
   return int (std::clamp (v, -1.e9f, 1.e9f));
}

float Surface_Frame_Planner::unit (float v)
{
   return (v > 0.f) ? std::min (v, 1.f) : 0.f;
}

// Rounds outwards: x = 10.2 with a width of 5.5 spans 10.2 to 15.7 and becomes 10 to 16, six
// pixels wide. A negative width or height counts as 0.
juce::Rectangle <int> Surface_Frame_Planner::pixels (float x, float y, float w, float h)
{
   // Held far outside any target, so that the edges stay integers.
   auto held = [] (float v) { return std::clamp (v, -1.e6f, 1.e6f); };
   return juce::Rectangle <float> (held (x), held (y), held (std::max (w, 0.f)), held (std::max (h, 0.f)))
      .getSmallestIntegerContainer ();
}

juce::Rectangle <int> Surface_Frame_Planner::square (float cx, float cy, float side)
{
   return pixels (cx - side / 2.f, cy - side / 2.f, side, side);
}

// A frame is black while the count is 0 or more, so 7 down to 0 makes eight frames, after which it
// rests at -1. A full veil also blackens the frame and uses up the count meanwhile. Position (0,
// 0) hashes to 0, the value monitor_hash starts with, so a surface that begins there gets no black
// frames from its position.
Surface_Frame_Planner::Start Surface_Frame_Planner::begin (juce::Point <int> monitor_position, float fade_veil)
{
   // y^2 + (x + y)^2, wrapping like the 32-bit value it is kept in.
   const uint32_t x = uint32_t (monitor_position.x);
   const uint32_t y = uint32_t (monitor_position.y);
   const int32_t h = int32_t (y * y + (x + y) * (x + y));
   if (h != monitor_hash)
   {
      monitor_hash = h;
      blackout_frames = 7;
   }
   if (fade_veil >= 1.f || blackout_frames >= 0)
   {
      blackout_frames = std::max (blackout_frames - 1, -1);
      return Start::black;
   }
   return Start::draw;
}

bool Surface_Frame_Planner::preconditions_hold (float scale, bool all_programs, bool context_is_own)
{
   return scale >= 0.5f && all_programs && context_is_own;
}

// When a curve view abandons the frame, the result is still true: the passes queued so far stay in
// the plan, but the deferred layers, the sparkle phase, the frame count and the covering cut are
// left out. The animation clock has moved on by then.
bool Surface_Frame_Planner::plan (const Surface_Frame_Snapshot &snapshot, Surface_Frame_Plan &out)
{
   out.passes.clear ();
   out.target_height = snapshot.clip.getBottom ();
   const std::vector <FFX_Element *> *list = snapshot.elements;
   const int W = snapshot.clip.getWidth ();
   const int H = snapshot.clip.getHeight ();
   auto in_bounds = [list] { return ! list->empty () && list->size () <= size_t (MAX_LIST); };
   if (list == nullptr || W < 2 || H < 2 || ! in_bounds ())
      return false;

   // The clock wraps by subtraction, so it keeps its remainder: 1000.03 goes on at 0.03. The frame
   // works with t, so a reset of anim_time does not change the time halfway through a plan.
   float t = anim_time + ANIM_STEP;
   if (t > 1000.f)
      t -= 1000.f;
   anim_time = t;

   _snapshot = &snapshot;
   _out = &out;
   _frame = { float (W), float (H), snapshot.scale, snapshot.aspect, t };
   _knobs = 0;
   _lit_buttons = 0;

   bool abandoned = false;
   for (size_t i = 0; i < list->size () && ! abandoned; ++i)
   {
      const FFX_Element *e = (*list) [i];
      if (e != nullptr)
      {
         switch (e->FFX_TYPE)
         {
         case FFX_TYPE_BACKGROUND: plan_background (*e); break;
         case FFX_TYPE_PLATE_1:
         case FFX_TYPE_PLATE_2: plan_plate (*e); break;
         case FFX_TYPE_SUPERFORM_1:
         case FFX_TYPE_SUPERFORM_2:
         case FFX_TYPE_SUPERFORM_3: plan_shape (*e); break;
         case FFX_TYPE_CURVE:
         case FFX_TYPE_CURVE_MORPH: abandoned = ! plan_curve_view (int (i), *e); break;
         case FFX_TYPE_KNOB: plan_knob (int (i), *e); break;
         case FFX_TYPE_BUTTON: plan_button (int (i), *e); break;
         case FFX_TYPE_FRONT: plan_front (*e); break;
         default: break;
         }
      }
      // The list is measured again after each element; one that has become empty or longer than
      // MAX_LIST ends the walk like an abandoned frame.
      abandoned = abandoned || ! in_bounds ();
   }
   if (! abandoned)
   {
      // These two layers read the records the walk has just filled, and being queued after it they
      // lie over every element, whatever its place in the list.
      plan_knob_layers ();
      plan_button_glows ();
      sparkle_phase = (sparkle_phase + 1) % 4;
      if (snapshot.audio_alive)
         plan_sparkles ();
      frame_count = int32_t (uint32_t (frame_count) + 1u);
      if (trim_fills)
         cut_covered ();
   }
   _snapshot = nullptr;
   _out = nullptr;
   return true;
}

void Surface_Frame_Planner::add (Surface_Program program, juce::Rectangle <int> area, Shader_Uniforms uniforms,
                                 bool opaque)
{
   const juce::Rectangle <int> cut = area.getIntersection (_snapshot->clip);
   if (! cut.isEmpty ())
      _out->passes.push_back ({ program, cut, std::move (uniforms), opaque, false, {} });
}

// An empty quad marks an untrimmed pass, so equal rectangles are stored without one and drawn
// without a scissor.
void Surface_Frame_Planner::add_trimmed (Surface_Program program, juce::Rectangle <int> quad,
                                         juce::Rectangle <int> shown, Shader_Uniforms uniforms)
{
   quad = quad.getIntersection (_snapshot->clip);
   shown = shown.getIntersection (quad);
   if (! shown.isEmpty ())
      _out->passes.push_back (
         { program, shown, std::move (uniforms), false, false, shown == quad ? juce::Rectangle <int> () : quad });
}

// For each pass, starts with its area as one piece and takes away the areas of later opaque
// passes, splitting pieces as it goes. A pass with nothing left is dropped, and its uniforms then
// never reach the program, which is why passes marked whole skip the cut.
void Surface_Frame_Planner::cut_covered ()
{
   std::vector <Surface_Pass> &passes = _out->passes;
   std::vector <Surface_Pass> kept;
   kept.reserve (passes.size () + 8);
   for (size_t i = 0; i < passes.size (); ++i)
   {
      if (passes [i].whole)
      {
         // Later rounds look only at passes beyond this index, so it may be moved away.
         kept.push_back (std::move (passes [i]));
         continue;
      }
      std::vector <juce::Rectangle <int>> pieces { passes [i].area };
      for (size_t j = i + 1; j < passes.size (); ++j)
      {
         if (! passes [j].opaque)
            continue;
         const juce::Rectangle <int> cover = passes [j].area;
         std::vector <juce::Rectangle <int>> next;
         for (const juce::Rectangle <int> &piece : pieces)
         {
            // A cover must hide at least 1/32 of a piece to count. Of a piece of 320 x 100 pixels,
            // a bite of 10 x 100 is cut out and one of 9 x 100 is ignored. The 64-bit products
            // keep large areas from overflowing.
            const juce::Rectangle <int> hidden = piece.getIntersection (cover);
            // A small bite would only split the fill into more draws.
            if (hidden.isEmpty () || 32 * int64_t (hidden.getWidth ()) * hidden.getHeight ()
                                        < int64_t (piece.getWidth ()) * piece.getHeight ())
            {
               next.push_back (piece);
               continue;
            }
            juce::Rectangle <int> rest = piece;
            // Each call shortens rest, and a braced list is evaluated left to right, so the strips
            // do not overlap. A piece of 100 x 100 with a hole of 20 x 20 at (40, 30) leaves 100 x
            // 30 above, 100 x 50 below and 40 x 20 on either side.
            for (const juce::Rectangle <int> &strip :
                 { rest.removeFromTop (hidden.getY () - piece.getY ()),
                   rest.removeFromBottom (piece.getBottom () - hidden.getBottom ()),
                   rest.removeFromLeft (hidden.getX () - piece.getX ()),
                   rest.removeFromRight (piece.getRight () - hidden.getRight ()) })
               if (! strip.isEmpty ())
                  next.push_back (strip);
         }
         pieces = std::move (next);
         if (pieces.empty () || pieces.size () > MAX_PIECES)
            break;
      }
      // Past the limit the cuts are given up and the area is kept in one piece.
      if (pieces.size () > MAX_PIECES)
         pieces = { passes [i].area };
      const juce::Rectangle <int> quad = passes [i].quad.isEmpty () ? passes [i].area : passes [i].quad;
      for (const juce::Rectangle <int> &piece : pieces)
         kept.push_back ({ passes [i].program, piece, passes [i].uniforms, passes [i].opaque,
                           false, piece == quad ? juce::Rectangle <int> () : quad });
   }
   passes = std::move (kept);
}

// The noise covers the clip bounds opaquely, so cut_covered drops what was queued before it,
// except passes marked whole.
void Surface_Frame_Planner::plan_background (const FFX_Element &e)
{
   const float *P = e.FFX_PARAM;
   const float W = _frame.W;
   const float H = _frame.H;
   add (Surface_Program::Noise_Background, _snapshot->clip, Surface_Uniforms::Background (e, _frame), true);

   // Star j takes four parameters from index 4 + 4 * j: size, switch, x and y. The last one, j =
   // 6, ends at P [31], just below the screws' switch P [32].
   for (int j = 0; j < 7; ++j)
   {
      if (P [5 + 4 * j] > 0.f)
         add (Surface_Program::Star, square (P [6 + 4 * j] * W, P [7 + 4 * j] * H, P [4 + 4 * j] * H * 1.1f),
              Surface_Uniforms::Star (e, _frame, j));
   }

   if (! (P [32] > 0.f))
      return;
   const float k = (P [32] + 0.01f) * 0.1f;
   // Seeded every frame, so that the screws keep their rotations.
   juce::Random generator (trunc_int (P [37] * 10000.f));
   generator.nextFloat ();
   for (int c = 0; c < 4; ++c)
   {
      const float x = (c == 0 || c == 2) ? 0.4f * P [34] : 1.f - 0.4f * P [34];
      const float y = (c < 2) ? 0.1f * P [33] : 1.f - 0.1f * P [33];

      const int pw = juce::roundToInt (H * (1.5f * P [35] + 0.75f) * k);
      const int ph = juce::roundToInt (k * H);
      const juce::Rectangle <int> pill (juce::roundToInt (x * W - 0.5f * float (pw)),
                                        juce::roundToInt (y * H - 0.5f * float (ph)), pw, ph);
      add (Surface_Program::Fill, pill, Surface_Uniforms::Screw_Plate_Body (e));
      // A cap's square holds its radius and its edge.
      const float mid = float (pill.getY ()) + 0.5f * float (ph);
      const float cap_side = 2.f * (0.52f * float (ph) + 0.01f * H) + 2.f;
      add (Surface_Program::Disc, square (float (pill.getX ()), mid, cap_side),
           Surface_Uniforms::Screw_Plate_Left_Cap (e, _frame, pill));
      add (Surface_Program::Disc, square (float (pill.getRight ()), mid, cap_side),
           Surface_Uniforms::Screw_Plate_Right_Cap (e, _frame, pill));

      const float o = (P [37] - 0.5f) * 0.02f * (c == 3 ? -1.f : 1.f);
      const float size = (P [36] + 0.8f) * k * 0.5f * H;
      const float rad = PI * generator.nextFloat ();
      add (Surface_Program::Screw, square ((x + o) * W, y * H, float (trunc_int (2.73f * size))),
           Surface_Uniforms::Corner_Screw (e, _frame, x + o, y, k, rad));
   }
}

void Surface_Frame_Planner::plan_plate (const FFX_Element &e)
{
   const Plate_Values p (e);
   const float *P = e.FFX_PARAM;
   if (P [2] > 0.f || P [3] > 0.f)
   {
      if (p.P (5) > 0.f && P [0] + P [1] + P [2] + P [3] > 0.f)
         plan_plate_outline (p, false);
      if (p.P (8) > 0.f)
         plan_plate_outline (p, true);
      if (P [10] > 0.f || P [11] > 0.f)
         plan_border_screws (p);
   }
   plan_slots (p);
}

// Splits the grown plate into four border bands and the inner piece they leave. The removeFrom
// calls shrink grown step by step, so top and bottom take the full width and the sides only the
// height between them. Only the inner piece can be opaque and hide what lies below.
void Surface_Frame_Planner::plan_plate_outline (const Plate_Values &p, bool second)
{
   const float *P = p.element.FFX_PARAM;
   const float thickness = p.P (second ? 8 : 5);
   const float corner = p.P (second ? 7 : 4);
   // The first plate's margin follows the scale, the second's does not.
   const int m = trunc_int (13.f * thickness + 3.f) * (second ? 1 : trunc_int (_frame.s));
   juce::Rectangle <int> grown = pixels (P [0] * _frame.W, P [1] * _frame.H, P [2] * _frame.W, P [3] * _frame.H)
                                    .expanded (m);
   // At scale 2, with thickness and corner both 0.5, the first plate has m = 9 * 2 = 18 and a band
   // of trunc (18 + 2 + 9.5) = 29. Half the height is the limit, so that top and bottom cannot
   // overlap.
   const int band = std::max (0, std::min (grown.getHeight () / 2, trunc_int (float (m) + 2.f + 19.f * corner)));

   const Shader_Uniforms frame = Surface_Uniforms::Plate_Frame (p, _frame, second);
   const size_t first_band = _out->passes.size ();
   add (Surface_Program::Outline_Plate, grown.removeFromTop (band), frame);
   add (Surface_Program::Outline_Plate, grown.removeFromBottom (band), frame);
   add (Surface_Program::Outline_Plate, grown.removeFromLeft (band), frame);
   add (Surface_Program::Outline_Plate, grown.removeFromRight (band), frame);
   // The inner piece takes the uniforms the frame leaves in the program.
   for (size_t k = first_band; k < _out->passes.size (); ++k)
      _out->passes [k].whole = true;
   const float inner_alpha = p.element.FFX_COLOR [p.colour (second ? 3 : 1)] [3];
   if (inner_alpha != 0.f)
      add (Surface_Program::Outline_Plate, grown, Surface_Uniforms::Plate_Inner (p, second), inner_alpha == 255.f);
}

void Surface_Frame_Planner::plan_border_screws (const Plate_Values &p)
{
   const float *P = p.element.FFX_PARAM;
   const float W = _frame.W;
   const float H = _frame.H;
   // The count per side includes both corners: P [10] = 0.1 gives trunc (3.2) + 1 = 4, so two
   // screws go between the corners, at 1/3 and 2/3. With a count of 1 or 2 only the corners
   // remain, and the divisions by nx - 1 and ny - 1 are not reached.
   const int nx = std::clamp (trunc_int (32.f * P [10]) + 1, 1, 32);
   const int ny = std::clamp (trunc_int (32.f * P [11]) + 1, 1, 32);
   const float e = (p.P (13) - 0.5f) * 34.f * H * 0.005f;
   const float left = P [0] * W + e;
   const float top = P [1] * H + e;
   const float width = std::max (P [2] * W - 2.f * e, 0.f);
   const float height = std::max (P [3] * H - 2.f * e, 0.f);
   const float right = left + width;
   const float bottom = top + height;

   std::vector <juce::Point <float>> points { { left, top }, { right, top }, { right, bottom }, { left, bottom } };
   for (const float row : { top, bottom })
      for (int q = 1; q < nx - 1; ++q)
         points.push_back ({ left + width * float (q) / float (nx - 1), row });
   for (const float column : { left, right })
      for (int q = 1; q < ny - 1; ++q)
         points.push_back ({ column, top + height * float (q) / float (ny - 1) });

   juce::Random generator (trunc_int (p.P (13) * 10000.f));
   generator.nextFloat ();
   const float size = p.P (15) * H * 0.067f + 1.f;
   const float side = float (trunc_int (size * H * 0.005f) + 5);
   for (const juce::Point <float> &q : points)
   {
      // A skipped point takes no random number, which shifts the rotations of the points after it.
      if (q.x > 0.f && q.y > 0.f)
      {
         const float rad = PI * generator.nextFloat ();
         add (Surface_Program::Screw, square (q.x, q.y, side), Surface_Uniforms::Border_Screw (p, _frame, q.x, q.y, rad));
      }
   }
}

void Surface_Frame_Planner::plan_slots (const Plate_Values &p)
{
   const float *P = p.element.FFX_PARAM;
   if (! (P [33] > 0.25f && (P [36] > 0.f || P [37] > 0.f)))
      return;
   const float W = _frame.W;
   const float H = _frame.H;
   // Read as 0 .. 1, so 1 to 100 boxes.
   const int n = int (std::floor (99.f * unit (P [38]) + 1.f));
   // The share of its step that a box fills, still 0.001 at P [39] = 0. Four stacked boxes with P
   // [37] = 0.4 are 0.1 * H apart, and P [39] = 0.5 makes each 0.05005 * H high.
   const float fill = 0.999f * P [39] + 0.001f;
   const bool stacked = P [33] >= 0.5f;
   for (int q = 0; q < n; ++q)
   {
      const juce::Rectangle <float> box =
         stacked ? juce::Rectangle <float> (P [34] * W, (P [37] / float (n) * float (q) + P [35]) * H, P [36] * W,
                                            H * fill * P [37] / float (n))
                 : juce::Rectangle <float> ((P [36] / float (n) * float (q) + P [34]) * W, P [35] * H,
                                            W * fill * P [36] / float (n), P [37] * H);
      add (Surface_Program::Rounded_Box, pixels (box.getX (), box.getY (), box.getWidth (), box.getHeight ()),
           Surface_Uniforms::Slot (p, box, stacked));
   }
}

void Surface_Frame_Planner::plan_shape (const FFX_Element &e)
{
   const float *P = e.FFX_PARAM;
   const juce::Rectangle <int> area =
      pixels (P [0] * _frame.W - 2.f, P [1] * _frame.H - 2.f, P [2] * _frame.W + 4.f, P [3] * _frame.H + 4.f);
   if (P [24] > 0.5f)
      add (Surface_Program::Superform_Gradient, area, Surface_Uniforms::Shape_Gradient (e, _frame));
   else
      add (Surface_Program::Superform, area, Surface_Uniforms::Shape (e, _frame));
}

void Surface_Frame_Planner::plan_front (const FFX_Element &e)
{
   if (e.FFX_PARAM [0] > 0.f)
      add (Surface_Program::Noise, _snapshot->clip, Surface_Uniforms::Front_Noise (e, _frame));
}

// Moves the uniforms out of the passes, so a plan can be executed once only. Each program must
// exist, which is what all_programs in preconditions_hold stands for.
void Surface_Frame_Execute (Surface_Frame_Plan &plan, juce::LowLevelGraphicsContext &graphics,
                            const Surface_Shader_Programs &programs)
{
   using namespace juce::gl;
   for (Surface_Pass &pass : plan.passes)
   {
      if (pass.quad.isEmpty ())
      {
         Shader_Fill::fill (graphics, *programs.get (pass.program), pass.area, std::move (pass.uniforms));
         continue;
      }
      // The framework draws the fill before it returns: the scissor holds
      // it to the pixels that can change.
      glEnable (GL_SCISSOR_TEST);
      // OpenGL counts rows from the bottom: in a target 600 high, an area from row 100 to 150
      // starts at 600 - 150 = 450.
      glScissor (pass.area.getX (), plan.target_height - pass.area.getBottom (), pass.area.getWidth (),
                 pass.area.getHeight ());
      Shader_Fill::fill (graphics, *programs.get (pass.program), pass.quad, std::move (pass.uniforms));
      glDisable (GL_SCISSOR_TEST);
   }
}
