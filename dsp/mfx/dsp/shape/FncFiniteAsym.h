#pragma once

#include <array>
#include <mutex>
#include <vector>

namespace mfx
{
namespace dsp
{
namespace shape
{

// A static shaping function F, sampled once per process over [LO, HI] into
// piecewise cubics (RES segments per unit of input), then read per sample
// by table lookup. Inputs beyond the range give F (LO) or F (HI).
template <int LO, int HI, class F, int RES>
class FncFiniteAsym
{
   static_assert (LO < HI, "empty input range");
   static_assert (RES > 0, "at least one segment per unit");

public:
   static constexpr int NBR_SEG = (HI - LO) * RES;

   FncFiniteAsym ()
   {
      std::call_once (_init_flag, &build_table);
   }
   FncFiniteAsym (const FncFiniteAsym &other) = default;
   FncFiniteAsym (FncFiniteAsym &&other) = default;
   virtual ~FncFiniteAsym () = default;
   FncFiniteAsym & operator = (const FncFiniteAsym &other) = default;
   FncFiniteAsym & operator = (FncFiniteAsym &&other) = default;

   float operator () (float x) const
   {
      const float u = (x - float (LO)) * float (RES);
      // Written so that a non-number lands below the range.
      if (! (u >= 0))
      {
         return _val_min;
      }
      if (u >= float (NBR_SEG))
      {
         return _val_max;
      }
      const std::array <float, 4> &c = _coef_arr [int (u)];
      return ((c [3] * x + c [2]) * x + c [1]) * x + c [0];
   }

private:
   static void build_table ();

   // Cubic coefficients in the absolute input, c0 .. c3; one segment more
   // than the range holds, past HI.
   inline static std::array <std::array <float, 4>, NBR_SEG + 1> _coef_arr {};
   inline static float _val_min = 0;
   inline static float _val_max = 0;
   inline static std::once_flag _init_flag;
};

template <int LO, int HI, class F, int RES>
void FncFiniteAsym <LO, HI, F, RES>::build_table ()
{
   const F fnc {};
   const double w = 1.0 / RES;
   const double h = 1.0 / (2048.0 * RES);

   // Values and slopes at the segment ends, a flat point past the range.
   std::vector <double> y (NBR_SEG + 2);
   std::vector <double> d (NBR_SEG + 2);
   for (int k = 0; k <= NBR_SEG; ++k)
   {
      const double x = LO + double (k) / RES;
      y [k] = fnc (x);
      d [k] = (fnc (x + h) - fnc (x - h)) / (2 * h);
   }
   y [NBR_SEG + 1] = y [NBR_SEG];
   d [NBR_SEG + 1] = 0;
   _val_min = float (y [0]);
   _val_max = float (y [NBR_SEG]);

   // Hermite cubic through both ends with their slopes, expanded in x.
   for (int k = 0; k <= NBR_SEG; ++k)
   {
      const double x0 = LO + double (k) / RES;
      const double dy = y [k + 1] - y [k];
      const double a  = (d [k] + d [k + 1]) / (w * w) - 2 * dy / (w * w * w);
      const double b  = 3 * dy / (w * w) - (2 * d [k] + d [k + 1]) / w;
      std::array <float, 4> &c = _coef_arr [k];
      c [3] = float (a);
      c [2] = float (b - 3 * a * x0);
      c [1] = float (3 * a * x0 * x0 - 2 * b * x0 + d [k]);
      c [0] = float (y [k] - d [k] * x0 + b * x0 * x0 - a * x0 * x0 * x0);
   }
}

} // namespace shape
} // namespace dsp
} // namespace mfx
