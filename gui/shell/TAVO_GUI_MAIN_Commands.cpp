/*
 * Turns command messages that reach the root component into GUI changes, records for the engine,
 * or both. handleCommandMessage routes the id, and the preference-help ids are tested as a range
 * ahead of the switch. Choosing packs is asynchronous: the chooser's callback delivers the files
 * later, and install_preset_packs then filters them by name before the preset bar imports them.
 */
#include "gui/shell/TAVO_GUI_MAIN.h"

#include "core/COMMAND_POST.h"
#include "core/TAVO_Engine_Lifecycle.h"
#include "gui/presets/TAVO_GUI_PRESET.h"
#include "gui/presets/TAVO_SG_SELECTOR.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"
#include "gui/widgets/TAVO_HELP.h"

namespace
{

// A pack's name needs at least this many characters.
constexpr int MIN_PACK_NAME = 2;

} // namespace

void TAVO_GUI_MAIN::handleCommandMessage (int id)
{
   if (id == CMD_NO_AUDIO)
   {
      final_fx->audio_notice_level = 1.f;
      return;
   }
   if (id >= CMD_PREF_HELP_LEAVE && id <= CMD_PREF_HELP_LAST)
   {
      point_preference_help (id);
      return;
   }
   switch (id)
   {
   case CMD_SHAPE_EDITOR_CLOSED:
      fade_level = 1.f;
      repaint ();
      ___POST (true, CMD_ENGINE_CLOSE_EDITOR, false, -1, -1, -1, -1, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
      break;
   case CMD_CONTROL_CHANGED:
      if (TAVO_SG_SELECTOR *browser = preset_bar->browser)
      {
         // Further changes find the flag set and skip the repaint, but the engine is told each
         // time.
         if (! browser->modified)
         {
            browser->modified = true;
            browser->repaint ();
         }
      }
      ___POST (true, CMD_ENGINE_PRESET_MODIFIED, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 1, 0, 0, nullptr, nullptr);
      break;
   case CMD_HOVER_HELP:
      show_hover_help ();
      break;
   case CMD_LOAD_PACKS:
      choose_preset_packs ();
      break;
   case CMD_COLOURS:
      final_fx->repaint ();
      ___POST (true, CMD_ENGINE_EDITOR_VALUE, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, 0, 0, 0, nullptr, nullptr);
      break;
   case CMD_LOAD_MODE_ALL:
   case CMD_LOAD_MODE_SOLOS:
   case CMD_LOAD_MODE_THRESHOLDS:
      // With CMD_LOAD_MODE_ALL both flags end up false. The engine gets the id's distance from
      // CMD_LOAD_MODE_SOLOS, so the order of these ids is part of what the two sides agree on.
      final_fx->load_mode_flag_0 = (id == CMD_LOAD_MODE_SOLOS);
      final_fx->load_mode_flag_1 = (id == CMD_LOAD_MODE_THRESHOLDS);
      ___POST (true, CMD_ENGINE_LOAD_MODE, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, id - CMD_LOAD_MODE_SOLOS, 0, 0,
               nullptr, nullptr);
      break;
   default:
      break;
   }
}

void TAVO_GUI_MAIN::show_hover_help ()
{
   if (TAVO_HELP *help = preset_bar->help_panel)
      help->Show_Help_Text (final_fx->hover_index, final_fx->hover_text);
}

void TAVO_GUI_MAIN::point_preference_help (int id)
{
   const int k = id - CMD_PREF_HELP_FIRST;
   if (final_fx->pref_help_hover == k)
      return;
   final_fx->pref_help_hover = k;
   // An id below the first help entry gives a negative k: the hover ends, but pref_help_index
   // keeps the last entry pointed at.
   if (id >= CMD_PREF_HELP_FIRST)
      final_fx->pref_help_index = k;
   final_fx->repaint ();
}

void TAVO_GUI_MAIN::choose_preset_packs ()
{
   // The answer comes later; the root may be gone by then.
   juce::Component::SafePointer <TAVO_GUI_MAIN> self (this);
   platform.dialogs.choose_files (
      juce::translate ("Load Packs"), juce::File::getSpecialLocation (juce::File::userDesktopDirectory),
      "*.zip", [self] (const juce::Array <juce::File> &files) {
         if (self != nullptr)
            self->install_preset_packs (files);
      });
}

void TAVO_GUI_MAIN::install_preset_packs (const juce::Array <juce::File> &files)
{
   const juce::String prefix = juce::String (TAVO_Engine_Lifecycle::PRODUCT_NAME) + juce::translate ("_PACK_");
   const juce::String extension = ".zip";
   for (const juce::File &file : files)
   {
      if (! file.existsAsFile ())
         continue;
      const juce::String name = file.getFileName ();
      juce::String pack;
      // For a file named with the prefix and "AB.zip" the pack is "AB", which is long enough; "A"
      // is skipped. A name that lacks the prefix or the extension leaves pack empty and is skipped
      // too. The comparison is case-sensitive.
      if (name.startsWith (prefix) && name.endsWith (extension))
         pack = name.substring (prefix.length (), name.length () - extension.length ());
      if (pack.length () >= MIN_PACK_NAME && preset_bar != nullptr)
         preset_bar->import_PRESET_Pack (file.getFullPathName ());
   }
}
