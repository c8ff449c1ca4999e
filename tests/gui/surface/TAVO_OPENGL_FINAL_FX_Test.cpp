/*
 * Drives the surface's timer callback by hand on a fake platform and checks the levels, pointer
 * and owned data it leaves behind. The Surface_Timer fixture moves the fake clock and then calls
 * timerCallback, so the elapsed time behind each change is known exactly. A test sets members on
 * the surface, runs some ticks and reads the members again; the fake records what was asked of the
 * pointer. The plain Surface tests build their own platform and surface and cover resizing,
 * freeing and starting values without any ticks.
 */
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "support/gui/Fake_Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{

// Levels are sums of many small float steps, so they are compared with a margin. It stays far
// below the smallest step tested, 0.45/s over 10 ms or 0.0045, so one tick too many or too few
// still fails.
constexpr float TOLERANCE = 1e-4f;

class Surface_Timer : public ::testing::Test
{
protected:
   // Ticks of 10 ms on the fake clock for the given time.
   void run_ms (int ms)
   {
      // The clock moves before the callback, so each call sees one full period. A time that is not
      // a multiple of the period is rounded up to the next tick.
      for (int t = 0; t < ms; t += TAVO_OPENGL_FINAL_FX::TIMER_MS)
      {
         fake.clock.advance (TAVO_OPENGL_FINAL_FX::TIMER_MS);
         surface->timerCallback ();
      }
   }

   // The surface's list takes ownership of the new element. The returned reference stays valid
   // when more are added, because the list holds pointers and growing it does not move the
   // elements.
   FFX_Element &add_element ()
   {
      surface->FFX_ALL_ELEMENTS->push_back (new FFX_Element ());
      return *surface->FFX_ALL_ELEMENTS->back ();
   }

   velq_test::Fake_Platform fake;
   // Declared after the fake, so it is built from a finished platform and destroyed before it. A
   // pointer lets tests replace the surface when they need a fresh one or another start time.
   std::unique_ptr <TAVO_OPENGL_FINAL_FX> surface = std::make_unique <TAVO_OPENGL_FINAL_FX> (fake.platform ());
};

} // namespace

// Each row starts from the defaults, changes a few members, runs the timer and compares one value.
// Expected values are rate times time: 7/s for 100 ms gives 0.7, and 1 falling at 7.5/s for 100 ms
// gives 0.25. Rows for a limit run well past it: 2000 ms at 0.45/s would take the notice to 0.1,
// so reading 0.3 proves the stop.
TEST_F (Surface_Timer, LevelsMoveAtTheirRates)
{
   using S = TAVO_OPENGL_FINAL_FX;
   struct Case
   {
      const char *what;
      std::function <void (S &)> set_up;
      int ms;
      // Returns a float in every row so that indexes share the one comparison. The two wheel rows
      // also fold in wheel_active: they return -9, which matches neither expected value, when the
      // flag has the wrong state.
      std::function <float (S &)> read;
      float expected;
   };
   // A wheel glow of 4 must read 1 after one tick; clamping before the fall would give 0.978. At
   // 2.2/s, 400 ms leaves a glow of 0.12 and the wheel stays active, while 500 ms passes 0 and
   // clears flag and index. The pulse after 100 ms uses the sine of 16 * 0.1 = 1.6 rad, and
   // without a fine drag it goes to 1 whatever it held before.
   const Case cases [] = {
      { "notice falls 0.45/s", [] (S &) {}, 1000, [] (S &s) { return float (s.audio_notice_level); }, 0.55f },
      { "notice stops at 0.3", [] (S &) {}, 2000, [] (S &s) { return float (s.audio_notice_level); }, 0.3f },
      { "notice below 0.3 stays", [] (S &s) { s.audio_notice_level = 0.2f; }, 500,
        [] (S &s) { return float (s.audio_notice_level); }, 0.2f },
      { "update rises 7/s from 101", [] (S &s) { s.update_number = 101; }, 100,
        [] (S &s) { return float (s.update_alpha); }, 0.7f },
      { "update stays below 101", [] (S &s) { s.update_number = 100; }, 500,
        [] (S &s) { return float (s.update_alpha); }, 0.f },
      { "update stays by default", [] (S &) {}, 500, [] (S &s) { return float (s.update_alpha); }, 0.f },
      { "update falls 7/s", [] (S &s) { s.update_alpha = 1.f; }, 100, [] (S &s) { return float (s.update_alpha); }, 0.3f },
      { "update clamps at 1", [] (S &s) { s.update_number = 150; }, 1000,
        [] (S &s) { return float (s.update_alpha); }, 1.f },
      { "files dragged rise 7/s", [] (S &s) { s.files_dragged_over = true; }, 100,
        [] (S &s) { return float (s.files_dragged_alpha); }, 0.7f },
      { "files dragged fall 7/s", [] (S &s) { s.files_dragged_alpha = 1.f; }, 100,
        [] (S &s) { return float (s.files_dragged_alpha); }, 0.3f },
      { "load mode 0 rises 7.5/s", [] (S &s) { s.load_mode_flag_0 = true; }, 100,
        [] (S &s) { return float (s.load_mode_alpha_0); }, 0.75f },
      { "load mode 1 falls 7.5/s", [] (S &s) { s.load_mode_alpha_1 = 1.f; }, 100,
        [] (S &s) { return float (s.load_mode_alpha_1); }, 0.25f },
      { "load mode 1 rises 7.5/s", [] (S &s) { s.load_mode_flag_1 = true; }, 100,
        [] (S &s) { return float (s.load_mode_alpha_1); }, 0.75f },
      { "pref help rises 2.5/s", [] (S &s) { s.pref_help_hover = 0; }, 200,
        [] (S &s) { return float (s.pref_help_alpha); }, 0.5f },
      { "pref help falls 2.5/s", [] (S &s) { s.pref_help_alpha = 0.5f; s.pref_help_index = 3; }, 100,
        [] (S &s) { return float (s.pref_help_alpha); }, 0.25f },
      { "pref help index kept while fading", [] (S &s) { s.pref_help_alpha = 0.5f; s.pref_help_index = 3; }, 100,
        [] (S &s) { return float (s.pref_help_index); }, 3.f },
      { "pref help index cleared at 0", [] (S &s) { s.pref_help_alpha = 0.5f; s.pref_help_index = 3; }, 300,
        [] (S &s) { return float (s.pref_help_index); }, -1.f },
      { "wheel glow 4 is clamped to 1", [] (S &s) { s.wheel_glow = 4.f; }, 10,
        [] (S &s) { return float (s.wheel_glow); }, 1.f },
      { "wheel glow falls 2.2/s", [] (S &s) { s.wheel_glow = 1.f; }, 100,
        [] (S &s) { return float (s.wheel_glow); }, 0.78f },
      { "wheel stays active while glowing",
        [] (S &s) { s.wheel_glow = 1.f; s.wheel_active = true; s.wheel_glow_index = 2; }, 400,
        [] (S &s) { return s.wheel_active ? float (s.wheel_glow_index) : -9.f; }, 2.f },
      { "wheel ends at 0", [] (S &s) { s.wheel_glow = 1.f; s.wheel_active = true; s.wheel_glow_index = 2; }, 500,
        [] (S &s) { return s.wheel_active ? -9.f : float (s.wheel_glow_index); }, -1.f },
      { "drag glow rises 13/s", [] (S &s) { s.knob_drag_active = true; }, 50,
        [] (S &s) { return float (s.drag_glow); }, 0.65f },
      { "drag glow falls 6/s", [] (S &s) { s.drag_glow = 1.f; }, 100, [] (S &s) { return float (s.drag_glow); }, 0.4f },
      { "slow drag glow rises 9.5/s", [] (S &s) { s.knob_drag_active = true; }, 100,
        [] (S &s) { return float (s.drag_glow_slow); }, 0.95f },
      { "slow drag glow falls 1.5/s", [] (S &s) { s.drag_glow_slow = 1.f; }, 100,
        [] (S &s) { return float (s.drag_glow_slow); }, 0.85f },
      { "fine drag pulses at 16 rad/s", [] (S &s) { s.knob_drag_active = true; s.fine_drag = true; }, 100,
        [] (S &s) { return float (s.fine_pulse); }, 0.5f + 0.25f * std::sin (1.6f) },
      { "coarse drag does not pulse", [] (S &s) { s.knob_drag_active = true; s.fine_pulse = 0.2f; }, 100,
        [] (S &s) { return float (s.fine_pulse); }, 1.f },
      { "no drag does not pulse", [] (S &s) { s.fine_drag = true; s.fine_pulse = 0.2f; }, 100,
        [] (S &s) { return float (s.fine_pulse); }, 1.f },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.what);
      // Drops the levels left by the previous row. The clock is not reset, but a surface measures
      // from its own creation, so the first tick is still 10 ms long.
      surface = std::make_unique <TAVO_OPENGL_FINAL_FX> (fake.platform ());
      c.set_up (*surface);
      run_ms (c.ms);
      EXPECT_NEAR (c.read (*surface), c.expected, TOLERANCE);
   }
}

// The flash falls at 3.1/s, or 0.031 a tick. The element at drag_index is left out only while
// knob_drag_active is set, and starts falling once the drag ends.
TEST_F (Surface_Timer, LabelFlashFallsExceptOnTheDraggedElement)
{
   FFX_Element &plain = add_element ();
   FFX_Element &dragged = add_element ();
   FFX_Element &high = add_element ();
   // A tick walks the whole list and has to pass over null entries.
   surface->FFX_ALL_ELEMENTS->push_back (nullptr);
   plain.FFX_LABEL_FLASH = 1.f;
   dragged.FFX_LABEL_FLASH = 2.f;
   high.FFX_LABEL_FLASH = 5.f;
   surface->knob_drag_active = true;
   surface->drag_index = 1;

   run_ms (100);
   EXPECT_NEAR (float (plain.FFX_LABEL_FLASH), 0.69f, TOLERANCE);
   EXPECT_NEAR (float (dragged.FFX_LABEL_FLASH), 2.f, TOLERANCE);
   // The first tick only cuts 5 down to 3; the other nine take 0.031 each, which leaves 2.721.
   EXPECT_NEAR (float (high.FFX_LABEL_FLASH), 3.f - 0.31f + 0.031f, TOLERANCE);

   surface->knob_drag_active = false;
   run_ms (100);
   EXPECT_NEAR (float (dragged.FFX_LABEL_FLASH), 1.69f, TOLERANCE);
   // The levels start here at 0.38 and 1.69, and a second at 3.1/s takes both past 0. The exact
   // comparison shows that they stop there.
   run_ms (1000);
   EXPECT_EQ (float (plain.FFX_LABEL_FLASH), 0.f);
   EXPECT_EQ (float (dragged.FFX_LABEL_FLASH), 0.f);
}

// One late tick covers the whole 100 ms, 0.45 * 0.1 = 0.045, so the start time is taken in the
// constructor and not on the first tick.
TEST_F (Surface_Timer, FirstTickMeasuresFromCreation)
{
   fake.clock.advance (100);
   surface->timerCallback ();
   EXPECT_NEAR (float (surface->audio_notice_level), 1.f - 0.045f, TOLERANCE);
}

TEST_F (Surface_Timer, CounterWrapIsAShortStep)
{
   // The clock goes from 0xfffffffa over the wrap to 94. Only an unsigned difference gives 100 ms
   // here. The surface is rebuilt after the clock is set, so that its start time lies just before
   // the wrap.
   fake.clock.ms = 0xffffffffu - 5u;
   surface = std::make_unique <TAVO_OPENGL_FINAL_FX> (fake.platform ());
   fake.clock.advance (100);
   surface->timerCallback ();
   EXPECT_NEAR (float (surface->audio_notice_level), 1.f - 0.045f, TOLERANCE);
}

// Needs both mouse_hide and cursor_restore_pending. The tick moves the pointer to the stored press
// position, shows the normal cursor and clears the pending flag.
TEST_F (Surface_Timer, HiddenPointerReturnsToThePressOnTheNextTick)
{
   fake.keys.set_cursor (*surface, juce::MouseCursor::NoCursor);
   surface->mouse_hide = true;
   surface->cursor_restore_pending = true;
   surface->press_screen_x = 300;
   surface->press_screen_y = 200;

   run_ms (10);
   ASSERT_EQ (fake.keys.warps.size (), 1u);
   EXPECT_EQ (fake.keys.warps [0], juce::Point <int> (300, 200));
   EXPECT_EQ (fake.keys.cursor_of (*surface), juce::MouseCursor::NormalCursor);
   EXPECT_FALSE (surface->cursor_restore_pending);

   // With the flag cleared, a second tick must not pull the pointer back again.
   run_ms (10);
   EXPECT_EQ (fake.keys.warps.size (), 1u);
}

// Without mouse_hide the request is neither carried out nor dropped: the flag stays set.
TEST_F (Surface_Timer, PointerStaysWithoutMouseHide)
{
   surface->cursor_restore_pending = true;
   run_ms (10);
   EXPECT_TRUE (fake.keys.warps.empty ());
   EXPECT_TRUE (surface->cursor_restore_pending);
}

// Between begin_render and end_render the tick leaves monitor_area alone, and the next tick after
// the frame catches up. The negative y stands for a monitor that reaches above the origin.
TEST_F (Surface_Timer, MonitorAreaRefreshedUnlessAFrameIsDrawn)
{
   fake.display.monitors [surface.get ()] = { 1920, -200, 1280, 1024 };
   surface->hand_over.begin_render ();
   run_ms (10);
   EXPECT_EQ (juce::Rectangle <int> (surface->monitor_area), juce::Rectangle <int> ());
   surface->hand_over.end_render ();
   run_ms (10);
   EXPECT_EQ (juce::Rectangle <int> (surface->monitor_area), juce::Rectangle <int> (1920, -200, 1280, 1024));
}

// After the list is freed its pointer is null. Ticks must neither read it nor create a new list,
// yet the rest still runs: drag_glow reaches 13 * 0.05 = 0.65.
TEST_F (Surface_Timer, NullListIsLeftAlone)
{
   surface->clear_and_delete_FFX_ALL_ELEMENTS ();
   surface->knob_drag_active = true;
   run_ms (50);
   EXPECT_EQ (surface->FFX_ALL_ELEMENTS, nullptr);
   EXPECT_NEAR (float (surface->drag_glow), 0.65f, TOLERANCE);
}

// The aspect is width over height, 1300 / 200 = 6.5, and is 3 before the first resize. A zero
// width or height keeps the last value, which avoids a zero aspect and a division by zero.
TEST (Surface, ResizeSetsTheAspect)
{
   velq_test::Fake_Platform fake;
   TAVO_OPENGL_FINAL_FX surface (fake.platform ());
   EXPECT_EQ (float (surface.aspect), 3.f);
   surface.setSize (1300, 200);
   EXPECT_EQ (float (surface.aspect), 6.5f);
   surface.setSize (0, 200);
   EXPECT_EQ (float (surface.aspect), 6.5f);
   surface.setSize (1300, 0);
   EXPECT_EQ (float (surface.aspect), 6.5f);
   surface.setSize (400, 800);
   EXPECT_EQ (float (surface.aspect), 0.5f);
}

TEST (Surface, ClearAndDeleteFreesEveryElementOnce)
{
   velq_test::Fake_Platform fake;
   TAVO_OPENGL_FINAL_FX surface (fake.platform ());
   for (int i = 0; i < 3; ++i)
   {
      auto *e = new FFX_Element ();
      // Gives each element a curve of its own, so freeing the element has to free the curve as
      // well.
      e->FFX_CURVE = new TAVO_SHAPE_Store ();
      e->FFX_CURVE->add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
      surface.FFX_ALL_ELEMENTS->push_back (e);
   }
   surface.FFX_ALL_ELEMENTS->push_back (nullptr);
   auto *curve = new TAVO_SHAPE_Short ();
   surface.FFX_CURVES [3] = curve;
   // Freed with the surface.
   surface.knob_orb_records [2] = new FFX_Knob_Record ();
   surface.button_glow_records [5] = new FFX_Button_Record ();

   // The sanitizers tell a leak or a second free.
   surface.clear_and_delete_FFX_ALL_ELEMENTS ();
   EXPECT_EQ (surface.FFX_ALL_ELEMENTS, nullptr);
   // A second call finds the null pointer and must do nothing.
   surface.clear_and_delete_FFX_ALL_ELEMENTS ();
   EXPECT_EQ (surface.FFX_ALL_ELEMENTS, nullptr);
   // The curve copies stay until the surface goes.
   EXPECT_EQ (surface.FFX_CURVES [3], curve);
}

TEST (Surface, StartsWithItsDefaults)
{
   velq_test::Fake_Platform fake;
   const TAVO_OPENGL_FINAL_FX surface (fake.platform ());
   // The list exists from the start, so elements can be added at once, while the curve and record
   // slots stay null until filled.
   ASSERT_NE (surface.FFX_ALL_ELEMENTS, nullptr);
   EXPECT_TRUE (surface.FFX_ALL_ELEMENTS->empty ());
   EXPECT_EQ (surface.HOST_PARAMS, nullptr);
   for (int i = 0; i < TAVO_OPENGL_FINAL_FX::MAX_ELEMENTS; ++i)
   {
      EXPECT_EQ (surface.FFX_CURVES [i], nullptr);
      EXPECT_EQ (surface.knob_orb_records [i], nullptr);
      EXPECT_EQ (surface.button_glow_records [i], nullptr);
   }
   EXPECT_EQ (float (surface.fade_veil), 1.f);
   EXPECT_TRUE (surface.show_waveform);
   EXPECT_TRUE (surface.show_animation);
   EXPECT_TRUE (surface.show_flux);
   EXPECT_FALSE (surface.use_mouse_wheel);
   EXPECT_FALSE (surface.mouse_hide);
   EXPECT_EQ (float (surface.wheel_value), 0.5f);
   // -1 means no element; 0 would already name the first one.
   EXPECT_EQ (int (surface.drag_index), -1);
   EXPECT_EQ (int (surface.drag_steps), -1);
   EXPECT_TRUE (surface.audio_alive);
   EXPECT_EQ (float (surface.audio_notice_level), 1.f);
   EXPECT_EQ (surface.update_number, -1);
   EXPECT_FALSE (surface.hand_over.is_rendering ());
   EXPECT_FALSE (surface.hand_over.is_updating ());
}
