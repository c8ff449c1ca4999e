/*
 * Checks how a note, a pitch offset, a scale and an octave offset become a frequency, and how one
 * control detunes the two channels. The value conversions and channel factors are static, while
 * the frequency lookup needs an object for its note table. Expected frequencies come from a
 * separate formula, not from that table.
 */
#include "fxslot/Ring_Pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// Hz of a (fractional) MIDI note, linear in Hz between whole notes.
double note_hz (double x)
{
   // Note 9 is 13.75 Hz, so note 69 is five octaves up, 440 Hz. Halfway between 60 and 61 the
   // result is the mean of their frequencies, not the geometric middle.
   const auto whole = [] (double k) { return 13.75 * std::pow (2.0, (k - 9.0) / 12.0); };
   const double k = std::floor (x);
   return (x - k) * whole (k + 1) + (1 - (x - k)) * whole (k);
}

// The pitch range spans 96 semitones with no shift at 48, or 0.5: 48.5 means half a semitone up.
float pitch_of (double semitones) { return float (semitones / 96.0); }

TEST (Ring_Pitch, NoteTableAndNoteValues)
{
   const Ring_Pitch p;
   EXPECT_DOUBLE_EQ (p.note_freq [69], 440.0);
   EXPECT_NEAR (p.note_freq [0], 8.1758, 5e-5);
   EXPECT_NEAR (p.note_freq [127], 12543.85, 5e-3);

   // Value times 127, rounded to nearest: 0.1 gives 12.7, so 13, and 0.5 gives 63.5, so 64.
   // Out-of-range values are clamped.
   struct Case { float value; int note; };
   const Case cases [] =
   {
      { 0.1f, 13 }, { 69.0f / 127.0f, 69 }, { 0.5f, 64 }, { 1.0f, 127 }, { 2.0f, 127 },
      { 0.0f, 0 }, { -1.0f, 0 }, { std::numeric_limits <float>::quiet_NaN (), 0 }
   };
   for (const Case &c : cases)
   {
      EXPECT_EQ (Ring_Pitch::get_Note (c.value), c.note) << c.value;
   }
   EXPECT_EQ (Ring_Pitch::get_Scale (1.0f), Ring_Pitch::SCALE_CHROMATIC);
   EXPECT_EQ (Ring_Pitch::get_Scale (2.0f / 37.0f), 2);
}

TEST (Ring_Pitch, FrequencyFromNotePitchScaleAndOctave)
{
   const Ring_Pitch p;
   struct Case { const char *what; int note; float pitch; int scale; int octave; double expected_note; };
   // In the labels, u is the shift in semitones above the root: 57.6 - 48 = 9.6, which is 2.4 from
   // the next root but 2.6 from the fifth. The octave offset is subtracted: 69 - 12 = 57.
   const Case cases [] =
   {
      { "Off, note 13, 48 up: note 13 (17.32 Hz)", 13, 0.5f, 0, 0, 13 },
      { "Off, between notes: linear in Hz", 60, pitch_of (48.5), 0, 0, 60.5 },
      { "Chromat rounds 47.6 to 48", 60, pitch_of (47.6), 37, 0, 60 },
      { "Octave: u 5.9 goes down to the root", 60, pitch_of (53.9), 1, 0, 60 },
      { "Octave: u 6.1 goes up to the next root", 60, pitch_of (54.1), 1, 0, 72 },
      { "I-V: u 3.5 ties, the lower wins", 60, pitch_of (51.5), 2, 0, 60 },
      { "I-V: u 9.6 goes to the next root", 60, pitch_of (57.6), 2, 0, 72 },
      { "I-V: u 6 goes to the fifth", 60, pitch_of (54.0), 2, 0, 67 },
      { "octave offset", 69, 0.5f, 0, 12, 57 },
      { "below note 0 holds note 0", 0, 0.0f, 0, 12, 0 },
      { "above note 127 holds note 127", 127, 1.0f, 0, 0, 127 },
   };
   for (const Case &c : cases)
   {
      EXPECT_NEAR (p.get_Frequency (c.note, c.pitch, c.scale, c.octave), note_hz (c.expected_note), 1e-6 * note_hz (c.expected_note))
         << c.what;
   }
   EXPECT_NEAR (p.get_Frequency (13, 0.5f, 0, 0), 17.32, 0.005);
   EXPECT_DOUBLE_EQ (p.get_Frequency (0, 0.0f, 0, 12), p.note_freq [0]);
   // A value that is not a number counts as 0.
   EXPECT_DOUBLE_EQ (p.get_Frequency (69, std::numeric_limits <float>::quiet_NaN (), 0, 0), note_hz (21));
}

TEST (Ring_Pitch, ChannelFactorsDetuneOppositely)
{
   struct Case { float lr; double left; double right; };
   // Below the centre the left factor is 1 + (0.5 - lr) / 4, so 0.25 gives 1.0625; the right one
   // is its reciprocal. Above it the roles swap, and NaN counts as 0.
   const Case cases [] =
   {
      { 0.5f, 1.0, 1.0 },
      { 0.0f, 1.125, 1 / 1.125 },
      { 1.0f, 1 / 1.125, 1.125 },
      { 0.25f, 1.0625, 1 / 1.0625 },
      { std::numeric_limits <float>::quiet_NaN (), 1.125, 1 / 1.125 },
   };
   for (const Case &c : cases)
   {
      EXPECT_NEAR (Ring_Pitch::get_Factor_Left (c.lr), c.left, 1e-6) << c.lr;
      EXPECT_NEAR (Ring_Pitch::get_Factor_Right (c.lr), c.right, 1e-6) << c.lr;
   }
}

} // namespace
