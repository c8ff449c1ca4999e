/*
 * Turns normalised control values into a frequency in Hz and into a pair of detuning factors. The
 * constructor expands the compact scale rows into scale_rec and fills note_freq; the const methods
 * then read both tables. get_Frequency converts pitch to semitones, sends them through quantise
 * and interpolates in note_freq. The static functions work on their argument alone and need no
 * instance.
 */
#include "fxslot/Ring_Pitch.h"

#include "fxslot/FX_Param_Values.h"

#include <algorithm>
#include <cmath>

const int32_t Ring_Pitch::scale_modes [NBR_SCALE_MODES] [7] =
{
   { 0, 0, 0, 0, 0, 0, 0 },
   { 1, 0, 0, 0, 0, 0, 0 },            // Octave
   { 1, 8, 0, 0, 0, 0, 0 },            // I-V
   { 1, 6, 0, 0, 0, 0, 0 },            // I-IV
   { 1, 6, 8, 0, 0, 0, 0 },            // I-IV-V
   { 1, 6, 8, 10, 0, 0, 0 },           // Tetra.
   { 1, 4, 7, 10, 0, 0, 0 },           // Tetra.m
   { 1, 6, 8, 10, 0, 0, 0 },           // Trit.
   { 1, 3, 5, 8, 10, 0, 0 },           // Pent.1
   { 1, 3, 6, 8, 11, 0, 0 },           // Pent.2
   { 1, 4, 6, 9, 11, 0, 0 },           // Pent.3
   { 1, 3, 6, 8, 10, 0, 0 },           // Pent.4
   { 1, 4, 6, 8, 11, 0, 0 },           // Pent.5
   { 1, 2, 6, 8, 9, 0, 0 },            // Miyako
   { 1, 2, 6, 7, 10, 0, 0 },           // Iwato
   { 1, 5, 7, 8, 11, 0, 0 },           // Hiraj
   { 1, 2, 6, 8, 10, 0, 0 },           // Insen
   { 1, 3, 5, 7, 9, 11, 0 },           // Whole
   { 1, 4, 6, 7, 8, 11, 0 },           // Blues
   { 1, 2, 5, 7, 8, 11, 11 },          // Enigma
   { 1, 2, 5, 6, 7, 9, 11 },           // Persian
   { 1, 3, 5, 6, 8, 10, 12 },          // Ionian
   { 1, 3, 4, 6, 8, 10, 11 },          // Dorian
   { 1, 2, 4, 6, 8, 9, 11 },           // Phryg
   { 1, 3, 5, 7, 8, 10, 12 },          // Lydian
   { 1, 3, 5, 6, 8, 10, 11 },          // Mixol
   { 1, 3, 4, 6, 8, 9, 11 },           // Aeol
   { 1, 2, 4, 6, 7, 9, 11 },           // Locr
   { 1, 3, 4, 6, 8, 9, 12 },           // Harm m
   { 1, 3, 4, 6, 8, 10, 12 },          // Melo m
   { 1, 2, 4, 6, 8, 10, 11 },          // Phryg 6
   { 1, 3, 5, 7, 9, 10, 12 },          // Lydi A
   { 1, 3, 5, 7, 8, 10, 11 },          // Lydi D
   { 1, 3, 5, 6, 8, 9, 11 },           // Mixo b6
   { 1, 3, 4, 6, 7, 9, 11 },           // Locr 2
   { 1, 2, 4, 5, 7, 9, 11 },           // Alt m
   { 1, 3, 5, 6, 8, 9, 12 }            // Harm M
};

Ring_Pitch::Ring_Pitch ()
{
   for (int s = 0; s < NBR_SCALES; ++s)
   {
      // -1 marks a degree as absent. Scales 0 and 37 keep a row full of -1, because quantise
      // handles both before it looks at the table.
      std::fill (scale_rec [s], scale_rec [s] + SCALE_LEN, -1.0);
      if (s >= 1 && s < NBR_SCALE_MODES)
      {
         for (int32_t v : scale_modes [s])
         {
            if (v != 0)
            {
               // Degrees count from 1 and entries from 0: the I-V row { 1, 8 } fills entries 0 and
               // 7. A repeated degree, like the second 11 of Enigma, rewrites the same entry.
               scale_rec [s] [v - 1] = double (v - 1);
            }
         }
         scale_rec [s] [12] = 12.0;
      }
   }
   for (int k = 0; k < NBR_NOTES; ++k)
   {
      // For k = 69 the exponent is 60 / 12 = 5, and 13.75 * 32 gives 440.
      note_freq [k] = 13.75 * std::pow (2.0, double (k - 9) / 12.0);
   }
}

int Ring_Pitch::get_Note (float value)
{
   // The constant is about 1/254, half the 1/127 spacing between 128 choices.
   return FX_Param_Values::choice_index (value, 0.003937008f, NBR_NOTES - 1);
}

int Ring_Pitch::get_Scale (float value)
{
   return FX_Param_Values::choice_index (value, 0.013513514f, SCALE_CHROMATIC);
}

double Ring_Pitch::quantise (double t, int scale) const
{
   if (scale == SCALE_CHROMATIC)
   {
      return std::floor (t + 0.5);
   }
   // "Off" and out-of-range indexes return the offset unquantised, which also keeps the index into
   // scale_rec valid.
   if (scale < 1 || scale >= SCALE_CHROMATIC)
   {
      return t;
   }
   const double base = std::floor (t / 12.0) * 12.0;
   double u = std::clamp (t - base, 0.0, 12.0);
   if (u >= 12.0)
   {
      u -= 12.0;
   }
   // Strictly nearer only: on a tie the lower degree wins.
   double best_dist = 1000.0;
   int best = -1;
   for (int j = 0; j < SCALE_LEN; ++j)
   {
      const double e = scale_rec [scale] [j];
      if (e >= 0.0 && std::fabs (u - e) < best_dist)
      {
         best_dist = std::fabs (u - e);
         best = j;
      }
   }
   // With Ionian, t = 20.6 splits into base 12 and u = 8.6; entry 9 is nearest, so the result is
   // 21. With Octave, u = 11.8 picks entry 12, the next root.
   return (best >= 0) ? base + double (best) : t;
}

double Ring_Pitch::get_Frequency (int note, float pitch, int scale, int octave) const
{
   const double t = quantise (double (FX_Param_Values::sanitize_01 (pitch)) * 96.0, scale);
   // Pitch 0.5 is 48 semitones, so with scale and octave at 0 the note comes out unshifted.
   const double x = double (note) + t - 48.0 - double (octave);
   const double k = std::floor (x);
   const double d = x - k;
   // Both neighbours are clamped separately, so beyond either end they meet on the same note and
   // the blend returns its frequency.
   const int lower = int (std::clamp (k, 0.0, double (NBR_NOTES - 1)));
   const int upper = int (std::clamp (k + 1.0, 0.0, double (NBR_NOTES - 1)));
   return (1.0 - d) * note_freq [lower] + d * note_freq [upper];
}

namespace
{

float factor_of (float v)
{
   if (v > 0.5f)
   {
      return 1.0f + (v - 0.5f) * 0.25f;
   }
   if (v < 0.5f)
   {
      // The reciprocal of the upper branch, so factor_of (v) * factor_of (1 - v) is 1: v = 1 gives
      // 1.125, v = 0 gives 1 / 1.125.
      return 1.0f / (1.0f + (0.5f - v) * 0.25f);
   }
   return 1.0f;
}

} // namespace

float Ring_Pitch::get_Factor_Left (float lr)
{
   return factor_of (1.0f - FX_Param_Values::sanitize_01 (lr));
}

float Ring_Pitch::get_Factor_Right (float lr)
{
   return factor_of (FX_Param_Values::sanitize_01 (lr));
}
