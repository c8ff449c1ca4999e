#pragma once

#include <array>

// Rate and tempo synchronisation shared by every modulation node and by the
// code that shows rates: the stepped rounding of control values, the tempo and
// note tables, and the conversions between Rate values and periods.

// Sync modes (SG_SYNC).
enum
{
   SG_SYNC_NONE = 0,
   SG_SYNC_SEC  = 1,
   SG_SYNC_BAR  = 2,
   SG_SYNC_HZ   = 3,
   SG_SYNC_NOTE = 4
};

constexpr int SG_SYNC_STEPS  = 10;
constexpr int SG_TEMPO_STEPS = 25;
constexpr int SG_NOTE_STEPS  = 128;
constexpr int SG_PROC_STEPS  = 48;

// Length of one cycle in bars, by tempo index, and its reciprocal.
extern const double mult_values [SG_TEMPO_STEPS];
extern const double mult_values_INV [SG_TEMPO_STEPS];

// Eight periods of each MIDI note at A4 = 440 Hz, in seconds.
extern const std::array <float, SG_NOTE_STEPS> all_Note_Second;

// Rounds a control value 0..1 to one of nbr_steps equally spaced steps.
// Everything that is not above 0 (NaN included) gives step 0.
int   _SG_Step_Index (float v, int nbr_steps);
float _SG_Step_Value (int index, int nbr_steps);

inline int _SG_Sync_Index (float v)  { return _SG_Step_Index (v, SG_SYNC_STEPS); }
inline int _SG_Tempo_Index (float v) { return _SG_Step_Index (v, SG_TEMPO_STEPS); }
inline int _SG_Note_Index (float v)  { return _SG_Step_Index (v, SG_NOTE_STEPS); }
inline int _SG_Proc_Index (float v)  { return _SG_Step_Index (v, SG_PROC_STEPS); }

// Period in seconds of a Rate value in a sync mode, and back.
double _SYNC_Translate_01_to_Real_Second (float value, int mode, double bar_in_second);
float  _SYNC_Translate_Real_Second_to_01 (double seconds, int mode, double bar_in_second);

// A Rate value read in the feeding generator's sync mode, given in the own
// mode with the same period. Modes that are equal or 0 leave it unchanged.
float  _SYNC_Carry_Rate (float rate, int parent_mode, int own_mode, double bar_in_second);

// Host time signature numerator as used for bar lengths: 4 when the host
// reports none.
int    _SYNC_Numerator (int time_sig_numerator);

// Length of a bar in seconds from the host's tempo and numerator. Tempos
// outside the range that the tempo phase accepts are held at its limits, so
// a host reporting tempo 0 still gives a finite bar.
double _SYNC_Bar_In_Second (double bpm, int time_sig_numerator);
