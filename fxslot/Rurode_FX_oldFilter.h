#pragma once

#include "fxslot/Key_Analyser.h"

#include <cstdint>

namespace juce
{
class MidiBuffer;
}

// The engine of the "Live Control" type: turns numbered live-control
// actions into MIDI messages for a live rig (song and marker selection as
// notes on the song's channel, transport, recording and level as
// controllers on channel 1), and keeps the song, marker and level state.
class Rurode_FX_oldFilter
{
public:
   static constexpr double LEVEL_DEFAULT = 0.8538;
   static constexpr int NBR_SONGS = 16;
   static constexpr int NBR_MARKERS = 16;
   static constexpr int NBR_ACTIONS = 44;

   // Display values set to 1 by their actions; the slot lets them decay.
   enum Indicator : int
   {
      Indicator_REC = 0,   // actions 2 (on) and 3 (off, 0)
      Indicator_UNDO,      // action 4
      Indicator_CLEAR,     // action 5
      Indicator_RESET,     // action 8
      Indicator_PLAY,      // action 10
      Indicator_STOP,      // action 11

      Indicator_NBR_ELT
   };

   explicit Rurode_FX_oldFilter (double sample_rate);

   // Performs one action at sample position pos of a slice of nbr_spl
   // samples: updates the state and appends its 3-byte messages to midi.
   // Messages due after the slice's last sample are placed on it, keeping
   // their order. The buffer should be sized beforehand: appending to a
   // full buffer allocates.
   void Send_LIVE_CONTROL_Message (juce::MidiBuffer &midi, int pos, int action, int nbr_spl);

   // Controller value of a level 0 .. 1: the nearest of 127 steps.
   static int Level_To_Byte (double level);

   Key_Analyser page_up;
   Key_Analyser page_down;
   int32_t song = 0;               // 0 .. 15; MIDI channel song + 1
   bool waiting = true;            // a song is chosen and waits for its start
   int32_t marker = 0;             // 0 .. 15, sent as note number
   double level = LEVEL_DEFAULT;   // 0 .. 1
   bool undo_follows = false;      // the last action was 4
   bool record_state = false;
   bool level_mode = false;
   float indicator [Indicator_NBR_ELT] = {};

private:
   class Sender;

   // MIDI channel index of the notes: the song's, 0 .. 15.
   int song_channel () const;
   void start_song (Sender &snd);
   void reset_and_stop (Sender &snd);
};
