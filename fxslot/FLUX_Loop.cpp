#include "fxslot/FLUX_Loop.h"

#include <algorithm>
#include <cmath>

FLUX_Loop::FLUX_Loop (double sample_rate_arg)
:  sample_rate (sample_rate_arg)
,  inverse_rate (double (float (1.0 / sample_rate_arg)))
{
}

void FLUX_Loop::Set_Samplerate (double sample_rate_arg)
{
   sample_rate = sample_rate_arg;
   inverse_rate = double (float (1.0 / sample_rate_arg));
   for (int s = 0; s < 2; ++s)
   {
      ready [s] = false;
      len [s] = 0;
      half_freq [s] = 0;
      loop_rate [s] = 0;
      play_pos [s] [0] = 0;
      play_pos [s] [1] = 0;
   }
   current_slot = 0;
   crossfade = 0;
   write_pos = 0;
}

bool FLUX_Loop::capture (double frequency, int offset, float amount, bool align_flag, float *peak_ptr)
{
   const double h = frequency * 0.5;
   if (! (h >= 1.0))
   {
      return false;
   }
   const bool trig_flag = (amount >= 1);
   if (trig_flag)
   {
      if (crossfade != 0.0f && crossfade != 1.0f)
      {
         return false;   // a slot switch is still running
      }
      current_slot = 1 - current_slot;
   }

   const int64_t n = trig_flag
      ? int64_t (std::clamp (std::floor (sample_rate / h), double (LOOP_MIN), double (SLOT_LEN)))
      : len [current_slot];

   // Unsigned and masked: the index before the modulo is negative for any
   // loop longer than half the write position.
   uint32_t start = uint32_t (uint64_t (write_pos - 2 * n - int64_t (offset))) & HISTORY_MASK;
   if (align_flag)
   {
      start = align_start (start);
   }
   const int64_t fade = std::max (n >> 3, int64_t (4));
   const float fade_step = 1.0f / float (fade);
   const float keep = 1.0f - amount;

   float peak_val = -1.0f;
   for (int chn = 0; chn < 2; ++chn)
   {
      float *dst = slot [current_slot] [chn];
      const float *src = history [chn];
      float g = 0;
      for (int64_t j = 0; j < n; ++j)
      {
         const float x = src [(start + uint32_t (j)) & HISTORY_MASK];
         float v;
         if (j < n - fade)
         {
            v = dst [j] * keep + x * amount;
         }
         else
         {
            // The loop's end blends into the frames just before its start.
            g = std::clamp (g + fade_step, 0.0f, 1.0f);
            const uint32_t m = uint32_t (j - (n - fade));
            const float before = src [(start - uint32_t (fade) + m) & HISTORY_MASK];
            v = dst [j] * keep + (before * g + x * (1.0f - g)) * amount;
         }
         dst [j] = v;
         peak_val = std::max (peak_val, std::fabs (v));
      }
   }
   if (peak_ptr != nullptr)
   {
      *peak_ptr = peak_val;
   }

   if (trig_flag)
   {
      ready [current_slot] = true;
      len [current_slot] = n;
      half_freq [current_slot] = h;
      loop_rate [current_slot] = sample_rate / double (n);
      play_pos [current_slot] [0] = 0;
      play_pos [current_slot] [1] = 0;
   }
   return true;
}

// Moves the start back to where the channels' product turns negative,
// searched in steps of 16 frames, then forward to the left channel's next
// rising zero crossing.
uint32_t FLUX_Loop::align_start (uint32_t start) const
{
   const float *l = history [0];
   const float *r = history [1];
   for (uint32_t step = 1; step <= 31; ++step)
   {
      const uint32_t p = (start - 16 * step) & HISTORY_MASK;
      const uint32_t later = (p + 16) & HISTORY_MASK;
      if (l [p] * r [p] < 0 && l [later] * r [later] >= 0)
      {
         uint32_t q = p;
         for (uint32_t i = 1; i <= 16; ++i)
         {
            q = (p + i) & HISTORY_MASK;
            if (l [q] >= 0 && l [(q - 1) & HISTORY_MASK] < 0)
            {
               break;
            }
         }
         return q;
      }
   }
   return start;
}

void FLUX_for_ring::FLUX_Trig (double frequency, int offset, float amount)
{
   capture (frequency, offset, amount, true, nullptr);
}

FLUX_for_flux::FLUX_for_flux (double sample_rate_arg)
:  FLUX_Loop (sample_rate_arg)
{
}

void FLUX_for_flux::Set_Samplerate (double sample_rate_arg)
{
   FLUX_Loop::Set_Samplerate (sample_rate_arg);
   peak [0] = 0;
   peak [1] = 0;
   level = 1;
}

void FLUX_for_flux::FLUX_Trig (double frequency, int offset, float amount)
{
   if (amount <= 0)
   {
      return;
   }
   float p = -1;
   if (capture (frequency, offset, amount, false, &p))
   {
      peak [current_slot] = p;
   }
}
