/*
 * Produces a diffuse stereo tail: each side is coloured, scaled by the send, passed through four
 * long diffusers in series and written to a ring that eight taps read back. filter_ZuviVove first
 * brings colour, size and random offsets up to date, then runs process_sample for both sides, and
 * the dry/wet frame encloses the whole. Lengths are derived from per-side offsets, so changes of
 * size, randomness or rate only move read positions in rings of fixed size.
 */
#include "fxslot/Rurode_FX_Reverb.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Flush.h"
#include "fxslot/FX_Param_Values.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int DIFFUSER_LEN_INIT [Rurode_FX_Reverb::NBR_DIFFUSERS] = { 1912, 3559, 4909, 7474 };
// Single-precision factor, widened
constexpr double DIFFUSER_SCALE = double (4.3f);

// Truncation toward zero. A value that is not a number gives 0 and a huge
// one stops at +-2^62 instead of overflowing; the rings are indexed modulo
// their length anyway.
int64_t to_length (double x)
{
   constexpr double lim = 4611686018427387904.0;   // 2^62
   // This must come before the clamp, because std::min (lim, x) returns lim when x is not a number
   // and the result would be 2^62 instead of 0.
   if (! (x == x))
   {
      return 0;
   }
   return int64_t (std::max (-lim, std::min (lim, x)));
}

} // namespace

const std::array<int, Rurode_FX_Reverb::NBR_DIFFUSERS> Rurode_FX_Reverb::DIFFUSER_BASE =
{
   19, 80, 130, 225
};

const std::array<double, Rurode_FX_Reverb::NBR_TAPS> Rurode_FX_Reverb::TAP_BASE =
{
   0.0253, 0.029, 0.0322, 0.038, 0.043, 0.05, 0.053, 0.07
};

FX_Slot_Engine *Rurode_FX_Reverb::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_Reverb (sample_rate);
}

Rurode_FX_Reverb::Rurode_FX_Reverb (double sample_rate_arg)
:  sample_rate (sample_rate_arg)
{
   for (auto &s : side)
   {
      s.taps.assign (TAP_LEN, 0.0);
      for (Diffuser &d : s.diffuser)
      {
         d.buffer.assign (RING_LEN, 0.0);
      }
   }
   set_lengths_as_built ();
   // Coefficients of colour 0.5 with the plain blend
   color.set_color (0.5f, sample_rate);
}

void Rurode_FX_Reverb::set_lengths_as_built ()
{
   for (auto &s : side)
   {
      s.offset_diffuser.fill (OFFSET_DIFFUSER);
      s.offset_tap.fill (OFFSET_TAP);
      s.last_rnd_1 = 0.5f;
      s.last_rnd_2 = 0.5f;
      for (int k = 0; k < NBR_DIFFUSERS; ++ k)
      {
         s.diffuser [size_t (k)].length = DIFFUSER_LEN_INIT [k];
      }
   }
   set_tap_lengths ();
}

void Rurode_FX_Reverb::Reset_As_New ()
{
   Reset_DSP_State ();
   set_lengths_as_built ();
   tap_position = 0;
   color.set_color (0.5f, sample_rate);
   last_color = -1.0f;
   // Has to agree with the lengths just restored: they stay in use until the size or a random
   // value differs from these starting values.
   last_size = 4.0f;
   _frame = FX_Dry_Wet_Frame ();
}

void Rurode_FX_Reverb::set_Samplerate (double sample_rate_arg, int /* latency */)
{
   sample_rate = sample_rate_arg;
   set_tap_lengths ();
}

void Rurode_FX_Reverb::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_ON + 1];
   for (int i = 0; i <= P_ON; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_ZuviVove (slice.left, slice.right, params, slice.n);
}

void Rurode_FX_Reverb::set_new_size (float size)
{
   const double add [2] = { 0.01, 0.011 };
   for (int k_side = 0; k_side < 2; ++ k_side)
   {
      Side &s = side [size_t (k_side)];
      const double a = double (size) + add [k_side];
      for (int k = 0; k < NBR_DIFFUSERS; ++ k)
      {
         const double base = double (s.offset_diffuser [size_t (k)]) + DIFFUSER_BASE [size_t (k)];
         // The last diffuser at offset 51.838 and size 4 gets 276.838 * 4.01 * 4.3 = 4773 samples
         // on the left and, with 4.011, 4774 on the right. At the largest size and offset, 328 *
         // 17.011 * 4.3 stays below 24000, within the ring.
         s.diffuser [size_t (k)].length = to_length (base * a * DIFFUSER_SCALE);
      }
   }
}

void Rurode_FX_Reverb::Reset_DSP_State ()
{
   Clear_Buffers ();
   color.clear_state ();
}

void Rurode_FX_Reverb::Clear_Buffers ()
{
   for (auto &s : side)
   {
      for (auto &d : s.diffuser)
      {
         std::fill (d.buffer.begin (), d.buffer.end (), 0.0);
         d.counter = 0;
         d.last    = 0;
      }
      std::fill (s.taps.begin (), s.taps.end (), 0.0);
      s.chain = 0;
   }
}

void Rurode_FX_Reverb::filter_ZuviVove (float *left, float *right, const FX_Param_Values *params, int n)
{
   const bool on = params [P_ON].is_on ();
   if (! _frame.begin (left, right, n, on))
   {
      return;
   }

   const float size = SIZE_SCALE * params [P_SIZE].first_01 ();
   const float c = params [P_COLOR].first_01 ();
   if (c != last_color)
   {
      color.set_color (c, sample_rate);
      last_color = c;
   }
   if (size != last_size)
   {
      // The size goes before the random values, since set_random recomputes the lengths from
      // last_size.
      set_new_size (size);
      last_size = size;
   }
   set_random (side [0], params [P_L_RND_1].first_01 (), params [P_L_RND_2].first_01 ());
   set_random (side [1], params [P_R_RND_1].first_01 (), params [P_R_RND_2].first_01 ());

   const FX_Param_Values &send = params [P_SEND];
   for (int k = 0; k < n; ++k)
   {
      const float s = FX_Param_Values::sanitize_01 (send.at (k));
      left [k] = process_sample (side [0], color.left, left [k], s);
      right [k] = process_sample (side [1], color.right, right [k], s);
      ++ tap_position;
   }

   _frame.end (left, right, params [P_DRY_WET], n, on);
   // The rings may be cleared only once the fade has reached 0; earlier, the tail would be cut
   // while still audible.
   if (! on && _frame.get_fade () == 0.0f)
   {
      Clear_Buffers ();
   }
}

void Rurode_FX_Reverb::set_tap_lengths ()
{
   for (auto &s : side)
   {
      for (int i = 0; i < NBR_TAPS; ++ i)
      {
         // At 44100 Hz the first tap gets (50.0123 + 0.0253) * 441, rounded up to 22067. That
         // exceeds the ring, so tap_index wraps it and the tap effectively reads 5683 samples
         // back.
         const double len = (double (s.offset_tap [size_t (i)]) + TAP_BASE [size_t (i)]) * sample_rate * 0.01;
         s.tap_length [size_t (i)] = to_length (std::ceil (len));
      }
   }
}

void Rurode_FX_Reverb::set_random (Side &s, float rnd_1, float rnd_2)
{
   if (rnd_1 == s.last_rnd_1 && rnd_2 == s.last_rnd_2)
   {
      return;
   }
   s.last_rnd_1 = rnd_1;
   s.last_rnd_2 = rnd_2;
   // A fraction in 0 .. 1 that jumps about as rnd_1 moves
   const float x = std::fabs (rnd_1 * RND_SCALE);
   // With rnd_1 at 0.5 the product is 62.6127 and u is 0.6127. Together with rnd_2 at 0.5 this
   // yields the offsets 51.838 and 50.012, the same as the built ones, so skipping unchanged
   // values of 0.5 is consistent.
   const float u = x - std::floor (x);
   const float p = 100.0f * rnd_2;
   s.offset_diffuser.fill (3.0f * u + p);
   s.offset_tap.fill (0.02f * u + p);
   // The taps move at the next re-rate only.
   set_new_size (last_size);
}

float Rurode_FX_Reverb::process_sample (Side &s, FX_Color_Filter::Channel &chn, float x, float send)
{
   const float y = color.is_plain () ? FX_Flush (x) : color.process (chn, x);

   double u = FX_Flush (double (y * send));
   for (Diffuser &d : s.diffuser)
   {
      // The feedback reads one sample further back than the output tap below. The new value is
      // stored before that tap is read, so a length that wraps to 0 picks up the current sample.
      const double a = u + d.coef * d.buffer [ring_index (d.counter - d.length - 1)];
      d.buffer [ring_index (d.counter)] = a;
      const double out = FX_Flush (FX_Flush (d.buffer [ring_index (d.counter - d.length)] - d.coef * a));
      ++ d.counter;
      d.last = out;
      u = FX_Flush (out);
   }
   s.chain = u;

   // Both sides write at the same tap_position, which is why the caller advances it only after the
   // right side is done.
   s.taps [tap_index (tap_position)] = s.chain;
   double sum = 0;
   for (int i = 0; i < NBR_TAPS; ++ i)
   {
      sum += TAP_GAIN * s.taps [tap_index (tap_position - s.tap_length [size_t (i)])];
   }
   return FX_Flush (float (sum) * WET_GAIN);
}
