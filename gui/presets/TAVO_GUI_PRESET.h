#pragma once

#include "core/POST_COMMAND.h"
#include "gui/platform/Editor_Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TAVO_FX_LOAD;
class TAVO_HELP;
class TAVO_HELP_SHOW;
class TAVO_PREFERENCE_SHOW;
class TAVO_SETTINGS;
class TAVO_SG_SELECTOR;
class TAVO_VUMETER;

// The preset bar above the main surface: logo, folder title, star, preset
// browser, save button, level meters, lock badge, help panel and toggle,
// settings page and toggle.
class TAVO_GUI_PRESET : public juce::Component, public POST_COMMAND, public juce::Timer, public juce::Label::Listener
{
public:
   static constexpr int CMD_BROWSER = 5108;
   static constexpr int BROWSER_MODE = 3;
   static constexpr int HEADER_NAME_SIZE = 128;
   static constexpr int PRESET_NAME_SIZE = 512;

   explicit TAVO_GUI_PRESET (const Editor_Platform &platform);
   ~TAVO_GUI_PRESET () override;

   void paint (juce::Graphics &g) override;
   void paintOverChildren (juce::Graphics &g) override;
   void resized () override;
   void handleCommandMessage (int id) override;
   void mouseMove (const juce::MouseEvent &e) override;
   void mouseExit (const juce::MouseEvent &e) override;
   void mouseDown (const juce::MouseEvent &e) override;
   void timerCallback () override;
   void labelTextChanged (juce::Label *) override {}

   // Re-reads the preset list from the presets folder and extends the
   // packs. A name (folder part + file name without extension) selects
   // that preset; otherwise, or when it is not listed, the current preset
   // is found again by its file (none when it has gone).
   void refresh_preset_list (char *name);
   // The engine could not write the preset last saved: the bar shows the
   // preset it holds as it was before the save (changed or not, starred or
   // not), not as saved.
   void preset_not_saved ();
   // Installs the preset pack archive at path and tells the user.
   void import_PRESET_Pack (juce::String path);
   // The star: flips the current preset's favourite tag in its item and in
   // its file. Without a current item nothing happens; when the file
   // cannot be rewritten, file, item and star stay.
   void toggle_favourite ();
   // Sets meter_mode (0, 1 or 2) and the meters' single display to match.
   void set_meter_mode (int mode);

   // The lock badge: hovered, its brightening and redness, its square, a
   // reset armed by a load for the next click, and the lock state 0 to 2.
   bool badge_hovered = false;
   float badge_glow = 0.f;
   float badge_red = 0.f;
   juce::Rectangle <float> badge_bounds;
   bool badge_reset_pending = false;
   int badge_count = 0;
   TAVO_FX_LOAD *save_button = nullptr;
   // 0 both meters, 1 the input meter alone, 2 the output meter alone.
   int meter_mode = 0;
   bool help_open = false;
   bool settings_open = false;
   uint32_t last_tick_ms = 0;
   float help_progress = 0.f;
   float settings_progress = 0.f;
   // Opacity of the black over the bar; the root lowers it.
   float cover = 1.f;
   char header_name [HEADER_NAME_SIZE] = {};
   juce::Path star_path;
   bool favourite = false;
   bool star_hovered = false;
   bool logo_hovered = false;
   // The logo flicker: whether it runs, its phase, what is left of it, its
   // extra brightness, and the countdown before it (1 when armed).
   bool logo_flickering = false;
   bool logo_flicker_phase = false;
   float logo_flicker_time = 0.f;
   float logo_flicker_level = 0.f;
   float logo_flicker_delay = 0.f;

   TAVO_SG_SELECTOR *browser = nullptr;
   TAVO_PREFERENCE_SHOW *settings_toggle = nullptr;
   TAVO_SETTINGS *settings_page = nullptr;
   TAVO_HELP_SHOW *help_toggle = nullptr;
   TAVO_HELP *help_panel = nullptr;
   TAVO_VUMETER *input_meter = nullptr;
   TAVO_VUMETER *output_meter = nullptr;
   // The file of each browser item, beside the browser's selections.
   juce::StringArray preset_paths;

private:
   void post_engine (int code, int i1, const char *text);
   void load_selected_preset ();
   void save_entered_preset ();
   void paint_badge (juce::Graphics &g, float H);
   // The meters and their captions show while neither panel is fully open.
   bool meters_may_show () const;
   void paint_meter_captions (juce::Graphics &g, float W, float H);
   // Sets the browser's folder title after a choice in its menu.
   void update_folder_title ();
   bool in_logo (juce::Point <float> at) const;
   void post_save (const juce::String &path, const juce::String &name);

   Editor_Platform platform;
   // Whether the preset was changed when the user saved it last.
   bool modified_before_save = false;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_GUI_PRESET)
};
