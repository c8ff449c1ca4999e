/*
 * Turns gestures on the Page Up and Page Down keys into MIDI controllers and notes for songs,
 * markers, recording and level, and mixes announcement prompts into the audio. After a reset, the
 * first active slices only copy the parameters into the state; from then on the keys change it.
 * Each later slice advances the announcement timer, plays the current prompt and runs both key
 * analysers, whose results respond_to_keys maps to numbered actions. Send_LIVE_CONTROL_Message
 * carries out an action: it updates the state and writes the MIDI through a Sender.
 */
#include "fxslot/Rurode_FX_oldFilter.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Param_Values.h"
#include "fxslot/Live_Control_Keys.h"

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

// REC_2 is pulsed together with REC when recording starts; ending it pulses REC alone.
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

// Announcements, by prompt number.
enum Announcement : int32_t
{
   Announce_REC_ON = 0,
   Announce_REC_OFF = 2,
   Announce_CHOOSE_SONG = 4,      // song 0; songs 1 .. 15 have Announce_SONG + song
   Announce_NEXT_MARKER = 6,
   Announce_UNDO = 7,
   Announce_CLEAR = 8,
   Announce_LEVEL_DOWN = 9,
   Announce_LEVEL_UP = 10,
   Announce_NEXT_SONG = 12,
   Announce_START = 13,
   // Songs 1 to 15 give prompts 15 to 29, which end just below Announce_LEVEL_MODE.
   Announce_SONG = 14,
   Announce_LEVEL_MODE = 30,
   Announce_LEVEL_MODE_END = 31
};

// After a new song is chosen, its own announcement comes 1.8 s later.
constexpr double TIMER_AFTER_NEXT_SONG = 0.9;

// Index of a "Song" or "Marker" value: 15 v to the nearest integer.
constexpr float INDEX_BIAS = 0.033333335f;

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
      // With pos 100 and 8 samples _last is 107, so an event asked for at offset 12 lands at 107.
      // Messages clamped onto one sample keep their sending order, because MidiBuffer puts a new
      // event after those at the same position.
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

   // The channel counts from 0 and must stay within 0 .. 15, as it fills the low four bits of the
   // status byte: channel 2 gives 0x92 and 0x82.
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

FX_Slot_Engine *Rurode_FX_oldFilter::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_oldFilter (sample_rate);
}

// _inv_rate is computed from the floored _rate, so _rate must be declared first in the class.
Rurode_FX_oldFilter::Rurode_FX_oldFilter (double sample_rate)
:  page_up (sample_rate)
,  page_down (sample_rate)
,  _rate (std::max (MIN_RATE, sample_rate))
,  _inv_rate (1 / _rate)
{
}

void Rurode_FX_oldFilter::set_Samplerate (double sample_rate, int /* latency */)
{
   const double rate = std::max (MIN_RATE, sample_rate);
   if (rate != _rate)
   {
      _rate = rate;
      _inv_rate = 1 / rate;
   }
}

void Rurode_FX_oldFilter::Reset_As_New ()
{
   page_up.Reset_As_New ();
   page_down.Reset_As_New ();
   song = 0;
   waiting = true;
   marker = 0;
   level = LEVEL_DEFAULT;
   record_state = false;
   undo_follows = false;
   level_mode = false;
   // Re-arms the start-up phase, so the song, marker and level set here are replaced by the
   // parameters in the next active slices.
   start_up = START_UP_SLICES;
   // A full timer passes the period on its next advance, so a song waiting at marker 0 is
   // announced as soon as start-up is over.
   announcement_timer = ANNOUNCEMENT_PERIOD;
   announcement = -1;
   announcement_pos = 0;
   std::fill (std::begin (indicator), std::end (indicator), 0.0f);
}

void Rurode_FX_oldFilter::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_ON + 1];
   for (int i = 0; i <= P_ON; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_Live_Control (slice.left, slice.right, params, Live_Control_Keys::shared (), *slice.midi_out,
                        slice.start_sample, slice.n);
}

void Rurode_FX_oldFilter::filter_Live_Control (float *left, float *right, const FX_Param_Values *params,
                                               const Live_Control_Keys &keys, juce::MidiBuffer &midi, int pos, int n)
{
   // No fade: switched off, the slot simply stops acting.
   if (n <= 0 || ! params [P_ON].is_on ())
   {
      return;
   }
   // During start-up the slice ends here: no key is analysed, no MIDI is sent and no prompt is
   // played.
   if (start_up > 0)
   {
      take_over_parameters (params, n);
      return;
   }
   // The timer goes before playback so that a prompt it starts sounds in this same slice; one
   // started by a key waits for the next slice.
   run_announcement_timer (n);
   play_announcement (left, right, n);

   const bool up_held = keys.is_Page_Up_Held ();
   const bool down_held = keys.is_Page_Down_Held ();
   const int up = page_up.Process_Key (up_held, n);
   const int down = page_down.Process_Key (down_held, n);
   respond_to_keys (midi, pos, n, up_held, down_held, up, down);
}

void Rurode_FX_oldFilter::take_over_parameters (const FX_Param_Values *params, int n)
{
   song = FX_Param_Values::choice_index (params [P_SONG].first (), INDEX_BIAS, NBR_SONGS - 1);
   marker = FX_Param_Values::choice_index (params [P_MARKER].first (), INDEX_BIAS, NBR_MARKERS - 1);
   const FX_Param_Values &lvl = params [P_LEVEL];
   // A level that changes within the slice is taken at its last sample, the most recent value.
   level = FX_Param_Values::sanitize_01 (lvl.at ((lvl.stride == 0) ? 0 : n - 1));
   record_state = params [P_REC].is_on ();
   // Once this count reaches 0, P_ON is the only parameter that still acts here, until a reset.
   -- start_up;
}

void Rurode_FX_oldFilter::run_announcement_timer (int n)
{
   if (! waiting || marker != 0)
   {
      return;
   }
   announcement_timer += double (n) * _inv_rate;
   if (announcement_timer > ANNOUNCEMENT_PERIOD)
   {
      // Subtracting the period keeps the overshoot, so slice lengths do not make the timer drift.
      // If a prompt is still playing, this turn is skipped rather than queued.
      announcement_timer -= ANNOUNCEMENT_PERIOD;
      if (announcement < 0)
      {
         // Song 3 gives prompt 17, song 0 prompt 4.
         announce ((song > 0) ? Announce_SONG + song : Announce_CHOOSE_SONG);
      }
   }
}

void Rurode_FX_oldFilter::play_announcement (float *left, float *right, int n)
{
   if (announcement < 0 || announcement >= NBR_PROMPTS)
   {
      return;
   }
   const Prompt &prompt = prompts [announcement];
   // A prompt without samples counts as length 0, so it ends at once below instead of holding back
   // the timer's next announcement.
   const int64_t len = (prompt.samples != nullptr) ? prompt.length : 0;
   // Both channels alike: the stereo image stays as it was.
   for (int k = 0; k < n && announcement_pos < len; ++k, ++announcement_pos)
   {
      const float s = PROMPT_GAIN * prompt.samples [announcement_pos];
      left [k] += s;
      right [k] += s;
   }
   if (announcement_pos >= len)
   {
      announcement = -1;
   }
}

void Rurode_FX_oldFilter::respond_to_keys (juce::MidiBuffer &midi, int pos, int n, bool up_held, bool down_held,
                                           int up, int down)
{
   // Releasing Page Up leaves level mode and forgets the last undo, so the next double Page Down
   // under a held Page Up undoes again instead of clearing.
   if (! up_held)
   {
      if (level_mode)
      {
         announce (Announce_LEVEL_MODE_END);
      }
      undo_follows = false;
      level_mode = false;
   }
   if (up == Key_Analyser::Result_NONE && down == Key_Analyser::Result_NONE)
   {
      return;
   }

   // Page Down alone: start, next song, reset.
   if (! up_held && up == Key_Analyser::Result_NONE)
   {
      switch (down)
      {
      case Key_Analyser::Result_SINGLE:
         Send_LIVE_CONTROL_Message (midi, pos, 1, n);
         return;
      case Key_Analyser::Result_HOLD:
         Send_LIVE_CONTROL_Message (midi, pos, 0, n);
         return;
      case Key_Analyser::Result_LONG_HOLD:
         Send_LIVE_CONTROL_Message (midi, pos, 8, n);
         return;
      default:
         break;
      }
   }

   // A double Page Up steps back through the songs while none has started.
   if (waiting && up == Key_Analyser::Result_DOUBLE && down == Key_Analyser::Result_NONE && ! down_held
       && song > 0)
   {
      // The step back sends no MIDI and starts no prompt; while the marker is 0, the timer names
      // the new song at its next turn.
      -- song;
      return;
   }

   // Page Up held: Page Down gestures record, undo and clear, or set the level.
   if (! up_held)
   {
      return;
   }
   if (! level_mode)
   {
      switch (down)
      {
      case Key_Analyser::Result_SINGLE:
         // The action is chosen from the old state, so the flip must come after it.
         Send_LIVE_CONTROL_Message (midi, pos, record_state ? 3 : 2, n);
         record_state = ! record_state;
         break;
      case Key_Analyser::Result_HOLD:
         level_mode = true;
         announce (Announce_LEVEL_MODE);
         break;
      case Key_Analyser::Result_DOUBLE:
         // The first double press undoes and the next one clears, unless another action or the
         // release of Page Up comes between them.
         Send_LIVE_CONTROL_Message (midi, pos, undo_follows ? 5 : 4, n);
         break;
      default:
         break;
      }
   }
   else
   {
      switch (down)
      {
      case Key_Analyser::Result_SINGLE:
         Send_LIVE_CONTROL_Message (midi, pos, 6, n);
         break;
      case Key_Analyser::Result_HOLD:
         // The default must be stored first, since action 9 sends whatever level holds.
         level = LEVEL_DEFAULT;
         Send_LIVE_CONTROL_Message (midi, pos, 9, n);
         announce (Announce_LEVEL_MODE);
         break;
      case Key_Analyser::Result_DOUBLE:
         Send_LIVE_CONTROL_Message (midi, pos, 7, n);
         break;
      default:
         break;
      }
   }
}

// Cuts off a prompt that is still playing and starts the new one from its first sample.
void Rurode_FX_oldFilter::announce (int prompt)
{
   announcement = prompt;
   announcement_pos = 0;
}

// Rounds to the nearest of 0 .. 127: the added 0.003937 is half a step, so 0.25 gives floor
// (32.25) = 32.
int Rurode_FX_oldFilter::Level_To_Byte (double level)
{
   if (level >= 1)
   {
      return 127;
   }
   // The negated test also catches NaN, which a plain comparison with 0 would let through to the
   // integer cast.
   if (! (level > 0))
   {
      return 0;
   }
   // Single precision: a double floor would give 63 for 0.5.
   const float v = std::floor ((float (level) + 0.003937008f) * 127.0f);
   return std::min (int (v), 127);
}

// The key gestures use actions 0 to 9; the higher numbers play, stop, or choose a song or marker
// directly.
void Rurode_FX_oldFilter::Send_LIVE_CONTROL_Message (juce::MidiBuffer &midi, int pos, int action, int nbr_spl)
{
   // Any action other than undo clears the flag, so a caller has to read undo_follows before the
   // call.
   undo_follows = (action == 4);
   Sender snd (midi, pos, nbr_spl);

   switch (action)
   {
   case 0:
      if (song < NBR_SONGS - 1)
      {
         // Waiting again makes the next single Page Down start the song instead of stepping a
         // marker. On the last song nothing changes and nothing is announced.
         waiting = true;
         ++ song;
         marker = 0;
         announce (Announce_NEXT_SONG);
         announcement_timer = TIMER_AFTER_NEXT_SONG;
      }
      break;
   case 1:
      if (waiting)
      {
         start_song (snd);
      }
      else if (marker < NBR_MARKERS - 1)
      {
         // Markers are notes on the song's channel: in song 2, moving from marker 0 to 1 sends
         // note 1 with status 0x92. At the last marker a press sends nothing.
         ++ marker;
         snd.note (song_channel (), marker, 0);
         announce (Announce_NEXT_MARKER);
      }
      waiting = false;
      break;
   case 2:
      snd.pulse (Ctrl_REC, 0);
      indicator [Indicator_REC] = 1;
      snd.pulse (Ctrl_REC_2, 0);
      announce (Announce_REC_ON);
      break;
   case 3:
      snd.pulse (Ctrl_REC, 0);
      indicator [Indicator_REC] = 0;
      announce (Announce_REC_OFF);
      break;
   case 4:
      snd.pulse (Ctrl_UNDO, 0);
      indicator [Indicator_UNDO] = 1;
      announce (Announce_UNDO);
      break;
   case 5:
      snd.pulse (Ctrl_CLEAR, 0);
      indicator [Indicator_CLEAR] = 1;
      record_state = false;
      announce (Announce_CLEAR);
      break;
   case 6:
   case 7:
      // One step is 1.27 controller units, so going from 0.50 to 0.49 takes the byte from 64 to
      // 62. The clamp keeps repeated presses from running past either end.
      level = std::clamp (level + ((action == 6) ? -0.01 : 0.01), 0.0, 1.0);
      snd.cc (Ctrl_LEVEL, uint8_t (Level_To_Byte (level)), 0);
      announce ((action == 6) ? Announce_LEVEL_DOWN : Announce_LEVEL_UP);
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
         // Action 15 picks song 3. No MIDI goes out, and marker and waiting stay as they are.
         song = action - 12;
      }
      else if (action >= 28 && action < NBR_ACTIONS)
      {
         // Action 30 picks marker 2 and sends note 2 on the current song's channel.
         marker = action - 28;
         snd.note (song_channel (), marker, 0);
      }
      break;
   }
}

int Rurode_FX_oldFilter::song_channel () const
{
   // Limits the result to the song range, so that it can be merged into a status byte.
   return (song >= 0) ? std::min (int (song), NBR_SONGS - 1) : 0;
}

void Rurode_FX_oldFilter::start_song (Sender &snd)
{
   // Offsets 4 apart let each two-sample pulse end before the next message begins. A slice shorter
   // than 15 samples squeezes the late messages onto its last sample, still in order.
   snd.pulse (Ctrl_CLEAR, 0);
   snd.note (song_channel (), marker, 4);
   if (song == 0 && marker == 0)
   {
      snd.pulse (Ctrl_PLAY, 8);
   }
   snd.pulse (Ctrl_START, 12);
   announce (Announce_START);
   level = LEVEL_DEFAULT;
   record_state = false;
   level_mode = false;
   indicator [Indicator_REC] = 0;
   // Needs the level restored above. Although sent last, it has offset 0 and so lands at the start
   // of the slice, right after the first CLEAR message.
   snd.cc (Ctrl_LEVEL, uint8_t (Level_To_Byte (level)), 0);
}

void Rurode_FX_oldFilter::reset_and_stop (Sender &snd)
{
   // Back to waiting at song 0, marker 0, so the next single Page Down starts from the beginning.
   waiting = true;
   song = 0;
   marker = 0;
   snd.pulse (Ctrl_STOP, 0);
   // The same note that start_song sends for song 0, marker 0, placed after the STOP pulse has
   // ended.
   snd.send (NOTE_ON, 0, VELOCITY, 4);
   snd.send (NOTE_OFF, 0, VELOCITY, 6);
   snd.pulse (Ctrl_CLEAR, 8);
   snd.cc (Ctrl_START, 127, 12);
   snd.cc (Ctrl_START, 0, 12);
   indicator [Indicator_RESET] = 1;
}
