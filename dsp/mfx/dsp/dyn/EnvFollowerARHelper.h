#pragma once

namespace mfx
{
namespace dsp
{
namespace dyn
{

// One-pole envelope follower of one channel with separate attack and
// release: env += (x - env) * (x > env ? attack : release). The input is
// expected to be a level (rectified or squared).
class EnvFollowerARHelper
{
public:
   // Coefficients in ]0, 1]; 1 follows the input at once.
   void set_atk_coef (float coef);
   void set_rls_coef (float coef);

   // Coefficient of a follower that settles over t seconds:
   // min (1, 1 / (t * sample_freq + 0.501)), in either precision.
   static float compute_coef (float t, float sample_freq);
   static double compute_coef (double t, double sample_freq);

   void clear_buffers ();

   // dst may equal src.
   void process_block (float dst [], const float src [], int nbr_spl);
   inline float process_sample (float x);

private:
   float _env = 0;
   float _coef_atk = 1;
   float _coef_rls = 1;
};

float EnvFollowerARHelper::process_sample (float x)
{
   const float coef = (x > _env) ? _coef_atk : _coef_rls;
   _env += (x - _env) * coef;

   return _env;
}

} // namespace dyn
} // namespace dsp
} // namespace mfx
