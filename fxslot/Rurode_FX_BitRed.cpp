#include "fxslot/Rurode_FX_BitRed.h"

#include <cmath>

namespace
{

// Into -1 .. 1. Overflows (exp of a loud input, the sine of infinity) and
// non-number input end up here as NaN and become silence.
inline float clamp_1 (float v)
{
   if (v > 1.0f)
   {
      return 1.0f;
   }
   if (v < -1.0f)
   {
      return -1.0f;
   }
   return (v == v) ? v : 0.0f;
}

template <class F>
void shape (float *buf, int nbr_spl, F fnc)
{
   for (int i = 0; i < nbr_spl; ++i)
   {
      buf [i] = fnc (buf [i]);
   }
}

// Pulls the signal 0.1 towards 0 on each side, so 0 itself jumps to -0.1.
inline float shift_down (float x)
{
   return (x >= 0) ? x - 0.1f : x + 0.1f;
}

} // namespace

void Rurode_FX_BitRed::Process_Math (float *buf, int mode, int nbr_spl)
{
   switch (mode)
   {
   case 1:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (2 * x * std::sin (2 * (x * 3.141592f))); });
      break;
   case 2:
      shape (buf, nbr_spl, [] (float x) {
         const float s = std::sin (x * 3.1415892f);
         return clamp_1 (2 * (s * s * s));
      });
      break;
   case 3:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (0.8f * std::sin (std::exp (10 * x))); });
      break;
   case 4:
      shape (buf, nbr_spl, [] (float x) {
         const float t = x + 1.095f;
         const float t2 = t * t;
         return clamp_1 (std::cos (t2 * t2 * t));
      });
      break;
   case 5:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (std::sin (std::cos (x * x * x) * 2 * x)); });
      break;
   case 6:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (std::cos (std::sin (40 * x))); });
      break;
   case 7:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (0.6f * std::atan2 (x, 0.02f)); });
      break;
   case 8:
      shape (buf, nbr_spl, [] (float x) {
         const float t = 10 * x;
         return clamp_1 (std::log (1 / (t * t + 0.01f)) / 3);
      });
      break;
   case 9:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (2 * std::sin (std::sin (100 * x) * x + 2 * x * x)); });
      break;
   case 10:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (std::sqrt (std::fabs (std::sin (2 * (x * 3.1415927f))))); });
      break;
   case 11:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (std::cos (std::sin (100 * x))); });
      break;
   case 12:
      shape (buf, nbr_spl, [] (float x) {
         return (x > 0) ? clamp_1 (std::sin (std::sqrt (x))) : clamp_1 (-std::sin (std::sqrt (-x)));
      });
      break;
   case 13:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (shift_down (x)); });
      break;
   case 14:
      shape (buf, nbr_spl, [] (float x) {
         float t = x;
         for (int k = 0; k < 5; ++k)
         {
            t = (t > 0) ? std::sin (std::sqrt (8 * t)) : -std::sin (std::sqrt (-2.0002f * t));
         }
         return 0.25f * clamp_1 (t);
      });
      break;
   case 15:
      shape (buf, nbr_spl, [] (float x) {
         const float s = shift_down (x);
         const float s2 = s * s;
         return clamp_1 (2 * s2 * s + s * std::sin (200 * s2) + 0.1f * std::sin (100 * (s2 * s2)));
      });
      break;
   case 16:
      shape (buf, nbr_spl, [] (float x) { return clamp_1 (2 * (x * x - 0.5f)); });
      break;
   default:
      break;
   }
}
