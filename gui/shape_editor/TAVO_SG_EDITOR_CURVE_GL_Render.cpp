/*
 * Draws the curve view in two layers: an OpenGL frame for the graphics and a normal paint for the
 * labels. For each frame render asks frame_planner whether the view is black, transparent or fully
 * drawn; a full frame copies the editor's state into a snapshot, plans the passes from it and
 * executes them with the shader programs. Those programs must have been built by initialise,
 * otherwise the frame stays at its clear colour. The segments come from a separate drawing copy
 * read under draw_lock. The cover value acts on both layers.
 */
#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "core/UNIT_get_LABEL.h"
#include "modulation/TAVO_SHAPE_Short.h"

#include <algorithm>
#include <cmath>

namespace
{

using V = TAVO_SG_EDITOR_CURVE_GL;
using S = Curve_View_Snapshot;
// The snapshot copies the zone fades and tiles by index.
static_assert (S::NBR_ZONES == V::NBR_ZONE_MARKS && S::NBR_TILES == V::NBR_TILES);
// Zone fades are copied as a plain array, so each index must mean the same zone on both sides.
// Reordering one enum alone stops the build here, where it would otherwise show one zone's fade on
// another.
static_assert (int (S::LEFT_EDGE) == int (V::ZM_LEFT_EDGE)
               && int (S::RIGHT_EDGE) == int (V::ZM_RIGHT_EDGE)
               && int (S::MOVE_OR_COPY) == int (V::ZM_MOVE_OR_COPY)
               && int (S::MOVE) == int (V::ZM_MOVE)
               && int (S::COPY) == int (V::ZM_COPY)
               && int (S::EXPAND_LEFT) == int (V::ZM_EXPAND_LEFT)
               && int (S::EXPAND_RIGHT) == int (V::ZM_EXPAND_RIGHT)
               && int (S::REPEAT_LEFT) == int (V::ZM_REPEAT_LEFT)
               && int (S::REPEAT_RIGHT) == int (V::ZM_REPEAT_RIGHT)
               && int (S::OP_RUNNING) == int (V::ZM_OP_RUNNING));

// Alpha bytes of the overlay: 255 a, halves to the even neighbour.
juce::Colour with_alpha (juce::Colour c, float a)
{
   // Written as a negated comparison so that NaN also ends up here and never reaches the
   // conversion to a byte.
   if (! (a > 0.f))
      return c.withAlpha (juce::uint8 (0));
   if (a >= 1.f)
      return c.withAlpha (juce::uint8 (255));
   // In the default rounding mode 0.5 gives 127.5 and becomes 128, the even neighbour.
   return c.withAlpha (juce::uint8 (std::nearbyint (255.f * a)));
}

// The function names of the tool kinds 11 to 29.
const char *function_name (int kind)
{
   static const char *const names [] = {
      "RANDOM RE-ORDER", "RANDOM CURVE", "RANDOM SEQUENCE", "RANDOMIZE", "SMOOTH", "NORMALIZE", "DOUBLE", "MIRROR",
      "CHOP ON GRID X", "CHOP ALL SHAPES", "ROLL POINTS LEFT", "ROLL POINTS RIGHT", "FLIP VERTICAL",
      "FLIP HORIZONTAL", "COPY", "PASTE", "LOAD MORPH SHAPE", "SAVE MORPH SHAPE", "CAPTURE FROM EDIT"
   };
   // The bounds must match the table: kind 11 is entry 0 and kind 29 entry 18, the last of 19. A
   // name added at the end needs the upper bound raised too.
   if (kind < 11 || kind > 29)
      return "";
   return names [kind - 11];
}

} // namespace

void TAVO_SG_EDITOR_CURVE_GL::initialise ()
{
   for (int i = 0; i < NBR_CURVE_VIEW_PROGRAMS; ++i)
   {
      // Released before its successor exists: both share the framework's
      // cache entry for the same text.
      shaders [i].reset ();
      shaders [i] = std::make_unique <juce::OpenGLGraphicsContextCustomShader> (
         curve_view_shader_source (Curve_View_Program (i)));
   }
}

// Once the programs are gone, the test in render fails and a frame goes no further than its
// clears.
void TAVO_SG_EDITOR_CURVE_GL::shutdown ()
{
   for (auto &program : shaders)
      program.reset ();
}

// Gathers what one frame needs, so that the planner works from fixed values while the editor's own
// may go on changing.
void TAVO_SG_EDITOR_CURVE_GL::take_snapshot (Curve_View_Snapshot &s, juce::Rectangle <int> clip, float scale)
{
   s.clip = clip;
   s.scale = scale;
   s.sg_mode = sg_mode;
   s.tool_mode = tool_mode;
   s.ansnap = ansnap;
   s.snap_on = snap_on;
   s.snap_fade = snap_fade;
   std::copy (std::begin (colors), std::end (colors), std::begin (s.colors));
   s.color_fallback = color_fallback;
   s.grid_x = grid_x;
   s.grid_y = grid_y;
   s.zoom_x = zoom_x;
   s.zoom_y = zoom_y;
   s.scale_x = scale_x;
   s.scale_y = scale_y;
   s.mouse_x = mouse_xy [0];
   s.mouse_y = mouse_xy [1];
   s.play_pos = play_pos;
   s.playing = playing;
   s.out_value = out_value;
   s.follow_pos = follow_pos;
   s.follow_in = follow_in;
   s.tilt = tilt;
   s.tilt_view = tilt_view;
   s.block_l = block_l;
   s.block_r = block_r;
   s.block_mode = block_mode;
   std::copy (std::begin (zone_fades), std::end (zone_fades), std::begin (s.zone_fades));
   s.op_l = op_l;
   s.op_r = op_r;
   s.block_flash = block_flash;
   s.flash_l = flash_l;
   s.flash_r = flash_r;
   s.function_hover_fade = function_hover_fade;
   for (int i = 0; i < NBR_TILES; ++i)
   {
      s.tile_range [i] [0] = tile_range [i] [0];
      s.tile_range [i] [1] = tile_range [i] [1];
      s.tile_flash [i] = tile_flash [i];
   }
   s.hover_sel_point_fade = hover_sel_point_fade;
   s.hover_point_fade = hover_point_fade;
   s.hover_point_2_fade = hover_point_2_fade;
   s.select_zone_fade = select_zone_fade;
   s.sticky = sticky;
   s.start_drag = start_drag;
   s.block_fade_2 = block_fade_2;
   s.selection_fade = selection_fade;
   std::copy (std::begin (sel_rect), std::end (sel_rect), std::begin (s.sel_rect));
   s.sel_rect_fade = sel_rect_fade;
   s.intro_fade = intro_fade;
   s.outside_fade = outside_fade;
   s.ends_linked = ends_linked;
   s.ffx18 = ffx18;
   s.ffx19 = ffx19;

   // The segments, snapped to this frame's pixels.
   copy_hand_over.begin_render ();
   {
      // The lock covers just the copying of the segments and ST; planning and drawing come after
      // its release and do not hold up other users of the drawing copy.
      const juce::ScopedLock lock (draw_lock);
      Curve_View_Planner::copy_segments (*draw_copy, clip.getWidth (), s.segments);
      s.ST = s.segments.empty () ? 0.f : draw_copy->ST;
   }
   copy_hand_over.end_render ();
}

void TAVO_SG_EDITOR_CURVE_GL::render ()
{
   using namespace juce::gl;
   // Opaque black comes first, so the black start can return at once. The other starts clear again
   // to full transparency.
   glClearColor (0.f, 0.f, 0.f, 1.f);
   glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
   const juce::Rectangle <int> monitor = monitor_area;
   const Curve_View_Planner::Start start = frame_planner.begin (cover, sg_mode, monitor.getPosition ());
   if (start == Curve_View_Planner::Start::black)
      return;
   glClearColor (0.f, 0.f, 0.f, 0.f);
   glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
   if (start == Curve_View_Planner::Start::transparent)
      return;

   // No return may be added between here and end_render: each condition below falls through to it,
   // so the bracket is closed even when nothing is drawn.
   hand_over.begin_render ();
   const bool all_programs = std::all_of (std::begin (shaders), std::end (shaders), [] (const auto &p) { return p != nullptr; });
   if (all_programs && juce::OpenGLContext::getCurrentContext () == &openGLContext)
   {
      const float scale = float (openGLContext.getRenderingScale ());
      // The framework has set the viewport to the view's size times the
      // rendering scale; reading it spares the render thread the bounds.
      GLint viewport [4] = {};
      glGetIntegerv (GL_VIEWPORT, viewport);
      std::unique_ptr <juce::LowLevelGraphicsContext> graphics =
         juce::createOpenGLGraphicsContext (openGLContext, viewport [2], viewport [3]);
      if (graphics != nullptr)
      {
         take_snapshot (frame_snapshot, graphics->getClipBounds (), scale);
         frame_planner.plan (frame_snapshot, frame_passes);
         // Handed back from the planner to the editor, the one value here that flows against the
         // snapshot's direction.
         play_x = frame_planner.play_x;
         Curve_View_Execute (frame_passes, *graphics, shaders);
         // Destroyed now and not at the end of the block, so that whatever it still does to the
         // buffer bindings comes before they are reset below.
         graphics.reset ();
      }
      glBindBuffer (GL_ARRAY_BUFFER, 0);
      glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
      // The snapshot object is reused, so the copied segments are dropped once the frame is drawn.
      frame_snapshot.segments.clear ();
   }
   hand_over.end_render ();
}

void TAVO_SG_EDITOR_CURVE_GL::paint (juce::Graphics &g)
{
   const int W = getWidth ();
   const int H = getHeight ();
   if (W < 1 || H < 1)
      return;
   paint_texts (g, W, H);
   // Painted last so that it darkens the labels too: a cover of 0.4 lays black with alpha 102 over
   // them.
   if (cover > 0.f)
      g.fillAll (with_alpha (juce::Colours::black, std::clamp (float (cover), 0.f, 1.f)));
}

void TAVO_SG_EDITOR_CURVE_GL::paint_texts (juce::Graphics &g, int W, int H)
{
   const float w = float (W);
   const float h = float (H);
   // A twenty-fifth of the height, the unit for the click overlay, which thus scales with the
   // view.
   const float u = 0.04f * h;
   const auto text = [this, &g] (const char *t, float height, juce::Rectangle <float> box, juce::Justification j) {
      g.setFont (platform.fonts.font ("Impact", height, "Italic"));
      g.drawText (juce::translate (t), box, j, true);
   };
   // Sizes below 0 become 0: the W - 40 used further down would be negative in a view narrower
   // than 40 pixels.
   const auto box = [] (int x, int y, int bw, int bh) {
      return juce::Rectangle <int> (x, y, std::max (0, bw), std::max (0, bh)).toFloat ();
   };

   if (click_overlay)
   {
      const float cx = click_px [0];
      const float cy = click_px [1];
      const juce::Rectangle <float> label_box (cx - 7.f * u, cy - 7.f * u, 14.f * u, 14.f * u);
      const auto ring = [&g, cx, cy] (float r, float thickness) {
         g.drawEllipse (cx - r, cy - r, 2.f * r, 2.f * r, thickness);
      };
      // Read once, so that ring, alpha and radius all belong to the same moment of the fade.
      const float fl = click_flash_l;
      if (fl > 0.f)
      {
         g.setColour (with_alpha (juce::Colours::white, std::sqrt (fl)));
         // The ring grows as the flash fades: 0.49 u at 1, 2.25 u at 0.2. The square root on the
         // alpha keeps it visible longer, as 0.25 still gives 0.5.
         const float r = u * (1.7f - fl) * (1.7f - fl);
         ring (r, 0.01f * h);
         if (click_double)
         {
            ring (r + 0.05f * h, 0.03f * h);
            text ("Double Click", 0.34f * 7.f * u, label_box, juce::Justification::centredBottom);
         }
      }
      const float fr = click_flash_r;
      if (fr > 0.f)
      {
         g.setColour (with_alpha (juce::Colours::lightgreen, std::sqrt (fr)));
         ring (u * (1.7f - fr) * (1.7f - fr), 0.01f * h);
         text ("Right Click", 0.34f * 7.f * u, label_box, juce::Justification::centredBottom);
      }
      if (click_shift_fade > 0.f)
      {
         g.setColour (with_alpha (juce::Colours::lightgreen, std::sqrt (0.5f * click_shift_fade)));
         text ("SHIFT DOWN", 5.34f * u, box (0, 0, W, H), juce::Justification::centred);
      }
   }

   const float fv = value_label_fade;
   if (fv > 0.f)
   {
      juce::String note;
      // Shifted by 48 and held to 0 to 127, so 60 is named as note 12 and anything under 48 as
      // note 0.
      UNIT_note_to_string (note, std::clamp (value_label_number - 48, 0, 127));
      g.setColour (with_alpha (juce::Colours::white, 0.17f * fv));
      // The label shrinks while it fades, from 0.37 of the height at full fade to 0.2 at the end.
      text (note.toRawUTF8 (), h * (0.17f * fv + 0.2f), box (20, 20, W - 40, H - 40), juce::Justification::centred);
   }

   const float fh = hover_slot_fade;
   if (fh > 0.f && hover_slot_last >= 0)
   {
      const float l = block_l;
      const float r = block_r;
      const float width = r - l;
      float height = h * (0.03f * fh + 0.2f);
      int dx = 0;
      // The name is scaled to the block and centred on it: a block from 0.5 to 1 halves the text,
      // and in a view 800 wide dx is 600 - 400 = 200. Without a block width it stays full size in
      // the middle of the view.
      if (width > 0.f)
      {
         height *= width;
         dx = int (w * (l + r) / 2.f) - W / 2;
      }
      g.setColour (with_alpha (juce::Colours::white, 0.17f * fh));
      text (function_name (hover_slot_last), height, box (dx + 20, 20, W - 40, H - 40), juce::Justification::centred);
   }

   if (block_fade > 0.f)
   {
      g.setColour (with_alpha (juce::Colours::white, 0.95f * block_fade));
      // Kept in the right-hand sixth of the view, against the top edge, and slightly larger while
      // the fade is high.
      text ("SELECT MODE", h * (0.01f * block_fade + 0.045f), box (W - W / 6, 1, W / 6, H / 5),
            juce::Justification::centredTop);
   }
}
