/*
 * Runs the surface's lifetime, its OpenGL frames and its timed animation. On the render thread a
 * frame first asks the planner whether to show plain black, then takes a snapshot of the shared
 * state inside the hand-over's render phase, turns it into a plan and executes that plan. On the
 * message thread each timer tick measures the time since the last one and steps the display levels
 * by it, so fades keep their speed when ticks come late. The next snapshot picks up the drag
 * levels, while changes to the overlay's levels ask for a repaint.
 */
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"

#include <algorithm>
#include <cmath>
#include <memory>

TAVO_OPENGL_FINAL_FX::TAVO_OPENGL_FINAL_FX (const Editor_Platform &platform_)
:  platform (platform_)
{
   // The first tick then measures from the surface's creation.
   last_tick_ms = platform.clock.millisecond_counter ();
   startTimer (TIMER_MS);
}

TAVO_OPENGL_FINAL_FX::~TAVO_OPENGL_FINAL_FX ()
{
   stopTimer ();
   // The render thread must stop before anything it reads goes.
   shutdownOpenGL ();
   clear_and_delete_FFX_ALL_ELEMENTS ();
   for (int i = 0; i < MAX_ELEMENTS; ++i)
   {
      delete FFX_CURVES [i];
      FFX_CURVES [i] = nullptr;
   }
   for (int i = 0; i < MAX_ELEMENTS; ++i)
   {
      delete knob_orb_records [i];
      delete button_glow_records [i];
   }
   delete morph_shape;
}

void TAVO_OPENGL_FINAL_FX::clear_and_delete_FFX_ALL_ELEMENTS ()
{
   if (FFX_ALL_ELEMENTS == nullptr)
      return;
   // Each pointer is taken by reference, so the slot in the list itself becomes null and not a
   // copy of it.
   for (FFX_Element *&element : *FFX_ALL_ELEMENTS)
   {
      delete element;
      element = nullptr;
   }
   delete FFX_ALL_ELEMENTS;
   FFX_ALL_ELEMENTS = nullptr;
}

void TAVO_OPENGL_FINAL_FX::resized ()
{
   const int w = getWidth ();
   const int h = getHeight ();
   // A zero size keeps the last proportion and avoids a division by zero; 900 x 300 gives 3.
   if (w > 0 && h > 0)
      aspect = float (w) / float (h);
}

void TAVO_OPENGL_FINAL_FX::initialise ()
{
   shaders.initialise ();
}

void TAVO_OPENGL_FINAL_FX::shutdown ()
{
   shaders.shutdown ();
}

void TAVO_OPENGL_FINAL_FX::render ()
{
   using namespace juce::gl;
   const juce::Rectangle <int> monitor = monitor_area;
   const Surface_Frame_Planner::Start start = frame_planner.begin (monitor.getPosition (), fade_veil);
   glClearColor (0.f, 0.f, 0.f, 0.f);
   glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   if (start == Surface_Frame_Planner::Start::black)
   {
      glClearColor (0.f, 0.f, 0.f, 1.f);
      glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      return;
   }

   const float scale = float (openGLContext.getRenderingScale ());
   // The framework's current context stands in for the platform's queries.
   const bool own = juce::OpenGLContext::getCurrentContext () == &openGLContext;
   // Returning here leaves the transparent clear from above as the whole frame.
   if (! Surface_Frame_Planner::preconditions_hold (scale, shaders.all_set (), own))
      return;

   // The framework has set the viewport to the surface's size in physical
   // pixels; reading it spares the render thread the component's bounds.
   GLint viewport [4] = {};
   glGetIntegerv (GL_VIEWPORT, viewport);

   // The list pointer is tested only inside the phase. The early returns sit in render_phase, so
   // they still reach end_render.
   hand_over.begin_render ();
   if (FFX_ALL_ELEMENTS != nullptr)
      render_phase (scale, { viewport [0], viewport [1], viewport [2], viewport [3] });
   hand_over.end_render ();
}

void TAVO_OPENGL_FINAL_FX::render_phase (float scale, juce::Rectangle <int> viewport)
{
   using namespace juce::gl;
   std::unique_ptr <juce::LowLevelGraphicsContext> graphics =
      juce::createOpenGLGraphicsContext (openGLContext, viewport.getWidth (), viewport.getHeight ());
   if (graphics == nullptr)
      return;
   if (! frame_planner.plan (take_snapshot (scale, graphics->getClipBounds ()), frame_plan))
      return;
   glClearColor (0.f, 0.f, 0.f, 0.f);
   glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
   glEnable (GL_BLEND);
   Surface_Frame_Execute (frame_plan, *graphics, shaders);
}

Surface_Frame_Snapshot TAVO_OPENGL_FINAL_FX::take_snapshot (float scale, juce::Rectangle <int> clip)
{
   // Elements, curves and records are handed on as pointers, so the snapshot is only good within
   // the render phase; the levels are copied, so a tick during the frame can't change them
   // halfway.
   Surface_Frame_Snapshot s;
   s.hand_over = &hand_over;
   s.elements = FFX_ALL_ELEMENTS;
   s.curves = FFX_CURVES;
   s.clip = clip;
   s.scale = scale;
   s.aspect = aspect;
   s.show_waveform = show_waveform;
   s.show_animation = show_animation;
   s.audio_alive = audio_alive;
   s.drag_index = drag_index;
   s.drag_glow = drag_glow;
   s.drag_glow_slow = drag_glow_slow;
   s.fine_pulse = fine_pulse;
   for (int b = 0; b < NBR_BANDS; ++b)
      for (int v = 0; v < 3; ++v)
         s.WTSAL_values [b] [v] = WTSAL_values [b] [v];
   s.knob_records = knob_orb_records;
   s.button_records = button_glow_records;
   return s;
}

bool TAVO_OPENGL_FINAL_FX::fade (Relaxed_Atomic <float> &level, bool rising, float rate, float dt)
{
   const float before = level;
   // A full sweep takes 1 / rate seconds: rate 7 with dt 0.01 moves 0.07 a tick. The clamp lands
   // exactly on 0 or 1, so the comparison below turns false at the end and the repaints stop.
   const float after = std::clamp (before + (rising ? rate : -rate) * dt, 0.f, 1.f);
   level = after;
   return after != before;
}

void TAVO_OPENGL_FINAL_FX::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   // The unsigned difference survives the counter's wrap: from 0xFFFFFFFB to 5 is 10 ms, so dt is
   // 0.01.
   const float dt = float (uint32_t (now - last_tick_ms)) * 0.001f;
   last_tick_ms = now;

   // While a frame is being rendered the old area stays; a later tick fetches it.
   if (! hand_over.is_rendering ())
      monitor_area = platform.display.monitor_area (*this);

   if (mouse_hide && cursor_restore_pending)
   {
      platform.keys.warp_pointer ({ press_screen_x, press_screen_y });
      platform.keys.set_cursor (*this, juce::MouseCursor::NormalCursor);
      cursor_restore_pending = false;
   }

   if (morph_menu_pending)
      run_morph_menu ();

   if (audio_notice_level > 0.3f)
   {
      // The notice dims to 0.3 and stays there, about 1.6 s after starting from 1.
      audio_notice_level = std::clamp (audio_notice_level - 0.45f * dt, 0.3f, 1.f);
      repaint ();
   }

   if (wheel_glow > 0.f)
   {
      wheel_glow = std::clamp (wheel_glow - 2.2f * dt, 0.f, 1.f);
      if (wheel_glow <= 0.f)
      {
         wheel_active = false;
         wheel_glow_index = -1;
      }
   }

   // The |= below evaluates its right side even when moved is already true, so every level
   // advances on each tick; || would skip some.
   bool moved = fade (update_alpha, update_number >= 101, 7.f, dt);
   moved |= fade (files_dragged_alpha, files_dragged_over, 7.f, dt);
   moved |= fade (load_mode_alpha_0, load_mode_flag_0, 7.5f, dt);
   moved |= fade (load_mode_alpha_1, load_mode_flag_1, 7.5f, dt);
   moved |= fade (pref_help_alpha, pref_help_hover >= 0, 2.5f, dt);
   // The index is kept until the fade-out ends, so the help still has its entry while it
   // disappears.
   if (pref_help_hover < 0 && pref_help_alpha <= 0.f)
      pref_help_index = -1;
   if (moved)
      repaint ();

   Timer_Drag_Glow (dt);
   Timer_Elements (dt);
}

void TAVO_OPENGL_FINAL_FX::Timer_Drag_Glow (float dt)
{
   if (! knob_drag_active)
   {
      fade (drag_glow, false, 6.f, dt);
      fine_pulse = 1.f;
      fade (drag_glow_slow, false, 1.5f, dt);
      return;
   }
   fade (drag_glow, true, 13.f, dt);
   if (fine_drag)
   {
      fine_pulse_phase += 16.f * dt;
      // Swings between 0.25 and 0.75, about 2.5 times a second.
      fine_pulse = 0.5f + 0.25f * std::sin (fine_pulse_phase);
   }
   else
      fine_pulse = 1.f;
   fade (drag_glow_slow, true, 9.5f, dt);
}

void TAVO_OPENGL_FINAL_FX::Timer_Elements (float dt)
{
   if (FFX_ALL_ELEMENTS == nullptr)
      return;
   const auto &elements = *FFX_ALL_ELEMENTS;
   for (size_t i = 0; i < elements.size (); ++i)
   {
      FFX_Element *e = elements [i];
      if (e == nullptr)
         continue;
      if (e->FFX_LABEL_FLASH > 0.f)
      {
         // The dragged control's label holds while the drag lasts.
         const bool held = knob_drag_active && drag_index == int (i);
         // A full flash of 3 runs out in just under a second once it isn't held.
         const float flash = e->FFX_LABEL_FLASH - (held ? 0.f : 3.1f * dt);
         e->FFX_LABEL_FLASH = std::clamp (flash, 0.f, 3.f);
         repaint ();
      }
      if (e->FFX_ANIMATED)
         repaint ();
   }
}
