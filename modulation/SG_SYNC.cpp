/*
 * Turns a Rate control value 0..1 into a period in seconds, and a period back into a Rate value.
 * Bar and note modes round the value to a step index and take the period from that step, while the
 * other modes follow a fourth-power curve. The way back picks the nearest step or inverts the
 * curve. Carrying a rate between modes chains both directions, with the bar length supplied by the
 * caller.
 */
#include "modulation/SG_SYNC.h"

#include <algorithm>
#include <cmath>

const double mult_values [SG_TEMPO_STEPS] =
{
   4.0, 3.0, 2.5, 2.0, 5.0 / 3.0, 1.5, 4.0 / 3.0, 1.0, 0.75, 2.0 / 3.0, 0.5, 1.0 / 3.0,
   1.0 / 4, 1.0 / 5, 1.0 / 6, 1.0 / 7, 1.0 / 8, 1.0 / 9, 1.0 / 10, 1.0 / 11, 1.0 / 12,
   1.0 / 13, 1.0 / 14, 1.0 / 15, 1.0 / 16
};

// An edit to one table has to be made at the same index in the other.
const double mult_values_INV [SG_TEMPO_STEPS] =
{
   0.25, 1.0 / 3.0, 0.4, 0.5, 0.6, 2.0 / 3.0, 0.75, 1.0, 4.0 / 3.0, 1.5, 2.0, 3.0,
   4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0
};

namespace
{

// Eight periods of note n, the power in single precision as the Rate
// conversion computes it, so that the table and the conversion agree.
double note_seconds (int n)
{
   // For n = 69 the power is 2^5 = 32, so the frequency is 13.75 × 32 = 440 Hz and the result 8 /
   // 440 = 0.01818 s.
   const float power = std::pow (2.0f, float (n - 9) / 12.0f);
   return 8.0 / (13.75 * double (power));
}

std::array <float, SG_NOTE_STEPS> make_note_seconds ()
{
   std::array <float, SG_NOTE_STEPS> table {};
   for (int n = 0; n < SG_NOTE_STEPS; ++n)
   {
      table [n] = float (note_seconds (n));
   }
   return table;
}

// Limits to lo..hi; a NaN gives lo.
double clamp_or_low (double x, double lo, double hi)
{
   return (x > hi) ? hi : ((x > lo) ? x : lo);
}

} // namespace

// Filled at program start, not at compile time, so static initialisers in other source files must
// not read it.
const std::array <float, SG_NOTE_STEPS> all_Note_Second = make_note_seconds ();

int _SG_Step_Index (float v, int nbr_steps)
{
   const int last = nbr_steps - 1;
   if (v >= 1.0f)
   {
      return last;
   }
   if (! (v > 0.0f))
   {
      return 0;
   }
   // With 25 steps, v = 0.5 gives (0.5 + 1/48) × 24 = 12.5, so step 12. nbr_steps must be at least
   // 2, or this divides by zero.
   const float half_step = 1.0f / float (2 * last);
   const float scaled    = std::floor ((v + half_step) * float (last));
   return int (std::clamp (scaled, 0.0f, float (last)));
}

float _SG_Step_Value (int index, int nbr_steps)
{
   const int last = nbr_steps - 1;
   if (index <= 0)
   {
      return 0.0f;
   }
   if (index >= last)
   {
      return 1.0f;
   }
   return float (index) * (1.0f / float (last));
}

double _SYNC_Translate_01_to_Real_Second (float value, int mode, double bar_in_second)
{
   switch (mode)
   {
   case SG_SYNC_BAR:
      return mult_values [_SG_Tempo_Index (value)] * bar_in_second;
   case SG_SYNC_HZ:
   {
      // The frequency runs from 0.125 Hz at 0 (8 s) to 1000 Hz at 1 (1 ms).
      const double v2 = double (value) * double (value);
      return 1.0 / (0.125 + 999.875 * (v2 * v2));
   }
   case SG_SYNC_NOTE:
      return note_seconds (_SG_Note_Index (value));
   default:
   {
      const double v2 = double (value) * double (value);
      return 0.001 + 7.999 * (v2 * v2);
   }
   }
}

float _SYNC_Translate_Real_Second_to_01 (double seconds, int mode, double bar_in_second)
{
   switch (mode)
   {
   case SG_SYNC_BAR:
   {
      const double r = seconds / bar_in_second;
      int    best      = 0;
      double best_dist = std::min (std::abs (r - mult_values [0]), 10000000.0);
      for (int i = 1; i < SG_TEMPO_STEPS; ++i)
      {
         const double dist = std::abs (r - mult_values [i]);
         // On a tie the earlier entry, the longer period, stays. With a bar of 2 s, 1 s gives r =
         // 0.5, index 10 and the value 10/24.
         if (dist < best_dist)
         {
            best      = i;
            best_dist = dist;
         }
      }
      return _SG_Step_Value (best, SG_TEMPO_STEPS);
   }
   case SG_SYNC_HZ:
      return float (std::sqrt (std::sqrt (clamp_or_low ((1.0 / seconds - 0.125) / 999.875, 0.0, 1.0))));
   case SG_SYNC_NOTE:
   {
      int    best      = 0;
      double best_dist = 10000000.0;
      for (int n = 0; n < SG_NOTE_STEPS; ++n)
      {
         const double dist = std::abs (seconds - double (all_Note_Second [n]));
         if (dist < best_dist)
         {
            best      = n;
            best_dist = dist;
         }
      }
      return _SG_Step_Value (best, SG_NOTE_STEPS);
   }
   default:
      return float (std::sqrt (std::sqrt (clamp_or_low ((seconds - 0.001) / 7.999, 0.0, 1.0))));
   }
}

float _SYNC_Carry_Rate (float rate, int parent_mode, int own_mode, double bar_in_second)
{
   if (parent_mode == own_mode || parent_mode == 0 || own_mode == 0)
   {
      return rate;
   }
   // One bar of 2 s carried to seconds mode becomes about 0.707.
   const double seconds = _SYNC_Translate_01_to_Real_Second (rate, parent_mode, bar_in_second);
   return _SYNC_Translate_Real_Second_to_01 (seconds, own_mode, bar_in_second);
}

int _SYNC_Numerator (int time_sig_numerator)
{
   return (time_sig_numerator > 0) ? time_sig_numerator : 4;
}

double _SYNC_Bar_In_Second (double bpm, int time_sig_numerator)
{
   const double num = double (_SYNC_Numerator (time_sig_numerator));
   // The tempo phase accepts bpm × numerator / 4 between 5 and 10000.
   const double tempo = clamp_or_low (bpm, 20.0 / num, 40000.0 / num);
   // 120 bpm in 4/4 gives 240 / 120 = 2 s; tempo 0 is held at 5 bpm and gives 48 s.
   return num * 60.0 / tempo;
}
