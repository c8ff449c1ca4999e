#pragma once

#include "fstb/ParkMiller.h"

#include <cstdint>

struct FX_Param_Values;

// The "Variz" noise of the ring modulator and the flux effect: it blends a
// stereo signal with uniform white noise by the Dry/Wet law, 0.5 giving
// both at full level and 1 the noise alone. Each owner keeps its own generator: no lock, no state
// shared with other code.
class Variz_Noise
{
public:
   // In place on n samples; does nothing for a constant 0. The results are
   // held within -1 .. 1.
   void apply (float *left, float *right, const FX_Param_Values &variz, int n);

private:
   float draw ();

   uint32_t _state = fstb::ParkMiller::SEED;
};
