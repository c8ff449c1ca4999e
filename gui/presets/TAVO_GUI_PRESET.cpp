#include "gui/presets/TAVO_GUI_PRESET.h"

#include "gui/presets/TAVO_PREFERENCE_SHOW.h"
#include "gui/presets/TAVO_SETTINGS.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/widgets/Labelled_Box.h"
#include "gui/widgets/Parent_Command.h"
#include "gui/widgets/TAVO_FX_LOAD.h"
#include "gui/widgets/TAVO_HELP.h"
#include "gui/widgets/TAVO_VUMETER.h"

#include <cstring>

TAVO_GUI_PRESET::TAVO_GUI_PRESET (const Editor_Platform &platform_)
:  platform (platform_)
{
   browser = new TAVO_SG_SELECTOR (platform, CMD_BROWSER, BROWSER_MODE);
   addAndMakeVisible (browser);
   browser->setBounds (8, 4, 296, 40);
   input_meter = new TAVO_VUMETER (platform, 0);
   addAndMakeVisible (input_meter);
   input_meter->setBounds (312, 0, 111, 17);
   output_meter = new TAVO_VUMETER (platform, 1);
   addAndMakeVisible (output_meter);
   output_meter->setBounds (328, 24, 111, 17);
   settings_toggle = new TAVO_PREFERENCE_SHOW (platform);
   addAndMakeVisible (settings_toggle);
   settings_toggle->setBounds (752, 0, 38, 41);
   settings = new TAVO_SETTINGS (platform);
   addAndMakeVisible (settings);
   settings->setBounds (584, 0, 112, 40);
   help_toggle = new TAVO_HELP_SHOW ();
   addAndMakeVisible (help_toggle);
   help_toggle->setBounds (704, 0, 40, 48);
   help = new TAVO_HELP (platform);
   addAndMakeVisible (help);
   help->setBounds (448, 0, 121, 40);
   save_button = new TAVO_FX_LOAD (platform);
   addAndMakeVisible (save_button);
   save_button->setBounds (798, 4, 40, 40);

   audio_running = true;
   veil_level = 1.f;
   setOpaque (true);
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
}

void TAVO_GUI_PRESET::handleCommandMessage (int id)
{
   switch (id)
   {
   case TAVO_HELP_SHOW::CMD_HELP_ON:
      help->Set_Help_Enabled (true);
      break;
   case TAVO_HELP_SHOW::CMD_HELP_OFF:
      help->Set_Help_Enabled (false);
      break;
   case TAVO_VUMETER::CMD_SELECT_INPUT:
   case TAVO_VUMETER::CMD_SELECT_OUTPUT:
      if (input_meter->selected || output_meter->selected)
         set_meter_selection (0);
      else
         set_meter_selection (id == TAVO_VUMETER::CMD_SELECT_INPUT ? 1 : 2);
      break;
   default:
      // The settings page's and the browser's reports go to the root.
      if (id == 5074 || id == 5082 || (id >= 5098 && id <= 5100) || (id >= 5110 && id <= 5122))
         post_command_to_parent (*this, id);
      break;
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
