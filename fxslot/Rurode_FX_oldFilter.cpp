#include "fxslot/Rurode_FX_oldFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr uint8_t CC = 0xB0;
constexpr uint8_t NOTE_ON = 0x90;
constexpr uint8_t NOTE_OFF = 0x80;
constexpr uint8_t VELOCITY = 64;
constexpr int NOTE_LEN = 2;          // samples from a note-on or pulse to its end

enum Ctrl : uint8_t
{
   Ctrl_REC = 25,
   Ctrl_UNDO = 26,
   Ctrl_CLEAR = 27,
   Ctrl_LEVEL = 28,
   Ctrl_STOP = 29,
   Ctrl_PLAY = 30,
   Ctrl_START = 31,
   Ctrl_REC_2 = 32
};

} // namespace

// Appends messages at offsets from the action's position, none later than
// the slice's last sample.
class Rurode_FX_oldFilter::Sender
{
public:
   Sender (juce::MidiBuffer &midi, int pos, int nbr_spl)
   :  _midi (midi)
   ,  _pos (pos)
   ,  _last (pos + std::max (nbr_spl, 1) - 1)
   {
   }

   void send (uint8_t b0, uint8_t b1, uint8_t b2, int ofs)
   {
      const uint8_t msg [3] = { b0, b1, b2 };
      _midi.addEvent (msg, 3, std::min (_pos + ofs, _last));
   }

   void cc (uint8_t ctrl, uint8_t val, int ofs)
   {
      send (CC, ctrl, val, ofs);
   }

   void pulse (uint8_t ctrl, int ofs)
   {
      cc (ctrl, 127, ofs);
      cc (ctrl, 0, ofs + NOTE_LEN);
   }

   void note (int channel, int note_nbr, int ofs)
   {
      const uint8_t c = uint8_t (channel);
      const uint8_t n = uint8_t (note_nbr & 0x7F);
      send (NOTE_ON | c, n, VELOCITY, ofs);
      send (NOTE_OFF | c, n, VELOCITY, ofs + NOTE_LEN);
   }

private:
   juce::MidiBuffer &_midi;
   int _pos;
   int _last;
};

Rurode_FX_oldFilter::Rurode_FX_oldFilter (double sample_rate)
:  page_up (sample_rate)
,  page_down (sample_rate)
{
}

int Rurode_FX_oldFilter::Level_To_Byte (double level)
{
   if (level >= 1)
   {
      return 127;
   }
   if (! (level > 0))
   {
      return 0;
   }
   // Single precision: a double floor would give 63 for 0.5.
   const float v = std::floor ((float (level) + 0.003937008f) * 127.0f);
   return std::min (int (v), 127);
}

void Rurode_FX_oldFilter::Send_LIVE_CONTROL_Message (juce::MidiBuffer &midi, int pos, int action, int nbr_spl)
{
   undo_follows = (action == 4);
   Sender snd (midi, pos, nbr_spl);

   switch (action)
   {
   case 0:
      if (song < NBR_SONGS - 1)
      {
         waiting = true;
         ++ song;
         marker = 0;
      }
      break;
   case 1:
      if (waiting)
      {
         start_song (snd);
      }
      else if (marker < NBR_MARKERS - 1)
      {
         ++ marker;
         snd.note (song_channel (), marker, 0);
      }
      waiting = false;
      break;
   case 2:
      snd.pulse (Ctrl_REC, 0);
      indicator [Indicator_REC] = 1;
      snd.pulse (Ctrl_REC_2, 0);
      break;
   case 3:
      snd.pulse (Ctrl_REC, 0);
      indicator [Indicator_REC] = 0;
      break;
   case 4:
      snd.pulse (Ctrl_UNDO, 0);
      indicator [Indicator_UNDO] = 1;
      break;
   case 5:
      snd.pulse (Ctrl_CLEAR, 0);
      indicator [Indicator_CLEAR] = 1;
      record_state = false;
      break;
   case 6:
   case 7:
      level = std::clamp (level + ((action == 6) ? -0.01 : 0.01), 0.0, 1.0);
      snd.cc (Ctrl_LEVEL, uint8_t (Level_To_Byte (level)), 0);
      break;
   case 8:
      reset_and_stop (snd);
      break;
   case 9:
      snd.cc (Ctrl_LEVEL, uint8_t (Level_To_Byte (level)), 0);
      break;
   case 10:
      snd.pulse (Ctrl_PLAY, 0);
      indicator [Indicator_PLAY] = 1;
      break;
   case 11:
      snd.pulse (Ctrl_STOP, 0);
      indicator [Indicator_STOP] = 1;
      break;
   default:
      if (action >= 12 && action < 12 + NBR_SONGS)
      {
         song = action - 12;
      }
      else if (action >= 28 && action < NBR_ACTIONS)
      {
         marker = action - 28;
         snd.note (song_channel (), marker, 0);
      }
      break;
   }
}

int Rurode_FX_oldFilter::song_channel () const
{
   return (song >= 0) ? std::min (int (song), NBR_SONGS - 1) : 0;
}

void Rurode_FX_oldFilter::start_song (Sender &snd)
{
   snd.pulse (Ctrl_CLEAR, 0);
   snd.note (song_channel (), marker, 4);
   if (song == 0 && marker == 0)
   {
      snd.pulse (Ctrl_PLAY, 8);
   }
   snd.pulse (Ctrl_START, 12);
   level = LEVEL_DEFAULT;
   record_state = false;
   level_mode = false;
   indicator [Indicator_REC] = 0;
   snd.cc (Ctrl_LEVEL, uint8_t (Level_To_Byte (level)), 0);
}

void Rurode_FX_oldFilter::reset_and_stop (Sender &snd)
{
   waiting = true;
   song = 0;
   marker = 0;
   snd.pulse (Ctrl_STOP, 0);
   snd.send (NOTE_ON, 0, VELOCITY, 4);
   snd.send (NOTE_OFF, 0, VELOCITY, 6);
   snd.pulse (Ctrl_CLEAR, 8);
   snd.cc (Ctrl_START, 127, 12);
   snd.cc (Ctrl_START, 0, 12);
   indicator [Indicator_RESET] = 1;
}
