#pragma once

#include "core/FFX_Element.h"
#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"
#include "gui/surface/Surface_Frame_Plan.h"
#include "gui/surface/Surface_Hand_Over.h"
#include "gui/surface/Surface_Shader_Programs.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <vector>

class Host_Teller;
class TAVO_SHAPE_Short;
class TAVO_SHAPE_Store;
struct TAVO_HOST_PARAM;

// The renderer's records of a knob's deferred layers and of a button's glow,
// made on an element's first frame and overwritten every frame.
struct FFX_Knob_Record
{
   float value [41] = {};
};

struct FFX_Button_Record
{
   float value [18] = {};
};

// The editor's main surface: the band of the design's controls, drawn with
// OpenGL on the framework's render thread and edited with the pointer on
// the message thread. It holds the element list, the curve copies that the
// renderer draws, the interaction state and the animated display levels,
// which its 10 ms timer advances. Values the render thread reads outside
// the update phase are relaxed atomics.
class TAVO_OPENGL_FINAL_FX : public juce::OpenGLAppComponent, public POST_COMMAND, public juce::Timer
{
public:
   static constexpr int MAX_ELEMENTS = 64;
   static constexpr int NBR_BANDS = FFX_Element::NBR_BANDS;
   static constexpr int TIMER_MS = 10;

   explicit TAVO_OPENGL_FINAL_FX (const Editor_Platform &platform);
   // Detaches the OpenGL context first, then frees the elements, the curve
   // copies and the renderer's records.
   ~TAVO_OPENGL_FINAL_FX () override;

   // Deletes every element with its curve, then the list; null afterwards.
   // A null list is accepted.
   void clear_and_delete_FFX_ALL_ELEMENTS ();

   void resized () override;
   void timerCallback () override;
   // The 2D overlay over the OpenGL frame: the controls' labels, captions,
   // markers and badges, the front layer, then the surface-wide notice,
   // veil, drop hints and preference help. Nothing without a size, while a
   // relayout is pending or without elements.
   void paint (juce::Graphics &g) override;

   // Sets the host parameter element index drives, by change mode: 0 set,
   // 1 begin a gesture and set, 2 end the gesture, 3 one complete change.
   // True when the control's name begins with "+" or "*" (repaint at once).
   bool Set_Parameter_from_GUI (int index, int mode, float value);
   // A momentary button of element index was pressed: the engine takes the
   // press even when the release follows before its next block.
   void hold_press_for_engine (int index);
   // Stores the engine's value text of a control; a release (or no text)
   // ends the short-lived label of a "+" control.
   void set_FFX_Label_Value (int index, const char *text, bool release);
   // The parts of a button grid, extra row first, then the rows from the
   // bottom up; the caller owns them (delete_Button_Sub_Element). Null when
   // there are none.
   static std::vector <FFX_Element *> *get_Button_Sub_Element (const FFX_Element *element, int columns, int rows, int extra, float inset_x, float inset_y);
   static void delete_Button_Sub_Element (std::vector <FFX_Element *> *parts);
   using Grid_Counts = FFX_Button_Grid;
   static Grid_Counts get_Button_Grid_Counts (const FFX_Element &element);
   // A value snapped to the steps a step parameter (FFX_PARAM [48]) gives.
   static float snap_to_steps (float step_param, float v);
   // The element at index, or null.
   FFX_Element *element_at (int index) const;

   void mouseMove (const juce::MouseEvent &event) override;
   void mouseDown (const juce::MouseEvent &event) override;
   void mouseDrag (const juce::MouseEvent &event) override;
   void mouseUp (const juce::MouseEvent &event) override;
   void mouseDoubleClick (const juce::MouseEvent &event) override;
   void mouseWheelMove (const juce::MouseEvent &event, const juce::MouseWheelDetails &wheel) override;
   // The surface consumes every key.
   bool keyPressed (const juce::KeyPress &key) override;
   bool keyStateChanged (bool is_key_down) override;
   void modifierKeysChanged (const juce::ModifierKeys &mods) override;

   // Before a new element list replaces the old one: ends the host gesture
   // of a running knob drag or button press, forgets the drag, the press,
   // the wheel and hover indices, and drops a pending or open morph menu,
   // all of which name elements of the old list.
   void drop_element_references ();

   // The morph menu's insertion index among count shapes at a morph
   // position.
   static int morph_insert_index (int count, float position);

   void initialise () override;
   void shutdown () override;
   void render () override;

   // Element data.
   std::vector <FFX_Element *> *FFX_ALL_ELEMENTS = new std::vector <FFX_Element *> ();
   // The drawable copy of element i's curve; null where it has none.
   TAVO_SHAPE_Short *FFX_CURVES [MAX_ELEMENTS] = {};
   Relaxed_Atomic <float> WTSAL_values [NBR_BANDS] [3];
   FFX_Knob_Record *knob_orb_records [MAX_ELEMENTS] = {};
   FFX_Button_Record *button_glow_records [MAX_ELEMENTS] = {};
   // The processor's host parameters, in host order; not owned.
   std::vector <TAVO_HOST_PARAM *> *HOST_PARAMS = nullptr;
   // Tells the host of the user's changes to them, holding nothing the
   // host's own calls wait for; the engine, not owned. Null: nobody is told.
   Host_Teller *HOST_TELLER = nullptr;

   // Hand-over with the render thread.
   Surface_Hand_Over hand_over;
   Relaxed_Rectangle monitor_area;
   Relaxed_Atomic <float> fade_veil { 1.f };
   Relaxed_Atomic <bool> relayout_pending { false };

   // The fragment programs; render thread only.
   Surface_Shader_Programs shaders;
   // The frame's plan builder with the renderer's own state, and the plan
   // it fills; render thread only but for its animation clock.
   Surface_Frame_Planner frame_planner;
   Surface_Frame_Plan frame_plan;

   // Mirrored preferences.
   Relaxed_Atomic <bool> show_waveform { true };
   Relaxed_Atomic <bool> show_animation { true };
   Relaxed_Atomic <bool> show_flux { true };
   Relaxed_Atomic <bool> use_mouse_wheel { false };
   Relaxed_Atomic <bool> mouse_hide { false };

   // Width / height.
   Relaxed_Atomic <float> aspect { 3.f };

   // Knob drag.
   Relaxed_Atomic <bool> knob_drag_active { false };
   Relaxed_Atomic <int> drag_index { -1 };
   Relaxed_Atomic <int> drag_steps { -1 };
   Relaxed_Atomic <bool> fine_drag { false };
   Relaxed_Atomic <float> drag_start_value { 0.f };
   int press_screen_x = 0;
   int press_screen_y = 0;
   bool cursor_restore_pending = false;
   // Drag glow.
   Relaxed_Atomic <float> drag_glow { 0.f };
   Relaxed_Atomic <float> drag_glow_slow { 0.f };
   float fine_pulse_phase = 0.f;
   Relaxed_Atomic <float> fine_pulse { 1.f };
   // Button press.
   Relaxed_Atomic <bool> button_down { false };
   Relaxed_Atomic <int> button_index { -1 };
   Relaxed_Atomic <bool> button_multi { false };
   bool swallow_next_click = false;
   // Wheel.
   Relaxed_Atomic <float> wheel_value { 0.5f };
   Relaxed_Atomic <int> wheel_index { -1 };
   Relaxed_Atomic <float> wheel_glow { 0.f };
   Relaxed_Atomic <bool> wheel_active { false };
   Relaxed_Atomic <int> wheel_glow_index { -1 };
   // Hover: the help text of the hovered control.
   int hover_index = -1;
   juce::String hover_text;
   // Morph menu.
   bool morph_menu_pending = false;
   FFX_Element *morph_target = nullptr;       // not owned
   TAVO_SHAPE_Store *morph_shape = nullptr;   // owned
   bool morph_can_insert = false;
   int morph_target_count = 0;
   float morph_position = 0.f;

   // Display levels that the timer animates.
   uint32_t last_tick_ms = 0;
   Relaxed_Atomic <bool> audio_alive { true };
   Relaxed_Atomic <float> audio_notice_level { 1.f };
   int pref_help_hover = -1;
   int pref_help_index = -1;
   Relaxed_Atomic <float> pref_help_alpha { 0.f };
   bool load_mode_flag_0 = false;
   bool load_mode_flag_1 = false;
   Relaxed_Atomic <float> load_mode_alpha_0 { 0.f };
   Relaxed_Atomic <float> load_mode_alpha_1 { 0.f };
   int update_number = -1;
   Relaxed_Atomic <float> update_alpha { 0.f };
   bool files_dragged_over = false;
   Relaxed_Atomic <float> files_dragged_alpha { 0.f };
   juce::String dragged_pack_name;

private:
   Editor_Platform platform;

   // Steps the level towards 1 while rising, else towards 0, by rate per
   // second; tells whether it moved.
   static bool fade (Relaxed_Atomic <float> &level, bool rising, float rate, float dt);
   // The part of a frame inside the render phase, on a target of the
   // surface's size in physical pixels.
   void render_phase (float scale, juce::Rectangle <int> viewport);
   Surface_Frame_Snapshot take_snapshot (float scale, juce::Rectangle <int> clip);
   void Timer_Drag_Glow (float dt);
   bool hit_rectangle (const FFX_Element &e, juce::Point <int> p) const;
   bool hit_disc (const FFX_Element &e, juce::Point <int> p) const;
   static bool is_latching (const FFX_Element &e);
   // A press on button index; false when it hit nothing of it.
   bool press_button (int index, FFX_Element &e, juce::Point <int> p, const juce::ModifierKeys &mods);
   void press_knob (int index, FFX_Element &e, const juce::MouseEvent &event);
   void release_knob (const juce::MouseEvent &event);
   // The last morph curve view other than dragged with a curve copy; -1.
   int find_morph_target (int dragged) const;
   void arm_morph_menu (int target, float position);
   void run_morph_menu ();
   void morph_menu_chosen (int choice);
   void post_morph (int code, int insert_index);
   void discard_morph ();
   void Timer_Elements (float dt);

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_OPENGL_FINAL_FX)
};
