#pragma once

#include "fxslot/FX_Slot_Engine.h"
#include "fxslot/Key_Analyser.h"

#include <cstdint>

class Live_Control_Keys;
class fast_Bezier;
struct FX_Param_Values;

namespace juce
{
class MidiBuffer;
}

// The engine of the "Live Control" type: turns Page Up and Page Down
// gestures into MIDI messages for a live rig (song and marker selection as
// notes on the song's channel, transport, recording and level as
// controllers on channel 1), and keeps the song, marker and level state.
// It leaves the audio untouched.
class Rurode_FX_oldFilter : public FX_Slot_Engine
{
public:
   static constexpr double LEVEL_DEFAULT = 0.8538;
   static constexpr int NBR_SONGS = 16;
   static constexpr int NBR_MARKERS = 16;
   static constexpr int NBR_ACTIONS = 44;
   static constexpr int NBR_PROMPTS = 32;
   static constexpr int START_UP_SLICES = 10;
   static constexpr double ANNOUNCEMENT_PERIOD = 2.7;   // s, while a song waits at marker 0
   static constexpr float PROMPT_GAIN = 0.27f;
   static constexpr double MIN_RATE = 11025;

   // Parameter indexes of the type. "Looper" and "Dry/Wet" are never read.
   enum Param
   {
      P_RESET = 0, P_SONG, P_MARKER, P_REC, P_UNDO, P_CLEAR, P_LEVEL, P_LOOPER, P_PLAY, P_STOP, P_DRY_WET, P_ON
   };

   // Display values set to 1 by their actions; nothing shows them yet.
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

   // A spoken announcement; none is ever loaded, so they are all empty.
   struct Prompt
   {
      const float *samples = nullptr;
      int64_t length = 0;
   };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   explicit Rurode_FX_oldFilter (double sample_rate);

   // Only the rate and its reciprocal change; the gesture recognisers keep
   // the rate they were built with.
   void set_Samplerate (double sample_rate, int latency) override;
   // Reads the process's Page Up and Page Down keys.
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Song, marker, level, keys, start-up and announcements as built.
   void Reset_As_New () override;

   // One slice of n samples: params holds the twelve parameters by index,
   // keys is read once, and the messages go to midi at pos .. pos + n - 1.
   // The audio changes only while a loaded announcement plays.
   void filter_Live_Control (float *left, float *right, const FX_Param_Values *params, const Live_Control_Keys &keys,
                             juce::MidiBuffer &midi, int pos, int n);

   // Performs one action at sample position pos of a slice of nbr_spl
   // samples: updates the state and appends its 3-byte messages to midi.
   // Messages due after the slice's last sample are placed on it, keeping
   // their order. The buffer should be sized beforehand: appending to a
   // full buffer allocates.
   void Send_LIVE_CONTROL_Message (juce::MidiBuffer &midi, int pos, int action, int nbr_spl);

   // Controller value of a level 0 .. 1: the nearest of 127 steps.
   static int Level_To_Byte (double level);

   double get_sample_rate () const { return _rate; }
   double get_inv_sample_rate () const { return _inv_rate; }

   Key_Analyser page_up;
   Key_Analyser page_down;
   int32_t song = 0;               // 0 .. 15; MIDI channel song + 1
   bool waiting = true;            // a song is chosen and waits for its start
   int32_t marker = 0;             // 0 .. 15, sent as note number
   double level = LEVEL_DEFAULT;   // 0 .. 1
   bool record_state = false;
   bool undo_follows = false;      // the last action was 4
   bool level_mode = false;        // Page Down gestures change the level
   int32_t start_up = START_UP_SLICES;   // slices left that only take over the parameters
   double announcement_timer = ANNOUNCEMENT_PERIOD;   // s
   Prompt prompts [NBR_PROMPTS];
   int32_t announcement = -1;      // prompt playing, -1 none
   int32_t announcement_pos = 0;   // its next sample
   float indicator [Indicator_NBR_ELT] = {};

private:
   class Sender;

   void take_over_parameters (const FX_Param_Values *params, int n);
   void run_announcement_timer (int n);
   void play_announcement (float *left, float *right, int n);
   void respond_to_keys (juce::MidiBuffer &midi, int pos, int n, bool up_held, bool down_held, int up, int down);
   void announce (int prompt);

   // MIDI channel index of the notes: the song's, 0 .. 15.
   int song_channel () const;
   void start_song (Sender &snd);
   void reset_and_stop (Sender &snd);

   double _rate;
   double _inv_rate;
};
