/*
 * Turns the expander gains at the start and end of a block into the gains applied to the bands,
 * then mutes bands around a solo. The amount fade comes first, and its switched-off result steers
 * the matrix and solo steps. Fade values live in the filter bank and carry over from block to
 * block, so each block must pass here once per channel, in order.
 */
#include "effects/vstn/MatrixGate.h"

#include "effects/vstn/ControlBlock.h"
#include "effects/vstn/FilterBankSimd.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx
{
namespace pi
{
namespace vstn
{

namespace
{

// A full swing of a fade takes 1000 samples.
constexpr float   _fade_step = 0.001f;

} // namespace



bool  MatrixGate::apply_amount (GainArr &g0, GainArr &g1, float &fade, float amount, int nbr_spl)
{
   // Multiplying by a zero fade would leave a NaN gain as NaN, so the gains are set to 1 outright.
   if (amount == 0 && fade == 0)
   {
      g0.fill (1.f);
      g1.fill (1.f);
   }
   if (amount < 1 || fade < 1)
   {
      // The start gains use the fade as the last block left it and the end gains the stepped one,
      // so successive blocks join. From fade 1 towards amount 0 over 64 samples, the fade ends at
      // 0.936 and a gain of 0.5 goes from 0.5 to 0.532.
      for (auto &g : g0)
      {
         g = g * fade + (1 - fade);
      }
      const float    step = _fade_step * float (nbr_spl);
      if (fade < amount)
      {
         fade = std::min (fade + step, amount);
      }
      else if (fade > amount)
      {
         fade = std::max (fade - step, amount);
      }
      for (auto &g : g1)
      {
         g = g * fade + (1 - fade);
      }
   }

   return (amount == 0 && fade == 0);
}



float MatrixGate::blend (float g, float h, float pos)
{
   pos = std::min (std::max (pos, 0.f), 1.f);
   // fmin and fmax return the other operand when one is NaN.
   const float    g_min = std::fmin (g, h);
   const float    g_max = std::fmax (g, h);

   // Points of the blend, 0.25 apart
   const float    pt_arr [5] = { 1 - h, g_min, g, g_max, h };
   const float    x   = pos * 4;
   // The cap keeps seg + 1 inside the table at position 1. For g 0.2, h 0.8 and position 0.6, x is
   // 2.4, seg 2 and t 0.4, giving 0.6 * 0.2 + 0.4 * 0.8 = 0.44.
   const int      seg = std::min (int (x), 3);
   const float    t   = x - float (seg);
   // On a point, the neighbour does not count (it may be the NaN gain).
   const float    r   =
        (t == 0)
      ? pt_arr [seg]
      : (1 - t) * pt_arr [seg] + t * pt_arr [seg + 1];

   return std::min (std::max (r, 0.f), 1.f);
}



void  MatrixGate::apply_matrix (GainArr &r0, GainArr &r1, const GainArr &g0, const GainArr &g1, const ControlBlock &ctrl, bool off_flag)
{
   if (! ctrl._matrix_any || off_flag)
   {
      r0 = g0;
      r1 = g1;
      return;
   }
   for (int b = 0; b < _nbr_bands; ++b)
   {
      const int      src = ctrl._src_band [b];
      const float    pos = ctrl._blend [b];
      if (src != ControlBlock::_src_none && pos != 0.5f && ! off_flag)
      {
         // The source gain is read from the unblended set, so band order has no effect; the
         // results must not share storage with g0 and g1.
         r0 [b] = blend (g0 [b], g0 [src], pos);
         r1 [b] = blend (g1 [b], g1 [src], pos);
      }
      else
      {
         r0 [b] = g0 [b];
         r1 [b] = g1 [b];
      }
   }
}



bool  MatrixGate::is_fade_pending (FilterBankSimd &bank, const ControlBlock &ctrl, bool off_flag)
{
   // Any band fade other than 1 (NaN included)
   const float *  fade_ptr = &bank.use_fade_band (0);
   const __m128   one      = _mm_set1_ps (1);
   const __m128   diff     = _mm_or_ps (
      _mm_cmpneq_ps (_mm_loadu_ps (fade_ptr    ), one),
      _mm_cmpneq_ps (_mm_loadu_ps (fade_ptr + 4), one)
   );
   // The flag outlasts the solo: bands that were muted keep it up until their fades are back at
   // exactly 1.
   const bool     pend_flag = (ctrl._solo_any || _mm_movemask_ps (diff) != 0);

   return pend_flag && ! off_flag;
}



void  MatrixGate::fade_solo (FilterBankSimd &bank, float * const rem_ptr_arr [], int nbr_spl, const ControlBlock &ctrl, bool off_flag, bool pend_flag, float ctrl_out [])
{
   assert (ctrl_out != nullptr);
   assert (pend_flag == is_fade_pending (bank, ctrl, off_flag));

   const bool     solo_flag = ctrl._solo_any && ! off_flag;

   if (rem_ptr_arr != nullptr)
   {
      // The removed part steps its fade once per sample of every band.
      float &        fade = bank.use_fade_removed ();
      // Eight bands stepping one fade make a full swing last 125 samples: a block of 64 takes it
      // from 1 to 0.488.
      if (pend_flag)
      {
         if (fade != 0)
         {
            for (int b = 0; b < _nbr_bands; ++b)
            {
               fade = fade_out (rem_ptr_arr [b], nbr_spl, fade);
            }
         }
         else
         {
            for (int b = 0; b < _nbr_bands; ++b)
            {
               std::fill (rem_ptr_arr [b], rem_ptr_arr [b] + nbr_spl, 0.f);
            }
         }
      }
      else
      {
         if (fade != 1)
         {
            for (int b = 0; b < _nbr_bands; ++b)
            {
               fade = fade_in (rem_ptr_arr [b], nbr_spl, fade);
            }
         }
      }
   }
   // Either the fades already rest at 1, or the gate is switched off and they jump there without a
   // ramp.
   if (! pend_flag)
   {
      for (int b = 0; b < _nbr_bands; ++b)
      {
         bank.use_fade_band (b) = 1;
      }
      return;
   }

   for (int b = 0; b < _nbr_bands; ++b)
   {
      float &        fade    = bank.use_fade_band (b);
      float *        buf_ptr = bank.use_band_buf (b);
      if (solo_flag && ! ctrl._solo [b])
      {
         if (fade != 0)
         {
            fade = fade_out (buf_ptr, nbr_spl, fade);
         }
         else
         {
            std::fill (buf_ptr, buf_ptr + nbr_spl, 0.f);
            // The readings drop only in blocks that start fully muted. The caller must have stored
            // its gains before, or they would overwrite these zeros.
            ctrl_out [ControlBlock::Out_GAIN_FINAL + b] = 0;
            ctrl_out [ControlBlock::Out_GAIN_PRE   + b] = 0;
         }
      }
      else if (fade != 1)
      {
         fade = fade_in (buf_ptr, nbr_spl, fade);
      }
   }
}



float MatrixGate::fade_out (float buf_ptr [], int nbr_spl, float fade)
{
   for (int i = 0; i < nbr_spl; ++i)
   {
      buf_ptr [i] *= fade;
      // The clamp lands on exactly 0, which the caller tests for to switch to plain filling.
      fade = std::max (fade - _fade_step, 0.f);
   }

   return fade;
}



float MatrixGate::fade_in (float buf_ptr [], int nbr_spl, float fade)
{
   for (int i = 0; i < nbr_spl; ++i)
   {
      buf_ptr [i] *= fade;
      // Landing on exactly 1 is what lets is_fade_pending turn false again.
      fade = std::min (fade + _fade_step, 1.f);
   }

   return fade;
}



} // namespace vstn
} // namespace pi
} // namespace mfx
