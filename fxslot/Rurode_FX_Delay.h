#pragma once

#include <cstdint>

// The engine of the "Delay" type: owns the two delay lines of about eight
// seconds, sized for the sample rate. The lines come zeroed from the C
// allocator and hold two floats beyond the line length.
class Rurode_FX_Delay
{
public:
   static constexpr double MAX_TIME = 8.0;   // seconds

   // Allocation failures throw std::bad_alloc.
   explicit Rurode_FX_Delay (double sample_rate);
   Rurode_FX_Delay (const Rurode_FX_Delay &other) = delete;
   Rurode_FX_Delay &operator = (const Rurode_FX_Delay &other) = delete;
   virtual ~Rurode_FX_Delay ();

   // Replaces both lines by silent ones for the new rate. Allocates: never
   // called from block processing. On failure the old lines stay.
   void set_Samplerate (double sample_rate);

   double get_sample_rate () const { return _sample_rate; }
   int64_t get_line_len () const { return _line_len; }
   float get_line_len_flt () const { return _line_len_flt; }
   double get_max_time () const { return _max_time; }
   float *get_line_left () { return _line_left; }
   float *get_line_right () { return _line_right; }

private:
   void alloc_lines (double sample_rate);

   double _sample_rate = 0;
   int64_t _line_len = 0;
   float _line_len_flt = 0;
   double _max_time = MAX_TIME;
   float *_line_left = nullptr;
   float *_line_right = nullptr;
};
