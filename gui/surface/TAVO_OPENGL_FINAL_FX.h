#pragma once

#include "core/FFX_Element.h"
#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"
#include "gui/surface/Surface_Hand_Over.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <vector>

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

   // Hand-over with the render thread.
   Surface_Hand_Over hand_over;
   Relaxed_Rectangle monitor_area;
   Relaxed_Atomic <float> fade_veil { 1.f };
   Relaxed_Atomic <bool> relayout_pending { false };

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
   void Timer_Drag_Glow (float dt);
   void Timer_Elements (float dt);

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_OPENGL_FINAL_FX)
};
