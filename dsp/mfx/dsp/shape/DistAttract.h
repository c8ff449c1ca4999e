#pragma once

namespace mfx
{
namespace dsp
{
namespace shape
{

// Follows the input, pulled towards +1 or -1, until the input reaches the
// threshold (2); the output then swings on its own between -2 and +2, at a
// speed that grows with the input's level, until the input falls below it.
class DistAttract
{
public:
   void set_sample_freq (float sample_freq);
   void clear_buffers ();
   // dst may equal src.
   void process_block (float *dst, const float *src, int nbr_spl);

private:
   static constexpr int SUB_BLOCK = 256;

   float process_sample (float x, float env);

   float _sample_freq = 0;
   float _target_pos = 1.0f;          // for non-negative input
   float _target_neg = -1.0f;
   float _threshold = 2.0f;
   bool _attracted_flag = false;
   float _dir = 1.0f;                 // +1 or -1
   float _speed = 0;
   float _speed_min = 1.0f / 256;
   float _rate_factor = 1.0f;         // 44100 / sample rate
   float _out = 0;

   // Level envelope: the square root of a one-pole mean square.
   float _env_sample_freq = 44100;
   float _env_time = 0.001f;          // s
   float _env_ms = 0;
   float _env_coef = 0.022421021f;
};

} // namespace shape
} // namespace dsp
} // namespace mfx
