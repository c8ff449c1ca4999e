#pragma once

// The curve view on a visible parent, with pointer helpers in curve
// coordinates; the tests tick it themselves.

#include "gui/shape_editor/TAVO_SG_EDITOR_CURVE_GL.h"

#include "modulation/SG.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/ShapeTestHelpers.h"
#include "support/gui/Fake_Platform.h"
#include "support/gui/Widget_Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

using shape_test::make_polyline;

inline int count_of (const std::vector <int> &ids, int id)
{
   return int (std::count (ids.begin (), ids.end (), id));
}

// A whole number of steps of 1/n, as far as single precision goes.
inline bool on_steps (float v, int n)
{
   return std::fabs (v * float (n) - std::round (v * float (n))) < 1e-3f;
}

class Curve_View : public ::testing::Test
{
protected:
   Curve_View ()
   {
      parent.setBounds (0, 0, 800, 600);
      parent.setVisible (true);
      parent.addAndMakeVisible (view);
      view.setBounds (0, 0, 800, 600);
      // The tests tick the view themselves.
      view.stopTimer ();
      view.bezier = &shape_test::table ();
      fake.clock.ms = 100000;
      view.last_tick_ms = fake.clock.ms;
   }

   // Zig-zag through break points at x 0, 0.25, 0.5, 0.75 and 1.
   void use_zigzag ()
   {
      set_curve (make_polyline ({ { 0.f, 0.2f }, { 0.25f, 0.8f }, { 0.5f, 0.2f }, { 0.75f, 0.8f }, { 1.f, 0.2f } }));
   }

   void set_curve (std::unique_ptr <TAVO_SHAPE> shape)
   {
      view.edited_shape->clear_segments ();
      for (TAVO_SHAPE_SEGMENT *seg : shape->segments)
         view.edited_shape->segments.push_back (seg);
      shape->segments.clear ();
   }

   // The view pixel that shows the curve point (x, value).
   juce::Point <float> px (float x, float value) const
   {
      const float mx = (float (view.getWidth ()) - view.scale_x) * 0.5f;
      const float my = (float (view.getHeight ()) - view.scale_y) * 0.5f;
      return { mx + x * view.scale_x, my + (1.f - value) * view.scale_y };
   }

   juce::MouseEvent at (juce::Point <float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
   {
      return velq_test::mouse_event (view, p.x, p.y, mods);
   }

   void move (float x, float v) { view.mouseMove (at (px (x, v), {})); }
   void press (float x, float v) { view.mouseDown (at (px (x, v))); }
   void drag (float x, float v) { view.mouseDrag (at (px (x, v))); }
   void release (float x, float v) { view.mouseUp (at (px (x, v))); }
   void click (float x, float v)
   {
      press (x, v);
      release (x, v);
   }

   void tick (uint32_t ms = TAVO_SG_EDITOR_CURVE_GL::TIMER_MS)
   {
      fake.clock.advance (ms);
      view.timerCallback ();
   }

   int selected_points () const
   {
      int n = 0;
      for (const TAVO_SHAPE_SEGMENT *seg : view.edited_shape->segments)
         n += (seg->sel_start ? 1 : 0) + (seg->sel_end ? 1 : 0);
      return n;
   }

   size_t segment_count () const { return view.edited_shape->segments.size (); }

   velq_test::Fake_Platform fake;
   velq_test::Recording_Parent parent;
   TAVO_SG_EDITOR_CURVE_GL view { fake.platform (), juce::Random (1234) };
};

// A generator whose shapes are flat lines at the given values.
inline std::unique_ptr <SG> generator_of (std::initializer_list <float> levels)
{
   auto sg = std::make_unique <SG> ();
   sg->clear_SG_LFO_SHAPE ();
   for (float level : levels)
   {
      auto *store = new TAVO_SHAPE_Store ();
      store->clear_segments ();
      store->add_segment (0.f, level, 0.5f, 0.5f, 1.f, level);
      sg->SG_LFO_SHAPE.push_back (store);
   }
   return sg;
}

} // namespace
