#pragma once

#include <cstdint>

// The note and scale tables that the ring modulator and the flux effect
// share, and the rules that turn "Note", "Pitch", "Scale" and "L/R" into a
// frequency and a detuning of the two channels.
class Ring_Pitch
{
public:
   static constexpr int NBR_NOTES = 128;
   static constexpr int NBR_SCALES = 38;        // 0 "Off", 1 .. 36, 37 "Chromat"
   static constexpr int SCALE_CHROMATIC = NBR_SCALES - 1;
   static constexpr int SCALE_LEN = 13;         // degrees 0 .. 11 and the next root
   static constexpr int NBR_SCALE_MODES = 37;
   // Degrees 1 (root) .. 12 of each scale; 0 pads a row.
   static const int32_t scale_modes [NBR_SCALE_MODES] [7];

   Ring_Pitch ();

   // MIDI note 0 .. 127 of a "Note" value.
   static int get_Note (float value);
   // Scale index 0 .. 37 of a "Scale" value.
   static int get_Scale (float value);

   // The frequency in Hz of a note raised by pitch x 96 semitones (pitch in
   // 0 .. 1), quantised by the scale, and lowered by 48 + octave semitones;
   // linear in Hz between neighbouring notes, held at notes 0 and 127.
   double get_Frequency (int note, float pitch, int scale, int octave) const;

   // Pitch offset in semitones after the scale's quantisation.
   double quantise (double semitones, int scale) const;

   // Detuning of the channels from an "L/R" value: 0.5 leaves both at 1, 0
   // raises the left by 1.125 and lowers the right by as much, 1 the
   // opposite.
   static float get_Factor_Left (float lr);
   static float get_Factor_Right (float lr);

   // Hz of MIDI note k; note 69 is 440 Hz.
   double note_freq [NBR_NOTES];
   // Per scale: entry d is d when degree d belongs to it, else -1; entry 12
   // is the next root (12).
   double scale_rec [NBR_SCALES] [SCALE_LEN];
};
