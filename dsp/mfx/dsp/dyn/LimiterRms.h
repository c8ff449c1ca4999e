#pragma once

#include <cmath>

namespace mfx
{
namespace dsp
{
namespace dyn
{

// Holds the RMS of a signal at or below a level: a one-pole mean square
// p += (y^2 - p) * c with c = min (1, 1 / (time * rate + 0.501)); while
// p exceeds level^2 the sample is scaled by level / sqrt (p).
class LimiterRms
{
public:
   LimiterRms ();

   void set_sample_freq (double sample_freq);
   void set_time (float t);                 // s, above 0
   void set_level (float level);            // above 0
   float get_coef () const { return _coef; }
   float get_level () const { return _level; }
   void clear_buffers ();

   // dst may equal src.
   void process_block (float dst [], const float src [], int nbr_spl);
   inline float process_sample (float x);

private:
   void update_coef ();

   float _sample_freq = 44100;
   float _time = 0.001f;                    // s
   float _level = 1;
   float _lvl_sq = 1;                       // level^2, the threshold of p
   float _env = 0;                          // Mean square
   float _coef = 0;
};

float LimiterRms::process_sample (float x)
{
   _env += (x * x - _env) * _coef;
   if (_env > _lvl_sq)
   {
      x *= _level / std::sqrt (_env);
   }

   return x;
}

} // namespace dyn
} // namespace dsp
} // namespace mfx
