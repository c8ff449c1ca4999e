#pragma once

#include "effects/lpfs/SqueezerDesc.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace lpfs
{

// Four bilinear one-pole low-passes in series with a unit-delay resonance
// loop. The feedback passes an asymmetric saturating polynomial and a
// quantiser; stage 3's state folds back above a threshold (FOLD); every
// state is softly saturated before it feeds on.
template <SqueezerDesc::Fold FOLD>
class SqueezerFilter
{
public:
   // Oversampled rate
   void           set_sample_freq (float sample_freq);
   void           set_freq_reso (float freq, float reso);
   void           set_colour (float colour);
   void           clear_buffers ();

   // In place
   void           process_block (float buf [], int nbr_spl);
   // Two filters of one fold type, each on its own buffer
   static void    process_block_pair (SqueezerFilter &flt_0, SqueezerFilter &flt_1, float buf_0 [], float buf_1 [], int nbr_spl);

private:
   static constexpr bool _thr_flag = (FOLD != SqueezerDesc::Fold_NONE);

   // Coefficients and states in locals for a run of samples: the stores to
   // the buffers could otherwise alias them.
   class Regs
   {
   public:
      explicit    Regs (const SqueezerFilter &flt);
      void        store (SqueezerFilter &flt) const;
      inline float
                  step (float x);

   private:
      static inline float
                  sat (float s);

      float       _s0;
      float       _s1;
      float       _s2;
      float       _s3;
      float       _u_prev;
      float       _comp;
      const float _comp_tgt;
      const float _alpha;
      const float _k;
      const float _p;
      const float _gam;
      const float _cq;
      const float _cq_inv;
      const float _shape;
      const float _thr;
      const float _thr_inv;
      const float _thr2;
   };

   void           update_thr ();

   std::array <float, 4>
                  _s        {};
   float          _u_prev   = 0;
   float          _k        = 0;            // Feedback gain
   float          _p        = -0.8667884f;  // (g - 1) / (g + 1)
   float          _gam      = 0.06660578f;  // g / (1 + g)
   float          _thr      = 1.25f;
   float          _thr_inv  = 0.8f;
   float          _thr2     = 2.5f;
   float          _comp_tgt = 1;
   float          _comp     = 1;
   float          _alpha    = 0.00390625f;  // Smoothing of comp
   float          _cq       = 1;            // Quantisation step
   float          _cq_inv   = 1;
   float          _shape    = 0;            // Quantiser strength
   float          _fs       = 44100;
   float          _fc       = 1000;
   float          _res      = 0;
   float          _colour   = 0;
};

} // namespace lpfs
} // namespace pi
} // namespace mfx

#include "effects/lpfs/SqueezerFilter.hpp"
