#pragma once

#include "rsplold/InterpFlt.h"

#include <array>

namespace rsplold
{

// The two interpolators a resampler reads with, built from their impulse
// responses.
class InterpPack
{
public:
   static constexpr int NBR_COEFS_1X = InterpFlt <1>::NBR_TAPS * InterpFlt <1>::NBR_PHASES;   // 1536
   static constexpr int NBR_COEFS_2X = InterpFlt <2>::NBR_TAPS * InterpFlt <2>::NBR_PHASES;   // 768

   // Impulse responses sampled every 1/64 sample, peak in the middle.
   static const std::array <double, NBR_COEFS_1X> _fir_1x_coef_arr;
   static const std::array <double, NBR_COEFS_2X> _fir_2x_coef_arr;

   InterpPack ();
   virtual ~InterpPack () = default;

   const InterpFlt <1> &use_interp_1x () const { return _interp_1x; }
   const InterpFlt <2> &use_interp_2x () const { return _interp_2x; }

private:
   InterpFlt <1> _interp_1x;
   InterpFlt <2> _interp_2x;
};

} // namespace rsplold
