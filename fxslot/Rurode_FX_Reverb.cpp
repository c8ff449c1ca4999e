#include "fxslot/Rurode_FX_Reverb.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int DIFFUSER_LEN_INIT [Rurode_FX_Reverb::NBR_DIFFUSERS] = { 1912, 3559, 4909, 7474 };
constexpr int DELAY_LEN_INIT [Rurode_FX_Reverb::NBR_DELAYS] =
{
   34284, 20880, 11534, 9168, 7307, 4040, 2129, 1238
};
constexpr float DELAY_GAIN [Rurode_FX_Reverb::NBR_DELAYS] =
{
   0.87f, 0.88f, 0.89f, 0.90f, 0.91f, 0.92f, 0.93f, 0.91f
};
// Single-precision factors, widened
constexpr double DIFFUSER_SCALE = double (4.3f);
constexpr double DELAY_SCALE    = double (1.1f);

// Truncation toward zero. A size that is not a number gives 0 and a huge
// one stops at +-2^62 instead of overflowing; the rings are indexed modulo
// their length anyway.
int64_t to_length (double x)
{
   constexpr double lim = 4611686018427387904.0;   // 2^62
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

const std::array<int, Rurode_FX_Reverb::NBR_DELAYS> Rurode_FX_Reverb::DELAY_BASE =
{
   3407, 2053, 1109, 870, 682, 352, 159, 69
};

Rurode_FX_Reverb::Rurode_FX_Reverb ()
{
   for (auto &s : side)
   {
      s.taps.assign (TAP_LEN, 0.0);
      s.offset_diffuser.fill (OFFSET_DIFFUSER);
      s.offset_delay.fill (OFFSET_DELAY);
      for (int k = 0; k < NBR_DIFFUSERS; ++ k)
      {
         Diffuser &d = s.diffuser [size_t (k)];
         d.buffer.assign (RING_LEN, 0.0);
         d.length = DIFFUSER_LEN_INIT [k];
      }
      for (int k = 0; k < NBR_DELAYS; ++ k)
      {
         Delay &d = s.delay [size_t (k)];
         d.buffer.assign (RING_LEN, 0.0);
         d.gain_a = DELAY_GAIN [k];
         d.gain_b = DELAY_GAIN [k];
         d.length = DELAY_LEN_INIT [k];
      }
   }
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
         s.diffuser [size_t (k)].length = to_length (base * a * DIFFUSER_SCALE);
      }
      for (int k = 0; k < NBR_DELAYS; ++ k)
      {
         const double base = double (s.offset_delay [size_t (k)]) + DELAY_BASE [size_t (k)];
         s.delay [size_t (k)].length = to_length (base * a * DELAY_SCALE);
      }
   }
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
         d.state   = 0;
      }
      for (auto &d : s.delay)
      {
         std::fill (d.buffer.begin (), d.buffer.end (), 0.0);
         d.counter = 0;
         d.last    = 0;
      }
      std::fill (s.taps.begin (), s.taps.end (), 0.0);
      s.chain = 0;
   }
}
