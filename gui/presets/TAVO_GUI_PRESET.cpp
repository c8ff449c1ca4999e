#include "gui/presets/TAVO_GUI_PRESET.h"

#include "gui/presets/TAVO_PREFERENCE_SHOW.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/widgets/Labelled_Box.h"
#include "gui/widgets/Parent_Command.h"
#include "gui/widgets/TAVO_FX_LOAD.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_VUMETER.h"

#include "core/COMMAND_POST.h"
#include "core/files/VELQ_PATHS.h"
#include "gui/presets/Preset_GUI_Commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TAVO_GUI_PRESET::TAVO_GUI_PRESET (const Editor_Platform &platform_)
:  platform (platform_)
{
   browser = new TAVO_SG_SELECTOR (platform, CMD_BROWSER, BROWSER_MODE);
   addAndMakeVisible (browser);
   input_meter = new TAVO_VUMETER (platform, 0);
   addAndMakeVisible (input_meter);
   output_meter = new TAVO_VUMETER (platform, 1);
   addAndMakeVisible (output_meter);
   settings_toggle = new TAVO_PREFERENCE_SHOW (platform);
   addAndMakeVisible (settings_toggle);
   settings = new TAVO_SETTINGS (platform);
   addAndMakeVisible (settings);
   help_toggle = new TAVO_HELP_SHOW ();
   addAndMakeVisible (help_toggle);
   help = new TAVO_HELP (platform);
   addAndMakeVisible (help);
   save_button = new TAVO_FX_LOAD (platform);
   addAndMakeVisible (save_button);

   audio_running = true;
   veil_level = 1.f;
   last_tick_ms = platform.clock.millisecond_counter ();
   setOpaque (true);
   startTimer (10);
   setSize (800, 50);
}

TAVO_GUI_PRESET::~TAVO_GUI_PRESET ()
{
   delete save_button;
   delete help;
   delete help_toggle;
   delete settings;
   delete settings_toggle;
   delete output_meter;
   delete input_meter;
   delete browser;
   COMMAND_POST_delete_list (POST_list);
}

void TAVO_GUI_PRESET::paint (juce::Graphics &g)
{
   g.fillAll (juce::Colour (0xff101214));
}

void TAVO_GUI_PRESET::paintOverChildren (juce::Graphics &g)
{
   if (getWidth () > 0 && getHeight () > 0)
      paint_veil (g, getLocalBounds (), veil_level);
}

void TAVO_GUI_PRESET::resized ()
{
   const float W = float (getWidth ()), H = float (getHeight ());
   if (W <= 0.f || H <= 0.f)
      return;
   const int Wr = juce::roundToInt (W), Hr = juce::roundToInt (H);
   const int Wh = juce::roundToInt (0.5f * W), Hh = juce::roundToInt (0.5f * H);

   browser->setBounds (juce::roundToInt (0.196f * W), juce::roundToInt (0.18f * H),
                       juce::roundToInt (0.2f * W), juce::roundToInt (0.64f * H));
   save_button->setBounds (juce::roundToInt (0.373f * W), 0, juce::roundToInt (0.05f * W), Hr);
   settings_toggle->setBounds (Wr - Hr, 0, Hr, Hr);
   help_toggle->setBounds (Wr - 2 * Hr, 0, Hr, Hr);
   badge_bounds = { float (Wr - 3 * Hr), 0.f, float (Hr), float (Hr) };

   // The meters give way while either panel is fully open.
   const bool show = (settings_level != 1.f && help_level != 1.f);
   const int x = Wh - Hr, width = Wh - 2 * Hr;
   const auto place = [show] (TAVO_VUMETER *meter, juce::Rectangle <int> area, bool shown)
   {
      meter->setBounds (area);
      meter->setVisible (shown && show);
      meter->setEnabled (shown && show);
   };
   switch (meter_selection)
   {
   case 1:
      place (input_meter, { x, 0, width, Hr }, true);
      place (output_meter, { x, 0, width, Hr }, false);
      break;
   case 2:
      place (output_meter, { x, 0, width, Hr }, true);
      place (input_meter, { x, 0, width, Hh }, false);
      break;
   default:
      place (input_meter, { x, 0, width, Hh }, true);
      place (output_meter, { x, Hh, width, Hh }, true);
      break;
   }

   // Both panels grow leftwards from R, next to the help toggle.
   const float S = float (juce::roundToInt (0.566f * W) - 2 * Hr);
   const float R = float (juce::roundToInt (0.434f * W)) + S;
   const auto grow = [S, R, Hr] (juce::Component *panel, float progress)
   {
      const int w = int (std::sqrt (progress) * S);
      panel->setBounds (int (R - float (w)), 0, std::max (w, 0), Hr);
      panel->setVisible (w > 0);
      if (w > 0)
         panel->setAlwaysOnTop (true);
   };
   grow (help, help_level);
   grow (settings, settings_level);
}

void TAVO_GUI_PRESET::handleCommandMessage (int id)
{
   switch (id)
   {
   case TAVO_HELP_SHOW::CMD_HELP_ON:
      help_shown = true;
      settings_shown = false;
      help->Set_Help_Enabled (true);
      post_engine (1015, 1, nullptr);
      post_engine (1016, 0, nullptr);
      break;
   case TAVO_HELP_SHOW::CMD_HELP_OFF:
      help_shown = false;
      settings_shown = settings_toggle->open;
      if (settings_shown)
      {
         settings->Restart_Opening ();
         post_engine (1016, 1, nullptr);
      }
      help->Set_Help_Enabled (false);
      post_engine (1015, 0, nullptr);
      break;
   case GUI_CMD_SETTINGS_OPEN:
      help_shown = false;
      settings_shown = true;
      settings->Restart_Opening ();
      post_engine (1015, 0, nullptr);
      post_engine (1016, 1, nullptr);
      break;
   case GUI_CMD_SETTINGS_CLOSE:
      help_shown = help_toggle->help_on;
      if (help_shown)
      {
         help->Set_Help_Enabled (true);
         post_engine (1015, 1, nullptr);
      }
      settings_shown = false;
      settings->Restart_Opening ();
      post_engine (1016, 0, nullptr);
      break;
   case TAVO_VUMETER::CMD_SELECT_INPUT:
   case TAVO_VUMETER::CMD_SELECT_OUTPUT:
   {
      const int mode = (meter_selection != 0) ? 0 : (id == TAVO_VUMETER::CMD_SELECT_INPUT ? 1 : 2);
      post_engine (1017, mode, nullptr);
      set_meter_selection (mode);
      break;
   }
   case CMD_BROWSER:
      load_selected_preset ();
      break;
   case GUI_CMD_SAVE_BUTTON:
      browser->Set_Edit_Name_For_Save ();
      break;
   case GUI_CMD_PRESET_NAME_ENTERED:
      save_entered_preset ();
      break;
   case GUI_CMD_PRESET_DIE:
      ___POST (true, 1019, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
      break;
   default:
      // The settings page's and the browser's reports go to the root.
      if (id == 5074 || id == 5082 || (id >= 5098 && id <= 5100) || (id >= 5110 && id <= 5122))
         post_command_to_parent (*this, id);
      break;
   }
}

void TAVO_GUI_PRESET::post_engine (int code, int i1, const char *text)
{
   // Texts go whole: a path cut short would name another file.
   char *copy = (text == nullptr) ? nullptr : COMMAND_new_Text (text, std::strlen (text) + 1);
   ___POST (true, code, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, i1, 0, 0, nullptr, copy);
}

void TAVO_GUI_PRESET::load_selected_preset ()
{
   // The item's own file, as the preset list found it.
   const int index = browser->current_selection;
   if (! juce::isPositiveAndBelow (index, browser->selections.size ()) || index >= preset_paths.size ())
      return;
   const juce::File file (preset_paths [index]);
   juce::String presets_path;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets_path);
   const juce::String name = file.getRelativePathFrom (juce::File (presets_path))
                                 .replaceCharacter ('\\', '/').upToLastOccurrenceOf (".txt", false, true);
   if (name.isEmpty ())
      return;

   badge_reset_pending = (badge_count > 0);
   post_engine (1010, 0, file.getFullPathName ().toRawUTF8 ());
   post_engine (1014, 0, name.toRawUTF8 ());
   juce::String item = browser->selections [index];
   favourite = TAVO_SG_SELECTOR::check_if_tagged (item, 2, false);
   repaint ();
   if (browser->modified)
   {
      browser->modified = false;
      browser->repaint ();
   }
   post_engine (1018, 0, nullptr);
}

void TAVO_GUI_PRESET::save_entered_preset ()
{
   const juce::String &entered = browser->entered_name;
   const juce::String name = entered.containsChar ('/') ? entered.fromLastOccurrenceOf ("/", false, false) : entered;
   juce::String presets_path;
   _get_path_VELQ_CURRENT_PLUGIN_Presets (presets_path);
   const juce::String path = presets_path + name + ".txt";
   const juce::File file (path);
   if (! file.existsAsFile ())
   {
      post_save (path, name);
      return;
   }
   // The old file stays until the engine has written the new one in its
   // place, so a failed write loses nothing.
   juce::Component::SafePointer <TAVO_GUI_PRESET> self (this);
   platform.dialogs.ok_cancel ("Replace Preset ?",
                               file.getFileNameWithoutExtension ()
                                  + " already exists.\n\nDo you want to overwrite this preset ?",
                               [self, path, name] (bool ok)
                               {
                                  if (ok && self != nullptr)
                                     self->post_save (path, name);
                               });
}

void TAVO_GUI_PRESET::post_save (const juce::String &path, const juce::String &name)
{
   post_engine (1011, 1, path.toRawUTF8 ());
   post_engine (1014, 0, name.toRawUTF8 ());
   browser->modified = false;
   browser->repaint ();
   post_engine (1018, 0, nullptr);
   favourite = false;
   repaint ();
}

void TAVO_GUI_PRESET::mouseDown (const juce::MouseEvent &e)
{
   const juce::Point <float> at = e.position;
   if (badge_bounds.contains (at))
   {
      ++badge_count;
      repaint ();
      if (badge_count > 2 || badge_reset_pending)
      {
         badge_count = 0;
         badge_reset_pending = false;
         post_command_to_parent (*this, 5098);
      }
      else
         post_command_to_parent (*this, badge_count == 1 ? 5099 : 5100);
      resized ();
   }
}

void TAVO_GUI_PRESET::timerCallback ()
{
   const uint32_t now = platform.clock.millisecond_counter ();
   const float dt = float (now - last_tick_ms) / 1000.f;
   last_tick_ms = now;
   // Each value at its target is left alone: nothing moving, nothing laid
   // out or repainted.
   const auto approach = [dt] (float &value, bool up)
   {
      const float before = value;
      value = juce::jlimit (0.f, 1.f, value + (up ? 4.9f : -4.9f) * dt);
      return value != before;
   };
   if (approach (help_level, help_shown))
      resized ();
   if (approach (settings_level, settings_shown))
      resized ();
   if (approach (badge_red, badge_count >= 1))
   {
      resized ();
      repaint ();
      return;
   }
   if (approach (badge_glow, badge_hovered))
   {
      resized ();
      repaint ();
   }
}

void TAVO_GUI_PRESET::set_meter_selection (int selection)
{
   meter_selection = selection;
   input_meter->selected = (selection == 1);
   output_meter->selected = (selection == 2);
   input_meter->repaint ();
   output_meter->repaint ();
   resized ();
   repaint ();
}
