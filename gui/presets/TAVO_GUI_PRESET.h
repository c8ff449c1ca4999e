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

// The preset bar above the main surface: preset browser, level meters,
// settings page and toggle, help toggle and help strip, save button.
class TAVO_GUI_PRESET : public juce::Component, public POST_COMMAND, public juce::Timer
{
public:
   static constexpr int CMD_BROWSER = 5108;
   static constexpr int BROWSER_MODE = 3;
   static constexpr int DESIGN_NAME_SIZE = 128;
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

   // Re-reads the preset list from the presets folder and extends the
   // packs. A name (folder part + file name without extension) selects
   // that preset; otherwise, or when it is not listed, the current preset
   // is found again by its file (none when it has gone).
   void refresh_preset_list (char *name);
   // Installs the preset pack archive at path and tells the user.
   void import_PRESET_Pack (juce::String path);
   // The star: flips the current preset's favourite tag in its item and in
   // its file. Without a current item nothing happens; when the file
   // cannot be rewritten, file, item and star stay.
   void toggle_favourite ();
   // 0 none, 1 input, 2 output; the meters show it.
   void set_meter_selection (int selection);

   float veil_level = 1.f;
   char design_name [DESIGN_NAME_SIZE] = {};
   bool help_shown = false;
   float help_level = 0.f;
   bool settings_shown = false;
   float settings_level = 0.f;
   int meter_selection = 0;
   bool audio_running = true;
   bool favourite = false;
   // The lock badge: its square, its state 0 to 2, and whether the next
   // click resets it after a load.
   juce::Rectangle <float> badge_bounds;
   int badge_count = 0;
   bool badge_reset_pending = false;
   bool badge_hovered = false;
   float badge_red = 0.f;
   float badge_glow = 0.f;
   uint32_t last_tick_ms = 0;
   juce::Path star_path;
   bool star_hovered = false;
   bool logo_hovered = false;
   // The logo flicker: the countdown before it (1 when armed), whether it
   // runs, what is left of it, its phase and its extra brightness.
   float logo_flicker_delay = 0.f;
   bool logo_flickering = false;
   float logo_flicker_time = 0.f;
   bool logo_flicker_phase = false;
   float logo_flicker_level = 0.f;
   // The file of each browser item, beside the browser's selections.
   juce::StringArray preset_paths;

   TAVO_SG_SELECTOR *browser = nullptr;
   TAVO_VUMETER *input_meter = nullptr;
   TAVO_VUMETER *output_meter = nullptr;
   TAVO_PREFERENCE_SHOW *settings_toggle = nullptr;
   TAVO_SETTINGS *settings = nullptr;
   TAVO_HELP_SHOW *help_toggle = nullptr;
   TAVO_HELP *help = nullptr;
   TAVO_FX_LOAD *save_button = nullptr;

private:
   void post_engine (int code, int i1, const char *text);
   void load_selected_preset ();
   void save_entered_preset ();
   void paint_badge (juce::Graphics &g, float H);
   // Sets the browser's folder title after a choice in its menu.
   void update_folder_title ();
   bool in_logo (juce::Point <float> at) const;
   void post_save (const juce::String &path, const juce::String &name);

   Editor_Platform platform;

   JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TAVO_GUI_PRESET)
};
