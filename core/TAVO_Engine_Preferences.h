#pragma once

#include "core/TAVO_Engine_Exchange.h"

#include <atomic>

// The processor's side of the eleven preferences: reading and writing their
// files, and the three switches that mirror preferences 1, 2 and 4 for the
// audio block. The switches are written here and read by the audio thread.
class TAVO_Engine_Preferences : public TAVO_Engine_Exchange
{
public:
   // The preference's value; for indexes 1, 2 and 4 the matching switch
   // takes it too. An index outside 0 to 10 gives false and changes nothing.
   bool get_VELQ_Preference (int index);

   // Writes the preference's file, tells the editor with record 542 and
   // updates the engine's copy (the switches for 1, 2 and 4, every slot's
   // display data for 9). A failed write keeps the previous file, while the
   // engine goes on with the new value until the next start. An index
   // outside 0 to 10 does nothing.
   void set_VELQ_Preference (int index, bool value);

   // Until the first read: notes do not drive parameters, incoming MIDI is
   // not passed through, and the editor is fed every 16 ms.
   std::atomic <bool> MIDI_note_switch { false };
   std::atomic <bool> MIDI_thru_switch { false };
   std::atomic <bool> fast_feed_switch { true };

private:
   void mirror_switch (int index, bool value);
};
