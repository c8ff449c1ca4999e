#pragma once

#include <array>

namespace mfx
{
namespace dsp
{
namespace va
{

// Everything a ladder model holds. It is the same for every shaper choice,
// so one model's data can be copied into another's and the copy continues
// seamlessly.
template <int N>
class MoogLadderDAngeloData
{
public:
   float          _sample_freq = 0;
   float          _inv_fs      = 0;
   float          _fc          = 1000;
   float          _k           = 0;       // Resonance feedback gain
   float          _comp        = 0;       // Gain compensation amount
   float          _scale_half  = 0.5f;
   bool           _dirty_flag  = true;    // Cached coefficients are stale
   float          _gain_out    = 1;
   float          _gain_taps   = 1;
   float          _r           = 0;       // Tuning correction
   float          _inv_r       = 0;
   // The next value above 4: a linear ladder starts to oscillate at 4.
   float          _kmax        = 4.0000005f;
   float          _g           = 0;
   float          _dg          = 0;       // Slope of g per octave
   float          _gmax        = 31.820547f;
   float          _scale       = 1;
   float          _inv_scale   = 1;
   float          _gi0         = 0;       // Integrator gain
   float          _gi1         = 0;       // Its slope per octave
   float          _gi_max      = 0.9695313f;
   float          _cin         = 0;
   std::array <float, N>
                  _cx          {};        // Predictor input coefficients
   std::array <float, N>
                  _cy          {};        // Predictor feedback coefficients
   std::array <int, N>
                  _binom       { make_binom () };
   std::array <float, N>
                  _z1          {};        // Integrator states
   std::array <float, N>
                  _z2          {};        // Stage feedback states
   std::array <float, N>
                  _s           {};        // Feedback predictor states

   // C (N, i + 1)
   static constexpr std::array <int, N>
                  make_binom ()
   {
      std::array <int, N> b {};
      int            c = 1;
      for (int i = 0; i < N; ++i)
      {
         c = c * (N - i) / (i + 1);
         b [i] = c;
      }
      return b;
   }
};



// Nonlinear N-pole transistor ladder: trapezoidal one-pole stages with the
// SQ shaper on every stage state, a resonance loop from the last stage to
// the input solved by a linear predictor, the FB shaper on the predicted
// feedback, and a cutoff that can move per sample, in octaves, to first
// order. The signal is inverted on its way through.
template <int N, class SQ, class FB>
class MoogLadderDAngelo
{
public:
   typedef MoogLadderDAngeloData <N> Data;

   // Clears the states. fmax bounds the modulated cutoff; scale is the
   // signal level at which the shapers start to act.
   void           init (float sample_freq, float fmax, float scale);
   void           set_param (float fc, float res, float comp);

   // taps: the shaped input stage and stages 1 to N - 1, with output gain.
   // Returns the last stage's value.
   float          process_sample_pitch_mod (float x, float m, float taps []);
   // m = 0 without the limits of the modulated calls. dst may be src.
   void           process_block (float dst [], const float src [], int nbr_spl);
   void           process_block_pitch_mod (float dst [], const float src [], const float mod [], int nbr_spl);
   // Two ladders, each on its own buffers, as each alone
   static void    process_block_pair (MoogLadderDAngelo &lad_0, MoogLadderDAngelo &lad_1, float * const dst_arr [2], const float * const src_arr [2], int nbr_spl);
   static void    process_block_pitch_mod_pair (MoogLadderDAngelo &lad_0, MoogLadderDAngelo &lad_1, float * const dst_arr [2], const float * const src_arr [2], const float * const mod_arr [2], int nbr_spl);
   void           clear_buffers ();

   Data &         use_data ();

private:
   template <int NC, bool MOD_FLAG>
   static void    process_multi (MoogLadderDAngelo * const lad_arr [NC], float * const dst_arr [NC], const float * const src_arr [NC], const float * const mod_arr [NC], int nbr_spl);
   void           update_coefs ();

   Data           _d;
};

} // namespace va
} // namespace dsp
} // namespace mfx

#include "effects/moog1/MoogLadderDAngelo.hpp"
