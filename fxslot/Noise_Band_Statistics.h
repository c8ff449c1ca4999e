#pragma once

// Band statistics of the main noise effect: a history of the last 256
// meter readings of each of its eight bands, a falling peak of each meter,
// and the three rules that turn the history into automatic band thresholds.
class Noise_Band_Statistics
{
public:
   static constexpr int NBR_BANDS = 8;
   static constexpr int HISTORY_LEN = 256;

   enum class Rule
   {
      noise_gate,
      cleaning,
      transient
   };

   Noise_Band_Statistics ();
   // Nothing recorded, as construction leaves it.
   void Reset_As_New ();

   // The band whose reading the next processed slice records.
   int get_display_band () const { return _display_band; }
   int get_history_column () const { return _column; }

   // Writes the display band's meter reading into the current column and
   // moves to the next band; the column moves on when the band wraps to 0.
   void record_reading (float meter);

   // Every processed slice of n samples: a hold catches up with a higher
   // meter, else falls by n x inverse_rate, not below 0.
   void update_peak_holds (const float meters [NBR_BANDS], int n, float inverse_rate);
   void clear_peak_holds ();
   float get_peak_hold (int band) const { return _peak_hold [band]; }

   // True once every history entry has been written.
   bool is_full () const;

   // Computes the eight thresholds by the rule (normalised, or -1 for a band
   // left out by the solos). False, with nothing written, while the history
   // is not full.
   bool analyse (Rule rule, const bool solo [NBR_BANDS], float values [NBR_BANDS]) const;

private:
   float _low [NBR_BANDS] [HISTORY_LEN];    // min(meter, 10); -1 when not written
   float _high [NBR_BANDS] [HISTORY_LEN];   // max(meter, 0); -1 when not written
   float _peak_hold [NBR_BANDS];
   int _display_band = 0;
   int _column = 0;
};
