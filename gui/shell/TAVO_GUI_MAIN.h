#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

class SG;
struct FFX_Element;
class TAVO_SHAPE_Store;
struct SG_EDITOR_SGC_FOR_GUI_UPDATE;
struct COMMAND_POST;
class TAVO_GUI_PRESET;
class TAVO_OPENGL_FINAL_FX;
class TAVO_SG_EDITOR_COMMON;
class fast_Bezier;

// The editor window's only child: it owns the preset bar along the top, the
// main surface along the bottom and the shape editor, which covers both
// while it is open, and the generator the shape editor shows. It lays them
// out from the surface's width-to-height ratio, fades a black veil over
// them when the editor opens and when the shape editor closes, and takes
// the command ids that the panels send up.
class TAVO_GUI_MAIN : public juce::Component,
                      public POST_COMMAND,
                      public juce::Timer,
                      public juce::Button::Listener,
                      public juce::Label::Listener
{
public:
   static constexpr int TIMER_MS = 5;
   static constexpr float START_RATIO = 6.5f;
   static constexpr float START_VEIL = 10.f;
   // Veil levels lost per second.
   static constexpr float VEIL_FALL = 3.f;

   // Command ids the panels send up.
   enum
   {
      CMD_SHAPE_EDITOR_CLOSED = 5000,
      CMD_CONTROL_CHANGED = 5070,
      CMD_HOVER_HELP = 5072,
      CMD_LOAD_PACKS = 5074,
      CMD_COLOURS = 5082,
      CMD_LOAD_MODE_ALL = 5098,
      CMD_LOAD_MODE_SOLOS = 5099,
      CMD_LOAD_MODE_THRESHOLDS = 5100,
      CMD_NO_AUDIO = 5110,
      CMD_PREF_HELP_LEAVE = 5111,
      CMD_PREF_HELP_FIRST = 5112,
      CMD_PREF_HELP_LAST = 5122
   };

   explicit TAVO_GUI_MAIN (const Editor_Platform &platform);
   ~TAVO_GUI_MAIN () override;

   void mouseDown (const juce::MouseEvent &) override {}
   void mouseDrag (const juce::MouseEvent &) override {}
   void mouseUp (const juce::MouseEvent &) override {}
   void mouseDoubleClick (const juce::MouseEvent &) override {}
   void paint (juce::Graphics &g) override;
   void paintOverChildren (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;
   void timerCallback () override;
   void buttonClicked (juce::Button *) override {}
   void labelTextChanged (juce::Label *) override {}

   // A ratio that is not finite or not above 0 is ignored: it divides.
   void set_surface_ratio (float ratio);
   // Lends the editor's curve table to the panels that draw curves.
   void set_bezier (fast_Bezier *table);
   // Applies the engine's records (505 .. 542) in list order; a record
   // without handler stays pending.
   void COMMAND_execute_GUI_POST (std::vector <COMMAND_POST *> *records);
   // Mirrors preference index into the panel that shows it.
   void apply_preference (int index, bool on);
   // The boxes the last dispatch queued, shown in order now that no walk
   // over the records runs; discard_boxes drops them unshown.
   void show_pending_boxes ();
   void discard_boxes () { pending_boxes.clear (); }
   // A box for the next show_pending_boxes.
   void queue_box (const juce::String &title, const juce::String &text) { pending_boxes.push_back ({ title, text }); }

   SG *sg_current = nullptr;
   float surface_ratio = START_RATIO;
   uint32_t last_tick_ms = 0;
   float fade_level = START_VEIL;
   int32_t tick_count = 3;
   TAVO_OPENGL_FINAL_FX *final_fx = nullptr;
   TAVO_SG_EDITOR_COMMON *shape_editor = nullptr;
   TAVO_GUI_PRESET *preset_bar = nullptr;
   fast_Bezier *bezier = nullptr;   // the editor's; not owned

private:
   // The surface's update phase, with the monitor area refreshed.
   void begin_surface_update ();
   void take_surface_elements (COMMAND_POST &record);
   // 510 and 511 under the update phase; a curve copy's new speed reaches
   // the element's curve when a copy existed before.
   void take_control_state (COMMAND_POST &record);
   void take_band_display (COMMAND_POST &record);
   bool replace_curve_copy (int index, FFX_Element &element, const TAVO_SHAPE_Store &shape);
   // 523 (with the layout values) and 524: the root takes the generator
   // and the shape editor shows it.
   void open_shape_editor (COMMAND_POST &record, bool with_layout);
   // The engine closed its side of the shape editor.
   void close_shape_editor ();
   // 532: the edited generator's new morph position, and the panels that
   // show which shape it selects.
   void take_morph_position (float position);
   // 539: the shape editor's live values into its knobs and curve view.
   void take_live_values (const SG_EDITOR_SGC_FOR_GUI_UPDATE &values);
   // The surface's height for the root's width.
   int surface_height () const;
   void show_hover_help ();
   void choose_preset_packs ();
   void install_preset_packs (const juce::Array <juce::File> &files);
   void point_preference_help (int id);

   Editor_Platform platform;
   struct Box
   {
      juce::String title;
      juce::String text;
   };
   std::vector <Box> pending_boxes;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_GUI_MAIN)
};
