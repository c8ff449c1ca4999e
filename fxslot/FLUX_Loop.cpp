/*
 * Cuts short loops out of a running input history and plays them back at a chosen pitch. record
 * fills the ring, capture copies or blends a piece of it into one of two slots, and play reads the
 * slots with interpolation. A trigger flips current_slot, and play then moves crossfade towards
 * that slot over the following slices, so the two fields together say whether a switch is running.
 * Input has to be recorded before a capture can find it. The two derived classes differ in the
 * start alignment and in the stored peak.
 */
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

void FLUX_Loop::Reset_As_New ()
{
   // Clears positions, lengths and flags by setting the current rate again; only the sample memory
   // is left to silence.
   Set_Samplerate (sample_rate);
   std::fill (&slot [0] [0] [0], &slot [0] [0] [0] + sizeof (slot) / sizeof (float), 0.0f);
   std::fill (&history [0] [0], &history [0] [0] + sizeof (history) / sizeof (float), 0.0f);
}

void FLUX_Loop::record (const float *left, const float *right, int n)
{
   const uint32_t w = uint32_t (write_pos);
   for (int k = 0; k < n; ++k)
   {
      const uint32_t i = (w + uint32_t (k)) & HISTORY_MASK;
      history [0] [i] = left [k];
      history [1] [i] = right [k];
   }
   write_pos = int64_t ((w + uint32_t (n)) & HISTORY_MASK);
}

bool FLUX_Loop::is_alone () const
{
   // Exact comparison works because play limits the fade with min and max, which land on 1.0 and
   // 0.0 themselves.
   return (current_slot == 0 && crossfade == 0.0f) || (current_slot == 1 && crossfade == 1.0f);
}

void FLUX_Loop::play (float *left, float *right, int n, double frequency, float factor_left, float factor_right)
{
   if (is_alone ())
   {
      play_slot (current_slot, left, right, n, frequency, factor_left, factor_right);
      return;
   }
   // A slot that is not ready renders zeros, so the very first loop fades in from silence.
   play_slot (0, work [0], work [1], n, frequency, factor_left, factor_right);
   play_slot (1, work [2], work [3], n, frequency, factor_left, factor_right);
   // At 48000 Hz this is 1/960 per frame, so a full switch takes 960 frames, or 15 slices of 64.
   const float step = 50.0f * float (inverse_rate);
   float c = crossfade;
   for (int k = 0; k < n; ++k)
   {
      left [k] = (1.0f - c) * work [0] [k] + c * work [2] [k];
      right [k] = (1.0f - c) * work [1] [k] + c * work [3] [k];
      c = (current_slot == 1) ? std::min (1.0f, c + step) : std::max (0.0f, c - step);
   }
   crossfade = c;
}

void FLUX_Loop::play_slot (int s, float *left, float *right, int n, double frequency, float factor_left, float factor_right)
{
   // Also keeps the divisions below from seeing the zero half_freq and loop_rate of an empty slot.
   if (! ready [s])
   {
      std::fill (left, left + n, 0.0f);
      std::fill (right, right + n, 0.0f);
      return;
   }
   const int64_t n_loop = len [s];
   const double lenf = double (n_loop);
   const double h = half_freq [s];
   const double r = loop_rate [s];
   float *const out [2] = { left, right };
   const float factor [2] = { factor_left, factor_right };
   for (int chn = 0; chn < 2; ++chn)
   {
      const float *src = slot [s] [chn];
      float *dst = out [chn];
      // The step comes to half the frequency times the factor, divided by the loop rate. A loop
      // cut at 100 Hz and 48000 Hz has 960 frames and a loop rate of 50, so 100 Hz steps by 1 and
      // 200 Hz by 2.
      const double inc = (h / r) * (frequency * 0.5 * double (factor [chn]) / h);
      double p = play_pos [s] [chn];
      for (int k = 0; k < n; ++k)
      {
         // p lies in [0, len): no division needed to wrap.
         const int64_t a = int64_t (p);
         const float d = float (p - double (a));
         // The last frame interpolates towards frame 0, so the seam is read like any other pair of
         // frames.
         const int64_t b = (a + 1 < n_loop) ? a + 1 : 0;
         dst [k] = (1.0f - d) * src [a] + d * src [b];
         p += inc;
         if (p >= lenf)
         {
            p -= lenf;
            // A step above the loop length (high notes at low rates) must
            // not leave the position growing.
            if (p >= lenf)
            {
               p = std::fmod (p, lenf);
            }
         }
      }
      play_pos [s] [chn] = p;
   }
}

bool FLUX_Loop::find_trigger (const int *words, int n, int mask, int &offset)
{
   offset = 0;
   if (words == nullptr || (words [66] & mask) == 0)
   {
      return false;
   }
   for (int k = 0; k < n; ++k)
   {
      if ((words [k] & mask) != 0)
      {
         offset = k;
         break;
      }
   }
   return true;
}

bool FLUX_Loop::capture (double frequency, int offset, float amount, bool align_flag, float *peak_ptr)
{
   const double h = frequency * 0.5;
   // Written as a negation so that a frequency that is not a number is refused along with those
   // below 2 Hz.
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
      // play sees the flipped slot against the old crossfade and starts the switch from that.
      current_slot = 1 - current_slot;
   }

   // Two periods of 110 Hz at 48000 Hz give floor (872.7) = 872 frames. A blend keeps the slot's
   // length; for an empty slot that is 0, so the loops below write nothing and the peak stays -1.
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
   // The floor of 4 also keeps fade_step finite when n is 0.
   const int64_t fade = std::max (n >> 3, int64_t (4));
   const float fade_step = 1.0f / float (fade);
   const float keep = 1.0f - amount;

   const int64_t body = std::max (n - fade, int64_t (0));
   for (int chn = 0; chn < 2; ++chn)
   {
      float *dst = slot [current_slot] [chn];
      const float *src = history [chn];
      // The body in runs that do not wrap, so that the loop vectorises.
      for (int64_t done = 0; done < body; )
      {
         const uint32_t first = (start + uint32_t (done)) & HISTORY_MASK;
         // From index 262000 a body of 763 frames runs 144 frames to the end of the ring, then 619
         // from index 0.
         const int64_t run = std::min (body - done, HISTORY_LEN - int64_t (first));
         float *d = dst + done;
         const float *x = src + first;
         for (int64_t j = 0; j < run; ++j)
         {
            d [j] = d [j] * keep + x [j] * amount;
         }
         done += run;
      }
      // The loop's end blends into the frames just before its start.
      float g = 0;
      for (int64_t j = body; j < n; ++j)
      {
         // g reaches 1 on the last frame, where before is the frame at start - 1, so the jump back
         // to the loop's first frame continues the recorded signal.
         g = std::clamp (g + fade_step, 0.0f, 1.0f);
         const uint32_t m = uint32_t (j - body);
         const float x = src [(start + uint32_t (j)) & HISTORY_MASK];
         const float before = src [(start - uint32_t (fade) + m) & HISTORY_MASK];
         dst [j] = dst [j] * keep + (before * g + x * (1.0f - g)) * amount;
      }
   }
   if (peak_ptr != nullptr)
   {
      float peak_val = -1.0f;
      for (int chn = 0; chn < 2; ++chn)
      {
         const float *dst = slot [current_slot] [chn];
         for (int64_t j = 0; j < n; ++j)
         {
            peak_val = std::max (peak_val, std::fabs (dst [j]));
         }
      }
      *peak_ptr = peak_val;
   }

   // A blend skips this, so the playing loop keeps its position, length and pitch.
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
   // Reaches back 31 * 16 = 496 frames at most; without a sign change in that span the start stays
   // as it was.
   for (uint32_t step = 1; step <= 31; ++step)
   {
      const uint32_t p = (start - 16 * step) & HISTORY_MASK;
      const uint32_t later = (p + 16) & HISTORY_MASK;
      if (l [p] * r [p] < 0 && l [later] * r [later] >= 0)
      {
         uint32_t q = p;
         // If the left channel has no rising crossing in these 16 frames, q ends at p + 16.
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

void FLUX_for_flux::Reset_As_New ()
{
   // The base version calls its own Set_Samplerate, which is not virtual, so peak and level have
   // to be reset here as well.
   FLUX_Loop::Reset_As_New ();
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
      // Indexed after the capture, because a trigger has changed current_slot by then.
      peak [current_slot] = p;
   }
}
