/*
 * Reads and writes the preference files and passes values on to the editor and the engine's
 * in-memory copies, once the index is checked.
 */
#include "core/TAVO_Engine_Preferences.h"

#include "core/COMMAND_POST.h"
#include "core/Engine_FX_Chain.h"
#include "core/VELQ_PREFERENCES.h"

bool TAVO_Engine_Preferences::get_VELQ_Preference (int index)
{
   // To the caller this false looks the same as a preference that is off.
   if (! _is_VELQ_Preference_index (index))
      return false;
   const bool value = _read_VELQ_Preference_file (index);
   // Reading also refreshes the switch, so the audio thread sees the file's value from then on.
   mirror_switch (index, value);
   return value;
}

void TAVO_Engine_Preferences::set_VELQ_Preference (int index, bool value)
{
   if (! _is_VELQ_Preference_index (index))
      return;
   _write_VELQ_Preference_file (index, value);
   ___POST (false, CMD_GUI_PREFERENCE, false, 0, 0, 0, 0, 0.f, 0.f, 0.f, index, value ? 1 : 0, 0, nullptr, nullptr);
   mirror_switch (index, value);
   // The latency is read again at the next prepareToPlay only.
   if (index == VELQ_PREFERENCE_Waveform && root_node != nullptr)
      root_node->set_PREFERENCES_Compute_Waveforms (value);
}

void TAVO_Engine_Preferences::mirror_switch (int index, bool value)
{
   switch (index)
   {
   case VELQ_PREFERENCE_OpenGLFast:     fast_feed_switch.store (value); break;
   case VELQ_PREFERENCE_use_MIDIINNOTE: MIDI_note_switch.store (value); break;
   case VELQ_PREFERENCE_use_MIDITHRU:   MIDI_thru_switch.store (value); break;
   // The other preferences have no switch to update.
   default: break;
   }
}
