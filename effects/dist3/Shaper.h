#pragma once

#include "effects/cdsp/ShaperBag.h"
#include "fstb/AllocAlign.h"
#include "mfx/dsp/shape/DistAttract.h"
#include "mfx/dsp/shape/DistRandWalk.h"

#include <vector>

namespace mfx
{
namespace pi
{
namespace dist3
{

// Transfer curve of the power-supply distortion, chosen by number: bag
// curves, closed forms, operations on the bits of the float, a level
// limiter and three stateful followers. Runs at four times the host rate.
class Shaper
{
public:
   enum Type
   {
      Type_ARCSINH = 0,
      Type_ASYM_1,
      Type_PROG_1,
      Type_PROG_2,
      Type_PROG_3,
      Type_SUDDEN,
      Type_HARDCLIP,
      Type_PUNCHER_1,
      Type_PUNCHER_2,
      Type_PUNCHER_3,
      Type_OVERSHOOT,
      Type_BITCRUSH,
      Type_LOPSIDED,
      Type_PORRIDGE,
      Type_SMARTE_1,
      Type_SMARTE_2,
      Type_ATTRACT,
      Type_RANDWALK,
      Type_SQ_ROOT,
      Type_BELT,
      Type_BAD_MOOD,
      Type_BOUNCE,
      Type_LIGHT_1,
      Type_LIGHT_2,
      Type_LIGHT_3,
      Type_TANH,
      Type_TANH_LIN,
      Type_BREAK,
      Type_ASYM_2,

      Type_NBR_ELT
   };

                  Shaper ();
                  Shaper (const Shaper &other)      = delete;
                  Shaper (Shaper &&other)           = delete;
   Shaper &       operator = (const Shaper &other)  = delete;
   Shaper &       operator = (Shaper &&other)       = delete;

   // The rate the shaper runs at (four times the host rate)
   void           set_sample_freq (float sample_freq);
   // From the next block on. Numbers outside the list copy the input.
   void           set_type (int type);
   // The stateful types restart from rest; the random sequence goes on.
   void           clear_buffers ();
   // dst may equal src. Any length; multiples of 4 on 16-byte aligned
   // buffers run four samples per step.
   void           process_block (float dst [], const float src [], int nbr_spl);

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   static constexpr int _porridge_chunk = 256;

   void           process_porridge (float dst [], const float src [], int nbr_spl);
   void           process_bounce (float dst [], const float src [], int nbr_spl);

   float          _inv_fs      = 0;
   int            _type        = Type_ARCSINH;

   // "Porridge": mean square over about a millisecond
   float          _ms_time     = 0.001f;   // s
   float          _ms          = 0;
   float          _ms_coef     = 1;
   BufAlign       _buf;
   float          _porridge_lvl = 1;
   float          _porridge_thr = 1;       // Mean square

   dsp::shape::DistAttract
                  _attract;
   dsp::shape::DistRandWalk
                  _rand_walk;

   // "Bounce": a ball pushed up by the signal, falling back under gravity
   float          _ball_pos    = 0;
   float          _ball_speed  = 0;
   float          _gravity     = 0;        // Per squared sample
   float          _rebound     = 0.5f;
   float          _x_prev      = 0;
   float          _rise_max    = 0;        // Per sample
   float          _ceiling     = 20;

}; // class Shaper

} // namespace dist3
} // namespace pi
} // namespace mfx
